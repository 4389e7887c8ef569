// The preference store: typed values that survive a restart exactly, defaults on reads, and what
// happens to a damaged file or an unwritable folder.
#include "platform/store/preference_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>

#include "platform/core/log.h"
#include "tests/platform/store/temp_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

// A fresh data folder per test, and the error lines logged while the test runs.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/fruitspin-store-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/prefs.json";
    Log::SetQuiet(true);
    // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
    // Each line arrives as a view and is copied into a string, since the view need not stay valid
    // after the call.
    Log::SetSink([this](bool isError, std::string_view line) {
      if (isError) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink({});
    Log::SetQuiet(false);
    fs::remove_all(dir);
  }
  void WriteFile(const std::string& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
  }
  // A file that is missing and one that is empty both give an empty string, so tests that care
  // about the difference also check that the path exists.
  std::string ReadFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> FilesInDir() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir, path;
  std::vector<std::string> errors;
};

// Compares floats by their bits, because == calls -0.0f and 0.0f equal although the first is
// 0x80000000 and the second 0. memcpy reads the bits without breaking the aliasing rules.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndExactValueAcrossARestart) {
  const std::vector<std::pair<std::string, int32_t>> ints = {{"level", 1},
                                                             {"coins", 0},
                                                             {"min", std::numeric_limits<int32_t>::min()},
                                                             {"max", std::numeric_limits<int32_t>::max()},
                                                             {"negative", -17}};
  const std::vector<std::pair<std::string, float>> floats = {
      {"speed0", 7.0f},  // a whole number must come back as a float, not an int
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      {"time_gift", 299.98334f},
      {"negzero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", FLT_MAX},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()}};
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"sound", "ON"},  // stored as is: only the reader decides what it means
      {"empty", ""},
      {"last_checkin", "03/15/2024"},
      {"quotes", "a \"quoted\" \\ back\nslash"},
      {"unicode", "Bánh mì 🍉"},
      {"Level", "case matters"},
      {"", "a blank key is still a key"},
      {"clé \"quoted\"", "odd keys survive too"}};
  {
    // The store lives only in this block, so what is read afterwards can come only from the file.
    PreferenceStore store(path);
    for (auto& [k, v] : ints) store.SetInt(k, v);
    for (auto& [k, v] : floats) store.SetFloat(k, v);
    for (auto& [k, v] : strings) store.SetString(k, v);
    // Kept out of the table because a NaN need not keep its exact bits; it only has to come back
    // as a NaN.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(path);
  for (auto& [k, v] : ints) {
    SCOPED_TRACE(k);
    // The variant is checked first because a getter hides a wrong type behind its default. No row
    // holds 12345, so a lost value cannot pass by matching the default.
    ASSERT_TRUE(std::holds_alternative<int32_t>(reopened.Values().at(k)));
    EXPECT_EQ(reopened.GetInt(k, 12345), v);
  }
  for (auto& [k, v] : floats) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(std::holds_alternative<float>(reopened.Values().at(k)));
    EXPECT_EQ(Bits(reopened.GetFloat(k, 12345.0f)), Bits(v));
  }
  for (auto& [k, v] : strings) {
    SCOPED_TRACE(k);
    EXPECT_EQ(reopened.GetString(k, "default"), v);
  }
  EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
  EXPECT_EQ(reopened.GetInt("level"), 1);
  EXPECT_EQ(reopened.GetString("Level"), "case matters");
  EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, ReadsOfMissingKeysOrOfAnotherTypeReturnTheDefault) {
  PreferenceStore store(path);
  store.SetInt("level", 3);
  store.SetFloat("time_gift", 2.5f);
  store.SetString("sound", "on");
  struct Case {
    const char* key;
    int32_t intDefault;
    float floatDefault;
    const char* stringDefault;
    int32_t wantInt;
    float wantFloat;
    const char* wantString;
  };
  // Each of the first three keys answers only the getter of its own type. For level, GetInt gives
  // 3 while GetFloat gives its default -1.0f and not 3.0f: nothing is converted.
  const Case cases[] = {
      {"level", -1, -1.0f, "d", 3, -1.0f, "d"},
      {"time_gift", -1, -1.0f, "d", -1, 2.5f, "d"},
      {"sound", -1, -1.0f, "d", -1, -1.0f, "on"},
      {"absent", 45, 45.0f, "none", 45, 45.0f, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, c.intDefault), c.wantInt);
    EXPECT_EQ(store.GetFloat(c.key, c.floatDefault), c.wantFloat);
    EXPECT_EQ(store.GetString(c.key, c.stringDefault), c.wantString);
  }
  EXPECT_EQ(store.GetInt("absent"), 0);
  EXPECT_EQ(store.GetFloat("absent"), 0.0f);
  EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(StoreTest, AWriteReplacesTheValueAndItsType) {
  PreferenceStore store(path);
  store.SetInt("wepon", 4);
  store.SetString("wepon", "4");
  // A key has one slot, so the string took the place of the integer. The text "4" is not parsed as
  // a number, and the read falls back to -1.
  EXPECT_EQ(store.GetInt("wepon", -1), -1);
  EXPECT_EQ(store.GetString("wepon"), "4");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(path).GetString("wepon"), "4");
}

