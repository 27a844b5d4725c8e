"""Listens on the accessibility bus while xdotool drives the program, as a screen reader would.

    atspi_listener.py WINDOW_ID PID OUTDIR SOURCE_DIR

Records every event the program sends into OUTDIR/atspi-events.log, prints what each
step heard, and exits non-zero at the first thing a screen reader would miss.
"""
import re
import subprocess
import sys

import pyatspi

from atspi_helpers import describe, events, fail, find, listen, note, program, pump, role_name, say, states, wait_for

window, pid, out, source = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
listen(out, "atspi")


def once(what, pred, since):
    """What a change sends is heard once: Qt's event and a repair of it would be heard twice."""
    heard = [e for e in events[since:] if pred(e)]
    if len(heard) != 1:
        fail(f"heard {what} {len(heard)} times")
    return heard[0]


def act(*args):
    note(">>> xdotool " + " ".join(args))
    subprocess.run(["xdotool", *args], check=True)
    return len(events)


# The program, found as a screen reader finds it.
app = program(pid)
frame = next((c for c in app if c.name == "Велирон"), None)
if frame is None or frame.getRole() != pyatspi.ROLE_FRAME:
    fail(f"main window is {role_name(frame.getRole()) if frame else None}, not a frame")
say("start", "main window role: frame 'Велирон'")

pictures = {}
for name in ("левая", "средняя", "правая"):
    for face in ("орёл", "решка"):
        pictures[f"{name} монета, {face}"] = None
for acc_name in list(pictures):
    pictures[acc_name] = find(frame, lambda a, n=acc_name: a.name == n)
    if pictures[acc_name] is None:
        fail(f"no picture named {acc_name!r}")
hidden = {n for n, a in pictures.items() if states(a)}
if hidden:
    fail(f"coins showing before the first toss: {hidden}")
say("start", "the six coin pictures report neither visible nor showing")

# The line last said is in a status bar: a reader says it without the word for its role.
notice = find(frame, lambda a: a.getRole() == pyatspi.ROLE_NOTIFICATION)
if notice is None or notice.parent.getRole() != pyatspi.ROLE_STATUS_BAR:
    fail(f"the notice is {describe(notice) if notice else None}, not in a status bar")
instructions = find(frame, lambda a: a.description == "наставление")
if not instructions.name or notice.name != instructions.name:
    fail(f"at start-up the notice said {notice.name[:60]!r}, the instructions are {instructions.name[:60]!r}")
say("start", f"the notice in its status bar said the instructions, {len(notice.name)} characters")

# Tab order, heard as focus events.
mark = act("windowactivate", "--sync", window)
pump(0.5)
for expect in ("Выход", "Справка"):
    mark = act("key", "--clearmodifiers", "Tab")
    wait_for(f"focus on {expect!r}", lambda e, x=expect: e["type"].startswith("focus") and e["name"] == x, mark)
mark = act("key", "--clearmodifiers", "Tab")
ev = wait_for("focus back on the main button", lambda e: e["type"].startswith("focus") and e["role"] == pyatspi.ROLE_PUSH_BUTTON
              and e["name"] in ("Начать", "Далее"), mark)
say("tab", f"focus moves Выход -> Справка -> {ev['name']}")

ORDINALS = ["Первая", "Вторая", "Третья", "Четвёртая", "Пятая", "Шестая"]
FACE = "(орёл|решка)"
CAPTIONS = {1: "Далее", 6: "Результат", 7: "Сначала", 8: "Далее"}
MARKS = re.compile(r"[:;\"«»()—–]|\w-\w| [-.,]")


# Qt 6.8 and later announce through the bus's own event; before, the notice is shown afresh.
qt = tuple(int(n) for n in app.get_toolkit_version().split(".")[:2])
OWN_ANNOUNCEMENT = qt >= (6, 8)
say("start", f"Qt {'.'.join(map(str, qt))}: each line goes out as "
    + ("object:announcement" if OWN_ANNOUNCEMENT else "the notice's showing"))


