#pragma once
// The one face the whole program is drawn in, chosen from what the machine has.

#include <QFont>

// The window font: 11 px (8 points at 96 pixels an inch), a narrow free sans-serif with
// good Cyrillic. Without the face the layout is drawn for, the first other narrow one
// installed, else another face, each only if it has every character of the program's
// texts; made smaller where the widest text would not fit the window.
QFont WindowFont();
// Whether that is the face the layout and the help's tables are drawn for.
bool WindowFontIsDesigned();
