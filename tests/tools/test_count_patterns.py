#!/usr/bin/python3
"""Checks that each template pattern is found where it stands and only there.
Run: /usr/bin/python3 -m unittest tests/tools/test_count_patterns.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import count_patterns as cp  # noqa: E402


def pattern(name):
    return next(p for p in cp.PATTERNS if p.name.startswith(name))


def found(name, paragraph):
    return cp.count({1: paragraph}, pattern(name))


class Sentences(unittest.TestCase):
    def test_split(self):
        cases = [
            ('Гром гремит. Дождь идет! Что дальше? Ждите.',
             ['Гром гремит.', 'Дождь идет!', 'Что дальше?', 'Ждите.']),
            # a quoted sentence stays in the one that quotes it
            ('Девиз поры - "Сила растет в тишине". Копите силы.',
             ['Девиз поры - "Сила растет в тишине".', 'Копите силы.']),
            ('Поток шумит. "Чистую воду дает колодец", и к нему идут.',
             ['Поток шумит.', '"Чистую воду дает колодец", и к нему идут.']),
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(cp.sentences(text), want)

    def test_imperatives(self):
        cases = [
            ('Будьте терпеливы и держитесь прямого пути.', ['Будьте', 'держитесь']),
            ('Вы стоите в начале пути и Вы видите его.', []),   # present tense after "Вы"
            ('Они говорят о защите и о плите.', []),
            ('Найдите середину.', ['Найдите']),
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual([word for _, word in cp.imperatives(text)], want)


class Patterns(unittest.TestCase):
    CASES = [
        # pattern, paragraph, how many times it is met there
        ('opens with a bare', 'Гром гремит над землей. Все живое просыпается.', 1),
        ('opens with a bare', 'Вода течет. Гром гремит.', 1),
        ('opens with a bare', 'Под небом гремит гром.', 0),
        ('opens with a bare', 'Громкий звук. Гром.', 0),
        ('opens with "X над Y', 'Вода над громом: тучи сгустились.', 1),
        ('opens with "X над Y', 'Небо высоко над водоемом, и малое рядом.', 1),
        ('opens with "X над Y', 'Тучи сгустились над громом.', 0),
        ('sentences with an explanatory', 'Ждите: срок придет. Спите. Мера: во всем.', 2),
        ('first sentences', 'Ждите. Срок придет: скоро.', 0),
        ('first sentences', 'Ждите: срок придет. Скоро.', 1),
        ('"не X, а Y"', 'Цель достигают не силой, а постоянством.', 1),
        ('"не X, а Y"', 'Судят по делам, а не по словам.', 1),
        ('"не X, а Y"', 'Он не спешит, но идет. Она молчит, а он говорит.', 0),
        ('paired prohibition', 'Не спешите и не действуйте в одиночку.', 1),
        ('paired prohibition', 'Не идите напролом, не давите на других.', 1),
        ('paired prohibition', 'Не спешите. Не действуйте в одиночку.', 0),
        ('paired prohibition', 'Не спешите и действуйте сообща.', 0),
        ('closing "command', 'Гром. Действуйте честно, и небо будет на Вашей стороне.', 1),
        ('closing "command', 'Действуйте честно, и небо будет с Вами. Гром гремит.', 0),
        ('closing "command', 'Гром. Когда придет срок, путь откроется, и Вы пройдете его.', 0),
        ('closing "command', 'Гром. Учитесь, и делитесь знанием.', 0),
        ('closing "command', 'Гром. Действуйте уверенно и честно.', 0),
        ('doublets', 'Воздух стал чистым и свежим, а союз прочным и долгим.', 1),
        ('doublets', 'Будьте спокойны и тверды. Он был умным и знал это.', 0),
    ]

    def test_each_pattern_where_it_stands(self):
        for name, paragraph, want in self.CASES:
            with self.subTest(name=name, paragraph=paragraph):
                self.assertEqual(len(found(name, paragraph)), want)

    def test_stock_words_count_readings_not_uses(self):
        paragraphs = {1: 'Силы растут, сила велика.', 2: 'Сильный ведет.', 3: 'Лишь бы лишь.',
                      4: 'Облишь.'}
        counts = cp.stock_counts(paragraphs)
        self.assertEqual(counts['сил-'], [1, 2])      # a stem: every word that begins so
        self.assertEqual(counts['лишь'], [3])         # a whole word, counted once a reading


class CommandLine(unittest.TestCase):
    def run_main(self, paragraphs):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'prose.txt')
            with open(path, 'w', encoding='utf-8') as stream:
                stream.write(''.join('# %d\n%s\n\n' % item for item in sorted(paragraphs.items())))
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                status = cp.main([path])
        return status, out.getvalue() + err.getvalue()

    def test_exit_status_tells_a_count_over_its_limit(self):
        calm = {k: 'Под небом тихо. Все на месте.' for k in range(1, 21)}
        self.assertEqual(self.run_main(calm)[0], 0)
        thunder = {k: 'Гром гремит. Все на месте.' for k in range(1, 22)}
        status, text = self.run_main(thunder)
        self.assertEqual(status, 1)
        self.assertRegex(text, r'opens with a bare trigram noun +21 +20 ')
        stock = {k: 'Под небом лишь тишина.' for k in range(1, 12)}
        status, text = self.run_main(stock)
        self.assertEqual(status, 1)
        self.assertIn('лишь 11', text)


if __name__ == '__main__':
    unittest.main()