def notice_shown(e):
    return e["role"] == pyatspi.ROLE_NOTIFICATION and e["type"] == "object:state-changed:showing" and e["d1"] == 1


def announcement(since):
    if not OWN_ANNOUNCEMENT:
        return wait_for("an announcement", notice_shown, since)["name"]
    ev = wait_for("an announcement", lambda e: e["type"] == "object:announcement", since)
    # said once, from the window, and never also as a notification, which a reader prefixes with its role
    if ev["role"] != pyatspi.ROLE_FRAME or not ev["text"]:
        fail(f"an announcement from [{role_name(ev['role'])}] {ev['name']!r} carrying {ev['data']!r}")
    pump(0.2)
    once("the announcement", lambda e: e["type"] == "object:announcement", since)
    if any(notice_shown(e) for e in events[since:]):
        fail("a line went out as a notification beside its announcement")
    return ev["data"]


def spoken(text):
    """What a laid-out text says once its lines are prose again: its words, a broken one whole."""
    return re.findall(r"\w+", re.sub(r"(\w)-[ \t]*\n[ \t]*(?=[а-яё])", r"\1", text).replace("P", "Р").replace("ё", "е"))


before = set()
# The first press with the mouse, the others as a keyboard user makes them.
presses = [("mousemove", "--window", window, "341", "204", "click", "1")] + \
    [("key", "--clearmodifiers", k) for k in ("space", "Return") * 4]
how = ["mouse"] + [p[-1] for p in presses[1:]]
for press in range(1, 9):
    mark = act(*presses[press - 1])
    said = announcement(mark)
    if press <= 6:
        toss = re.fullmatch(f"{ORDINALS[press - 1]} (сплошная|прерванная)"
                            + (", номер ([0-9]+)" if press == 6 else "") + f"\\. {FACE}, {FACE}, {FACE}\\.", said, re.I)
        if not toss:
            fail(f"press {press} announced {said!r}")
        line, faces = toss.group(1), [f.lower() for f in toss.groups()[-3:]]
        if (faces.count("орёл") >= 2) != (line == "сплошная"):
            fail(f"press {press}: line {line!r} does not follow from {faces}")
        if press == 6:
            hexagram = int(toss.group(2))
        # What was announced is on the bus as shown, and the other faces are not.
        shown = {f"{slot} монета, {face}" for slot, face in zip(("левая", "средняя", "правая"), faces)}
        shown.add(f"{ORDINALS[press - 1].lower()} черта {line}")
        # a face that stays from the toss before never left the screen, so only the new ones change state
        for name in shown - before:
            wait_for(f"{name!r} becoming visible", lambda e, n=name: e["type"] == "object:state-changed:visible"
                     and e["d1"] == 1 and e["name"] == n, mark)
        pump(0.2)
        for name in shown - before:
            once(f"{name!r} becoming visible", lambda e, n=name: e["type"] == "object:state-changed:visible"
                 and e["d1"] == 1 and e["name"] == n, mark)
        for name in (before - shown) & pictures.keys():  # a face gone; the lines drawn stay
            once(f"{name!r} becoming invisible", lambda e, n=name: e["type"] == "object:state-changed:visible"
                 and e["d1"] == 0 and e["name"] == n, mark)
        for name, acc in pictures.items():
            want = {"visible", "showing"} if name in shown else set()
            if states(acc) != want:
                fail(f"press {press}: {name!r} reports {sorted(states(acc))}, expected {sorted(want)}")
        line_acc = find(frame, lambda a, n=f"{ORDINALS[press - 1].lower()} черта {line}": a.name == n)
        if states(line_acc) != {"visible", "showing"}:
            fail(f"press {press}: the line drawn reports {sorted(states(line_acc))}")
        before = shown
        say(f"press {press}", f"{how[press - 1]}: announced {said!r}; its pictures visible and showing, "
            "the other faces neither")
    else:
        description = "толкование гексаграммы" if press == 7 else "наставление"
        label = find(frame, lambda a, d=description: a.description == d)
        if said != label.name or not said.strip() or states(label) != {"visible", "showing"}:
            fail(f"press {press} announced {said[:60]!r}, the {description} says {label.name[:60]!r}")
        # the prose of the text shown, with no mark a reader names at its usual level
        if press == 7:
            prose = open(f"{source}/assets/readings-prose.txt", encoding="utf-8").read()
            text = f"{hexagram}. " + re.search(rf"^# {hexagram}\n(.+)$", prose, re.M).group(1)
        else:
            text = open(f"{source}/assets/instructions.txt", encoding="utf-8").read()
        if spoken(said) != spoken(text) or MARKS.search(said):
            fail(f"press {press}: the {description} is not said as prose: {said!r}")
        say(f"press {press}", f"{how[press - 1]}: announced the {description} as prose, {len(said)} characters: "
            f"{said[:50]!r}...")
        if press == 8:  # the reading stays behind the instructions, not to be found there
            reading = find(frame, lambda a: a.description == "толкование гексаграммы")
            if states(reading) & {"visible", "showing"}:
                fail(f"press 8: the reading behind the instructions reports {sorted(states(reading))}")
            say("press 8", "the reading behind the instructions reports neither visible nor showing")
    if press in CAPTIONS:
        caption = CAPTIONS[press]
        wait_for(f"the caption {caption!r}", lambda e, c=caption: e["type"].endswith("accessible-name")
                 and e["role"] == pyatspi.ROLE_PUSH_BUTTON and e["data"] == c, mark)
        pump(0.2)
        ev = once("the button's name change", lambda e: e["type"].endswith("accessible-name")
                  and e["role"] == pyatspi.ROLE_PUSH_BUTTON, mark)
        say(f"press {press}", f"name change of the button carries {ev['data']!r}")

