// gpsview's entry: reads the command line, puts the sources behind the COM
// ports, then hands over to the framework, which runs the application object.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/gps_view_app.h"
#include "app/gpx_export.h"
#include "app/port_recording.h"
#include "app/screenshot_mode.h"
#include "app/tour_mode.h"
#include "app/transcript_mode.h"
#include "app/watch_mode.h"
#include "platform/serial/serial_device.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/windows/app_entry.h"
#include "platform/windows/property_sheet.h"
#include "resources/dialogs.h"
#include "sim/sim_receiver.h"

namespace {

constexpr const char* kRegistryFileName = "registry.reg";

void ListPorts() {
  const auto ports = platform::ListPortMap();
  if (ports.empty()) std::printf("No serial ports found; map one with --port COMn=SOURCE.\n");
  for (const auto& port : ports) {
    std::printf("COM%d  %s%s%s\n", port.comNumber, port.source.c_str(), port.description.empty() ? "" : "  ",
                port.description.c_str());
  }
}

bool UseRoot(const std::string& root) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error) {
    std::fprintf(stderr, "gpsview: cannot create %s: %s\n", root.c_str(), error.message().c_str());
    return false;
  }
  platform::SetDeviceRoot(root);
  platform::SetRegistryFile((std::filesystem::path(root) / kRegistryFileName).string());
  return true;
}

// Every port opened from now on has its reads recorded into the file.
bool Record(const std::string& path) {
  std::string why;
  auto recording = app::PortRecording::Create(path, &why);
  if (!recording) {
    std::fprintf(stderr, "gpsview: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  platform::SetPortTap([recording](std::unique_ptr<platform::SerialDevice> device, const std::string& source) {
    return recording->Wrap(std::move(device), source);
  });
  return true;
}

void WriteLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // each second is out even if the program ends early
}

[[noreturn]] void RunTranscript(const app::CommandLine& options, int& argc, char** argv) {
  platform::StartHeadless(argc, argv);
  const std::string error = app::ScheduleTranscript({options.transcriptCapture, options.baud}, WriteLine);
  if (!error.empty()) {
    std::fprintf(stderr, "gpsview: %s\n", error.c_str());
    exit(1);
  }
  exit(platform::RunApplication(argc, argv));
}

[[noreturn]] void RunWatch(const app::CommandLine& options, int& argc, char** argv) {
  app::CatchWatchSignals();  // a Ctrl+C while Qt starts ends the watch at once
  platform::StartHeadless(argc, argv, platform::HeadlessClock::kReal);
  const auto run = app::ScheduleWatch({options.watchSource, options.watchSeconds, options.baud}, WriteLine);
  platform::RunApplication(argc, argv);
  exit(app::WatchExitStatus(*run));
}

// The tour saves a position series: unless --root names a folder, it goes
// to a scratch folder rather than the user's own logs.
std::string ScratchRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gpsview-tour-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

[[noreturn]] void RunTour(const app::CommandLine& options, int& argc, char** argv) {
  CPropertySheet::SetZoom(app::kTourZoom);  // before Qt starts, which reads it
  platform::StartHeadless(argc, argv);
  const std::string scratch = options.root.empty() ? ScratchRoot() : std::string();
  if (!scratch.empty()) UseRoot(scratch);
  app::AnswerMessageBoxesOnStderr();
  const auto run = app::ScheduleTour(options.tourDir);
  const int status = platform::RunApplication(argc, argv);
  for (const auto& path : run->written) std::printf("%s\n", path.c_str());
  for (const auto& error : run->errors) std::fprintf(stderr, "gpsview: %s\n", error.c_str());
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
  exit(run->errors.empty() ? status : 1);
}

}  // namespace

int main(int argc, char** argv) {
  resources::RegisterWithPlatform();
  sim::RegisterSerialSources();
  const app::CommandLine options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "gpsview: %s\n\n%s", options.error.c_str(), app::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", app::kVersionText);
    return 0;
  }
  if (options.gpx) return app::WriteGpx(options.gpxLogs, std::cout, std::cerr);

  // Mended: detection fills the COM numbers a partial --port map leaves free.
  for (const auto& [comNumber, source] : options.ports) platform::MapPort(comNumber, source);
  platform::MapDetectedPorts();
  if (options.listPorts) {
    ListPorts();
    return 0;
  }
  if (!options.root.empty() && !UseRoot(options.root)) return 1;
  if (!options.recordFile.empty() && !Record(options.recordFile)) return 1;
  CPropertySheet::SetZoom(options.zoom);

  // The application object lives in the library; naming it here links it in.
  if (CWinApp::Current() != &theApp) {
    std::fprintf(stderr, "gpsview: the application object is missing\n");
    return 1;
  }

  if (!options.transcriptCapture.empty()) RunTranscript(options, argc, argv);
  if (!options.tourDir.empty()) RunTour(options, argc, argv);
  if (!options.watchSource.empty()) RunWatch(options, argc, argv);
  if (options.screenshotsDir.empty()) exit(platform::RunApplication(argc, argv));

  platform::StartHeadless(argc, argv);
  app::AnswerMessageBoxesOnStderr();
  const auto run = app::ScheduleScreenshots(options.screenshotsDir);
  const int status = platform::RunApplication(argc, argv);
  for (const auto& path : run->written) std::printf("%s\n", path.c_str());
  for (const auto& error : run->errors) std::fprintf(stderr, "gpsview: %s\n", error.c_str());
  exit(run->errors.empty() ? status : 1);
}
