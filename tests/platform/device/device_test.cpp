// The device services: which addresses are opened, reachability against real sockets, and the
// vibration fallback's shake.
#include "platform/device/device.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"

namespace {

TEST(DeviceOpenURL, OnlyCompleteWebAddressesAreOpenedAndEveryCallIsRecorded) {
  Log::SetQuiet(true);
  // A dry run gives the same answers without starting an opener, so the accepted addresses open
  // nothing.
  Device::dryRun = true;
  struct Case {
    const char* url;
    bool opened;
  };
  // Accepted are http and https in either letter case, with a host and without blanks or line
  // breaks. Shell characters alone are no reason to refuse.
  const Case cases[] = {
      {"https://play.example.invalid/store?id=fruit.spin", true},
      {"http://127.0.0.1:8080/dev", true},
      {"HTTPS://EXAMPLE.INVALID/", true},
      {"ftp://example.invalid/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"--help", false},  // would be an option to the opener
      {"", false},
      {"http://", false},
      {"https:///path-without-host", false},
      {"https://example.invalid/a b", false},
      {"https://example.invalid/\nsecond-line", false},
      {"https://example.invalid/$(touch${IFS}x);`id`&y='z'", true},  // harmless: no shell ever sees it
  };
  // The record belongs to the process and other tests add to it, so only the entries after this
  // point are compared.
  const size_t before = Device::OpenedUrls().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Device::OpenURL(c.url), c.opened);
  }
  ASSERT_EQ(Device::OpenedUrls().size(), before + std::size(cases));
  // Refused addresses are recorded too, in the order of the calls.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Device::OpenedUrls()[before + i], cases[i].url);
  Log::SetQuiet(false);
}

TEST(DeviceOpenURL, ARefusedAddressStartsNothingEvenOutsideDryRun) {
  Log::SetQuiet(true);
  // With the dry run off, only the refusal itself can keep the opener from starting.
  Device::dryRun = false;
  EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Device::OpenURL("-x https://example.invalid"));
  Device::dryRun = true;
  Log::SetQuiet(false);
}

TEST(DeviceOpenURL, TheOpenerGetsTheAddressAsOneArgumentUntouched) {
  // A stand-in xdg-open early on PATH writes down the arguments it was started with.
  char tmpl[] = "/tmp/fruitspin-opener-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the template must be a writable array
  // and not a literal.
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, out = dir + "/args.txt";
  {
    std::ofstream script(dir + "/xdg-open");
    // Writes the argument count and the first argument to a side file and then renames it, so the
    // polling loop below never reads a half-written result.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << out << ".part && mv " << out << ".part " << out
           << "\n";
  }
  ::chmod((dir + "/xdg-open").c_str(), 0755);
  // Copied into a string at once, because the setenv that follows may invalidate the pointer
  // getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  Log::SetQuiet(true);
  Device::dryRun = false;

  // A shell would split this at the semicolon and the bar and run the part in $(...). Passed as an
  // argument of its own, it is just text.
  const std::string url = "https://example.invalid/a;b'c\"d$(touch${IFS}pwned)|e&f";
  EXPECT_TRUE(Device::OpenURL(url));
  std::string args;
  // The opener is a separate process, so its result is polled for up to about 2 s.
  for (int i = 0; i < 200 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    args = s.str();
  }
  EXPECT_EQ(args, "1\n" + url + "\n");
  // Had a shell expanded the address, touch would have made this file in the working folder.
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  Device::dryRun = true;
  Log::SetQuiet(false);
  ::setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::remove_all(dir);
}

// The variables the game sets for its own libraries stay with the game: the opener gets the
// environment kept at the start, with the player's own values.
TEST(DeviceOpenURL, TheOpenerGetsTheEnvironmentThePlayerStartedTheGameWith) {
  char tmpl[] = "/tmp/fruitspin-opener-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, out = dir + "/env.txt";
  {
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\nenv > " << out << ".part && mv " << out << ".part " << out << "\n";
  }
  ::chmod((dir + "/xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  ::setenv("LP_NUM_THREADS", "8", 1);  // the player's own
  ::unsetenv("XCOMPOSEFILE");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
  Device::KeepStartEnvironment();
  // What the game sets for itself once it has started.
  ::setenv("XCOMPOSEFILE", "/dev/null", 1);
  ::setenv("LP_NUM_THREADS", "1", 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
  Log::SetQuiet(true);
  Device::dryRun = false;

  EXPECT_TRUE(Device::OpenURL("https://example.invalid/"));
  std::string env;
  for (int i = 0; i < 200 && env.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    env = s.str();
  }
  EXPECT_NE(env.find("\nLP_NUM_THREADS=8\n"), std::string::npos) << env;
  EXPECT_NE(env.find("\nDBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus\n"), std::string::npos) << env;
  EXPECT_EQ(env.find("XCOMPOSEFILE"), std::string::npos) << env;
  EXPECT_NE(env.find("PATH=" + dir + ":" + oldPath + "\n"), std::string::npos) << env;

  Device::dryRun = true;
  Log::SetQuiet(false);
  ::setenv("PATH", oldPath.c_str(), 1);
  for (const char* name : {"XCOMPOSEFILE", "LP_NUM_THREADS", "DBUS_SESSION_BUS_ADDRESS"}) ::unsetenv(name);
  std::filesystem::remove_all(dir);
}

// A listening socket on loopback, and the address of a port that refuses.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the struct leaves the port at 0, which makes the system pick a free one; getsockname
    // then tells which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The port is stored in network byte order.
    port = ntohs(a.sin_port);
  }
  ~Listener() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    // Marks the socket as closed, so the destructor after an explicit Close does not close a
    // number that may by then belong to another file.
    fd = -1;
  }
};