# The help, opened from the keyboard: its description once; the text is its spoken form,
# the caret moving on Down by spoken lines (a paragraph a line, the title a word before the
# first, a trigram drawing a sentence), and Ctrl+End on the last reading.
act("key", "--clearmodifiers", "Tab")
mark = act("key", "--clearmodifiers", "Tab")
wait_for("focus on 'Справка'", lambda e: e["type"].startswith("focus") and e["name"] == "Справка", mark)
mark = act("key", "--clearmodifiers", "Return")
memo = wait_for("focus in the help text", lambda e: e["type"].startswith("focus") and e["role"] == pyatspi.ROLE_TEXT, mark)["source"]
pump(0.3)
# Its texts come with the window: told as changes as well, a busy reader says them out of turn.
told = [e for e in events[mark:] if e["type"].endswith(("accessible-name", "accessible-description"))]
if told:
    fail(f"opening the help told {len(told)} name or description changes, the first: "
         f"[{role_name(told[0]['role'])}] {told[0]['type']} {told[0]['data']!r}")
dialog = memo.parent
if dialog.name != "Велирон" or dialog.getRole() != pyatspi.ROLE_DIALOG or not memo.description:
    fail(f"the help is called {dialog.name!r}, its text described as {memo.description!r}")
text = memo.queryText()
whole = text.getText(0, -1)
for shown in ("_", "  ", " \n", "\n\n"):
    if shown in whole:
        at = whole.index(shown)
        fail(f"the help's spoken text holds {shown!r}: ...{whole[max(0, at - 30):at + 30]!r}...")
if MARKS.search(whole):
    at = MARKS.search(whole).start()
    fail(f"the help's spoken text names a mark: ...{whole[max(0, at - 30):at + 30]!r}...")

# What each spoken line should say, from the help's head as laid out: the paragraphs (an
# indent of four begins one, a blank line ends one), the trigrams' names from their list.
help_lines = open(f"{source}/assets/help.txt", encoding="utf-8").read().split("\n")
paragraphs = []
for line in help_lines[:help_lines.index("    Восемь триграмм изображаются так:") + 1]:
    if re.match(r"    \S", line):
        paragraphs.append(line)
    elif paragraphs and line.strip():
        paragraphs[-1] += "\n" + line
