#!/usr/bin/python3
"""Lays the reading prose out into the display lines the program shows.

  /usr/bin/python3 tools/layout_readings.py
      reads assets/readings-prose.txt, writes assets/readings.txt
  /usr/bin/python3 tools/layout_readings.py --check assets/readings.txt
      lists every breach of the display form; exit status 1 if there is any
  /usr/bin/python3 tools/layout_readings.py --faults assets/readings.txt
      counts, by kind, the line ends a typesetter would not sign, and names them

After rewording a reading, change its paragraph in assets/readings-prose.txt
(one line under its "# k" header, single spaces, no ё) and run the first
command again. All 64 readings are laid out afresh, since sizes and word
breaks are balanced over the whole file. If a paragraph no longer fits, the
tool names the reading and how many characters to add or remove, and writes
nothing.

The form the layout must meet, and the checker, are in tools/readings_form.py.
"""

import argparse
import bisect
import math
import os
import re
import sys
from dataclasses import dataclass, field

# QUOTED, check_break and hyphenator are not used here but offered on, for the tool tests.
from readings_form import (  # noqa: F401
    COUNT, KEY_PHRASES, LAST_MAX, LAST_MIN, LETTERS, LINE_MAX, LINE_MIN, LINES, LONGEST, MAX_BREAKS,
    NO_BREAKS, PUNCT, QUOTE_SPANS_LINES, QUOTED, SHORTEST, SPACE_AFTER_MARK, TOTAL_BREAKS,
    TOTAL_SIZE, TRAIL_MAX, check_break, check_file, check_text, final_mark, hyphenator,
    is_letter, legal_break, measure, prefix, quote_count, running_text)

BREAKABLE_LINES = sum(count for reading, count in LINES.items() if reading not in NO_BREAKS)

# ----------------------------------------------------------- cost weights
# The layout takes the cheapest line breaks, word breaks and sizes; these weigh them.
IDEAL_WIDTH = 71.5          # line content aimed at; a line costs the square of its miss
HYPHEN_COST = 8             # a word broken at a line end reads worse than a whole one
SHORT_PART = 3              # fewer letters than this on one side of a word break...
SHORT_HYPHEN_COST = 12      # ...make the break look careless, so it costs this much more
FOUR_LETTER_COST = 80       # a four-letter word broken 2+2 ("се-бя") reads as two scraps
OFF_SEAM_COST = 30          # a compound broken away from its seam ("Вели-кодушие")
HYPHEN_RUN_COST = 45        # word breaks on two lines in a row start a ladder of hyphens...
HYPHEN_LADDER_COST = 150    # ...and a third one makes it
SHORT_LAST_WIDTH = 25       # a last line narrower than this looks like an afterthought...
SHORT_LAST_COST = 3         # ...and costs this much for each character it falls short
BREAK_SHARE_COST = 12       # word breaks off the reading's fair share of the total (squared)
SIZE_STRETCH_COST = 6       # size off the natural one (squared): spacing must make it up
# What a typesetter would not sign: each costs more than the line widths and the file's
# shares of word breaks and sizes can win back, so that one is left only where the prose
# allows no layout without one; the least bad of them, a ladder of hyphens, costs least.
SHORT_WORD_END_COST = 270   # "не", "в", "для"... left at a line end, torn from its word
WEAK_WORD_END_COST = 20     # a lesser particle there ("ни", "же", "ли")
WORDLIKE_HEAD_COST = 270    # the part before the hyphen reads as a word ("не-", "пол-", "Ваше-")
TORN_PREFIX_COST = 180      # a prefix torn with one letter of the root ("поз-воляют")
POLITE_PRONOUN_COST = 270   # the capital "Вы" forms broken ("Ва-шей")
LAST_FRAGMENT_COST = 500    # the last line starting with the tail of a broken word
STUB_LAST_COST = 1000       # a last line shorter than the number's prefix
CARRIED_WORD_COST = 300     # the piece carried to the next line reads as a word ("нуж-но")
FUNCTION_WORD_COST = 300    # a short function word broken ("ко-гда", "меж-ду")
TWO_LETTER_CARRY_COST = 10  # two letters carried over; plan() raises it to keep the file's limit
OFF_MORPHEME_COST = 8       # a break off the word's morpheme seam, where it has one

MIN_QUIRKS = 2              # at least one doubled space and one space before a mark


# ---------------------------------------------------------------- parsing

def parse_prose(text):
    """Returns ({reading: paragraph}, [error])."""
    errors = []
    if text.startswith('\ufeff'):
        errors.append('input: starts with a byte order mark')
        text = text[1:]
    if '\r' in text:
        errors.append('input: contains carriage returns; use LF line ends')
        text = text.replace('\r', '')
    paragraphs = {}
    current = None
    for line_no, line in enumerate(text.split('\n'), 1):
        header = re.fullmatch(r'# (\d+)', line)
        if header:
            current = int(header.group(1))
            if current in paragraphs:
                errors.append('input line %d: reading %d appears twice' % (line_no, current))
            expected = len(paragraphs) + 1
            if current != expected:
                errors.append('input line %d: header "# %d" where "# %d" was expected'
                              % (line_no, current, expected))
            paragraphs[current] = None
        elif line == '':
            continue
        elif current is None:
            errors.append('input line %d: text before the first header' % line_no)
        elif paragraphs[current] is not None:
            errors.append('reading %d: paragraph goes on over more than one line'
                          % current)
        else:
            paragraphs[current] = line
    for reading in range(1, COUNT + 1):
        if reading not in paragraphs:
            errors.append('reading %d: missing' % reading)
        elif paragraphs[reading] is None:
            errors.append('reading %d: header without a paragraph' % reading)
    extra = sorted(reading for reading in paragraphs if not 1 <= reading <= COUNT)
    for reading in extra:
        errors.append('reading %d: there are only %d readings' % (reading, COUNT))
    return ({reading: paragraph for reading, paragraph in paragraphs.items()
             if paragraph and 1 <= reading <= COUNT}, errors)


