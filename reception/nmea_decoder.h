// The NMEA decoder: one received sentence into a plain value, without
// windows, the store or the clock. A field the sentence leaves empty, or
// does not carry, is absent; whoever applies the value decides what an
// absent field means (keep the old value, show 0, ...).
//
// The sentence is the text handed in, from its "$". Fields are found by
// counting commas from its first character, the comma after the tag being
// comma 1; GSA and GSV fields end at the last "*", the fields of GGA, GNS,
// GLL and ZDA run to the end of the text (a number stops at the "*").
//
// Deliberate: RMC and the GSA's dilutions of precision are found by the
// Position page's own rule (nmea::WrappingComma, nmea::Slice) and read with
// scanf's formats, as that page has always shown them. In a short sentence
// the search wraps and lands on an earlier field (a GSA with ten commas
// shows fields 4 to 6 as its DOPs), and a field the scan does not reach is
// absent.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reception/nmea_fields.h"
#include "reception/receiver_model.h"

namespace nmea {

struct Gga {
  // Field 6, fix quality: '0' none, '1' GPS, '2' differential, ...
  std::optional<wchar_t> quality{};
  // Field 9 as written (without its unit), when field 10 follows it.
  std::optional<std::wstring> altitude{};
  // Fields 1 to 5: time, latitude and longitude with their hemispheres.
  reception::UtcTime time{};
  reception::Axis latitude{}, longitude{};
  friend bool operator==(const Gga&, const Gga&) = default;
};

// GNS, the fix data of receivers of several constellations.
struct Gns {
  // Fields 1 to 5, as GGA's.
  reception::UtcTime time{};
  reception::Axis latitude{}, longitude{};
  // Field 6: one mode letter per constellation ('N' no fix, 'A', 'D', ...).
  std::wstring modes{};
  // Field 9, the altitude as written.
  std::optional<std::wstring> altitude{};
  friend bool operator==(const Gns&, const Gns&) = default;
};

// GLL, the position alone.
struct Gll {
  // Fields 1 to 4, the position; field 5 its time.
  reception::Axis latitude{}, longitude{};
  reception::UtcTime time{};
  // Field 6, 'A' valid or 'V' not; field 7 (NMEA 2.3), the mode letter.
  std::optional<wchar_t> status{}, mode{};
  friend bool operator==(const Gll&, const Gll&) = default;
};

// ZDA, the time and date.
struct Zda {
  reception::UtcTime time{};
  // Fields 2 to 4; the year within its century, as RMC writes it.
  reception::UtcDate date{};
  friend bool operator==(const Zda&, const Zda&) = default;
};

struct Rmc {
  reception::Navigation navigation{};
  // Field 2, 'A' valid or 'V' not; field 12 (NMEA 2.3), the mode letter.
  std::optional<wchar_t> status{}, mode{};
  friend bool operator==(const Rmc&, const Rmc&) = default;
};

struct Gsa {
  static constexpr int kSatellites = 12;

  // Field 1, 'A' automatic or 'M' manual, when it is one character.
  std::optional<wchar_t> mode{};
  // Field 2: 1 no fix, 2 2D, 3 3D.
  Number fixType{};
  // Fields 3 to 14, the satellites used.
  std::array<Number, kSatellites> satellites{};
  // NMEA 4.10: field 18 of a sentence of exactly 18 fields, the system the
  // sentence speaks for (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, ...).
  Number systemId{};
  reception::Dops dops{};
  friend bool operator==(const Gsa&, const Gsa&) = default;
};

struct GsvSatellite {
  Number prn{}, elevation{}, azimuth{}, snr{};
  friend bool operator==(const GsvSatellite&, const GsvSatellite&) = default;
};

struct Gsv {
  // How many fields follow the tag.
  int fields = 0;
  // Fields 1 to 3: sentences in the group, this sentence's number,
  // satellites in view.
  Number count{}, number{}, inView{};
  // Fields 4 on, four to a satellite.
  std::vector<GsvSatellite> satellites{};
  // The fields after the last satellite's four: since NMEA 4.10 one, the
  // signal id; otherwise a satellite cut short.
  std::vector<Number> rest{};
  // NMEA 4.11: that one field, a hexadecimal digit naming the signal.
  std::optional<int> signalId{};
  // Quectel's $PQGSV adds the system id (as a GSA's) after the signal id.
  std::optional<int> systemId{};
  friend bool operator==(const Gsv&, const Gsv&) = default;
};

Gga DecodeGga(std::wstring_view sentence);
Gns DecodeGns(std::wstring_view sentence);
Gll DecodeGll(std::wstring_view sentence);
Zda DecodeZda(std::wstring_view sentence);
Gsa DecodeGsa(std::wstring_view sentence);
Gsv DecodeGsv(std::wstring_view sentence);
// Time (field 1), position (fields 3 to 6), speed and course (7, 8) and
// date (9), by the Position page's rule; status and mode by their fields.
Rmc DecodeRmc(std::wstring_view sentence);
// GST's standard deviations of latitude, longitude and altitude (fields 6
// to 8), each present when its field is a decimal number alone.
reception::ErrorEstimates DecodeGst(std::wstring_view sentence);

// Fields read one after another as scanf has always read them from the
// sentence ("%d,%d,..."): each field's number is taken, and the reading
// stops at a field that holds none (empty, or missing) and after a number
// with more text behind it. Targets it does not reach keep their values.
class InOrder {
 public:
  InOrder& Read(const Number& field, int& target) {
    if (m_going && field) {
      target = field->value;
      m_going = !field->trailing;
    } else {
      m_going = false;
    }
    return *this;
  }

 private:
  bool m_going = true;
};

}  // namespace nmea
