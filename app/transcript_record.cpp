#include "app/transcript_record.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/page_set.h"
#include "reception/receiver_state.h"
#include "reception/sky_counts.h"
#include "resources/resource.h"

namespace app {
namespace {

// One line of JSON, written in place: a transcript makes one every second of
// a recording.
class JsonLine {
 public:
  explicit JsonLine(std::string& out) : m_out(out) {}

  // `"name": `, after a ", " unless it is the first of its object. Names are
  // the program's own, with nothing to escape.
  JsonLine& Key(std::string_view name) {
    Separate();
    m_out += '"';
    m_out += name;
    m_out += "\": ";
    return *this;
  }
  JsonLine& Open(char bracket) {
    m_out += bracket;
    m_first = true;
    return *this;
  }
  JsonLine& Close(char bracket) {
    m_out += bracket;
    m_first = false;
    return *this;
  }
  JsonLine& Item() {
    Separate();
    return *this;
  }
  JsonLine& Text(std::string_view utf8) {
    AppendJsonString(m_out, utf8);
    m_first = false;
    return *this;
  }
  // A text of the program's own (a system's name, a label), with nothing to escape.
  JsonLine& Name(std::string_view name) {
    m_out += '"';
    m_out += name;
    m_out += '"';
    m_first = false;
    return *this;
  }
  JsonLine& Raw(std::string_view json) {
    m_out += json;
    m_first = false;
    return *this;
  }
  JsonLine& Int(long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Raw(std::string_view(digits, std::size_t(end - digits)));
  }
  // Most controls' texts are printable ASCII: those go in as they are,
  // without a UTF-8 copy and an escaping pass first.
  JsonLine& Control(CWnd* page, int id) {
    CWnd* control = page ? page->GetDlgItem(id) : nullptr;
    if (!control) return Name({});
    const CString text = control->GetWindowText();
    const std::wstring& wide = text.str();
    const bool plain = std::all_of(wide.begin(), wide.end(), [](wchar_t c) {
      return c >= 0x20 && c < 0x7F && c != L'"' && c != L'\\';
    });
    if (!plain) return Text(text.ToUtf8());
    const std::size_t at = m_out.size() + 1;
    m_out.resize(at + wide.size() + 1, '"');
    m_out[at - 1] = '"';
    std::transform(wide.begin(), wide.end(), m_out.begin() + std::ptrdiff_t(at), [](wchar_t c) { return char(c); });
    m_first = false;
    return *this;
  }

