#!/bin/sh
# Starts a private CUPS scheduler with one cups-pdf queue, made the default, for the tests that
# print. Registered with ctest as the setup of the fixture "cups" (stop-cups.sh is its cleanup):
# a test with FIXTURES_REQUIRED cups and this environment prints into it:
#   CUPS_SERVER=STATE/cups.sock     where lp, lpstat and the program's "print" verb connect
#   CUPS_PDF_OUT=STATE/out          where cups-pdf writes each printed job as job_<id>-<title>.pdf
#   CUPS_QUEUE=<name>               (optional) the queue, also written to STATE/queue
# Usage: start-cups.sh STATE [--no-default]   (STATE: a folder of its own, made afresh).
# With --no-default the queue is made but not the default: lp without a destination then
# refuses the job ("No default destination"), as on a machine where no printer is set up.
# Needs root (cups-pdf's backend runs as root and reads its per-queue settings from /etc/cups).
# The scheduler's own folders (configuration, PPDs, spool, temporary files) lie in a fresh folder
# under /tmp, named in STATE/run: its filters run as user lp, which cannot reach STATE when a
# parent folder is private (a clone under /root, say).
set -eu
export LC_ALL=C  # lpstat's messages are matched below

state=${1:?usage: start-cups.sh STATE [--no-default]}
make_default=yes
case "${2:-}" in
    "") ;;
    --no-default) make_default=no ;;
    *) echo "start-cups: unknown option $2" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
"$here/stop-cups.sh" "$state" 2>/dev/null || true
rm -rf "$state"
mkdir -p "$state/log" "$state/out" "$state/cups-pdf-spool"
state=$(cd "$state" && pwd)
run=$(mktemp -d /tmp/autorun-cups.XXXXXX)
printf '%s\n' "$run" > "$state/run"
mkdir -p "$run/etc/ppd" "$run/spool/tmp" "$run/cache" "$run/state"

# One queue name per state folder, so that two build trees never share cups-pdf's settings.
queue="autorun_$(printf '%s' "$state" | md5sum | cut -c1-10)"
printf '%s\n' "$queue" > "$state/queue"

# The scheduler's spool and its temporary folder belong to group lp, or the filters (run as lp)
# cannot write their files and the queue stops; the temporary folder needs mode 1770.
chgrp lp "$run/spool" "$run/spool/tmp"
chmod 0710 "$run/spool"
chmod 1770 "$run/spool/tmp"
chmod 0755 "$run" "$run/etc" "$run/etc/ppd" "$state" "$state/out"

cat > "$run/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $state/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$run/etc/cups-files.conf" <<CONF
SystemGroup root
User lp
Group lp
ServerRoot $run/etc
RequestRoot $run/spool
TempDir $run/spool/tmp
CacheDir $run/cache
StateDir $run/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $state/log/access_log
ErrorLog $state/log/error_log
PageLog $state/log/page_log
FileDevice No
Printcap $run/state/printcap
CONF

# cups-pdf looks for cups-pdf-<queue>.conf in /etc/cups, whatever the scheduler's folder.
cat > "/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $state/out
Spool $state/cups-pdf-spool
Label 2
Log $state/log
LogType 3
CONF

setsid /usr/sbin/cupsd -f -c "$run/etc/cupsd.conf" -s "$run/etc/cups-files.conf" \
    < /dev/null > "$state/log/cupsd.out" 2>&1 &
echo $! > "$state/cupsd.pid"

export CUPS_SERVER="$state/cups.sock"
tries=0
until lpstat -r 2>/dev/null | grep -q "is running"; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "start-cups: the scheduler did not start" >&2
        cat "$state/log/cupsd.out" "$state/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

model=$(lpinfo -m | awk '/CUPS-PDF/ && /opt/ {print $1; exit}')
[ -n "$model" ] || model=$(lpinfo -m | awk '/CUPS-PDF/ {print $1; exit}')
if [ -z "$model" ]; then
    echo "start-cups: lpinfo -m lists no cups-pdf model" >&2
    exit 1
fi
lpadmin -p "$queue" -v "cups-pdf:/$queue" -E -m "$model"
if [ "$make_default" = yes ]; then
    lpadmin -d "$queue"
    echo "start-cups: queue $queue on $CUPS_SERVER, output in $state/out"
else
    echo "start-cups: queue $queue on $CUPS_SERVER, not the default, output in $state/out"
fi
