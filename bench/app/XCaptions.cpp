/*
 * Finds windows on an X display by caption and waits for them to come or go. WaitForCaption polls,
 * and each poll walks the window tree from the root afresh. IgnoreXErrors has to be called
 * beforehand, since Xlib's default handler ends the program when a window vanishes in mid-walk.
 */
#include "XCaptions.h"

#include <thread>

namespace bench {
namespace {

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::string Name(Display* display, Window window) {
    // Looked up once and kept, so later calls must use the same X server.
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 32-bit units, so at most 4096 bytes are read. A missing property or one of
    // another type yields an empty name.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return name;
}

}  // namespace

void IgnoreXErrors() {
    XSetErrorHandler(IgnoreXError);
}

Window ViewableWindowWithCaption(Display* display, Window window, const std::string& caption) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        // A window that is not viewable is skipped with its whole subtree, as nothing inside it
        // can be viewable.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        // The child itself is tried before its descendants; `window` is never compared.
        found = Name(display, children[i]) == caption
                    ? children[i]
                    : ViewableWindowWithCaption(display, children[i], caption);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool ViewableWithCaption(Display* display, Window window, const std::string& caption) {
    return ViewableWindowWithCaption(display, window, caption) != None;
}

bool WaitForCaption(Display* display, const std::string& caption, bool present,
                    std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ViewableWithCaption(display, DefaultRootWindow(display), caption) != present) {
        // Checked after a look at the tree, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace bench
