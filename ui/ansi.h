#pragma once
// The core's texts are Windows-1251; the toolkit's are Unicode.

#include <QString>

#include <string_view>

// Decodes Windows-1251 text; its carriage returns become line breaks.
QString FromAnsi(std::string_view text);

// The same for the text's spoken form (veliron::Spoken), made once per text.
QString SpokenAnsi(std::string_view text);
