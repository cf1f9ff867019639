#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tests {

// One TLV of a DER encoding, as a tree that a test may edit and encode again: lengths are
// recomputed, and a node may be given its length in the long form that BER allows.
struct DerNode {
    std::string identifier;  // the identifier octets (tag)
    std::string content;     // primitive nodes
    std::vector<DerNode> children;
    bool constructed = false;
    bool longFormLength = false;

    // The first node, depth first, for which `match` holds (nullptr when none).
    DerNode* Find(const std::function<bool(const DerNode&)>& match);
};

// Parses definite-length DER (what OpenSSL's i2d writes); throws std::runtime_error.
DerNode ParseDer(std::string_view bytes);
std::string EncodeDer(const DerNode& node);

// The content octets of the object identifier 1.2.840.113549.1.5.12 (PBKDF2).
inline constexpr std::string_view kPbkdf2OidContent = "\x2A\x86\x48\x86\xF7\x0D\x01\x05\x0C";

}  // namespace tests
