#pragma once

#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DiagnosticEvent {
    enum class Kind { Message, Value, EnterSection, LeaveSection };
    Kind kind;
    std::string text;
    std::string value;  // only for Kind::Value

    bool operator==(const DiagnosticEvent&) const = default;
};

// Receives the events of a channel. A channel serialises its calls, so a sink needs no lock of
// its own unless it is shared between channels.
class DiagnosticSink {
public:
    virtual ~DiagnosticSink();
    virtual void Write(const DiagnosticEvent& event) = 0;
};

// One category of diagnostic messages. Texts are 8-bit (system code page). Every operation
// returns true; callers never depend on the result. Safe from several threads at once.
class DiagnosticChannel {
public:
    explicit DiagnosticChannel(std::shared_ptr<DiagnosticSink> sink,
                               std::string category = "General",
                               std::string description = "All nonspecific messages");

    bool LogMessage(std::string_view text);
    bool LogValue(std::string_view text, std::string_view value);
    bool EnterSection(std::string_view text);
    bool LeaveSection(std::string_view text);

    const std::string& Category() const { return category_; }
    const std::string& Description() const { return description_; }

private:
    void Send(DiagnosticEvent::Kind kind, std::string_view text, std::string_view value);

    std::shared_ptr<DiagnosticSink> sink_;
    std::string category_;
    std::string description_;
    std::mutex mutex_;
    DiagnosticEvent event_;  // guarded by mutex_
};

#ifdef _WIN32
// The debugger's output (OutputDebugString), one line per event in the LineSink form.
class DebugOutputSink : public DiagnosticSink {
public:
    void Write(const DiagnosticEvent& event) override;
};
#else
// The system log: ident "autorun_hr", debug priority, one entry per event in the LineSink form.
class SyslogSink : public DiagnosticSink {
public:
    SyslogSink();
    ~SyslogSink() override;
    void Write(const DiagnosticEvent& event) override;
};
#endif

// Where the program's diagnostics go for an external viewer: the system log on Linux, the
// debugger's output on Windows.
std::shared_ptr<DiagnosticSink> MakeSystemSink();

// One flushed line per event: "log TEXT", "log TEXT: VALUE", "enter TEXT", "leave TEXT".
class LineSink : public DiagnosticSink {
public:
    explicit LineSink(std::ostream& out) : out_(out) {}
    void Write(const DiagnosticEvent& event) override;

private:
    std::ostream& out_;
};

// Keeps every event, for tests.
class MemorySink : public DiagnosticSink {
public:
    void Write(const DiagnosticEvent& event) override;
    std::vector<DiagnosticEvent> Events() const;  // a copy of the events so far

private:
    mutable std::mutex mutex_;
    std::vector<DiagnosticEvent> events_;
};

// Drops every event.
class NullSink : public DiagnosticSink {
public:
    void Write(const DiagnosticEvent&) override {}
};

// The line form of an event, as LineSink writes it (without the line end).
std::string FormatDiagnosticLine(const DiagnosticEvent& event);

}  // namespace platform