def prose_errors(reading, paragraph):
    found = []
    bad = sorted({char for char in paragraph if char not in LETTERS and char not in PUNCT
                  and char != ' '})
    if bad:
        found.append('characters not allowed: %s'
                     % ' '.join('U+%04X %r' % (ord(char), char) for char in bad))
    if paragraph != paragraph.strip(' '):
        found.append('leading or trailing space')
    if '  ' in paragraph:
        found.append('double space (the tool adds its own spacing)')
    if re.search(r' [,.!?;:]', paragraph):
        found.append('space before a punctuation mark')
    if not paragraph.endswith(final_mark(reading)):
        found.append('does not end with "%s"' % final_mark(reading))
    quotes = paragraph.count('"')
    want = quote_count(reading)
    if quotes != want:
        found.append('has %d double quotes, needs %d' % (quotes, want))
    if re.match(r'-(?: |$)', paragraph):
        found.append('begins with a dash')
    phrase = KEY_PHRASES.get(reading)
    if phrase is not None and phrase not in paragraph:
        found.append('lacks its key phrase "%s"' % phrase)
    return ['reading %d: %s' % (reading, error) for error in found]


# ------------------------------------------------------------ hyphenation

def word_core(word):
    """(start, end) of the letters of a token without its punctuation."""
    start, end = 0, len(word)
    while start < end and not is_letter(word[start]):
        start += 1
    while end > start and not is_letter(word[end - 1]):
        end -= 1
    return start, end


# First parts of the compounds in the readings: a break at the seam reads best.
COMPOUND_FIRST_PARTS = ('благо', 'велико', 'добро', 'едино', 'зло', 'мимо', 'противо',
                        'равно', 'само', 'свое', 'сию')


def compound_seam(core):
    """Index of the seam in a compound's letters, or None."""
    lower = core.lower()
    for part in COMPOUND_FIRST_PARTS:
        if lower.startswith(part) and len(lower) - len(part) >= 4:
            return len(part)
    return None


def hyphen_points(word):
    start, end = word_core(word)
    core = word[start:end]
    if len(core) < 4 or not all(is_letter(char) for char in core):
        return []   # also keeps hyphenated words whole
    return [start + point for point in hyphenator().positions(core.lower())
            if legal_break(core, point)]


# ------------------------------------------------------------ typesetting

# Words that belong with the word after them: left at a line end they hang.
SHORT_WORDS = {'не', 'но', 'а', 'и', 'в', 'с', 'к', 'у', 'о', 'по', 'за', 'на', 'от', 'до',
               'из', 'для', 'без', 'при', 'над', 'под', 'во', 'со', 'ко', 'об', 'обо', 'ото',
               'изо', 'про', 'через', 'перед', 'между'}
WEAK_WORDS = {'ни', 'же', 'ли', 'бы', 'я', 'ну', 'да'}
# Short words a piece of a broken word may read as; the prose's own words count too.
COMMON_WORDS = set("""
не ни на но во по за до да же ли бы ну то та те тот так как там тут вот где кто что чем тем
том той его ее ей ему их им мы он она оно они вы ты я все вся всем всех уже еще или лишь даже
если ведь сам сама само сами мой моя мое мои наш ваш ваша ваше наша наше свой своя свое
полно полна полны полон пол мал мала мало рад рада рады прав права нов стар добр зол зла зло
тих лих нем ней нее них ним один одна одно одни раз два три сто пять
вода гора лес дом мир сила дело путь нос рот сон сад род рай рак рог рой ров сок сор суд сук
сыр сын сом ток тон трон тур ус ум ад бег бок бор бой боль бык век вес вид воз вой вол вор
газ гул дар дед дно дуб дух дым ель жар жир жук зал зуб ил кит клад кол кон кот лад лай лик
лоб лось лук луч люд мать мера мех миг мол мост муж мыс нож ночь нрав пар пир пень пес пух
пыл раб рожь роль рука свет сеть смех стол страх суть тело тень тыл узел хор царь цель час
чин шаг шар шов шум шут щит юг яд яма дур дура лень лесть ложь мел мера мина нить ода перо
плод поле река роса соль сор стая суша тайна тема труд ум чаша шея шило щель
был была было были будь буду будет быть есть ест пил пить лить шить бить мыть жить жил жила
дал дала дать дай взял брал стал стала стало стали шел шла шло шли мог могу может вел вела
лег сел села сели стой пой пей лей бей шей мой ной дуй ждал ждет знал знать нес несет лежит
ниже выше лучше больше меньше вне нас вас нам вам нами вами себе нет надо можно нужно тоже
""".split())
# Short words no typesetter breaks: they read at a glance, and their pieces read as
# other words or as nothing ("ко-гда", "со-бой", "меж-ду", "пото-му").
FUNCTION_WORDS = set("""
когда тогда всегда никогда иногда покуда пока тоже также только даже лишь уже еще
чтобы будто словно если хотя ибо иначе либо зато однако
собой тобой мной мною тобою собою себя себе него нему ними нее ней
потому поэтому почему оттого отчего затем зачем потом сейчас теперь тотчас
между перед через после около кроме среди вокруг возле против ради сквозь вдоль
вместо внутри снаружи напротив позади впереди сверху снизу извне
здесь туда сюда оттуда отсюда всюду везде куда откуда никуда нигде
очень более менее весьма почти вовсе совсем снова опять сразу всего
этот эта это эти этого этой этому этим этих этими того тому тех теми
такой такая такое такие таким таких такого такому какой какая какое какие каким каких
какого свой своя свое свои своей своего своим своих своему своими
один одна одно одни одной одного одним одних весь вся все всех всем всеми всей всему
нечто ничто никто некто ничего нечего никого никому ничем
""".split())
# Morpheme seams, where a word breaks along its make-up: after a prefix ("при-ходит"),
# before a suffix ("осторож-ность", "учи-теля", "поведе-ние").
SEAM_PREFIXES = ('без', 'бес', 'вз', 'вс', 'воз', 'вос', 'вы', 'из', 'ис', 'над', 'об', 'от',
                 'пере', 'под', 'пред', 'пре', 'при', 'про', 'раз', 'рас', 'со')
