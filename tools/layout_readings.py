#!/usr/bin/python3
"""Lays the reading prose out into the display lines the program shows.

  /usr/bin/python3 tools/layout_readings.py
      reads assets/readings-prose.txt, writes assets/readings.txt
  /usr/bin/python3 tools/layout_readings.py --check assets/readings.txt
      lists every breach of the display form; exit status 1 if there is any

After rewording a reading, change its paragraph in assets/readings-prose.txt
(one line under its "# k" header, single spaces, no ё) and run the first
command again. All 64 readings are laid out afresh, since sizes and word
breaks are balanced over the whole file. If a paragraph no longer fits, the
tool names the reading and how many characters to add or remove, and writes
nothing.
"""

import argparse
import bisect
import math
import os
import re
import sys
from dataclasses import dataclass, field

import pyphen

COUNT = 64
TOTAL_SIZE = 33426
TOTAL_BREAKS = 205
MAX_BREAKS = 8
SHORTEST = (32, 331)
LONGEST = (50, 744)
LINE_MIN, LINE_MAX = 65, 78
TRAIL_MAX = 5
LAST_MIN, LAST_MAX = 3, 70


def _nums(*parts):
    out = set()
    for p in parts:
        out.update(range(p[0], p[1] + 1) if isinstance(p, tuple) else [p])
    return out


SPACES_BEFORE = {}
for _n, _set in ((5, _nums((1, 6), 8, 13)),
                 (4, _nums(7, (9, 12), (14, 21), 31, 32, (36, 40))),
                 (3, _nums(33, 35, (41, 64))),
                 (2, _nums((22, 30), 34))):
    SPACES_BEFORE.update(dict.fromkeys(_set, _n))
ONE_SPACE_AFTER = _nums((1, 6), 8, 20, 32, 35, 64)
LINES = {}
for _n, _set in ((5, [32, 37, 64]),
                 (6, [14, 25, 27, 34, 44, 49]),
                 (7, [13, 15, 16, 17, 19, 22, 23, 24, 31, 35, 41, 42, 43,
                      53, 56, 58, 59, 62]),
                 (8, [3, 6, 7, 9, 10, 11, 12, 18, 26, 28, 33, 36, 39, 40,
                      45, 47, 52, 54, 55, 57, 60, 63]),
                 (9, [2, 4, 30, 38, 46, 48, 61]),
                 (10, [8, 20, 21, 29, 51]),
                 (11, [1, 5, 50])):
    LINES.update(dict.fromkeys(_set, _n))
SPACE_AFTER_MARK = {4, 8, 9, 11, 13, 14, 15, 16, 17, 21, 22, 23, 27, 28, 29,
                    30, 39, 40, 42, 44, 46, 47, 48, 49, 58, 61, 62, 63}
NO_BREAKS = {17, 27, 37}
QUOTED = {26, 31, 34, 48, 50}
QUOTE_SPANS_LINES = {31}
EXCLAIMED = {14}
BREAKABLE_LINES = sum(n for k, n in LINES.items() if k not in NO_BREAKS)

LETTERS = {chr(c) for c in range(0x410, 0x450)}   # А..я, which leaves out Ё/ё
PUNCT = set('!",-.:;?')
NO_LINE_START = set('ьъйЬЪЙ')

_dic = None


def hyphenator():
    global _dic
    if _dic is None:
        _dic = pyphen.Pyphen(lang='ru_RU')
    return _dic


def prefix(k):
    spaces_after = 1 if k in ONE_SPACE_AFTER else 2
    return ' ' * SPACES_BEFORE[k] + '%d.' % k + ' ' * spaces_after


def final_mark(k):
    return '!' if k in EXCLAIMED else '.'


# ---------------------------------------------------------------- parsing

