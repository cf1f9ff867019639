// The commands of disctool with their help texts; the manual page docs/man/disctool.1.scd says
// the same at more length.
#include "tools/disctool/commands/HelpText.h"

namespace disctool {

// Builds the table on the first call and hands out the same vector from then on; the language runs
// the initialiser of a function-local static once, even when threads race for it. The vector is
// const and lives until static objects are destroyed at exit, so a pointer to a row stays valid
// after the call, which FindCommand relies on. A loop over the table meets the rows in the order
// written here, from build to digest.
const std::vector<CommandHelp>& Commands() {
    // Each row is filled by position: name, synopsis, one-line summary, description, options, exit
    // statuses and the function that runs the command. Two swapped texts would still compile and
    // only show up in the help. Neighbouring literals join without a separator, so a piece that
    // goes on in the next one ends in a blank, as "writes the " does before "revelation archive".
    // An empty {} in fifth place means that the command declares no options, as for index.
    // Statuses are texts because "128+N" is not a number.
    static const std::vector<CommandHelp> commands{
        {"build",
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
           "SHARE of the pages, a share above 0 and at most 1 such as 0.5"},
          {"--program FILE",
           "the program to place on the disc (default: autorun_hr beside disctool; an empty "
           "FILE places none)"},
          {"--iso FILE",
           "also write the disc's ISO 9660 image to FILE and verify the tree extracted from it"},
          {"--label LABEL", "the image's volume label (default: LUMORA)"},
          {"--replace", "replace an existing disc OUT once the new one is complete"}},
         {{"0", "the disc is built and verifies"},
          {"1", "not built: the content folder was refused, or a step failed"},
          {"128+N", "ended by signal N (SIGINT, SIGTERM, SIGHUP)"}},
         RunBuild},
        {"verify",
         "verify [--full [--json]] [DIR]",
         "run the program's verification of a disc, or check every file",
         "Runs the program's start-up verification on the disc whose root is DIR (default: the "
         "current folder), without windows, and prints its events one a line: the progress "
         "window's texts and the diagnostic messages. The last line is \"disc valid\" or \"disc "
         "invalid\".",
         {{"--full",
           "check every recorded entry and every entry of the disc instead of a sample; list "
           "each missing, changed and unrecorded entry and end with a one-line verdict"},
          {"--json", "with --full: print the result as one JSON object"}},
         {{"0", "the disc is valid"}, {"1", "the disc is invalid"}},
         RunVerify},
        {"seal",
         "seal [--force] DIR",
         "write the disc's control file registry.sig",
         "Writes DIR/registry.sig, the control file that records every file and folder of the "
         "disc whose root is DIR with its digest, sealed with the control-file password this "
         "disctool was built with. Prints the number of entries recorded. A disc that lacks an "
         "important file of the verification could never pass it, and is not sealed.",
         {{"--force", "seal a disc that lacks important files all the same"}},
         {{"0", "the control file is written"},
          {"1", "not sealed: important files are missing, or writing failed"}},
         RunSeal},
        {"index",
         "index DIR",
         "build the word and title indexes rv.od and rvt.od",
         "Reads the revelation pages of the disc whose root is DIR (Lumora/HTML/*/NUMBER.html) "
         "and writes the full-text index DIR/rv.od and the titles DIR/rvt.od. Prints the number "
         "of pages, index words and titles.",
         {},
         {{"0", "both files are written"}, {"1", "a page cannot be read, or writing failed"}},
         RunIndex},
        {"stopwords",
         "stopwords LIST DIR",
         "build the stop-word set rvs.od from a word list",
         "Writes the stop-word set DIR/rvs.od from LIST, a UTF-8 text file with one word a "
         "line. Prints the number of words.",
         {},
         {{"0", "the set is written"}, {"1", "LIST cannot be read, or writing failed"}},
         RunStopwords},
        {"search",
         "search [--themes] DIR QUERY",
         "run the program's full-text or theme search",
         "Runs the program's full-text search on the disc whose root is DIR, with QUERY as the "
         "text typed into the search field, and prints the lines its result window would list, "
         "or the message the program would show.",
         {{"--themes", "run the theme search instead"}},
         {{"0", "revelations (or themes) were found"},
          {"1", "the program's message instead: nothing found, or no word to search"},
          {"3", "the disc's search data cannot be read"}},
         RunSearch},
        {"themes",
         "themes DIR",
         "print the disc's theme table as JSON",
         "Prints the theme table Lumora/HTML/themen.tab of the disc whose root is DIR as the "
         "program reads it: one JSON array in key order, each theme with its key, title, "
         "description and revelations.",
         {},
         {{"0", "the table is printed"}, {"3", "DIR or its theme table cannot be read"}},
         RunThemes},
        {"dump",
         "dump FILE",
         "print an object-stream file as JSON",
         "Prints the object-stream file FILE (such as rv.od, rvt.od, rvs.od or rvut.od) as one "
         "JSON document. A damaged file prints nothing on stdout, only its error.",
         {},
         {{"0", "the file is printed"}, {"1", "FILE cannot be read or is damaged"}},
         RunDump},
        {"digest",
         "digest PATH",
         "print the digest of a file, or 0 for a folder",
         "Prints the digest that the verification records for PATH: the MD5 of a file as 32 "
         "lower-case hex digits, or 0 for a folder. A relative PATH is a disc path below the "
         "current folder, with slashes or backslashes and its letter case resolved as on the "
         "disc; an absolute one names its file or folder directly.",
         {},
         {{"0", "the digest is printed"}, {"1", "there is no such file or folder"}},
         RunDigest},
    };
    // Returned by reference, so callers share one table and no call copies the rows with their
    // texts.
    return commands;
}

// Looks a command up by its exact name: letter case counts, and abbreviations are not accepted.
// "verify" gives the second row, while "Verify" and "ver" give null, and so does an empty name
// because no row has one. The result points into the static table, so the caller must not delete
// it and has to test it for null before use.
const CommandHelp* FindCommand(std::string_view name) {
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // at an object that is gone once the function returns.
    for (const CommandHelp& command : Commands()) {
        // The first match wins, so a second row with the same name could never be reached; names
        // must stay unique.
        if (command.name == name) {
            return &command;
        }
    }
    // An unknown name is answered with null rather than an exception, which leaves the wording of
    // the error to the caller.
    return nullptr;
}

}  // namespace disctool
