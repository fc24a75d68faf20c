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
      m_byteUs(ByteMicros(kDefaultBaud)),
      m_openUs(platform::Clock::Now() * 1000),
      m_epochStartUs(m_openUs),
      m_lastArrivedUs(m_openUs) {}

bool CaptureReplay::Configure(const DCB& dcb) {
  if (dcb.BaudRate) m_baud = dcb.BaudRate;
  m_byteUs = ByteMicros(m_baud);
  return true;
}

long long CaptureReplay::ArrivalUs() const {
  if (m_options.fast) return platform::Clock::Now() * 1000;
  return m_epochStartUs + (long long)(m_epochByte + 1) * m_byteUs;
}

long long CaptureReplay::NextByteUs() { return Advance() ? ArrivalUs() : -1; }

BYTE CaptureReplay::TakeByte() {
  if (!Advance()) return 0;  // a take without a byte announced: none to give
  m_lastArrivedUs = ArrivalUs();
  ++m_epochByte;
  return BYTE(m_piece[m_pieceByte++]);
}

int CaptureReplay::TakeArrived(BYTE* out, int max, platform::Millis by) {
  if (m_options.fast) return TimedSource::TakeArrived(out, max, by);
  const long long byUs = by * 1000;
  int count = 0;
  while (count < max && Advance()) {
    const long long firstUs = ArrivalUs();
    if (firstUs > byUs) break;
    const std::size_t run = std::min({m_piece.size() - m_pieceByte, std::size_t(max - count),
                                      std::size_t((byUs - firstUs) / m_byteUs) + 1});
    std::copy_n(m_piece.data() + m_pieceByte, run, out + count);
    m_pieceByte += run;
    m_epochByte += run;
    count += int(run);
    m_lastArrivedUs = m_epochStartUs + (long long)m_epochByte * m_byteUs;
  }
  return count;
}

platform::Millis CaptureReplay::ArrivalOf(int count, platform::Millis gap) {
  if (m_options.fast || count <= 0 || m_byteUs > gap * 1000 || !Advance()) return -1;
  // The next piece may begin another epoch, after a pause.
  const std::size_t inPiece = std::min(m_piece.size() - m_pieceByte, std::size_t(count));
  const long long us = m_epochStartUs + (long long)(m_epochByte + inPiece) * m_byteUs;
  return (us + 999) / 1000;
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