TEST_F(StoreTest, HasKeyDeleteKeyAndDeleteAllReachTheFile) {
  {
    PreferenceStore store(path);
    store.SetInt("level", 2);
    store.SetString("sound", "off");
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.HasKey("level"));
    EXPECT_FALSE(store.HasKey("LEVEL"));
    store.DeleteKey("sound");
    ASSERT_TRUE(store.Save());
  }
  {
    PreferenceStore store(path);
    EXPECT_TRUE(store.HasKey("level"));
    EXPECT_FALSE(store.HasKey("sound"));
    // Deletions change memory only, like writes; the Save below carries them to the file, which
    // the last check reads with a new store.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("level"));
    ASSERT_TRUE(store.Save());
  }
  EXPECT_TRUE(PreferenceStore(path).Values().empty());
}

TEST_F(StoreTest, WritesWithoutASaveAreNotOnDisk) {
  {
    PreferenceStore store(path);
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Save());
    // Leaving the block destroys the store, and that must not write either: the file keeps 10.
    store.SetInt("coins", 99);  // never saved
  }
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 10);
}

// Writes to files beyond `bytes` fail (EFBIG) while it lives: a full disk, for root too.
struct FileSizeLimit {
  // SIGXFSZ is ignored first, since by default it ends the process before write can return an
  // error. It stays ignored after this object is gone. The limit covers the whole process, so keep
  // its scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered. With the hard limit untouched, the destructor may raise it
    // again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved); }
  rlimit saved{};
};

TEST_F(StoreTest, SaveLeavesOnlyTheStoreFileAndRemovesTemporariesOfEndedRuns) {
  // A run killed in the middle of a save leaves its half-written temporary behind; one of a run
  // that still goes on is its own business.
  const std::string stale = path + ".tmp." + std::to_string(DeadPid()) + ".0";
  // The parent process is alive while the test runs, so its id stands for a run that still goes
  // on.
  const std::string live = path + ".tmp." + std::to_string(::getppid()) + ".3";
  WriteFile(stale, "{\"coins\": {\"i\": 5");
  WriteFile(live, "{");
  PreferenceStore store(path);
  EXPECT_FALSE(store.HasKey("coins"));
  store.SetInt("coins", 7);
  ASSERT_TRUE(store.Save());
  // The stale temporary is gone and the live one stays. The shorter name is a prefix of the other
  // and so sorts first.
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"prefs.json", fs::path(live).filename().string()}));
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 7);
}

TEST_F(StoreTest, SymbolicLinksWhereTheGameWritesAreNeverFollowed) {
  const std::string target = dir + "/elsewhere.txt";
  WriteFile(target, "precious");
  // The names an older save used, and the record itself, pointing at someone else's file.
  fs::create_symlink(target, path + ".tmp");
  // The link stands where the record belongs. Reading through it would load another file, and
  // writing through it would overwrite that file.
  fs::create_symlink(target, path);
  PreferenceStore store(path);
  EXPECT_TRUE(store.Values().empty());
  EXPECT_FALSE(store.SetAsidePath().empty());
  EXPECT_TRUE(fs::is_symlink(store.SetAsidePath()));  // the link was moved, not its target
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("symbolic link"), std::string::npos) << errors.back();
  store.SetInt("level", 3);
  ASSERT_TRUE(store.Save());
  // The save put a new regular file under the store's name, so neither link was written through.
  EXPECT_EQ(ReadFile(target), "precious");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 3);
}

