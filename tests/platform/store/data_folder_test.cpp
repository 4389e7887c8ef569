// The data folder's lock and write probe, the run's temporary folder, and the no-follow writes
// of the files the game keeps there.
#include "platform/store/data_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/store/safe_file.h"
#include "tests/platform/store/temp_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public TempFolderTest {};

TEST_F(DataFolderTest, OnlyOneLockOnAFolderAtATime) {
  DataFolderLock first, second;
  std::string why;
  ASSERT_EQ(first.Acquire(dir + "/data", why), DataFolderLock::Result::Locked) << why;
  EXPECT_EQ(second.Acquire(dir + "/data", why), DataFolderLock::Result::Busy);
  first.Release();
  EXPECT_EQ(second.Acquire(dir + "/data", why), DataFolderLock::Result::Locked) << why;
}

TEST_F(DataFolderTest, ALinkedLockFileFailsAndLeavesItsTargetAlone) {
  std::ofstream(dir + "/target") << "precious";
  fs::create_directory(dir + "/data");
  fs::create_symlink(dir + "/target", dir + "/data/fruitspin.lock");
  DataFolderLock lock;
  std::string why;
  EXPECT_EQ(lock.Acquire(dir + "/data", why), DataFolderLock::Result::Failed);
  EXPECT_NE(why.find("fruitspin.lock"), std::string::npos) << why;
  EXPECT_EQ(Read(dir + "/target"), "precious");
}

TEST_F(DataFolderTest, TheWriteProbeNeverTouchesALinkAndLeavesNothing) {
  std::ofstream(dir + "/target") << "precious";
  fs::create_directory(dir + "/data");
  fs::create_symlink(dir + "/target", dir + "/data/.write-test");
  std::string why;
  ASSERT_TRUE(DataFolder::Prepare(dir + "/data", why)) << why;
  EXPECT_EQ(Read(dir + "/target"), "precious");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir + "/data")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{".write-test"});  // only the link that was there
}

TEST_F(DataFolderTest, AWriteProbeLeftByAKilledRunIsRemovedALiveRunsIsKept) {
  fs::create_directory(dir + "/data");
  const std::string dead = dir + "/data/.write-test.tmp." + std::to_string(DeadPid()) + ".0";
  const std::string live = dir + "/data/.write-test.tmp." + std::to_string(::getpid()) + ".7";
  std::ofstream(dead) << "ok";
  std::ofstream(live) << "ok";
  std::string why;
  ASSERT_TRUE(DataFolder::Prepare(dir + "/data", why)) << why;
  EXPECT_FALSE(fs::exists(dead)) << "the probe of a run killed while writing it";
  EXPECT_TRUE(fs::exists(live)) << "another run's probe under way";
}

TEST_F(DataFolderTest, AFileWhereTheFolderShouldBeCannotBePrepared) {
  std::ofstream(dir + "/blocker") << "x";
  std::string why;
  EXPECT_FALSE(DataFolder::Prepare(dir + "/blocker/data", why));
  EXPECT_FALSE(why.empty());
}

TEST_F(DataFolderTest, TemporaryFoldersOfEndedRunsAreRemovedOthersKept) {
  const fs::path tmp = fs::temp_directory_path();
  // An ended run's folder with its lock file (free now), and one killed before it was locked.
  const fs::path stale = tmp / ("fruitspin-" + std::to_string(DeadPid()) + "-AbC123");
  fs::create_directories(stale / "inside");
  std::ofstream((stale / ".owner").string()) << "";
  const fs::path unlocked = tmp / ("fruitspin-" + std::to_string(DeadPid()) + "-XyZ789");
  fs::create_directories(unlocked);
  // A live run whose process id this process cannot see (another container) or that an ended run
  // had before: its lock is held.
  const fs::path elsewhere = DataFolder::MakeTempDir();
  ASSERT_FALSE(elsewhere.empty());
  const fs::path disguised = tmp / ("fruitspin-" + std::to_string(DeadPid()) + "-Live00");
  fs::rename(elsewhere, disguised);
  const fs::path foreign = tmp / ("fruitspin-" + std::to_string(DeadPid()) + "-notours-folder");
  fs::create_directories(foreign);

  DataFolder::RemoveStaleTempDirs();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(unlocked));
  EXPECT_TRUE(fs::exists(disguised));  // its lock is held
  EXPECT_TRUE(fs::exists(foreign));    // not the game's pattern
  DataFolder::RemoveTempDir(disguised.string());
  EXPECT_FALSE(fs::exists(disguised));
  fs::remove_all(foreign);

  const fs::path mine = DataFolder::MakeTempDir();
  EXPECT_EQ(mine.filename().string().rfind("fruitspin-" + std::to_string(::getpid()) + "-", 0), 0u);
  DataFolder::RemoveTempDir(mine.string());
}

// Every run sweeps the ended runs' folders as it starts, while others are making theirs: a folder
// must never look ended while its run is making it (its lock file there but not yet locked).
TEST_F(DataFolderTest, AFolderBeingMadeIsNeverTakenForAnEndedRunsFolder) {
  const fs::path base = fs::path(dir) / "tmp";
  fs::create_directories(base);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string saved = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  std::atomic<bool> stop{false};
  std::atomic<long> sweeps{0};
  std::thread sweeper([&] {
    while (!stop) {
      DataFolder::RemoveStaleTempDirs();
      ++sweeps;
    }
  });
  int lost = 0;
  for (int i = 0; i < 3000 && lost == 0; ++i) {
    const fs::path dir = DataFolder::MakeTempDir();
    const long seen = sweeps;
    while (sweeps < seen + 2) std::this_thread::yield();  // a whole sweep after it was made
    if (!fs::exists(dir)) ++lost;
    DataFolder::RemoveTempDir(dir.string());
  }
  stop = true;
  sweeper.join();
  if (oldTmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(lost, 0) << "a live run's temporary folder was swept away as it was made";
}

TEST_F(DataFolderTest, NoFollowOpensRefuseLinksAndTemporariesAreExclusive) {
  std::ofstream(dir + "/target") << "precious";
  fs::create_symlink(dir + "/target", dir + "/events.jsonl");
  EXPECT_LT(SafeFile::Open(dir + "/events.jsonl", O_WRONLY | O_APPEND | O_CREAT), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("symbolic link"), std::string::npos) << errors[0];

  std::string a, b;
  const int fa = SafeFile::CreateTemporary(dir + "/prefs.json", a);
  const int fb = SafeFile::CreateTemporary(dir + "/prefs.json", b);
  ASSERT_GE(fa, 0);
  ASSERT_GE(fb, 0);
  EXPECT_NE(a, b);
  ::close(fa);
  ::close(fb);

  std::string error;
  ASSERT_TRUE(SafeFile::ReplaceAtomically(dir + "/events.jsonl", "new", /*durable=*/false, error)) << error;
  EXPECT_EQ(Read(dir + "/target"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir + "/events.jsonl"));
  EXPECT_EQ(Read(dir + "/events.jsonl"), "new");
}

}  // namespace
