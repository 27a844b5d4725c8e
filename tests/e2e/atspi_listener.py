"""Listens on the accessibility bus while xdotool drives the program, as a screen reader would.

    atspi_listener.py WINDOW_ID PID OUTDIR

Records every event the program sends into OUTDIR/atspi-events.log, prints what each
step heard, and exits non-zero at the first thing a screen reader would miss.
"""
import re
import subprocess
import sys

import pyatspi

from atspi_helpers import describe, events, fail, find, listen, note, program, pump, say, states, wait_for

window, pid, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
listen(out, "atspi")


def act(*args):
    note(">>> xdotool " + " ".join(args))
    subprocess.run(["xdotool", *args], check=True)
    return len(events)


# The program, found as a screen reader finds it.
app = program(pid)
frame = next((c for c in app if c.name == "Велирон"), None)
if frame is None or frame.getRole() != pyatspi.ROLE_FRAME:
    fail(f"main window is {describe(frame) if frame else None}, not a frame")
say("start", "main window role: frame 'Велирон'")

pictures = {}
for name in ("левая", "средняя", "правая"):
    for face in ("орёл", "решка"):
        pictures[f"{name} монета: {face}"] = None
for acc_name in list(pictures):
    pictures[acc_name] = find(frame, lambda a, n=acc_name: a.name == n)
    if pictures[acc_name] is None:
        fail(f"no picture named {acc_name!r}")
hidden = {n for n, a in pictures.items() if states(a)}
if hidden:
    fail(f"coins showing before the first toss: {hidden}")
say("start", "the six coin pictures report neither visible nor showing")

# Tab order, heard as focus events.
mark = act("windowactivate", "--sync", window)
pump(0.5)
for expect in ("Выход", "Справка"):
    mark = act("key", "--clearmodifiers", "Tab")
    wait_for(f"focus on {expect!r}", lambda e, x=expect: e["type"].startswith("focus") and e["name"] == x, mark)
mark = act("key", "--clearmodifiers", "Tab")
ev = wait_for("focus back on the main button", lambda e: e["type"].startswith("focus") and e["role"] == "push button"
              and e["name"] in ("Начать", "Далее"), mark)
say("tab", f"focus moves Выход -> Справка -> {ev['name']}")

ORDINALS = ["первая", "вторая", "третья", "четвертая", "пятая", "шестая"]
FACE = "(орёл|решка)"
CAPTIONS = {1: "Далее", 6: "Результат", 7: "Сначала", 8: "Далее"}


def announcement(since):
    return wait_for("an announcement", lambda e: e["role"] == "notification"
                    and e["type"] == "object:state-changed:showing" and e["d1"] == 1, since)["name"]


before = set()
for press in range(1, 9):
    mark = act("mousemove", "--window", window, "341", "204", "click", "1")
    said = announcement(mark)
    if press <= 6:
        toss = re.fullmatch(f"левая монета: {FACE}, средняя монета: {FACE}, правая монета: {FACE}; "
                            f"{ORDINALS[press - 1]} черта снизу: (сплошная|прерванная)"
                            + ("; гексаграмма построена" if press == 6 else ""), said)
        if not toss:
            fail(f"press {press} announced {said!r}")
        faces, line = toss.groups()[:3], toss.group(4)
        if (faces.count("орёл") >= 2) != (line == "сплошная"):
            fail(f"press {press}: line {line!r} does not follow from {faces}")
        # What was announced is on the bus as shown, and the other faces are not.
        shown = {f"{slot} монета: {face}" for slot, face in zip(("левая", "средняя", "правая"), faces)}
        shown.add(f"{ORDINALS[press - 1]} черта снизу: {line}")
        # a face that stays from the toss before never left the screen, so only the new ones change state
        for name in shown - before:
            wait_for(f"{name!r} becoming visible", lambda e, n=name: e["type"] == "object:state-changed:visible"
                     and e["d1"] == 1 and e["name"] == n, mark)
        pump(0.2)
        for name, acc in pictures.items():
            want = {"visible", "showing"} if name in shown else set()
            if states(acc) != want:
                fail(f"press {press}: {name!r} reports {sorted(states(acc))}, expected {sorted(want)}")
        line_acc = find(frame, lambda a, n=f"{ORDINALS[press - 1]} черта снизу: {line}": a.name == n)
        if states(line_acc) != {"visible", "showing"}:
            fail(f"press {press}: the line drawn reports {sorted(states(line_acc))}")
        before = shown
        say(f"press {press}", f"announced {said!r}; its pictures visible and showing, the other faces neither")
    else:
        description = "толкование гексаграммы" if press == 7 else "наставление"
        label = find(frame, lambda a, d=description: a.description == d)
        if said != label.name or not said.strip() or states(label) != {"visible", "showing"}:
            fail(f"press {press} announced {said[:60]!r}, the {description} says {label.name[:60]!r}")
        say(f"press {press}", f"announced the {description}, {len(said)} characters: {said.split(chr(10))[0].strip()!r}")
    if press in CAPTIONS:
        caption = CAPTIONS[press]
        ev = wait_for(f"the caption {caption!r}", lambda e, c=caption: e["type"].endswith("accessible-name")
                      and e["role"] == "push button" and e["data"] == c, mark)
        say(f"press {press}", f"name change of the button carries {ev['data']!r}")

# The help: the caret moves on Down, and the text at the caret is the next line.
mark = act("mousemove", "--window", window, "341", "236", "click", "1")
memo = wait_for("focus in the help text", lambda e: e["type"].startswith("focus") and e["role"] == "text", mark)["source"]
pump(0.3)
offsets = []
for _ in range(2):
    mark = act("key", "--clearmodifiers", "Down")
    ev = wait_for("the caret moving", lambda e: e["type"] == "object:text-caret-moved", mark)
    offsets.append(ev["d1"])
if not offsets[0] < offsets[1]:
    fail(f"caret offsets after Down: {offsets}")
text = memo.queryText()
line = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
if "В Е Л И Р О Н" not in line:
    fail(f"line at the caret after two Downs: {line!r}")
if not memo.getState().contains(pyatspi.STATE_READ_ONLY) or memo.getState().contains(pyatspi.STATE_EDITABLE):
    fail("the help text became editable")
say("help", f"Down, Down: caret at {offsets}, the line there reads {line.strip()!r}; still read-only")

# Closing the help gives the focus back to the button that opened it.
mark = act("key", "--clearmodifiers", "Escape")
ev = wait_for("focus after the help closed", lambda e: e["type"].startswith("focus") and e["role"] != "text", mark)
if ev["role"] != "push button" or ev["name"] != "Справка":
    fail(f"after the help closed the focus went to [{ev['role']}] {ev['name']!r}")
say("help closed", "focus event on push button 'Справка'")
