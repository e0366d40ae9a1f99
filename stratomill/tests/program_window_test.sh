#!/usr/bin/env bash
# Starts a built program as a user would, waits for its main window, optionally photographs the display for a
# person to look at, closes the window as a window manager does (close_window.py sends WM_DELETE_WINDOW) and
# checks that the program ends by itself with exit code 0.
#   program_window_test.sh [--database DB] [--folder DIR] [--shot PNG] [--prefix] <program> <window title>
#     --database DB   the program is started on the survey database DB and project 1 (Stratomill's command line)
#     --folder DIR    the program is started in the folder DIR
#     --shot PNG      a screenshot of the display once the window has appeared
#     --prefix        the window's title only starts with <window title>
# The program's profile and state go to a folder of the test's own.
set -u
database="" folder="" shot="" match=""
while [ $# -gt 2 ]; do
  case "$1" in
    --database) database="$2"; shift 2 ;;
    --folder) folder="$2"; shift 2 ;;
    --shot) shot="$2"; shift 2 ;;
    --prefix) match="--prefix"; shift ;;
    *) break ;;
  esac
done
program="$1"
title="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
closer="$here/close_window.py"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

fail() {
  echo "program_window_test: $1" >&2
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 1
}

if [ -n "$folder" ]; then cd "$folder" || exit 1; fi
if [ -n "$database" ]; then
  # The command line takes the path as one token: its blanks are written as '|'.
  "$program" "${database// /|}" 1 &
else
  "$program" &
fi
pid=$!

if [ -n "$shot" ]; then
  /usr/bin/python3 "$closer" --wait-only --timeout 120 --pid "$pid" $match "$title" >/dev/null ||
    fail "the main window \"$title\" did not appear"
  sleep 1
  rm -f "$shot"
  { import -window root "$shot" && [ -s "$shot" ]; } || fail "no screenshot"
  echo "program_window_test: screenshot $shot"
fi

/usr/bin/python3 "$closer" --timeout 120 --pid "$pid" $match "$title" ||
  fail "the main window \"$title\" did not appear or could not be closed"

# The program must end by itself once its main window is closed.
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running 60 s after its window was closed"
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "program_window_test: the program ended with exit code $code" >&2
  exit 1
fi
echo "program_window_test: closed and ended with exit code 0"
