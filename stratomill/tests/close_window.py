#!/usr/bin/python3
"""Closes a top-level window the way a window manager does.

Waits until a window whose title is TITLE (or starts with it, with --prefix) is mapped on the display of
$DISPLAY, then sends it the client message WM_PROTOCOLS / WM_DELETE_WINDOW, which is what a window manager
sends when the user clicks the close box. Prints the title found.

With --wait-only it only waits for the window and prints its title, sending nothing.

Exit status: 0 when the message was sent (or, with --wait-only, the window appeared), 1 when no such window
appeared within the timeout, 2 when the window does not take WM_DELETE_WINDOW, 3 when the display cannot be
opened.

  close_window.py [--timeout SECONDS] [--prefix] [--pid PID] [--wait-only] TITLE
"""

import argparse
import sys
import time

from Xlib import X, Xatom, display, error
from Xlib.protocol import event


def window_title(disp, window, atoms):
    """The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME; None when it has neither."""
    try:
        prop = window.get_full_property(atoms["_NET_WM_NAME"], atoms["UTF8_STRING"])
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
        prop = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
        if prop is not None and prop.value:
            value = prop.value
            if isinstance(value, bytes):
                # WM_NAME of type STRING is Latin-1, of type COMPOUND_TEXT or UTF8_STRING mostly UTF-8.
                encoding = "latin-1" if prop.property_type == Xatom.STRING else "utf-8"
                return value.decode(encoding, "replace")
            return str(value)
    except error.XError:
        pass
    return None


def window_pid(window, atoms):
    try:
        prop = window.get_full_property(atoms["_NET_WM_PID"], Xatom.CARDINAL)
        if prop is not None and len(prop.value) > 0:
            return int(prop.value[0])
    except error.XError:
        pass
    return None


def find_window(disp, title, prefix, pid, atoms):
    """Breadth-first over the window tree: the first mapped window with a matching title."""
    pending = [disp.screen().root]
    while pending:
        window = pending.pop(0)
        try:
            attributes = window.get_attributes()
            children = window.query_tree().children
        except error.XError:
            continue  # gone meanwhile
        name = window_title(disp, window, atoms)
        if name is not None and attributes.map_state == X.IsViewable:
            matches = name.startswith(title) if prefix else name == title
            if matches and (pid is None or window_pid(window, atoms) in (None, pid)):
                return window, name
        pending.extend(children)
    return None, None


def main():
    parser = argparse.ArgumentParser(description="Send WM_DELETE_WINDOW to a window found by its title.")
    parser.add_argument("title")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--prefix", action="store_true", help="the title only starts with TITLE")
    parser.add_argument("--pid", type=int, default=None, help="only a window of this process (_NET_WM_PID)")
    parser.add_argument("--wait-only", action="store_true", help="only wait for the window; send nothing")
    args = parser.parse_args()

    try:
        disp = display.Display()
    except Exception as exc:  # no display, no authority
        print("close_window: cannot open the display: %s" % exc, file=sys.stderr)
        return 3
    atoms = {name: disp.intern_atom(name) for name in
             ("_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "WM_PROTOCOLS", "WM_DELETE_WINDOW")}

    deadline = time.monotonic() + args.timeout
    window = name = None
    while True:
        window, name = find_window(disp, args.title, args.prefix, args.pid, atoms)
        if window is not None or time.monotonic() >= deadline:
            break
        time.sleep(0.2)
    if window is None:
        print("close_window: no window titled %r within %.0f s" % (args.title, args.timeout), file=sys.stderr)
        return 1
    if args.wait_only:
        print(name)
        return 0

    protocols = window.get_wm_protocols() or []
    if atoms["WM_DELETE_WINDOW"] not in protocols:
        print("close_window: %r does not take WM_DELETE_WINDOW" % name, file=sys.stderr)
        return 2
    message = event.ClientMessage(window=window, client_type=atoms["WM_PROTOCOLS"],
                                  data=(32, [atoms["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    # A round trip: the server has handled the message before this client goes away.
    disp.sync()
    print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
