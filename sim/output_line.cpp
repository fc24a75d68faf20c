/*
 * Keeps the queued bytes as chunks, each with its own start and byte time, from which arrival
 * times are computed. Append adds at the back and TakeByte removes at the front, dropping a chunk
 * once its last byte is taken, so the front chunk has a byte to give. Cuts at the back must be
 * followed by RecomputeBusy, or the next chunk would start at the wrong time.
 */
#include "sim/output_line.h"

#include <algorithm>

namespace sim {

void OutputLine::Append(long long originMs, long long notBeforeUs, std::uint32_t baud, std::string bytes) {
  if (bytes.empty()) return;
  // At 4800 baud a byte takes 2083 µs, so 10 bytes starting at 1000000 end at 1020830; a chunk
  // appended meanwhile starts there.
  Chunk chunk{originMs, std::max(notBeforeUs, m_busyUntilUs), ByteMicros(baud), std::move(bytes)};
  m_busyUntilUs = chunk.EndUs();
  m_chunks.push_back(std::move(chunk));
}

long long OutputLine::NextByteUs() const {
  const Chunk& front = m_chunks.front();
  return front.ByteUs(front.taken);
}

std::uint8_t OutputLine::PeekByte() const {
  const Chunk& front = m_chunks.front();
  return std::uint8_t(front.bytes[front.taken]);
}

std::uint8_t OutputLine::TakeByte() {
  Chunk& front = m_chunks.front();
  m_lastTakenUs = front.ByteUs(front.taken);
  const std::uint8_t byte = std::uint8_t(front.bytes[front.taken++]);
  if (front.taken == front.bytes.size()) m_chunks.pop_front();
  return byte;
}

void OutputLine::RecomputeBusy() { m_busyUntilUs = m_chunks.empty() ? m_lastTakenUs : m_chunks.back().EndUs(); }

void OutputLine::DropProducedAfter(long long originMs) {
  while (!m_chunks.empty() && m_chunks.back().originMs > originMs && m_chunks.back().taken == 0) m_chunks.pop_back();
  RecomputeBusy();
}

void OutputLine::DropUnsentAfter(long long us) {
  while (!m_chunks.empty()) {
    Chunk& back = m_chunks.back();
    std::size_t keep = back.bytes.size();
    while (keep > back.taken && back.ByteUs(keep - 1) > us) --keep;
    if (keep > back.taken) {
      back.bytes.resize(keep);
      break;
    }
    m_chunks.pop_back();
  }
  RecomputeBusy();
  // The next bytes may not start before the stop, even on an idle line.
  m_busyUntilUs = std::max(m_busyUntilUs, us);
}

void OutputLine::DropArrivedBefore(long long us) {
  while (!m_chunks.empty() && NextByteUs() < us) TakeByte();
}

void OutputLine::LimitArrived(long long nowUs, std::size_t capacity) {
  // Arrival times only grow along the line, so the arrived bytes lead it.
  std::size_t arrived = 0;
  for (const Chunk& chunk : m_chunks) {
    const long long elapsed = nowUs - chunk.startUs;
    const std::size_t sent = elapsed <= 0 ? 0 : std::min<std::size_t>(chunk.bytes.size(), std::size_t(elapsed / chunk.byteUs));
    if (sent > chunk.taken) arrived += sent - chunk.taken;
    if (sent < chunk.bytes.size()) break;
  }
  std::size_t excess = arrived > capacity ? arrived - capacity : 0;
  while (excess > 0) {
    Chunk& front = m_chunks.front();
    const std::size_t skip = std::min(excess, front.bytes.size() - front.taken);
    // Leaves the last skipped byte to TakeByte, which records its time and removes a finished
    // chunk.
    front.taken += skip - 1;
    excess -= skip;
    TakeByte();
  }
}

}  // namespace sim
