// Sends four events through the program's diagnostic channel to the system's sink, the
// debugger's output, and ends: the debugger of DebugOutputTest.cpp reads them.
#include "platform/DiagnosticChannel.h"

int main() {
    platform::DiagnosticChannel channel(platform::MakeSystemSink());
    channel.LogMessage("Provjera diska");
    channel.LogValue(
        "Knji\x9E"
        "ice",
        "11");  // "Knjižice" in code page 1250
    channel.EnterSection("CheckRandomFiles");
    channel.LeaveSection("CheckRandomFiles");
    return 0;
}
