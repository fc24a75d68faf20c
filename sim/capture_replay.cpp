#include "sim/capture_replay.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "sim/output_line.h"

namespace sim {
namespace {

constexpr std::uint32_t kDefaultBaud = 4800;
constexpr long long kEpochUs = 1'000'000;

}  // namespace

CaptureReplay::CaptureReplay(std::unique_ptr<CaptureReader> reader, ReplayOptions options)
    : m_reader(std::move(reader)),
      m_options(options),
      m_baud(kDefaultBaud),
      m_openUs(platform::Clock::Now() * 1000),
      m_epochStartUs(m_openUs),
      m_lastArrivedUs(m_openUs) {}

bool CaptureReplay::Configure(const DCB& dcb) {
  if (dcb.BaudRate) m_baud = dcb.BaudRate;
  return true;
}

long long CaptureReplay::NextByteUs() {
  if (!Advance()) return -1;
  if (m_options.fast) return platform::Clock::Now() * 1000;
  return m_epochStartUs + (long long)(m_epochByte + 1) * ByteMicros(m_baud);
}

BYTE CaptureReplay::TakeByte() {
  m_lastArrivedUs = NextByteUs();
  ++m_epochByte;
  return BYTE(m_piece[m_pieceByte++]);
}

bool CaptureReplay::Advance() {
  while (m_pieceByte == m_piece.size()) {
    bool startsEpoch = false;
    if (!m_reader->Next(m_piece, startsEpoch)) {
      m_piece.clear();
      m_pieceByte = 0;
      if (m_options.loop && m_reader->Rewind()) continue;
      return false;
    }
    m_pieceByte = 0;
    if (startsEpoch) StartEpoch();
  }
  return true;
}

void CaptureReplay::StartEpoch() {
  // Text and UBX: an epoch starts on its second, or once the one before is
  // out. Other binary: the bytes follow each other without a gap.
  const long long slotUs = m_reader->Paced() ? m_openUs + (m_epochsStarted + 1) * kEpochUs : 0;
  m_epochStartUs = std::max(m_lastArrivedUs, slotUs);
  ++m_epochsStarted;
  m_epochByte = 0;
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

std::unique_ptr<CaptureReplay> OpenCaptureReplay(const std::string& path, ReplayOptions options, std::string* error) {
  auto reader = CaptureReader::Open(path, error);
  if (!reader) return nullptr;
  return std::make_unique<CaptureReplay>(std::move(reader), options);
}

}  // namespace sim
