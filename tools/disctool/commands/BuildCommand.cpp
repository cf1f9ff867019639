// disctool build SOURCE OUT [OPTIONS]: a finished disc from a content folder. Ends with a summary
// on stdout; a progress bar goes to stderr when that is a terminal.
#include <charconv>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "tools/disctool/building/DiscBuild.h"
#include "tools/disctool/building/Interruption.h"
#include "tools/disctool/building/Launchers.h"
#include "tools/disctool/building/ProgramEdition.h"
#include "tools/disctool/building/WindowsProgramFolder.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/commands/ParsedArguments.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/Messages.h"

namespace disctool {
namespace {

// Takes the whole text as a number or throws UsageError. from_chars ignores the locale, so the
// decimal sign is a point whatever the user's settings.
double ParseShare(const std::string& text) {
    double share = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), share);
    // A number followed by anything else, such as "0.5x" or "50%", leaves end short of the text
    // and is refused. Writing !(share > 0) rather than share <= 0 also refuses "nan", which
    // from_chars accepts and for which both comparisons would be false.
    if (error != std::errc() || end != text.data() + text.size() || !(share > 0) || share > 1) {
        throw UsageError("--stopword-share takes a share above 0 and at most 1, such as 0.5");
    }
    return share;
}

// "disc/" names the folder "disc": the build's temporary sibling is made beside it.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& path) {
    // "disc/" and "disc/." both normalise to "disc/", which has no file name, and become "disc".
    // The root "/" is its own parent and stays as it is; an empty path has neither part and is
    // returned unchanged.
    std::filesystem::path normal = path.lexically_normal();
    return normal.has_filename() || !normal.has_parent_path() ? normal : normal.parent_path();
}

// Fills the options from the command line, with defaults where an option is absent. RunBuild calls
// this outside its try block, so a UsageError goes on to RunBuild's caller and not to
// ReportFailure.
BuildOptions ParseOptions(const Arguments& args) {
    const ParsedArguments given(BuildCommand(), args);
    BuildOptions options;
    if (const auto share = given.Value("--stopword-share")) {
        options.stopWordShare = ParseShare(*share);
    }
    const auto program = given.Value("--program");
    // An empty FILE counts as given: it yields an empty path instead of the default, and so places
    // no program.
    options.program = program ? std::filesystem::path(*program) : DefaultProgram();
    // The Windows build of the same tree goes with the default program.
    const auto windowsProgram = given.Value("--windows-program");
    // Three cases: --windows-program wins, even when empty; --program alone leaves the Windows
    // program out, so a chosen program is not paired with a default one; with neither,
    // DefaultWindowsProgram() decides, and its empty path means that there is no such file.
    options.windowsProgram = windowsProgram ? std::filesystem::path(*windowsProgram)
                             : program      ? std::filesystem::path()
                                            : DefaultWindowsProgram();
    options.image = given.Value("--iso");
    if (const auto label = given.Value("--label")) {
        options.volumeLabel = *label;
    }
    options.replace = given.Has("--replace");
    const std::vector<std::string>& folders = given.Operands();
    if (folders.size() != 2) {
        throw UsageError("expects a content folder SOURCE and a disc folder OUT");
    }
    // SOURCE has to be a folder already; whether OUT exists is left to RunBuild, which weighs it
    // against --replace.
    options.source = RequireFolder(folders[0]);
    options.out = WithoutTrailingSeparator(folders[1]);
    if (options.image) {
        options.image = WithoutTrailingSeparator(*options.image);
    }
    return options;
}

// Joins the names from the second on: {"a", "b", "c"} gives "b, c". The first is the program
// itself, which PrintSummary prints ahead of them. One name or none gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 1; i < names.size(); ++i) {
        text += (i == 1 ? "" : ", ") + names[i];
    }
    return text;
}