 private:
  void Separate() {
    if (!m_first) m_out += ", ";
    m_first = false;
  }
  std::string& m_out;
  bool m_first = true;
};

void Channels(JsonLine& json, CCnPage* page) {
  json.Open('[');
  for (int slot = 0; slot < CCnPage::kSlots; ++slot) {
    const BarReading bar = ReadSignalBar(page ? page->BarControl(slot)->GetSurface() : nullptr);
    json.Item().Open('{');
    json.Key("prn").Control(page, gps_status_dialog::kSlotIds[slot].prn);
    json.Key("snr").Control(page, gps_status_dialog::kSlotIds[slot].snr);
    json.Key("bar").Int(bar.width);
    json.Key("colour").Text(bar.colour);
    json.Key("system").Text(page ? gnss::SystemName(page->SlotSystem(slot)) : "");
    json.Close('}');
  }
  json.Close(']');
}

void Status(JsonLine& json, CCnPage* page) {
  json.Open('{');
  json.Key("fix").Control(page, gps_status_dialog::IDC_FIX);
  json.Key("viewSv").Control(page, gps_status_dialog::IDC_VIEW_SV);
  json.Key("engineering").Control(page, gps_status_dialog::IDC_ENGINEERING);
  json.Key("channels");
  Channels(json, page);
  json.Close('}');
}

void Position(JsonLine& json, CWnd* page) {
  struct Shown {
    const char* name;
    int id;
  };
  static constexpr Shown kShown[] = {
      {"latitude", position_dialog::IDC_LATITUDE}, {"longitude", position_dialog::IDC_LONGITUDE},
      {"date", position_dialog::IDC_UTC_DATE},     {"time", position_dialog::IDC_UTC_TIME},
      {"speed", position_dialog::IDC_SPEED},       {"course", position_dialog::IDC_COURSE},
      {"fix", position_dialog::IDC_FIX},           {"altitude", position_dialog::IDC_ALTITUDE},
      {"pdop", position_dialog::IDC_PDOP},         {"hdop", position_dialog::IDC_HDOP},
      {"vdop", position_dialog::IDC_VDOP},
  };
  json.Open('{');
  for (const Shown& shown : kShown) json.Key(shown.name).Control(page, shown.id);
  json.Close('}');
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

void Published(JsonLine& json) {
  json.Open('{');
  json.Key("latitude").Raw(Number(g_latitude));
  json.Key("longitude").Raw(Number(g_longitude));
  json.Key("utcDate").Text(g_utcDate.ToUtf8());
  json.Key("utcTime").Text(g_utcTime.ToUtf8());
  json.Close('}');
}

JsonLine& Degrees(JsonLine& json, const std::optional<int>& degrees) {
  return degrees ? json.Int(*degrees) : json.Raw("null");
}

// A satellite's object, its names and separators in few pieces: a receiver
// of several constellations has some forty a second.
void Satellite(JsonLine& json, const gnss::SkySatellite& satellite) {
  json.Item().Raw("{\"system\": \"").Raw(gnss::SystemName(satellite.id.system));
  json.Raw("\", \"number\": ").Int(satellite.id.number);
  json.Raw(", \"label\": \"").Raw(gnss::Label(satellite.id));
  Degrees(json.Raw("\", \"el\": "), satellite.elevation);
  Degrees(json.Raw(", \"az\": "), satellite.azimuth);
  json.Raw(", \"snr\": ").Int(satellite.Strongest()).Raw(", \"signals\": {");
  bool first = true;
  for (int band = 0; band < gnss::kBandCount; ++band) {
    if (const std::optional<int>& snr = satellite.snr[std::size_t(band)]) {
      json.Raw(first ? "\"" : ", \"").Raw(gnss::BandName(satellite.id.system, gnss::Band(band))).Raw("\": ").Int(*snr);
      first = false;
    }
  }
  json.Raw(satellite.used ? "}, \"used\": true}" : "}, \"used\": false}");
}

JsonLine& Metres(JsonLine& json, const std::optional<double>& metres) {
  if (!metres || !std::isfinite(*metres)) return json.Raw("null");
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", *metres);
  return json.Raw(text);
}

// The sky as the Sky page shows it, whether it is shown or not: every
// satellite, the counts per constellation and in all, the error estimates.
void Sky(JsonLine& json) {
  const std::vector<gnss::SkySatellite> satellites = g_sky.Satellites();
  const gnss::SkyCounts counts = gnss::CountSky(satellites);
  json.Open('{');
  json.Key("satellites").Open('[');
  for (const gnss::SkySatellite& satellite : satellites) Satellite(json, satellite);
  json.Close(']');
  json.Key("systems").Open('[');
  for (const gnss::SystemCount& count : counts.systems) {
    json.Item().Open('{');
    json.Key("system").Name(gnss::SystemName(count.system));
    json.Key("inView").Int(count.inView);
    json.Key("used").Int(count.used);
    json.Close('}');
  }
  json.Close(']');
  json.Key("inView").Int(counts.inView);
  json.Key("used").Int(counts.used);
  json.Key("estimates").Open('{');
  Metres(json.Key("latitude"), g_errorEstimates.latitude);
  Metres(json.Key("longitude"), g_errorEstimates.longitude);
  Metres(json.Key("altitude"), g_errorEstimates.altitude);
  Metres(json.Key("horizontal"), g_errorEstimates.horizontal);
  Metres(json.Key("vertical"), g_errorEstimates.vertical);
  json.Close('}');
  json.Close('}');
}

const char* ColourName(QRgb pixel) {
  if (pixel == qRgb(0, 255, 0)) return "green";
  if (pixel == qRgb(0, 0, 255)) return "blue";
  return "none";
}

}  // namespace

BarReading ReadSignalBar(const QImage* surface) {
  BarReading reading;
  if (!surface || surface->isNull()) return reading;
  const int row = surface->height() / 2;
  // A surface's own pixels are read along their row; other images through Qt.
  const auto* line = surface->format() == QImage::Format_RGB32
                         ? reinterpret_cast<const QRgb*>(surface->constScanLine(row))
                         : nullptr;
  const auto at = [&](int x) { return (line ? line[x] : surface->pixel(x, row)) | 0xFF000000u; };
  const QRgb first = at(0);
  reading.colour = ColourName(first);
  if (reading.colour == std::string_view("none")) return reading;
  while (reading.width < surface->width() && at(reading.width) == first) ++reading.width;
  return reading;
}

std::string JsonString(std::string_view utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t plain = 0; plain < utf8.size();) {
    // The run of characters written as they are, then one escaped.
    std::size_t end = plain;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x20 && utf8[end] != '"' && utf8[end] != '\\') {
      ++end;
    }
    out.append(utf8.substr(plain, end - plain));
    if (end == utf8.size()) break;
    switch (const char ch = utf8[end]) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(ch));
        out += escaped;
      }
    }
    plain = end + 1;
  }
  out += '"';
}

std::string TranscriptRecord(long long second, PageSet& pages, const std::vector<std::string>& messages) {
  std::string out;
  out.reserve(8192);  // the sky of a receiver of several constellations takes a few kB
  JsonLine json(out);
  json.Open('{');
  json.Key("t").Int(second);
  json.Key("status");
  Status(json, &pages.Page<Tab::kGpsStatus>());
  json.Key("position");
  Position(json, &pages.Page<Tab::kPosition>());
  json.Key("published");
  Published(json);
  json.Key("sky");
  Sky(json);
  if (!messages.empty()) {
    json.Key("messages").Open('[');
    for (const std::string& text : messages) json.Item().Text(text);
    json.Close(']');
  }
  json.Close('}');
  return out;
}

}  // namespace app