def parse_prose(text):
    """Returns ({k: paragraph}, [error])."""
    errors = []
    if text.startswith('\ufeff'):
        errors.append('input: starts with a byte order mark')
        text = text[1:]
    if '\r' in text:
        errors.append('input: contains carriage returns; use LF line ends')
        text = text.replace('\r', '')
    paragraphs = {}
    current = None
    for no, line in enumerate(text.split('\n'), 1):
        m = re.fullmatch(r'# (\d+)', line)
        if m:
            current = int(m.group(1))
            if current in paragraphs:
                errors.append('input line %d: reading %d appears twice' % (no, current))
            expected = len(paragraphs) + 1
            if current != expected:
                errors.append('input line %d: header "# %d" where "# %d" was expected'
                              % (no, current, expected))
            paragraphs[current] = None
        elif line == '':
            continue
        elif current is None:
            errors.append('input line %d: text before the first header' % no)
        elif paragraphs[current] is not None:
            errors.append('reading %d: paragraph goes on over more than one line'
                          % current)
        else:
            paragraphs[current] = line
    for k in range(1, COUNT + 1):
        if k not in paragraphs:
            errors.append('reading %d: missing' % k)
        elif paragraphs[k] is None:
            errors.append('reading %d: header without a paragraph' % k)
    extra = sorted(k for k in paragraphs if not 1 <= k <= COUNT)
    for k in extra:
        errors.append('reading %d: there are only %d readings' % (k, COUNT))
    return {k: p for k, p in paragraphs.items() if p and 1 <= k <= COUNT}, errors


def prose_errors(k, para):
    errs = []
    bad = sorted({ch for ch in para if ch not in LETTERS and ch not in PUNCT
                  and ch != ' '})
    if bad:
        errs.append('characters not allowed: %s'
                    % ' '.join('U+%04X %r' % (ord(c), c) for c in bad))
    if para != para.strip(' '):
        errs.append('leading or trailing space')
    if '  ' in para:
        errs.append('double space (the tool adds its own spacing)')
    if re.search(r' [,.!?;:]', para):
        errs.append('space before a punctuation mark')
    if not para.endswith(final_mark(k)):
        errs.append('does not end with "%s"' % final_mark(k))
    quotes = para.count('"')
    want = 2 if k in QUOTED else 0
    if quotes != want:
        errs.append('has %d double quotes, needs %d' % (quotes, want))
    if re.match(r'-(?: |$)', para):
        errs.append('begins with a dash')
    return ['reading %d: %s' % (k, e) for e in errs]


# ------------------------------------------------------------ hyphenation

def is_letter(ch):
    return ch in LETTERS


def word_core(word):
    """(start, end) of the letters of a token without its punctuation."""
    a, b = 0, len(word)
    while a < b and not is_letter(word[a]):
        a += 1
    while b > a and not is_letter(word[b - 1]):
        b -= 1
    return a, b


def legal_break(word, at):
    """May the letters-only word be broken before index at?"""
    if at < 2 or len(word) - at < 2 or word[at] in NO_LINE_START:
        return False
    return at in hyphenator().positions(word.lower())


def hyphen_points(word):
    a, b = word_core(word)
    core = word[a:b]
    if len(core) < 4 or not all(is_letter(c) for c in core):
        return []   # also keeps hyphenated words whole
    return [a + p for p in hyphenator().positions(core.lower())
            if legal_break(core, p)]


# ---------------------------------------------------------- line breaking

IDEAL = 71.5
WEAK_ENDINGS = {'в', 'к', 'с', 'у', 'о', 'а', 'и', 'я', 'на', 'по', 'за',
                'от', 'до', 'не', 'ни', 'из', 'во', 'со', 'ко', 'об'}


@dataclass
class Cand:
    pos: int          # the line's text ends before this index of the paragraph
    nxt: int          # the next line starts here
    hyph: bool
    cost: float = 0.0


@dataclass
class Layout:
    k: int
    para: str
    spans: list       # [(start, end, hyph)] per display line
    cost: float


def candidates(k, para):
    words = para.split(' ')
    cands = []
    off = 0
    for i, w in enumerate(words):
        if k not in NO_BREAKS:
            a, b = word_core(w)
            for j in hyphen_points(w):
                short = min(j - a, b - j) < 3
                cands.append(Cand(off + j, off + j, True, 8 + 12 * short))
        end = off + len(w)
        if i + 1 < len(words) and words[i + 1] != '-':
            weak = w.lower() in WEAK_ENDINGS
            cands.append(Cand(end, end + 1, False, (15 if len(w) == 1 else 4) * weak))
        off = end + 1
    cands.sort(key=lambda c: c.pos)
    return cands


def quote_span(k, para):
    if k in QUOTE_SPANS_LINES and para.count('"') == 2:
        first = para.index('"')
        return first, para.index('"', first + 1)
    return None


