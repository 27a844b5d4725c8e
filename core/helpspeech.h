#pragma once
// The help as a listener takes it in: the same text spoken, its tables told in
// sentences, and the places on screen each spoken character stands for.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veliron {

// A character's place in the help's display lines.
struct THelpPlace {
  std::size_t line = 0, column = 0;
  friend auto operator<=>(const THelpPlace&, const THelpPlace&) = default;
};

struct THelpSpeech {
  // Windows-1251, one spoken line per paragraph, heading-led paragraph or table
  // entry, separated by '\n': what a reader says line by line.
  std::string text;
  // Spoken offsets tied to display places, rising in both.
  struct TAnchor {
    THelpPlace place;
    std::size_t spoken;
  };
  std::vector<TAnchor> anchors;

  // The spoken offset a display place stands in (that of the last anchor up to it).
  std::size_t SpokenAt(THelpPlace place) const;
  // The display place of a spoken offset (that of the last anchor up to it).
  THelpPlace PlaceAt(std::size_t spoken) const;
  // The spoken line holding an offset, as [first, end) without its '\n'.
  std::pair<std::size_t, std::size_t> LineAround(std::size_t spoken) const;
};

// The spoken form of the help's display lines (Windows-1251): a heading of spaced
// capitals is a word that begins the next spoken line, each paragraph is prose as
// spoken (breaks joined, no mark a reader would name), the trigram drawings are a
// sentence each with the trigram's name and lines, the hexagram grid a sentence
// for each number with its upper and lower trigram; rules and drawings say nothing.
THelpSpeech SpeakHelp(const std::vector<std::string>& lines);

// A match in the display lines, [from, to), and where it begins in the spoken text.
struct THelpMatch {
  THelpPlace from, to;
  std::size_t spoken = 0;
};

// The next match of `query` (Windows-1251) after the spoken offset `after`, or
// from the start when `after` is empty, wrapping round: a reading's number, with
// or without its full stop, is that reading's number at its head; other words are
// found in the spoken text, whatever their case and е or ё, a word broken at a
// line end included.
std::optional<THelpMatch> FindInHelp(const THelpSpeech& speech, const std::vector<std::string>& lines,
                                     std::string_view query, std::optional<std::size_t> after);

}  // namespace veliron
