"""What the listeners on the accessibility bus share: every event the program sends,
recorded; waiting for one; the program found as a screen reader finds it; its tree.

    listen(OUTDIR, NAME) first: the events go to OUTDIR/NAME-events.log, failures say NAME.
"""
import faulthandler
import sys
import time

import pyatspi
from gi.repository import GLib

events = []
_log = None
_name = "atspi"


def listen(out, name):
    global _log, _name
    _name = name
    # A call the program never answers would hang here for good: show where, and end.
    faulthandler.dump_traceback_later(90, exit=True)
    _log = open(f"{out}/{name}-events.log", "w", encoding="utf-8")
    for kind in ("object:state-changed", "object:property-change", "object:text-caret-moved", "object:announcement",
                 "focus:", "window:"):
        pyatspi.Registry.registerEventListener(_record, kind)


def note(line):
    _log.write(line + "\n")
    _log.flush()


# Roles are compared by their constant, which an event keeps: their English names differ
# between at-spi2-core versions ("push button" in 2.46, "button" in 2.56).
def role_name(role):
    return pyatspi.Atspi.role_get_name(role) if role is not None else "?"


def _role_and_name(acc):
    try:
        return acc.getRole(), acc.name
    except Exception:  # the object may be gone already
        return None, "?"


def describe(acc):
    """The role's name and the name, for a message."""
    role, name = _role_and_name(acc)
    return role_name(role), name


def _record(e):
    role, name = _role_and_name(e.source)
    data = e.any_data
    if not isinstance(data, (str, int)):
        data = "<%s %r>" % describe(data) if data is not None else None
    # "text": whether the event carries a text, which is what a name or description change must carry
    events.append({"type": e.type, "d1": e.detail1, "role": role, "name": name, "data": data, "source": e.source,
                   "text": isinstance(e.any_data, str)})
    note(f"{e.type} d1={e.detail1} [{role_name(role)}] {name!r} data={data!r}")


def pump(seconds):
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.01)


def fail(msg):
    note(f"FAILED: {msg}")
    print(f"{_name}: {msg}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, pred, since, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for ev in events[since:]:
            if pred(ev):
                return ev
        pump(0.05)
    fail(f"never heard {what}")


def states(acc):
    s = acc.getState()
    return {name for name, st in (("visible", pyatspi.STATE_VISIBLE), ("showing", pyatspi.STATE_SHOWING)) if s.contains(st)}


def find(root, pred):
    stack = [root]
    while stack:
        acc = stack.pop()
        if pred(acc):
            return acc
        stack.extend(c for c in acc if c is not None)
    return None


def say(step, text):
    print(f"{step}: {text}")
    note(f"== {step}: {text}")


def program(pid):
    """The program's application object on the bus, once it has a window there."""
    app = None
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        app = next((a for a in desktop if a is not None and a.get_process_id() == pid), None)
        if app is not None and app.childCount > 0:
            return app
        pump(0.1)
    fail("the program never reached the bus")
