#!/usr/bin/python3
"""Checks that the readings layout tool catches every breach of the display
form, and that its own output passes.  Run: /usr/bin/python3 tests/tools/test_layout_readings.py"""

import contextlib
import io
import os
import random
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import layout_readings as lr  # noqa: E402

WORDS = ('путь время сила небо земля вода огонь гром ветер гора озеро дело решение '
         'терпение покой мудрость движение начало согласие помощь союз надежда '
         'радость ожидание случай твердый мягкий спокойный следует стоит нужно '
         'приходит ведет помогает требует открывает действовать ждать слушать '
         'сохранять выбирать обстоятельства возможности препятствия сейчас '
         'постепенно осторожно справедливость благополучие сердце разум дорога '
         'река долина поле дерево корень зерно весна осень утро вечер тишина '
         'встреча дружба порядок и в на с не по за для').split()


def make_prose():
    """Dummy paragraphs of about the lengths the real prose has."""
    paras = {}
    for k in range(1, lr.COUNT + 1):
        r = random.Random(k)
        target = {32: 306, 37: 316, 50: 700, 64: 312}.get(k, 69 * lr.LINES[k] - 44)
        words, sentence = [], 0
        while len(' '.join(words)) < target - 6:
            w = r.choice(WORDS)
            words.append(w.capitalize() if sentence == 0 else w)
            sentence += 1
            if sentence > 4 and r.random() < 0.2:
                words[-1] += '.'
                sentence = 0
            elif sentence > 2 and r.random() < 0.1:
                words[-1] += ','
            elif sentence > 1 and r.random() < 0.03:
                words.append('-')
        words = [w for i, w in enumerate(words) if w != '-' or words[i - 1][-1] not in '.,-']
        if words[-1] == '-':
            words.pop()
        words[-1] = words[-1].rstrip('.,') + lr.final_mark(k)
        if k in lr.QUOTED:
            first = 24 if k in lr.QUOTE_SPANS_LINES else 2
            while not words[first].isalpha():
                first += 1
            last = first + (6 if k in lr.QUOTE_SPANS_LINES else 2)
            while not words[last].strip('.,').isalpha():
                last += 1
            words[first] = '"' + words[first]
            words[last] = re.sub(r'(?=[.,]?$)', '"', words[last], count=1)
        if k == 9:
            words[5] = 'кто-то'
        if k in lr.KEY_PHRASES:
            span = 1   # replace about as many letters as the phrase brings
            while len(' '.join(words[2:2 + span])) < len(lr.KEY_PHRASES[k]):
                span += 1
            words[2:2 + span] = lr.KEY_PHRASES[k].split(' ')
        paras[k] = ' '.join(words)
    return paras


def lay(paras):
    laid, errors, _ = lr.plan(paras)
    if errors:
        raise AssertionError('\n'.join(errors))
    return lr.format_file(laid)


BASE = lay(make_prose())


def blocks(text):
    return [b.split('\n') for b in text.rstrip('\n').split('\n\n')]


def join(bl):
    return '\n\n'.join('\n'.join(b) for b in bl) + '\n'


def unlaid(lines):
    """The paragraph back from its display lines."""
    text = lines[0][body_start(lines):]
    for line in lines[1:]:
        text = text.rstrip(' ')
        text = text[:-1] if re.search(r'[а-яА-Я]-$', text) else text + ' '
        text += line
    return re.sub(r' ([,.])', r'\1', re.sub(' +', ' ', text)).strip()


def edit(k, fn):
    """BASE with reading k's lines passed through fn."""
    bl = blocks(BASE)
    bl[k - 1] = fn(list(bl[k - 1]))
    return join(bl)


def on_line(i, fn):
    def apply(lines):
        lines[i] = fn(lines[i])
        return lines
    return apply


def first_line(lines, pattern, start=1):
    return next(i for i in range(start, len(lines)) if re.search(pattern, lines[i]))


def body_start(lines):
    return len(lr.prefix(int(lines[0].split('.')[0])))


def collapse_runs(lines):
    pre = body_start(lines)
    out = [re.sub(r'(?<=\S) {2,3}(?=\S)', ' ', l) for l in lines]
    out[0] = lines[0][:pre] + out[0][pre:]
    return out


def drop_mark_spaces(lines):
    return [re.sub(r'(?<=\S) +(?=[,.](?! *$))', '', l) for l in lines]


def run_of_four(lines):
    for i, line in enumerate(lines):
        start = body_start(lines) if i == 0 else 0
        m = re.search(r'(?<=\S) {2,3}(?=\S)', line[start:])
        if m:
            lines[i] = line[:start + m.start()] + '    ' + line[start + m.end():]
            return lines
    raise AssertionError('no doubled space')


