/*
 * Termination is requested only after ShowError returns, once the user has closed the box.
 */
#include "app/core/LoadFailureReport.h"

#include "texts/UiTexts.h"

namespace app {

void LoadFailureReport::ReportLoadError() {
    messageBox_.ShowError(texts::Texts().txtLoadError);
    application_.Terminate();
}

}  // namespace app
