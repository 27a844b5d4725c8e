#!/usr/bin/python3
"""Checks the fixed layout of the help text before the readings.

Usage: check_help.py [assets/help.txt]
Prints one "file:line: problem" per breach and exits 1, or exits 0.
"""

import re
import sys
from pathlib import Path

# Twin: tests/helptext_test.cpp (OutlineAtItsLines) holds the same outline; change both.
LINE_COUNT = 182
MAX_WIDTH = 72

EMPTY = (1, 40, 41, 45, 46, 51, 106, 107, 109, 110, 159, 160, 168, 178, 179,
         181, 182)
SPACES_ONLY = {2: 59, 4: 43, 5: 59, 50: 1}
TITLE_LINE, TITLE_PREFIX = 3, " " * 20 + "В Е Л И Р О Н"
FIXED = {
    108: " " * 8 + "\t" + " " * 7 + "Т А Б Л И Ц А   Г Е К С А Г Р А М М",
    180: " " * 43 + "Т О Л К О В А Н И Я",
}
HISTORY = (6, 39)
PARAGRAPH_STARTS = (6, 22, 27, 39)
TEXT_BLOCKS = ((6, 39), (52, 105), (161, 167), (169, 177))

# top, middle, bottom line of each trigram; 1 is solid, 0 broken
TRIGRAMS = {
    1: (1, 1, 1), 2: (0, 1, 1), 3: (1, 0, 1), 4: (0, 0, 1),
    5: (1, 1, 0), 6: (0, 1, 0), 7: (1, 0, 0), 8: (0, 0, 0),
}
CHART_GROUPS = ((42, (1, 2, 3, 4)), (47, (5, 6, 7, 8)))

NAMES_FIRST = 54
NAMES = (
    ("цянь", "творчество", "крепость", "небо"),
    ("дуй", "разрешение", "радостность", "водоем"),
    ("ли", "сцепление", "ясность", "огонь"),
    ("чжень", "возбуждение", "подвижность", "гром"),
    ("сюнь", "утончение", "проникновенность", "ветер"),
    ("кань", "погружение", "опасность", "вода"),
    ("гэнь", "пребывание", "незыблемость", "гора"),
    ("кунь", "исполнение", "самоотдача", "земля"),
)

GRID = (111, 158)
SEPARATOR = "- - - - - - - !" + "- - - - - - -!" * 7 + "- - - - - - -"
SEPARATORS = (111, 113, 118, 123, 128, 133, 138, 143, 148, 153, 158)
BANGS = SEPARATOR.count("!")
HEADER, HEADER_DRAWING, LOWER_LABEL, FIRST_ROW = 112, 114, 117, 119
# row = lower trigram, column = upper trigram
# Twin: core/numbering.h kHexagramTable holds the same King Wen table; change both.
HEXAGRAMS = (
    (1, 43, 14, 34, 9, 5, 26, 11),
    (10, 58, 38, 54, 61, 60, 41, 19),
    (13, 49, 30, 55, 37, 63, 22, 36),
    (25, 17, 21, 51, 42, 3, 27, 24),
    (44, 28, 50, 32, 57, 48, 18, 46),
    (6, 47, 64, 40, 59, 29, 4, 7),
    (33, 31, 56, 62, 53, 39, 52, 15),
    (12, 45, 35, 16, 20, 8, 23, 2),
)

RECOMMENDATIONS = (169, 177)
# The last four points of the program's instructions, oddities included.
INSTRUCTION_POINTS = (
    '1. Не задавать  " Ицзину "  один и тот же вопрос повторно, даже если Вы',
    'ответом не удовлетворены или он кажется слишком мрачным.',
    '2. В течение одного " сеанса " задавать , по возможности , один вопрос.',
    '3. Если Вам выпала гексаграмма под номером 3, 29, 39, 47  - ни  в коем',
    'случае не расстраивайтесь,а примите во внимание содержащиеся в тек-',
    'сте рекомендации.',
    '4. Не обращайтесь к "Ицзину",если задуманное может повредить окру-',
    'жающим или его осуществление связано с недостойными средствами.',
)
HYPHENATED = (("тек- сте", "тексте"), ("окру- жающим", "окружающим"))


def collapse(text):
    return re.sub(" +", " ", text.strip(" "))


def joined_instructions():
    text = collapse(" ".join(INSTRUCTION_POINTS))
    for broken, whole in HYPHENATED:
        text = text.replace(broken, whole)
    return text


def chart_drawing(trigram, row):
    if TRIGRAMS[trigram][row]:
        return "_______"
    # the one wider gap is part of the chart as the program shows it
    return "___  ___" if (trigram, row) == (6, 2) else "___ ___"