def bunch_quirks(lines):
    """Leaves one doubled space and one spaced comma, both on one line."""
    lines = drop_mark_spaces(collapse_runs(lines))
    i = first_line(lines, r'[а-я][,.] \S')
    lines[i] = re.sub(r'(?<=[а-я])([,.]) ', r' \1 ', lines[i], count=1).replace(' ', '  ', 1)
    return lines


def break_word(lines):
    """Moves the first syllable of a line's first word up with a hyphen."""
    for i in range(len(lines) - 1):
        word = lines[i + 1].split(' ')[0]
        cut = [p for p in lr.hyphenator().positions(word) if p >= 2 and len(word) - p >= 2]
        if cut and word.isalpha() and not lines[i].rstrip().endswith('-'):
            lines[i] = lines[i].rstrip(' ') + ' ' + word[:cut[0]] + '-'
            lines[i + 1] = lines[i + 1][cut[0]:]
            return lines
    raise AssertionError('no word to break')


def phrase_line(lines, k):
    return next(i for i, l in enumerate(lines) if lr.KEY_PHRASES[k] in l)


def phrase_over_lines(k):
    """Moves the key phrase's last word down to the next line."""
    def apply(lines):
        i = phrase_line(lines, k)
        phrase = lr.KEY_PHRASES[k]
        cut = lines[i].index(phrase) + phrase.rindex(' ')
        head, tail = lines[i][:cut], lines[i][cut + 1:].rstrip(' ')
        lines[i], lines[i + 1] = head + ' ', tail + ' ' + lines[i + 1]
        return lines
    return apply


def phrase_hyphenated(k):
    """Breaks the key phrase's last word at a legal point, the rest on the next line."""
    def apply(lines):
        i = phrase_line(lines, k)
        phrase = lr.KEY_PHRASES[k]
        last = phrase.rsplit(' ', 1)[1]
        cut = lines[i].index(phrase) + len(phrase) - len(last) + 3
        lines[i], rest = lines[i][:cut] + '- ', lines[i][cut:].rstrip(' ')
        if i + 1 < len(lines):
            lines[i + 1] = rest + ' ' + lines[i + 1]
        else:
            lines.append(rest)
        return lines
    return apply


def phrase_spaced(k):
    def apply(lines):
        i = phrase_line(lines, k)
        phrase = lr.KEY_PHRASES[k]
        lines[i] = lines[i].replace(phrase, phrase.replace(' ', '  ', 1))
        return lines
    return apply


def quotes_on_one_line(lines):
    lines = [l.replace('"', '') for l in lines]
    lines[2] = '"' + lines[2][:6] + '"' + lines[2][6:]
    return lines


