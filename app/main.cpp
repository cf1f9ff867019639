// autorun_hr: the front-end of the disc, started from the disc root or from its own folder there.
#include <cstring>
#include <exception>
#include <iostream>

#include "app/core/ProgramRun.h"
#include "app/core/Shell.h"
#include "app/windows/AutorunApplication.h"
#include "app/windows/ProgramWindows.h"
#include "app/windows/adapters/QtApplicationControl.h"
#include "app/windows/adapters/QtMessageSink.h"
#include "app/windows/adapters/QtSystemMessageBox.h"
#include "app/windows/errors/StartUpFailure.h"
#include "platform/DiscRoot.h"
#include "platform/TimeZone.h"

#ifndef AUTORUN_VERSION
#define AUTORUN_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "autorun_hr " << AUTORUN_VERSION << std::endl;
        return 0;
    }
    // Before any thread exists. Opening the disc's archive converts the time of every entry.
    platform::NameTheSystemTimeZone();

    // What the run is connected to; none of these needs the application object yet.
    // The box before the shell, which tells it of the documents it cannot open or print.
    app::windows::QtSystemMessageBox messageBox;
    app::SystemShell shell(messageBox);
    app::windows::QtMessageSink messages;
    app::windows::QtApplicationControl application;
    try {
        // Started from its own folder on the disc, the program still finds the disc's files.
        app::ProgramRun run({shell, messages, messageBox, application, nullptr,
                             platform::DiscRootOfProgram(platform::RunningProgramFile())});
        app::windows::AutorunApplication qtApplication(argc, argv);
        run.FinishStartUp();
        int exitCode = 0;
        {
            app::windows::ProgramWindows windows(run);
            exitCode = windows.Run();
        }
        run.Shutdown();
        return exitCode;
    } catch (const std::exception& error) {
        app::windows::ReportStartUpFailure(argc, argv, error.what(), messageBox);
        return 1;
    }
}
