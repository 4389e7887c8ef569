// The engine log: lines, normal or error, each led by the local time, to standard error and to a
// file in the data folder.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class Log {
 public:
  // Writes one normal line.
  static void Info(std::string_view line);
  // Writes one error line (prefixed "ERROR: " after the time, in the file and on standard error).
  static void Error(std::string_view line);
  // A log file that reaches this size is renamed to "<file>.1" (one old file is kept).
  static constexpr size_t kRotateBytes = 1 << 20;
  // Opens (appends to) the log file, never through a symbolic link; until called, lines go to
  // standard error only.
  static void OpenFile(const std::string& path);
  static void CloseFile();
  // Closes the log file and opens it again by its name. A log the player deleted to free space
  // holds that space while it is open: after this it is gone (a new one starts), or, when the
  // name cannot be opened again, lines go to standard error only.
  static void ReopenFile();
  // Silences standard error (the file still gets every line); tests and automation use it.
  static void SetQuiet(bool quiet);
  // Observer of every line, for tests: (isError, line). Pass {} to remove.
  static void SetSink(std::function<void(bool, std::string_view)> sink);
};
