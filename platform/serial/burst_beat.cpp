#include "platform/serial/burst_beat.h"

#include <cstdlib>

namespace platform {

void BurstBeat::Took(Millis at, Wait waited) {
  switch (waited) {
    case Wait::kLineReady:
      // Bytes soon after the last ones belong to the same burst.
      if (m_lastTake < 0 || at - m_lastTake >= m_gap) {
        Started(at);
        return;
      }
      break;
    case Wait::kNextLook:
      m_burstStart = m_beatStart + (m_looks + 1) * m_period;
      ++m_looks;
      break;
    case Wait::kNothing:
    case Wait::kGather:
      break;
  }
  m_lastTake = at;
}

void BurstBeat::Started(Millis at) {
  if (m_beatStart >= 0) {
    // Bursts taken on the beat since the last one seen arriving count as beats.
    const Millis period = (at - m_beatStart + (m_looks + 1) / 2) / (m_looks + 1);
    const bool confirmed = m_candidate > 0 && std::abs(period - m_candidate) <= kTolerance;
    m_period = confirmed && BurstWasWhole() ? period : 0;
    m_candidate = period;
  }
  m_beatStart = m_burstStart = m_lastTake = at;
  m_looks = 0;
}

Millis BurstBeat::NextLook() const {
  if (m_period == 0 || m_looks >= kLooksBeforeWatching || !BurstWasWhole()) return -1;
  return m_beatStart + (m_looks + 1) * m_period + m_gap;
}

}  // namespace platform