class ReadingsFile(unittest.TestCase):
    def test_own_layout_passes(self):
        self.assertEqual(lr.check_text(BASE), [])
        self.assertEqual({k: unlaid(b) for k, b in enumerate(blocks(BASE), 1)}, make_prose())
        sizes = [len('\n'.join(b)) for b in blocks(BASE)]
        self.assertEqual((sizes[31], sizes[49], sum(sizes)), (331, 744, 33426))

    def test_layout_is_deterministic(self):
        self.assertEqual(lay(make_prose()), BASE)

    CASES = [
        # (what, broken text, pattern the breach starts with)
        ('space before the number', edit(7, on_line(0, lambda l: ' ' + l)),
         'reading 7, line 1: number prefix'),
        ('spaces after the full stop', edit(1, on_line(0, lambda l: l.replace('1. ', '1.  ', 1))),
         'reading 1, line 1: number prefix'),
        ('wrong number', edit(12, on_line(0, lambda l: l.replace('12.', '13.', 1))),
         'reading 12, line 1: number prefix'),
        ('tab', edit(3, on_line(1, lambda l: l.replace(' ', '\t', 1))),
         'reading 3, line 2: characters'),
        ('latin o', edit(3, on_line(2, lambda l: l.replace('о', 'o', 1))),
         'reading 3, line 3: characters'),
        ('yo', edit(4, on_line(1, lambda l: l.replace('е', 'ё', 1))),
         'reading 4, line 2: characters'),
        ('digit after the prefix', edit(5, on_line(0, lambda l: l[:12] + '7' + l[13:])),
         'reading 5, line 1: characters'),
        ('line too long', edit(6, on_line(1, lambda l: l.rstrip(' ') + ' вода вода вода')),
         'reading 6, line 2: line length'),
        ('six trailing spaces', edit(6, on_line(2, lambda l: l.rstrip(' ') + ' ' * 6)),
         'reading 6, line 3: trailing spaces'),
        ('line starts with a space', edit(8, on_line(3, lambda l: ' ' + l)),
         'reading 8, line 4: line start'),
        ('line starts with a dash', edit(8, on_line(2, lambda l: '- ' + l)),
         'reading 8, line 3: line start'),
        ('empty line inside', edit(9, lambda ls: ls[:2] + [''] + ls[2:]),
         'reading 9: empty line'),
        ('missing space after the final mark', edit(4, on_line(-1, str.rstrip)),
         'reading 4, line 9: space after the final mark'),
        ('space after a final mark that needs none', edit(5, on_line(-1, lambda l: l + ' ')),
         'reading 5, line 11: space after the final mark'),
        ('wrong final mark', edit(14, on_line(-1, lambda l: l.replace('!', '.'))),
         'reading 14, line 6: final mark'),
        ('last line too long', edit(2, on_line(-1, lambda l: 'вода ' * 14 + l)),
         'reading 2, line 9: last line length'),
        ('a line missing', edit(10, lambda ls: ls[:-1]),
         'reading 10: line count'),
        ('four spaces', edit(10, run_of_four), r'reading 10, line \d+: spacing: a run of 4'),
        ('no doubled space', edit(11, collapse_runs),
         'reading 11: spacing: no run of two or three'),
        ('no space before a comma or full stop', edit(13, drop_mark_spaces),
         'reading 13: spacing: no space before'),
        ('space before the final mark', edit(15, on_line(-1, lambda l: l[:-2] + ' . ')),
         'reading 15, line 7: spacing: space before the final mark'),
        ('spacing quirks bunched', edit(16, bunch_quirks),
         'reading 16: spacing: all spacing quirks on line'),
        ('word break where none may be', edit(17, break_word),
         'reading 17: word breaks'),
        ('quote where none belongs', edit(2, on_line(1, lambda l: '"' + l)),
         'reading 2: double quotes'),
        ('quote pair on one line', edit(31, quotes_on_one_line),
         'reading 31, line 3: double quotes'),
        ('reading longer than the longest',
         edit(3, lambda ls: [l.rstrip(' ') + ' вода' * 8 + ' ' for l in ls[:-1]] + ls[-1:]),
         r'reading 3: size: \d+ characters, needs more than 331 and less than 744'),
        ('size of the shortest', edit(32, on_line(1, lambda l: l + ' ')),
         'reading 32: size'),
        ('two empty lines between readings', BASE.replace('\n\n', '\n\n\n', 1),
         'file: reading separator'),
        ('no LF at the end', BASE[:-1], 'file: file end'),
        ('CR line ends', BASE.replace('\n', '\r\n'), 'file: line ends'),
        ('key phrase over two lines', edit(47, phrase_over_lines(47)),
         'reading 47: key phrase: "одна из четырех наихудших" broken over two lines'),
        ('key phrase with a word break', edit(29, phrase_hyphenated(29)),
         'reading 29: key phrase: "четырех наихудших комбинаций" broken over two lines'),
        ('doubled space inside a key phrase', edit(39, phrase_spaced(39)),
         'reading 39: key phrase: "одна из самых худших гексаграмм" spaced out'),
        ('key phrase reworded',
         edit(3, lambda ls: [l.replace('злосчастных', 'несчастных') for l in ls]),
         'reading 3: key phrase: "из самых злосчастных" missing'),
        ('no trailing spaces anywhere',
         join([[l.rstrip(' ') for l in b[:-1]] + b[-1:] for b in blocks(BASE)]),
         'file: trailing spaces'),
    ]

    def test_each_breach_is_caught(self):
        for what, text, expected in self.CASES:
            with self.subTest(what):
                self.assertNotEqual(text, BASE)
                found = lr.check_text(text)
                self.assertTrue(any(re.match(expected, b) for b in found),
                                '%s not among %s' % (expected, found))

    def test_totals(self):
        broken = edit(17, break_word)
        self.assertIn('file: word breaks: 206 in all, needs 205', lr.check_text(broken))
        self.assertIn('file: total size: 33427 characters, needs 33426',
                      lr.check_text(edit(20, on_line(1, lambda l: l + ' '))))

    def test_word_breaks(self):
        cases = [
            # line end, next line, breach it gives (None: legal)
            ('сила пере-', 'мена близка.', None),
            ('сила пе-', 'ремена близка.', None),
            ('сила переме-', 'на, и', None),
            ('мягкий подъ-', 'езд.', None),
            ('"пере-', 'мена" близка', None),
            ('сила пер-', 'емена близка.', 'not a legal'),
            ('сила п-', 'еремена близка.', 'not a legal'),
            ('мягкий под-', 'ъезд.', 'not a legal'),
            ('долгий бо-', 'йкий спор', 'not a legal'),
            ('пришел кто-', 'то-нибудь рано', 'a word with a hyphen'),
            ('пришел кое-кто-', 'нибудь', 'a word with a hyphen'),
        ]
        for end, start, breach in cases:
            with self.subTest(end + start):
                found = []
                lr.check_break(1, 1, end, start, lambda *a: found.append(a[3]))
                if breach is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(breach, found[0])

    def test_layout_offers_only_points_the_checker_accepts(self):
        for word in ('перемена,', '"справедливость', 'подъезд.', 'бойкий', 'кто-то', 'сила'):
            for p in lr.hyphen_points(word):
                found = []
                lr.check_break(1, 1, 'x ' + word[:p] + '-', word[p:], lambda *a: found.append(a))
                self.assertEqual(found, [], (word, p))
        self.assertEqual(lr.hyphen_points('кто-то'), [])


