#!/bin/sh
# A private CUPS spooler for the printer tests. Nothing of the machine's
# own CUPS configuration is read or changed: cupsd runs in the foreground
# with its own ServerRoot, spool, cache and log folders under one temporary
# folder, listening only on a socket file there. Its one queue "ptest" is a
# raw queue whose device is a listener on 127.0.0.1 that records every job
# it receives (as a raw network printer on port 9100 would print it).
# add-pdf-printer puts a driverless printer beside it: CUPS' own IPP
# Everywhere printer (ippeveprinter), taking PDF only and keeping every
# document it is sent, behind a queue made with "-m everywhere".
#
#   cups_sandbox.sh start [no-history]     new sandbox; prints its settings
#                                          (no-history: PreserveJobHistory No,
#                                          a job is forgotten once it is done)
#   cups_sandbox.sh env DIR                the settings again (KEY=VALUE lines)
#   cups_sandbox.sh stop DIR               stop cupsd and the listener, remove DIR
#   cups_sandbox.sh add-queue DIR NAME [default]
#                                          another raw queue to the same listener
#   cups_sandbox.sh remove-queue DIR NAME  delete a queue
#   cups_sandbox.sh reject DIR NAME        the queue stays but refuses new jobs
#   cups_sandbox.sh pending DIR            the jobs not yet completed (lpstat -o)
#   cups_sandbox.sh halt DIR               stop cupsd only: the spooler is gone
#   cups_sandbox.sh add-pdf-printer DIR NAME
#                                          a PDF-only IPP Everywhere printer and
#                                          its queue NAME; prints its folder
#   cups_sandbox.sh add-stopping-queue DIR NAME
#                                          a queue to the same listener whose
#                                          driver fails each PDF it converts:
#                                          the spooler stops the job there
#                                          (processing-stopped)
#   cups_sandbox.sh disable DIR NAME       the queue stops printing (cupsdisable)
#   cups_sandbox.sh enable DIR NAME        and starts again (cupsenable)
#   cups_sandbox.sh hold DIR NAME          each new job of the queue is held
#                                          (job-hold-until indefinite), so it
#                                          waits there while the queue itself
#                                          prints and takes jobs
#   cups_sandbox.sh release DIR NAME       new jobs print again
#   cups_sandbox.sh cancel-all DIR NAME    cancels every job of the queue
#   cups_sandbox.sh freeze DIR             stops cupsd (SIGSTOP): it takes
#                                          connections and answers nothing
#   cups_sandbox.sh thaw DIR               and lets it go on (SIGCONT)
#
# The settings are CUPS_SERVER (the socket), CUPS_SERVERROOT and HOME (so
# no client.conf or lpoptions of the machine or the user is read) and
# PT_SANDBOX_JOBS, the folder where job-N.bin appears for each job printed.
# A request body larger than LIMIT_BYTES is refused, so a test can make the
# spooler fail a job it has already created. The documents the PDF printer
# NAME receives are kept in DIR/ipp-NAME/ (as NAME-N-TITLE.pdf or so).
# Exit status 77: cupsd or a helper is not installed, the sandbox cannot run.
set -eu

QUEUE=ptest
WAIT_S=20
LIMIT_BYTES=4194304
HERE=$(cd "$(dirname "$0")" && pwd)

die() { echo "cups_sandbox: $*" >&2; exit 1; }

find_tool() {
  for d in /usr/sbin /usr/bin /sbin /bin; do
    if [ -x "$d/$1" ]; then echo "$d/$1"; return 0; fi
  done
  command -v "$1" 2>/dev/null || return 1
}

