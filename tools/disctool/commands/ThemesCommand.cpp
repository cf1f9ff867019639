// disctool themes DIR: the theme table of the disc whose root is DIR, as JSON in key order.
#include <iostream>
#include <stdexcept>

#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/JsonText.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/SearchSession.h"

namespace disctool {

namespace {

// A missing folder and an unreadable table both end in 3, so a caller sees one code for all load
// errors.
int RunThemes(const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError("expects one DIR");
    }
    std::error_code error;
    if (!std::filesystem::is_directory(args[0], error)) {
        ErrorLine() << "no such folder: " << args[0] << '\n';
        return kExitLoadError;
    }
    SearchSession session(args[0]);
    // Starting from an explicit array makes an empty table print as [] and not as null. The
    // ordered type keeps the fields as they are inserted, key first; the plain json type would
    // sort them by name.
    nlohmann::ordered_json themes = nlohmann::ordered_json::array();
    try {
        // The table is fetched inside the try because reading it may throw.
        for (const auto& [key, theme] : session.Data().GetThemeTable()) {
            nlohmann::ordered_json entry;
            // The key and the revelation list are byte strings, the title and the description
            // UTF-16, hence the two converters.
            entry["key"] = JsonStringFromUtf8Bytes(key);
            entry["title"] = JsonStringFromUtf16(theme->Title);
            entry["description"] = JsonStringFromUtf16(theme->Description);
            entry["revelations"] = JsonStringFromUtf8Bytes(theme->RevelationList);
            themes.push_back(std::move(entry));
        }
    } catch (const std::runtime_error& failure) {
        ErrorLine() << failure.what() << '\n';
        return kExitLoadError;
    }
    // Printed only once the array is complete, so an error on the way leaves stdout empty.
    std::cout << DumpJson(themes) << '\n';
    return kExitOk;
}

}  // namespace

// Declares 3 but not 1, matching what RunThemes returns; the help adds the usage code between 0
// and 3.
const Command& ThemesCommand() {
    static const Command command{
        "themes",
        "themes DIR",
        "print the disc's theme table as JSON",
        "Prints the theme table Lumora/HTML/themen.tab of the disc whose root is DIR as the "
        "program reads it: one JSON array in key order, each theme with its key, title, "
        "description and revelations.",
        {},
        {{"0", "the table is printed"}, {"3", "DIR or its theme table cannot be read"}},
        RunThemes};
    return command;
}

}  // namespace disctool
