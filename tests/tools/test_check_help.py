"""The help checker must pass the shipped text and catch small breakages."""

import runpy
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECKER = ROOT / "tools" / "check_help.py"
HELP = ROOT / "assets" / "help.txt"

check_text = runpy.run_path(str(CHECKER))["check_text"]


def help_lines():
    return HELP.read_text(encoding="utf-8").split("\n")[:-1]


def text_of(lines):
    return "".join(line + "\n" for line in lines)


def find_line(lines, needle, first, last):
    for n in range(first, last + 1):
        if needle in lines[n - 1]:
            return n
    raise AssertionError(f"{needle!r} not found in lines {first}-{last}")


# (what breaks, lines to search, old text, new text); the checker must
# report exactly the line where the change was made.
BREAKAGES = (
    ("wrong grid number", (121, 121), " 43 ", " 44 "),
    ("grid number off centre", (146, 146), "!    47     !", "!  47       !"),
    ("last number glued to its mark", (121, 121), "!     11", "!11"),
    ("row label", (124, 124), "2", "3"),
    ("row drawing", (150, 150), "_____", "__ __"),
    ("header drawing", (114, 114), "!   __ __   !", "!   _____   !"),
    ("cell border moved up to a number", (126, 126), "10     !    58",
     "10!         58"),
    ('a "!" lost', (140, 140), "!", " "),
    ("separator", (133, 133), "- - - - - - - !", "- - - - - - -  !"),
    ("chart: solid line drawn broken", (43, 43), "_______", "___ ___"),
    ("chart: wide gap lost", (49, 49), "___  ___", "___ ___"),
    ("chart: drawings out of order", (48, 48), "_______           ___ ___",
     "___ ___           _______"),
    ("chart: wrong marker", (47, 47), "7.", "9."),
    ("chart: stray mark between drawings", (44, 44), "_______           _______",
     "_______   _       _______"),
    ("trigram name", (61, 61), "самоотдача", "самоотречение"),
    ("first name line lost its word", (54, 54), "образ", "вид"),
    ("trigram line not a sentence: small letter", (57, 57), "Чжень", "чжень"),
    ("trigram line not a sentence: no full stop", (59, 59), "вода.", "вода;"),
    ("recommendation word", (169, 177), "мрачным", "мрачный"),
    ("recommendation oddity smoothed", (169, 177), "расстраивайтесь,а",
     "расстраивайтесь, а"),
    ("recommendation spaced quote", (169, 177), '" сеанса "', '"сеанса"'),
    ("recommendation indent", (169, 177), "  окружающим", "   окружающим"),
    ("recommendation numbering", (169, 177), "  3.", "  4."),
    ("title indent", (3, 3), " В Е", "В Е"),
    ("table heading tab", (108, 108), "\t", "    "),
    ("readings heading", (180, 180), " Т О Л", "Т О Л"),
    ("paragraph indent", (22, 22), "    Начало", "   Начало"),
    ("colon before the chart", (39, 39), ":", "."),
    ("spaces-only line", (4, 4), " ", ""),
    ("tab inside prose", (23, 23), " ", "\t"),
    ("yo letter", (7, 7), "Ее", "Её"),
    ("character outside Windows-1251", (6, 6), '"Ицзин"', '"易經"'),
)


class CheckHelpTest(unittest.TestCase):
    def test_shipped_help_passes(self):
        self.assertEqual(check_text(HELP.read_text(encoding="utf-8")), [])

    def test_each_breakage_is_reported_at_its_line(self):
        for what, (first, last), old, new in BREAKAGES:
            with self.subTest(what):
                lines = help_lines()
                n = find_line(lines, old, first, last)
                lines[n - 1] = lines[n - 1].replace(old, new, 1)
                errors = check_text(text_of(lines))
                self.assertEqual({line for line, _ in errors}, {n}, errors)

    def test_point_number_moved_into_previous_line(self):
        # the words still match; only the missing line start gives it away
        lines = help_lines()
        n = find_line(lines, "  4. ", 169, 177)
        lines[n - 2] += " 4."
        lines[n - 1] = lines[n - 1].replace("  4. ", "  ", 1)
        errors = check_text(text_of(lines))
        self.assertEqual([line for line, _ in errors], [169], errors)
        self.assertIn("3 numbered points", errors[0][1])

    def test_whole_file_faults(self):
        lines = help_lines()
        cases = (
            ("a line missing", text_of(lines[:-1]), 181),
            ("a line too many", text_of(lines + [""]), 182),
            ("unterminated text after the last line", text_of(lines) + "x", 183),
            ("CR line ends", text_of(lines).replace("\n", "\r\n"), 1),
        )
        for what, text, line in cases:
            with self.subTest(what):
                self.assertEqual([n for n, _ in check_text(text)], [line])

    def test_command_line_reports_and_fails(self):
        lines = help_lines()
        lines[120] = lines[120].replace(" 43 ", " 44 ", 1)
        with tempfile.TemporaryDirectory() as tmp:
            broken = Path(tmp) / "help.txt"
            broken.write_text(text_of(lines), encoding="utf-8")
            run = subprocess.run([sys.executable, str(CHECKER), str(broken)],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"{broken}:121:", run.stdout)

        run = subprocess.run([sys.executable, str(CHECKER), str(HELP)],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
