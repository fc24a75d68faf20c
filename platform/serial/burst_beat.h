// The beat of a receiver that sends its lines in bursts, one burst each
// period (a 1 Hz receiver: once a second). Once the beat is steady and each
// burst is whole a gap after its first bytes, a running stream's read can
// sleep until that moment and take the burst in one look, instead of waking
// at its first bytes and again when it has gathered.
#pragma once
#include "platform/base/clock.h"

namespace platform {

class BurstBeat {
 public:
  // Looks in a row taken on the beat alone before watching the line again,
  // so that a beat that drifts or changes is seen within a few periods.
  static constexpr int kLooksBeforeWatching = 8;
  // How far two periods may differ and still be one beat.
  static constexpr Millis kTolerance = 20;
  // How late after its gather the reader may take a burst that came whole.
  static constexpr Millis kReaderDelay = 10;

  // `gap`: how long a burst is given to gather.
  explicit BurstBeat(Millis gap) : m_gap(gap) {}

  // What a read waited for before it took bytes from the line.
  enum class Wait {
    kNothing,
    kLineReady,  // the line, found empty, to have bytes
    kGather,  // a burst to gather
    kNextLook,  // the moment NextLook() gave
  };

  // Bytes were taken from the line at `at`.
  void Took(Millis at, Wait waited);
  // When to take the next burst without watching the line; -1: watch it.
  // Once that moment has passed with nothing taken, the reader watches the
  // line: the burst is late, and is seen when it comes.
  Millis NextLook() const;

 private:
  void Started(Millis at);
  // No bytes of it came after a look a gap after it began would have taken it.
  bool BurstWasWhole() const { return m_lastTake - m_burstStart <= m_gap + kReaderDelay; }

  Millis m_gap;
  Millis m_beatStart = -1;  // the first bytes of the last burst seen arriving
  Millis m_burstStart = -1;  // of the burst being taken, seen or on the beat
  Millis m_lastTake = -1;
  Millis m_period = 0;  // 0: no steady beat
  Millis m_candidate = 0;  // the last period seen, waiting to be confirmed
  int m_looks = 0;  // bursts taken on the beat since m_beatStart
};

}  // namespace platform
