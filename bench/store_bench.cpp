// The preference store on a full player record (about 150 keys, as after a few days of play):
// one durable save after a write (the game saves after every group of writes), a load at start,
// and the encoding alone. The save target is a median under 2 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace {

// Where the store file goes: FRUITSPIN_BENCH_DIR, or a fresh folder under /tmp.
std::string BenchDir() {
  if (const char* d = std::getenv("FRUITSPIN_BENCH_DIR"); d && *d) return d;
  static std::string dir = [] {
    char tmpl[] = "/tmp/fruitspin-store-bench-XXXXXX";
    return std::string(::mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

// The keys and kinds of values a seeded record with missions, daily bonus and gift holds.
void FillRecord(PreferenceStore& s) {
  s.SetInt("level", 37);
  s.SetInt("coins", 12450);
  s.SetInt("gems", 0);
  s.SetInt("wepon", 12);
  s.SetInt("highscore", 9120);
  for (int i = 0; i < 50; ++i) s.SetString("wepon_status" + std::to_string(i), i % 3 ? "not_owned" : "owned");
  for (int i = 0; i < 10; ++i) s.SetString("fruit_status" + std::to_string(i), "owned");
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    s.SetInt("tray" + n, i + 2);
    s.SetFloat("speed" + n, 4.0f + i * 2);
    s.SetInt("trajectory" + n, i);
    for (int j = 0; j < 3; ++j) s.SetInt("fruit" + n + std::to_string(j), (i + j) % 10);
    s.SetInt("life" + n, 5 + i);
  }
  s.SetInt("total_fruits", 31);
  s.SetString("sound", "on");
  s.SetString("vibrate", "on");
  s.SetString("rate", "not");
  for (int m = 0; m < 3; ++m) {
    const std::string n = std::to_string(m);
    s.SetInt("kind_mission" + n, m);
    s.SetInt("content_mission" + n, 50 + m);
    s.SetInt("progress_mission" + n, 10 * m);
    s.SetString("status_mission" + n, "not_receive");
    s.SetInt("reward_mission" + n, 100);
  }
  s.SetInt("streak", 3);
  s.SetString("last_checkin", "03/15/2024");
  s.SetString("first_streak", "03/13/2024");
  s.SetString("status_dailybonus", "received");
  s.SetInt("daily_reward5", 17);
  s.SetInt("daily_reward7", 0);
  s.SetFloat("time_gift", 1234.56f);
  s.SetInt("landmark", 2);
  s.SetFloat("TimeShowAdDefault", 45.0f);
  s.SetFloat("TimeShowAdNext", 10.0f);
  s.SetFloat("TimeShowAdReplay", 15.0f);
  s.SetInt("RemoteAds", 1);
}

void BM_StoreSaveAfterAWrite(benchmark::State& state) {
  PreferenceStore store(BenchDir() + "/prefs.json");
  FillRecord(store);
  int coins = 0;
  for (auto _ : state) {
    store.SetInt("coins", ++coins);
    if (!store.Save()) state.SkipWithError("save failed");
  }
  state.counters["keys"] = static_cast<double>(store.Values().size());
}
BENCHMARK(BM_StoreSaveAfterAWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a frame pays to save with the writer thread (the game's desktop store): a write and the
// hand-over, while the writer serialises and writes the records handed before. The time of each
// is kept, so the p99 and the slowest show whether a frame ever waits on the writer.
void BM_StoreHandOff(benchmark::State& state) {
  PreferenceStore store(BenchDir() + "/prefs-handoff.json");
  FillRecord(store);
  store.StartWriter();
  std::vector<double> took;
  took.reserve(1 << 16);
  int coins = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.SetInt("coins", ++coins);
    store.SaveSoon();
    took.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (!store.Save()) state.SkipWithError("save failed");
  std::sort(took.begin(), took.end());
  if (!took.empty()) {
    state.counters["handoff_median_us"] = took[took.size() / 2];
    state.counters["handoff_p99_us"] = took[took.size() * 99 / 100];
    state.counters["handoff_max_us"] = took.back();
    state.counters["handoffs_over_5us"] =
        static_cast<double>(took.end() - std::upper_bound(took.begin(), took.end(), 5.0));
  }
}
BENCHMARK(BM_StoreHandOff)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_StoreLoad(benchmark::State& state) {
  const std::string path = BenchDir() + "/prefs-load.json";
  {
    PreferenceStore store(path);
    FillRecord(store);
    store.Save();
  }
  for (auto _ : state) {
    PreferenceStore store(path);
    benchmark::DoNotOptimize(store.Values().size());
  }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMicrosecond);

void BM_StoreEncode(benchmark::State& state) {
  PreferenceStore store("");
  FillRecord(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.Serialize());
}
BENCHMARK(BM_StoreEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("FRUITSPIN_BENCH_DIR")) std::filesystem::remove_all(BenchDir());
  return 0;
}
