// A program a test starts and talks to on real time (the built gpsview on the
// real clock, gpssim, gpsd): its standard output read line by line as it
// comes, with bounded waits rather than fixed sleeps.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // kOwn: the program and whatever it starts are a process group of their
  // own, signalled together (gpsfake and the gpsd it runs).
  enum class Group { kShared, kOwn };

  // Starts argv[0] (a path) with the arguments and `environment` added
  // ("NAME=value"); standard error goes to `errorPath`.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                        const std::string& errorPath = "/dev/null", Group group = Group::kShared);
  // Ends the program (SIGKILL) if it still runs; with its own group, every
  // program of the group.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // The next line of standard output without its line end; nothing when the
  // output has ended or `timeoutMs` passed first.
  std::optional<std::string> ReadLine(int timeoutMs);
  void Signal(int number);
  // The exit status (128 + the number when a signal ended it), or -1 when it
  // still runs after `timeoutMs`.
  int Wait(int timeoutMs);

 private:
  pid_t m_pid = -1;
  bool m_ownGroup = false;
  int m_output = -1;
  std::string m_pending;
  bool m_ended = false;
  int m_status = -1;
};

}  // namespace testsupport
