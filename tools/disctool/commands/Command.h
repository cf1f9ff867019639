// The sub-commands of disctool: each declares its synopsis, options and exit codes once, and
// both its help text and its parser are made from that declaration. A command takes the
// arguments after its own name and returns the process exit code. Output goes to std::cout,
// messages to std::cerr.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace disctool {

using Arguments = std::vector<std::string>;

// Thrown by a command whose arguments do not fit its synopsis; main prints the usage text and
// exits with kExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLoadError = 3;

struct Option {
    std::string_view flags;  // "--iso FILE": the option's name, then the name of its value
    std::string_view text;

    std::string_view Name() const { return flags.substr(0, flags.find(' ')); }
    bool TakesValue() const { return flags.find(' ') != std::string_view::npos; }
};

struct ExitCode {
    std::string_view code;  // "0", "128+N"
    std::string_view text;
};

// Where a command's options may stand among its operands.
enum class OptionPlace {
    Anywhere,
    BeforeOperands,  // the first operand ends the options: a QUERY may start with "--"
};

struct Command {
    std::string_view name;
    std::string_view synopsis;  // after "disctool "
    std::string_view summary;   // one line of the command list
    std::string_view description;
    std::vector<Option> options;
    std::vector<ExitCode> exitStatus;
    int (*run)(const Arguments&);
    OptionPlace optionPlace = OptionPlace::Anywhere;
};

// Each command's declaration, in its own file under commands/.
const Command& BuildCommand();
const Command& VerifyCommand();
const Command& SealCommand();
const Command& IndexCommand();
const Command& StopwordsCommand();
const Command& SearchCommand();
const Command& ThemesCommand();
const Command& DumpCommand();
const Command& DigestCommand();

}  // namespace disctool