class LayoutConstraints(unittest.TestCase):
    """Rules the line breaking itself must keep, on paragraphs that tempt it."""

    @staticmethod
    def lines(option):
        return [option.para[s:e] for s, e, _ in option.spans]

    def test_every_option_keeps_the_rules(self):
        r = random.Random(3)

        def text(length, joint=' '):
            words = []
            while len(joint.join(words)) < length:
                words.append(r.choice(WORDS[:60]))
            return joint.join(words).capitalize() + '.'

        dashed = text(300, ' - ')
        quoted = text(300).split(' ')
        quoted[10] = '"' + quoted[10]
        quoted[16] += '"'
        quoted = ' '.join(quoted)
        plain = text(440)
        cases = [
            ('no line starts with a dash', 32, dashed,
             lambda ls: not any(l.startswith('-') for l in ls)),
            ('the quote in 31 holds a line break', 31, quoted + ' ' + text(120),
             lambda ls: not any(l.count('"') == 2 for l in ls)),
            ('no word breaks in 17', 17, plain,
             lambda ls: not any(l.endswith('-') for l in ls)),
        ]
        for what, k, para, ok in cases:
            with self.subTest(what):
                options = lr.lay_out(k, para)
                self.assertTrue(options)
                for option in options.values():
                    self.assertTrue(ok(self.lines(option)), self.lines(option))


class KeyPhrases(unittest.TestCase):
    """The four key phrases come out whole, wherever the prose puts them."""

    @staticmethod
    def rendered(option):
        spacing = lr.place_quirks(option, 2 * lr.LINES[option.reading])
        return lr.render(option, spacing, [0] * (len(option.spans) - 1))

    def test_phrase_stays_on_one_line_with_single_spaces(self):
        r = random.Random(5)
        filler = [w for w in WORDS if len(w) > 2]
        for k, phrase in sorted(lr.KEY_PHRASES.items()):
            # 45 and 20 share the line counts of 47/39/3 and 29 but have no key phrase
            twin = 20 if lr.LINES[k] == 10 else 45
            broken_in_twin = 0
            for lead in range(150, 330, 9):
                words = []
                while len(' '.join(words)) < lead:
                    words.append(r.choice(filler))
                tail = []
                while len(' '.join(words + [phrase] + tail)) < 69 * lr.LINES[k] - 44:
                    tail.append(r.choice(filler))
                para = ' '.join(words + [phrase] + tail).capitalize() + '.'
                with self.subTest(reading=k, lead=lead):
                    options = lr.lay_out(k, para)
                    self.assertTrue(options)
                    for option in options.values():
                        lines = self.rendered(option)
                        self.assertTrue(any(phrase in line for line in lines), lines)
                for option in lr.lay_out(twin, para).values():
                    lines = self.rendered(option)
                    broken_in_twin += not any(phrase in line for line in lines)
            # the paragraphs do tempt a layout that knows no key phrase
            self.assertGreater(broken_in_twin, 0, k)


    def test_a_phrase_no_layout_can_keep_is_named(self):
        # the phrase lies across every place where the first line may end
        para = ('Вода ушла из водоема вниз, и он совсем пересох. Это одна из четырех '
                'наихудших комбинаций. ' + 'Силы истощены, обстоятельства угнетают. ' * 10)
        para = para.strip()
        self.assertEqual(lr.lay_out(47, para), {})
        self.assertIn('every layout would break its key phrase', lr._misfit(47, para))


def assert_only_where_forced(test, weight, faults):
    """faults() lists the layouts that have a fault: with the weight it has only those
    it would have if the fault were all but forbidden, and without it it has more."""
    saved = getattr(lr, weight)
    try:
        found = set(faults())
        setattr(lr, weight, 10 ** 6)
        forced = set(faults())
        setattr(lr, weight, 0)
        unweighed = set(faults())
    finally:
        setattr(lr, weight, saved)
    test.assertEqual(found - forced, set())
    test.assertNotEqual(unweighed - forced, set())


