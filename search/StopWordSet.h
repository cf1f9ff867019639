#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace platform {
class DiagnosticChannel;
class DiscFile;
}  // namespace platform

namespace search {

// The words that a query may not use, compared exactly (case-sensitive).
class StopWordSet {
public:
    // Reads the DSet of wide strings in file and sends each word, in set order, to channel.
    // Throws what the object-stream reader throws, and persist::Exception when the object is
    // not a DSet or an element is not a wide string.
    // Only a regular file is read (platform::Error otherwise); a root object of another class
    // is refused as soon as its class name is read.
    static StopWordSet ReadFile(const std::filesystem::path& file,
                                platform::DiagnosticChannel& channel);
    static StopWordSet ReadFile(const platform::DiscFile& file,
                                platform::DiagnosticChannel& channel);

    bool Contains(std::u16string_view word) const { return words_.find(word) != words_.end(); }
    size_t Size() const { return words_.size(); }
    const std::set<std::u16string, std::less<>>& Words() const { return words_; }

private:
    std::set<std::u16string, std::less<>> words_;
};

}  // namespace search
