#!/usr/bin/python3
# Prints what a screen reader finds of a running program through AT-SPI: for every window of the
# application named APP, one line per accessible object, "window<TAB>role<TAB>name<TAB>description",
# in tree order. Waits up to TIMEOUT seconds for the application and for a window named WINDOW
# (when given). Usage: atspi-tree.py APP [WINDOW [TIMEOUT]]
import sys
import time

import pyatspi


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name:
            return application
    return None


def walk(window_name, node, out, depth=0):
    if node is None or depth > 30:
        return
    try:
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
    except Exception:  # an object that went while it was read
        return
    out.append("\t".join([window_name, role, name.replace("\n", " "), description.replace("\n", " ")]))
    for index in range(node.childCount):
        walk(window_name, node.getChildAtIndex(index), out, depth + 1)


def main():
    app_name = sys.argv[1]
    wanted = sys.argv[2] if len(sys.argv) > 2 else ""
    deadline = time.time() + (float(sys.argv[3]) if len(sys.argv) > 3 else 20)
    while True:
        application = find_application(app_name)
        names = []
        if application is not None:
            names = [application.getChildAtIndex(i).name for i in range(application.childCount)]
        if application is not None and (not wanted or wanted in names):
            break
        if time.time() > deadline:
            print("atspi-tree: no application %r with a window %r (windows: %r)"
                  % (app_name, wanted, names), file=sys.stderr)
            return 1
        time.sleep(0.2)
    out = []
    for index in range(application.childCount):
        window = application.getChildAtIndex(index)
        walk(window.name, window, out)
    print("\n".join(out))
    return 0


sys.exit(main())
