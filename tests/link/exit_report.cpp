#include "tests/link/exit_report.h"

#include <cstdio>

#include "platform/base/init_order.h"
#include "tests/link/pseudo_terminal.h"

namespace linktest {
namespace {

// Constructed before g_gpsPort, so destroyed after it.
struct ExitReporter {
  ExitReport report;
  ~ExitReporter() {
    if (report.masterFd >= 0) {
      std::fprintf(stderr, DeviceReleased(report.masterFd) ? "device released\n" : "device still held\n");
    }
    if (report.openTimes) {
      std::fprintf(stderr, "opens=%zu at ", report.openTimes->size());
      for (std::size_t i = 0; i < report.openTimes->size(); ++i) {
        std::fprintf(stderr, i ? ",%lld" : "%lld", (*report.openTimes)[i]);
      }
      std::fprintf(stderr, "\n");
    }
  }
};

GPSVIEW_INIT_ORDER(1000) ExitReporter g_exitReporter;

}  // namespace

ExitReport& AtExit() { return g_exitReporter.report; }

}  // namespace linktest
