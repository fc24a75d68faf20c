// Waits on the one clock: pauses, and reads and writes waiting for their line.
// On the real clock Qt keeps the windows painted meanwhile; user input ends a
// running stream's read so that the pump handles it now.
#pragma once
#include "platform/base/clock.h"

namespace platform {

// While one lives (the reception loop's reads once the stream runs), a read
// hands over the bytes it has as soon as the user acts, so that the pump
// handles the input now rather than after the receiver's next bytes.
class InputEndsReads {
 public:
  explicit InputEndsReads(bool on);
  ~InputEndsReads();
  InputEndsReads(const InputEndsReads&) = delete;
  InputEndsReads& operator=(const InputEndsReads&) = delete;
  static bool On();

 private:
  bool m_outer;
};
// When waiting user input ends a read: now if input waits in the queue,
// otherwise when the next scheduled user input falls due; -1 if never, and
// while no InputEndsReads is on.
Millis InputEndsReadAt();

enum class WaitEnd { kTime, kReady, kInput };
// Waits until the clock reads `until`, or until `fd` (if not -1) is ready for
// `events` (POLLIN or POLLOUT; real clock only), or until user input ends a
// read (kInput). On the real clock Qt meanwhile shows what the program
// changed, repaints and answers the window manager's ping; after a moment
// the pointer shows busy until the program pumps again. User input stays with
// Qt, unless it ends a read: then Qt hands it over first.
WaitEnd WaitAlive(Millis until, int fd = -1, short events = 0);

}  // namespace platform

// A pause on the real clock keeps the windows painted (see WaitAlive).
void Sleep(DWORD milliseconds);