def lay_out(k, para):
    """Best layout of the paragraph for every feasible number of word breaks."""
    n_lines = LINES[k]
    pre = len(prefix(k))
    tail = 1 if k in SPACE_AFTER_MARK else 0
    cands = candidates(k, para)
    pos = [c.pos for c in cands]
    span = quote_span(k, para)

    def fits_quote(start, end):
        return span is None or not (start <= span[0] and end > span[1])

    def ends_from(start, extra):
        lo = bisect.bisect_left(pos, start + LINE_MIN - extra - 1)
        hi = bisect.bisect_right(pos, start + LINE_MAX - extra)
        for ci in range(lo, hi):
            c = cands[ci]
            width = extra + c.pos - start + c.hyph
            if LINE_MIN <= width <= LINE_MAX and fits_quote(start, c.pos):
                yield ci, width

    # layer[ci][h]: cheapest (cost, back-pointer) of lines ending at cands[ci]
    # with h word breaks so far; h is kept apart since the total is fixed
    layer = {}
    for ci, width in ends_from(0, pre):
        c = cands[ci]
        layer.setdefault(ci, {})[int(c.hyph)] = ((width - IDEAL) ** 2 + c.cost, None)
    layers = [layer]
    for _ in range(n_lines - 2):
        nxt = {}
        for cj, states in layer.items():
            prev = cands[cj]
            for ci, width in ends_from(prev.nxt, 0):
                c = cands[ci]
                step = (width - IDEAL) ** 2 + c.cost + (25 if c.hyph and prev.hyph else 0)
                for h, (cost, _) in states.items():
                    h2 = h + c.hyph
                    if h2 > MAX_BREAKS:
                        continue
                    slot = nxt.setdefault(ci, {})
                    if h2 not in slot or cost + step < slot[h2][0]:
                        slot[h2] = (cost + step, (cj, h))
        layer = nxt
        layers.append(layer)

    best = {}
    for cj, states in layer.items():
        start = cands[cj].nxt
        width = len(para) - start + tail
        if not LAST_MIN <= width <= LAST_MAX or not fits_quote(start, len(para)):
            continue
        step = max(0, 25 - width) * 3 + (150 if width < 12 else 0)   # no stub last line
        for h, (cost, _) in states.items():
            if h not in best or cost + step < best[h][0]:
                best[h] = (cost + step, cj)

    result = {}
    for h, (cost, ci) in best.items():
        ends = []
        hh = h
        for layer in reversed(layers):
            ends.append(ci)
            back = layer[ci][hh][1]
            if back is None:
                break
            ci, hh = back
        ends.reverse()
        spans, start = [], 0
        for ci in ends:
            c = cands[ci]
            spans.append((start, c.pos, c.hyph))
            start = c.nxt
        spans.append((start, len(para), False))
        result[h] = Layout(k, para, spans, cost)
    return result


def length_miss(k, para):
    """Characters the paragraph is short (<0) or long (>0) by; 0 if the
    plain arithmetic allows a layout."""
    n = LINES[k] - 1
    pre = len(prefix(k))
    tail = 1 if k in SPACE_AFTER_MARK else 0
    hmax = 0 if k in NO_BREAKS else MAX_BREAKS
    # the body's text grows by one hyphen per word break and loses one space per line break
    text = pre + len(para) - n
    shortest = n * LINE_MIN + LAST_MIN - tail - hmax - 2 * LINES[k]
    longest = n * LINE_MAX + LAST_MAX - tail - 2
    size_low = (SHORTEST[1] if k == SHORTEST[0] else SHORTEST[1] + 1) - (
        pre + len(para) + 2 * hmax + tail + TRAIL_MAX * n + 2 * LINES[k])
    size_high = (LONGEST[1] if k == LONGEST[0] else LONGEST[1] - 1) - (
        pre + len(para) + tail + 2)
    if text < shortest or size_low > 0:
        return -max(shortest - text, size_low, 1)
    if text > longest or size_high < 0:
        return max(text - longest, -size_high, 1)
    return 0


# ---------------------------------------------------------------- spacing

def natural_quirks(n_lines):
    return 2 + n_lines // 3


def natural_extra(k):
    """Trailing and quirk spaces of an unstretched reading."""
    return 1.5 * (LINES[k] - 1) + natural_quirks(LINES[k])


@dataclass
class Spacing:
    inserts: dict = field(default_factory=dict)   # paragraph index -> spaces put before it
    placed: int = 0


def _spread(count, k, salt):
    """An order of range(count) that scatters neighbours, fixed per reading."""
    if count == 1:
        return [0]
    stride = max(1, round(count * 0.618))
    while math.gcd(stride, count) != 1:
        stride += 1
    start = (k * 7 + salt) % count
    return [(start + i * stride) % count for i in range(count)]


