#include "sim/capture_replay.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "sim/output_line.h"

namespace sim {
namespace {

constexpr std::uint32_t kDefaultBaud = 4800;

bool IsBinary(std::string_view data) {
  return data.find("\xA0\xA2") != std::string_view::npos && data.find("$G") == std::string_view::npos;
}

// The time field of "$xxRMC," / "$xxGGA," lines, any talker; empty for others.
std::string_view EpochTime(std::string_view line) {
  if (line.size() < 7 || line[0] != '$' || line[6] != ',') return {};
  const std::string_view type = line.substr(3, 3);
  if (type != "RMC" && type != "GGA") return {};
  const std::string_view rest = line.substr(7);
  return rest.substr(0, rest.find(','));
}

std::string_view StripLeadingComments(std::string_view data) {
  while (!data.empty() && data.front() == '#') {
    const std::size_t end = data.find('\n');
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
  }
  return data;
}

class CaptureReplay final : public TimedSource {
 public:
  CaptureReplay(Capture capture, ReplayOptions options)
      : m_capture(std::move(capture)), m_options(options), m_openUs(platform::Clock::Now() * 1000) {
    m_epochStartUs = m_openUs;
  }

  bool Configure(const DCB& dcb) override {
    if (dcb.BaudRate) m_baud = dcb.BaudRate;
    return true;
  }
  bool Write(const BYTE*, int) override { return true; }
  bool Failed() override { return false; }

 protected:
  long long NextByteUs() override {
    if (!Advance()) return -1;
    if (m_options.fast) return platform::Clock::Now() * 1000;
    return m_epochStartUs + (long long)(m_byte + 1) * ByteMicros(m_baud);
  }

  BYTE TakeByte() override {
    const long long arrivedUs = NextByteUs();
    const BYTE byte = BYTE(m_capture.epochs[m_epoch][m_byte++]);
    if (m_byte == m_capture.epochs[m_epoch].size()) {
      // Text: the next epoch starts on its second, or once this one is out.
      // Binary: the bytes follow each other without a gap.
      const long long slotUs = m_capture.binary ? 0 : m_openUs + (m_epochsPlayed + 1) * 1'000'000;
      m_epochStartUs = std::max(arrivedUs, slotUs);
      ++m_epochsPlayed;
      ++m_epoch;
      m_byte = 0;
    }
    return byte;
  }

 private:
  // Moves to a byte that can be played; false at the end of the capture.
  bool Advance() {
    if (m_epoch < m_capture.epochs.size()) return true;
    if (!m_options.loop || m_capture.epochs.empty()) return false;
    m_epoch = 0;
    return true;
  }

  Capture m_capture;
  ReplayOptions m_options;
  std::uint32_t m_baud = kDefaultBaud;
  long long m_openUs;
  long long m_epochStartUs;
  long long m_epochsPlayed = 0;
  std::size_t m_epoch = 0;
  std::size_t m_byte = 0;
};

}  // namespace

Capture ParseCapture(std::string_view fileContents) {
  const std::string_view data = StripLeadingComments(fileContents);
  Capture capture;
  if (IsBinary(data)) {
    capture.binary = true;
    if (!data.empty()) capture.epochs.emplace_back(data);
    return capture;
  }
  std::string epoch;
  std::string epochTime;
  std::size_t from = 0;
  while (from < data.size()) {
    const std::size_t end = std::min(data.find('\n', from), data.size());
    std::string_view line = data.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::string_view time = EpochTime(line);
    if (!time.empty() && time != epochTime) {
      // Lines before the first timed sentence belong to the first epoch.
      if (!epochTime.empty() && !epoch.empty()) {
        capture.epochs.push_back(std::move(epoch));
        epoch.clear();
      }
      epochTime = std::string(time);
    }
    epoch.append(line).append("\r\n");
  }
  if (!epoch.empty()) capture.epochs.push_back(std::move(epoch));
  return capture;
}

std::string ParseReplayArgument(std::string_view argument, ReplayOptions& options) {
  for (;;) {
    if (argument.ends_with(",loop")) {
      options.loop = true;
    } else if (argument.ends_with(",fast")) {
      options.fast = true;
    } else {
      return std::string(argument);
    }
    argument.remove_suffix(5);
  }
}

std::unique_ptr<TimedSource> OpenCaptureReplay(const std::string& path, ReplayOptions options) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::ostringstream contents;
  contents << file.rdbuf();
  return std::make_unique<CaptureReplay>(ParseCapture(contents.str()), options);
}

}  // namespace sim
