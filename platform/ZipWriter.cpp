/*
 * Collects files for a new ZIP archive and has libzip write them all in Close(). Until then the
 * open handle only records names and sources, so a source file must stay in place and readable
 * until Close() returns. The handle becomes null only after a successful close; in any other case
 * the destructor discards it, and with it the pending entries.
 */
#include "platform/ZipWriter.h"

#include <zip.h>

#include "platform/Error.h"
#include "platform/ExtractFile.h"
#include "platform/ZipErrorText.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw Error("Cannot write the archive \"" + path.string() + "\": " + why);
}

[[noreturn]] void Fail(const std::filesystem::path& path, zip_error_t* error) {
    Fail(path, zip_error_strerror(error));
}

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& archive) : path_(archive) {
    int code = 0;
    archive_ = zip_open(detail::ZipFileName(archive).c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive_ == nullptr) {
        Fail(path_, detail::ZipErrorText(code));
    }
}

ZipWriter::~ZipWriter() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

void ZipWriter::AddFile(const std::string& storedName, const std::filesystem::path& source) {
    zip_source_t* data =
        zip_source_file(archive_, detail::ZipFileName(source).c_str(), 0, -1);  // -1: to the end
    if (data == nullptr) {
        throw Error("Cannot read \"" + source.string() + "\": " + zip_strerror(archive_));
    }
    const zip_int64_t index =
        zip_file_add(archive_, storedName.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add hands the source to the archive; after a failed one it still belongs to
    // this function and must be freed here.
    if (index < 0) {
        zip_source_free(data);
        Fail(path_, zip_get_error(archive_));
    }
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) !=
        0) {
        Fail(path_, zip_get_error(archive_));
    }
}

void ZipWriter::Close(const std::function<bool(double)>& progress) {
    if (archive_ == nullptr) {
        return;
    }
    bool goOn = true;
    // Lives on the stack, which is enough because the callbacks run only inside the zip_close call
    // below. The progress callback stores the caller's answer in goOn, and the cancel callback
    // turns false into 1, which makes zip_close fail.
    struct State {
        const std::function<bool(double)>* progress;
        bool* goOn;
    } state{&progress, &goOn};
    // An empty std::function would throw when called, so without one no callbacks are registered.
    if (progress) {
        zip_register_progress_callback_with_state(
            archive_, 0.01,
            [](zip_t*, double share, void* data) {
                auto* s = static_cast<State*>(data);
                *s->goOn = (*s->progress)(share);
            },
            nullptr, &state);
        zip_register_cancel_callback_with_state(
            archive_, [](zip_t*, void* data) { return *static_cast<State*>(data)->goOn ? 0 : 1; },
            nullptr, &state);
    }
    if (zip_close(archive_) != 0) {
        Fail(path_, zip_get_error(archive_));  // the destructor discards it
    }
    // zip_close has freed the handle, so the destructor must not discard it.
    archive_ = nullptr;
}

}  // namespace platform
