// fruitspin: the game's program. Everything it does lives in app/program.cpp.
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/program.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures (art read for a texture, then let go) are large and short-lived: a fixed threshold
  // keeps them in their own mappings, handed back when freed. By default glibc raises it to the
  // largest block freed so far, and the freed pixels then stay in the heap of whichever thread
  // read them.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  CommandLine cl;
  int status = ParseCommandLine(argc, argv, cl, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunFruitSpin(cl);
}
