#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The shell's execute operation, verbs "open" and "print". `file` is a name inside `directory`
// or a full program-form path; `directory` (program form) is the working directory of the
// program that handles the file. On Linux "open" runs xdg-open and "print" runs lp, each
// detached (no shell parses the path, which goes as one argument; reaped, no zombie); letter
// case of the path is resolved as Windows would. The result is not examined: failures are
// silent.
void ShellExecute(std::string_view verb, std::string_view file, std::string_view directory);

// What kept the shell from doing a verb, as the Linux side learns it when the verb's program
// has ended.
enum class ShellRefusal {
    NoProgram,  // "open": no program opens this kind of file, or none could be started
    NoPrinter,  // "print": the file could not be handed to a print queue (no default queue, no
                // scheduler, no lp)
};

// The shell's verbs, each one's outcome heard. Windows' shell answers such a failure with its
// own dialog and reports nothing here. On Linux the verb's program (xdg-open, lp) is watched to
// its end on a thread of this object's own, so that nobody waits for it; when it ends telling
// that the verb cannot be done, `report` gets the refusal and the file's native path, on that
// thread (on the caller's when the program is missing altogether). The programs still running
// when the object goes are left to run, unheard.
class WatchedShell {
public:
    using Report = std::function<void(ShellRefusal refusal, const std::string& file)>;

    explicit WatchedShell(Report report);
    ~WatchedShell();
    WatchedShell(const WatchedShell&) = delete;
    WatchedShell& operator=(const WatchedShell&) = delete;

    // As ShellExecute.
    void Execute(std::string_view verb, std::string_view file, std::string_view directory);

private:
    class Watch;
    Report report_;
    std::unique_ptr<Watch> watch_;
};

}  // namespace platform
