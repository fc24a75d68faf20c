#include "app/transcript_record.h"

#include <QColor>
#include <QImage>
#include <cstdio>

#include "app/page_set.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

namespace app {
namespace {

std::string ControlText(CWnd* page, int id) {
  CWnd* control = page ? page->GetDlgItem(id) : nullptr;
  return control ? control->GetWindowText().ToUtf8() : std::string();
}

std::string Field(const char* name, const std::string& jsonValue) { return JsonString(name) + ": " + jsonValue; }

std::string TextField(const char* name, CWnd* page, int id) { return Field(name, JsonString(ControlText(page, id))); }

std::string Channels(CCnPage* page) {
  std::string out = "[";
  for (int slot = 0; slot < CCnPage::kSlots; ++slot) {
    const BarReading bar = ReadSignalBar(page ? page->BarControl(slot)->GetSurface() : nullptr);
    if (slot) out += ", ";
    out += "{" + TextField("prn", page, gps_status_dialog::kSlotIds[slot].prn) + ", " +
           TextField("snr", page, gps_status_dialog::kSlotIds[slot].snr) + ", " + Field("bar", std::to_string(bar.width)) +
           ", " + Field("colour", JsonString(bar.colour)) + ", " +
           Field("system", JsonString(page ? gnss::SystemName(page->SlotSystem(slot)) : "")) + "}";
  }
  return out + "]";
}

std::string Status(CCnPage* page) {
  return "{" + TextField("fix", page, gps_status_dialog::IDC_FIX) + ", " + TextField("viewSv", page, gps_status_dialog::IDC_VIEW_SV) +
         ", " + TextField("engineering", page, gps_status_dialog::IDC_ENGINEERING) + ", " +
         Field("channels", Channels(page)) + "}";
}

std::string Position(CWnd* page) {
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
  std::string out = "{";
  for (const Shown& shown : kShown) {
    if (out.size() > 1) out += ", ";
    out += TextField(shown.name, page, shown.id);
  }
  return out + "}";
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

std::string Published() {
  return "{" + Field("latitude", Number(g_latitude)) + ", " + Field("longitude", Number(g_longitude)) + ", " +
         Field("utcDate", JsonString(g_utcDate.ToUtf8())) + ", " + Field("utcTime", JsonString(g_utcTime.ToUtf8())) +
         "}";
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
  const QRgb first = surface->pixel(0, row) | 0xFF000000u;
  reading.colour = ColourName(first);
  if (reading.colour == std::string_view("none")) return reading;
  while (reading.width < surface->width() && (surface->pixel(reading.width, row) | 0xFF000000u) == first) {
    ++reading.width;
  }
  return reading;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(ch));
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string TranscriptRecord(long long second, PageSet& pages, const std::vector<std::string>& messages) {
  std::string out = "{" + Field("t", std::to_string(second)) + ", " +
                    Field("status", Status(&pages.Page<Tab::kGpsStatus>())) + ", " +
                    Field("position", Position(&pages.Page<Tab::kPosition>())) + ", " + Field("published", Published());
  if (!messages.empty()) {
    std::string list = "[";
    for (const std::string& text : messages) list += (list.size() > 1 ? ", " : "") + JsonString(text);
    out += ", " + Field("messages", list + "]");
  }
  return out + "}";
}

}  // namespace app
