// The program: start-up, the main window, the message loop.

#include "startup.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
