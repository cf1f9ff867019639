/*
 * Turns DER bytes into a tree of nodes and back, so that a test can change an element and encode
 * the result. The parser walks the bytes with one cursor and gives the content of each constructed
 * element to a fresh parser. Encoding runs bottom up and works out every length from the finished
 * content, so edits need no length fixed by hand.
 */
#include "DerTree.h"

#include <stdexcept>

namespace tests {
namespace {

class Parser {
public:
    explicit Parser(std::string_view bytes) : bytes_(bytes) {}

    DerNode Node() {
        DerNode node;
        const size_t tagStart = at_;
        const unsigned char first = Byte();
        // Low five bits all set mean that the tag number follows in further octets, each but the
        // last with its high bit set.
        if ((first & 0x1F) == 0x1F) {
            while (Byte() & 0x80) {
            }
        }
        node.identifier = std::string(bytes_.substr(tagStart, at_ - tagStart));
        node.constructed = (first & 0x20) != 0;
        const size_t length = Length();
        // Subtracting keeps the check free of overflow, as at_ never exceeds the size.
        if (length > bytes_.size() - at_) {
            throw std::runtime_error("DER length past the end");
        }
        const std::string_view content = bytes_.substr(at_, length);
        at_ += length;
        if (node.constructed) {
            // The inner parser sees only this content, so a child cannot reach beyond its parent's
            // end.
            Parser inner(content);
            while (!inner.AtEnd()) {
                node.children.push_back(inner.Node());
            }
        } else {
            node.content = std::string(content);
        }
        return node;
    }

    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    unsigned char Byte() {
        if (at_ >= bytes_.size()) {
            throw std::runtime_error("DER cut short");
        }
        return static_cast<unsigned char>(bytes_[at_++]);
    }

    size_t Length() {
        const unsigned char first = Byte();
        if (first < 0x80) {
            return first;
        }
        // 0x80 alone would announce an indefinite length; at most four length octets are taken.
        if (first == 0x80 || (first & 0x7F) > 4) {
            throw std::runtime_error("not a definite DER length");
        }
        size_t length = 0;
        for (int i = 0; i < (first & 0x7F); ++i) {
            length = (length << 8) | Byte();
        }
        return length;
    }

    std::string_view bytes_;
    size_t at_ = 0;
};

std::string LengthOctets(size_t length, bool longForm) {
    if (length < 0x80 && !longForm) {
        return std::string(1, static_cast<char>(length));
    }
    std::string digits;
    // A zero length still yields one digit. In the long form 9 becomes 81 09, and 300 becomes 82
    // 01 2C.
    for (size_t rest = length; rest > 0 || digits.empty(); rest >>= 8) {
        digits.insert(digits.begin(), static_cast<char>(rest & 0xFF));
    }
    return static_cast<char>(0x80 | digits.size()) + digits;
}

}  // namespace

DerNode* DerNode::Find(const std::function<bool(const DerNode&)>& match) {
    if (match(*this)) {
        return this;
    }
    for (DerNode& child : children) {
        // The result points into a children vector, so inserting or erasing there can invalidate
        // it.
        if (DerNode* found = child.Find(match)) {
            return found;
        }
    }
    return nullptr;
}

DerNode ParseDer(std::string_view bytes) {
    Parser parser(bytes);
    DerNode root = parser.Node();
    if (!parser.AtEnd()) {
        throw std::runtime_error("bytes after the DER value");
    }
    return root;
}

std::string EncodeDer(const DerNode& node) {
    std::string content = node.content;
    if (node.constructed) {
        content.clear();
        for (const DerNode& child : node.children) {
            content += EncodeDer(child);
        }
    }
    return node.identifier + LengthOctets(content.size(), node.longFormLength) + content;
}

}  // namespace tests
