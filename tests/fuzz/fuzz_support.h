// Shared by the fuzz targets: a private scratch folder and writing an input to a file there.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A folder of this process's own, made on first use and kept for the run; in memory where the
// machine has /dev/shm, since the store syncs every file it writes.
inline const std::string& ScratchDir() {
  // Never destroyed, so the exit handler that removes the folder can still read it.
  static const std::string* dir = [] {
    std::error_code ec;
    std::string pattern = std::filesystem::is_directory("/dev/shm", ec)
                              ? std::string("/dev/shm")
                              : std::filesystem::temp_directory_path().string();
    pattern += "/fruitspin-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return new std::string(pattern);
  }();
  return *dir;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

// Empties the scratch folder (set-aside files, temporaries) between inputs.
inline void ClearScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
