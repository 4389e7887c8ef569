// The data folder's lock and write probe, and the run's temporary folder.
#include "platform/store/data_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "platform/store/safe_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "fruitspin.lock";
constexpr const char* kTempPrefix = "fruitspin-";
constexpr const char* kTempLock = ".owner";  // flocked by the run that owns the folder

// The lock of this run's temporary folder, held until RemoveTempDir.
int& TempLockFd() {
  static int fd = -1;
  return fd;
}

// Whether the run that made `dir` has ended: its lock is free (the lock tells even when the process
// id was reused, or belongs to another container sharing /tmp). A folder without its lock file
// (the run was killed between making it and locking it) goes by the process id.
bool OwnerEnded(const fs::path& dir, pid_t pid) {
  int fd = ::open((dir / kTempLock).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return !SafeFile::ProcessAlive(pid);
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

bool MakeFolder(const std::string& dir, std::string& why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  return true;
}

}  // namespace

namespace DataFolder {

bool Prepare(const std::string& dir, std::string& why) {
  if (!MakeFolder(dir, why)) return false;
  const std::string base = (fs::path(dir) / ".write-test").string();
  SafeFile::RemoveStaleTemporaries(base);  // the probe of a run killed while writing it
  std::string probe;
  int fd = SafeFile::CreateTemporary(base, probe);
  if (fd < 0) {
    why = std::string("it cannot be written: ") + std::strerror(errno);
    return false;
  }
  std::string error;
  const bool written = SafeFile::WriteAll(fd, "ok", error);
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) {
    why = "it cannot be written: " + error;
    return false;
  }
  return true;
}

std::string MakeTempDir() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (kTempPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return "";
  // The lock file is locked under another name and only then renamed into place: a run sweeping
  // ended runs' folders at that moment sees either no lock file (and asks whether this process
  // lives) or a held lock, never a free lock of a folder still being made.
  const fs::path held = fs::path(pattern) / (std::string(kTempLock) + ".new");
  int fd = ::open(held.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::rename(held.c_str(), (fs::path(pattern) / kTempLock).c_str()) == 0) {
    if (TempLockFd() >= 0) ::close(TempLockFd());
    TempLockFd() = fd;
  } else if (fd >= 0) {
    ::close(fd);
  }
  return pattern;
}

void RemoveTempDir(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (TempLockFd() >= 0) ::close(TempLockFd());
  TempLockFd() = -1;
}

void RemoveStaleTempDirs() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    // Only this game's own pattern, "fruitspin-<pid>-XXXXXX": other tools' folders are left alone.
    const char* first = name.data() + std::strlen(kTempPrefix);
    const char* last = name.data() + name.size();
    long pid = 0;
    auto [end2, err] = std::from_chars(first, last, pid);
    if (err != std::errc() || end2 == first || last - end2 != 7 || *end2 != '-' || pid <= 0) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (!OwnerEnded(it->path(), static_cast<pid_t>(pid))) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace DataFolder

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir, std::string& why) {
  Release();
  if (!MakeFolder(dir, why)) return Result::Failed;
  const std::string path = (fs::path(dir) / kLockName).string();
  int fd = SafeFile::Open(path, O_RDWR | O_CREAT);
  if (fd < 0) {
    why = std::string("its lock file ") + path + " cannot be opened: " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Busy;
    why = std::string("its lock file ") + path + " cannot be locked: " + std::strerror(err);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Locked;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the flock
  fd_ = -1;
}
