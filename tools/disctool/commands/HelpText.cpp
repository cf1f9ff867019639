/*
 * Turns the command declarations into help text: the overview walks Commands(), while a single
 * command's help reads the one declaration it is given, so a new option there shows up without a
 * change here. Running text goes through Wrapped, which returns a string and has to be told the
 * column where the caller already stands. PrintRows builds on it to lay out options and exit codes
 * in two columns. Output goes to the caller's stream alone.
 */
#include "tools/disctool/commands/HelpText.h"

#include <algorithm>
#include <charconv>

#include "tools/disctool/commands/CommandList.h"

namespace disctool {
namespace {

// Columns on a terminal: every UTF-8 character once, its continuation bytes not at all.
size_t Columns(std::string_view text) {
    // A continuation byte has the bits 10xxxxxx, so masking with 0xC0 leaves 0x80: "svijeća" is 8
    // bytes but 7 columns.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Two-column rows: the left column as wide as its widest entry (up to a limit); a longer
// entry puts its text on the next line.
template <typename Row>
void PrintRows(std::ostream& out, const std::vector<Row>& rows, auto left, size_t limit) {
    // Entries over the limit don't count here, so one long option cannot push every text to the
    // right. If all are over it, width stays 0 and the texts start at column 4.
    size_t width = 0;
    for (const Row& row : rows) {
        const size_t columns = Columns(left(row));
        if (columns <= limit) {
            width = std::max(width, columns);
        }
    }
    const size_t textColumn = 2 + width + 2;
    for (const Row& row : rows) {
        const std::string_view flags = left(row);
        out << "  " << flags;
        const size_t columns = 2 + Columns(flags);
        // At least two blanks must part the columns. With "-h, --help" (10 columns) as the widest
        // entry, textColumn is 14 and that row ends at 12, which just fits. The test also keeps
        // the unsigned subtraction below from wrapping around.
        if (columns + 2 > textColumn) {
            out << '\n' << std::string(textColumn, ' ');
        } else {
            out << std::string(textColumn - columns, ' ');
        }
        out << Wrapped(row.text, textColumn, textColumn) << '\n';
    }
}

// Kept by hand, not gathered from the commands: a command that gains a new kind of exit code needs
// its row here too.
const std::vector<ExitCode> kOverviewExitStatus = {
    {"0", "success"},
    {"1",
     "failure: the work could not be done, or the disc is invalid; the message on "
     "stderr says why"},
    {"2", "a usage error: an unknown command or option, or missing arguments"},
    {"3", "search, themes: the disc's search data cannot be read"},
    {"128+N", "build: ended by signal N, with nothing of the disc left behind"},
};

// 128 of "128+N".
int LeadingNumber(std::string_view code) {
    // from_chars stops at the first character that is no digit, so "128+N" gives 128; a code
    // without leading digits leaves the 0.
    int number = 0;
    std::from_chars(code.data(), code.data() + code.size(), number);
    return number;
}

const ExitCode kUsageExit = {"2", "a usage error"};

}  // namespace

std::string Wrapped(std::string_view text, size_t indent, size_t firstColumn, size_t width) {
    std::string out;
    size_t column = firstColumn;
    bool lineEmpty = true;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The last word has no blank after it, so find gives npos and min cuts that back to the
        // end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const size_t columns = Columns(word);
        // The 1 is the blank before the word: at width 79 and column 70, a word of 8 columns still
        // fits and one of 9 moves down. An empty line takes its word whatever the length,
        // otherwise an overlong word would break lines forever.
        if (!lineEmpty && column + 1 + columns > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns;
        lineEmpty = false;
        at = end;
    }
    return out;
}

void PrintOverview(std::ostream& out) {
    out << "usage: disctool COMMAND [ARGUMENTS]\n"
           "       disctool COMMAND --help\n"
           "       disctool --help | --version\n\n"
        << Wrapped(
               "disctool is the publisher's tool for the discs of autorun_hr: it makes a "
               "whole, sealed and verified disc from a content folder, and builds, seals, "
               "verifies, searches and dumps the parts of one.",
               0)
        << "\n\ncommands:\n";
    // With "stopwords" (9) as the longest name, the summaries start at column 13: two blanks, the
    // name, two blanks. Names are measured in bytes, so they must stay ASCII to line up.
    size_t width = 0;
    for (const Command* command : Commands()) {
        width = std::max(width, command->name.size());
    }
    for (const Command* command : Commands()) {
        out << "  " << command->name << std::string(width - command->name.size() + 2, ' ')
            << Wrapped(command->summary, width + 4, width + 4) << '\n';
    }
    out << "\nexit status:\n";
    PrintRows(
        out, kOverviewExitStatus, [](const ExitCode& row) { return row.code; }, 8);
    out << '\n'
        << Wrapped(
               "'disctool COMMAND --help' describes a command's arguments and options; the "
               "manual page, man disctool, all of them.",
               0)
        << '\n';
}

void PrintCommandHelp(std::ostream& out, const Command& command) {
    out << "usage: disctool " << command.synopsis << "\n\n"
        << Wrapped(command.description, 0) << "\n\noptions:\n";
    std::vector<Option> options = command.options;
    options.push_back({"-h, --help", "show this help and exit"});
    PrintRows(
        out, options, [](const Option& row) { return row.flags; }, 24);
    out << "\nexit status:\n";
    std::vector<ExitCode> codes = command.exitStatus;
    // The usage code goes before the first code above 2, which relies on the declarations listing
    // their codes in rising order: 0, 1, 3 becomes 0, 1, 2, 3, and 0, 1 gets it at the end. A
    // command must not declare 2 itself, or it would show twice.
    const auto usage = std::find_if(codes.begin(), codes.end(), [](const ExitCode& row) {
        return LeadingNumber(row.code) > 2;
    });
    codes.insert(usage, kUsageExit);
    PrintRows(
        out, codes, [](const ExitCode& row) { return row.code; }, 8);
}

void PrintUsageHint(std::ostream& out, const Command* command) {
    // Null is what FindCommand gives for an unknown name; there is no synopsis to show then.
    if (command == nullptr) {
        out << "usage: disctool COMMAND [ARGUMENTS]\n"
               "Try 'disctool --help' for the commands.\n";
        return;
    }
    out << "usage: disctool " << command->synopsis << "\nTry 'disctool " << command->name
        << " --help' for more.\n";
}

}  // namespace disctool
