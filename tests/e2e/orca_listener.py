"""Presses through a divination and the help with the keyboard while Orca speaks,
and checks what Orca sent to speech.

    orca_listener.py WINDOW_ID SPOKEN_FILE SOURCE_DIR OUTDIR

SPOKEN_FILE is written by speech-dispatcher's output module: one record per
utterance, a record separator, the time, a tab and the text as a synthesiser gets
it, with the marks Orca's punctuation level names already turned into words.
The expectations come from the texts in SOURCE_DIR/assets. Prints what each press
made Orca say and how long a synthesiser at the default rate takes to say each
toss; exits non-zero at the first thing a listener would miss.
"""
import faulthandler
import re
import subprocess
import sys
import time

window, spoken_file, source, out = sys.argv[1:5]
faulthandler.dump_traceback_later(240, exit=True)
log = open(f"{out}/orca-steps.log", "w", encoding="utf-8")

# What a synthesiser gets for the marks Orca names at its default level, longest first.
MARK_NAMES = ["точка с запятой", "двоеточие", "левая круглая", "правая круглая", "левая кавычка ёлочка",
              "правая кавычка ёлочка", "кавычка", "дефис", "длинное тире", "короткое тире", "подчёркивание", "точка"]
MARKS = re.compile(r"(?<!\w)(" + "|".join(MARK_NAMES) + r")(?!\w)", re.I)
# Orca's own word for an empty line.
BLANK = "пустое"
# The same letter in both alphabets reads the same; Latin twins in Cyrillic words are made Cyrillic.
# The texts write е where speech says ё.
TWINS = str.maketrans("ABCEHKMOPTXaceopxyЁё", "АВСЕНКМОРТХасеорхуЕе")
ORDINALS = ["Первая", "Вторая", "Третья", "Четвёртая", "Пятая", "Шестая"]


def fail(msg):
    log.write(f"FAILED: {msg}\n")
    print(f"orca: {msg}", file=sys.stderr)
    sys.exit(1)


def say(step, text):
    print(f"{step}: {text}")
    log.write(f"== {step}: {text}\n")
    log.flush()


def words(text):
    return re.findall(r"\w+", text.translate(TWINS))


def records():
    """(the time it was sent, the utterance) for each utterance so far."""
    # Orca 48's echo of Ctrl+F reaches the file as bytes that are no UTF-8
    with open(spoken_file, encoding="utf-8", errors="replace") as f:
        said = [r.rstrip("\n").split("\t", 1) for r in f.read().split("\x1e")[1:]]
    return [(float(t), u.strip()) for t, u in said]


def utterances():
    return [u for _, u in records()]