def place_quirks(lay, amount):
    """Adds doubled spaces and spaces before commas or full stops, up to
    `amount` characters, scattered over the lines."""
    para, k = lay.para, lay.k
    pre = len(prefix(k))
    tail = 1 if k in SPACE_AFTER_MARK else 0
    last = len(lay.spans) - 1
    guard = min(len(para) - 25, para.rindex(' '))   # keep the very end plain
    room, gaps, marks = [], [], []
    for i, (s, e, hyph) in enumerate(lay.spans):
        width = (pre if i == 0 else 0) + e - s + hyph
        room.append(LAST_MAX - width - tail if i == last else LINE_MAX - width)
        g, m = [], []
        for j in range(s + 1, e - 1):
            ch = para[j]
            if j >= guard:
                break
            if ch == ' ' and para[j - 1] != '-' and para[j + 1] != '-':
                g.append(j)
            elif ch in ',.' and is_letter(para[j - 1]):
                m.append(j)
        gaps.append(g)
        marks.append(m)
    sp = Spacing()
    used = [[] for _ in lay.spans]
    order = _spread(len(lay.spans), k, 3)
    want = 'gap'
    have = {'gap': 0, 'mark': 0}

    def pick(i, kind):
        pool = [j for j in (gaps[i] if kind == 'gap' else marks[i])
                if all(abs(j - u) > 3 for u in used[i])]
        if not pool:
            return None
        s, e, _ = lay.spans[i]
        aim = s + (e - s) * (0.2 + 0.6 * ((k * 37 + i * 17 + len(used[i]) * 29) % 61) / 60)
        return min(pool, key=lambda j: (abs(j - aim), j))

    for per_line in (1, 2, 3):
        for i in order:
            if sp.placed >= amount:
                break
            if len(used[i]) >= per_line or room[i] < 1:
                continue
            kinds = [want, 'mark' if want == 'gap' else 'gap']
            missing = [kd for kd in kinds if not have[kd]]
            if amount - sp.placed <= len(missing):
                kinds = missing     # both kinds must appear at least once
            for kind in kinds:
                j = pick(i, kind)
                if j is not None:
                    sp.inserts[j] = ' '
                    used[i].append(j)
                    room[i] -= 1
                    sp.placed += 1
                    have[kind] += 1
                    want = 'mark' if kind == 'gap' else 'gap'
                    break
    # widen doubled spaces to triples if more is wanted
    for i in order:
        for j in used[i]:
            if sp.placed < amount and room[i] >= 1 and para[j] == ' ' \
                    and sp.inserts[j] == ' ':
                sp.inserts[j] = '  '
                room[i] -= 1
                sp.placed += 1
    if not have['gap'] or not have['mark']:
        sp.placed = -1
    return sp


def quirk_capacity(lay):
    return place_quirks(lay, 2 * LINES[lay.k]).placed


def split_extra(extra, n, cap, n_lines):
    """Shares the characters to add between trailing spaces and quirks,
    keeping trailing spaces at one or two and quirks few where possible."""
    t, q = n, 2
    rest = extra - t - q
    if rest < 0:
        t += rest
        rest = 0
    nat = natural_quirks(n_lines)
    for which, limit in (('q', nat), ('t', 2 * n), ('q', nat + 2),
                         ('t', 4 * n), ('q', cap), ('t', TRAIL_MAX * n)):
        if which == 't':
            step = max(0, min(rest, limit - t))
            t += step
        else:
            step = max(0, min(rest, limit - q))
            q += step
        rest -= step
    if rest or t < 0 or q > cap:
        return None
    return t, q


def trailing(total, n, k):
    base, rest = divmod(total, n)
    phase = (k * 0.618) % 1
    out = [base + math.floor((i + 1) * rest / n + phase) - math.floor(i * rest / n + phase)
           for i in range(n)]
    if k % 4 == 0 and 1 in out and 2 in out:     # an occasional 0 and 3
        out[out.index(1)] = 0
        out[len(out) - 1 - out[::-1].index(2)] = 3
    return out


def render(lay, spacing, trail):
    k, para = lay.k, lay.para
    lines = []
    for i, (s, e, hyph) in enumerate(lay.spans):
        text = ''.join(spacing.inserts.get(j, '') + para[j] for j in range(s, e))
        text = (prefix(k) if i == 0 else '') + text + ('-' if hyph else '')
        if i < len(trail):
            text += ' ' * trail[i]
        elif k in SPACE_AFTER_MARK:
            text += ' '
        lines.append(text)
    return lines


