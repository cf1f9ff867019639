#!/usr/bin/env bash
# Writes app/startup-sections.txt: the code sections that the lean program runs before its main
# window is on the screen, in the order of their place in the program. The lean link puts them
# side by side (cmake/LeanLink.cmake, gold's --section-ordering-file), so that a start from a
# slow medium reads a few megabytes of the program's code instead of nearly all of it. Run it
# by hand when the start-up has changed much; a section that no longer exists is passed over,
# and one that is missing from the list is only placed among the others.
#
#   scripts/startup-order.sh      (needs the normal build, scripts/linux-toolchain.sh's
#                                  libraries, valgrind, Xvfb and xdotool)
#
# The program runs under valgrind's callgrind in a private Xvfb, started from the end-to-end
# tests' disc, until its main window shows; callgrind names every function it ran, the link
# map of the same build names the section each lies in.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/startup-order
work=$(mktemp -d)
xvfb=""
program=""
cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The lean program as the release preset builds it, but with its symbols and a link map.
cmake -S . -B "$build" -G Ninja --toolchain cmake/LeanToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DAUTORUN_TESTS=OFF -DAUTORUN_BENCHMARKS=OFF -DAUTORUN_STARTUP_ORDER=OFF \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map,$build/autorun_hr.map" >/dev/null
cmake --build "$build" --target autorun_hr >/dev/null
cmake --build build/normal --target disctool >/dev/null
bash tests/e2e/make-e2e-disc.sh "$work/disc" build/normal/bin/disctool 64M >/dev/null

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
(cd "$work/disc" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec valgrind --tool=callgrind \
    --demangle=no --callgrind-out-file="$work/callgrind.out" "$build/bin/autorun_hr") \
    >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 1 600); do
    if DISPLAY=$display xdotool search --onlyvisible --name '^Lumora$' >/dev/null 2>&1; then
        break
    fi
    sleep 0.2
done
callgrind_control -d "$program" >/dev/null
sleep 2
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
program=""

python3 - "$build/bin/autorun_hr" "$build/autorun_hr.map" "$work" \
    >"$root/app/startup-sections.txt" <<'PY'
import bisect, glob, re, subprocess, sys
binary, link_map, work = sys.argv[1:4]
# Every function callgrind saw run in the program (its dumps name each once, by number after).
ran = set()
for dump in glob.glob(f"{work}/callgrind.out*"):
    names, objects, lines = {}, {}, open(dump, errors="replace").read().splitlines()
    for line in lines:
        if m := re.match(r"^c?fn=\((\d+)\) (.*)$", line):
            names[m[1]] = m[2]
        if m := re.match(r"^c?ob=\((\d+)\) (.*)$", line):
            objects[m[1]] = m[2]
    current = None
    for line in lines:
        if m := re.match(r"^ob=\((\d+)\)", line):
            current = objects.get(m[1])
        elif (m := re.match(r"^fn=\((\d+)\)", line)) and current == binary:
            ran.add(names[m[1]])
addresses = []
for line in subprocess.run(["nm", binary], capture_output=True, text=True).stdout.splitlines():
    fields = line.split()
    if len(fields) == 3 and fields[1] in "tTwW" and fields[2] in ran:
        addresses.append(int(fields[0], 16))
# The input sections of the link map, by address.
sections, pending = [], None
for line in open(link_map):
    if m := re.match(r"^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s", line):
        sections.append((int(m[2], 16), int(m[3], 16), m[1]))
        pending = None
    elif m := re.match(r"^ (\.text\S*)\s*$", line):
        pending = m[1]
    elif pending and (m := re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s", line)):
        sections.append((int(m[1], 16), int(m[2], 16), pending))
        pending = None
sections = sorted(s for s in sections if s[1] > 0)
starts = [s[0] for s in sections]
seen = []
for address in sorted(addresses):
    i = bisect.bisect_right(starts, address) - 1
    # A plain ".text" is a whole object's code (a library built without function sections).
    if i >= 0 and address < starts[i] + sections[i][1] and sections[i][2] != ".text":
        if sections[i][2] not in seen:
            seen.append(sections[i][2])
print("\n".join(seen))
PY
echo "startup-order: $(wc -l <app/startup-sections.txt) sections in app/startup-sections.txt"
