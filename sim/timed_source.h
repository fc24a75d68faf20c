// A serial device whose bytes arrive over time on the platform clock: the
// simulated receiver and the capture replay. Reads honour the port's
// time-outs; servers that push bytes out themselves take what has arrived.
#pragma once
#include "platform/serial/serial_device.h"

namespace sim {

class TimedSource : public platform::SerialDevice, private platform::TimedBytes {
 public:
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) final;
  // Without waiting: the bytes that have arrived by now; -1 when the device failed.
  int ReadArrived(BYTE* buffer, int n);
  // True once the device has failed for good (unplugged).
  virtual bool Failed() = 0;

 protected:
  virtual void BeforeRead() {}
  // When the next byte arrives (µs on the platform clock), or -1 if none will.
  virtual long long NextByteUs() = 0;
  virtual BYTE TakeByte() = 0;

  // Byte by byte; a source that knows its bytes ahead does better.
  int TakeArrived(BYTE* out, int max, platform::Millis by) override;
  platform::Millis ArrivalOf(int, platform::Millis) override { return -1; }

 private:
  platform::Millis NextByteTime() final;
};

}  // namespace sim