# ------------------------------------------------------- whole-file plan

def plan(paragraphs):
    """Returns ({k: display lines}, [error], [note])."""
    errors, notes = [], []
    options = {}
    for k in range(1, COUNT + 1):
        para = paragraphs[k]
        opts = lay_out(k, para)
        if not opts:
            miss = length_miss(k, para)
            if miss < 0:
                errors.append('reading %d: too short for %d lines by about %s'
                              % (k, LINES[k], _chars(-miss)))
            elif miss > 0:
                errors.append('reading %d: too long for %d lines by about %s'
                              % (k, LINES[k], _chars(miss)))
            elif quote_span(k, para) and lay_out(k, para.replace('"', "'")):
                errors.append('reading %d: no line break can fall inside its quoted phrase; '
                              'move the phrase or make it longer' % k)
            else:
                errors.append('reading %d: no set of line breaks fits %d lines; '
                              'reword it slightly (change its length by 5 to 15 characters)'
                              % (k, LINES[k]))
        options[k] = opts
    if errors:
        return None, errors, notes

    def base(k, h):
        return len(prefix(k)) + len(paragraphs[k]) + 2 * h + (k in SPACE_AFTER_MARK)

    caps = {}
    scored = {}
    for k, opts in options.items():
        ideal = 0 if k in NO_BREAKS else TOTAL_BREAKS * LINES[k] / BREAKABLE_LINES
        scored[k] = {}
        for h, lay in opts.items():
            caps[k, h] = quirk_capacity(lay)
            cost = lay.cost + 12 * (h - ideal) ** 2
            fixed = dict((SHORTEST, LONGEST)).get(k)
            if fixed is not None:
                extra = fixed - base(k, h)
                if split_extra(extra, LINES[k] - 1, caps[k, h], LINES[k]) is None:
                    continue
                cost += 6 * (extra - natural_extra(k)) ** 2
            else:
                natural = base(k, h) + natural_extra(k)
                cost += 6 * max(0, natural - LONGEST[1] + 1, SHORTEST[1] + 1 - natural) ** 2
            if caps[k, h] >= 2:
                scored[k][h] = cost
        if not scored[k]:
            errors.append('reading %d: its length leaves no room for the spacing quirks '
                          'and sizes; %s' % (k, _size_hint(k, paragraphs[k])))
    if errors:
        return None, errors, notes

    # knapsack: word breaks per reading summing to the fixed total
    table = {0: (0.0, [])}
    for k in range(1, COUNT + 1):
        nxt = {}
        for total, (cost, picks) in table.items():
            for h, c in scored[k].items():
                t = total + h
                if t <= TOTAL_BREAKS and (t not in nxt or cost + c < nxt[t][0]):
                    nxt[t] = (cost + c, picks + [h])
        table = nxt
    if TOTAL_BREAKS not in table:
        return None, ['the readings allow at most %d word breaks, %d are needed'
                      % (max(table), TOTAL_BREAKS)], notes
    picks = dict(zip(range(1, COUNT + 1), table[TOTAL_BREAKS][1]))

    # sizes: fixed ones first, the rest shifted from their natural size in step
    sizes, lo, hi, weight = {}, {}, {}, {}
    for k in range(1, COUNT + 1):
        h = picks[k]
        n = LINES[k] - 1
        b = base(k, h)
        lo[k] = max(b + 2, SHORTEST[1] + 1)
        hi[k] = min(b + caps[k, h] + TRAIL_MAX * n, LONGEST[1] - 1)
        weight[k] = b + natural_extra(k)
        if lo[k] > hi[k]:
            errors.append('reading %d: %s' % (k, _size_hint(k, paragraphs[k])))
    if errors:
        return None, errors, notes
    sizes[SHORTEST[0]] = SHORTEST[1]
    sizes[LONGEST[0]] = LONGEST[1]
    free = [k for k in range(1, COUNT + 1) if k not in sizes]
    goal = TOTAL_SIZE - sum(sizes.values())
    gap = round(goal - sum(weight[k] for k in free))
    advice = ('the readings together are about %d characters %s for an even layout of '
              '%d in all; %s several of them'
              % (abs(gap), 'short' if gap > 0 else 'long', TOTAL_SIZE,
                 'lengthen' if gap > 0 else 'shorten'))
    if not sum(lo[k] for k in free) <= goal <= sum(hi[k] for k in free):
        return None, [advice], notes
    if abs(gap) >= 2 * COUNT:
        notes.append(advice)

    def shifted(lam):
        return {k: min(hi[k], max(lo[k], weight[k] + lam * LINES[k])) for k in free}

    a, b = -100.0, 100.0
    for _ in range(100):
        mid = (a + b) / 2
        if sum(shifted(mid).values()) < goal:
            a = mid
        else:
            b = mid
    real = shifted(b)
    for k in free:
        sizes[k] = math.floor(real[k])
    rest = goal - sum(sizes[k] for k in free)
    moved = True
    while rest and moved:
        moved = False
        for k in sorted(free, key=lambda k: (-(real[k] - sizes[k]), k)):
            step = 1 if rest > 0 else -1
            if rest and lo[k] <= sizes[k] + step <= hi[k]:
                sizes[k] += step
                rest -= step
                moved = True

    laid = {}
    for k in range(1, COUNT + 1):
        lay = options[k][picks[k]]
        n = LINES[k] - 1
        extra = sizes[k] - base(k, picks[k])
        split = split_extra(extra, n, caps[k, picks[k]], LINES[k])
        if split is None:
            errors.append('reading %d: cannot reach %d characters; %s'
                          % (k, sizes[k], _size_hint(k, paragraphs[k])))
            continue
        t, q = split
        spacing = place_quirks(lay, q)
        if spacing.placed != q:
            errors.append('reading %d: could place only %d of %d spacing quirks'
                          % (k, spacing.placed, q))
            continue
        laid[k] = render(lay, spacing, trailing(t, n, k))
        look = extra - natural_extra(k)
        if t > 2.5 * n or t < 0.75 * n or q > LINES[k] + 2:
            notes.append('reading %d: spacing stretched to fit (%d trailing spaces over %d '
                         'lines, %d quirk spaces); %s its prose by about %d characters '
                         'would look more natural'
                         % (k, t, n, q, 'lengthening' if look > 0 else 'shortening',
                            abs(round(look))))
    return (None if errors else laid), errors, notes


