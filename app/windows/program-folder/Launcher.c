// autorun_hr in the disc's Linux program folder: the file that a user starts by hand, from a file
// manager or a terminal. It starts the program beside it as the disc's start script does:
// through the folder's own dynamic loader, on the folder's C library and libraries. The system's
// loader would run the program on the system's C library, and not at all where that is older
// than the one the program was built on. Linked statically (against musl), the launcher needs
// no library of the system's. The current folder stays: the program finds its disc root itself,
// from its own file.
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* name = "autorun_hr";  // the launcher's own file name, for its messages

static int IsSet(const char* variable) {
    const char* value = getenv(variable);
    return value != NULL && *value != '\0';
}

// The window platform, chosen as the start script chooses it: X where a display is named, else
// Wayland where a compositor is named or listens on its default socket; NULL without either.
static const char* WindowPlatform(void) {
    if (IsSet("DISPLAY")) {
        return "xcb";
    }
    if (IsSet("WAYLAND_DISPLAY")) {
        return "wayland";
    }
    const char* runtime = IsSet("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "/nonexistent";
    char socketPath[PATH_MAX];
    struct stat socketStatus;
    if (snprintf(socketPath, sizeof socketPath, "%s/wayland-0", runtime) < (int)sizeof socketPath &&
        stat(socketPath, &socketStatus) == 0 && S_ISSOCK(socketStatus.st_mode)) {
        return "wayland";
    }
    return NULL;
}

static int Fail(const char* what, const char* detail) {
    fprintf(stderr, "%s: %s%s\n", name, what, detail);
    return 1;
}

// `folder`/`file` into `path`; 0 when it does not fit.
static int InFolder(char* path, size_t size, const char* folder, const char* file) {
    return snprintf(path, size, "%s/%s", folder, file) < (int)size;
}

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0 || (size_t)length >= sizeof self - 1) {
        return Fail("cannot find its own file (/proc/self/exe): ",
                    length < 0 ? strerror(errno) : "its name is too long");
    }
    self[length] = '\0';
    char* slash = strrchr(self, '/');
    if (slash == NULL) {
        return Fail("cannot find its own folder: ", self);
    }
    name = slash + 1;

    const char* windowPlatform = WindowPlatform();
    if (windowPlatform == NULL) {
        return Fail(
            "no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)", "");
    }

    char program[PATH_MAX], loader[PATH_MAX], libraries[PATH_MAX];
    if (snprintf(program, sizeof program, "%s.bin", self) >= (int)sizeof program) {
        return Fail("its folder's name is too long: ", self);
    }
    *slash = '\0';  // self is now the folder
    if (!InFolder(loader, sizeof loader, self, "ld-linux-x86-64.so.2") ||
        !InFolder(libraries, sizeof libraries, self, "lib")) {
        return Fail("its folder's name is too long: ", self);
    }

    // Qt finds its plugins through qt.conf beside the loader, the process's own executable;
    // the plugin variables would put plugins of another Qt before the folder's.
    if (setenv("QT_QPA_PLATFORM", windowPlatform, 1) != 0 || unsetenv("QT_PLUGIN_PATH") != 0 ||
        unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH") != 0) {
        return Fail("cannot set its environment: ", strerror(errno));
    }

    // The loader's --library-path takes the place of LD_LIBRARY_PATH for the program alone, so
    // the programs it starts (a browser, a PDF reader) keep the user's libraries. The machine's
    // library cache belongs to its own C library, which the folder replaces.
    char** arguments = calloc((size_t)argc + 5, sizeof *arguments);
    if (arguments == NULL) {
        return Fail("out of memory", "");
    }
    arguments[0] = loader;
    arguments[1] = "--inhibit-cache";
    arguments[2] = "--library-path";
    arguments[3] = libraries;
    arguments[4] = program;
    for (int i = 1; i < argc; ++i) {
        arguments[i + 4] = argv[i];
    }
    execv(loader, arguments);
    const int failure = errno;
    fprintf(stderr, "%s: cannot start %s: %s\n", name, loader, strerror(failure));
    return 1;
}
