#include "tools/disctool/building/HtmlPage.h"

#include <gumbo.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace disctool {
namespace {

// The memory of one parse: every block the parser allocates, released together. The parser's
// own release of a tree recurses once per level of nesting and overflows the stack on a deeply
// nested page.
class ParseArena {
public:
    ParseArena() = default;
    ~ParseArena() {
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            std::free(blocks_);
            blocks_ = next;
        }
    }
    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;

    static void* Allocate(void* arena, size_t size) {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr) {
            // The parser does not check for it; nothing can be unwound through its frames.
            std::fputs("disctool: out of memory while parsing a page\n", stderr);
            std::abort();
        }
        static_cast<ParseArena*>(arena)->Link(block);
        return block + 1;
    }
    static void Deallocate(void* arena, void* memory) {
        if (memory != nullptr) {
            Block* block = static_cast<Block*>(memory) - 1;
            static_cast<ParseArena*>(arena)->Unlink(block);
            std::free(block);
        }
    }

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };

    void Link(Block* block) {
        block->previous = nullptr;
        block->next = blocks_;
        if (blocks_ != nullptr) {
            blocks_->previous = block;
        }
        blocks_ = block;
    }
    void Unlink(Block* block) {
        (block->previous != nullptr ? block->previous->next : blocks_) = block->next;
        if (block->next != nullptr) {
            block->next->previous = block->previous;
        }
    }

    Block* blocks_ = nullptr;
};

// A parsed page; its tree lives as long as this object.
class ParsedDocument {
public:
    explicit ParsedDocument(std::string_view utf8) {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &ParseArena::Allocate;
        options.deallocator = &ParseArena::Deallocate;
        options.userdata = &arena_;
        // Parse errors are never looked at; each one recorded holds a copy of the stack of open
        // elements, which makes a deeply nested page cost memory by the square of its depth.
        options.max_errors = 0;
        output_ = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    }
    const GumboOutput& operator*() const { return *output_; }
    const GumboOutput* operator->() const { return output_; }

private:
    ParseArena arena_;  // owns everything output_ points to
    GumboOutput* output_ = nullptr;
};

bool IsAsciiWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::string_view TrimAsciiWhiteSpace(std::string_view text) {
    while (!text.empty() && IsAsciiWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The charset named by the content attribute of <meta http-equiv="Content-Type">, as HTML
// extracts it: "charset", optional white space, "=", optional white space, then a quoted or
// bare value.
std::string CharsetFromContentType(std::string_view content) {
    size_t at = 0;
    while (true) {
        size_t found = std::string_view::npos;
        for (size_t i = at; i + 7 <= content.size(); ++i) {
            if (EqualsIgnoringAsciiCase(content.substr(i, 7), "charset")) {
                found = i;
                break;
            }
        }
        if (found == std::string_view::npos) {
            return {};
        }
        at = found + 7;
        while (at < content.size() && IsAsciiWhiteSpace(content[at])) {
            ++at;
        }
        if (at < content.size() && content[at] == '=') {
            break;
        }
    }
    ++at;
    while (at < content.size() && IsAsciiWhiteSpace(content[at])) {
        ++at;
    }
    if (at == content.size()) {
        return {};
    }
    if (content[at] == '"' || content[at] == '\'') {
        const size_t close = content.find(content[at], at + 1);
        if (close == std::string_view::npos) {
            return {};
        }
        return std::string(content.substr(at + 1, close - at - 1));
    }
    size_t end = at;
    while (end < content.size() && !IsAsciiWhiteSpace(content[end]) && content[end] != ';') {
        ++end;
    }
    return std::string(content.substr(at, end - at));
}

const char* Attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute != nullptr ? attribute->value : nullptr;
}

// The encoding the first meta element that declares one names, or "".
std::string DeclaredCharset(const GumboNode* root) {
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
            continue;
        }
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_META) {
            const GumboElement& meta = node->v.element;
            if (const char* charset = Attribute(meta, "charset")) {
                return std::string(TrimAsciiWhiteSpace(charset));
            }
            const char* httpEquiv = Attribute(meta, "http-equiv");
            const char* content = Attribute(meta, "content");
            if (httpEquiv != nullptr && content != nullptr &&
                EqualsIgnoringAsciiCase(TrimAsciiWhiteSpace(httpEquiv), "content-type")) {
                std::string charset = CharsetFromContentType(content);
                if (!charset.empty()) {
                    return charset;
                }
            }
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
    return {};
}

std::string ConvertToUtf8(std::string_view bytes, const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = ucnv_convert("UTF-8", charset.c_str(), nullptr, 0, bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
    if (status == U_FILE_ACCESS_ERROR || status == U_ILLEGAL_ARGUMENT_ERROR) {
        throw std::runtime_error("unknown encoding '" + charset + "'");
    }
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        throw std::runtime_error("cannot decode the page as '" + charset + "'");
    }
    std::string utf8(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    ucnv_convert("UTF-8", charset.c_str(), utf8.data(), needed, bytes.data(),
                 static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("cannot decode the page as '" + charset + "'");
    }
    return utf8;
}

bool IsUtf8Name(const std::string& charset) {
    return ucnv_compareNames(charset.c_str(), "UTF-8") == 0 ||
           ucnv_compareNames(charset.c_str(), "utf8") == 0;
}

// True for the names of UTF-16 and UTF-32. A declaration that could be read from the page's
// bytes as ASCII cannot be true of those encodings, so such a page is read as UTF-8, as
// browsers do.
bool IsWideUnicodeName(const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status)) {
        return false;
    }
    const UConverterType type = ucnv_getType(converter);
    ucnv_close(converter);
    switch (type) {
        case UCNV_UTF16:
        case UCNV_UTF16_BigEndian:
        case UCNV_UTF16_LittleEndian:
        case UCNV_UTF32:
        case UCNV_UTF32_BigEndian:
        case UCNV_UTF32_LittleEndian:
            return true;
        default:
            return false;
    }
}

