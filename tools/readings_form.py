#!/usr/bin/python3
"""The display form of the 64 readings, and the checker of a laid-out file.

  /usr/bin/python3 tools/readings_form.py assets/readings.txt
      lists every breach of the display form; exit status 1 if there is any
      (the same as tools/layout_readings.py --check assets/readings.txt)

The form facts of each reading stand in the one table FORM_TABLE below; the
limits that hold for every reading or for the whole file follow it.
tools/layout_readings.py lays the prose out to this form and checks its
output with check_text() before it writes anything.
"""

import re
import sys
from collections import namedtuple
from dataclasses import dataclass, field

import pyphen

# ------------------------------------------------------------- the form

# Double quotes a reading holds: none, one pair, or one pair that encloses a line break.
NO_QUOTES, PAIR, SPLIT_PAIR = 'none', 'pair', 'pair enclosing a line break'

Form = namedtuple('Form', 'spaces_before spaces_after lines space_after_mark '
                          'breaks_allowed quotes final_mark')

# Twin: tests/readings_test.cpp holds the same form facts; change both.
FORM_TABLE = (
    # reading, spaces before the number, spaces after its full stop, lines,
    # one space after the final mark, word breaks allowed, double quotes, final mark
    ( 1, 5, 1, 11, False, True,  NO_QUOTES,  '.'),
    ( 2, 5, 1,  9, False, True,  NO_QUOTES,  '.'),
    ( 3, 5, 1,  8, False, True,  NO_QUOTES,  '.'),
    ( 4, 5, 1,  9, True,  True,  NO_QUOTES,  '.'),
    ( 5, 5, 1, 11, False, True,  NO_QUOTES,  '.'),
    ( 6, 5, 1,  8, False, True,  NO_QUOTES,  '.'),
    ( 7, 4, 2,  8, False, True,  NO_QUOTES,  '.'),
    ( 8, 5, 1, 10, True,  True,  NO_QUOTES,  '.'),
    ( 9, 4, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (10, 4, 2,  8, False, True,  NO_QUOTES,  '.'),
    (11, 4, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (12, 4, 2,  8, False, True,  NO_QUOTES,  '.'),
    (13, 5, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (14, 4, 2,  6, True,  True,  NO_QUOTES,  '!'),
    (15, 4, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (16, 4, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (17, 4, 2,  7, True,  False, NO_QUOTES,  '.'),
    (18, 4, 2,  8, False, True,  NO_QUOTES,  '.'),
    (19, 4, 2,  7, False, True,  NO_QUOTES,  '.'),
    (20, 4, 1, 10, False, True,  NO_QUOTES,  '.'),
    (21, 4, 2, 10, True,  True,  NO_QUOTES,  '.'),
    (22, 2, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (23, 2, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (24, 2, 2,  7, False, True,  NO_QUOTES,  '.'),
    (25, 2, 2,  6, False, True,  NO_QUOTES,  '.'),
    (26, 2, 2,  8, False, True,  PAIR,       '.'),
    (27, 2, 2,  6, True,  False, NO_QUOTES,  '.'),
    (28, 2, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (29, 2, 2, 10, True,  True,  NO_QUOTES,  '.'),
    (30, 2, 2,  9, True,  True,  NO_QUOTES,  '.'),
    (31, 4, 2,  7, False, True,  SPLIT_PAIR, '.'),
    (32, 4, 1,  5, False, True,  NO_QUOTES,  '.'),
    (33, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (34, 2, 2,  6, False, True,  PAIR,       '.'),
    (35, 3, 1,  7, False, True,  NO_QUOTES,  '.'),
    (36, 4, 2,  8, False, True,  NO_QUOTES,  '.'),
    (37, 4, 2,  5, False, False, NO_QUOTES,  '.'),
    (38, 4, 2,  9, False, True,  NO_QUOTES,  '.'),
    (39, 4, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (40, 4, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (41, 3, 2,  7, False, True,  NO_QUOTES,  '.'),
    (42, 3, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (43, 3, 2,  7, False, True,  NO_QUOTES,  '.'),
    (44, 3, 2,  6, True,  True,  NO_QUOTES,  '.'),
    (45, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (46, 3, 2,  9, True,  True,  NO_QUOTES,  '.'),
    (47, 3, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (48, 3, 2,  9, True,  True,  PAIR,       '.'),
    (49, 3, 2,  6, True,  True,  NO_QUOTES,  '.'),
    (50, 3, 2, 11, False, True,  PAIR,       '.'),
    (51, 3, 2, 10, False, True,  NO_QUOTES,  '.'),
    (52, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (53, 3, 2,  7, False, True,  NO_QUOTES,  '.'),
    (54, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (55, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (56, 3, 2,  7, False, True,  NO_QUOTES,  '.'),
    (57, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (58, 3, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (59, 3, 2,  7, False, True,  NO_QUOTES,  '.'),
    (60, 3, 2,  8, False, True,  NO_QUOTES,  '.'),
    (61, 3, 2,  9, True,  True,  NO_QUOTES,  '.'),
    (62, 3, 2,  7, True,  True,  NO_QUOTES,  '.'),
    (63, 3, 2,  8, True,  True,  NO_QUOTES,  '.'),
    (64, 3, 1,  5, False, True,  NO_QUOTES,  '.'),
)
FORM = {row[0]: Form(*row[1:]) for row in FORM_TABLE}

COUNT = 64                      # readings, numbered 1 to COUNT
TOTAL_SIZE = 33426              # characters of the 64 readings, their inner line breaks counted
TOTAL_BREAKS = 205              # words broken over two lines, in all
MAX_BREAKS = 8                  # words broken over two lines, at most in one reading
SHORTEST = (32, 331)            # (reading, its exact size); every other one is longer
LONGEST = (50, 744)             # (reading, its exact size); every other one is shorter
LINE_MIN, LINE_MAX = 65, 78     # characters on a line but the last, trailing spaces left out
TRAIL_MAX = 5                   # trailing spaces on a line but the last
LAST_MIN, LAST_MAX = 3, 70      # characters on the last line, its final space counted

# The words by which four readings call themselves among the worst. The
# instructions send the reader to them, so each stands on one line, unbroken and
# singly spaced, where a reader or a search finds it as quoted.
# Twin: tests/readings_test.cpp holds the same phrases; change both.
KEY_PHRASES = {
    3: 'из самых злосчастных',
    29: 'четырех наихудших комбинаций',
    39: 'одна из самых худших гексаграмм',
    47: 'одна из четырех наихудших',
}

LETTERS = {chr(code) for code in range(0x410, 0x450)}   # А..я, which leaves out Ё/ё
PUNCT = set('!",-.:;?')
NO_LINE_START = set('ьъйЬЪЙ')   # may not begin the second part of a broken word

assert sorted(FORM) == list(range(1, COUNT + 1))

# The same facts as sets and maps, as the layout and the checks ask for them.
LINES = {reading: form.lines for reading, form in FORM.items()}
SPACE_AFTER_MARK = {reading for reading, form in FORM.items() if form.space_after_mark}
NO_BREAKS = {reading for reading, form in FORM.items() if not form.breaks_allowed}
QUOTED = {reading for reading, form in FORM.items() if form.quotes != NO_QUOTES}
QUOTE_SPANS_LINES = {reading for reading, form in FORM.items() if form.quotes == SPLIT_PAIR}


def prefix(reading):
    """The number prefix the first line begins with, spaces included."""
    form = FORM[reading]
    return ' ' * form.spaces_before + '%d.' % reading + ' ' * form.spaces_after


def final_mark(reading):
    return FORM[reading].final_mark


def quote_count(reading):
    return 0 if FORM[reading].quotes == NO_QUOTES else 2


# ------------------------------------------------------------ hyphenation

_dictionary = None


def hyphenator():
    global _dictionary
    if _dictionary is None:
        _dictionary = pyphen.Pyphen(lang='ru_RU')
    return _dictionary


def is_letter(char):
    return char in LETTERS


def legal_break(word, at):
    """May the letters-only word be broken before index at?"""
    if at < 2 or len(word) - at < 2 or word[at] in NO_LINE_START:
        return False
    return at in hyphenator().positions(word.lower())


# --------------------------------------------------------------- checking

@dataclass
class Stats:
    size: int = 0
    breaks: int = 0
    trails: list = field(default_factory=list)


def check_reading(reading, lines, say):
    """Checks one reading's display lines; returns its Stats."""
    form = FORM[reading]
    stats = Stats(size=len('\n'.join(lines)))
    if len(lines) != form.lines:
        say(reading, None, 'line count', 'has %d lines, needs %d' % (len(lines), form.lines))
    number_match = re.match(r'( *)(\d+)\.( *)', lines[0])
    if not number_match:
        say(reading, 1, 'number prefix', 'missing')
        body_start = 0
    else:
        before = len(number_match.group(1))
        number = int(number_match.group(2))
        after = len(number_match.group(3))
        if number != reading:
            say(reading, 1, 'number prefix', 'number %d where %d belongs' % (number, reading))
        if before != form.spaces_before:
            say(reading, 1, 'number prefix', '%d spaces before the number, needs %d'
                % (before, form.spaces_before))
        if after != form.spaces_after:
            say(reading, 1, 'number prefix', '%d spaces after the full stop, needs %d'
                % (after, form.spaces_after))
        body_start = number_match.end()
    last = len(lines) - 1
    quirk_lines = set()
    runs = marks = 0
    quote_lines = []
    for index, line in enumerate(lines):
        line_no = index + 1
        body = line[body_start:] if index == 0 else line
        content = line.rstrip(' ')
        body_content = body.rstrip(' ')
        trail = len(line) - len(content)
        bad = sorted({char for char in body if char not in LETTERS and char not in PUNCT
                      and char != ' '})
        if bad:
            say(reading, line_no, 'characters', 'not allowed: %s'
                % ' '.join('U+%04X' % ord(char) for char in bad))
        if index > 0 and line.startswith(' '):
            say(reading, line_no, 'line start', 'begins with a space')
        if line == '':
            say(reading, line_no, 'empty line', 'inside the reading')
        if body_content.startswith('-'):
            say(reading, line_no, 'line start', 'begins with a dash')
        quote_lines += [index] * line.count('"')
        for run in re.finditer(r' +', body_content):
            if len(run.group()) > 3:
                say(reading, line_no, 'spacing', 'a run of %d spaces' % len(run.group()))
            elif len(run.group()) > 1:
                runs += 1
                quirk_lines.add(index)
        for spaced_mark in re.finditer(r'(?<=\S) +(?=[,.])', body_content):
            if index == last and spaced_mark.end() == len(body_content) - 1:
                say(reading, line_no, 'spacing', 'space before the final mark')
            else:
                marks += 1
                quirk_lines.add(index)
        if index < last:
            stats.trails.append(trail)
            if not LINE_MIN <= len(content) <= LINE_MAX:
                say(reading, line_no, 'line length',
                    '%d characters of content, needs %d to %d'
                    % (len(content), LINE_MIN, LINE_MAX))
            if trail > TRAIL_MAX:
                say(reading, line_no, 'trailing spaces', '%d, at most %d' % (trail, TRAIL_MAX))
            if len(content) >= 2 and content[-1] == '-' and content[-2] != ' ':
                stats.breaks += 1
                check_break(reading, line_no, content, lines[index + 1], say)
        else:
            if not LAST_MIN <= len(line) <= LAST_MAX:
                say(reading, line_no, 'last line length', '%d characters, needs %d to %d'
                    % (len(line), LAST_MIN, LAST_MAX))
            if not content.endswith(form.final_mark):
                say(reading, line_no, 'final mark', 'does not end with "%s"' % form.final_mark)
            want = 1 if form.space_after_mark else 0
            if trail != want:
                say(reading, line_no, 'space after the final mark',
                    '%d, needs %d' % (trail, want))
            if re.search(r'\S {2,}\S+$', content):
                say(reading, line_no, 'spacing', 'doubled space at the very end')
    if runs == 0:
        say(reading, None, 'spacing', 'no run of two or three spaces between words')
    if marks == 0:
        say(reading, None, 'spacing', 'no space before a comma or full stop inside a line')
    if runs + marks >= 2 and len(quirk_lines) == 1:
        say(reading, None, 'spacing', 'all spacing quirks on line %d' % (min(quirk_lines) + 1))
    if stats.breaks > MAX_BREAKS:
        say(reading, None, 'word breaks', '%d, at most %d' % (stats.breaks, MAX_BREAKS))
    if not form.breaks_allowed and stats.breaks:
        say(reading, None, 'word breaks', '%d, needs none' % stats.breaks)
    check_key_phrase(reading, lines, body_start, say)
    want_quotes = quote_count(reading)
    if len(quote_lines) != want_quotes:
        say(reading, None, 'double quotes', '%d, needs %d' % (len(quote_lines), want_quotes))
    elif form.quotes == SPLIT_PAIR and quote_lines[0] == quote_lines[1]:
        say(reading, quote_lines[0] + 1, 'double quotes', 'the pair must enclose a line break')
    if reading == SHORTEST[0] or reading == LONGEST[0]:
        want = SHORTEST[1] if reading == SHORTEST[0] else LONGEST[1]
        if stats.size != want:
            say(reading, None, 'size', '%d characters, needs exactly %d' % (stats.size, want))
    elif not SHORTEST[1] < stats.size < LONGEST[1]:
        say(reading, None, 'size', '%d characters, needs more than %d and less than %d'
            % (stats.size, SHORTEST[1], LONGEST[1]))
    return stats


def running_text(lines, body_start):
    """The reading's words in one line: broken words joined, spacing collapsed."""
    text = lines[0][body_start:]
    for line in lines[1:]:
        text = text.rstrip(' ')
        text = text[:-1] if re.search(r'[^ ]-$', text) else text + ' '
        text += line
    return re.sub(r' +', ' ', re.sub(r' +(?=[,.])', '', text)).strip()


def check_key_phrase(reading, lines, body_start, say):
    phrase = KEY_PHRASES.get(reading)
    if phrase is None or any(phrase in line for line in lines):
        return
    if any(phrase in re.sub(r' +', ' ', line) for line in lines):
        detail = 'spaced out inside its line'
    elif phrase in running_text(lines, body_start):
        detail = 'broken over two lines'
    else:
        detail = 'missing'
    say(reading, None, 'key phrase', '"%s" %s' % (phrase, detail))


def check_break(reading, line_no, content, following, say):
    """Checks the word broken at the end of content and going on in following."""
    fragment = re.search(r'[^\s",.!?;:]*(?=-$)', content).group()
    continuation = re.match(r'[^\s",.!?;:]*', following).group()
    if '-' in fragment or '-' in continuation:
        say(reading, line_no, 'word break', 'a word with a hyphen is broken')
        return
    word = fragment + continuation
    if not continuation or not all(is_letter(char) for char in word) \
            or not legal_break(word, len(fragment)):
        say(reading, line_no, 'word break', '"%s-%s" is not a legal hyphenation point'
            % (fragment, continuation))


def check_text(text):
    """Every breach of the display form in a readings file, as text lines."""
    out = []

    def say(reading, line_no, prop, detail):
        where = ('reading %d' % reading + (', line %d' % line_no if line_no else '')
                 if reading else 'file')
        out.append('%s: %s: %s' % (where, prop, detail))

    if '\r' in text:
        say(None, None, 'line ends', 'carriage return found; use LF')
        text = text.replace('\r', '')
    if not text.endswith('\n') or text.endswith('\n\n'):
        say(None, None, 'file end', 'must end with exactly one LF after the last line')
    rows = text.rstrip('\n').split('\n')
    groups, blanks = [], 0
    for row_no, line in enumerate(rows, 1):
        if re.match(r' *\d', line):
            if groups and blanks != 1:
                say(None, None, 'reading separator', '%d empty lines before file line %d, '
                    'needs one' % (blanks, row_no))
            groups.append([])
            blanks = 0
        elif not groups:
            say(None, None, 'file start', 'file line %d comes before the first reading'
                % row_no)
            continue
        if line == '':
            blanks += 1
            continue
        if blanks:
            say(len(groups), None, 'empty line', 'inside the reading')
            blanks = 0
        groups[-1].append(line)
    if len(groups) != COUNT:
        say(None, None, 'readings', '%d found, needs %d' % (len(groups), COUNT))
    stats = [check_reading(reading, lines, say)
             for reading, lines in enumerate(groups[:COUNT], 1)]
    if len(stats) == COUNT:
        size = sum(one.size for one in stats)
        if size != TOTAL_SIZE:
            say(None, None, 'total size', '%d characters, needs %d' % (size, TOTAL_SIZE))
        breaks = sum(one.breaks for one in stats)
        if breaks != TOTAL_BREAKS:
            say(None, None, 'word breaks', '%d in all, needs %d' % (breaks, TOTAL_BREAKS))
    trails = [trail for one in stats for trail in one.trails]
    if trails and 2 * sum(1 for trail in trails if trail in (1, 2)) <= len(trails):
        say(None, None, 'trailing spaces', 'not most often one or two')
    return out


def measure(text):
    """Figures for the report; assumes the text passed the check."""
    blocks = text.rstrip('\n').split('\n\n')
    sizes = [len(block) for block in blocks]
    lines = [block.split('\n') for block in blocks]
    bodies = [reading_lines[:-1] for reading_lines in lines]   # every line but the last
    trails = [len(line) - len(line.rstrip(' ')) for body in bodies for line in body]
    histogram = {trail: trails.count(trail) for trail in sorted(set(trails))}
    breaks = [sum(1 for line in body if re.search(r'[^ ]-$', line.rstrip(' ')))
              for body in bodies]
    widths = [len(line.rstrip(' ')) for body in bodies for line in body]
    return ('%d readings, %d lines, %d characters (shortest %d, longest %d), '
            '%d word breaks (0 to %d per reading), line content %d to %d '
            '(mean %.1f), trailing spaces %s'
            % (len(blocks), sum(map(len, lines)), sum(sizes), min(sizes), max(sizes),
               sum(breaks), max(breaks), min(widths), max(widths),
               sum(widths) / len(widths),
               ', '.join('%d:%d' % pair for pair in histogram.items())))


def check_file(path):
    """Prints every breach in the readings file, or a summary; returns the exit status."""
    with open(path, encoding='utf-8', newline='') as stream:
        text = stream.read()
    breaches = check_text(text)
    for breach in breaches:
        print(breach)
    if breaches:
        print('%d breaches' % len(breaches), file=sys.stderr)
        return 1
    print('ok: ' + measure(text))
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: readings_form.py FILE')
    sys.exit(check_file(sys.argv[1]))
