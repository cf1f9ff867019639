#include <syslog.h>

#include "platform/DiagnosticChannel.h"

namespace platform {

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

}  // namespace platform