TEST_F(StoreTest, ARecordFarLargerThanTheGameWritesIsSetAside) {
  // A million keys would make every save take seconds; no record of the game comes near 1 MB.
  std::string big = "{";
  // Stops with the first entry that passes the limit. Each entry is well formed, so the size alone
  // can be the reason for setting the file aside.
  for (int i = 0; big.size() <= PreferenceStore::kMaxFileBytes; ++i)
    big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": {\"i\": 1}";
  big += "}";
  WriteFile(path, big);
  PreferenceStore store(path);
  EXPECT_TRUE(store.Values().empty());
  ASSERT_FALSE(store.SetAsidePath().empty());
  EXPECT_EQ(ReadFile(store.SetAsidePath()).size(), big.size());  // kept whole, for inspection
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("bytes"), std::string::npos) << errors.back();
}

TEST_F(StoreTest, AFullDiskKeepsTheRecordInMemoryAndTheNextSaveWritesIt) {
  {
    PreferenceStore store(path);
    store.SetInt("coins", 50);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(path);
  store.SetInt("coins", 60);
  // The padding makes the new record larger than the 1024 bytes allowed below, so the write has to
  // fail partway.
  store.SetString("padding", std::string(4096, 'x'));
  {
    FileSizeLimit full(1024);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());  // still failing: logged once
    EXPECT_FALSE(store.LastSaveError().empty());
  }
  EXPECT_EQ(errors.size(), 1u);
  // The failed saves never touched the old file: new content goes to a temporary first and takes
  // the store's name only once it is complete.
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 50);             // the old record is intact
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prefs.json"});  // no half-written temporary
  EXPECT_EQ(store.GetInt("coins"), 60);
  // No value was set since the failures, so a failed save must leave the record counted as
  // unsaved.
  ASSERT_TRUE(store.Save());  // space again: nothing was lost
  EXPECT_TRUE(store.LastSaveError().empty());
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 60);
}

// Mounts a small tmpfs over `folder` in a mount namespace of this (forked, single-threaded)
// process alone, as root or in a user namespace of its own. False when the system allows neither.
bool MountSmallDisk(const std::string& folder, const char* size) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Our own ids inside, so the files we make have an owner.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// The disk is full of the game's log, which the player deletes to make room: the space is
// still held while the game has the log open, so the save closes and opens the log anew and
// tries again. Run in a child process with a disk of its own.
TEST_F(StoreTest, ASaveThatFailsForSpaceLetsGoOfADeletedLogAndSaves) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!MountSmallDisk(dir, "256k")) ::_exit(77);
    const std::string log = dir + "/fruitspin.log";
    Log::OpenFile(log);
    PreferenceStore store(path);
    store.SetInt("level", 7);
    if (!store.Save()) ::_exit(10);
    const std::string line(4000, 'l');
    for (int i = 0; i < 100; ++i) Log::Info(line);  // 400 KB: the disk is full
    ::unlink(log.c_str());
    store.SetInt("level", 8);
    const bool saved = store.Save();
    const int level = PreferenceStore(path).GetInt("level");
    Log::CloseFile();
    ::_exit(!saved ? 1 : level != 8 ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_NE(WEXITSTATUS(status), 10) << "the first save, with room, failed";
  EXPECT_NE(WEXITSTATUS(status), 1) << "the save failed while the deleted log held the space";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreTest, AnUnreadableFileIsSetAsideAndTheGameStartsFresh) {
  // Cut short, empty, valid JSON that is not an object, bytes that are not text, and nesting too
  // deep to handle. The last one also holds a good entry, which is not rescued: the file is
  // refused as a whole.
  const std::string bad[] = {
      "{\"level\": {\"i\": 3",
      "",
      "[1, 2, 3]",
      "null",
      "\x89PNG\r\n\x1a\n\xff\xfe",
      "42",
      "{\"level\": {\"i\": 3}, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
  for (const auto& content : bad) {
    SCOPED_TRACE(content);
    // A new folder for each row, so that a file set aside by an earlier row cannot be mistaken for
    // this one's.
    fs::remove_all(dir);
    fs::create_directory(dir);
    errors.clear();
    WriteFile(path, content);

    PreferenceStore store(path);
    EXPECT_TRUE(store.Values().empty());
    ASSERT_FALSE(store.SetAsidePath().empty());
    // rfind with position 0 looks only at the start, so this tests for a prefix.
    EXPECT_EQ(store.SetAsidePath().rfind(path + ".bad-", 0), 0u) << store.SetAsidePath();
    EXPECT_EQ(ReadFile(store.SetAsidePath()), content);  // kept byte for byte, never deleted
    EXPECT_FALSE(fs::exists(path));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(store.SetAsidePath()), std::string::npos) << errors.front();
    EXPECT_EQ(errors.size(), 1u);
    // The message must not quote the file, which in the last row is over 200,000 characters long.
    EXPECT_LT(errors.front().size(), 1000u);

    store.SetInt("level", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(path).GetInt("level"), 1);
    EXPECT_TRUE(fs::exists(store.SetAsidePath()));
  }
}

