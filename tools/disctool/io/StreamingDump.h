// `disctool dump` as it reads: the JSON of an object stream is written while the stream is
// read, so that memory stays within a small multiple of the file. A sequence's items are
// written one by one and never kept; a map's entries are kept only while that map is read,
// since its JSON lists them in the map's own order (sorted, repeated keys as the class keeps
// them).
//
// The form: nil -> null; maps and sets -> {"class", "entries": [[key, value], ...]};
// sequences -> {"class", "items": [...]}; each atom -> {"type": code, "value": ...}; laid out
// with one blank of indentation per level.
#pragma once

#include <cstdio>
#include <filesystem>

namespace disctool {

// Registers the container classes with transfer procedures that write the JSON when the
// stream being read is a dump's, and read and write as usual otherwise. Call it before any
// other registration of the container classes (disctool's main does).
void RegisterDumpingContainerClasses();

// Reads the object stream file and writes its JSON, followed by a line break, to `out`.
// Throws the reader's exception on a damaged stream, with part of the JSON written.
void DumpObjectFile(const std::filesystem::path& file, std::FILE* out);

}  // namespace disctool
