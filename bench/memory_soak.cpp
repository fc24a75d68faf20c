// gpsview_soak [HOURS]: the live session (57600 baud, Position page shown,
// Message page running) for HOURS (24) of virtual time, headless. Prints the
// peak RSS after the first hour and at the end: flat when they are alike.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/session_pages.h"
#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "reception/receiver_state.h"
#include "sim/sim_receiver.h"

namespace {

constexpr platform::Millis kHour = 60 * 60 * 1000;

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = -1;
  while (status >> key) {
    if (key == "VmHWM:" && status >> kb) break;
  }
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 24;
  const auto end = platform::Millis(hours * double(kHour));
  auto pages = bench::MakeSession();
  bench::ShowLivePages(*pages);
  auto rx = std::make_shared<sim::SimReceiver>(sim::ReceiverOptions{.baudRate = 57600});
  platform::MapPort(1, [rx] { return rx->OpenDevice(); });
  bench::PickBaud(*pages, 57600);
  long afterFirstHour = -1;
  const platform::Millis start = platform::Clock::Now();
  platform::ScheduleInput(start + kHour, [&] { afterFirstHour = PeakRssKb(); });
  bench::RunSessionUntil(*pages, [&] { return platform::Clock::Now() >= start + end; });
  std::printf("peak_rss_kb_1h %ld\n", afterFirstHour);
  std::printf("peak_rss_kb_end %ld\n", PeakRssKb());
  const reception::UtcTime& last = g_navigation.time;
  std::printf("last_rmc_time %02d%02d%02d\n", last.hours.value_or(0), last.minutes.value_or(0), last.seconds.value_or(0));
  std::printf("virtual_hours %.1f\n", double(platform::Clock::Now() - start) / double(kHour));
  return 0;
}