need_tools() {
  for t in cupsd lpadmin lpstat lpoptions cupsreject cupsdisable cupsenable python3; do
    if ! find_tool "$t" >/dev/null; then
      echo "cups_sandbox: $t is not installed (Debian packages cups, cups-client, python3)" >&2
      exit 77
    fi
  done
  CUPSD=$(find_tool cupsd)
  LPADMIN=$(find_tool lpadmin)
  LPSTAT=$(find_tool lpstat)
  CUPSREJECT=$(find_tool cupsreject)
  CUPSDISABLE=$(find_tool cupsdisable)
  CUPSENABLE=$(find_tool cupsenable)
  LPOPTIONS=$(find_tool lpoptions)
  PYTHON=$(find_tool python3)
  SERVERBIN=""
  for d in /usr/lib/cups /usr/libexec/cups /usr/local/lib/cups; do
    if [ -x "$d/backend/socket" ]; then SERVERBIN=$d; break; fi
  done
  [ -n "$SERVERBIN" ] || { echo "cups_sandbox: no CUPS socket backend found" >&2; exit 77; }
}

print_env() {
  echo "CUPS_SERVER=$1/cups.sock"
  echo "CUPS_SERVERROOT=$1/client"
  echo "HOME=$1/home"
  echo "PT_SANDBOX_JOBS=$1/jobs"
}

# Bounded wait for a condition given as a command.
wait_for() {
  i=0
  while ! "$@" >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -le $((WAIT_S * 10)) ] || return 1
    sleep 0.1
  done
}

admin() { "$LPADMIN" -h "$DIR/cups.sock" "$@"; }

# lpstat -r exits 0 either way; only its answer tells.
scheduler_up() { "$LPSTAT" -h "$DIR/cups.sock" -r 2>/dev/null | grep -qx 'scheduler is running'; }

# add_queue NAME [default]
add_queue() {
  port=$(cat "$DIR/jobs/port")
  # No model: a queue without a driver passes job bytes through unchanged.
  admin -p "$1" -v "socket://127.0.0.1:$port" -E -o printer-is-shared=false \
    -o printer-error-policy=abort-job
  if [ "${2:-}" = default ]; then admin -d "$1"; fi
}

# add_stopping_queue NAME: a driver whose one filter, from PDF, always fails.
# A raw job passes no filter, so only a PDF job is stopped.
add_stopping_queue() {
  port=$(cat "$DIR/jobs/port")
  ppd="$DIR/etc/stopping-$1.ppd"
  cat >"$ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "STOPPING.PPD"
*Manufacturer: "Sandbox"
*Product: "(Stopping)"
*ModelName: "Sandbox Stopping"
*ShortNickName: "Sandbox Stopping"
*NickName: "Sandbox Stopping"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*cupsFilter2: "application/pdf application/vnd.cups-raw 0 $(find_tool false)"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
EOF
  # lpadmin warns that drivers are deprecated; only its status tells.
  admin -p "$1" -v "socket://127.0.0.1:$port/?snmp=false" -P "$ppd" -E \
    -o printer-is-shared=false -o printer-error-policy=abort-job 2>/dev/null
}

need_ipp_tools() {
  for t in ippeveprinter ipptool dbus-daemon; do
    if ! find_tool "$t" >/dev/null; then
      echo "cups_sandbox: $t is not installed (Debian packages cups-ipp-utils, dbus)" >&2
      exit 77
    fi
  done
}

