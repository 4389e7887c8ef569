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
  // Each thread that allocates would otherwise get an arena of its own (up to eight per core):
  // the art readers, the HTTP workers and the CPU rasteriser's threads each kept freed memory
  // apart, some 9 MB of a window run. Two arenas are shared by all of them.
  mallopt(M_ARENA_MAX, 2);
#endif
  CommandLine cl;
  int status = ParseCommandLine(argc, argv, cl, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunFruitSpin(cl);
}
