// Plays a recorded receiver stream: NMEA text one epoch per second at the
// port's baud rate (or as fast as it is read), SiRF binary byte for byte at
// the line rate; optionally in a loop. Commands are accepted and ignored.
// The file is read as it plays (see capture_reader.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sim/capture_reader.h"
#include "sim/timed_source.h"

namespace sim {

struct ReplayOptions {
  bool loop = false;
  bool fast = false;
};

class CaptureReplay final : public TimedSource {
 public:
  CaptureReplay(std::unique_ptr<CaptureReader> reader, ReplayOptions options);

  bool Configure(const DCB& dcb) override;
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return true; }
  bool Failed() override { return false; }
  // True once every byte of the capture has been read (never with `loop`).
  bool Played() { return !Advance(); }

 protected:
  long long NextByteUs() override;
  BYTE TakeByte() override;
  // The bytes of the piece at hand come one byte time apart.
  int TakeArrived(BYTE* out, int max, platform::Millis by) override;
  platform::Millis ArrivalOf(int count, platform::Millis gap) override;

 private:
  // Moves to a byte that can be played; false at the end of the capture.
  bool Advance();
  // When the byte at hand arrives.
  long long ArrivalUs() const;
  void StartEpoch();

  std::unique_ptr<CaptureReader> m_reader;
  ReplayOptions m_options;
  std::uint32_t m_baud;
  long long m_byteUs;  // one byte's time on the line at m_baud
  long long m_openUs;
  long long m_epochStartUs;
  long long m_lastArrivedUs;
  long long m_epochsStarted = 0;
  std::size_t m_epochByte = 0;  // bytes of the current epoch already played
  std::string m_piece;
  std::size_t m_pieceByte = 0;
};

// "PATH[,loop][,fast]"
std::string ParseReplayArgument(std::string_view argument, ReplayOptions& options);

// nullptr when the file cannot be read; `error` then says why ("No such file
// or directory", "Is a directory", ...).
std::unique_ptr<CaptureReplay> OpenCaptureReplay(const std::string& path, ReplayOptions options,
                                                 std::string* error = nullptr);

}  // namespace sim
