#include "verify/ControlFile.h"

#include <fstream>

#include "ControlFilePassword.h"
#include "persist/ObjStream.h"
#include "verify/Error.h"
#include "verify/LumoraCrypt.h"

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

}  // namespace

std::unique_ptr<persist::DMap> ReadRecordedState(persist::TStream& content) {
    persist::RegisterContainerClasses();
    content.Seek(0, persist::SeekOrigin::Begin);
    return AsRecordedState(persist::ReadObjectFromStream(content, {}));
}

std::unique_ptr<persist::DMap> DecodeControlFile(std::string_view fileBytes,
                                                 const ControlFilePassword& password) {
    auto content = LumoraCrypt::OpenEnvelope(fileBytes, password);
    return ReadRecordedState(*content);
}

std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc,
                                               const ControlFilePassword& password) {
    const auto native = disc.Resolve(kControlFileName);
    if (!native || !disc.FileExists(kControlFileName)) {
        throw persist::Exception("Cannot open file \"" + std::string(kControlFileName) +
                                 "\". No such file on the disc.");
    }
    std::unique_ptr<persist::TMemoryStream> content;
    {
        persist::TFileStream file(*native);
        content = LumoraCrypt::OpenEnvelope(file, password);
    }
    return ReadRecordedState(*content);
}

std::unique_ptr<persist::DMap> ReadControlFile(const platform::DiscFileSystem& disc) {
    return ReadControlFile(disc, kControlFilePassword);
}

std::string EncodeControlFile(const persist::DMap& recordedState,
                              const ControlFilePassword& password) {
    persist::RegisterContainerClasses();
    return LumoraCrypt::SealEnvelope(persist::WriteObjectToBytes(&recordedState, {}), password);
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
