// Files the game writes in its data folder: opened without following a symbolic link, temporaries
// created exclusively under names of their own, so no other file is ever truncated or replaced.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace SafeFile {

// Opens `path` with `flags` (O_WRONLY, O_APPEND...) and O_NOFOLLOW | O_CLOEXEC. A symbolic link at
// `path` is refused (logged, its target untouched). Returns the descriptor or -1 with errno set.
int Open(const std::string& path, int flags, mode_t mode = 0644);
// Creates a new file beside `path`, named path + ".tmp." + pid + "." + serial, exclusively.
// Returns the descriptor (and its name in `tmpPath`) or -1 with errno set.
int CreateTemporary(const std::string& path, std::string& tmpPath);
// Writes all of `data` (retrying short writes); false with the reason in `error`.
bool WriteAll(int fd, std::string_view data, std::string& error);
// Writes `data` to a temporary beside `path`, forces it to the disk and renames it over `path`
// (a symbolic link there is replaced, never followed). False with the reason in `error`.
bool ReplaceAtomically(const std::string& path, std::string_view data, bool durable, std::string& error);
// Removes temporaries of `path` (see CreateTemporary) left by processes that no longer run.
void RemoveStaleTemporaries(const std::string& path);
// Whether `path` is a symbolic link (not followed).
bool IsSymlink(const std::string& path);
// Whether a process with this id runs (or exists but is not ours to signal).
bool ProcessAlive(pid_t pid);
// The folder part of `path` ("." when there is none).
std::string FolderOf(const std::string& path);

}  // namespace SafeFile
