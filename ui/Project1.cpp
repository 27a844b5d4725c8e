// The program: its command line, then start-up, the main window, the message loop.

#include "commandline.h"
#include "startup.h"

int main(int argc, char** argv) {
  if (const auto status = AnswerCommandLine(argc, argv)) return *status;
  return RunProgram(argc, argv);
}
