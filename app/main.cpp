// fruitspin: the game's program. Everything it does lives in app/program.cpp.
#include <iostream>

#include "app/command_line.h"
#include "app/program.h"

int main(int argc, char** argv) {
  CommandLine cl;
  int status = ParseCommandLine(argc, argv, cl, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunFruitSpin(cl);
}