def natural_size(k, para):
    """Size with a typical share of word breaks and spacing."""
    h = 0 if k in NO_BREAKS else round(TOTAL_BREAKS * LINES[k] / BREAKABLE_LINES)
    return len(prefix(k)) + len(para) + 2 * h + (k in SPACE_AFTER_MARK) + natural_extra(k)


def _size_hint(k, para):
    miss = length_miss(k, para)
    natural = natural_size(k, para)
    if k in (SHORTEST[0], LONGEST[0]):
        aim = dict((SHORTEST, LONGEST))[k]
    else:
        aim = min(max(natural, SHORTEST[1] + 1), LONGEST[1] - 1)
    look = round(aim - natural)
    if miss < 0:
        return ('lengthen it by at least %s (about %d for an even look)'
                % (_chars(-miss), max(-miss, look)))
    if miss > 0:
        return ('shorten it by at least %s (about %d for an even look)'
                % (_chars(miss), max(miss, -look)))
    return 'change its length by 5 to 15 characters'


def _chars(n):
    return '%d character%s' % (n, '' if n == 1 else 's')


def format_file(laid):
    return '\n\n'.join('\n'.join(laid[k]) for k in range(1, COUNT + 1)) + '\n'


# --------------------------------------------------------------- checking

@dataclass
class Stats:
    size: int = 0
    breaks: int = 0
    trails: list = field(default_factory=list)


