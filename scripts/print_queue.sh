#!/usr/bin/env bash
# Sourced by test.sh: starts a CUPS scheduler of the tests' own, with its own configuration
# folder, spool and socket, and the cups-pdf queue "TestPDF" on it; CUPS_SERVER points the
# tests (and the GTK printing under them) at that socket. The machine's own scheduler and
# printers are never touched, and whether it runs or not does not matter to the tests.
# cups-pdf writes each job as a PDF into "PDF" in the job owner's home.
# Sets FOLVIO_REQUIRE_TEST_QUEUE=1 once the queue is there, so the print tests fail
# instead of skipping. Under CI a queue that cannot be made fails the run.

folvio_cupsd_pid=""
folvio_cups_dir=""

print_queue_scheduler_running() {
  [ "$(timeout 10 lpstat -r 2>/dev/null)" = "scheduler is running" ]
}

# Writes the two configuration files of a scheduler that listens only on $1/cups.sock.
print_queue_write_config() {
  local dir="$1"
  mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/ppd"
  # Filters write their scratch files there as the scheduler's own user.
  chmod 1777 "$dir/tmp"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing Off
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
EOF
}

print_queue_start() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "print tests: CUPS is not installed"
  elif [ "$(id -u)" -ne 0 ]; then
    # The cups-pdf backend runs only for a scheduler started as root.
    echo "print tests: only root may start the tests' own CUPS scheduler"
  else
    # A socket path must fit in 108 bytes, so the folder stays short.
    folvio_cups_dir="$(mktemp -d /tmp/folvio-cups.XXXXXX)"
    # The filters run as the scheduler's own user and read the spool inside it.
    chmod 755 "$folvio_cups_dir"
    print_queue_write_config "$folvio_cups_dir"
    export CUPS_SERVER="$folvio_cups_dir/cups.sock"
    # Foreground mode keeps it our child, so it is ours to stop.
    /usr/sbin/cupsd -f -c "$folvio_cups_dir/cupsd.conf" -s "$folvio_cups_dir/cups-files.conf" \
      >"$folvio_cups_dir/log/cupsd.out" 2>&1 &
    folvio_cupsd_pid=$!
    for _ in $(seq 1 100); do
      print_queue_scheduler_running && break
      sleep 0.1
    done
  fi
  if [ -n "$folvio_cupsd_pid" ] && print_queue_scheduler_running &&
     timeout 60 lpadmin -p TestPDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null; then
    export FOLVIO_REQUIRE_TEST_QUEUE=1
    echo "print tests: printing to the CUPS queue TestPDF of the scheduler at $CUPS_SERVER"
  elif [ -n "${CI:-}" ]; then
    echo "print tests: the CUPS queue TestPDF could not be set up" >&2
    return 1
  else
    echo "print tests: no CUPS queue TestPDF; the tests that print will be skipped"
  fi
}

print_queue_stop() {
  if [ -n "$folvio_cupsd_pid" ]; then
    kill "$folvio_cupsd_pid" 2>/dev/null || true
    wait "$folvio_cupsd_pid" 2>/dev/null || true
    folvio_cupsd_pid=""
  fi
  if [ -n "$folvio_cups_dir" ]; then
    rm -rf "$folvio_cups_dir"
    folvio_cups_dir=""
  fi
}
