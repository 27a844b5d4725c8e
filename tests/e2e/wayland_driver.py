"""Drives the program on Wayland through the accessibility bus and asks the compositor what it holds.

    wayland_driver.py PID OUTDIR CONTROL REPLIES WESTON_LOG

CONTROL and REPLIES are the weston module's command FIFO and answer file; WESTON_LOG
is weston's log with its protocol scope, what each client asked the compositor for.
Exits non-zero at the first promise the windows do not keep.
"""
import os
import re
import sys
import time

import pyatspi

from atspi_helpers import describe, fail, find, listen, note, program, pump, say, states

pid, out, control, replies, weston_log = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
listen(out, "wayland")
MAIN, HELP = "Велирон", '"Велирон"'
# The help window's name on the bus: its title's quotes would be read out. The main window's too,
# so the role tells them apart.
HELP_HEARD = "Велирон"
# The outer sizes the forms give, decorations included.
SIZES = {MAIN: "406x327", HELP: "411x637"}


def compositor(command):
    """The module's answer to one command, without its closing "end"."""
    note(f">>> compositor {command}")
    start = os.path.getsize(replies)
    # Not blocking: with weston gone there is no reader, and the open fails at once.
    fd = os.open(control, os.O_WRONLY | os.O_NONBLOCK)
    os.write(fd, (command + "\n").encode())
    os.close(fd)
    end = time.monotonic() + 5
    while time.monotonic() < end:
        with open(replies, encoding="utf-8") as f:
            f.seek(start)
            answer = f.read()
        if answer.endswith("end\n"):
            note(answer.rstrip("\n"))
            return answer.splitlines()[:-1]
        pump(0.05)
    fail(f"the compositor did not answer {command!r}")


def windows():
    """Title -> (app id, size, state) of every window the compositor holds."""
    held = {}
    for line in compositor("list"):
        _, title, app_id, size, state = line.split("\t")
        held[title] = (app_id, size, state)
    return held


def settled(what, pred, timeout=5):
    """The compositor's windows once pred holds of them, and still a moment later."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        held = windows()
        if pred(held):
            pump(0.5)
            held = windows()
            if pred(held):
                return held
        pump(0.1)
    fail(f"{what}: the compositor holds {windows()}")


def requests():
    """What the clients asked of each toplevel, by the protocol log: {(client, id): {"title", "parent", "calls"}}."""
    toplevels = {}
    # An object is interface@id, or interface#id in later logs; later weston names the client's PID too.
    with open(weston_log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.search(r"client (\S+)(?: \(PID \d+\))? rq xdg_surface[@#]\d+\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", line)
            if m:
                # An id given again is a new window.
                toplevels[m.groups()] = {"title": None, "parent": None, "calls": []}
                continue
            m = re.search(r"client (\S+)(?: \(PID \d+\))? rq xdg_toplevel[@#](\d+)\.(\w+)\((.*)\)$", line)
            if not m or m.group(1, 2) not in toplevels:
                continue
            t = toplevels[m.group(1, 2)]
            call, args = m.group(3, 4)
            t["calls"].append(call)
            if call == "set_title":
                t["title"] = args[1:-1]  # printed between quotes, unescaped
            elif call == "set_parent":
                p = re.fullmatch(r"xdg_toplevel[@#](\d+)", args)
                t["parent"] = p.group(1) if p else None
            elif call == "destroy":
                t["title"] = None
    return toplevels


def toplevel(title):
    """The id of the one live toplevel of that title, and what it asked."""
    found = [(key[1], t) for key, t in requests().items() if t["title"] == title]
    if len(found) != 1:
        fail(f"{len(found)} live toplevels titled {title!r} in the protocol log")
    return found[0]


def unmaximisable(title):
    """A maximise by the compositor: the window asks to be normal again and keeps its size."""
    calls_before = len(toplevel(title)[1]["calls"])
    if compositor(f"maximise {title}") != ["maximised 1"]:
        fail(f"the compositor found no window {title!r} to maximise")
    held = settled(f"{title!r} after a maximise", lambda h: title in h and h[title][2] == "normal"
                   and h[title][1] == SIZES[title])
    asked = toplevel(title)[1]["calls"][calls_before:]
    if "unset_maximized" not in asked:
        fail(f"{title!r} is normal again, but never asked to be: {asked}")
    say("maximise", f"{title!r} maximised by the compositor asked unset_maximized and is {held[title][1]}, normal")


def button(root, name):
    acc = find(root, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name)
    if acc is None:
        fail(f"no button {name!r}")
    return acc


def press(acc):
    note(f">>> press {describe(acc)}")
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"{describe(acc)} offers {names}, no Press")
    action.doAction(names.index("Press"))


def shown_frame(app, title, role=pyatspi.ROLE_FRAME):
    for _ in range(100):
        acc = next((c for c in app if c is not None and c.name == title and c.getRole() == role), None)
        if acc is not None and states(acc) == {"visible", "showing"}:
            return acc
        pump(0.1)
    fail(f"no window {title!r} showing on the bus")


# 1. The main window, on the bus and in the compositor.
app = program(pid)
main = shown_frame(app, MAIN)
if main.getRole() != pyatspi.ROLE_FRAME:
    fail(f"main window is {describe(main)}, not a frame")
held = settled("the main window", lambda h: MAIN in h)
if held[MAIN] != ("org.veliron.Veliron", SIZES[MAIN], "normal"):
    fail(f"the compositor holds the main window as {held[MAIN]}")
say("start", f"main window: a frame on the bus; in the compositor app id {held[MAIN][0]}, {held[MAIN][1]}, normal")

# 2. A maximise the keeper undoes.
unmaximisable(MAIN)

# 3. The help, tied to the main window.
press(button(main, "Справка"))
help_frame = shown_frame(app, HELP_HEARD, pyatspi.ROLE_DIALOG)
held = settled("the help window", lambda h: HELP in h and MAIN in h)
if held[HELP][1:] != (SIZES[HELP], "normal"):
    fail(f"the compositor holds the help window as {held[HELP]}")
help_id, help_top = toplevel(HELP)
main_id, _ = toplevel(MAIN)
if help_top["parent"] != main_id:
    fail(f"the help window's parent is xdg_toplevel@{help_top['parent']}, the main window is xdg_toplevel@{main_id}")
say("help", f"shown, {held[HELP][1]}; its xdg parent is the main window (xdg_toplevel@{help_id} -> @{main_id})")
unmaximisable(HELP)

# 4. The help's own button closes it; the main window stays.
press(button(help_frame, "Выход"))
held = settled("the help closed", lambda h: HELP not in h and MAIN in h)
if any(c is not None and c.name == HELP_HEARD and c.getRole() == pyatspi.ROLE_DIALOG and states(c) for c in app):
    fail("the help window still shows on the bus")
say("help closed", f"gone from the compositor and the bus; the main window is {held[MAIN][1]}, {held[MAIN][2]}")

# 5. Closed as a user closes it through the compositor: the program ends.
if compositor(f"close {MAIN}") != ["closed 1"]:
    fail("the compositor found no main window to close")
say("close", "the compositor asked the main window to close")