def wait_for(what, pred, since, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        said = utterances()
        for i in range(since, len(said)):
            if pred(said[i]):
                return i
        time.sleep(0.05)
    fail(f"Orca never said {what}; it said {utterances()[since:]}")


def key(*keys):
    """Presses as a hand does: each key held a tenth of a second, a chord's keys held together."""
    global pressed_at
    mark = len(utterances())
    log.write(f">>> {'+'.join(keys)}\n")
    subprocess.run(["xdotool", "keydown", *keys], check=True)
    # the key is down once xdotool has ended, however long it took to start
    pressed_at = time.time()
    time.sleep(0.1)
    subprocess.run(["xdotool", "keyup", *reversed(keys)], check=True)
    return mark


def settle(mark, seconds=0.7):
    """What Orca said since the mark, once it has said nothing more for a while."""
    count = -1
    while count != len(utterances()):
        count = len(utterances())
        time.sleep(seconds)
    return utterances()[mark:]


def named_marks(text):
    return sorted({m.lower() for m in MARKS.findall(text)})


def unmarked(text):
    """The words of a text as the listener hears them, without the names of its marks."""
    return words(MARKS.sub(" ", text))


def duration(text):
    """Seconds espeak-ng takes at its default rate for the text, the silence after it cut."""
    wav = subprocess.run(["espeak-ng", "-v", "ru", "--stdout", text], check=True, capture_output=True).stdout
    stat = subprocess.run(["sox", "-t", "wav", "-", "-n", "reverse", "silence", "1", "0.02", "0.5%", "reverse", "stat"],
                          input=wav, capture_output=True, check=True).stderr.decode()
    return float(re.search(r"Length \(seconds\):\s*([0-9.]+)", stat).group(1))


def texts():
    prose = open(f"{source}/assets/readings-prose.txt", encoding="utf-8").read()
    readings = {int(k): p.strip() for k, p in re.findall(r"^# (\d+)\n(.+?)(?=\n# |\Z)", prose, re.S | re.M)}
    instructions = open(f"{source}/assets/instructions.txt", encoding="utf-8").read()
    # a word broken at a line end is one word
    instructions = re.sub(r"(\w)-[ \t]*\n[ \t]*(?=[а-яё])", r"\1", instructions)
    help_head = open(f"{source}/assets/help.txt", encoding="utf-8").read().split("\n")
    return readings, instructions, help_head


readings, instructions, help_head = texts()
heard = {}  # step -> utterances
said_marks = []  # (step, utterance, marks named) of the program's own texts

# Start-up: the window, its focused button, then the instructions, once.
first = wait_for("the instructions at start-up", lambda u: words(u) == words(instructions), 0)
start = utterances()[:first + 1]
frame = next((i for i, u in enumerate(start) if u.startswith("Велирон")), None)
button = next((i for i, u in enumerate(start) if u.startswith("Начать")), None)
if frame is None or button is None or not frame < button < first:
    fail(f"start-up said {start}: the instructions are not after the window and its button")
heard["start"] = settle(0)
if sum(words(u) == words(instructions) for u in heard["start"]) != 1:
    fail(f"the instructions at start-up not said once: {heard['start']}")
said_marks += [("start", u, named_marks(u)) for u in heard["start"][frame:] if words(u) != words(instructions)]
say("start", " | ".join(heard["start"][frame:]))

TOSS = re.compile(r"(\w+) (сплошная|прерванная)(?:, номер (\d+))?\. (\w+), (\w+), (\w+)\.")


def orca_flow():
    """What Orca's debug file says it sent to speech and where it cut speech off, each with its time."""
    with open(f"{out}/orca-debug.txt", encoding="utf-8", errors="replace") as f:
        found = re.findall(r"^(\d\d):(\d\d):(\d\d\.\d+) - .*?(?:(Interrupting presentation)|SPEECH OUTPUT: '([^'\n]*)')",
                           f.read(), re.M)
    day = time.localtime()
    midnight = time.mktime((day.tm_year, day.tm_mon, day.tm_mday, 0, 0, 0, 0, 0, -1))
    return [(midnight + int(h) * 3600 + int(m) * 60 + float(sec), bool(cut), u) for h, m, sec, cut, u in found]


def begins(mark, at, pressed):
    """When the utterance at `at` begins after a press, and when the first of those said in a row before
    it was sent: Orca cuts what it is saying only where its debug file says it interrupts (Orca 48 for a
    new focus, Orca 43 not for a new window), so the utterances since the last cut are said one after
    another. Asked once the test is done: Orca 48 writes its debug file in blocks."""
    said = records()
    sent_at, target = said[at]
    # the utterance in Orca's own flow, the last time it was sent by then (a toss may be said twice alike)
    flow = orca_flow()
    sent = [n for n, (t, _, u) in enumerate(flow)
            if u.strip() and u.strip() == target[:len(u.strip())] and t <= sent_at + 0.2]
    if not sent:
        fail(f"{target!r} is not in Orca's debug file")
    i = sent[-1]
    first = at
    while first > mark and i > 0 and not flow[i - 1][1]:
        i -= 1
        if flow[i][2].strip():
            first -= 1
    sent = said[first][0] - pressed
    return sent + sum(duration(u) for _, u in said[first:at]), sent


def check_toss(press, toss, mark, until):
    """The toss a press made Orca say, among what it said from the mark up to the one `until`; its line
    follows from its coins, the number comes with the sixth alone."""
    at = next((i for i in range(mark, until) if TOSS.fullmatch(utterances()[i])), None)
    if at is None:
        fail(f"press {press}: no toss said before the next key; Orca said {utterances()[mark:until]}")
    m = TOSS.fullmatch(utterances()[at])
    ordinal, line, faces, number = m.group(1), m.group(2), [f.lower() for f in m.group(4, 5, 6)], m.group(3)
    if ordinal != ORDINALS[toss - 1]:
        fail(f"press {press} said the {ordinal!r} line")
    if (faces.count("орёл") >= 2) != (line == "сплошная"):
        fail(f"press {press}: {line} does not follow from {faces}")
    if words(utterances()[at]).index(line) > 1:
        fail(f"press {press}: the line's kind is not among the first words")
    if (number is not None) != (toss == 6):
        fail(f"press {press}: the hexagram's number {'missing' if toss == 6 else 'too early'}")
    return at


# A fast user's pace: the six tosses a key every 2 s, whatever Orca is saying, each key cutting its speech;
# the key after the sixth 4 s after it, for its number: Orca 48 first says the button's new caption
# («Результат кнопка.», 0.9 s), and «Шестая прерванная, номер 64» takes 2.6 s. Space and Enter both
# press the focused button.
PACE = [0, 2, 4, 6, 8, 10, 14]
KEYS = ["space", "Return", "space", "Return", "space", "Return", "space", "Return", "space"]
tosses = []  # (press, utterance, what Orca said before it, (mark, index, key time) to time it by, when the next key came)
at_keys, times = [], []
began = time.monotonic()
for press, due in enumerate(PACE, 1):
    time.sleep(max(0.0, began + due - time.monotonic()))
    at_keys.append(key(KEYS[press - 1]))
    times.append(pressed_at)
for press in range(1, 7):
    until = at_keys[press]
    at = check_toss(press, press, at_keys[press - 1], until)
    u = utterances()[at]
    tosses.append((press, u, utterances()[at_keys[press - 1]:at], (at_keys[press - 1], at, times[press - 1]),
                   times[press] - times[press - 1]))
    step = f"press {press} ({KEYS[press - 1]})"
    heard[step] = utterances()[at_keys[press - 1]:until]
    said_marks += [(step, w, named_marks(w)) for w in heard[step]]
    say(step, " | ".join(heard[step]))
hexagram = int(TOSS.fullmatch(tosses[-1][1]).group(3))

for press in range(7, 10):
    mark = at_keys[-1] if press == 7 else key(KEYS[press - 1])
    if press == 9:
        pressed = pressed_at
        at = wait_for("toss 9", lambda u: TOSS.fullmatch(u) is not None, mark)
        at = check_toss(press, 1, mark, at + 1)
    elif press == 7:
        at = wait_for(f"reading {hexagram}", lambda u: u.startswith(f"{hexagram}."), mark)
        expected = [str(hexagram)] + words(readings[hexagram])
        if words(utterances()[at]) != expected:
            got = words(utterances()[at])
            diff = next(i for i, (a, b) in enumerate(zip(got + [""], expected + [""])) if a != b)
            fail(f"reading {hexagram} heard as ...{' '.join(got[diff - 3:diff + 4])}..., "
                 f"its words are ...{' '.join(expected[diff - 3:diff + 4])}...")
    else:
        wait_for("the instructions", lambda u: words(u) == words(instructions), mark)
    step = f"press {press} ({KEYS[press - 1]})"
    heard[step] = settle(mark)
    if press == 9:
        tosses.append((press, utterances()[at], utterances()[mark:at], (mark, at, pressed), None))
    # the reading and the instructions are checked word for word above
    said_marks += [(step, u, named_marks(u)) for u in heard[step] if press == 9]
    say(step, " | ".join(heard[step]))

# The help as a listener's text: each spoken line a paragraph, a table's entry or a reading, whole.
paragraphs = []
for line in help_head[:help_head.index("    Восемь триграмм изображаются так:") + 1]:
    if re.match(r"    \S", line):  # an indent of four begins a paragraph, a blank line ends one
        paragraphs.append(line)
    elif paragraphs and line.strip():
        paragraphs[-1] += "\n" + line
paragraphs = [re.sub(r"(\w)-[ \t]*\n[ \t]*(?=[а-яё])", r"\1", p) for p in paragraphs]
names = {}
for k, name in re.findall(r"^([1-8])\. (\w+) \(", "\n".join(help_head), re.M):
    names.setdefault(k, name)
spoken_lines = [["Велирон"] + words(paragraphs[0])] + [words(p) for p in paragraphs[1:]] + \
               [["Триграмма", n, names[n]] for n in ("1", "2")]


def heard_as(got, want):
    """A spoken line heard: its words with no mark named, all of them for prose, the head for a table's entry."""
    return not named_marks(got) and (words(got) == want if want[0] != "Триграмма" else words(got)[:3] == want)


# The help, reached by Tab and opened with Enter: the dialog and the box said, then at once its
# first spoken line, the description after it.
key("Tab")
mark = key("Tab")
wait_for("the help button", lambda u: u.startswith("Справка"), mark)
# Enter once Orca is done with the button, as a listener presses it. Pressed as soon as Orca had sent
# the button to speech, Orca 48 took the key 0.16 s late, still busy with the focus change; taken
# after the help has the focus, Orca makes the text its focus without a word and never says it.
settle(mark)
mark = key("Return")
opened_at = pressed_at
at = wait_for("the help's first line", lambda u: words(u)[:3] == spoken_lines[0][:3], mark)
opened = settle(mark)
first = utterances()[at]
if not heard_as(first, spoken_lines[0]):
    fail(f"the help's first line heard as {first!r}")
before = utterances()[mark:at]
if not before or not before[-1].startswith("справка"):
    fail(f"before the help's first line Orca said {before}: not the text box at once before it")
opened_timed = (mark, at, opened_at, before)
description = [u for u in opened if u not in before and u != first]
if len(description) != 1:
    fail(f"the help opened with {opened}: not one description after its first line")
said_marks += [("help", u, named_marks(u)) for u in opened]
# short: said in the time a toss takes
if duration(description[0]) > 5.0:
    fail(f"the help's description takes {duration(description[0]):.2f} s: {description[0]!r}")
say("help opened", " | ".join(u[:100] for u in opened) + f" (the description {duration(description[0]):.2f} s)")

# Down: the next spoken line each time, said whole and alone.
for n, want in enumerate(spoken_lines[1:], 1):
    mark = key("Down")
    got = settle(mark)
    if len(got) != 1 or not heard_as(got[0], want):
        fail(f"help Down {n} said {got}, the line is {' '.join(want[:12])}...")
    said_marks.append((f"help Down {n}", got[0], named_marks(got[0])))
    say(f"help Down {n}", got[0][:120])

# Tab away and back: the description is not said again. Orca 48 keeps the descriptions it
# has used for 2 s whatever the program says meanwhile, so the way back comes after that.
key("Tab")
settle(len(utterances()) - 1)
time.sleep(3)
mark = key("Tab")
wait_for("the help text again", lambda u: u.startswith("справка"), mark)
back = settle(mark)
if description[0] in back:
    fail(f"the description said again when Tab came back: {back}")
say("help Tab, Tab", " | ".join(u[:100] for u in back))

# Ctrl+End: the last line, reading 64 whole.
mark = key("ctrl", "End")
got = settle(mark)
if not got or not heard_as(got[-1], ["64"] + words(readings[64])):
    fail(f"Ctrl+End said {got}, the last reading is 64. {readings[64]!r}")
said_marks.append(("help Ctrl+End", got[-1], named_marks(got[-1])))
say("help Ctrl+End", " | ".join(u[:100] for u in got))

# Ctrl+F, 47, Enter: reading 47 found and its first words said, no mark named.
mark = key("ctrl", "f")
wait_for("the find field", lambda u: u.startswith("найти в справке"), mark)
say("help Ctrl+F", " | ".join(settle(mark)))
key("4")
key("7")
mark = key("Return")
found_at = pressed_at
head = ["47"] + words(readings[47])[:8]
at = wait_for("reading 47", lambda u: words(u)[:len(head)] == head, mark)
found = utterances()[at]
said_marks.append(("help find 47", found, named_marks(found)))
found_timed = (mark, at, found_at)
after_find = settle(mark)
say("help find 47", " | ".join(u[:100] for u in after_find))
# said once, with no word for a role before it
if after_find.count(found) != 1 or any(u.lower().startswith("уведомление") for u in after_find):
    fail(f"the reading found said as {after_find}")
mark = key("Escape")
wait_for("the help text after the field closed", lambda u: u.startswith("справка"), mark)
say("help find closed", " | ".join(u[:100] for u in settle(mark)))
mark = key("Escape")
wait_for("the main window again", lambda u: u.startswith("Справка"), mark)
say("help closed", " | ".join(settle(mark)))

# Nothing of the program's own named a mark aloud.
for step, u, marks in said_marks:
    if marks:
        fail(f"{step}: {marks} said in {u!r}")

# When each toss is heard at the default rate, from its key: where it begins after what Orca said first,
# the end of the line's kind, of the sixth's number, of the line and coins; and when the next key came.
# The kind must end before that key cuts it, the sixth's number too; a toss of the five before the
# sixth within 4 s of its start (under 3 s measured), if the pace left it the time.
print("toss | before it | begins | the line's kind | the number | line and coins | next key | all")
missed = []
for press, u, before, timed, cut in tosses:
    start = begins(*timed)[0]
    m = TOSS.fullmatch(u)
    kind = start + duration(u[:m.end(2)])
    number = start + duration(u[:m.end(3)]) if m.group(3) else 0.0
    toss_only = duration(u[:m.start(4)] + ", ".join(m.group(4, 5, 6)) + ".") if not m.group(3) else duration(u)
    whole = duration(u)
    lead = sum(duration(b) for b in before)
    next_key = f"{cut:.2f} s" if cut else "none"
    print(f"press {press} | {' + '.join(before)} {lead:.2f} s | {start:.2f} s | {kind:.2f} s | {number:.2f} s | "
          f"{start + toss_only:.2f} s | {next_key} | {start + whole:.2f} s: {u}")
    log.write(f"timing press {press}: before {lead:.2f} begins {start:.2f} kind {kind:.2f} number {number:.2f} "
              f"toss {start + toss_only:.2f} next key {next_key} all {start + whole:.2f}\n")
    if cut and (kind > cut or number > cut):
        missed.append(f"press {press}: the line's kind heard at {kind:.2f} s, the number at {number:.2f} s, "
                      f"the next key cut it at {cut:.2f} s: {u!r}")
    if not m.group(3) and toss_only > 4.0:
        missed.append(f"press {press}: the toss takes {toss_only:.2f} s to say: {u!r}")

# The help's first line within 3 s of Enter, and when the reading found by number begins.
to_first, begun = begins(*opened_timed[:3])
to_found = begins(*found_timed)[0]
print(f"help | Enter to the first line {to_first:.2f} s ({begun:.2f} s to what is said in a row before it)")
print(f"help | Enter to reading 47 found {to_found:.2f} s")
log.write(f"timing help: first line {to_first:.2f}, reading 47 found {to_found:.2f}\n")
if to_first > 3.0:
    missed.append(f"the help's first line begins {to_first:.2f} s after Enter, after {opened_timed[3]}")
if missed:
    fail("; ".join(missed))
log.close()
