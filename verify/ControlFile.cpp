#include "verify/ControlFile.h"

#include <fstream>

#include "ControlFilePassword.h"
#include "persist/BufferedInputStream.h"
#include "persist/ObjStream.h"
#include "platform/DiscFile.h"
#include "platform/Error.h"
#include "verify/Digest.h"
#include "verify/Envelope.h"
#include "verify/Error.h"

namespace verify {
namespace {

std::unique_ptr<persist::DMap> AsRecordedState(std::unique_ptr<persist::TObject> object) {
    if (!object) {
        throw persist::Exception("The control file records nothing (its stream holds no object).");
    }
    auto* map = dynamic_cast<persist::DMap*>(object.get());
    if (map == nullptr) {
        throw persist::Exception("The control file holds a " + object->ClassType().Name() +
                                 ", not a DMap.");
    }
    object.release();
    return std::unique_ptr<persist::DMap>(map);
}

// What a seal records: "0" for a folder, else 32 lower-case hex digits.
bool IsRecordedValue(std::string_view value) {
    if (value == LumoraCrypt::kFolderDigest) {
        return true;
    }
    return value.size() == 32 &&
           value.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The envelope's content has no integrity check of its own: a block changed on the way
// garbles a key (then missing on the disc), a value or the structure. So every value must be
// one a seal writes, and every key an 8-bit string, or the whole file is damaged.
void CheckRecordedEntries(const persist::DMap& map) {
    for (persist::DIterator entry = map.Start(); !entry.AtEnd(); entry.Advance()) {
        if (entry.Key().Type() != persist::AtomType::kString ||
            entry.Value().Type() != persist::AtomType::kString) {
            throw persist::Exception("The control file records an entry that is not a text.");
        }
        if (!IsRecordedValue(entry.Value().AsString())) {
            throw persist::Exception("The control file records a value that is no digest for \"" +
                                     entry.Key().AsString() + "\".");
        }
    }
}

// The file layer's refusal, as the error this library raises for a control file it cannot read.
platform::DiscFile OpenControlFile(const platform::DiscFileSystem& disc) {
    try {
        return platform::OpenDiscFile(disc, kControlFileName);
    } catch (const platform::Error& error) {
        throw persist::Exception(error.what());
    }
}

}  // namespace

std::unique_ptr<persist::DMap> ReadRecordedState(persist::TStream& content) {
    persist::RegisterContainerClasses();
    content.Seek(0, persist::SeekOrigin::Begin);
    persist::TBufferedInputStream buffered(&content, 4096, false);
    persist::TObjStream objects(&buffered, false, {});
    objects.RequireRootClass(persist::DMap::Class());
    std::unique_ptr<persist::DMap> map = AsRecordedState(objects.ReadObject());
    // One map and nothing after it: a count lowered by a changed block would otherwise leave
    // the last entries unread and their files unchecked.
    const int64_t left = content.Size() - buffered.Position();
    if (left != 0) {
        throw persist::Exception(
            "Bytes left after the map of the control file: " + std::to_string(left) + ".");
    }
    CheckRecordedEntries(*map);
    return map;
}

std::unique_ptr<persist::DMap> DecodeControlFile(std::string_view fileBytes,
                                                 const ControlFilePassword& password) {
    auto content = LumoraCrypt::OpenEnvelope(fileBytes, password);
    return ReadRecordedState(*content);
}

std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc,
                                               const ControlFilePassword& password,
                                               std::stop_token stop) {
    std::unique_ptr<persist::TMemoryStream> content;
    {
        // A regular file inside the disc only: a link to a device or to a file of the system
        // could make the reading endless.
        const platform::DiscFile file = OpenControlFile(disc);
        persist::TFileStream stream(file.NewStream(), file.Native(), file.Size());
        content = LumoraCrypt::OpenEnvelope(stream, password, std::move(stop));
    }
    return ReadRecordedState(*content);
}

std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc,
                                               std::stop_token stop) {
    return ReadControlFile(disc, kControlFilePassword, std::move(stop));
}

std::string EncodeControlFile(const persist::DMap& recordedState,
                              const ControlFilePassword& password) {
    persist::RegisterContainerClasses();
    return LumoraCrypt::SealEnvelope(persist::WriteObjectToBytes(&recordedState, {}), password);
}

std::string EncodeControlFile(const persist::DMap& recordedState) {
    return EncodeControlFile(recordedState, kControlFilePassword);
}

void WriteControlFile(const std::filesystem::path& file, const persist::DMap& recordedState,
                      const ControlFilePassword& password) {
    const std::string bytes = EncodeControlFile(recordedState, password);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw persist::Exception("Cannot write file \"" + file.string() + "\".");
    }
}

void WriteControlFile(const std::filesystem::path& file, const persist::DMap& recordedState) {
    WriteControlFile(file, recordedState, kControlFilePassword);
}

}  // namespace verify
