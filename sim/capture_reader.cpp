#include "sim/capture_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/ubx_frames.h"

namespace sim {
namespace {

constexpr std::size_t kBinaryPiece = 4096;

// The time of the first "$xxRMC,", "$xxGGA,", "$xxGNS," or "$xxGLL," of a
// line, any talker, wherever in the line it starts ("$$GNRMC", or after
// another protocol's bytes); empty for other lines.
std::string_view EpochTime(std::string_view line) {
  for (std::size_t dollar = line.find('$'); dollar != std::string_view::npos; dollar = line.find('$', dollar + 1)) {
    const std::string_view sentence = line.substr(dollar);
    if (sentence.size() < 7 || sentence[6] != ',') continue;
    const std::string_view type = sentence.substr(3, 3);
    // GLL's time is its fifth field.
    const int field = type == "GLL" ? 5 : type == "RMC" || type == "GGA" || type == "GNS" ? 1 : 0;
    if (field == 0) continue;
    std::string_view rest = sentence.substr(7);
    for (int i = 1; i < field; ++i) {
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return {};
      rest.remove_prefix(comma + 1);
    }
    return rest.substr(0, rest.find_first_of(",*"));
  }
  return {};
}

}  // namespace

std::unique_ptr<CaptureReader> CaptureReader::Open(const std::string& path, std::string* error) {
  auto fail = [error](const char* why) -> std::unique_ptr<CaptureReader> {
    if (error) *error = why;
    return nullptr;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int why = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return fail(std::strerror(why));
  }
  std::unique_ptr<CaptureReader> reader(new CaptureReader(fd));
  reader->SkipComments();
  reader->DecideBinary();
  if (reader->m_readError != 0) return fail(std::strerror(reader->m_readError));
  return reader;
}

CaptureReader::CaptureReader(int fd) : m_fd(fd), m_buffer(kLookAhead) {}

CaptureReader::~CaptureReader() { ::close(m_fd); }

std::string_view CaptureReader::Buffered() const {
  return std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
}

void CaptureReader::Consume(std::size_t n) {
  m_begin += n;
  m_consumed += off_t(n);
}

bool CaptureReader::Fill() {
  if (m_atEnd) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_buffer.size()) return true;
  for (;;) {
    const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got > 0) {
      m_end += std::size_t(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the stream like the end of the file; Open reports
    // one that comes before any data.
    if (got < 0) m_readError = errno;
    m_atEnd = true;
    return false;
  }
}

void CaptureReader::SkipComments() {
  for (bool lineStart = true;;) {
    if (m_begin == m_end && !Fill()) return;
    const std::string_view rest = Buffered();
    if (lineStart && rest.front() != '#') break;
    const std::size_t end = rest.find('\n');
    Consume(end == std::string_view::npos ? rest.size() : end + 1);
    lineStart = end != std::string_view::npos;
  }
}

void CaptureReader::DecideBinary() {
  // Mended: the file is read as it plays, in flat memory whatever its size
  // (read whole first, a recording took four times its size and an endless
  // one all of the memory), so the choice rests on the first buffer.
  m_dataStart = m_consumed;
  while (m_end - m_begin < kLookAhead && Fill()) {
  }
  const std::string_view window = Buffered();
  const auto text = std::count_if(window.begin(), window.end(), [](char c) {
    const auto byte = std::uint8_t(c);
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\r' || byte == '\n';
  });
  const bool mostlyText = double(text) >= kTextShare * double(window.size());
  m_binary = window.find("$G") == std::string_view::npos &&
             (window.find("\xA0\xA2") != std::string_view::npos || !mostlyText);
  m_ubxEpochs = m_binary && FindFrame(window.size()) != std::string_view::npos;
}

std::size_t CaptureReader::FrameSizeAt(std::size_t at) {
  const auto readUpTo = [this](std::size_t bytes) {
    while (m_end - m_begin < bytes && m_end - m_begin < m_buffer.size() && Fill()) {
    }
  };
  readUpTo(at + 6);
  const std::string_view header = Buffered().substr(std::min(at, m_end - m_begin));
  if (header.size() < 6 || header.substr(0, 2) != "\xB5\x62") return 0;
  readUpTo(at + 8 + (std::size_t(std::uint8_t(header[4])) | std::size_t(std::uint8_t(header[5])) << 8));
  return UbxFrameSize(Buffered().substr(at));
}

std::size_t CaptureReader::FindFrame(std::size_t within) {
  for (std::size_t at = Buffered().find("\xB5\x62"); at < within; at = Buffered().find("\xB5\x62", at + 1)) {
    if (FrameSizeAt(at) > 0) return at;
  }
  return std::string_view::npos;
}

bool CaptureReader::Rewind() {
  if (!m_gaveSinceStart || ::lseek(m_fd, m_dataStart, SEEK_SET) != m_dataStart) return false;
  m_begin = m_end = 0;
  m_atEnd = false;
  m_consumed = m_dataStart;
  m_epochTime.clear();
  m_inLongLine = false;
  m_rewound = true;
  m_gaveSinceStart = false;
  return true;
}

bool CaptureReader::StartsEpoch(std::string_view time) {
  if (time.empty() || time == m_epochTime) return false;
  // Lines before the first timed sentence belong to the first epoch.
  const bool starts = !m_epochTime.empty();
  m_epochTime = std::string(time);
  return starts;
}

bool CaptureReader::Next(std::string& piece, bool& startsEpoch) {
  piece.clear();
  startsEpoch = false;
  bool gave = false;
  gave = m_binary ? NextBinary(piece, startsEpoch) : NextText(piece, startsEpoch);
  if (!gave) return false;
  startsEpoch = startsEpoch || m_rewound;
  m_rewound = false;
  m_gaveSinceStart = true;
  return true;
}

bool CaptureReader::NextBinary(std::string& piece, bool& startsEpoch) {
  if (m_begin == m_end) Fill();
  if (m_ubxEpochs && m_begin < m_end) {
    if (const std::size_t size = FrameSizeAt(0)) {
      piece.assign(Buffered().substr(0, size));
      Consume(size);
      if (const auto time = UbxEpochTime(piece)) startsEpoch = StartsEpoch(std::to_string(*time));
      return true;
    }
  }
  // Up to where the next frame may start.
  const std::size_t sync = m_ubxEpochs ? Buffered().find('\xB5', 1) : std::string_view::npos;
  const std::size_t n = std::min({kBinaryPiece, m_end - m_begin, sync});
  piece.assign(Buffered().substr(0, n));
  Consume(n);
  return n > 0;
}

bool CaptureReader::NextText(std::string& piece, bool& startsEpoch) {
  for (;;) {
    std::size_t lineFeed = Buffered().find('\n');
    while (lineFeed == std::string_view::npos && m_end - m_begin < m_buffer.size() && Fill()) {
      lineFeed = Buffered().find('\n');
    }
    // A u-blox frame before the line's end goes out whole, as it came, and
    // so does the text before it.
    if (!m_inLongLine) {
      const std::size_t frame = FindFrame(lineFeed == std::string_view::npos ? m_end - m_begin : lineFeed);
      if (frame != std::string_view::npos) {
        const std::size_t size = frame > 0 ? frame : FrameSizeAt(0);
        piece.assign(Buffered().substr(0, size));
        Consume(size);
        return true;
      }
    }
    const std::string_view rest = Buffered();
    if (lineFeed == std::string_view::npos && rest.size() == m_buffer.size()) {
      // Mended: a line longer than the buffer goes out as it comes instead of
      // being gathered whole, so an endless line cannot fill the memory. A
      // carriage return at the cut stays for the line's end.
      const std::size_t n = rest.back() == '\r' ? rest.size() - 1 : rest.size();
      piece.assign(rest.substr(0, n));
      if (!m_inLongLine) startsEpoch = StartsEpoch(EpochTime(piece));
      m_inLongLine = true;
      Consume(n);
      return true;
    }
    if (rest.empty()) {  // the end of the file
      if (!m_inLongLine) return false;
      m_inLongLine = false;
      piece = "\r\n";
      return true;
    }
    // The last line may lack its line feed.
    const bool ended = lineFeed != std::string_view::npos;
    std::string_view line = rest.substr(0, ended ? lineFeed : rest.size());
    Consume(ended ? lineFeed + 1 : rest.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (m_inLongLine) {
      m_inLongLine = false;
      piece.assign(line).append("\r\n");
      return true;
    }
    if (line.empty()) continue;
    startsEpoch = StartsEpoch(EpochTime(line));
    piece.assign(line).append("\r\n");
    return true;
  }
}

}  // namespace sim
