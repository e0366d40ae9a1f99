#!/usr/bin/env bash
# Starts the built program as `scripts/run fieldlog` does (in the folder of the example survey database),
# waits for its main window, takes a screenshot of the display for a person to look at, closes the window
# as a window manager does (Stratomill's close_window.py sends WM_DELETE_WINDOW) and checks that the
# program ends by itself with exit code 0.
#   app_run_test.sh <program> <start folder> <window title> <screenshot.png>
# The program's profile and state go to a folder of the test's own.
set -u
program="$1"
folder="$2"
title="$3"
shot="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
closer="$here/../../stratomill/tests/close_window.py"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

cd "$folder" || exit 1
"$program" &
pid=$!

# Wait for the window with the closer's own search, then let it paint and take the picture.
if ! PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "$closer" "$title" "$pid" <<'PY'
import os, sys, time
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import close_window as cw
disp = cw.display.Display()
atoms = {name: disp.intern_atom(name) for name in ("_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID")}
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    window, _ = cw.find_window(disp, sys.argv[2], False, int(sys.argv[3]), atoms)
    if window is not None:
        sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
PY
then
  echo "app_run_test: the main window \"$title\" did not appear" >&2
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 1
fi
sleep 1
rm -f "$shot"
if ! import -window root "$shot" || [ ! -s "$shot" ]; then
  echo "app_run_test: no screenshot" >&2
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 1
fi
echo "app_run_test: screenshot $shot"

if ! /usr/bin/python3 "$closer" --timeout 60 --pid "$pid" "$title"; then
  echo "app_run_test: the close request could not be sent" >&2
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 1
fi

# The program must end by itself once its main window is closed.
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "app_run_test: the program is still running 60 s after its window was closed" >&2
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "app_run_test: the program ended with exit code $code" >&2
  exit 1
fi
echo "app_run_test: closed and ended with exit code 0"
