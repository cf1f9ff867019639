/*
 * Sorts the arguments in one pass from left to right into given options and operands, throwing
 * UsageError at the first one that does not fit; the lookups afterwards only read the result.
 */
#include "tools/disctool/commands/ParsedArguments.h"

#include <algorithm>

namespace disctool {

ParsedArguments::ParsedArguments(const Command& command, const Arguments& args) {
    bool optionsEnded = command.options.empty();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            operands_.push_back(arg);
            // With BeforeOperands the first operand ends the options, so a later "--x" is an
            // operand too.
            optionsEnded = optionsEnded || command.optionPlace == OptionPlace::BeforeOperands;
            continue;
        }
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return o.Name() == arg; });
        if (option == command.options.end()) {
            throw UsageError("unknown option " + arg);
        }
        if (!option->TakesValue()) {
            given_[arg];
            continue;
        }
        if (i + 1 >= args.size()) {
            throw UsageError(arg + " needs a value");
        }
        // The increment consumes the value, so even one that starts with "--" is not read as an
        // option.
        given_[arg] = args[++i];
    }
}

bool ParsedArguments::Has(std::string_view name) const {
    return given_.find(name) != given_.end();
}

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
    const auto found = given_.find(name);
    if (found == given_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace disctool