class BreakPreferences(unittest.TestCase):
    """Where a choice is free, the layout picks the neater line end."""

    @staticmethod
    def line_ends(option):
        """(last word of the line, the whole word if it is broken there, else None)."""
        para = option.para
        out = []
        for _, end, hyphen in option.spans[:-1]:
            start = para.rfind(' ', 0, end) + 1
            stop = para.find(' ', end) if hyphen else end
            word = para[start:stop if stop >= 0 else len(para)].strip('.,')
            out.append((para[start:end], word if hyphen else None))
        return out

    def bad_ends(self, para, bad):
        options = lr.lay_out(46, para)
        self.assertTrue(options)
        return [end for breaks, option in options.items() if 2 <= breaks <= 5
                for end in self.line_ends(option) if bad(*end)]

    @staticmethod
    def without(weight):
        """A context in which the layout tool's weight is 0."""
        @contextlib.contextmanager
        def dropped():
            saved = getattr(lr, weight)
            setattr(lr, weight, 0)
            try:
                yield
            finally:
                setattr(lr, weight, saved)
        return dropped()

    def test_neater_ends_win(self):
        long_words = [w for w in WORDS if len(w) >= 7]
        compounds = ['великодушие', 'благополучие', 'своекорыстие', 'самодовольство']
        wordlike = ['трудности', 'родники', 'светлица', 'сонливость', 'полнолуние', 'мирное',
                    'одновременно', 'всякое']
        torn = ['позволяют', 'наставника', 'достигнута', 'обстоятельства', 'застывшее']
        polite = ['Вашей', 'Вашего', 'Вашими', 'Вашему', 'Вашу']
        carried = ['нужно', 'можно', 'любой', 'спросите', 'накопилось', 'подобно', 'землей']
        function = ['когда', 'между', 'потому', 'поэтому', 'иногда', 'всегда', 'ничего']
        words = lr.known_words(wordlike + carried)
        cases = [
            # what, the weight that keeps it away, words to mix in, a line end to avoid
            ('no four-letter word broken', 'FOUR_LETTER_COST',
             ['себя', 'сила', 'небо', 'дело', 'были', 'ваши'],
             lambda part, broken: broken is not None and len(broken) == 4),
            ('no short word left at a line end', 'SHORT_WORD_END_COST',
             ['в', 'к', 'с', 'не', 'но', 'для', 'без', 'при', 'над', 'и'],
             lambda part, broken: broken is None and part in lr.SHORT_WORDS),
            ('a compound breaks at its seam', 'OFF_SEAM_COST', compounds,
             lambda part, broken: broken in compounds and len(part) != lr.compound_seam(broken)),
            ('no fragment that reads as a word', 'WORDLIKE_HEAD_COST', wordlike,
             lambda part, broken: broken in wordlike and part.lower() in words),
            ('no prefix torn from its root', 'TORN_PREFIX_COST', torn,
             lambda part, broken: broken in torn and lr.torn_prefix(broken, len(part))),
            ('the polite pronoun kept whole', 'POLITE_PRONOUN_COST', polite,
             lambda part, broken: broken in polite),
            ('no carried piece that reads as a word', 'CARRIED_WORD_COST', carried,
             lambda part, broken: broken in carried
             and lr.tail_reads_as_word(broken, len(part), words)),
            ('no short function word split', 'FUNCTION_WORD_COST', function,
             lambda part, broken: broken in function),
        ]
        for seed, (what, weight, mixed, bad) in enumerate(cases, 11):
            with self.subTest(what):
                r = random.Random(seed)
                words_in = []
                while len(' '.join(words_in)) < 560:
                    words_in += [r.choice(long_words), r.choice(mixed)]
                para = ' '.join(words_in)
                para = para[0].upper() + para[1:] + '.'
                self.assertEqual(self.bad_ends(para, bad), [])
                # without the weight the same paragraph does get such ends
                with self.without(weight):
                    self.assertNotEqual(self.bad_ends(para, bad), [])

    def test_breaks_at_morpheme_seams_where_the_width_allows(self):
        seamed = ['осторожность', 'поведение', 'учителя', 'наставника', 'приходит',
                  'подвижность', 'неизбежно', 'разделяли']
        self.assertEqual([sorted(lr.morpheme_seams(word)) for word in seamed],
                         [[7], [6], [3], [6], [3], [6], [4], [3]])
        self.assertEqual(lr.morpheme_seams('дорога'), set())

        def at_seams():
            """(breaks at a seam, breaks off it) in the words that have one."""
            on = off = 0
            for seed in range(6):
                r = random.Random(seed)
                words_in = []
                while len(' '.join(words_in)) < 560:
                    words_in += [r.choice(WORDS[:60]), r.choice(seamed)]
                para = ' '.join(words_in).capitalize() + '.'
                for breaks, option in lr.lay_out(46, para).items():
                    for part, broken in self.line_ends(option):
                        if broken in seamed:
                            seam = len(part) in lr.morpheme_seams(broken)
                            on, off = on + seam, off + (not seam)
            return on, off
        on, off = at_seams()
        with self.without('OFF_MORPHEME_COST'):
            on_without, off_without = at_seams()
        self.assertGreater(on / (on + off), on_without / (on_without + off_without))

    # Make-believe paragraphs of reading 46, of lengths that tempt the end of a layout.
    LAST_LINE_SEEDS = range(40)

    def tempting(self):
        for seed in self.LAST_LINE_SEEDS:
            r = random.Random(seed)
            words = []
            while len(' '.join(words)) < 555 + seed % 12:
                words.append(r.choice(WORDS[:60]))
            yield ' '.join(words).capitalize() + '.'

    def last_line_faults(self, test):
        """(seed, breaks) of every option whose end fails the test."""
        found = []
        for seed, para in zip(self.LAST_LINE_SEEDS, self.tempting()):
            options = lr.lay_out(46, para)
            self.assertTrue(options, seed)
            found += [(seed, breaks) for breaks, option in options.items()
                      if 2 <= breaks <= 5 and test(option)]
        return found

    def test_the_end_of_a_reading(self):
        prefix = len(lr.prefix(46))
        cases = [
            ('no fragment of a word on the last line', 'LAST_FRAGMENT_COST',
             lambda option: option.spans[-2][2]),
            ('no last line shorter than the prefix', 'STUB_LAST_COST',
             lambda option: len(option.para) - option.spans[-1][0] + 1 < prefix),
        ]
        for what, weight, test in cases:
            with self.subTest(what):
                assert_only_where_forced(self, weight, lambda: self.last_line_faults(test))

    def test_no_ladder_of_three_hyphens(self):
        # A ladder is the least of the faults: where a worse one is the only other way the
        # layout takes the ladder, so here nothing worse stands against it.
        worse = ('SHORT_WORD_END_COST', 'WORDLIKE_HEAD_COST', 'TORN_PREFIX_COST',
                 'POLITE_PRONOUN_COST', 'CARRIED_WORD_COST', 'FUNCTION_WORD_COST')
        saved = {weight: getattr(lr, weight) for weight in worse}

        def ladders():
            found = 0
            for para in self.tempting():
                for breaks, option in lr.lay_out(46, para).items():
                    if not 2 <= breaks <= 5:
                        continue
                    hyphens = [hyphen for _, _, hyphen in option.spans]
                    found += any(all(hyphens[i:i + 3]) for i in range(len(hyphens) - 2))
            return found
        try:
            for weight in worse:
                setattr(lr, weight, 0)
            self.assertEqual(ladders(), 0)
            with self.without('HYPHEN_LADDER_COST'):
                self.assertGreater(ladders(), 0)
        finally:
            for weight, value in saved.items():
                setattr(lr, weight, value)