SEAM_SUFFIX = re.compile('(?:ност|ост|ств|тел|ник|ниц|щик|чик|тиц|лив|чив|ческ|ени|ани|'
                         'ни|ти|ци)[аяоеиыуюйьмхв]{0,4}')
TWO_LETTER_CARRIES = 20     # two-letter pieces carried to the next line, at most in all
PREFIXES = ('без', 'бес', 'в', 'вз', 'вс', 'во', 'воз', 'вос', 'вы', 'до', 'за', 'из', 'ис',
            'на', 'над', 'о', 'об', 'от', 'пере', 'по', 'под', 'пред', 'при', 'про', 'раз',
            'рас', 'с', 'со', 'у')
# Before a hyphen a prefix reads as a prefix, even one that is a word too ("при-", "из-"),
# save the shortest and commonest prepositions, which read as the word ("на-пор", "во-круг").
READ_AS_PREFIX = set(PREFIXES) - {'на', 'во', 'до', 'по', 'за'}
POLITE_FORMS = {'вас', 'вам', 'вами', 'ваш', 'ваша', 'ваше', 'вашего', 'вашей', 'вашему',
                'вашим', 'вашими', 'ваших', 'вашу', 'ваши'}


def known_words(texts):
    """The words a piece may read as: COMMON_WORDS and every word of the texts, in
    small letters."""
    found = set(COMMON_WORDS)
    for text in texts:
        found.update(word.lower() for word in re.findall('[%s]+' % ''.join(sorted(LETTERS)), text))
    return found


def hanging_word(word):
    """'short' or 'weak' if the word, left at a line end, hangs there; else None."""
    lower = word.lower()
    if lower in SHORT_WORDS:
        return 'short'
    return 'weak' if lower in WEAK_WORDS else None


def head_reads_as_word(core, point, words):
    head = core[:point].lower()
    return head in words and head not in READ_AS_PREFIX


def tail_reads_as_word(core, point, words):
    """Does the piece carried to the next line read as a word of its own ("нуж-но")?"""
    return core[point:].lower() in words


def function_word(core):
    return core.lower() in FUNCTION_WORDS


def morpheme_seams(core):
    """The legal break points of the word that fall at a seam of its make-up."""
    lower = core.lower()
    found = set()
    for part in SEAM_PREFIXES:
        if lower.startswith(part) and len(lower) - len(part) >= 3:
            found.add(len(part))
        if lower.startswith('не' + part) and len(lower) - len(part) >= 5:
            found.add(len(part) + 2)
    for point in range(2, len(lower) - 1):
        if SEAM_SUFFIX.fullmatch(lower, point):
            found.add(point)
    return {point for point in found if legal_break(core, point)}


# Two consonants that begin a root ("зв" of "позволяют", "ст" of "наставник").
ROOT_ONSETS = set('бл бр вл вр гл гр дв др жд зв зд зн кл кр мн пл пр сб св ск сл см сн сп ср '
                  'ст сх сч тв тр хв хл хр цв чт шк шл'.split())


def torn_prefix(core, point):
    """Does the break tear a prefix from its root, taking the root's first letter
    along ("поз-воляют", "нас-тавник")?"""
    head = core[:point].lower()
    return (head not in PREFIXES and head[:-1] in PREFIXES
            and (head[-1] + core[point]).lower() in ROOT_ONSETS)


def polite_pronoun(core):
    return core[:1] == 'В' and core.lower() in POLITE_FORMS


def quote_spans(paragraph):
    """(start, end) of each quoted stretch, its quotes included."""
    spans, at = [], paragraph.find('"')
    while at >= 0:
        close = paragraph.find('"', at + 1)
        if close < 0:
            break
        spans.append((at, close + 1))
        at = paragraph.find('"', close + 1)
    return spans


def typesetting_faults(text):
    """The laid-out readings' faults a typesetter would not sign, as
    {kind: [(reading, line, the words there)]}; assumes the text passed the form check."""
    groups = [block.split('\n') for block in text.rstrip('\n').split('\n\n')]
    words = known_words([running_text(lines, len(prefix(reading)))
                         for reading, lines in enumerate(groups, 1)])
    faults = {kind: [] for kind in FAULT_KINDS}
    carried = 0          # two-letter pieces carried to the next line so far
    for reading, lines in enumerate(groups, 1):
        body_start = len(prefix(reading))
        contents = [line.rstrip(' ') for line in lines]
        phrase = KEY_PHRASES.get(reading)
        quote_open = False   # a quote opened on an earlier line, or this one, is not closed
        run = 0              # lines in a row, up to this one, that end in a hyphen
        for index, content in enumerate(contents[:-1]):
            line_no = index + 1
            following = contents[index + 1]
            quote_open ^= content.count('"') % 2 == 1
            run = run + 1 if re.search(r'[^ ]-$', content) else 0
            if run >= 3:
                faults['hyphens on three lines in a row'].append((reading, line_no, content[-12:]))
            if run:
                head = re.search(r'[^\s",.!?;:]*(?=-$)', content).group()
                tail = re.match(r'[^\s",.!?;:]*', following).group()
                core, where = head + tail, (reading, line_no, head + '-' + tail)
                if head_reads_as_word(core, len(head), words):
                    faults['fragment reads as a word'].append(where)
                if tail_reads_as_word(core, len(head), words):
                    faults['carried piece reads as a word'].append(where)
                if function_word(core):
                    faults['function word split'].append(where)
                carried += len(tail) == 2
                if len(tail) == 2 and carried > TWO_LETTER_CARRIES:
                    faults['two-letter piece carried past %d' % TWO_LETTER_CARRIES].append(where)
                if torn_prefix(core, len(head)):
                    faults['prefix torn from its root'].append(where)
                if polite_pronoun(core):
                    faults['polite pronoun broken'].append(where)
                if quote_open:
                    faults['word break in a quoted maxim'].append(where)
                if index == len(contents) - 2:
                    faults['fragment on the last line'].append(where)
            else:
                last_word = content[body_start if index == 0 else 0:].rsplit(' ', 1)[-1]
                if hanging_word(last_word) == 'short':
                    faults['short word at a line end'].append(
                        (reading, line_no, last_word + ' | ' + following.split(' ', 1)[0]))
                if quote_open and reading not in QUOTE_SPANS_LINES:
                    faults['quoted maxim over a line end'].append((reading, line_no, content[-20:]))
        if phrase and not any(phrase in line for line in lines):
            faults['key phrase broken'].append((reading, None, phrase))
        if len(lines[-1]) < body_start:
            faults['last line shorter than the prefix'].append((reading, len(lines), lines[-1]))
    return faults


