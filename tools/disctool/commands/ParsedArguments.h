// A command's arguments read against its declared options: an argument starting with "--" is
// one of them (or a usage error), any other an operand. A command that declares no options
// takes every argument as an operand, so that a file named "--x" can still be named.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "tools/disctool/commands/Command.h"

namespace disctool {

class ParsedArguments {
public:
    ParsedArguments(const Command& command, const Arguments& args);

    // `name` as declared, such as "--full".
    bool Has(std::string_view name) const;
    // The value of an option that takes one: the last one given.
    std::optional<std::string> Value(std::string_view name) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    std::map<std::string, std::string, std::less<>> given_;
    std::vector<std::string> operands_;
};

}  // namespace disctool
