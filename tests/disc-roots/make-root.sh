#!/bin/sh
# Makes a minimal Debian root (mmdebstrap --variant=minbase) of SUITE in DIR, from the archive
# that apt uses on this machine: a system with nothing installed that the disc's program uses
# (no Qt, ICU, OpenSSL, libzip, X libraries or fonts). Kept once made: a DIR that holds a
# finished root (DIR/.complete) is left as it is. Registered with ctest as the setup of the
# fixture "disc_roots".
#   usage: make-root.sh SUITE DIR
set -eu
suite=${1:?usage: make-root.sh SUITE DIR}
dir=${2:?usage: make-root.sh SUITE DIR}
[ -f "$dir/.complete" ] && { echo "make-root: $suite in $dir (made before)"; exit 0; }

mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk '$2 !~ /-(security|updates|backports)$/ {print $1; exit}')
# Without package lists yet: the first archive that apt's sources name.
[ -n "$mirror" ] || mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}')
[ -n "$mirror" ] || mirror=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    awk '$2 !~ /security/ {print $2; exit}')
[ -n "$mirror" ] || { echo "make-root: apt names no Debian archive on this machine" >&2; exit 1; }
rm -rf "$dir" "$dir.part"
mkdir -p "$(dirname "$dir")"
# The keyring names every current suite's key; an older suite's key is in the archive keyring.
mmdebstrap --quiet --variant=minbase --mode=root "$suite" "$dir.part" "$mirror" \
    > "$dir.log" 2>&1 || { tail -n 20 "$dir.log" >&2; rm -rf "$dir.part"; exit 1; }
mv "$dir.part" "$dir"
touch "$dir/.complete"
echo "make-root: $suite in $dir ($(du -sm "$dir" | cut -f1) MiB)"
