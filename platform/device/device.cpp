// The device services: data folders, opening web addresses, internet reachability and vibration.
// (Screen capture lives in screen_capture.cpp.)
#include "platform/device/device.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/device/gamepad.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"

extern char** environ;

namespace {

// ---- folders ----

std::string DefaultPersistent() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/fruitspin";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/fruitspin";
  return "fruitspin-data";
}

std::string DefaultTemporary() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  return base + "/fruitspin-" + std::to_string(::getuid());
}

struct Folders {
  std::string persistent = DefaultPersistent();
  std::string temporary = DefaultTemporary();
};

Folders& Paths() {
  static Folders folders;
  return folders;
}

// ---- URLs ----

std::vector<std::string>& Opened() { return RunContext::Get<std::vector<std::string>>(); }

std::vector<pid_t>& Children() {
  static std::vector<pid_t> pids;
  return pids;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Only a complete web address in one piece: http(s), a host, no spaces or control characters.
bool IsWebAddress(const std::string& url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  if (url.size() <= rest || url[rest] == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// The environment the programs the game starts get (KeepStartEnvironment), and its pointers.
struct KeptEnvironment {
  std::vector<std::string> entries;
  std::vector<char*> pointers;
};
KeptEnvironment& StartEnvironment() {
  static KeptEnvironment kept;
  return kept;
}

void ReapChildren() {
  auto& pids = Children();
  std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// ---- reachability ----

constexpr auto kAnswerLifetime = std::chrono::seconds(5);
constexpr int kConnectTimeoutMs = 1500;

// A network interface other than loopback is up and has an address.
bool InterfaceUp() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) ||
        !(i->ifa_flags & IFF_RUNNING))
      continue;
    up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
  }
  ::freeifaddrs(list);
  return up;
}

// "host:port" or "[v6]:port"; the port defaults to 443.
bool SplitHostPort(const std::string& target, std::string& host, std::string& port) {
  if (target.empty()) return false;
  if (target[0] == '[') {
    auto close = target.find(']');
    if (close == std::string::npos) return false;
    host = target.substr(1, close - 1);
    port = close + 1 < target.size() && target[close + 1] == ':' ? target.substr(close + 2) : "443";
  } else {
    auto colon = target.rfind(':');
    host = target.substr(0, colon);
    port = colon == std::string::npos ? "443" : target.substr(colon + 1);
  }
  return !host.empty() && !port.empty();
}

// A TCP connection to the target opens within the timeout (blocking: runs on the worker).
bool CanConnect(const std::string& target) {
  std::string host, port;
  if (!SplitHostPort(target, host, port)) return false;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, kConnectTimeoutMs) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return ok;
}

// The last answer and the worker that refreshes it. Shared with the worker, so a check still
// waiting on a slow name lookup at exit can be left behind without touching freed memory.
struct ReachState {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool busy = false;
  std::string pendingTarget;  // non-empty: a check is asked for
  std::string answeredTarget;
  std::optional<bool> answer;
  std::chrono::steady_clock::time_point answeredAt;
};

void ReachWorker(std::shared_ptr<ReachState> s) {
  std::unique_lock lock(s->mutex);
  while (true) {
    s->wake.wait(lock, [&] { return s->stop || !s->pendingTarget.empty(); });
    if (s->stop) return;
    std::string target = std::move(s->pendingTarget);
    s->pendingTarget.clear();
    s->busy = true;
    lock.unlock();
    bool ok = CanConnect(target);
    lock.lock();
    s->busy = false;
    s->answer = ok;
    s->answeredTarget = target;
    s->answeredAt = std::chrono::steady_clock::now();
  }
}

class Reachability {
 public:
  ~Reachability() {
    if (!worker_.joinable()) return;
    bool busy;
    {
      std::lock_guard lock(state_->mutex);
      state_->stop = true;
      busy = state_->busy;
    }
    state_->wake.notify_all();
    if (busy)
      worker_.detach();  // it holds its own share of the state
    else
      worker_.join();
  }

  bool Query() {
    if (override_) return *override_;
#ifdef __EMSCRIPTEN__
    return Browser::Online();  // the page cannot open sockets; the browser knows best
#endif
    const auto now = std::chrono::steady_clock::now();
    // Asked every frame: the host is read again only when the settings change.
    if (const unsigned long revision = Settings::Revision(); revision != hostRevision_) {
      host_ = Settings::GetString("reachability_host");
      hostRevision_ = revision;
    }
    const std::string& target = host_;
    if (target.empty()) {
      if (!interfaceAnswer_ || now - interfaceAt_ > kAnswerLifetime) {
        interfaceAnswer_ = InterfaceUp();
        interfaceAt_ = now;
      }
      return *interfaceAnswer_;
    }
    std::lock_guard lock(state_->mutex);
    const bool fresh =
        state_->answer && state_->answeredTarget == target && now - state_->answeredAt < kAnswerLifetime;
    if (!fresh && !state_->busy && state_->pendingTarget.empty()) {
      if (!worker_.joinable()) worker_ = std::thread(ReachWorker, state_);
      state_->pendingTarget = target;
      state_->wake.notify_one();
    }
    // Until the first connection attempt has answered, a working interface is the best guess.
    if (!state_->answer || state_->answeredTarget != target) return InterfaceUp();
    return *state_->answer;
  }

