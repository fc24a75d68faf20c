// Reception throughput (of NMEA, and of u-blox UBX) and click-to-handler
// delay of the real session: the reception loop with dispatch, decoders,
// store, drawing and the pages' one-second updates, headless on the virtual
// clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/session_pages.h"
#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "platform/system/registry_file.h"
#include "resources/resource.h"
#include "sim/sim_receiver.h"

namespace {

constexpr std::size_t kStreamBytes = 20u << 20;

// A recording without its "#" lines: NMEA as lines each ended by CR LF, or
// the bytes as they are.
std::string Recorded(const char* name, bool lines) {
  const std::string path = std::string(GPSVIEW_RECORDINGS_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gpsview_bench: recording missing or unreadable: %s\n", path.c_str());
    std::exit(1);
  }
  std::string text;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header && !line.empty() && line[0] == '#') continue;
    header = false;
    if (lines && !line.empty() && line.back() == '\r') line.pop_back();
    text += line + (lines ? "\r\n" : "\n");
  }
  return text;
}

// The recordings repeated to at least 20 MB. `environment` names a variable
// that names a file to write it to (for the reference decoder).
std::string LongStream(std::initializer_list<const char*> names, bool lines, const char* environment) {
  std::string once;
  for (const char* name : names) once += Recorded(name, lines);
  if (once.empty()) {
    std::fprintf(stderr, "gpsview_bench: the recordings hold nothing\n");
    std::exit(1);
  }
  std::string all;
  while (all.size() < kStreamBytes) all += once;
  if (const char* path = std::getenv(environment)) std::ofstream(path, std::ios::binary) << all;
  return all;
}

const std::string& NmeaStream() {
  static const std::string stream =
      LongStream({"haicom-305N.log", "bu353s4.log", "et-332.log", "sirfstarv-nmea.log"}, true, "GPSVIEW_BENCH_STREAM");
  return stream;
}

// u-blox receivers speaking UBX alone, from u-blox 4 to F9.
const std::string& UbxStream() {
  static const std::string stream = LongStream(
      {"ublox-neo-m8t.log", "ublox-zed-f9p-hp.log", "navisys-gr8013.log", "ublox-lea-4t.log"}, false,
      "GPSVIEW_BENCH_UBX_STREAM");
  return stream;
}

// Serves the stream as fast as it is read, 50 bytes a read, moving the clock
// on by the bytes' time on a 4800 baud line so that the pages update once a
// second of stream; fails when the stream is over, which ends the session.
class ReplayDevice : public platform::SerialDevice {
 public:
  explicit ReplayDevice(const std::string& bytes) : m_bytes(bytes) {}
  bool Configure(const DCB&) override { return true; }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return true; }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS&) override {
    if (m_next >= m_bytes.size()) return -1;
    const std::size_t count = std::min(std::size_t(n), m_bytes.size() - m_next);
    m_bytes.copy(reinterpret_cast<char*>(buffer), count, m_next);
    m_next += count;
    m_lineMicros += count * 10'000'000 / 4800;
    platform::Clock::Advance(platform::Millis(m_lineMicros / 1000));
    m_lineMicros %= 1000;
    return int(count);
  }

 private:
  const std::string& m_bytes;
  std::size_t m_next = 0;
  std::size_t m_lineMicros = 0;
};

void Throughput(benchmark::State& state, const std::string& stream) {
  for (auto _ : state) {
    auto pages = bench::MakeSession();
    bench::ShowLivePages(*pages);
    platform::MapPort(1, [&stream] { return std::make_unique<ReplayDevice>(stream); });
    pages->status.SendMessage(WM_COMMAND, MAKEWPARAM(gps_status_dialog::IDC_OPEN, BN_CLICKED));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
}

void ReceptionThroughput(benchmark::State& state) { Throughput(state, NmeaStream()); }
BENCHMARK(ReceptionThroughput)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void UbxReceptionThroughput(benchmark::State& state) { Throughput(state, UbxStream()); }
BENCHMARK(UbxReceptionThroughput)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long a click waits for its handler: input is only dispatched by the
// pump between two reads. Virtual milliseconds; the receiver at 4800 baud
// (busy most of each second), or at 38400 baud (a burst each second, then
// silence, as Bluetooth and USB receivers deliver).
void ClickToHandler(benchmark::State& state) {
  const auto baud = std::uint32_t(state.range(0));
  std::vector<double> delays;
  for (auto _ : state) {
    auto pages = bench::MakeSession();
    bench::ShowLivePages(*pages);
    auto rx = std::make_shared<sim::SimReceiver>(sim::ReceiverOptions{.baudRate = baud});
    platform::MapPort(1, [rx] { return rx->OpenDevice(); });
    bench::PickBaud(*pages, baud);
    std::mt19937 random(7);
    const platform::Millis start = platform::Clock::Now() + 10000;
    platform::Millis at = start;
    for (int i = 0; i < 2000; ++i) {
      at += 200 + platform::Millis(random() % 800);
      platform::ScheduleInput(at, [at, &delays] { delays.push_back(double(platform::Clock::Now() - at)); });
    }
    bench::RunSessionUntil(*pages, [&delays] { return delays.size() >= 2000; });
  }
  std::sort(delays.begin(), delays.end());
  if (delays.empty()) return;
  state.counters["p50_ms"] = delays[delays.size() / 2];
  state.counters["p99_ms"] = delays[delays.size() * 99 / 100];
}
BENCHMARK(ClickToHandler)->Arg(4800)->Arg(38400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the settings file at start-up, N values in one key: the fitted
// complexity shows it stays linear in the file's size.
void SettingsFileLoad(benchmark::State& state) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\Tolm_test]\r\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "\"Value" + std::to_string(i) + "\"=hex(4):03\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(platform::ParseHive(text));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(SettingsFileLoad)->RangeMultiplier(4)->Range(1 << 8, 1 << 15)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
