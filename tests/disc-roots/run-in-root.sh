#!/bin/sh
# Runs a command in a clean root as the disc would be used there: in a private mount namespace,
# the disc DISC bind-mounted read-only at /media/disc, with /proc, /dev and the X socket folder
# of the test session STATE (start-x.sh), under chroot with an environment of its own (HOME,
# PATH, DISPLAY, XAUTHORITY, LANG) plus the NAME=VALUE pairs given before the command. Fails (exit 97)
# when the disc could be written there. With WAYLAND_RUNTIME set (a folder holding a Wayland
# compositor's socket), that folder is mounted at /run/wayland too. Every step execs the next,
# so the command keeps this process's id.
#   usage: run-in-root.sh ROOT DISC STATE [NAME=VALUE...] COMMAND...
set -eu
[ $# -ge 4 ] || { echo "usage: run-in-root.sh ROOT DISC STATE [NAME=VALUE...] COMMAND..." >&2; exit 2; }
root=$(cd "$1" && pwd) disc=$(cd "$2" && pwd) state=$(cd "$3" && pwd)
shift 3
exec unshare -m sh -eu -c '
root=$1 disc=$2 state=$3
shift 3
mount --make-rprivate /
mkdir -p "$root/media/disc" "$root/tmp/.X11-unix"
mount --bind "$disc" "$root/media/disc"
mount -o remount,bind,ro "$root/media/disc"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
if [ -n "${WAYLAND_RUNTIME:-}" ]; then
    mkdir -p "$root/run/wayland"
    mount --bind "$WAYLAND_RUNTIME" "$root/run/wayland"
fi
if touch "$root/media/disc/.written" 2>/dev/null; then
    rm -f "$root/media/disc/.written"
    echo "run-in-root: the disc is writable" >&2
    exit 97
fi
cp "$state/Xauthority" "$root/tmp/Xauthority"
exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$(cat "$state/display")" XAUTHORITY=/tmp/Xauthority "$@"
' sh "$root" "$disc" "$state" "$@"