FAULT_KINDS = ('short word at a line end', 'fragment reads as a word', 'prefix torn from its root',
               'polite pronoun broken', 'word break in a quoted maxim',
               'quoted maxim over a line end', 'key phrase broken', 'fragment on the last line',
               'last line shorter than the prefix', 'hyphens on three lines in a row',
               'carried piece reads as a word', 'function word split',
               'two-letter piece carried past %d' % TWO_LETTER_CARRIES)


def broken_words(text):
    """(head, tail) of every word broken over a line end of the laid-out readings."""
    found = []
    for line, following in zip(text.split('\n'), text.split('\n')[1:]):
        line = line.rstrip(' ')
        if re.search(r'[^ ]-$', line):
            found.append((re.search(r'[^\s",.!?;:]*(?=-$)', line).group(),
                          re.match(r'[^\s",.!?;:]*', following).group()))
    return found


def report_faults(path):
    with open(path, encoding='utf-8', newline='') as stream:
        text = stream.read()
    faults = typesetting_faults(text)
    for kind in FAULT_KINDS:
        places = faults[kind]
        print('%-34s %3d  %s' % (kind, len(places), ', '.join(
            '%d:%s "%s"' % (reading, line_no or '-', words) for reading, line_no, words in places)))
    broken = broken_words(text)
    seamed = [(head, tail) for head, tail in broken if morpheme_seams(head + tail)]
    print('two-letter pieces carried          %3d  (at most %d)'
          % (sum(len(tail) == 2 for _, tail in broken), TWO_LETTER_CARRIES))
    print('breaks at a morpheme seam          %3d  of the %d broken words that have one'
          % (sum(len(head) in morpheme_seams(head + tail) for head, tail in seamed), len(seamed)))
    return 0


# ---------------------------------------------------------- line breaking

@dataclass
class Candidate:
    """A place where a display line may end."""
    end: int          # the line's text ends before this index of the paragraph
    next_start: int   # the next line starts here
    hyphen: bool      # the line ends inside a word, with a hyphen
    cost: float = 0.0


@dataclass
class Layout:
    reading: int
    para: str
    spans: list       # [(start, end, hyphen)] per display line
    cost: float


def key_phrase_span(reading, paragraph):
    """(start, end) of the reading's key phrase in the paragraph, or None."""
    phrase = KEY_PHRASES.get(reading)
    at = paragraph.find(phrase) if phrase else -1
    return None if at < 0 else (at, at + len(phrase))


def hyphen_cost(core, point, words, carry_cost=None):
    short = min(point, len(core) - point) < SHORT_PART
    seam = compound_seam(core)
    seams = morpheme_seams(core) if seam is None else set()
    carry_cost = TWO_LETTER_CARRY_COST if carry_cost is None else carry_cost
    return (HYPHEN_COST + SHORT_HYPHEN_COST * short
            + FOUR_LETTER_COST * (len(core) == 4)
            + OFF_SEAM_COST * (seam is not None and point != seam)
            + WORDLIKE_HEAD_COST * head_reads_as_word(core, point, words)
            + TORN_PREFIX_COST * torn_prefix(core, point)
            + POLITE_PRONOUN_COST * polite_pronoun(core)
            + CARRIED_WORD_COST * tail_reads_as_word(core, point, words)
            + FUNCTION_WORD_COST * function_word(core)
            + carry_cost * (len(core) - point == 2)
            + OFF_MORPHEME_COST * (bool(seams) and point not in seams))


def word_end_cost(word):
    return {'short': SHORT_WORD_END_COST, 'weak': WEAK_WORD_END_COST}.get(hanging_word(word), 0)


def break_candidates(reading, paragraph, words=None, carry_cost=None):
    """Every place a line may end, in paragraph order, each with its own cost;
    words are those a piece may read as (by default those of the paragraph), and
    carry_cost what a two-letter piece carried over costs."""
    words = known_words([paragraph]) if words is None else words
    tokens = paragraph.split(' ')
    phrase = key_phrase_span(reading, paragraph)
    quotes = quote_spans(paragraph)

    def quoted(at):
        return any(start < at < end for start, end in quotes)

    found = []
    offset = 0
    for index, token in enumerate(tokens):
        if reading not in NO_BREAKS:
            core_start, core_end = word_core(token)
            core = token[core_start:core_end]
            for point in hyphen_points(token):
                if not quoted(offset + point):
                    found.append(Candidate(offset + point, offset + point, True,
                                           hyphen_cost(core, point - core_start, words,
                                                       carry_cost)))
        end = offset + len(token)
        # a quoted maxim is read as one line, save in the reading whose form splits it
        if index + 1 < len(tokens) and tokens[index + 1] != '-' and (
                reading in QUOTE_SPANS_LINES or not quoted(end)):
            found.append(Candidate(end, end + 1, False, word_end_cost(token)))
        offset = end + 1
    if phrase is not None:
        found = [candidate for candidate in found
                 if not phrase[0] < candidate.end < phrase[1]]
    found.sort(key=lambda candidate: candidate.end)
    return found


def quote_span(reading, paragraph):
    if reading in QUOTE_SPANS_LINES and paragraph.count('"') == 2:
        first = paragraph.index('"')
        return first, paragraph.index('"', first + 1)
    return None


