#!/usr/bin/env bash
# Sourced by test.sh: makes sure a CUPS spooler runs and has the cups-pdf queue "TestPDF"
# that the print tests print to (cups-pdf writes each job as a PDF into "PDF" in the
# job owner's home). Starts cupsd itself only when none is running and it may (as root);
# print_queue_stop stops only a cupsd that print_queue_start started.
# Sets FOLVIO_REQUIRE_TEST_QUEUE=1 once the queue is there, so the print tests fail
# instead of skipping. Under CI a queue that cannot be made fails the run.

folvio_cupsd_pid=""

print_queue_scheduler_running() {
  [ "$(timeout 10 lpstat -r 2>/dev/null)" = "scheduler is running" ]
}

print_queue_start() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "print tests: CUPS is not installed"
  elif ! print_queue_scheduler_running; then
    if [ "$(id -u)" -eq 0 ]; then
      # Foreground mode keeps it our child: no systemd is needed and we can stop it.
      /usr/sbin/cupsd -f >/dev/null 2>&1 &
      folvio_cupsd_pid=$!
      for _ in $(seq 1 100); do
        print_queue_scheduler_running && break
        sleep 0.1
      done
    else
      echo "print tests: no cupsd is running, and only root may start one here"
    fi
  fi
  if print_queue_scheduler_running &&
     timeout 60 lpadmin -p TestPDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null; then
    export FOLVIO_REQUIRE_TEST_QUEUE=1
    echo "print tests: printing to the CUPS queue TestPDF"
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
}