class QuotedMaxims(unittest.TestCase):
    """A quoted maxim is read as one: no word in it is broken, and it keeps to one
    line, save in 31, whose form carries it over a line end."""

    @staticmethod
    def paragraph(reading, seed):
        r = random.Random(seed)
        maxim = '"справедливость сохранять обстоятельства благополучие"'
        words = []
        while len(' '.join(words)) < 69 * lr.LINES[reading] - 44 - len(maxim):
            words.append(r.choice(WORDS[:60]))
        words.insert(10 + seed % 30, maxim)
        return ' '.join(words).capitalize() + '.'

    def line_ends_inside(self, reading, quote="'"):
        """For each layout of the paragraphs, the line ends inside the maxim as (at, hyphen);
        the twin quote mark "'" leaves the same words unquoted."""
        out, laid = [], 0
        for seed in range(30):
            para = self.paragraph(reading, seed)
            start = para.index('"')
            end = para.index('"', start + 1)
            options = lr.lay_out(reading, para.replace('"', quote))
            laid += bool(options)
            out += [[(line_end, hyphen) for _, line_end, hyphen in option.spans[:-1]
                     if start < line_end < end] for option in options.values()]
        self.assertGreater(laid, 20)
        return out

    def test_no_word_broken_inside(self):
        for reading in (26, 31):
            with self.subTest(reading=reading):
                self.assertFalse(any(hyphen for ends in self.line_ends_inside(reading, '"')
                                     for _, hyphen in ends))
                self.assertTrue(any(hyphen for ends in self.line_ends_inside(reading)
                                    for _, hyphen in ends))

    def test_on_one_line_unless_the_form_asks_otherwise(self):
        self.assertFalse(any(self.line_ends_inside(26, '"')))
        self.assertTrue(any(self.line_ends_inside(26)))
        self.assertTrue(all(self.line_ends_inside(31, '"')))

    def test_a_maxim_no_line_can_hold_is_named(self):
        para = self.paragraph(26, 3).replace(
            '"справедливость', '"справедливость непременно сохранять и впредь')
        self.assertEqual(lr.lay_out(26, para), {})
        self.assertIn('no layout keeps its quoted maxim on one line', lr._misfit(26, para))