def lay_out(reading, paragraph, words=None, carry_cost=None):
    """Best layout of the paragraph for every feasible number of word breaks;
    words and carry_cost as break_candidates takes them."""
    line_count = LINES[reading]
    prefix_width = len(prefix(reading))
    final_space = 1 if reading in SPACE_AFTER_MARK else 0
    candidates = break_candidates(reading, paragraph, words, carry_cost)
    ends = [candidate.end for candidate in candidates]
    quote = quote_span(reading, paragraph)

    def fits_quote(start, end):
        return quote is None or not (start <= quote[0] and end > quote[1])

    def ends_from(start, extra):
        """(candidate index, width) of every line that may start at start."""
        low = bisect.bisect_left(ends, start + LINE_MIN - extra - 1)
        high = bisect.bisect_right(ends, start + LINE_MAX - extra)
        for index in range(low, high):
            candidate = candidates[index]
            width = extra + candidate.end - start + candidate.hyphen
            if LINE_MIN <= width <= LINE_MAX and fits_quote(start, candidate.end):
                yield index, width

    def line_cost(width, candidate):
        return (width - IDEAL_WIDTH) ** 2 + candidate.cost

    # layer[index][breaks, run]: cheapest (cost, back-pointer) of the lines so far, the
    # latest ending at candidates[index], with that many word breaks, the last `run`
    # lines (0 to 2) ending in a hyphen; the count is kept apart since the total over
    # the file is fixed
    layer = {}
    for index, width in ends_from(0, prefix_width):
        candidate = candidates[index]
        first_cost = line_cost(width, candidate)
        layer.setdefault(index, {})[int(candidate.hyphen), int(candidate.hyphen)] = (
            first_cost, None)
    layers = [layer]
    for _ in range(line_count - 2):
        following = {}
        for previous_index, states in layer.items():
            previous = candidates[previous_index]
            for index, width in ends_from(previous.next_start, 0):
                candidate = candidates[index]
                for (breaks, run), (cost, _) in states.items():
                    breaks_after = breaks + candidate.hyphen
                    if breaks_after > MAX_BREAKS:
                        continue
                    run_after = min(run + 1, 2) if candidate.hyphen else 0
                    step = line_cost(width, candidate) + candidate.hyphen * (
                        HYPHEN_RUN_COST * (run >= 1) + HYPHEN_LADDER_COST * (run >= 2))
                    key = breaks_after, run_after
                    slot = following.setdefault(index, {})
                    if key not in slot or cost + step < slot[key][0]:
                        slot[key] = (cost + step, (previous_index, (breaks, run)))
        layer = following
        layers.append(layer)

    best = {}   # word breaks -> (cost, index of the candidate before the last line, its state)
    for previous_index, states in layer.items():
        start = candidates[previous_index].next_start
        width = len(paragraph) - start + final_space
        if not LAST_MIN <= width <= LAST_MAX or not fits_quote(start, len(paragraph)):
            continue
        step = (max(0, SHORT_LAST_WIDTH - width) * SHORT_LAST_COST
                + STUB_LAST_COST * (width < prefix_width)
                + LAST_FRAGMENT_COST * candidates[previous_index].hyphen)
        for (breaks, run), (cost, _) in states.items():
            if breaks not in best or cost + step < best[breaks][0]:
                best[breaks] = (cost + step, previous_index, (breaks, run))

    result = {}
    for breaks, (cost, last_index, last_state) in best.items():
        chosen = []
        index, state = last_index, last_state
        for layer in reversed(layers):
            chosen.append(index)
            back = layer[index][state][1]
            if back is None:
                break
            index, state = back
        chosen.reverse()
        spans, start = [], 0
        for index in chosen:
            candidate = candidates[index]
            spans.append((start, candidate.end, candidate.hyphen))
            start = candidate.next_start
        spans.append((start, len(paragraph), False))
        result[breaks] = Layout(reading, paragraph, spans, cost)
    return result


def length_miss(reading, paragraph):
    """Characters the paragraph is short (<0) or long (>0) by; 0 if the
    plain arithmetic allows a layout."""
    body_lines = LINES[reading] - 1
    prefix_width = len(prefix(reading))
    final_space = 1 if reading in SPACE_AFTER_MARK else 0
    most_breaks = 0 if reading in NO_BREAKS else MAX_BREAKS
    # the body's text grows by one hyphen per word break and loses one space per line break
    text = prefix_width + len(paragraph) - body_lines
    shortest = (body_lines * LINE_MIN + LAST_MIN - final_space - most_breaks
                - 2 * LINES[reading])
    longest = body_lines * LINE_MAX + LAST_MAX - final_space - 2
    size_low = (SHORTEST[1] if reading == SHORTEST[0] else SHORTEST[1] + 1) - (
        prefix_width + len(paragraph) + 2 * most_breaks + final_space
        + TRAIL_MAX * body_lines + 2 * LINES[reading])
    size_high = (LONGEST[1] if reading == LONGEST[0] else LONGEST[1] - 1) - (
        prefix_width + len(paragraph) + final_space + 2)
    if text < shortest or size_low > 0:
        return -max(shortest - text, size_low, 1)
    if text > longest or size_high < 0:
        return max(text - longest, -size_high, 1)
    return 0


# ---------------------------------------------------------------- spacing

def natural_quirks(line_count):
    return 2 + line_count // 3


def natural_extra(reading):
    """Trailing and quirk spaces of an unstretched reading."""
    return 1.5 * (LINES[reading] - 1) + natural_quirks(LINES[reading])


@dataclass
class Spacing:
    inserts: dict = field(default_factory=dict)   # paragraph index -> spaces put before it
    placed: int = 0


def _spread(count, reading, salt):
    """An order of range(count) that scatters neighbours, fixed per reading."""
    if count == 1:
        return [0]
    stride = max(1, round(count * 0.618))
    while math.gcd(stride, count) != 1:
        stride += 1
    start = (reading * 7 + salt) % count
    return [(start + step * stride) % count for step in range(count)]


