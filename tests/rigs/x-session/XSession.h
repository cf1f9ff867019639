// The tests' side of the X session that start-x.sh starts: finding windows by their caption,
// their geometry and properties, typing and clicking through the real input path (XTEST, as a
// user's keyboard and mouse), and screenshots into the build folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tests {

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g);

class XSession {
public:
    // Joins the session whose state folder start-x.sh filled: sets DISPLAY and XAUTHORITY of
    // this process, so that every helper and every program started from here uses it.
    // Screenshots go to `screenshots`. Throws when the folder holds no session.
    XSession(const std::filesystem::path& state, std::filesystem::path screenshots);
    // The session named by the environment (E2E_X_STATE, E2E_SCREENSHOTS), as ctest passes it.
    static XSession FromEnvironment();

    const std::string& Display() const { return display_; }

    // A mapped, visible window whose caption is exactly `caption`; nullopt when there is none.
    std::optional<std::string> FindWindow(const std::string& caption) const;
    // The same, waiting up to `limit` for it to appear.
    std::optional<std::string> WaitForWindow(const std::string& caption,
                                             std::chrono::milliseconds limit) const;
    // Waits up to `limit` until no visible window has the caption; false when one still has.
    bool WaitUntilGone(const std::string& caption, std::chrono::milliseconds limit) const;

    // The window's place on the screen and its size (without a window manager's frame).
    Geometry GeometryOf(const std::string& window) const;
    // The work area that the window manager publishes (the screen less the task bar).
    Geometry WorkArea() const;
    // The value of a window property as xprop prints it after " = "; empty when it is not set.
    // `window` "root" reads the root window's.
    std::string Property(const std::string& window, const std::string& name) const;

    // Whether the window manager draws a frame (a border or a title bar) around the window; a
    // window that bypasses the window manager has none.
    bool HasFrame(const std::string& window) const;

    // Gives the window the input focus through the window manager.
    void Activate(const std::string& window) const;
    // The window that has the input focus now.
    std::string ActiveWindow() const;
    // Waits up to `limit` until `window` is the active one; false when it did not become it.
    bool WaitUntilActive(const std::string& window, std::chrono::milliseconds limit) const;
    // Types UTF-8 text, then presses keys (X key names: "Return", "Tab"), into the focused
    // window, as a keyboard would.
    void Type(const std::string& text) const;
    void Key(const std::string& keyName) const;
    // Presses a key and releases it after `hold`, as a hand does. A release that follows at
    // once can reach the window that the press closes: under Wine it is then lost, and the next
    // press of the key counts as its repeat.
    void Press(const std::string& keyName, std::chrono::milliseconds hold) const;
    // Moves the pointer to (x, y) inside the window and clicks the left button.
    void Click(const std::string& window, int x, int y) const;
    // The same with a double click: two clicks well within the double-click interval.
    void DoubleClick(const std::string& window, int x, int y) const;

    // Saves a PNG of the window ("root": the whole screen) as `<name>.png` in the screenshot
    // folder and returns its path.
    std::filesystem::path Screenshot(const std::string& window, const std::string& name) const;
    // The same of an area of the screen, as the screen shows it: also a window that X gives no
    // picture of its own (Wine's semi-transparent windows come out black).
    std::filesystem::path Screenshot(const Geometry& area, const std::string& name) const;
    // The pixel size of an image file.
    static std::pair<int, int> ImageSize(const std::filesystem::path& file);

private:
    std::string display_;
    std::filesystem::path screenshots_;
};

}  // namespace tests