void PrintSummary(const BuildOptions& options, const BuildSummary& summary) {
    std::cout << "disc: " << options.out.string() << '\n'
              << "pages: " << summary.pages << " (" << summary.titles << " with a title)\n"
              << "index words: " << summary.indexWords << '\n'
              << "stop words: " << summary.stopWords << '\n'
              << "archive: Lumora\\data.zip, " << summary.archiveEntries << " PDFs, "
              << summary.archiveBytes << " bytes\n";
    if (summary.placed.empty()) {
        std::cout << "program: none placed (no autorun_hr beside disctool; --program FILE "
                     "places one)\n";
    } else {
        // front() needs the test for an empty list above. Sizes are rounded to the nearest MiB by
        // adding half of one before the division: 1,572,864 bytes print as 2, and 1,500,000 as 1.
        std::cout << "program: " << summary.placed.front() << ", started by "
                  << Joined(summary.placed) << '\n'
                  << "program folder: " << summary.programFolderFiles << " files, "
                  << (summary.programFolderBytes + (1 << 19)) / (1 << 20) << " MiB"
                  << (summary.programCompanions
                          ? ""
                          : " (no companion list beside the program: no plugins, fonts or "
                            "configuration)")
                  << '\n';
    }
    if (!summary.windowsProgram.empty()) {
        std::cout << "windows program: " << summary.windowsProgram << ", "
                  << summary.windowsFolderFiles << " files, "
                  << (summary.windowsFolderBytes + (1 << 19)) / (1 << 20) << " MiB\n";
        if (summary.windowsFilesWithSymbols > 0) {
            std::cout << "windows program: " << summary.windowsFilesWithSymbols
                      << " files copied with their symbols, as no strip program for Windows "
                         "files ("
                      << kPeStripProgram << ") is installed\n";
        }
    }
    // A disc without an autorun.inf matches neither branch and gets no line.
    if (summary.autorunInf && !summary.windowsProgram.empty()) {
        std::cout << "autorun.inf: opens " << WindowsPath(summary.windowsProgram)
                  << ", labels the disc \"" << options.volumeLabel << "\"\n";
    } else if (summary.autorunInf) {
        std::cout << "autorun.inf: labels the disc \"" << options.volumeLabel
                  << "\", with no open= entry: the disc has no Windows program "
                     "(--windows-program DIR|FILE places one)\n";
    }
    std::cout << "entries sealed: " << summary.sealedEntries << '\n'
              << "verification: " << (summary.valid ? "disc valid" : "disc invalid") << '\n';
    if (options.image) {
        std::cout << "image: " << options.image->string()
                  << " (extracted again: " << (summary.imageValid ? "disc valid" : "disc invalid")
                  << ")\n";
    }
}

// A disc whose program shows "[...]" in its booklet menu and damaged-disc text is no disc to
// master; the build goes on, since a test disc may well carry such a program.
void WarnOfPlaceholders(const std::filesystem::path& program) {
    std::error_code error;
    if (program.empty() || !std::filesystem::is_regular_file(program, error)) {
        return;
    }
    try {
        if (CarriesEditionPlaceholders(program)) {
            WarningLine() << "the program " << program.string()
                          << " was built with the edition's placeholder data, which it shows in "
                             "its booklet menu and damaged-disc text; build it with "
                             "AUTORUN_EDITION set to the edition's own data before mastering "
                             "the disc\n";
        }
    } catch (const std::exception& failure) {
        // RunBuild calls this after the disc is made and outside its try block, so a failed check
        // has to end here as a warning; let through, it would turn a finished build into an
        // exception.
        WarningLine() << failure.what() << ", so its edition data are not checked\n";
    }
}

// A share that makes a large part of the index stop words leaves queries with nothing to search
// for; the disc is built all the same, as the publisher may mean it.
void WarnOfManyStopWords(const BuildOptions& options, const BuildSummary& summary) {
    // The dereference of stopWordShare below relies on this test: the share must be set whenever
    // stopWordsFromShare is.
    if (!summary.stopWordsFromShare || !summary.ManyStopWords()) {
        return;
    }
    // A stream of its own keeps the fixed single decimal off the warning's stream. 130 stop words
    // of 1000 index words read 13.0.
    std::ostringstream percent;
    percent << std::fixed << std::setprecision(1)
            << 100.0 * static_cast<double>(summary.stopWords) /
                   static_cast<double>(summary.indexWords);
    WarningLine() << "--stopword-share " << *options.stopWordShare << " makes " << summary.stopWords
                  << " of the " << summary.indexWords << " index words stop words ("
                  << percent.str()
                  << " %), more than a tenth of them, and a query cannot use a stop word; give a "
                     "larger share, or list the stop words in a stopwords.txt\n";
}

int ReportFailure(const std::exception& failure) {
    ErrorLine() << "not built: " << failure.what();
    // Only a refused build carries a list of problems: the message then ends in a colon, and each
    // problem follows on its own line, indented by two blanks. Other failures end after their
    // message.
    if (const auto* refused = dynamic_cast<const BuildRefused*>(&failure)) {
        std::cerr << ':';
        for (const std::string& problem : refused->Problems()) {
            std::cerr << "\n  " << problem;
        }
    }
    std::cerr << '\n';
    return kExitFailure;
}

