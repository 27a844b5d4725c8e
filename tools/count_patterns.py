#!/usr/bin/python3
"""Counts the sentence shapes that, repeated, make the 64 readings read as one template.

  /usr/bin/python3 tools/count_patterns.py [assets/readings-prose.txt]
      prints each pattern's count beside its limit and the readings that carry it;
      exit status 1 if a count is over its limit
  --list PATTERN   prints the sentences that carry one pattern (its name or number)

The limits keep any one shape from being the rule; a pattern without a limit is
counted for the editor's eye only.
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass

LETTER = '[А-Яа-я]'
WORD = LETTER + '+'

# The trigrams' images and the nouns that stand in for them at a reading's start.
IMAGE_NOUNS = {'небо', 'водоем', 'огонь', 'пламя', 'солнце', 'свет', 'молния', 'гром',
               'ветер', 'дерево', 'вода', 'гора', 'земля'}

# Imperatives end so; these words end so too and are none.
IMPERATIVE = re.compile(r'\b(%s+(?:йте|ите|ьте)(?:сь)?)\b' % LETTER)
NOT_IMPERATIVES = {'защите', 'элите', 'орбите', 'плите', 'свите', 'обители'}

# Words that, met in reading after reading, turn into stock phrases; a stem
# ending in "-" stands for every word that begins so.
STOCK_WORDS = ('лишь', 'будьте', 'сил-', 'успех-', 'досто-', 'поряд-', 'терп-', 'честн-',
               'сохран-', 'держите-', 'помните', 'сейчас', 'удач-', 'мудр-', 'спокойн-',
               'ввысь', 'ведь', 'образ', 'только')
STOCK_LIMIT = 10
# Any other word met in more than STOCK_LIMIT readings is named, by its first letters,
# so that a new stock word shows; words this short are too common to tell.
FREQUENT_STEM = 5


def parse(text):
    """{reading: paragraph} from the prose file."""
    return {int(number): paragraph
            for number, paragraph in re.findall(r'^# (\d+)\n(.+)$', text, re.M)}


def sentences(paragraph):
    """The paragraph's sentences; a quoted sentence stays inside the one that quotes it."""
    return [s for s in re.split(r'(?<=[.!?])\s+(?=[А-Я"])', paragraph) if s]


def words(sentence):
    return re.findall(WORD, sentence)


def imperatives(sentence):
    """The imperatives of a sentence; a verb after "Вы" is its present tense."""
    found = []
    for match in IMPERATIVE.finditer(sentence):
        word = match.group(1)
        before = sentence[:match.start()].split()
        if word.lower() in NOT_IMPERATIVES or (before and before[-1] == 'Вы'):
            continue
        found.append((match.start(), word))
    return found


# ------------------------------------------------------------------ the patterns

def opens_with_image(paragraph, first):
    return words(paragraph)[0].lower() in IMAGE_NOUNS


def opens_x_over_y(paragraph, first):
    return re.match(r'(%s)(?: %s)? над %s[:,]' % (WORD, WORD, WORD), paragraph) is not None


def explanatory_colon(sentence):
    return ':' in sentence


def first_sentence_colon(paragraph, first):
    return ':' in first


def antithesis(sentence):
    """«не X, а Y» or «X, а не Y»."""
    return re.search(r'\b[Нн]е [^,.:;!?]+, а\b|, а не\b', sentence) is not None


def paired_prohibition(sentence):
    """Two forbidding imperatives in one sentence: «Не …те … и не …те»."""
    return sum(1 for at, _ in imperatives(sentence)
               if re.search(r'\b[Нн]е $', sentence[:at])) >= 2


def command_and_promise(paragraph, last):
    """The last sentence commands, then promises after ", и": «Делайте…, и …будет»."""
    for joint in re.finditer(r', и ', last):
        head, tail = last[:joint.start()], last[joint.end():]
        if imperatives(head) and not imperatives(tail):
            return True
    return False


def doublet(sentence):
    """Two adjectives or adverbs of one ending joined by "и": «спокойный и достойный»."""
    endings = r'(?:ый|ий|ой|ая|яя|ое|ее|ые|ие|ым|им|ую|юю|ого|его|ому|ему|ыми|ими|ых|их|о)'
    for match in re.finditer(r'\b(%s+?)(%s) и (%s+?)(%s)\b' % (LETTER, endings, LETTER, endings),
                             sentence):
        if same_ending(match.group(2), match.group(4)) and min(
                len(match.group(1)), len(match.group(3))) > 2:
            return True
    return False