TEST_F(StoreTest, ASecondBadFileDoesNotOverwriteTheFirstSetAside) {
  WriteFile(path, "not json");
  PreferenceStore first(path);
  // The first store moved the bad file away, so the name is free again. The two stores may open
  // within the same second, so the name set aside has to be unique by more than a coarse time.
  WriteFile(path, "still not json");
  PreferenceStore second(path);
  ASSERT_FALSE(first.SetAsidePath().empty());
  ASSERT_FALSE(second.SetAsidePath().empty());
  EXPECT_NE(first.SetAsidePath(), second.SetAsidePath());
  EXPECT_EQ(ReadFile(first.SetAsidePath()), "not json");
  EXPECT_EQ(ReadFile(second.SetAsidePath()), "still not json");
}

TEST_F(StoreTest, DamagedEntriesAreDroppedAndTheRestIsKept) {
  WriteFile(path, R"({
    "level": {"i": 4},
    "speed0": {"f": 9},
    "sound": {"s": "on"},
    "toobig": {"i": 3000000000},
    "fraction": {"i": 1.5},
    "overflow": {"f": 1e300},
    "wrongtag": {"x": 1},
    "bare": 5,
    "twotags": {"i": 1, "s": "a"},
    "notext": {"s": 3}
  })");
  PreferenceStore store(path);
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(store.GetFloat("speed0"), 9.0f);
  EXPECT_EQ(store.GetString("sound"), "on");
  // Kept are level, speed0 and sound; the whole number 9 is fine under the float tag. The other
  // seven go: 3000000000 is above the int32 maximum 2147483647, 1e300 is above the largest float,
  // about 3.4e38, and the rest have a fraction, a wrong type, or not exactly one known tag.
  EXPECT_EQ(store.Values().size(), 3u);
  EXPECT_FALSE(store.SetAsidePath().empty());  // the original stays available for a look
  // At least one line for each of the seven dropped entries; further lines are allowed.
  EXPECT_GE(errors.size(), 7u);

  // The kept entries were written back at once, so they survive without another save.
  PreferenceStore reopened(path);
  EXPECT_EQ(reopened.Values().size(), 3u);
  EXPECT_EQ(reopened.GetInt("level"), 4);
  // The rewritten file holds only good entries, so opening it again sets nothing aside.
  EXPECT_TRUE(reopened.SetAsidePath().empty());
}

TEST_F(StoreTest, SaveIntoAnUnwritableFolderFailsAndIsLogged) {
  // A regular file where the folder should be: fails for every user, root included.
  WriteFile(dir + "/blocker", "x");
  // Opening a store on an impossible path must not fail by itself; the trouble shows at Save.
  PreferenceStore store(dir + "/blocker/prefs.json");
  store.SetInt("level", 1);
  EXPECT_FALSE(store.Save());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find(dir + "/blocker/prefs.json"), std::string::npos) << errors.back();
  EXPECT_EQ(store.GetInt("level"), 1);  // the value is still there for a later save
}

TEST_F(StoreTest, SavingAgainAfterTheFileWasRemovedWritesItBack) {
  PreferenceStore store(path);
  store.SetInt("level", 2);
  ASSERT_TRUE(store.Save());
  fs::remove(path);
  // Nothing changed in memory since the last save, so a Save that skipped unchanged records would
  // have to notice that the file is gone.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 2);
}

