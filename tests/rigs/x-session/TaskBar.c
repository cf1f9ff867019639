/* A stand-in for a desktop's task bar in the tests' X session: a dock window along the bottom
 * edge of the screen that reserves its height through the struts of the window-manager hints,
 * so that the window manager shrinks the work area (_NET_WORKAREA) by that much.
 * Usage: x_session_taskbar [HEIGHT]   (default 30). Runs until it is killed or the display goes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static void SetCardinals(Display* display, Window window, const char* name, const long* values,
                         int count) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)values, count);
}

int main(int argc, char** argv) {
    const int height = argc > 1 ? atoi(argv[1]) : 30;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL || height <= 0) {
        fprintf(stderr, "x_session_taskbar: no display, or a height that is not positive\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int top = DisplayHeight(display, screen) - height;

    XSetWindowAttributes attributes;
    attributes.background_pixel = 0x3c4a5a;
    const Window bar = XCreateWindow(display, RootWindow(display, screen), 0, top, (unsigned)width,
                                     (unsigned)height, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, bar, "e2e task bar");

    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, bar, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, (const unsigned char*)&dock, 1);
    /* left, right, top, bottom; then the start and end of each edge's strip. */
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    SetCardinals(display, bar, "_NET_WM_STRUT_PARTIAL", strut, 12);
    SetCardinals(display, bar, "_NET_WM_STRUT", strut, 4);

    XSizeHints hints;
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.x = 0;
    hints.y = top;
    hints.width = hints.min_width = hints.max_width = width;
    hints.height = hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, bar, &hints);

    XMapWindow(display, bar);
    XSync(display, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event); /* Xlib ends the process when the server goes */
    }
}