def place_quirks(layout, amount):
    """Adds doubled spaces and spaces before commas or full stops, up to
    `amount` characters, scattered over the lines."""
    paragraph, reading = layout.para, layout.reading
    prefix_width = len(prefix(reading))
    final_space = 1 if reading in SPACE_AFTER_MARK else 0
    last = len(layout.spans) - 1
    guard = min(len(paragraph) - 25, paragraph.rindex(' '))   # keep the very end plain
    phrase = key_phrase_span(reading, paragraph) or (0, 0)
    room, gaps, marks = [], [], []
    for line_index, (start, end, hyphen) in enumerate(layout.spans):
        width = (prefix_width if line_index == 0 else 0) + end - start + hyphen
        room.append(LAST_MAX - width - final_space if line_index == last
                    else LINE_MAX - width)
        line_gaps, line_marks = [], []
        for at in range(start + 1, end - 1):
            char = paragraph[at]
            if at >= guard:
                break
            if phrase[0] <= at < phrase[1]:
                continue    # the key phrase keeps single spaces
            if char == ' ' and paragraph[at - 1] != '-' and paragraph[at + 1] != '-':
                line_gaps.append(at)
            elif char in ',.' and is_letter(paragraph[at - 1]):
                line_marks.append(at)
        gaps.append(line_gaps)
        marks.append(line_marks)
    spacing = Spacing()
    used = [[] for _ in layout.spans]
    order = _spread(len(layout.spans), reading, 3)
    want = 'gap'
    have = {'gap': 0, 'mark': 0}

    def pick(line_index, kind):
        pool = [at for at in (gaps[line_index] if kind == 'gap' else marks[line_index])
                if all(abs(at - taken) > 3 for taken in used[line_index])]
        if not pool:
            return None
        start, end, _ = layout.spans[line_index]
        scatter = (reading * 37 + line_index * 17 + len(used[line_index]) * 29) % 61
        aim = start + (end - start) * (0.2 + 0.6 * scatter / 60)
        return min(pool, key=lambda at: (abs(at - aim), at))

    for per_line in (1, 2, 3):
        for line_index in order:
            if spacing.placed >= amount:
                break
            if len(used[line_index]) >= per_line or room[line_index] < 1:
                continue
            kinds = [want, 'mark' if want == 'gap' else 'gap']
            missing = [kind for kind in kinds if not have[kind]]
            if amount - spacing.placed <= len(missing):
                kinds = missing     # both kinds must appear at least once
            for kind in kinds:
                at = pick(line_index, kind)
                if at is not None:
                    spacing.inserts[at] = ' '
                    used[line_index].append(at)
                    room[line_index] -= 1
                    spacing.placed += 1
                    have[kind] += 1
                    want = 'mark' if kind == 'gap' else 'gap'
                    break
    # widen doubled spaces to triples if more is wanted
    for line_index in order:
        for at in used[line_index]:
            if spacing.placed < amount and room[line_index] >= 1 and paragraph[at] == ' ' \
                    and spacing.inserts[at] == ' ':
                spacing.inserts[at] = '  '
                room[line_index] -= 1
                spacing.placed += 1
    if not have['gap'] or not have['mark']:
        spacing.placed = -1
    return spacing


def quirk_capacity(layout):
    return place_quirks(layout, 2 * LINES[layout.reading]).placed


def split_extra(extra, body_lines, capacity, line_count):
    """Shares the characters to add between trailing spaces and quirks,
    keeping trailing spaces at one or two and quirks few where possible."""
    trail_total, quirks = body_lines, MIN_QUIRKS
    rest = extra - trail_total - quirks
    if rest < 0:
        trail_total += rest
        rest = 0
    natural = natural_quirks(line_count)
    for which, limit in (('quirks', natural), ('trailing', 2 * body_lines),
                         ('quirks', natural + 2), ('trailing', 4 * body_lines),
                         ('quirks', capacity), ('trailing', TRAIL_MAX * body_lines)):
        if which == 'trailing':
            step = max(0, min(rest, limit - trail_total))
            trail_total += step
        else:
            step = max(0, min(rest, limit - quirks))
            quirks += step
        rest -= step
    if rest or trail_total < 0 or quirks > capacity:
        return None
    return trail_total, quirks


def trailing(total, body_lines, reading):
    """Trailing spaces of each line but the last, `total` in all."""
    base, rest = divmod(total, body_lines)
    phase = (reading * 0.618) % 1
    out = [base + math.floor((line_index + 1) * rest / body_lines + phase)
           - math.floor(line_index * rest / body_lines + phase)
           for line_index in range(body_lines)]
    if reading % 4 == 0 and 1 in out and 2 in out:     # an occasional 0 and 3
        out[out.index(1)] = 0
        out[len(out) - 1 - out[::-1].index(2)] = 3
    return out


def render(layout, spacing, trail):
    reading, paragraph = layout.reading, layout.para
    lines = []
    for line_index, (start, end, hyphen) in enumerate(layout.spans):
        text = ''.join(spacing.inserts.get(at, '') + paragraph[at] for at in range(start, end))
        text = (prefix(reading) if line_index == 0 else '') + text + ('-' if hyphen else '')
        if line_index < len(trail):
            text += ' ' * trail[line_index]
        elif reading in SPACE_AFTER_MARK:
            text += ' '
        lines.append(text)
    return lines


# ------------------------------------------------------- whole-file plan

def plan(paragraphs):
    """Returns ({reading: display lines}, [error], [note])."""
    notes = []
    # Two-letter pieces carried over are counted over the whole file: their cost is
    # raised until the cheapest layout keeps within the limit.
    carry_cost = TWO_LETTER_CARRY_COST
    while True:
        options, errors = lay_out_all(paragraphs, carry_cost)
        if errors:
            return None, errors, notes
        capacities, scored, errors = score_options(paragraphs, options)
        if errors:
            return None, errors, notes
        picks, errors = pick_breaks(scored)
        if errors:
            return None, errors, notes
        carried = sum(two_letter_carries(options[reading][breaks])
                      for reading, breaks in picks.items())
        if carried <= TWO_LETTER_CARRIES:
            break
        if carry_cost >= WORDLIKE_HEAD_COST:
            return None, ['the layout carries %d two-letter pieces of words to the next line, '
                          'at most %d may be; reword a reading where one is carried'
                          % (carried, TWO_LETTER_CARRIES)], notes
        carry_cost = carry_cost * 1.5 + 1
    low, high, weight, errors = size_bounds(paragraphs, picks, capacities)
    if errors:
        return None, errors, notes
    sizes, errors = share_sizes(low, high, weight, notes)
    if errors:
        return None, errors, notes
    laid, errors = render_all(paragraphs, options, picks, capacities, sizes, notes)
    return (None if errors else laid), errors, notes