TEST_F(StoreTest, PlayerPrefsReachTheStoreInUse) {
  PreferenceStore store(path);
  // PlayerPrefs gets the address of a local object, so it must be switched back with Use(nullptr)
  // before the store is destroyed.
  PlayerPrefs::Use(&store);
  PlayerPrefs::SetInt("level", 5);
  PlayerPrefs::SetFloat("time_gift", 1.5f);
  PlayerPrefs::SetString("sound", "off");
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::Current(), &store);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
  EXPECT_TRUE(PlayerPrefs::HasKey("sound"));
  PlayerPrefs::DeleteKey("sound");
  EXPECT_FALSE(PlayerPrefs::HasKey("sound"));
  PlayerPrefs::Use(nullptr);

  PreferenceStore reopened(path);
  EXPECT_EQ(reopened.GetInt("level"), 5);
  EXPECT_EQ(reopened.GetFloat("time_gift"), 1.5f);
  // The key was deleted after the last Save, so the file still has it. Switching stores does not
  // save either.
  EXPECT_EQ(reopened.GetString("sound"), "off");
  // Without a store the calls still work, in memory.
  ASSERT_NE(PlayerPrefs::Current(), nullptr);
  PlayerPrefs::SetInt("x", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
  // The fallback store is shared by the whole process, so it is emptied for the tests that follow.
  PlayerPrefs::DeleteAll();
}

// The writer thread: a save hands the record over and returns while the disk is busy; records
// handed over meanwhile are written once, as the latest; nothing handed over is lost at the end.
TEST_F(StoreTest, ASaveHandedToTheWriterReturnsAtOnceAndOnlyTheLatestRecordIsWritten) {
  PreferenceStore store(path);
  store.StartWriter();
  ASSERT_TRUE(store.HasWriter());
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> writes{0};
  store.beforeWrite = [&, first = true]() mutable {
    ++writes;
    if (!first) return;
    first = false;
    entered.set_value();
    // A save that waited for the disk would keep this write held until the time runs out.
    released.wait_for(std::chrono::seconds(20));
  };
  store.SetInt("coins", 1);
  store.SaveSoon();
  entered.get_future().wait();  // the writer is busy with the first record
  for (int coins = 2; coins <= 5; ++coins) {
    store.SetInt("coins", coins);
    store.SaveSoon();
  }
  const bool returnedWhileBusy = released.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  release.set_value();
  store.WaitForWriter();
  EXPECT_TRUE(returnedWhileBusy) << "a save waited for the record before it";
  EXPECT_LE(writes.load(), 2) << "the records handed over while the disk was busy are written once";
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 5);
  bool saved = false;
  std::string error = "unset";
  ASSERT_TRUE(store.TakeFinished(saved, error));
  EXPECT_TRUE(saved);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(store.TakeFinished(saved, error)) << "each outcome is taken once";
}

TEST_F(StoreTest, TheStoreClosingWritesTheRecordStillWithTheWriter) {
  {
    PreferenceStore store(path);
    store.StartWriter();
    store.SetInt("level", 9);
    store.SetString("sound", "off");
    store.SaveSoon();
  }  // closed at once, as the game quits
  PreferenceStore reopened(path);
  EXPECT_EQ(reopened.GetInt("level"), 9);
  EXPECT_EQ(reopened.GetString("sound"), "off");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prefs.json"});
}

TEST_F(StoreTest, AFailureOnTheWriterIsToldAndTheNextSaveThatWorksWritesTheRecord) {
  PreferenceStore store(path);
  store.StartWriter();
  store.SetInt("coins", 40);
  fs::remove_all(dir);
  store.SaveSoon();
  store.WaitForWriter();
  bool saved = true;
  std::string error;
  ASSERT_TRUE(store.TakeFinished(saved, error));
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(store.LastSaveError(), error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
  EXPECT_FALSE(store.Save()) << "a waiting save reports the failure too";

  fs::create_directories(dir);
  store.SaveSoon();  // nothing changed since, but the file is still missing
  store.WaitForWriter();
  ASSERT_TRUE(store.TakeFinished(saved, error));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(store.LastSaveError().empty());
  EXPECT_EQ(PreferenceStore(path).GetInt("coins"), 40);
  EXPECT_EQ(errors.size(), 1u) << "the same failure is logged once";
}

}  // namespace
