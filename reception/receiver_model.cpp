#include "reception/receiver_model.h"

#include <cmath>

namespace reception {

Axis AxisOfDegrees(double degrees, wchar_t positive, wchar_t negative) {
  constexpr long long kMinuteScale = 10'000'000;  // 10^kDegreesMinuteDigits
  const long long units = std::llround(std::fabs(degrees) * 60 * kMinuteScale);
  Axis axis;
  axis.degrees = int(units / (60 * kMinuteScale));
  axis.minutes = int(units / kMinuteScale % 60);
  axis.fraction = units % kMinuteScale;
  axis.digits = kDegreesMinuteDigits;
  axis.hemisphere = degrees < 0 ? negative : positive;
  return axis;
}

}  // namespace reception