def base_size(reading, paragraph, breaks):
    """Size of the reading laid out with that many word breaks and no spacing added."""
    return len(prefix(reading)) + len(paragraph) + 2 * breaks + (reading in SPACE_AFTER_MARK)


def two_letter_carries(layout):
    """Word breaks of the layout that carry just two letters to the next line."""
    return sum(len(carried_piece(layout.para, end)) == 2
               for _, end, hyphen in layout.spans if hyphen)


def carried_piece(paragraph, at):
    """The letters of a broken word that follow the break at index at."""
    return re.match('[%s]*' % ''.join(sorted(LETTERS)), paragraph[at:]).group()


def lay_out_all(paragraphs, carry_cost=None):
    """Stage 1: each reading's best layout for every feasible number of word breaks."""
    options, errors = {}, []
    words = known_words(paragraphs.values())
    for reading in range(1, COUNT + 1):
        paragraph = paragraphs[reading]
        layouts = lay_out(reading, paragraph, words, carry_cost)
        if not layouts:
            errors.append(_misfit(reading, paragraph))
        options[reading] = layouts
    return options, errors


def _misfit(reading, paragraph):
    miss = length_miss(reading, paragraph)
    if miss < 0:
        return ('reading %d: too short for %d lines by about %s'
                % (reading, LINES[reading], _chars(-miss)))
    if miss > 0:
        return ('reading %d: too long for %d lines by about %s'
                % (reading, LINES[reading], _chars(miss)))
    if quote_spans(paragraph) and lay_out(reading, paragraph.replace('"', "'")):
        if reading in QUOTE_SPANS_LINES:
            return ('reading %d: no line break can fall inside its quoted phrase; '
                    'move the phrase or make it longer' % reading)
        return ('reading %d: no layout keeps its quoted maxim on one line; move the maxim '
                'or reword the text before it' % reading)
    phrase = key_phrase_span(reading, paragraph)
    if phrase is not None:
        # the same letters with the phrase no longer recognised, so breakable
        loose = paragraph[:phrase[0]] + paragraph[phrase[0]].swapcase() + paragraph[phrase[0] + 1:]
        if lay_out(reading, loose):
            return ('reading %d: every layout would break its key phrase "%s" over two '
                    'lines; move the phrase or reword the text before it'
                    % (reading, KEY_PHRASES[reading]))
    return ('reading %d: no set of line breaks fits %d lines; '
            'reword it slightly (change its length by 5 to 15 characters)'
            % (reading, LINES[reading]))


def score_options(paragraphs, options):
    """Stage 2: the cost of each layout with the word breaks and size it brings;
    a layout that cannot take its spacing quirks or reach a fixed size drops out.
    Returns ({(reading, breaks): quirk capacity}, {reading: {breaks: cost}}, [error])."""
    capacities, scored, errors = {}, {}, []
    for reading, layouts in options.items():
        paragraph = paragraphs[reading]
        fair_share = (0 if reading in NO_BREAKS
                      else TOTAL_BREAKS * LINES[reading] / BREAKABLE_LINES)
        scored[reading] = {}
        for breaks, layout in layouts.items():
            capacity = capacities[reading, breaks] = quirk_capacity(layout)
            cost = layout.cost + BREAK_SHARE_COST * (breaks - fair_share) ** 2
            fixed = dict((SHORTEST, LONGEST)).get(reading)
            if fixed is not None:
                extra = fixed - base_size(reading, paragraph, breaks)
                if split_extra(extra, LINES[reading] - 1, capacity, LINES[reading]) is None:
                    continue
                cost += SIZE_STRETCH_COST * (extra - natural_extra(reading)) ** 2
            else:
                natural = base_size(reading, paragraph, breaks) + natural_extra(reading)
                cost += SIZE_STRETCH_COST * max(0, natural - LONGEST[1] + 1,
                                                SHORTEST[1] + 1 - natural) ** 2
            if capacity >= MIN_QUIRKS:
                scored[reading][breaks] = cost
        if not scored[reading]:
            errors.append('reading %d: its length leaves no room for the spacing quirks '
                          'and sizes; %s' % (reading, _size_hint(reading, paragraph)))
    return capacities, scored, errors


def pick_breaks(scored):
    """Stage 3: the word breaks of each reading, summing to TOTAL_BREAKS at the
    least cost (a knapsack). Returns ({reading: breaks}, [error])."""
    table = {0: (0.0, [])}   # breaks so far -> (cost, breaks of each reading so far)
    for reading in range(1, COUNT + 1):
        following = {}
        for total, (cost, picks) in table.items():
            for breaks, option_cost in scored[reading].items():
                new_total = total + breaks
                if new_total <= TOTAL_BREAKS and (
                        new_total not in following
                        or cost + option_cost < following[new_total][0]):
                    following[new_total] = (cost + option_cost, picks + [breaks])
        table = following
    if TOTAL_BREAKS not in table:
        return None, ['the readings allow at most %d word breaks, %d are needed'
                      % (max(table), TOTAL_BREAKS)]
    return dict(zip(range(1, COUNT + 1), table[TOTAL_BREAKS][1])), []


def size_bounds(paragraphs, picks, capacities):
    """Stage 4: the least and greatest size each reading can reach with its word
    breaks, and its natural size. Returns (low, high, natural, [error])."""
    low, high, weight, errors = {}, {}, {}, []
    for reading in range(1, COUNT + 1):
        breaks = picks[reading]
        body_lines = LINES[reading] - 1
        base = base_size(reading, paragraphs[reading], breaks)
        low[reading] = max(base + 2, SHORTEST[1] + 1)
        high[reading] = min(base + capacities[reading, breaks] + TRAIL_MAX * body_lines,
                            LONGEST[1] - 1)
        weight[reading] = base + natural_extra(reading)
        if low[reading] > high[reading]:
            errors.append('reading %d: %s'
                          % (reading, _size_hint(reading, paragraphs[reading])))
    return low, high, weight, errors