// The check runs on a worker; poll until it gives the wanted answer or a few seconds pass.
bool EventuallyReachable(bool want) {
  // 100 tries with 50 ms between them, about 5 s. Calling InternetReachable again each time also
  // picks up answers that arrive later.
  for (int i = 0; i < 100; ++i) {
    if (Device::InternetReachable() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(DeviceReachability, AConfiguredHostIsReallyConnectedTo) {
  Listener open;
  // Binding and then closing yields a port number that was free a moment ago, unlike a fixed
  // number some service might use.
  Listener closed;
  const int closedPort = closed.port;
  closed.Close();  // nothing listens there any more: connections are refused

  Settings::Set("reachability_host", "127.0.0.1:" + std::to_string(open.port));
  EXPECT_TRUE(EventuallyReachable(true));
  // The answer was true just before, so reaching false shows that the new host was really checked.
  Settings::Set("reachability_host", "127.0.0.1:" + std::to_string(closedPort));
  EXPECT_TRUE(EventuallyReachable(false));
  Settings::Set("reachability_host", "[::1:" + std::to_string(open.port));  // malformed: never reachable
  EXPECT_TRUE(EventuallyReachable(false));
  Settings::Set("reachability_host", "");
}

TEST(DeviceReachability, TheAutomationOverrideWinsUntilCleared) {
  Listener open;
  Settings::Set("reachability_host", "127.0.0.1:" + std::to_string(open.port));
  ASSERT_TRUE(EventuallyReachable(true));
  Device::SetReachabilityOverride(false);
  // No polling here: the override must count at once, although the host is reachable.
  EXPECT_FALSE(Device::InternetReachable());
  Device::SetReachabilityOverride(true);
  // The opposite case: the host does not answer, but the override still says reachable.
  Settings::Set("reachability_host", "127.0.0.1:1");
  EXPECT_TRUE(Device::InternetReachable());
  // An empty override hands the decision back to the real check, which fails for the host set
  // above.
  Device::SetReachabilityOverride(std::nullopt);
  EXPECT_TRUE(EventuallyReachable(false));
  Settings::Set("reachability_host", "");
}

TEST(DeviceVibration, WithoutAHapticDeviceTheViewShakesForAQuarterSecond) {
  const double saved = Time::realtimeSinceStartup;
  // The clock is a plain variable, so the test sets the moments itself instead of sleeping.
  Time::realtimeSinceStartup = 100.0;
  const int before = Device::VibrationCount();
  Device::Vibrate();
  EXPECT_EQ(Device::VibrationCount(), before + 1);

  EXPECT_GT(std::abs(Device::ShakeOffset()), 5.0f);  // at once, near full strength
  // The offset may swing through zero, so a single sample says little. The largest offset of the
  // first 80 ms is compared with that of the last 80 ms.
  float peakEarly = 0, peakLate = 0;
  for (double t = 0.0; t < 0.08; t += 0.001) {
    Time::realtimeSinceStartup = 100.0 + t;
    peakEarly = std::max(peakEarly, std::abs(Device::ShakeOffset()));
  }
  for (double t = 0.17; t < 0.25; t += 0.001) {
    Time::realtimeSinceStartup = 100.0 + t;
    peakLate = std::max(peakLate, std::abs(Device::ShakeOffset()));
  }
  EXPECT_GT(peakLate, 0.0f);
  EXPECT_LT(peakLate, peakEarly);  // it dies down
  // 0.26 s after the start the quarter second is over, and the offset must be exactly zero.
  Time::realtimeSinceStartup = 100.26;
  EXPECT_EQ(Device::ShakeOffset(), 0.0f);

  Device::Vibrate();
  EXPECT_EQ(Device::VibrationCount(), before + 2);
  EXPECT_NE(Device::ShakeOffset(), 0.0f);  // a new vibration starts a new shake
  Time::realtimeSinceStartup = saved;
}

TEST(DeviceFolders, SetPathsReplacesTheFolders) {
  // The folders hold for the whole process, so they are kept here and put back at the end.
  const std::string p = Device::PersistentDataPath(), t = Device::TemporaryCachePath();
  EXPECT_FALSE(p.empty());
  EXPECT_FALSE(t.empty());
  Device::SetPaths("/tmp/fruitspin-a", "/tmp/fruitspin-b");
  EXPECT_EQ(Device::PersistentDataPath(), "/tmp/fruitspin-a");
  EXPECT_EQ(Device::TemporaryCachePath(), "/tmp/fruitspin-b");
  Device::SetPaths(p, t);
}

}  // namespace
