#ifdef _WIN32
#include <windows.h>
#else
#include <syslog.h>
#endif

#include "platform/DiagnosticChannel.h"

namespace platform {

#ifdef _WIN32

void DebugOutputSink::Write(const DiagnosticEvent& event) {
    const std::string line = FormatDiagnosticLine(event) + "\r\n";
    OutputDebugStringA(line.c_str());
}

std::shared_ptr<DiagnosticSink> MakeSystemSink() {
    return std::make_shared<DebugOutputSink>();
}

#else

SyslogSink::SyslogSink() {
    openlog("autorun_hr", LOG_PID, LOG_USER);
}

SyslogSink::~SyslogSink() {
    closelog();
}

void SyslogSink::Write(const DiagnosticEvent& event) {
    // "%s": the text is data, never a format.
    syslog(LOG_DEBUG, "%s", FormatDiagnosticLine(event).c_str());
}

std::shared_ptr<DiagnosticSink> MakeSystemSink() {
    return std::make_shared<SyslogSink>();
}

#endif

}  // namespace platform
