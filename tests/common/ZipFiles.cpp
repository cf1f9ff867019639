/*
 * Builds a ZIP archive through libzip in two stages: the loop registers folders and contents in
 * order, and zip_close then writes the file. A failure after opening goes through one lambda that
 * drops the archive and throws.
 */
#include "common/ZipFiles.h"

#include <zip.h>

#include <stdexcept>

namespace tests {

void MakeZip(const std::filesystem::path& file, const ZipEntries& entries,
             const ZipOptions& options) {
    std::filesystem::create_directories(file.parent_path());
    int error = 0;
    // libzip takes the path as UTF-8. ZIP_TRUNCATE discards the entries of an existing archive.
    zip_t* archive = zip_open(reinterpret_cast<const char*>(file.u8string().c_str()),
                              ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed for " + file.string());
    }
    const zip_flags_t encoding = options.utf8Names ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
    const auto fail = [&](const std::string& what) {
        // Copied first, because zip_discard frees the archive together with its error text.
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error(what + ": " + reason);
    };
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            if (zip_dir_add(archive, name.c_str(), encoding) < 0) {
                fail("cannot add the folder " + name);
            }
            continue;
        }
        // libzip reads the buffer when the archive is closed, so it must outlive this loop.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source) {
            fail("cannot add " + name);
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, encoding);
        if (index < 0) {
            // The archive owns the source only once zip_file_add succeeds; until then it must be
            // freed here.
            zip_source_free(source);
            fail("cannot add " + name);
        }
        if (options.stored && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                       ZIP_CM_STORE, 0) < 0) {
            fail("cannot store " + name);
        }
    }
    // A failed close leaves the archive open, so the lambda can still read its error and discard
    // it.
    if (zip_close(archive) < 0) {
        fail("zip_close failed for " + file.string());
    }
}

}  // namespace tests