  std::optional<bool> override_;

 private:
  std::shared_ptr<ReachState> state_ = std::make_shared<ReachState>();
  std::thread worker_;
  std::optional<bool> interfaceAnswer_;
  std::chrono::steady_clock::time_point interfaceAt_;
  std::string host_;                   // the settings' reachability_host, as of hostRevision_
  unsigned long hostRevision_ = ~0UL;  // none yet: no revision of the settings has this number
};

Reachability& Reach() { return RunContext::Get<Reachability>(); }

// ---- vibration ----

constexpr double kShakeSeconds = 0.25;  // real time
constexpr float kShakePixels = 14.0f;
constexpr float kShakeHz = 24.0f;
constexpr Uint32 kRumbleMs = 250;
constexpr float kRumbleStrength = 0.6f;

struct Vibration {
  int count = 0;
  double shakeStart = -1.0;
  bool hapticTried = false;
  SDL_Haptic* haptic = nullptr;
};

Vibration& Vib() { return RunContext::Get<Vibration>(); }

bool Rumble() {
#ifdef __EMSCRIPTEN__
  return Browser::Vibrate(static_cast<int>(kRumbleMs));
#endif
  Vibration& v = Vib();
  // Rumble belongs to a windowed run; tests and headless runs shake the view instead.
  if (Engine::Get().Config().headless || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (v.haptic && !SDL_WasInit(SDL_INIT_HAPTIC)) v.haptic = nullptr;  // SDL was shut down under us
  if (!v.hapticTried) {
    v.hapticTried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
      v.haptic = SDL_HapticOpen(0);
      if (v.haptic && SDL_HapticRumbleInit(v.haptic) != 0) {
        SDL_HapticClose(v.haptic);
        v.haptic = nullptr;
      }
    }
  }
  return v.haptic && SDL_HapticRumblePlay(v.haptic, kRumbleStrength, kRumbleMs) == 0;
}

}  // namespace

const std::string& Device::PersistentDataPath() { return Paths().persistent; }
const std::string& Device::TemporaryCachePath() { return Paths().temporary; }

void Device::SetPaths(const std::string& persistent, const std::string& temporary) {
  if (!persistent.empty()) Paths().persistent = persistent;
  if (!temporary.empty()) Paths().temporary = temporary;
}

bool Device::OpenURL(const std::string& url) {
  Opened().push_back(url);
  if (!IsWebAddress(url)) {
    Log::Error("device: not opening \"" + url +
               "\": only complete http:// and https:// addresses are opened");
    return false;
  }
  if (dryRun) {
    Log::Info("device: open " + url + " (recorded only)");
    return true;
  }
#ifdef __EMSCRIPTEN__
  if (!Browser::OpenTab(url)) {
    Log::Error("device: the browser blocked opening " + url + " in a new tab");
    return false;
  }
  Log::Info("device: open " + url + " (new tab)");
  return true;
#endif
  ReapChildren();
  // An argument list, never a shell: nothing in the address can become a command.
  std::string arg = url;
  char name[] = "xdg-open";
  char* argv[] = {name, arg.data(), nullptr};
  pid_t pid = 0;
  KeptEnvironment& kept = StartEnvironment();
  char** env = kept.pointers.empty() ? environ : kept.pointers.data();
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, env);
  if (rc != 0) {
    Log::Error("device: could not start xdg-open for " + url + " (" + std::strerror(rc) +
               "); install xdg-utils to open links");
    return false;
  }
  Children().push_back(pid);
  Log::Info("device: open " + url);
  return true;
}

const std::vector<std::string>& Device::OpenedUrls() { return Opened(); }

void Device::KeepStartEnvironment() {
  KeptEnvironment& kept = StartEnvironment();
  kept.entries.clear();
  for (char** e = environ; e && *e; ++e) kept.entries.emplace_back(*e);
  kept.pointers.clear();
  for (auto& entry : kept.entries) kept.pointers.push_back(entry.data());
  kept.pointers.push_back(nullptr);
}

bool Device::InternetReachable() { return Reach().Query(); }

void Device::SetReachabilityOverride(std::optional<bool> reachable) { Reach().override_ = reachable; }

void Device::Vibrate() {
  Vibration& v = Vib();
  ++v.count;
  // A gamepad in the player's hands is where they feel it; otherwise the device, or the view.
  if (Gamepads::Rumble(kRumbleStrength, static_cast<int>(kRumbleMs))) return;
  if (!Rumble()) v.shakeStart = Time::realtimeSinceStartup;
}

int Device::VibrationCount() { return Vib().count; }

float Device::ShakeOffset() {
  const Vibration& v = Vib();
  if (v.shakeStart < 0) return 0.0f;
  const double t = Time::realtimeSinceStartup - v.shakeStart;
  if (t < 0 || t >= kShakeSeconds) return 0.0f;
  const double fade = 1.0 - t / kShakeSeconds;
  return static_cast<float>(kShakePixels * fade * std::sin(2.0 * M_PI * kShakeHz * t + M_PI / 2));
}
