#pragma once

// The disc's fixed paths, each named once, in the program's form (backslashes, relative to the
// disc's root). The program reads them, verification checks them and disctool writes them.
namespace platform::disc {

// The search data at the root: the word index, the titles, the stop words and the words left
// untranslated.
inline constexpr char kWordIndex[] = "rv.od";
inline constexpr char kTitleIndex[] = "rvt.od";
inline constexpr char kStopWords[] = "rvs.od";
inline constexpr char kUntranslatedWords[] = "rvut.od";

// The sealed control file at the root.
inline constexpr char kControlFile[] = "registry.sig";

// The content folder, the revelation archive in it, and the archive's own path.
inline constexpr char kContentFolder[] = "Lumora";
inline constexpr char kArchiveName[] = "data.zip";
inline constexpr char kArchive[] = "Lumora\\data.zip";
// The revelation pages' folder, with a folder in it for each first character of a number
// (Lumora\HTML\0\0182.html); the theme table and the themes' overview lie in it too.
inline constexpr char kRevelationPages[] = "Lumora\\HTML";
inline constexpr char kThemeTable[] = "Lumora\\HTML\\themen.tab";
inline constexpr char kThemesOverview[] = "Lumora\\HTML\\themes_overview.html";
inline constexpr char kAllProclamations[] = "Lumora\\All Proclamations.pdf";
inline constexpr char kThemeBooklets[] = "Lumora\\Theme Booklets";
// The theme booklets in that folder, 1.pdf to 11.pdf: the booklet menu lists each of them.
inline constexpr int kThemeBookletCount = 11;

// Each system's program lies in a folder of its own in the root, beside the content folder,
// with everything it runs on.
inline constexpr char kLinuxProgramFolder[] = "linux-x86_64";
inline constexpr char kWindowsProgramFolder[] = "windows-x86_64";
// In the Linux folder the file a user starts by hand is a launcher of static linking, which
// runs the program beside it (its own name with this suffix) through the folder's dynamic
// loader, of this name, and the folder's C library: the system's may be older than the one the
// program was built on. The launcher (app/windows/program-folder/Launcher.c) spells both alike.
inline constexpr char kLinuxLaunchedSuffix[] = ".bin";
inline constexpr char kLinuxLoader[] = "ld-linux-x86-64.so.2";

// The documents.
inline constexpr char kUntranslatedDocument[] = "Docs\\untranslated";
inline constexpr char kIntroduction[] = "Docs\\Introduction.pdf";
inline constexpr char kOrderForm[] = "Docs\\OrderForm.HR.pdf";
inline constexpr char kReaderInstaller[] = "Docs\\AdbeRdr11000_hr_HR.exe";
inline constexpr char kHelpIndex[] = "Docs\\index.html";
inline constexpr char kSetup[] = "setup.exe";

}  // namespace platform::disc