def check_reading(k, lines, say):
    """Checks one reading's display lines; returns its Stats."""
    st = Stats(size=len('\n'.join(lines)))
    if len(lines) != LINES[k]:
        say(k, None, 'line count', 'has %d lines, needs %d' % (len(lines), LINES[k]))
    m = re.match(r'( *)(\d+)\.( *)', lines[0])
    if not m:
        say(k, 1, 'number prefix', 'missing')
        body0 = 0
    else:
        before, num, after = len(m.group(1)), int(m.group(2)), len(m.group(3))
        if num != k:
            say(k, 1, 'number prefix', 'number %d where %d belongs' % (num, k))
        if before != SPACES_BEFORE[k]:
            say(k, 1, 'number prefix', '%d spaces before the number, needs %d'
                % (before, SPACES_BEFORE[k]))
        want_after = 1 if k in ONE_SPACE_AFTER else 2
        if after != want_after:
            say(k, 1, 'number prefix', '%d spaces after the full stop, needs %d'
                % (after, want_after))
        body0 = m.end()
    last = len(lines) - 1
    quirk_lines = set()
    runs = marks = 0
    quote_lines = []
    for i, line in enumerate(lines):
        no = i + 1
        body = line[body0:] if i == 0 else line
        content = line.rstrip(' ')
        body_content = body.rstrip(' ')
        trail = len(line) - len(content)
        bad = sorted({ch for ch in body if ch not in LETTERS and ch not in PUNCT
                      and ch != ' '})
        if bad:
            say(k, no, 'characters', 'not allowed: %s'
                % ' '.join('U+%04X' % ord(c) for c in bad))
        if i > 0 and line.startswith(' '):
            say(k, no, 'line start', 'begins with a space')
        if line == '':
            say(k, no, 'empty line', 'inside the reading')
        if body_content.startswith('-'):
            say(k, no, 'line start', 'begins with a dash')
        quote_lines += [i] * line.count('"')
        for run in re.finditer(r' +', body_content):
            if len(run.group()) > 3:
                say(k, no, 'spacing', 'a run of %d spaces' % len(run.group()))
            elif len(run.group()) > 1:
                runs += 1
                quirk_lines.add(i)
        for mk in re.finditer(r'(?<=\S) +(?=[,.])', body_content):
            if i == last and mk.end() == len(body_content) - 1:
                say(k, no, 'spacing', 'space before the final mark')
            else:
                marks += 1
                quirk_lines.add(i)
        if i < last:
            st.trails.append(trail)
            if not LINE_MIN <= len(content) <= LINE_MAX:
                say(k, no, 'line length', '%d characters of content, needs %d to %d'
                    % (len(content), LINE_MIN, LINE_MAX))
            if trail > TRAIL_MAX:
                say(k, no, 'trailing spaces', '%d, at most %d' % (trail, TRAIL_MAX))
            if len(content) >= 2 and content[-1] == '-' and content[-2] != ' ':
                st.breaks += 1
                check_break(k, no, content, lines[i + 1], say)
        else:
            if not LAST_MIN <= len(line) <= LAST_MAX:
                say(k, no, 'last line length', '%d characters, needs %d to %d'
                    % (len(line), LAST_MIN, LAST_MAX))
            if not content.endswith(final_mark(k)):
                say(k, no, 'final mark', 'does not end with "%s"' % final_mark(k))
            want = 1 if k in SPACE_AFTER_MARK else 0
            if trail != want:
                say(k, no, 'space after the final mark', '%d, needs %d' % (trail, want))
            if re.search(r'\S {2,}\S+$', content):
                say(k, no, 'spacing', 'doubled space at the very end')
    if runs == 0:
        say(k, None, 'spacing', 'no run of two or three spaces between words')
    if marks == 0:
        say(k, None, 'spacing', 'no space before a comma or full stop inside a line')
    if runs + marks >= 2 and len(quirk_lines) == 1:
        say(k, None, 'spacing', 'all spacing quirks on line %d' % (min(quirk_lines) + 1))
    if st.breaks > MAX_BREAKS:
        say(k, None, 'word breaks', '%d, at most %d' % (st.breaks, MAX_BREAKS))
    if k in NO_BREAKS and st.breaks:
        say(k, None, 'word breaks', '%d, needs none' % st.breaks)
    want_q = 2 if k in QUOTED else 0
    if len(quote_lines) != want_q:
        say(k, None, 'double quotes', '%d, needs %d' % (len(quote_lines), want_q))
    elif k in QUOTE_SPANS_LINES and quote_lines[0] == quote_lines[1]:
        say(k, quote_lines[0] + 1, 'double quotes', 'the pair must enclose a line break')
    if k == SHORTEST[0] or k == LONGEST[0]:
        want = SHORTEST[1] if k == SHORTEST[0] else LONGEST[1]
        if st.size != want:
            say(k, None, 'size', '%d characters, needs exactly %d' % (st.size, want))
    elif not SHORTEST[1] < st.size < LONGEST[1]:
        say(k, None, 'size', '%d characters, needs more than %d and less than %d'
            % (st.size, SHORTEST[1], LONGEST[1]))
    return st


