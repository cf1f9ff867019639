#pragma once

#include "app/core/ApplicationControl.h"
#include "app/core/SystemMessageBox.h"
#include "search/SearchData.h"

namespace app {

// A search data file that cannot be loaded: txtLoadError in the system message box, then the
// program ends (the running command returns first).
class LoadFailureReport : public search::LoadFailureHandler {
public:
    LoadFailureReport(SystemMessageBox& messageBox, ApplicationControl& application)
        : messageBox_(messageBox), application_(application) {}

    void ReportLoadError() override;

private:
    SystemMessageBox& messageBox_;
    ApplicationControl& application_;
};

}  // namespace app
