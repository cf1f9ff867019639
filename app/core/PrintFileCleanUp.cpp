#include "app/core/PrintFileCleanUp.h"

#include "platform/Error.h"
#include "platform/Paths.h"

namespace app {

void DeletePrintFiles(std::string_view tempDir) {
    const std::string dir = platform::WithBackslash(tempDir);
    for (const std::string& name : platform::ListDirectory(dir, "rv*.pdf")) {
        platform::DeleteFile(dir + name);
    }
}

void CleanUpAtClose(platform::ZipArchive& archive) {
    archive.Close();
    try {
        DeletePrintFiles(platform::TempDirPath());
    } catch (const platform::Error&) {
        // No usable temporary directory: nothing of ours can lie there.
    }
}

}  // namespace app
