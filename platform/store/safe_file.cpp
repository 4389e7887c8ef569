// No-follow opens, exclusive temporaries and atomic replacement for the data folder's files.
#include "platform/store/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/core/log.h"

namespace SafeFile {
namespace {

// Replaces files so that the path names either the old content or the complete new one.
// ReplaceAtomically ties the helpers together: CreateTemporary makes a sibling file under a fresh
// name, WriteAll fills it, and a rename puts it over the path. The pid in the temporary's name
// later lets RemoveStaleTemporaries tell leftovers of ended processes from files still being
// written. Failures travel back as errno or as an error text.
std::string ErrnoText(int err) { return std::strerror(err); }

// The pid in a temporary's name "<base>.tmp.<pid>.<serial>", or 0 when the name is not one.
pid_t TemporaryOwner(std::string_view name, std::string_view base) {
  const std::string prefix = std::string(base) + ".tmp.";
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  long pid = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // For base "prefs", the name "prefs.tmp.412.7" gives 412, while "prefs.tmp.412" and
  // "prefs.tmp.x.7" give 0. The end check must come before *end, which would otherwise read past
  // the name.
  if (ec != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '.') return 0;
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsSymlink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Signal 0 delivers nothing and just tests that the pid exists. Zero and negative ids are ruled
// out first because kill takes them as process groups.
bool ProcessAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

int Open(const std::string& path, int flags, mode_t mode) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0 && errno == ELOOP) {
    Log::Error("refusing to write " + path +
               ": it is a symbolic link, which the game does not follow (remove the link)");
    // Logging may change errno, so it is set again for the caller.
    errno = ELOOP;
  }
  return fd;
}

int CreateTemporary(const std::string& path, std::string& tmpPath) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The atomic counter gives threads saving the same path different names. A leftover from an
    // earlier process with the same pid fails with EEXIST, and the next serial is tried.
    tmpPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1));
    // O_EXCL never follows a link and never reuses a file that is already there.
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data, std::string& error) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplaceAtomically(const std::string& path, std::string_view data, bool durable, std::string& error) {
  std::string tmp;
  int fd = CreateTemporary(path, tmp);
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  bool ok = WriteAll(fd, data, error);
  // The data must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete content.
  if (ok && durable && ::fsync(fd) != 0) {
    error = ErrnoText(errno);
    ok = false;
  }
  // The descriptor is closed after a failure too, but an earlier error keeps its place as the
  // reason.
  if (::close(fd) != 0 && ok) {
    error = ErrnoText(errno);
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = ErrnoText(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (durable) {
    // The rename lives in the folder: sync it too, so the new name survives a power cut.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string base =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name, base);
    if (owner == 0 || ProcessAlive(owner)) continue;
    ::unlink((folder + "/" + entry->d_name).c_str());
  }
  ::closedir(dir);
}

}  // namespace SafeFile
