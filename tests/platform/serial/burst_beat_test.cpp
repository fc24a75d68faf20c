// The beat a running stream's reads sleep on: when it is trusted, when a
// look is due, and what makes the reads watch the line again.
#include "platform/serial/burst_beat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BurstBeat;
using platform::Millis;
using Wait = BurstBeat::Wait;

constexpr Millis kGap = 100;

// A burst seen arriving at `start` and taken whole once it had gathered.
void SeenBurst(BurstBeat& beat, Millis start) {
  beat.Took(start, Wait::kLineReady);
  beat.Took(start + kGap, Wait::kGather);
}

// The burst due at NextLook(), taken there.
void BurstOnTheBeat(BurstBeat& beat) { beat.Took(beat.NextLook() + 1, Wait::kNextLook); }

TEST(BurstBeatTest, ASteadyBeatOfWholeBurstsIsTakenOnTheBeatUntilItIsTimeToWatchAgain) {
  BurstBeat beat(kGap);
  SeenBurst(beat, 0);
  EXPECT_EQ(beat.NextLook(), -1) << "one burst is no beat";
  SeenBurst(beat, 1000);
  EXPECT_EQ(beat.NextLook(), -1) << "one period is not yet confirmed";
  SeenBurst(beat, 2001);
  EXPECT_EQ(beat.NextLook(), 2001 + 1001 + kGap);

  for (int look = 1; look <= BurstBeat::kLooksBeforeWatching; ++look) {
    EXPECT_EQ(beat.NextLook(), 2001 + (look * 1001) + kGap) << "look " << look;
    BurstOnTheBeat(beat);
  }
  EXPECT_EQ(beat.NextLook(), -1) << "the line is watched again after a few looks";

  // Seen again, later than the beat said: the period follows it at once.
  const Millis seen = 2001 + 9 * 1003;
  SeenBurst(beat, seen);
  EXPECT_EQ(beat.NextLook(), seen + 1003 + kGap);
}

TEST(BurstBeatTest, TheLineIsWatchedWhereTheBeatIsNotSteadyOrABurstIsNotWholeOnTime) {
  struct Case {
    const char* what;
    std::vector<Millis> starts;  // bursts seen arriving, each whole a gap later
  };
  for (const Case& c : std::vector<Case>{
           {"periods that differ", {0, 1000, 2300, 3300 + 2 * BurstBeat::kTolerance}},
           {"a beat seen only twice", {0, 1000}},
       }) {
    BurstBeat beat(kGap);
    for (const Millis start : c.starts) SeenBurst(beat, start);
    EXPECT_EQ(beat.NextLook(), -1) << c.what;
  }

  // A burst still coming in after its gather: its beat is not trusted, nor
  // the next one's, whose predecessor was not whole.
  BurstBeat beat(kGap);
  SeenBurst(beat, 0);
  SeenBurst(beat, 1000);
  beat.Took(2000, Wait::kLineReady);
  beat.Took(2000 + kGap, Wait::kGather);
  beat.Took(2000 + 2 * kGap, Wait::kGather);
  EXPECT_EQ(beat.NextLook(), -1) << "gathered twice";
  SeenBurst(beat, 3000);
  EXPECT_EQ(beat.NextLook(), -1) << "after a burst that was not whole";
  SeenBurst(beat, 4000);
  EXPECT_EQ(beat.NextLook(), 5000 + kGap);

  // Bytes soon after the burst's last ones are more of it, not a new burst.
  beat.Took(4000 + kGap + 30, Wait::kLineReady);
  EXPECT_EQ(beat.NextLook(), -1) << "a burst that went on past its gather";
}

TEST(BurstBeatTest, ABurstSeenAfterLooksOnTheBeatCountsTheBeatsBetween) {
  BurstBeat beat(kGap);
  for (const Millis start : {0, 1000, 2000}) SeenBurst(beat, start);
  BurstOnTheBeat(beat);
  // The next look finds nothing, the reader watches the line, and the burst
  // is seen 40 ms late: two beats since the one seen at 2000.
  SeenBurst(beat, 4040);
  EXPECT_EQ(beat.NextLook(), 4040 + 1020 + kGap);
  // Later by more than the tolerance: not the same beat.
  SeenBurst(beat, 5200);
  EXPECT_EQ(beat.NextLook(), -1);
}

}  // namespace
