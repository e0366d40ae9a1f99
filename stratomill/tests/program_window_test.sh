#!/usr/bin/env bash
# Starts the built program on a survey database and project 1 as a user would, waits for its main window,
# closes it as a window manager does (close_window.py sends WM_DELETE_WINDOW) and checks that the program
# ends by itself with exit code 0.
#   program_window_test.sh <program> <database> <window title> [--prefix]
# The program's profile and state go to a folder of the test's own.
set -u
program="$1"
database="$2"
title="$3"
match="${4:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

# The command line takes the path as one token: its blanks are written as '|'.
"$program" "${database// /|}" 1 &
pid=$!

if ! /usr/bin/python3 "$here/close_window.py" --timeout 120 --pid "$pid" $match "$title"; then
  echo "program_window_test: the main window did not appear" >&2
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
  echo "program_window_test: the program is still running 60 s after its window was closed" >&2
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "program_window_test: the program ended with exit code $code" >&2
  exit 1
fi
echo "program_window_test: closed and ended with exit code 0"