class TypesettingFaults(unittest.TestCase):
    """The count of faults names each at its reading and line."""

    def test_each_kind_found_where_it_is(self):
        cases = [
            # kind, the lines of reading 1, the line it is found on (None: not found)
            ('short word at a line end', ['     1. Гром над', 'землей.'], 1),
            ('short word at a line end', ['     1. Гром над,', 'землей.'], None),
            ('fragment reads as a word', ['     1. Гром над не-', 'бом гремит.'], 1),
            ('fragment reads as a word', ['     1. Гром над зем-', 'лей гремит.'], None),
            ('prefix torn from its root', ['     1. Они поз-', 'воляют.'], 1),
            ('prefix torn from its root', ['     1. Они позво-', 'ляют тихо.'], None),
            ('polite pronoun broken', ['     1. Для Ва-', 'шей пользы.'], 1),
            ('polite pronoun broken', ['     1. Для ва-', 'шей пользы.'], None),
            ('word break in a quoted maxim', ['     1. Девиз "Сила рас-', 'тет в тишине".'], 1),
            ('word break in a quoted maxim', ['     1. Девиз "Сила" рас-', 'тет в тишине.'], None),
            ('quoted maxim over a line end', ['     1. Девиз "Сила растет', 'в тишине".'], 1),
            ('fragment on the last line', ['     1. Гром гремит', 'над зем-', 'лей.'], 2),
            ('fragment on the last line', ['     1. Гром гре-', 'мит над', 'землей.'], None),
            ('last line shorter than the prefix', ['     1. Гром гремит', 'над.'], 2),
            ('last line shorter than the prefix', ['     1. Гром гремит', 'над землей.'], None),
            ('hyphens on three lines in a row', ['     1. Гром гре-', 'мит над зем-', 'лей и во-',
                                                 'дой.'], 3),
            ('hyphens on three lines in a row', ['     1. Гром гре-', 'мит над зем-', 'лей и',
                                                 'водой.'], None),
            ('carried piece reads as a word', ['     1. Знать это нуж-', 'но всем.'], 1),
            ('carried piece reads as a word', ['     1. Вы спроси-', 'те себя.'], 1),
            ('carried piece reads as a word', ['     1. Знать это нуж-', 'ное дело.'], None),
            ('function word split', ['     1. Гром меж-', 'ду горами.'], 1),
            ('function word split', ['     1. Ко-', 'гда гром.'], 1),
            ('function word split', ['     1. Гром гре-', 'мит.'], None),
            ('two-letter piece carried past 20', ['     1. Рука ру-'] + ['ка ру-'] * 20 + ['ка.'],
             21),
            ('two-letter piece carried past 20', ['     1. Рука ру-'] + ['ка ру-'] * 19 + ['ка.'],
             None),
        ]
        for kind, lines, line in cases:
            with self.subTest(kind=kind, lines=lines):
                faults = lr.typesetting_faults('\n'.join(lines) + '\n')
                found = [place[1] for place in faults[kind]]
                self.assertEqual(found, [] if line is None else [line])

    # The weights of the faults a typesetter would not sign, the ladder among them.
    NEVER = ('SHORT_WORD_END_COST', 'WORDLIKE_HEAD_COST', 'TORN_PREFIX_COST',
             'POLITE_PRONOUN_COST', 'CARRIED_WORD_COST', 'FUNCTION_WORD_COST',
             'HYPHEN_LADDER_COST', 'LAST_FRAGMENT_COST', 'STUB_LAST_COST')

    def test_the_committed_readings_have_none_their_prose_does_not_force(self):
        assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
        with open(os.path.join(assets, 'readings.txt'), encoding='utf-8') as stream:
            faults = lr.typesetting_faults(stream.read())
        with open(os.path.join(assets, 'readings-prose.txt'), encoding='utf-8') as stream:
            paragraphs, errors = lr.parse_prose(stream.read())
        self.assertEqual(errors, [])
        found = {(kind, place[0]) for kind, places in faults.items() for place in places}
        saved = {weight: getattr(lr, weight) for weight in self.NEVER}
        try:
            for weight in self.NEVER:
                setattr(lr, weight, 10 ** 6)
            words = lr.known_words(paragraphs.values())
            # a fault stands only in a reading every layout of which has one
            unforced = {(kind, reading) for kind, reading in found
                        if min(option.cost for option in
                               lr.lay_out(reading, paragraphs[reading], words).values()) < 10 ** 6}
        finally:
            for weight, value in saved.items():
                setattr(lr, weight, value)
        self.assertEqual(unforced, set())


