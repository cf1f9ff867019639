/*
 * Passes shell verbs to the platform's watched shell and turns a refusal it reports into an error
 * text posted to the message box.
 */
#include "app/core/Shell.h"

#include "platform/CodePage.h"
#include "texts/ShellTexts.h"
#include "texts/UiTexts.h"

namespace app {
namespace {

std::u16string RefusalText(platform::ShellRefusal refusal, const std::string& file) {
    // Every refusal other than NoPrinter gets the missing-program text, so a new kind of refusal
    // would need its own case here.
    const std::u16string_view text = refusal == platform::ShellRefusal::NoPrinter
                                         ? texts::txtNoPrinter
                                         : texts::txtNoProgramForFile;
    return texts::FormatText(text, platform::FromSystemCodePage(file));
}

}  // namespace

SystemShell::SystemShell(SystemMessageBox& messageBox)
    : shell_([&messageBox](platform::ShellRefusal refusal, const std::string& file) {
          messageBox.PostError(RefusalText(refusal, file));
      }) {}

void SystemShell::Execute(std::string_view verb, std::string_view file,
                          std::string_view directory) {
    shell_.Execute(verb, file, directory);
}

}  // namespace app