def same_ending(one, other):
    """The same case ending, spelt hard or soft ("-ым" and "-им")."""
    def canonical(ending):
        return ending if len(ending) == 1 else ending.translate(str.maketrans('ыояю', 'иеау'))
    return canonical(one) == canonical(other)


@dataclass
class Pattern:
    name: str
    test: object          # test(sentence), or test(paragraph, first or last sentence)
    unit: str             # 'sentence', 'first', 'last' or 'reading'
    limit: int = None


PATTERNS = (
    Pattern('opens with a bare trigram noun', opens_with_image, 'reading', 20),
    Pattern('opens with "X над Y:" or "X над Y,"', opens_x_over_y, 'reading'),
    Pattern('sentences with an explanatory colon', explanatory_colon, 'sentence', 45),
    Pattern('first sentences with a colon', first_sentence_colon, 'first'),
    Pattern('"не X, а Y" or "X, а не Y"', antithesis, 'sentence', 8),
    Pattern('paired prohibition "Не ...те ... не ...те"', paired_prohibition, 'sentence', 6),
    Pattern('closing "command..., и [promise]"', command_and_promise, 'last', 5),
    Pattern('doublets "спокойный и достойный"', doublet, 'sentence'),
)


def count(paragraphs, pattern):
    """[(reading, sentence)] for each place the pattern is met."""
    found = []
    for reading, paragraph in sorted(paragraphs.items()):
        parts = sentences(paragraph)
        if pattern.unit == 'sentence':
            found += [(reading, s) for s in parts if pattern.test(s)]
        else:
            edge = parts[0] if pattern.unit in ('first', 'reading') else parts[-1]
            if pattern.test(paragraph, edge):
                found.append((reading, edge))
    return found


def stock_counts(paragraphs):
    """{stock word: readings that use it}."""
    out = {}
    for stock in STOCK_WORDS:
        stem = stock.rstrip('-')
        whole = not stock.endswith('-')
        out[stock] = [reading for reading, paragraph in sorted(paragraphs.items())
                      if any(word.lower() == stem if whole else word.lower().startswith(stem)
                             for word in words(paragraph))]
    return out


def frequent_stems(paragraphs):
    """{first letters: readings} of the longer words met in more than STOCK_LIMIT readings."""
    seen = {}
    for reading, paragraph in paragraphs.items():
        for word in words(paragraph):
            if len(word) > FREQUENT_STEM:
                seen.setdefault(word.lower()[:FREQUENT_STEM], set()).add(reading)
    return {stem: sorted(readings) for stem, readings in sorted(seen.items())
            if len(readings) > STOCK_LIMIT}


def report(paragraphs, out=None):
    """Prints every count; returns how many are over their limits."""
    out = out or sys.stdout
    over = 0
    print('%-46s %5s %5s  %s' % ('pattern', 'count', 'limit', 'readings'), file=out)
    for pattern in PATTERNS:
        found = count(paragraphs, pattern)
        limit = pattern.limit
        over += limit is not None and len(found) > limit
        print('%-46s %5d %5s  %s' % (pattern.name, len(found), '-' if limit is None else limit,
                                     ' '.join(map(str, sorted({k for k, _ in found})))),
              file=out)
    stock = stock_counts(paragraphs)
    over += sum(len(readings) > STOCK_LIMIT for readings in stock.values())
    print('stock words, readings that use each (limit %d): %s'
          % (STOCK_LIMIT, ', '.join('%s %d' % (word, len(readings))
                                    for word, readings in stock.items())), file=out)
    print('longer words in more than %d readings: %s'
          % (STOCK_LIMIT, ', '.join('%s- %d' % (stem, len(readings))
                                    for stem, readings in frequent_stems(paragraphs).items())),
          file=out)
    return over


def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('prose', nargs='?',
                        default=os.path.join(root, 'assets', 'readings-prose.txt'))
    parser.add_argument('--list', metavar='PATTERN',
                        help='print the sentences of one pattern (its number or name)')
    args = parser.parse_args(argv)
    with open(args.prose, encoding='utf-8') as stream:
        paragraphs = parse(stream.read())
    if args.list:
        chosen = [pattern for number, pattern in enumerate(PATTERNS, 1)
                  if args.list in (str(number), pattern.name)]
        if not chosen:
            parser.error('no pattern %r' % args.list)
        for reading, sentence in count(paragraphs, chosen[0]):
            print('%2d  %s' % (reading, sentence))
        return 0
    over = report(paragraphs)
    if over:
        print('%d over the limit' % over, file=sys.stderr)
    return 1 if over else 0


if __name__ == '__main__':
    sys.exit(main())
