// One second of a transcript: what the GPS Status and Position pages show,
// what the Position page has published, the sky as the Sky page shows it,
// and the message boxes of that second, as one line of JSON.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace app {

class PageSet;

struct BarReading {
  int width = 0;                // pixels of bar colour from the left edge
  const char* colour = "none";  // "green", "blue" or "none"
};

// Reads a signal bar from its pixels, along the middle row.
BarReading ReadSignalBar(const QImage* surface);

// A JSON string literal of UTF-8 text, or appended to `out`.
std::string JsonString(std::string_view utf8);
void AppendJsonString(std::string& out, std::string_view utf8);

// {"t": ..., "status": {...}, "position": {...}, "published": {...}, "sky": {...}[, "messages": [...]]}
std::string TranscriptRecord(long long second, PageSet& pages, const std::vector<std::string>& messages);

}  // namespace app
