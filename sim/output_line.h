// The serial line from receiver to port: bytes in the order they leave, each
// with the time (µs on the platform clock) at which it has fully arrived.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace sim {

// Microseconds one byte takes on the line: 10 bit times (start, 8 data, stop).
constexpr long long ByteMicros(std::uint32_t baud) { return baud ? 10'000'000LL / baud : 10'000'000LL / 4800; }

class OutputLine {
 public:
  // Queues bytes produced at `originMs` (an epoch, or the command a reply
  // answers); they leave one after another from `notBeforeUs`, after what is
  // already queued.
  void Append(long long originMs, long long notBeforeUs, std::uint32_t baud, std::string bytes);

  // When the last queued byte has left (0 if nothing was ever sent).
  long long BusyUntilUs() const { return m_busyUntilUs; }
  bool HasByte() const { return !m_chunks.empty(); }
  long long NextByteUs() const;  // requires HasByte()
  std::uint8_t PeekByte() const;  // requires HasByte()
  std::uint8_t TakeByte();        // requires HasByte()

  // Forgets output produced after `originMs`: it was made ahead of time and a
  // command has changed what the receiver would send.
  void DropProducedAfter(long long originMs);
  // The transmitter stops at `us` (protocol or rate switch): unsent bytes go.
  void DropUnsentAfter(long long us);
  // Bytes that arrived before `us` with nobody listening are lost.
  void DropArrivedBefore(long long us);
  // The port's receive buffer holds at most `capacity` arrived bytes; older
  // ones are overwritten, as a driver that fell behind would lose them.
  void LimitArrived(long long nowUs, std::size_t capacity);

 private:
  struct Chunk {
    long long originMs;
    long long startUs;
    long long byteUs;
    std::string bytes;
    std::size_t taken = 0;
    long long ByteUs(std::size_t i) const { return startUs + (long long)(i + 1) * byteUs; }
    long long EndUs() const { return ByteUs(bytes.size() - 1); }
  };
  void RecomputeBusy();

  std::deque<Chunk> m_chunks;
  long long m_busyUntilUs = 0;
  long long m_lastTakenUs = 0;
};

}  // namespace sim
