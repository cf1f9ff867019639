/*
 * Drives an X session by running command-line tools as child processes: xdotool finds windows and
 * sends input, xwininfo and xprop report on windows, and ImageMagick's import and identify take
 * and measure pictures. The constructor has to run first, since it puts the display into this
 * process's environment, where the tools look for it. Windows are known by the id that FindWindow
 * returns as text. Helpers whose failure must not pass unnoticed go through MustRun, which throws,
 * and the waiting methods poll until a deadline.
 */
#include "XSession.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/Process.h"

namespace tests {

namespace {

using namespace std::chrono_literals;

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// xdotool matches captions as POSIX extended expressions: the caption, literally and whole.
std::string ExactPattern(const std::string& caption) {
    std::string pattern = "^";
    for (char c : caption) {
        // A backslash takes the special meaning from such a character: the caption "Save (1)"
        // becomes ^Save \(1\)$.
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "$";
}

// Runs a helper whose failure must stop the test. It needs at least two arguments, because the
// message quotes the first two.
CommandResult MustRun(const std::vector<std::string>& args) {
    CommandResult result = Run(args);
    if (result.exitCode != 0) {
        throw std::runtime_error(args.front() + " " + args.at(1) + " failed with exit code " +
                                 std::to_string(result.exitCode));
    }
    return result;
}

// Reads the number behind the first place where the label stands; stoi skips the blanks before it
// and stops after the digits, so "Width: 640" gives 640. A missing label throws.
int NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) {
        throw std::runtime_error("no '" + label + "' in: " + text);
    }
    return std::stoi(text.substr(at + label.size()));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

XSession::XSession(const std::filesystem::path& state, std::filesystem::path screenshots)
    : screenshots_(std::move(screenshots)) {
    std::ifstream in(state / "display");
    std::getline(in, display_);
    if (display_.empty()) {
        throw std::runtime_error("no X session in " + state.string() + " (start-x.sh)");
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("XAUTHORITY", (state / "Xauthority").c_str(), 1);
    std::filesystem::create_directories(screenshots_);
}

XSession XSession::FromEnvironment() {
    const char* state = std::getenv("E2E_X_STATE");
    const char* screenshots = std::getenv("E2E_SCREENSHOTS");
    if (state == nullptr || screenshots == nullptr) {
        throw std::runtime_error("E2E_X_STATE and E2E_SCREENSHOTS must name the X session");
    }
    return XSession(state, screenshots);
}

std::optional<std::string> XSession::FindWindow(const std::string& caption) const {
    const CommandResult found =
        Run({"xdotool", "search", "--onlyvisible", "--name", ExactPattern(caption)});
    const std::string id = FirstLine(found.out);
    if (found.exitCode != 0 || id.empty()) {
        return std::nullopt;
    }
    return id;
}

std::optional<std::string> XSession::WaitForWindow(const std::string& caption,
                                                   std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The search comes before the look at the clock, so a limit of zero still gets one try.
        if (auto window = FindWindow(caption)) {
            return window;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
}

bool XSession::WaitUntilGone(const std::string& caption, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (FindWindow(caption)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

Geometry XSession::GeometryOf(const std::string& window) const {
    const std::string info = MustRun({"xwininfo", "-id", window}).out;
    return {NumberAfter(info, "Absolute upper-left X:"),
            NumberAfter(info, "Absolute upper-left Y:"), NumberAfter(info, "Width:"),
            NumberAfter(info, "Height:")};
}

Geometry XSession::WorkArea() const {
    // The property reads like "0, 0, 1024, 738", with four more numbers for each further desktop;
    // the first four are taken. When it is empty, the area stays all zeros.
    std::istringstream values(Property("root", "_NET_WORKAREA"));
    Geometry area;
    char comma = 0;
    values >> area.x >> comma >> area.y >> comma >> area.width >> comma >> area.height;
    return area;
}

std::string XSession::Property(const std::string& window, const std::string& name) const {
    const CommandResult result =
        window == "root" ? Run({"xprop", "-root", name}) : Run({"xprop", "-id", window, name});
    // xprop prints "NAME(TYPE) = value". A line without " = " means there is no value, and a value
    // that spans several lines is cut after the first.
    const std::string line = FirstLine(result.out);
    const size_t equals = line.find(" = ");
    return equals == std::string::npos ? std::string() : line.substr(equals + 3);
}

bool XSession::HasFrame(const std::string& window) const {
    // This check has to precede the extents: a window that bypasses the window manager gets none
    // from it, and the code below would throw instead of answering false.
    if (MustRun({"xwininfo", "-id", window}).out.find("Override Redirect State: yes") !=
        std::string::npos) {
        return false;
    }
    const std::string extents = Property(window, "_NET_FRAME_EXTENTS");
    if (extents.empty()) {
        throw std::runtime_error("the window manager gives window " + window + " no frame extents");
    }
    // The order is left, right, top, bottom, so a window with just a title bar reads like "0, 0,
    // 22, 0".
    return extents != "0, 0, 0, 0";
}

void XSession::Activate(const std::string& window) const {
    MustRun({"xdotool", "windowactivate", "--sync", window});
}

std::string XSession::ActiveWindow() const {
    // Run, not MustRun: with no active window the call may fail, and the empty text then matches
    // no id, so WaitUntilActive keeps polling.
    std::string active = Run({"xdotool", "getactivewindow"}).out;
    while (!active.empty() && (active.back() == '\n' || active.back() == ' ')) {
        active.pop_back();
    }
    return active;
}

bool XSession::WaitUntilActive(const std::string& window, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ActiveWindow() != window) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

void XSession::Type(const std::string& text) const {
    // The -- ends the options, so text that begins with a dash is typed too; keystrokes follow
    // each other by 30 ms.
    MustRun({"xdotool", "type", "--clearmodifiers", "--delay", "30", "--", text});
}

void XSession::Key(const std::string& keyName) const {
    MustRun({"xdotool", "key", "--clearmodifiers", keyName});
}

void XSession::Press(const std::string& keyName, std::chrono::milliseconds hold) const {
    MustRun({"xdotool", "keydown", "--clearmodifiers", keyName});
    std::this_thread::sleep_for(hold);
    MustRun({"xdotool", "keyup", "--clearmodifiers", keyName});
}

// One xdotool process moves, pauses a tenth of a second and clicks, which gives the window time to
// notice the pointer before the button goes down.
void XSession::Click(const std::string& window, int x, int y) const {
    // No --sync: it waits for the pointer to move, forever when it already stands there.
    MustRun({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
             "sleep", "0.1", "click", "1"});
}

void XSession::DoubleClick(const std::string& window, int x, int y) const {
    MustRun({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
             "sleep", "0.1", "click", "--repeat", "2", "--delay", "80", "1"});
}

// After 20 seconds timeout ends import with exit code 124, and MustRun turns that into an
// exception.
std::filesystem::path XSession::Screenshot(const std::string& window,
                                           const std::string& name) const {
    std::filesystem::path file = screenshots_ / (name + ".png");
    // Bounded: import can wait for good on a window that is hidden while it reads it.
    MustRun({"timeout", "20", "import", "-window", window, file.string()});
    return file;
}

std::filesystem::path XSession::Screenshot(const Geometry& area, const std::string& name) const {
    std::filesystem::path file = screenshots_ / (name + ".png");
    // import wants the size, then the offset: a 300 by 200 area at (10, 20) becomes 300x200+10+20.
    // The +repage drops that offset from the saved picture.
    const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                             std::to_string(area.x) + "+" + std::to_string(area.y);
    MustRun(
        {"timeout", "20", "import", "-window", "root", "-crop", crop, "+repage", file.string()});
    return file;
}

std::pair<int, int> XSession::ImageSize(const std::filesystem::path& file) {
    const std::string size = MustRun({"identify", "-format", "%w %h", file.string()}).out;
    std::istringstream in(size);
    int width = 0, height = 0;
    in >> width >> height;
    return {width, height};
}

}  // namespace tests
