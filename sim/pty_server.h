// Serves a timed source (the simulated receiver or a replay) on a
// pseudo-terminal, so any program can open it as a serial port. Runs on the
// platform clock; the baud rate the other end sets is handed to the source.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "sim/timed_source.h"

namespace sim {

class PtyServer {
 public:
  explicit PtyServer(std::unique_ptr<TimedSource> source);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pseudo-terminal, raw, at `baud`; false on failure.
  bool Open(std::uint32_t baud);
  // The path the other end opens, e.g. "/dev/pts/4".
  const std::string& DevicePath() const { return m_devicePath; }

  // Moves bytes both ways until the source fails (unplugged: returns false)
  // or the other end has hung up and stayed away for `hangupGraceMs`. The
  // other end may close and reopen within the grace time, as a program
  // searching baud rates does.
  bool Serve(int hangupGraceMs);

 private:
  void PassCommands();
  void FollowPeerBaud();
  bool PassOutput(bool peerPresent);

  std::unique_ptr<TimedSource> m_source;
  int m_master = -1;
  std::string m_devicePath;
  std::uint32_t m_peerBaud = 0;
  std::string m_unsent;
};

}  // namespace sim
