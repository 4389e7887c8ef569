// The data folder and the run's temporary folder: one game process per data folder (an exclusive
// lock held for the whole run), a proof that the folder can be written, and a temporary folder
// named after the process, so the folders of runs that were killed can be told and removed.
#pragma once
#include <string>

namespace DataFolder {

// Creates `dir` if needed and proves it can be written with a uniquely named probe file that is
// removed again. False with the reason in `why`.
bool Prepare(const std::string& dir, std::string& why);
// Makes this run's temporary folder, <tmp>/fruitspin-<pid>-XXXXXX ("" on failure), and locks it
// for as long as the run lasts.
std::string MakeTempDir();
// Removes this run's temporary folder and drops its lock.
void RemoveTempDir(const std::string& dir);
// Removes <tmp>/fruitspin-<pid>-* folders of this user whose run has ended (its process is gone
// and the folder's lock is free).
void RemoveStaleTempDirs();

}  // namespace DataFolder

// An exclusive lock on a data folder (flock on its "fruitspin.lock"), released when destroyed.
class DataFolderLock {
 public:
  enum class Result { Locked, Busy, Failed };
  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock() { Release(); }
  // Creates `dir` if needed and takes the lock without waiting. Busy: another process holds it;
  // Failed: the lock file cannot be made (the reason in `why`).
  Result Acquire(const std::string& dir, std::string& why);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
