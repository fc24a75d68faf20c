#include "reception/constellations.h"

#include <iterator>

#include "link/receiver_interface.h"

namespace gnss {
namespace {

// The system of each of kTalkers. GN (combined) is left to the numbers; BD
// is BeiDou's older talker, PQ Quectel's for QZSS (unless its system id
// says otherwise), QZ QZSS's own.
constexpr System kTalkerSystems[] = {System::kGps,    System::kNone,  System::kGlonass, System::kGalileo,
                                     System::kBeiDou, System::kBeiDou, System::kQzss,    System::kNavIc,
                                     System::kQzss,   System::kQzss};
static_assert(std::size(kTalkerSystems) == std::size(kTalkers));

struct Range {
  int first, last;
  System system;
  int offset;  // number - offset: the number within the system
};

constexpr Range kRanges[] = {
    {1, 32, System::kGps, 0},        {33, 64, System::kSbas, -87},    {65, 96, System::kGlonass, 64},
    {120, 158, System::kSbas, 0},    {193, 202, System::kQzss, 192},  {301, 336, System::kGalileo, 300},
    {401, 463, System::kBeiDou, 400},
};

// Numbers outside a system's own range, as some receivers write them.
int WithinSystem(System system, int number) {
  switch (system) {
    case System::kSbas: return number <= 64 ? number + 87 : number;
    case System::kGlonass: return number > 64 ? number - 64 : number;
    case System::kGalileo: return number > 300 ? number - 300 : number > 100 ? number - 100 : number;
    case System::kBeiDou: return number > 400 ? number - 400 : number > 200 ? number - 200 : number;
    case System::kQzss: return number > 192 ? number - 192 : number;
    default: return number;
  }
}

}  // namespace

const char* SystemName(System system) {
  switch (system) {
    case System::kGps: return "GPS";
    case System::kSbas: return "SBAS";
    case System::kGlonass: return "GLONASS";
    case System::kGalileo: return "Galileo";
    case System::kBeiDou: return "BeiDou";
    case System::kQzss: return "QZSS";
    case System::kNavIc: return "NavIC";
    case System::kNone: break;
  }
  return "";
}

Talker TalkerOf(std::wstring_view sentence) {
  const std::wstring_view name = sentence.substr(sentence.empty() ? 0 : 1, 2);
  for (std::size_t i = 0; i < std::size(kTalkers); ++i) {
    if (name == kTalkers[i]) return {int(i), kTalkerSystems[i]};
  }
  return {};
}

System SystemOfId(int id) {
  constexpr System kById[] = {System::kGps,    System::kGlonass, System::kGalileo,
                              System::kBeiDou, System::kQzss,    System::kNavIc};
  return id >= 1 && id <= 6 ? kById[id - 1] : System::kNone;
}

SatelliteId Identify(System system, int number) {
  if (number <= 0) return {};
  if (system != System::kNone && system != System::kGps) return {system, WithinSystem(system, number)};
  for (const Range& range : kRanges) {
    if (number >= range.first && number <= range.last) return {range.system, number - range.offset};
  }
  return {};
}

std::string Label(const SatelliteId& id) {
  char letter = 0;
  switch (id.system) {
    case System::kGps: letter = 'G'; break;
    case System::kSbas: letter = 'S'; break;
    case System::kGlonass: letter = 'R'; break;
    case System::kGalileo: letter = 'E'; break;
    case System::kBeiDou: letter = 'C'; break;
    case System::kQzss: letter = 'J'; break;
    case System::kNavIc: letter = 'I'; break;
    case System::kNone: return {};
  }
  std::string label(1, letter);
  if (id.number >= 0 && id.number < 10) label += '0';
  label += std::to_string(id.number);
  return label;
}

}  // namespace gnss