# A port nobody listens on now, for a printer that cannot pick its own.
free_port() {
  "$PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# ippeveprinter needs a message bus even with DNS-SD off: a private one.
start_bus() {
  [ -f "$DIR/bus.pid" ] && return 0
  "$(find_tool dbus-daemon)" --session --nofork --nopidfile --address="unix:path=$DIR/bus" \
    </dev/null >"$DIR/log/dbus.out" 2>&1 &
  echo $! >"$DIR/bus.pid"
  wait_for test -S "$DIR/bus" || { cat "$DIR/log/dbus.out" >&2; die "dbus-daemon did not start"; }
}

everywhere_model() {
  "$LPOPTIONS" -h "$DIR/cups.sock" -p "$1" | grep -q "printer-make-and-model='Printer - IPP Everywhere'"
}

# add_pdf_printer NAME
add_pdf_printer() {
  start_bus
  spool="$DIR/ipp-$1"
  mkdir -p "$spool"
  chmod 0755 "$spool"
  port=$(free_port)
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$DIR/bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$DIR/bus" \
    "$(find_tool ippeveprinter)" -r off -n localhost -p "$port" -f application/pdf \
    -F application/pdf -k -d "$spool" "$1" </dev/null >"$DIR/log/ipp-$1.out" 2>&1 &
  echo $! >"$DIR/ipp-$1.pid"
  uri="ipp://localhost:$port/ipp/print"
  if ! wait_for "$(find_tool ipptool)" -q -T 2 "$uri" get-printer-attributes.test; then
    cat "$DIR/log/ipp-$1.out" >&2; die "ippeveprinter $1 did not answer within ${WAIT_S}s"
  fi
  # The printer must answer while the queue is made: lpadmin asks it what it takes.
  admin -p "$1" -v "$uri" -m everywhere -E -o printer-is-shared=false \
    -o printer-error-policy=abort-job
  # The spooler names the queue's model only once it has loaded the new driver.
  if ! wait_for everywhere_model "$1"; then die "queue $1 did not become an IPP Everywhere queue"; fi
  echo "$spool"
}

write_config() {
  if [ "$(id -u)" = 0 ]; then
    user="lp"; group="lp"; sysgroup="root"
  else
    user=$(id -un); group=$(id -gn); sysgroup=$group
  fi
  cat >"$DIR/etc/cups-files.conf" <<EOF
User $user
Group $group
SystemGroup $sysgroup
ServerRoot $DIR/etc
StateDir $DIR/state
CacheDir $DIR/cache
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
ServerBin $SERVERBIN
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $DIR/log/access_log
ErrorLog $DIR/log/error_log
PageLog $DIR/log/page_log
Printcap $DIR/state/printcap
FileDevice No
FatalErrors none
EOF
  # Anyone reaching the socket may administer this throw-away spooler; the
  # socket lives in a folder only its creator can list.
  cat >"$DIR/etc/cupsd.conf" <<EOF
LogLevel debug
Listen $DIR/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
ErrorPolicy abort-job
JobRetryLimit 0
MaxJobs 0
PreserveJobHistory $HISTORY
LimitRequestBody $LIMIT_BYTES
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
DefaultPolicy default
EOF
  : >"$DIR/client/client.conf"
}

start() {
  need_tools
  HISTORY=Yes
  if [ "${1:-}" = no-history ]; then HISTORY=No; fi
  DIR=$(mktemp -d "${TMPDIR:-/tmp}/ptcups.XXXXXX")
  case "$DIR" in *[[:space:]]*) rm -rf "$DIR"; die "temporary folder has blanks: $DIR" ;; esac
  # The backend runs as the spooler's user and must reach the spool folder.
  chmod 0711 "$DIR"
  mkdir -p "$DIR/etc" "$DIR/state" "$DIR/cache" "$DIR/spool/tmp" "$DIR/log" \
    "$DIR/client" "$DIR/home" "$DIR/jobs"
  write_config

  "$PYTHON" "$HERE/raw_listener.py" "$DIR/jobs" </dev/null >"$DIR/log/listener.log" 2>&1 &
  echo $! >"$DIR/listener.pid"
  "$CUPSD" -f -c "$DIR/etc/cupsd.conf" -s "$DIR/etc/cups-files.conf" \
    </dev/null >"$DIR/log/cupsd.out" 2>&1 &
  echo $! >"$DIR/cupsd.run.pid"

  if ! wait_for test -s "$DIR/jobs/port"; then
    cat "$DIR/log/listener.log" >&2 || true
    stop_dir; die "the listener did not start within ${WAIT_S}s"
  fi
  if ! wait_for scheduler_up; then
    tail -n 40 "$DIR/log/cupsd.out" "$DIR/log/error_log" >&2 2>/dev/null || true
    stop_dir; die "cupsd did not answer within ${WAIT_S}s"
  fi
  add_queue "$QUEUE" default >"$DIR/log/lpadmin.out" 2>&1 || { cat "$DIR/log/lpadmin.out" >&2; stop_dir; die "lpadmin failed"; }
  print_env "$DIR"
}

