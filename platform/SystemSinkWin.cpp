/*
 * Sends each diagnostic event to an attached debugger as one line of text.
 */
#include <windows.h>

#include "platform/DiagnosticChannel.h"
#include "platform/WideText.h"

namespace platform {

void DebugOutputSink::Write(const DiagnosticEvent& event) {
    // OutputDebugStringW adds no line end itself.
    const std::wstring line = detail::WideFromCodePage(FormatDiagnosticLine(event) + "\r\n");
    OutputDebugStringW(line.c_str());
}

std::shared_ptr<DiagnosticSink> MakeSystemSink() {
    return std::make_shared<DebugOutputSink>();
}

}  // namespace platform
