"""Where a control of the program stands, as the accessibility bus tells it.

    atspi_extents.py PID WINDOW CONTROL [ROLE]

Prints two rectangles, "X Y WIDTH HEIGHT" each, on one line: the program's window named
WINDOW (and of the role named ROLE, where two windows share a name) and the control named CONTROL in it, as the program tells them (Qt 6.4 tells
them in its own scaled pixels, not the screen's); waits up to thirty seconds for them,
since a busy machine with a dozen programs on one bus answers slowly.
"""
import faulthandler
import sys
import time

import pyatspi

pid, window, control = int(sys.argv[1]), sys.argv[2], sys.argv[3]
role = sys.argv[4] if len(sys.argv) > 4 else None
faulthandler.dump_traceback_later(60, exit=True)


def find(acc, name):
    if acc is None:
        return None
    try:
        if acc.name == name:
            return acc
        for child in acc:
            found = find(child, name)
            if found is not None:
                return found
    except Exception:  # an object that went away meanwhile
        return None
    return None


end = time.monotonic() + 30
while time.monotonic() < end:
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for top in app:
            if top is not None and top.name == window and role in (None, top.getRoleName()):
                found = find(top, control)
                if found is not None:
                    print(*top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS),
                          *found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                    sys.exit(0)
    time.sleep(0.1)
print(f"no control {control!r} in a window {window!r} of process {pid}", file=sys.stderr)
sys.exit(1)