def share_sizes(low, high, weight, notes):
    """Stage 5: the size of each reading, summing to TOTAL_SIZE: the shortest and
    longest fixed, the rest shifted from their natural size in step.
    Returns ({reading: size}, [error])."""
    sizes = {SHORTEST[0]: SHORTEST[1], LONGEST[0]: LONGEST[1]}
    free = [reading for reading in range(1, COUNT + 1) if reading not in sizes]
    goal = TOTAL_SIZE - sum(sizes.values())
    gap = round(goal - sum(weight[reading] for reading in free))
    advice = ('the readings together are about %d characters %s for an even layout of '
              '%d in all; %s several of them'
              % (abs(gap), 'short' if gap > 0 else 'long', TOTAL_SIZE,
                 'lengthen' if gap > 0 else 'shorten'))
    if not (sum(low[reading] for reading in free) <= goal
            <= sum(high[reading] for reading in free)):
        return None, [advice]
    if abs(gap) >= 2 * COUNT:
        notes.append(advice)

    def shifted(shift):
        return {reading: min(high[reading],
                             max(low[reading], weight[reading] + shift * LINES[reading]))
                for reading in free}

    below, above = -100.0, 100.0   # bisection for the shift that meets the goal
    for _ in range(100):
        middle = (below + above) / 2
        if sum(shifted(middle).values()) < goal:
            below = middle
        else:
            above = middle
    exact = shifted(above)
    for reading in free:
        sizes[reading] = math.floor(exact[reading])
    rest = goal - sum(sizes[reading] for reading in free)
    moved = True
    while rest and moved:   # hand out what rounding down left, largest remainder first
        moved = False
        for reading in sorted(free, key=lambda one: (-(exact[one] - sizes[one]), one)):
            step = 1 if rest > 0 else -1
            if rest and low[reading] <= sizes[reading] + step <= high[reading]:
                sizes[reading] += step
                rest -= step
                moved = True
    return sizes, []


def render_all(paragraphs, options, picks, capacities, sizes, notes):
    """Stage 6: each reading's display lines at its size, the added characters shared
    between trailing spaces and spacing quirks. Returns ({reading: lines}, [error])."""
    laid, errors = {}, []
    for reading in range(1, COUNT + 1):
        layout = options[reading][picks[reading]]
        body_lines = LINES[reading] - 1
        extra = sizes[reading] - base_size(reading, paragraphs[reading], picks[reading])
        split = split_extra(extra, body_lines, capacities[reading, picks[reading]],
                            LINES[reading])
        if split is None:
            errors.append('reading %d: cannot reach %d characters; %s'
                          % (reading, sizes[reading],
                             _size_hint(reading, paragraphs[reading])))
            continue
        trail_total, quirks = split
        spacing = place_quirks(layout, quirks)
        if spacing.placed != quirks:
            errors.append('reading %d: could place only %d of %d spacing quirks'
                          % (reading, spacing.placed, quirks))
            continue
        laid[reading] = render(layout, spacing, trailing(trail_total, body_lines, reading))
        look = extra - natural_extra(reading)
        if trail_total > 2.5 * body_lines or trail_total < 0.75 * body_lines \
                or quirks > LINES[reading] + 2:
            notes.append('reading %d: spacing stretched to fit (%d trailing spaces over %d '
                         'lines, %d quirk spaces); %s its prose by about %d characters '
                         'would look more natural'
                         % (reading, trail_total, body_lines, quirks,
                            'lengthening' if look > 0 else 'shortening', abs(round(look))))
    return laid, errors


def natural_size(reading, paragraph):
    """Size with a typical share of word breaks and spacing."""
    breaks = (0 if reading in NO_BREAKS
              else round(TOTAL_BREAKS * LINES[reading] / BREAKABLE_LINES))
    return (len(prefix(reading)) + len(paragraph) + 2 * breaks
            + (reading in SPACE_AFTER_MARK) + natural_extra(reading))


def _size_hint(reading, paragraph):
    miss = length_miss(reading, paragraph)
    natural = natural_size(reading, paragraph)
    if reading in (SHORTEST[0], LONGEST[0]):
        aim = dict((SHORTEST, LONGEST))[reading]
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


def _chars(count):
    return '%d character%s' % (count, '' if count == 1 else 's')


def format_file(laid):
    return '\n\n'.join('\n'.join(laid[reading]) for reading in range(1, COUNT + 1)) + '\n'


# ------------------------------------------------------------------- main

def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--check', metavar='FILE', help='only check an existing readings file')
    parser.add_argument('--faults', metavar='FILE',
                        help='count the line ends a typesetter would not sign in a readings file')
    parser.add_argument('--input', default=os.path.join(root, 'assets', 'readings-prose.txt'))
    parser.add_argument('--output', default=os.path.join(root, 'assets', 'readings.txt'))
    args = parser.parse_args(argv)

    if args.check:
        return check_file(args.check)
    if args.faults:
        return report_faults(args.faults)

    with open(args.input, encoding='utf-8', newline='') as stream:
        paragraphs, errors = parse_prose(stream.read())
    for reading, paragraph in sorted(paragraphs.items()):
        errors += prose_errors(reading, paragraph)
    if not errors:
        laid, errors, notes = plan(paragraphs)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print('nothing written', file=sys.stderr)
        return 1
    for note in notes:
        print('note: ' + note)
    text = format_file(laid)
    breaches = check_text(text)
    if breaches:
        for breach in breaches:
            print(breach, file=sys.stderr)
        print('the layout fails its own check; nothing written', file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, 'w', encoding='utf-8', newline='\n') as stream:
        stream.write(text)
    print('wrote %s: %s' % (args.output, measure(text)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
