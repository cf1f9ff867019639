/*
 * Carries diagnostic events from a channel to its sink. The four public operations differ only in
 * the event kind and all go through Send, which fills one shared event and hands it to the sink
 * under the channel's lock. The sinks here write the event as a line of text or keep a copy.
 */
#include "platform/DiagnosticChannel.h"

#include <ostream>
#include <utility>

namespace platform {

DiagnosticSink::~DiagnosticSink() = default;

// A null sink is replaced by a NullSink, so Send can use sink_ without a check.
DiagnosticChannel::DiagnosticChannel(std::shared_ptr<DiagnosticSink> sink, std::string category,
                                     std::string description)
    : sink_(sink ? std::move(sink) : std::make_shared<NullSink>()),
      category_(std::move(category)),
      description_(std::move(description)) {}

void DiagnosticChannel::Send(DiagnosticEvent::Kind kind, std::string_view text,
                             std::string_view value) {
    // Held until the sink returns, so a sink must not log to the same channel from Write: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    // One event, refilled under the lock: a search sends thousands of messages, and assigning
    // into the kept strings allocates nothing once they have grown.
    event_.kind = kind;
    event_.text.assign(text);
    // Assigned even when empty, or the value of an earlier event would remain in the reused one.
    event_.value.assign(value);
    sink_->Write(event_);
}

bool DiagnosticChannel::LogMessage(std::string_view text) {
    Send(DiagnosticEvent::Kind::Message, text, {});
    return true;
}

bool DiagnosticChannel::LogValue(std::string_view text, std::string_view value) {
    Send(DiagnosticEvent::Kind::Value, text, value);
    return true;
}

bool DiagnosticChannel::EnterSection(std::string_view text) {
    Send(DiagnosticEvent::Kind::EnterSection, text, {});
    return true;
}

bool DiagnosticChannel::LeaveSection(std::string_view text) {
    Send(DiagnosticEvent::Kind::LeaveSection, text, {});
    return true;
}

std::string FormatDiagnosticLine(const DiagnosticEvent& event) {
    switch (event.kind) {
        case DiagnosticEvent::Kind::Message:
            return "log " + event.text;
        case DiagnosticEvent::Kind::Value:
            return "log " + event.text + ": " + event.value;
        case DiagnosticEvent::Kind::EnterSection:
            return "enter " + event.text;
        case DiagnosticEvent::Kind::LeaveSection:
            return "leave " + event.text;
    }
    return event.text;
}

void LineSink::Write(const DiagnosticEvent& event) {
    out_ << FormatDiagnosticLine(event) << '\n';
    out_.flush();
}

void MemorySink::Write(const DiagnosticEvent& event) {
    // The channel's lock does not cover a reader calling Events() or a second channel with the
    // same sink; this one does.
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
}

std::vector<DiagnosticEvent> MemorySink::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

}  // namespace platform