// Elements whose boundaries do not end a word: text inside them runs on with its neighbours.
bool IsPhrasing(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_ABBR:
        case GUMBO_TAG_ACRONYM:
        case GUMBO_TAG_B:
        case GUMBO_TAG_BDI:
        case GUMBO_TAG_BDO:
        case GUMBO_TAG_BIG:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_DATA:
        case GUMBO_TAG_DFN:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT:
        case GUMBO_TAG_I:
        case GUMBO_TAG_INS:
        case GUMBO_TAG_DEL:
        case GUMBO_TAG_KBD:
        case GUMBO_TAG_MARK:
        case GUMBO_TAG_NOBR:
        case GUMBO_TAG_Q:
        case GUMBO_TAG_RUBY:
        case GUMBO_TAG_S:
        case GUMBO_TAG_SAMP:
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_SPAN:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
        case GUMBO_TAG_TIME:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_U:
        case GUMBO_TAG_VAR:
        case GUMBO_TAG_WBR:
            return true;
        default:
            return false;
    }
}

bool IsTextNode(const GumboNode& node) {
    return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
           node.type == GUMBO_NODE_CDATA;
}

// The character data below `root` in document order, without script and style, with a line
// break at each boundary of an element that is not phrasing; `title` receives the text of the
// first title element. Walks with an explicit stack: page nesting is outside input.
void CollectText(const GumboNode* root, std::string& out, std::optional<std::string>& title) {
    struct Step {
        const GumboNode* node;
        bool leaving;
    };
    std::vector<Step> pending{{root, false}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const GumboNode& node = *step.node;
        if (IsTextNode(node)) {
            out += node.v.text.text;
            continue;
        }
        if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_DOCUMENT) {
            continue;
        }
        const bool isElement = node.type == GUMBO_NODE_ELEMENT;
        const GumboTag tag = isElement ? node.v.element.tag : GUMBO_TAG_UNKNOWN;
        if (step.leaving) {
            out += '\n';
            continue;
        }
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) {
            continue;
        }
        const GumboVector& children =
            isElement ? node.v.element.children : node.v.document.children;
        // The page's title is the first title element of HTML, not that of an inline drawing.
        if (tag == GUMBO_TAG_TITLE && node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
            !title) {
            std::string titleText;
            for (unsigned i = 0; i < children.length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (IsTextNode(*child)) {
                    titleText += child->v.text.text;
                }
            }
            title = std::move(titleText);
        }
        const bool separates = isElement && !IsPhrasing(tag);
        if (separates) {
            out += '\n';
            pending.push_back({step.node, true});
        }
        for (unsigned i = children.length; i > 0; --i) {
            pending.push_back({static_cast<const GumboNode*>(children.data[i - 1]), false});
        }
    }
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string result(utf8.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("cannot decode a title");
    }
    result.resize(static_cast<size_t>(length));
    return result;
}

// HTML's "strip and collapse ASCII white space".
std::string CollapseWhiteSpace(std::string_view text) {
    std::string result;
    bool pendingBlank = false;
    for (char c : text) {
        if (IsAsciiWhiteSpace(c)) {
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank) {
            result += ' ';
            pendingBlank = false;
        }
        result += c;
    }
    return result;
}

PageText TextOfDocument(const GumboOutput& document) {
    PageText page;
    std::optional<std::string> title;
    CollectText(document.document, page.text, title);
    if (title) {
        const std::string collapsed = CollapseWhiteSpace(*title);
        if (!collapsed.empty()) {
            page.title = Utf16FromUtf8(collapsed);
        }
    }
    return page;
}

// "512 MiB", or the bytes of a bound that is no whole number of MiB.
std::string SizeText(size_t bytes) {
    constexpr size_t kMiB = size_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

}  // namespace

PageText ParsePage(std::string_view bytes, size_t largestPage) {
    if (bytes.size() > largestPage) {
        throw std::runtime_error("the page is larger than " + SizeText(largestPage));
    }
    // A byte-order mark decides the encoding before any declaration.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return TextOfDocument(*ParsedDocument(bytes.substr(3)));
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const std::string utf8 =
            ConvertToUtf8(bytes.substr(2), bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE");
        return TextOfDocument(*ParsedDocument(utf8));
    }
    // The parser takes UTF-8 (ill-formed bytes become U+FFFD); a page that declares another
    // encoding is converted and parsed again.
    const ParsedDocument document(bytes);
    const std::string charset = DeclaredCharset(document->document);
    if (charset.empty() || IsUtf8Name(charset) || IsWideUnicodeName(charset)) {
        return TextOfDocument(*document);
    }
    const std::string utf8 = ConvertToUtf8(bytes, charset);
    return TextOfDocument(*ParsedDocument(utf8));
}

PageText ReadPage(const std::filesystem::path& file, size_t largestPage) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (!sizeError && size > largestPage) {
        throw std::runtime_error(file.string() + ": the page is larger than " +
                                 SizeText(largestPage));
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + file.string());
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        throw std::runtime_error("cannot read " + file.string());
    }
    try {
        return ParsePage(bytes.str(), largestPage);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace disctool
