#pragma once
// A text laid out in display lines, as running prose: what is heard or copied
// rather than seen. Both take and give Windows-1251 text.

#include <string>
#include <string_view>

namespace veliron {

// The paragraphs of a text whose lines are broken by carriage returns, one
// paragraph a line: a word broken at a line end is whole again, the other line
// ends inside a paragraph are spaces, runs of spaces are one, no space stands
// before a closing mark or inside quotes, and one follows a comma or full stop
// before a letter. A paragraph ends at an empty line and before a line that
// starts with a list number ("3. ").
std::string Prose(std::string_view text);

// The prose as a screen reader should say it at its usual punctuation level,
// where it names colons, semicolons, dashes, hyphens, quotes and brackets: a
// colon or semicolon is a comma, or a full stop at a paragraph's end; a dash
// between words and a bracket are commas; a hyphen inside a word is a space;
// quotes are gone. A Latin letter that looks Cyrillic inside a Cyrillic word
// becomes its Cyrillic twin, so that the word is read in one language. The words
// of the program's texts said with ё get it back (её, ещё, идёт), which the
// screen writes with е.
std::string Spoken(std::string_view text);

}  // namespace veliron