names = {}
for k, name in re.findall(r"^([1-8])\. (\w+) \(", "\n".join(help_lines), re.M):
    names.setdefault(k, name)
expected = [["Велирон"] + spoken(paragraphs[0])] + [spoken(p) for p in paragraphs[1:]] + \
           [["Триграмма", n, names[n]] for n in ("1", "2")]
offsets = [text.caretOffset]
for n, want in enumerate(expected):
    if n:
        mark = act("key", "--clearmodifiers", "Down")
        offsets.append(wait_for("the caret moving", lambda e: e["type"] == "object:text-caret-moved", mark)["d1"])
    line, start, _ = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    got = spoken(line)
    if start != text.caretOffset or offsets[-1] != text.caretOffset or got[:len(want)] != want or \
            (n < len(paragraphs) and got != want):
        fail(f"after {n} Down the caret at {text.caretOffset} (told {offsets[-1]}) is in a line from {start} "
             f"reading {line[:120]!r}, not {' '.join(want[:12])}...")
if offsets != sorted(offsets) or len(set(offsets)) != len(offsets):
    fail(f"caret offsets after Down: {offsets}")
if not memo.getState().contains(pyatspi.STATE_READ_ONLY) or memo.getState().contains(pyatspi.STATE_EDITABLE):
    fail("the help text became editable")
say("help", f"opened as {dialog.name!r}; Down x{len(expected) - 1}: caret at {offsets} on the spoken lines "
    f"(three paragraphs whole, the table's heading, two trigrams); no mark, rule or drawing; still read-only")
act("key", "--clearmodifiers", "Tab")
mark = act("key", "--clearmodifiers", "Tab")
wait_for("focus back in the help text", lambda e: e["type"].startswith("focus") and e["role"] == pyatspi.ROLE_TEXT, mark)
if memo.description:
    fail(f"the help text still described as {memo.description!r} when Tab came back")
say("help", "Tab, Tab: the text is described no more")
mark = act("key", "--clearmodifiers", "ctrl+End")
# the screen's end stands in the last spoken line, the last reading: the caret at its start, read whole
last_line = whole.rindex("\n") + 1
ev = wait_for("the caret on the last line", lambda e: e["type"] == "object:text-caret-moved" and e["d1"] >= last_line, mark)
line, start, _ = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
prose = open(f"{source}/assets/readings-prose.txt", encoding="utf-8").read()
last = "64. " + re.search(r"^# 64\n(.+)$", prose, re.M).group(1)
if ev["d1"] != text.caretOffset or start != last_line or spoken(line) != spoken(last):
    fail(f"Ctrl+End told the caret at {ev['d1']}, it is at {text.caretOffset} in a line from {start} reading "
         f"{line!r}; the last reading is {last!r}")
say("help", f"Ctrl+End: caret at {text.caretOffset}, the last line's start; the line there is reading 64 whole")

# Closing the help gives the focus back to the button that opened it.
mark = act("key", "--clearmodifiers", "Escape")
ev = wait_for("focus after the help closed", lambda e: e["type"].startswith("focus") and e["role"] != pyatspi.ROLE_TEXT, mark)
if ev["role"] != pyatspi.ROLE_PUSH_BUTTON or ev["name"] != "Справка":
    fail(f"after the help closed the focus went to [{role_name(ev['role'])}] {ev['name']!r}")
say("help closed", "focus event on push button 'Справка'")

# A name or description change carries the new text, which a reader speaks; never the object.
wrong = [e for e in events if e["type"].endswith(("accessible-name", "accessible-description")) and not e["text"]]
if wrong:
    fail(f"{len(wrong)} name or description changes carry no text, the first: {wrong[0]['type']} data={wrong[0]['data']!r}")
say("end", f"{sum(e['type'].endswith(('accessible-name', 'accessible-description')) for e in events)} name and "
    "description changes, each with its text")
