/*
 * Loads the stop words from an object stream into an ordered set, reporting each word to the
 * diagnostic channel on the way. The path overload opens the file and passes it to the other,
 * which does the reading.
 */
#include "search/StopWordSet.h"

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFile.h"
#include "search/Error.h"

namespace search {

StopWordSet StopWordSet::ReadFile(const std::filesystem::path& file,
                                  platform::DiagnosticChannel& channel) {
    return ReadFile(platform::OpenRegularFile(file), channel);
}

StopWordSet StopWordSet::ReadFile(const platform::DiscFile& file,
                                  platform::DiagnosticChannel& channel) {
    persist::TFileStream stream(file.NewStream(), file.Native(), file.Size());
    std::unique_ptr<persist::TObject> object =
        persist::ReadObjectFromStream(stream, {}, persist::DSet::Class());
    // The cast also gives null for a null object, so both cases end in the exception below. The
    // object keeps ownership and must outlive the iteration.
    const auto* set = dynamic_cast<const persist::DSet*>(object.get());
    if (set == nullptr) {
        throw persist::Exception("The file does not hold a DSet: " + file.Native().string());
    }
    StopWordSet result;
    for (persist::DIterator it = set->Start(); !it.AtEnd(); it.Advance()) {
        const std::u16string& word = it.CurrentAsWideString();
        result.words_.insert(word);
        // The channel receives the word converted to the system code page, while the set keeps it
        // in UTF-16.
        channel.LogMessage(platform::ToSystemCodePage(word));
    }
    return result;
}

}  // namespace search
