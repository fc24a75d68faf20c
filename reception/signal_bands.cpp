#include "reception/signal_bands.h"

#include <iterator>

namespace gnss {
namespace {

// Each system's signal ids from 1 on, as NMEA 4.11 numbers them.
constexpr Band kGpsSignals[] = {Band::kL1, Band::kL1, Band::kL1, Band::kL2, Band::kL2, Band::kL2, Band::kL5, Band::kL5};
constexpr Band kGlonassSignals[] = {Band::kL1, Band::kL1, Band::kL2, Band::kL2};
constexpr Band kGalileoSignals[] = {Band::kL5, Band::kE5b, Band::kL5, Band::kE6, Band::kE6, Band::kL1, Band::kL1};
constexpr Band kBeiDouSignals[] = {Band::kL1, Band::kL1,  Band::kL1, Band::kL1, Band::kL5, Band::kE5b,
                                   Band::kL5, Band::kE6,  Band::kE6, Band::kE6, Band::kE5b, Band::kE5b};
constexpr Band kQzssSignals[] = {Band::kL1, Band::kL1, Band::kL1, Band::kL1, Band::kL2,
                                 Band::kL2, Band::kL5, Band::kL5, Band::kE6, Band::kE6};
constexpr Band kNavIcSignals[] = {Band::kL5, Band::kS, Band::kL5, Band::kS, Band::kL1};

// Each system's signal ids from 0 on, as u-blox numbers them (and gpsd,
// whatever the receiver: its "sigid").
constexpr Band kGpsUbxSignals[] = {Band::kL1, Band::kL1, Band::kL1, Band::kL2, Band::kL2, Band::kL2, Band::kL5, Band::kL5};
constexpr Band kGlonassUbxSignals[] = {Band::kL1, Band::kL1, Band::kL2, Band::kL2};
constexpr Band kGalileoUbxSignals[] = {Band::kL1, Band::kL1, Band::kL5, Band::kL5, Band::kL5, Band::kE5b,
                                       Band::kE5b, Band::kE6, Band::kE6, Band::kE6, Band::kE6};
constexpr Band kBeiDouUbxSignals[] = {Band::kL1, Band::kL1, Band::kE5b, Band::kE5b, Band::kE6, Band::kL1,
                                      Band::kL1, Band::kL5, Band::kL5, Band::kE6, Band::kE6};
constexpr Band kQzssUbxSignals[] = {Band::kL1, Band::kL1, Band::kL1, Band::kL1, Band::kL2,
                                    Band::kL2, Band::kL2, Band::kL5, Band::kL5, Band::kL5};
constexpr Band kNavIcUbxSignals[] = {Band::kL5};

template <std::size_t N>
Band Lookup(const Band (&signals)[N], int signalId, int first = 1) {
  const int index = signalId - first;
  return index >= 0 && std::size_t(index) < N ? signals[index] : Band::kL1;
}

}  // namespace

const char* BandName(System system, Band band) {
  switch (band) {
    case Band::kL1:
      switch (system) {
        case System::kGalileo: return "E1";
        case System::kBeiDou: return "B1";
        case System::kGlonass: return "G1";
        default: return "L1";
      }
    case Band::kL2: return system == System::kGlonass ? "G2" : "L2";
    case Band::kL5:
      switch (system) {
        case System::kGalileo: return "E5a";
        case System::kBeiDou: return "B2a";
        default: return "L5";
      }
    case Band::kE5b: return system == System::kBeiDou ? "B2b" : "E5b";
    case Band::kE6:
      switch (system) {
        case System::kBeiDou: return "B3";
        case System::kQzss: return "L6";
        default: return "E6";
      }
    case Band::kS: return "S";
  }
  return "";
}

Band BandOfNmeaSignal(System system, int signalId) {
  switch (system) {
    case System::kGps:
    case System::kSbas: return Lookup(kGpsSignals, signalId);
    case System::kGlonass: return Lookup(kGlonassSignals, signalId);
    case System::kGalileo: return Lookup(kGalileoSignals, signalId);
    case System::kBeiDou: return Lookup(kBeiDouSignals, signalId);
    case System::kQzss: return Lookup(kQzssSignals, signalId);
    case System::kNavIc: return Lookup(kNavIcSignals, signalId);
    case System::kNone: break;
  }
  return Band::kL1;
}

Band BandOfUbxSignal(System system, int signalId) {
  switch (system) {
    case System::kGps:
    case System::kSbas: return Lookup(kGpsUbxSignals, signalId, 0);
    case System::kGlonass: return Lookup(kGlonassUbxSignals, signalId, 0);
    case System::kGalileo: return Lookup(kGalileoUbxSignals, signalId, 0);
    case System::kBeiDou: return Lookup(kBeiDouUbxSignals, signalId, 0);
    case System::kQzss: return Lookup(kQzssUbxSignals, signalId, 0);
    case System::kNavIc: return Lookup(kNavIcUbxSignals, signalId, 0);
    case System::kNone: break;
  }
  return Band::kL1;
}

}  // namespace gnss