int RunBuild(const Arguments& args) {
    // Before any thread starts: an interrupt unwinds the build, which removes what it began.
    const InterruptWatch interrupts;
    BuildOptions options = ParseOptions(args);
    // The lambda holds interrupts by reference, which works because the watch lives until RunBuild
    // returns, longer than the BuildDisc call that uses the options.
    options.checkpoint = [&interrupts] { interrupts.Checkpoint(); };
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link named OUT counts as existing too
    // and needs --replace.
    if (std::filesystem::exists(std::filesystem::symlink_status(options.out, error)) &&
        !options.replace) {
        ErrorLine() << "not built: " << options.out.string()
                    << " exists (--replace replaces it once the new disc is complete)\n";
        return kExitFailure;
    }
    // Declared outside the try block so that the handler can end the bar before it writes its
    // message to stderr, where the bar is drawn.
    ProgressBar bar;
    try {
        const BuildSummary summary = BuildDisc(options, bar);
        PrintSummary(options, summary);
        WarnOfManyStopWords(options, summary);
    } catch (const std::exception& failure) {
        bar.End();
        // Once a signal has arrived, the failure is reported as an interruption, whatever was
        // thrown. This has to come before ReportFailure, which would show the unwinding exception
        // as an ordinary failure. SIGINT, signal 2, gives exit code 130.
        if (interrupts.Signal() != 0) {
            ErrorLine() << "not built: interrupted, nothing of the build left behind\n";
            return 128 + interrupts.Signal();
        }
        return ReportFailure(failure);
    }
    WarnOfPlaceholders(options.program);
    if (!options.windowsProgram.empty()) {
        // The option may name a build tree. WindowsProgramFile turns that into its
        // bin/autorun_hr.exe; the folder itself would fail the regular-file test and be passed
        // over without a word.
        WarnOfPlaceholders(WindowsProgramFile(options.windowsProgram));
    }
    return kExitOk;
}

}  // namespace

// The table serves both the command's description and its parsing, as ParseOptions hands it to
// ParsedArguments. An option added here takes effect only once ParseOptions also reads it by name.
// The local static is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const Command& BuildCommand() {
    static const Command command{
        "build",
        "build SOURCE OUT [OPTIONS]",
        "make a sealed, verified disc from a content folder",
        "Makes the disc folder OUT from the content folder SOURCE: copies the tree, writes the "
        "revelation archive Lumora/data.zip and the search data (rv.od, rvt.od, rvs.od, "
        "rvut.od), places the program with its launchers, seals the disc with its control file "
        "registry.sig and runs the program's verification on it. A content folder that cannot "
        "make a disc is refused before anything is written, with every problem named. The disc "
        "is built beside OUT and takes its name only once it verifies; after a failure or an "
        "interrupt nothing of it is left. A progress bar goes to stderr when that is a "
        "terminal, a summary to stdout at the end.",
        {{"--stopword-share SHARE",
          "without a stopwords.txt in SOURCE: the stop words are the words found on more than "
          "SHARE of the pages, a share above 0 and at most 1 such as 0.5; a warning says when "
          "that makes more than a tenth of the index words stop words"},
         {"--program FILE",
          "the program to place on the disc (default: autorun_hr beside disctool; an empty "
          "FILE places none)"},
         {"--windows-program DIR|FILE",
          "the Windows program to place beside it in windows-x86_64/, autorun_hr.exe or a build "
          "tree of the windows preset, with every DLL it loads that is not Windows' own (the "
          "windows preset's program contains its libraries and loads none) (default, when "
          "--program is not given either: build/windows/bin/autorun_hr.exe of disctool's source "
          "tree; an empty value places none)"},
         {"--iso FILE",
          "also write the disc's ISO 9660 image to FILE and verify the tree extracted from it"},
         {"--label LABEL",
          "the image's volume label and autorun.inf's label, at most 32 characters of code page "
          "1250, in which Windows reads autorun.inf (default: LUMORA)"},
         {"--replace", "replace an existing disc OUT once the new one is complete"}},
        {{"0", "the disc is built and verifies"},
         {"1", "not built: the content folder was refused, or a step failed"},
         {"128+N", "ended by signal N (SIGINT, SIGTERM, SIGHUP)"}},
        RunBuild};
    return command;
}

}  // namespace disctool
