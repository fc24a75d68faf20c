// gpsview's entry: reads the command line, puts the sources behind the COM
// ports, then hands over to the framework, which runs the application object.
#include <unistd.h>

#include <csignal>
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
#include "app/standard_output.h"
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
constexpr int kOutputFailedStatus = 3;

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

// Lives until the very end: the transcript writes its last seconds from an exit hook.
app::StandardOutput& Output() {
  static auto* output = new app::StandardOutput(STDOUT_FILENO);
  return *output;
}

void SayOutputFailed(const char* consequence) {
  std::fprintf(stderr, "gpsview: cannot write standard output: %s; %s\n", Output().Problem().c_str(), consequence);
}

// Each second goes out whole as it ends, even if the program ends early;
// a failure is told once.
app::StandardOutput::State WriteLine(const std::string& line) {
  const bool failedBefore = Output().GetState() == app::StandardOutput::State::kFailed;
  if (!Output().WriteLine(line) && !failedBefore && Output().GetState() == app::StandardOutput::State::kFailed) {
    SayOutputFailed("it ends with the last whole line");
  }
  return Output().GetState();
}

int ExportGpx(const std::vector<std::string>& logs) {
  std::ostream out(&Output());
  const int status = app::WriteGpx(logs, out, std::cerr);
  if (status == 0 && Output().EndRecord()) return 0;
  // Mended: a document cut short is not left behind as if it were whole.
  const bool removed = Output().DropRecord();
  switch (Output().GetState()) {
    case app::StandardOutput::State::kOpen: return status;
    case app::StandardOutput::State::kReaderGone: return 0;
    case app::StandardOutput::State::kFailed: break;
  }
  SayOutputFailed(removed ? "no part of the GPX document is left there" : "the GPX document there is incomplete");
  return kOutputFailedStatus;
}

[[noreturn]] void RunTranscript(const app::CommandLine& options, int& argc, char** argv) {
  platform::StartHeadless(argc, argv);
  const std::string error =
      app::ScheduleTranscript({options.transcriptCapture, options.baud}, [](const std::string& line) { WriteLine(line); });
  if (!error.empty()) {
    std::fprintf(stderr, "gpsview: %s\n", error.c_str());
    exit(1);
  }
  const int status = platform::RunApplication(argc, argv);
  exit(Output().GetState() == app::StandardOutput::State::kFailed ? kOutputFailedStatus : status);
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
  // Mended: a closed pipe (a reader gone, a recording into a FIFO) is a
  // failed write to handle where it happens, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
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
  if (options.gpx) return ExportGpx(options.gpxLogs);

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
