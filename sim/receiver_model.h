// The simulated receiver behind the port: its settings, its output on the
// line (made lazily, epoch by epoch, from the platform clock) and the commands
// it obeys. One model serves every opening of its port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/nmea_output.h"
#include "sim/output_line.h"
#include "sim/sim_receiver.h"
#include "sim/trajectory.h"

namespace sim {

// Reply lines, as the pages read them.
inline constexpr const char* kVersionLine = "$Version GSW3.2.4_3.1.00.12-SDK003P1.01a";
inline constexpr const char* kFirmwareLine = "$CIS GSW3.2.4_3.1.00.12-SDK003P1.01a";
inline constexpr const char* kFirmwareDateLine = "$PSRF201:Date 2004/04/01";

class ReceiverModel {
 public:
  ReceiverModel(const ReceiverOptions& options, long long powerOnMs);

  // Port side. A port opened at `nowMs` hears only what is sent from then on.
  void Attach(long long nowMs);
  // The port's baud rate; 0 until the port is configured (taken as matching).
  void SetPortBaud(std::uint32_t baud);
  void Unplug(long long nowMs);
  bool IsUnplugged(long long nowMs) const;

  // Brings the line up to `nowMs` before a read.
  void CatchUp(long long nowMs);
  // When the next byte reaches the port (µs), or -1 if nothing will come.
  long long NextByteUs(long long nowMs);
  std::uint8_t TakeByte();

  // Bytes the port wrote at `nowMs`.
  void Receive(const std::uint8_t* data, int n, long long nowMs);

  const std::string& BytesReceived() const { return m_bytesReceived; }
  const std::vector<std::string>& Commands() const { return m_commands; }
  std::uint32_t ReceiverBaud() const { return m_receiverBaud; }
  bool InBinary() const { return m_binary; }

 private:
  enum class Sbas { Off, Automatic, GivenPrn };

  bool Mismatched() const { return m_portBaud != 0 && m_portBaud != m_receiverBaud; }
  long long EpochAfter(long long ms) const;
  void GenerateThrough(long long ms);
  void GenerateEpoch(long long epochMs);
  std::vector<int> SbasPrns(double longitude) const;

  void ReceiveText(const std::uint8_t* data, int n, long long nowMs);
  void ReceiveFrames(const std::uint8_t* data, int n, long long nowMs);
  void HandleSentence(const std::string& line, long long nowMs);
  void HandleCommand(const std::vector<std::string>& fields, long long nowMs);
  void Reply(const std::string& text, long long nowMs);
  void Restart(long long nowMs);
  void FactoryDefaults();
  void SwitchLine(bool binary, std::uint32_t baud, long long nowMs);

  // Garbage a UART makes of a byte sent at another baud rate.
  long long GarbageByteUs();
  std::uint8_t TakeGarbageByte();

  ReceiverOptions m_options;
  Trajectory m_trajectory;
  long long m_epochZeroMs;  // epochs fall on whole seconds of the clock
  long long m_nextEpochMs;
  long long m_startMs;      // power-on or last restart
  long long m_unplugAtMs = -1;

  std::uint32_t m_receiverBaud;
  std::uint32_t m_portBaud = 0;
  bool m_binary;
  NmeaRates m_rates = kDefaultNmeaRates;
  Sbas m_sbas;
  int m_sbasPrn = 0;
  int m_onTimeMs = 1000;
  int m_intervalMs = 1000;

  OutputLine m_line;

  // Mismatched baud: how many garbage bytes the head byte of the line yields.
  double m_garbageShare = 0;
  int m_garbageForHead = -1;
  int m_garbageTaken = 0;
  long long m_lastGarbageUs = 0;
  std::uint64_t m_garbageCount = 0;

  std::string m_textInput;
  std::string m_frameInput;
  std::string m_bytesReceived;
  std::vector<std::string> m_commands;
};

}  // namespace sim
