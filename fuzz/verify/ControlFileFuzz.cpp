// The control-file reader on arbitrary bytes. The first byte chooses the layer: odd, the whole
// file (envelope, then object stream); even, the envelope's content alone (the object stream and
// the recorded-state rules), which stays fast because it skips the key derivation.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "persist/Stream.h"
#include "verify/ControlFile.h"

namespace {

// The seeds' envelopes are sealed with this password.
constexpr verify::ControlFilePassword kFuzzPassword = {'f',  'u',  'z', 'z', '-', 'p', 'a', 's',
                                                       's',  0x00, 'w', 'o', 'r', 'd', '-', 0xff,
                                                       0x01, '7',  '8', '9', 'A', 'B', 'C', 'D'};

// What the checks do with the entries: read keys and values as 8-bit strings.
void VisitLikeTheChecks(const persist::DMap& state) {
    for (persist::DIterator entry = state.Start(); !entry.AtEnd(); entry.Advance()) {
        try {
            entry.SelectKey();
            (void)entry.CurrentAsString().size();
            (void)entry.Value().AsString().size();
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if ((data[0] & 1) != 0) {
            VisitLikeTheChecks(*verify::DecodeControlFile(rest, kFuzzPassword));
        } else {
            persist::TMemoryStream content{std::string(rest)};
            VisitLikeTheChecks(*verify::ReadRecordedState(content));
        }
    } catch (const std::exception&) {
        // Every refusal is an exception: the disc is then invalid.
    }
    return 0;
}
