#pragma once
// The program's start-up and message loop, shared by the program and by the
// harnesses that measure and exercise it.

#include <functional>

class TApplication;
class TForm1;

// Runs the program. `before_loop`, when given, is called once the main window
// is created and shown, just before the message loop starts.
int RunProgram(int& argc, char** argv, const std::function<void(TApplication&, TForm1&)>& before_loop = {});
