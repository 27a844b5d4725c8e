#pragma once
// What differs between the desktops the program runs on, one file each:
// desktop_posix.cpp and desktop_windows.cpp, whichever the build is for.

#include <QString>

#include <cstdio>

// Before the application object: the platform settings the layout is drawn for,
// where the user has not named others.
void PrepareDesktop();

// After it, before the window font is chosen: the faces that travel with the
// program rather than with the system.
void AddOwnFaces();

// The command line's answer or refusal, where its user reads it: `stream`
// (stdout or stderr) in the terminal's own encoding, or a message box where a
// program has no terminal. False, errno set, when it could not be told whole.
bool TellUser(std::FILE* stream, const QString& text);

// Whether the standard output is open, asked before anything opens a file in its place.
bool OutputOpen();