def grid_line_kind(content):
    if content == "_____":
        return 1
    if content in ("__ __", "__  __"):
        return 0
    return None


def split_cell(cell, last=False):
    """Returns the cell's content and whether it sits in the middle.

    The spaces on either side of a centred content take the same room in any
    font, so their counts differ by one at most. The last cell has no closing
    mark: only the font tells where it ends, so it needs just a space in front.
    """
    content = cell.strip(" ")
    left = len(cell) - len(cell.lstrip(" "))
    right = len(cell) - left - len(content)
    if last:
        return content, not content or (left > 0 and right == 0)
    return content, not content or abs(left - right) <= 1


class Checker:
    def __init__(self, lines):
        self.lines = lines
        self.errors = []

    def line(self, n):
        return self.lines[n - 1]

    def error(self, n, message):
        self.errors.append((n, message))

    def run(self):
        self.check_every_line()
        self.check_fixed_lines()
        self.check_history()
        for first, numbers in CHART_GROUPS:
            self.check_chart_group(first, numbers)
        self.check_names()
        self.check_grid()
        self.check_recommendations()
        return sorted(self.errors)

    def check_every_line(self):
        for n, text in enumerate(self.lines, 1):
            if "ё" in text or "Ё" in text:
                self.error(n, 'use "е" instead of "ё"')
            try:
                text.encode("cp1251")
            except UnicodeEncodeError as exc:
                self.error(n, f"character {text[exc.start]!r} is not in Windows-1251")
            if "\t" in text and n not in FIXED:
                self.error(n, "tab character")
            in_grid = GRID[0] <= n <= GRID[1]
            if not in_grid and len(text) > MAX_WIDTH:
                self.error(n, f"{len(text)} characters, more than {MAX_WIDTH}")

    def check_fixed_lines(self):
        for n in EMPTY:
            if self.line(n) != "":
                self.error(n, "must be empty")
        for n, width in SPACES_ONLY.items():
            if self.line(n) != " " * width:
                self.error(n, f"must be exactly {width} spaces")
        title = self.line(TITLE_LINE)
        tail = title[len(TITLE_PREFIX):]
        if not title.startswith(TITLE_PREFIX) or not tail or tail.strip(" "):
            self.error(TITLE_LINE, "must be 20 spaces, the spaced title, then spaces")
        for n, want in FIXED.items():
            if self.line(n) != want:
                self.error(n, f"must be exactly {want!r}")
        for first, last in TEXT_BLOCKS:
            for n in range(first, last + 1):
                if not self.line(n).strip():
                    self.error(n, "text line is blank")

    def check_history(self):
        first, last = HISTORY
        for n in range(first, last + 1):
            text = self.line(n)
            indent = len(text) - len(text.lstrip(" "))
            want = 4 if n in PARAGRAPH_STARTS else 0
            if text.strip() and indent != want:
                self.error(n, f"indent of {indent}, expected {want}")
        if not self.line(last).rstrip(" ").endswith(":"):
            self.error(last, "must end with a colon")

    def check_chart_group(self, first, numbers):
        # The columns are lined up by the font's widths, not by counting
        # characters: the drawings are found in their order along the line.
        top = self.line(first)
        found = tuple(int(m.group(1)) for m in re.finditer(r"(\d)\.", top))
        if found != numbers:
            self.error(first, f"trigram markers {found}, expected {numbers}")
            return
        for row in range(3):
            n = first + row
            pieces = re.split(" {3,}", self.line(n).strip(" "))
            if len(pieces) != len(numbers):
                self.error(n, f"{len(pieces)} drawings or marks, expected "
                              f"{len(numbers)}: {pieces!r}")
                continue
            for piece, trigram in zip(pieces, numbers):
                want = chart_drawing(trigram, row)
                if row == 0:
                    want = f"{trigram}.{want}"
                if piece != want:
                    self.error(n, f"trigram {trigram}: {piece!r}, "
                                  f"expected {want!r}")

    def check_names(self):
        # Each line is a sentence: the name, first, takes the capital.
        for i, (name, meaning, quality, image) in enumerate(NAMES, 1):
            n = NAMES_FIRST + i - 1
            quality_word = r"свойство\W*" if i == 1 else ""
            image_word = r"образ\W*" if i == 1 else ""
            pattern = (rf"{i}\.\s*{name.capitalize()}\s*\({meaning}\)\W*{quality_word}"
                       rf"{quality}\W*{image_word}{image}\.")
            if not re.fullmatch(pattern, self.line(n)):
                self.error(n, f"expected trigram {i}: {name.capitalize()} ({meaning}), "
                              f"{quality}, {image}.")

    def cells(self, n):
        # Where the "!"s fall depends on the font; how many there are does not.
        text = self.line(n)
        if text.count("!") != BANGS:
            self.error(n, f'{text.count("!")} "!", expected {BANGS}')
            return None
        parts = text.split("!")
        return parts[0], parts[1:]

    def expect_centred(self, n, column, cell, want):
        content, centred = split_cell(cell, last=column == BANGS)
        if content != want:
            self.error(n, f"column {column}: {content!r}, expected {want!r}")
        elif not centred:
            self.error(n, f"column {column}: {want!r} is not centred")

    def check_grid(self):
        for n in SEPARATORS:
            if self.line(n) != SEPARATOR:
                self.error(n, "separator line differs")

        cells = self.cells(HEADER)
        if cells:
            label, columns = cells
            if label.strip() != "верх":
                self.error(HEADER, 'first cell must hold "верх"')
            for c, cell in enumerate(columns, 1):
                self.expect_centred(HEADER, c, cell, str(c))

        for row in range(3):
            n = HEADER_DRAWING + row
            cells = self.cells(n)
            if not cells:
                continue
            label, columns = cells
            if label.strip():
                self.error(n, "first cell must be empty")
            for c, cell in enumerate(columns, 1):
                content, centred = split_cell(cell, last=c == BANGS)
                if grid_line_kind(content) != TRIGRAMS[c][row]:
                    self.error(n, f"column {c}: wrong line of trigram {c}")
                elif not centred:
                    self.error(n, f"column {c}: drawing is not centred")

        self.check_label_line(LOWER_LABEL, "низ")
        for r in range(1, 9):
            base = FIRST_ROW + 5 * (r - 1)
            self.check_label_line(base, str(r))
            for row in range(3):
                n = base + 1 + row
                cells = self.cells(n)
                if not cells:
                    continue
                label, columns = cells
                if grid_line_kind(label.strip(" ")) != TRIGRAMS[r][row]:
                    self.error(n, f"first cell: wrong line of trigram {r}")
                for c, cell in enumerate(columns, 1):
                    want = str(HEXAGRAMS[r - 1][c - 1]) if row == 1 else ""
                    self.expect_centred(n, c, cell, want)

    def check_label_line(self, n, label):
        cells = self.cells(n)
        if not cells:
            return
        first, columns = cells
        if first.strip() != label:
            self.error(n, f"first cell must hold {label!r}")
        for c, cell in enumerate(columns, 1):
            if cell.strip():
                self.error(n, f"column {c} must be empty")

    def check_recommendations(self):
        first, last = RECOMMENDATIONS
        point = 0
        pieces = []
        for n in range(first, last + 1):
            text = self.line(n)
            if not text.startswith("  ") or text[2:3] in ("", " "):
                self.error(n, "must start with exactly two spaces")
            match = re.match(r" *(\d)\. ", text)
            if match:
                point += 1
                if int(match.group(1)) != point:
                    self.error(n, f"point {match.group(1)}, expected {point}")
            elif n == first:
                self.error(n, 'must start the first point, "1."')
            pieces.append((n, collapse(text)))
        if point != 4:
            self.error(first, f"{point} numbered points, expected 4")

        got = " ".join(piece for _, piece in pieces)
        want = joined_instructions()
        if got == want:
            return
        at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                  min(len(got), len(want)))
        offset, n = 0, first
        for n, piece in pieces:
            if at < offset + len(piece) + 1:
                break
            offset += len(piece) + 1
        self.error(n, f"recommendations differ from the instructions: "
                      f"{got[at:at + 20]!r} instead of {want[at:at + 20]!r}")


def check_text(text):
    """Returns a sorted list of (line number, problem)."""
    if "\r" in text:
        return [(text[:text.index("\r")].count("\n") + 1, "CR character")]
    if not text.endswith("\n"):
        return [(text.count("\n") + 1, "the last line has no line end")]
    lines = text.split("\n")[:-1]
    if len(lines) != LINE_COUNT:
        return [(min(len(lines), LINE_COUNT),
                 f"{len(lines)} lines, expected {LINE_COUNT}")]
    return Checker(lines).run()


def check_bytes(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as exc:
        return [(data[:exc.start].count(b"\n") + 1, "not valid UTF-8")]
    return check_text(text)


def main(argv):
    default = Path(__file__).resolve().parent.parent / "assets" / "help.txt"
    path = Path(argv[1]) if len(argv) > 1 else default
    errors = check_bytes(path.read_bytes())
    for n, message in errors:
        print(f"{path}:{n}: {message}")
    if errors:
        return 1
    print(f"{path}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