class TwoLetterPieces(unittest.TestCase):
    """Two-letter pieces carried to the next line are held to a limit over the whole file."""

    @staticmethod
    def carried(text):
        return sum(len(tail) == 2 for _, tail in lr.broken_words(text))

    @contextlib.contextmanager
    def weights(self, **values):
        saved = {name: getattr(lr, name) for name in values}
        for name, value in values.items():
            setattr(lr, name, value)
        try:
            yield
        finally:
            for name, value in saved.items():
                setattr(lr, name, value)

    def test_the_layout_keeps_the_limit(self):
        self.assertLessEqual(self.carried(BASE), lr.TWO_LETTER_CARRIES)
        for limit in (10, 3, 0):
            with self.subTest(limit=limit), self.weights(TWO_LETTER_CARRIES=limit):
                self.assertLessEqual(self.carried(lay(make_prose())), limit)
        # the same prose, left to itself, carries more than the limit
        limit = lr.TWO_LETTER_CARRIES
        with self.weights(TWO_LETTER_CARRIES=1000, TWO_LETTER_CARRY_COST=0):
            self.assertGreater(self.carried(lay(make_prose())), limit)


class ProseInput(unittest.TestCase):
    def test_bad_paragraphs_are_named(self):
        cases = [
            (6, 'Еще одно слово.', None),
            (6, 'Её слово.', 'characters not allowed'),
            (6, 'Слово  слово.', 'double space'),
            (6, 'Слово , слово.', 'space before a punctuation mark'),
            (6, 'Слово слово', 'does not end with "."'),
            (14, 'Слово слово.', 'does not end with "!"'),
            (26, 'Слово слово.', 'has 0 double quotes'),
            (6, 'Слово "слово".', 'has 2 double quotes'),
            (6, 'Слово 12 слов.', 'characters not allowed'),
            (3, 'Это одна из самых злосчастных комбинаций.', None),
            (3, 'Это одна из самых несчастных комбинаций.', 'lacks its key phrase'),
            (47, 'Одна из четырех наи худших.', 'lacks its key phrase'),
        ]
        for k, para, expected in cases:
            with self.subTest(para):
                errs = lr.prose_errors(k, para)
                if expected is None:
                    self.assertEqual(errs, [])
                else:
                    self.assertTrue(any(e.startswith('reading %d: %s' % (k, expected))
                                        for e in errs), errs)

    def test_header_order(self):
        _, errs = lr.parse_prose('# 1\nСлово.\n\n# 3\nСлово.\n')
        self.assertIn('input line 4: header "# 3" where "# 2" was expected', errs)


class CommandLine(unittest.TestCase):
    def run_main(self, *args):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            rc = lr.main(list(args))
        return rc, out.getvalue() + err.getvalue()

    def test_check_mode_exit_status(self):
        with tempfile.TemporaryDirectory() as d:
            good, bad = os.path.join(d, 'good.txt'), os.path.join(d, 'bad.txt')
            with open(good, 'w', encoding='utf-8', newline='') as f:
                f.write(BASE)
            with open(bad, 'w', encoding='utf-8', newline='') as f:
                f.write(BASE.replace('     1. ', '    1. ', 1))
            self.assertEqual(self.run_main('--check', good)[0], 0)
            rc, text = self.run_main('--check', bad)
            self.assertEqual(rc, 1)
            self.assertIn('reading 1, line 1: number prefix', text)

    def test_layout_names_a_misfit_and_writes_nothing(self):
        paras = make_prose()
        paras[9] = ' '.join(paras[9].split(' ')[:40]).rstrip('.,') + '.'
        paras[20] = paras[20] + ' ' + paras[20]
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, 'prose.txt'), os.path.join(d, 'out.txt')
            with open(src, 'w', encoding='utf-8') as f:
                f.write('\n'.join('# %d\n%s\n' % kv for kv in sorted(paras.items())))
            rc, text = self.run_main('--input', src, '--output', dst)
            self.assertEqual(rc, 1)
            self.assertRegex(text, r'reading 9: too short for 8 lines by about \d+ characters')
            self.assertRegex(text, r'reading 20: too long for 10 lines by about \d+ characters')
            self.assertFalse(os.path.exists(dst))

    def test_layout_writes_what_it_checked(self):
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, 'prose.txt'), os.path.join(d, 'out.txt')
            with open(src, 'w', encoding='utf-8') as f:
                f.write('\n'.join('# %d\n%s\n' % kv for kv in sorted(make_prose().items())))
            self.assertEqual(self.run_main('--input', src, '--output', dst)[0], 0)
            with open(dst, 'rb') as f:
                self.assertEqual(f.read(), BASE.encode('utf-8'))


if __name__ == '__main__':
    unittest.main()
