#include "platform/DiscComponents.h"

namespace platform::detail {

std::optional<std::vector<std::string>> DiscComponents(std::string_view discPath) {
    if (!discPath.empty() && (discPath.front() == '\\' || discPath.front() == '/')) {
        return std::nullopt;  // absolute, or a network path
    }
    if (discPath.find(':') != std::string_view::npos) {
        return std::nullopt;  // a drive ("C:", "C:x") or a stream ("x:y"); no name holds one
    }
    if (discPath.find('\0') != std::string_view::npos) {
        return std::nullopt;  // the system would cut the name there: "..\0x" is ".."
    }
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= discPath.size()) {
        size_t end = discPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = discPath.size();
        }
        const std::string_view component = discPath.substr(start, end - start);
        if (component == "..") {
            return std::nullopt;
        }
        if (!component.empty() && component != ".") {
            components.emplace_back(component);
        }
        start = end + 1;
    }
    return components;
}

}  // namespace platform::detail