# Running, and not just a zombie waiting for whoever adopted it to reap it.
alive() {
  [ -r "/proc/$1/stat" ] || return 1
  [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -c1)" != Z ]
}

stop_pid_file() {
  [ -f "$1" ] || return 0
  pid=$(cat "$1")
  kill -CONT "$pid" 2>/dev/null || true  # a frozen one, too
  kill "$pid" 2>/dev/null || return 0
  i=0
  while alive "$pid" && [ "$i" -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  kill -9 "$pid" 2>/dev/null || true
}

stop_dir() {
  stop_pid_file "$DIR/cupsd.run.pid"
  stop_pid_file "$DIR/listener.pid"
  for f in "$DIR"/ipp-*.pid; do stop_pid_file "$f"; done
  stop_pid_file "$DIR/bus.pid"
  rm -rf "$DIR"
}

sandbox_dir() {
  [ -n "${1:-}" ] || die "usage: $0 $CMD DIR"
  # Only ever act on a folder this script made.
  if [ ! -f "$1/etc/cupsd.conf" ] || [ ! -f "$1/listener.pid" ]; then die "not a sandbox: $1"; fi
  DIR=$1
}

# hold_queue NAME: every job the queue takes from now on is held until it
# is released by hand, so it waits in the queue, which prints and takes jobs
# all the same; release_queue NAME ends that for the jobs after.
hold_queue() { admin -p "$1" -o job-hold-until-default=indefinite; }
release_queue() { admin -p "$1" -o job-hold-until-default=no-hold; }

CMD=${1:-}
case "$CMD" in
  start) start "${2:-}" ;;
  env) sandbox_dir "${2:-}"; print_env "$DIR" ;;
  stop) sandbox_dir "${2:-}"; stop_dir ;;
  add-queue) need_tools; sandbox_dir "${2:-}"; add_queue "${3:?queue name}" "${4:-}" ;;
  remove-queue) need_tools; sandbox_dir "${2:-}"; admin -x "${3:?queue name}" ;;
  reject) need_tools; sandbox_dir "${2:-}"; "$CUPSREJECT" -h "$DIR/cups.sock" "${3:?queue name}" ;;
  pending) need_tools; sandbox_dir "${2:-}"; "$LPSTAT" -h "$DIR/cups.sock" -o || true ;;
  halt) sandbox_dir "${2:-}"; stop_pid_file "$DIR/cupsd.run.pid" ;;
  add-pdf-printer) need_tools; need_ipp_tools; sandbox_dir "${2:-}"; add_pdf_printer "${3:?queue name}" ;;
  add-stopping-queue) need_tools; sandbox_dir "${2:-}"; add_stopping_queue "${3:?queue name}" ;;
  disable) need_tools; sandbox_dir "${2:-}"; "$CUPSDISABLE" -h "$DIR/cups.sock" "${3:?queue name}" ;;
  enable) need_tools; sandbox_dir "${2:-}"; "$CUPSENABLE" -h "$DIR/cups.sock" "${3:?queue name}" ;;
  hold) need_tools; sandbox_dir "${2:-}"; hold_queue "${3:?queue name}" ;;
  release) need_tools; sandbox_dir "${2:-}"; release_queue "${3:?queue name}" ;;
  cancel-all) need_tools; sandbox_dir "${2:-}"; "$(find_tool cancel)" -h "$DIR/cups.sock" -a "${3:?queue name}" ;;
  freeze) sandbox_dir "${2:-}"; kill -STOP "$(cat "$DIR/cupsd.run.pid")" ;;
  thaw) sandbox_dir "${2:-}"; kill -CONT "$(cat "$DIR/cupsd.run.pid")" ;;
  *) echo "usage: $0 start [no-history] | env|stop|pending|halt|freeze|thaw DIR | add-queue|remove-queue|reject|add-pdf-printer|add-stopping-queue|disable|enable|hold|release|cancel-all DIR NAME" >&2; exit 2 ;;
esac
