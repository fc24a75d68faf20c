#include "sim/receiver_model.h"

#include <algorithm>
#include <cmath>

#include "sim/epoch.h"
#include "sim/nmea_text.h"
#include "sim/prng.h"
#include "sim/sirf_binary.h"
#include "sim/ubx_output.h"

namespace sim {
namespace {

// Output that cannot leave within a second of its epoch is dropped whole.
constexpr long long kMaxBacklogUs = 1'000'000;
// Epochs made ahead of the clock while waiting for the next byte (TricklePower
// sends at most every 10 s).
constexpr int kLookaheadEpochs = 20;
// Older epochs are not made when the clock jumps far ahead: the port's
// buffer would have lost them anyway.
constexpr long long kCatchUpMs = 30'000;
constexpr std::size_t kPortBufferBytes = 8192;
constexpr std::size_t kMaxCommandLine = 256;
constexpr std::size_t kMaxFrameInput = 2 * (kMaxSirfPayload + 8);
constexpr std::int64_t kGarbageKey = 7001;

bool ParseNumber(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoll(text);
  return true;
}

long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

ReceiverModel::ReceiverModel(const ReceiverOptions& options, long long powerOnMs)
    : m_options(options),
      m_trajectory(options.seed, options.startLatitude, options.startLongitude, options.motion),
      m_epochZeroMs(FloorDiv(powerOnMs + 999, 1000) * 1000),
      m_nextEpochMs(m_epochZeroMs),
      m_startMs(powerOnMs),
      m_receiverBaud(IsSupportedBaud(options.baudRate) ? options.baudRate : 4800),
      m_binary(options.startInBinary),
      m_sbas(options.sbasOn ? Sbas::Automatic : Sbas::Off) {
  if (options.fault == Fault::Unplugged) m_unplugAtMs = options.unplugAtMs < 0 ? powerOnMs : options.unplugAtMs;
}

// ---- the port side

void ReceiverModel::Attach(long long nowMs) {
  GenerateThrough(nowMs);
  m_line.DropArrivedBefore(nowMs * 1000 + 1);
  m_portBaud = 0;
  m_garbageForHead = -1;
}

void ReceiverModel::SetPortBaud(std::uint32_t baud) {
  m_portBaud = baud;
  m_garbageForHead = -1;
  m_garbageShare = 0;
}

void ReceiverModel::Unplug(long long nowMs) {
  if (m_unplugAtMs < 0 || nowMs < m_unplugAtMs) m_unplugAtMs = nowMs;
}

bool ReceiverModel::IsUnplugged(long long nowMs) const { return m_unplugAtMs >= 0 && nowMs >= m_unplugAtMs; }

void ReceiverModel::CatchUp(long long nowMs) {
  GenerateThrough(nowMs);
  m_line.LimitArrived(nowMs * 1000, kPortBufferBytes);
}

long long ReceiverModel::NextByteUs(long long nowMs) {
  GenerateThrough(nowMs);
  for (int ahead = 0; !m_line.HasByte() && ahead < kLookaheadEpochs; ++ahead) {
    GenerateEpoch(m_nextEpochMs);
    m_nextEpochMs += 1000;
  }
  if (!m_line.HasByte()) return -1;
  const long long next = Mismatched() ? GarbageByteUs() : m_line.NextByteUs();
  if (next < 0 || (m_unplugAtMs >= 0 && next >= m_unplugAtMs * 1000)) return -1;
  return next;
}

std::uint8_t ReceiverModel::TakeByte() { return Mismatched() ? TakeGarbageByte() : m_line.TakeByte(); }

// A byte sent at one rate and sampled at another arrives as some other
// number of wrong bytes: fewer when the port is slower, more when faster.
long long ReceiverModel::GarbageByteUs() {
  const long long portByteUs = ByteMicros(m_portBaud);
  const double share = std::clamp(double(m_portBaud) / double(m_receiverBaud), 1.0 / 16.0, 4.0);
  while (m_line.HasByte()) {
    if (m_garbageForHead < 0) {
      m_garbageShare += share;
      m_garbageForHead = int(m_garbageShare);
      m_garbageShare -= m_garbageForHead;
      m_garbageTaken = 0;
    }
    if (m_garbageTaken < m_garbageForHead) {
      const long long lineByteUs = m_line.NextByteUs();
      return std::max(m_lastGarbageUs + portByteUs, lineByteUs - ByteMicros(m_receiverBaud) + portByteUs);
    }
    m_line.TakeByte();
    m_garbageForHead = -1;
  }
  return -1;
}

std::uint8_t ReceiverModel::TakeGarbageByte() {
  m_lastGarbageUs = GarbageByteUs();
  const unsigned head = m_line.PeekByte();
  const int turn = 1 + m_garbageTaken % 7;
  const std::uint64_t noise = Hash(m_options.seed, {kGarbageKey, std::int64_t(m_garbageCount++)});
  // Framing errors set the high bit here, so no "$" and thus no "$G" can
  // form; 0xA0 is avoided too, so no binary start sequence either.
  std::uint8_t byte = std::uint8_t(((head << turn) | (head >> (8 - turn))) ^ (noise & 0x5A)) | 0x80;
  if (byte == 0xA0) byte = 0xE0;
  if (++m_garbageTaken >= m_garbageForHead) {
    m_line.TakeByte();
    m_garbageForHead = -1;
  }
  return byte;
}

// ---- the receiver's output

long long ReceiverModel::EpochAfter(long long ms) const {
  return m_epochZeroMs + (FloorDiv(ms - m_epochZeroMs, 1000) + 1) * 1000;
}

void ReceiverModel::GenerateThrough(long long ms) {
  if (m_nextEpochMs < ms - kCatchUpMs) m_nextEpochMs = EpochAfter(ms - kCatchUpMs);
  for (; m_nextEpochMs <= ms; m_nextEpochMs += 1000) GenerateEpoch(m_nextEpochMs);
}

std::vector<int> ReceiverModel::SbasPrns(double longitude) const {
  switch (m_sbas) {
    case Sbas::Automatic: return AutomaticSbasPrns(longitude);
    case Sbas::GivenPrn: return {m_sbasPrn};
    case Sbas::Off: break;
  }
  return {};
}

void ReceiverModel::GenerateEpoch(long long epochMs) {
  if (m_options.fault == Fault::Silent) return;
  if (m_line.BusyUntilUs() > epochMs * 1000 + kMaxBacklogUs) return;
  const long long number = (epochMs - m_epochZeroMs) / 1000;
  const bool trickle = m_onTimeMs < m_intervalMs;
  if (trickle && number % std::max(1, m_intervalMs / 1000) != 0) return;

  EpochInputs inputs;
  inputs.seed = m_options.seed;
  inputs.unixMs = kUtcAtClockZeroMs + epochMs;
  inputs.second = number;
  inputs.secondsSinceStart = FloorDiv(epochMs - m_startMs, 1000);
  inputs.where = m_trajectory.At(number);
  inputs.sbasPrns = SbasPrns(inputs.where.longitude);
  const Epoch epoch = BuildEpoch(inputs);

  std::string bytes = m_options.ubx ? UbxEpochFrames(epoch)
                     : m_binary    ? SirfFrame(NavigationMessage(epoch)) + SirfFrame(TrackerMessage(epoch))
                                   : NmeaEpochText(epoch, m_rates, number);
  m_line.Append(epochMs, epochMs * 1000, m_receiverBaud, std::move(bytes));
}

void ReceiverModel::Reply(const std::string& text, long long nowMs) {
  if (m_options.fault == Fault::Silent) return;
  m_line.Append(nowMs, nowMs * 1000, m_receiverBaud, TextLine(text));
}

// ---- commands from the port

void ReceiverModel::Receive(const std::uint8_t* data, int n, long long nowMs) {
  if (n <= 0) return;
  m_bytesReceived.append(reinterpret_cast<const char*>(data), std::size_t(n));
  // Sent at another rate, the bytes reach the receiver as noise.
  if (Mismatched()) return;
  // Output made ahead of the clock may no longer be what the receiver sends.
  GenerateThrough(nowMs);
  m_line.DropProducedAfter(nowMs);
  m_nextEpochMs = EpochAfter(nowMs);
  if (m_binary) {
    ReceiveFrames(data, n, nowMs);
  } else {
    ReceiveText(data, n, nowMs);
  }
}

void ReceiverModel::ReceiveText(const std::uint8_t* data, int n, long long nowMs) {
  for (int i = 0; i < n && !m_binary; ++i) {
    const char c = char(data[i]);
    if (c == '\r' || c == '\n' || c == '\0') {
      if (!m_textInput.empty()) HandleSentence(m_textInput, nowMs);
      m_textInput.clear();
    } else if (m_textInput.size() < kMaxCommandLine) {
      m_textInput += c;
    } else {
      m_textInput.clear();  // an overlong line is noise; resynchronise on the next "$"
    }
  }
}

void ReceiverModel::ReceiveFrames(const std::uint8_t* data, int n, long long nowMs) {
  m_frameInput.append(reinterpret_cast<const char*>(data), std::size_t(n));
  if (m_frameInput.size() > kMaxFrameInput) m_frameInput.erase(0, m_frameInput.size() - kMaxFrameInput);
  for (const std::string& payload : TakeSirfFrames(m_frameInput)) {
    if (const auto order = ParseSwitchToNmea(payload)) {
      SwitchLine(false, order->baudRate, nowMs);
      m_rates = order->rates;
      return;
    }
  }
}

void ReceiverModel::HandleSentence(const std::string& line, long long nowMs) {
  const std::size_t dollar = line.rfind('$');
  if (dollar == std::string::npos) return;
  const std::string sentence = line.substr(dollar);
  const auto fields = ParseCommand(sentence);
  if (!fields) return;
  m_commands.push_back(sentence);
  if (!m_options.ubx) HandleCommand(*fields, nowMs);
}

void ReceiverModel::HandleCommand(const std::vector<std::string>& f, long long nowMs) {
  const std::string& tag = f[0];
  std::vector<long long> v;
  for (std::size_t i = 1; i < f.size(); ++i) {
    long long value = 0;
    v.push_back(ParseNumber(f[i], value) ? value : -1);
  }
  const auto has = [&](std::size_t count) { return v.size() == count; };

  if (tag == "PSRF100" && has(5) && (v[0] == 0 || v[0] == 1) && IsSupportedBaud(std::uint32_t(std::max(0LL, v[1]))) &&
      v[2] == 8 && v[3] == 1 && v[4] == 0) {
    SwitchLine(v[0] == 0, std::uint32_t(v[1]), nowMs);
  } else if (tag == "PSRF101" && has(8)) {
    Restart(nowMs);
  } else if (tag == "PSRF103" && has(4) && v[0] >= 0 && v[0] < kNmeaMessageCount && v[1] == 0 && v[2] >= 0 &&
             v[2] <= 255) {
    m_rates[std::size_t(v[0])] = int(v[2]);
  } else if (tag == "PSRF107" && has(3) && v[0] == 0 && v[2] >= 1000 && v[2] <= 10000 && v[1] >= 100 &&
             v[1] <= v[2]) {
    m_onTimeMs = int(v[1]);
    m_intervalMs = int(v[2]);
  } else if (tag == "PSRF108" && has(1) && (v[0] == 0 || v[0] == 1)) {
    m_sbas = v[0] == 1 ? Sbas::Automatic : Sbas::Off;
  } else if (tag == "PSRF109" && has(1) && v[0] >= 120 && v[0] <= 138) {
    m_sbas = Sbas::GivenPrn;
    m_sbasPrn = int(v[0]);
  } else if (tag == "PSRF201" && has(1) && v[0] == 1) {
    Reply(kFirmwareLine, nowMs);
  } else if (tag == "PSRF201" && has(1) && v[0] == 4) {
    static const char* const kModeWords[] = {"OFF", "ON", "EGNOS"};
    Reply(kFirmwareDateLine, nowMs);
    Reply(std::string("$PSRF201:Set_WAAS:") + kModeWords[int(m_sbas)], nowMs);
    Reply("$PSRF201:setWAASPrn:" + std::to_string(m_sbasPrn), nowMs);
  } else if (tag == "PSRF201" && has(1) && v[0] == 5) {
    Reply(std::string("$PSRF201:LowPower:") + (m_onTimeMs < m_intervalMs ? "ON" : "OFF"), nowMs);
    Reply("$PSRF201:OnTimeMs:" + std::to_string(m_onTimeMs), nowMs);
    Reply("$PSRF201:LPIntervalMs:" + std::to_string(m_intervalMs), nowMs);
  } else if (tag == "PSRF203" && f.size() == 2 && f[1] == "E") {
    FactoryDefaults();
    Restart(nowMs);
  }
}

void ReceiverModel::Restart(long long nowMs) {
  Reply(kVersionLine, nowMs);
  m_startMs = nowMs;  // a cold start: the fix is found again from nothing
}

void ReceiverModel::FactoryDefaults() {
  m_rates = kDefaultNmeaRates;
  m_sbas = Sbas::Off;
  m_sbasPrn = 0;
  m_onTimeMs = 1000;
  m_intervalMs = 1000;
}

void ReceiverModel::SwitchLine(bool binary, std::uint32_t baud, long long nowMs) {
  m_line.DropUnsentAfter(nowMs * 1000);
  m_binary = binary;
  m_receiverBaud = baud;
  m_textInput.clear();
  m_frameInput.clear();
  m_garbageForHead = -1;
}

}  // namespace sim