def check_break(k, no, content, following, say):
    frag = re.search(r'[^\s",.!?;:]*(?=-$)', content).group()
    cont = re.match(r'[^\s",.!?;:]*', following).group()
    if '-' in frag or '-' in cont:
        say(k, no, 'word break', 'a word with a hyphen is broken')
        return
    word = frag + cont
    if not cont or not all(is_letter(c) for c in word) or not legal_break(word, len(frag)):
        say(k, no, 'word break', '"%s-%s" is not a legal hyphenation point' % (frag, cont))


def check_text(text):
    """Every breach of the display form in a readings file, as text lines."""
    out = []

    def say(k, no, prop, detail):
        where = 'reading %d' % k + (', line %d' % no if no else '') if k else 'file'
        out.append('%s: %s: %s' % (where, prop, detail))

    if '\r' in text:
        say(None, None, 'line ends', 'carriage return found; use LF')
        text = text.replace('\r', '')
    if not text.endswith('\n') or text.endswith('\n\n'):
        say(None, None, 'file end', 'must end with exactly one LF after the last line')
    rows = text.rstrip('\n').split('\n')
    groups, blanks = [], 0
    for no, line in enumerate(rows, 1):
        if re.match(r' *\d', line):
            if groups and blanks != 1:
                say(None, None, 'reading separator', '%d empty lines before file line %d, '
                    'needs one' % (blanks, no))
            groups.append([])
            blanks = 0
        elif not groups:
            say(None, None, 'file start', 'file line %d comes before the first reading' % no)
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
    stats = [check_reading(k, lines, say)
             for k, lines in enumerate(groups[:COUNT], 1)]
    if len(stats) == COUNT:
        size = sum(s.size for s in stats)
        if size != TOTAL_SIZE:
            say(None, None, 'total size', '%d characters, needs %d' % (size, TOTAL_SIZE))
        breaks = sum(s.breaks for s in stats)
        if breaks != TOTAL_BREAKS:
            say(None, None, 'word breaks', '%d in all, needs %d' % (breaks, TOTAL_BREAKS))
    trails = [t for s in stats for t in s.trails]
    if trails and 2 * sum(1 for t in trails if t in (1, 2)) <= len(trails):
        say(None, None, 'trailing spaces', 'not most often one or two')
    return out


def measure(text):
    """Figures for the report; assumes the text passed the check."""
    blocks = text.rstrip('\n').split('\n\n')
    sizes = [len(b) for b in blocks]
    lines = [b.split('\n') for b in blocks]
    trails = [len(l) - len(l.rstrip(' ')) for ls in lines for l in ls[:-1]]
    hist = {t: trails.count(t) for t in sorted(set(trails))}
    breaks = [sum(1 for l in ls[:-1] if re.search(r'[^ ]-$', l.rstrip(' '))) for ls in lines]
    widths = [len(l.rstrip(' ')) for ls in lines for l in ls[:-1]]
    return ('%d readings, %d lines, %d characters (shortest %d, longest %d), '
            '%d word breaks (0 to %d per reading), line content %d to %d '
            '(mean %.1f), trailing spaces %s'
            % (len(blocks), sum(map(len, lines)), sum(sizes), min(sizes), max(sizes),
               sum(breaks), max(breaks), min(widths), max(widths),
               sum(widths) / len(widths),
               ', '.join('%d:%d' % kv for kv in hist.items())))


# ------------------------------------------------------------------- main

def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--check', metavar='FILE', help='only check an existing readings file')
    ap.add_argument('--input', default=os.path.join(root, 'assets', 'readings-prose.txt'))
    ap.add_argument('--output', default=os.path.join(root, 'assets', 'readings.txt'))
    args = ap.parse_args(argv)

    if args.check:
        with open(args.check, encoding='utf-8', newline='') as f:
            text = f.read()
        breaches = check_text(text)
        for b in breaches:
            print(b)
        if breaches:
            print('%d breaches' % len(breaches), file=sys.stderr)
            return 1
        print('ok: ' + measure(text))
        return 0

    with open(args.input, encoding='utf-8', newline='') as f:
        paragraphs, errors = parse_prose(f.read())
    for k, para in sorted(paragraphs.items()):
        errors += prose_errors(k, para)
    if not errors:
        laid, errors, notes = plan(paragraphs)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print('nothing written', file=sys.stderr)
        return 1
    for n in notes:
        print('note: ' + n)
    text = format_file(laid)
    breaches = check_text(text)
    if breaches:
        for b in breaches:
            print(b, file=sys.stderr)
        print('the layout fails its own check; nothing written', file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    print('wrote %s: %s' % (args.output, measure(text)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
