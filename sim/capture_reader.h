// Reads a capture file as a stream, piece by piece, holding no more than one
// buffer of it whatever its size (an endless source such as /dev/zero too).
// After the leading "#" lines the stream is NMEA text, handed out line by
// line with CR LF, or binary, handed out as it comes. u-blox UBX frames go
// out whole and unchanged in either: among NMEA lines, and as the epochs of
// a binary stream that holds them.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class CaptureReader {
 public:
  // The stream counts as binary when the first this many bytes after the
  // "#" lines hold no "$G" and either 0xA0 0xA2 (SiRF binary) or less than
  // kTextShare of text characters (UBX and the other binary protocols).
  static constexpr std::size_t kLookAhead = 64 * 1024;
  static constexpr double kTextShare = 0.9;

  // nullptr when the file cannot be read: `error` then says why, in a few words.
  static std::unique_ptr<CaptureReader> Open(const std::string& path, std::string* error = nullptr);
  ~CaptureReader();
  CaptureReader(const CaptureReader&) = delete;
  CaptureReader& operator=(const CaptureReader&) = delete;

  bool Binary() const { return m_binary; }
  // Whether the stream comes in epochs: text, or binary with UBX frames.
  bool Paced() const { return !m_binary || m_ubxEpochs; }

  // The next piece of the stream into `piece`; false at its end. A piece
  // that begins a new epoch sets `startsEpoch`: in text, where the time field
  // of an RMC or GGA sentence changes; in binary with UBX frames, where the
  // time of week of a navigation frame does; in all, the first piece after
  // Rewind.
  bool Next(std::string& piece, bool& startsEpoch);
  // Back to the first byte after the "#" lines; false when the file cannot
  // be read again or gave nothing since the last start.
  bool Rewind();

 private:
  explicit CaptureReader(int fd);
  void SkipComments();
  void DecideBinary();
  // Reads more into the buffer (moving what is left to its front); false at
  // the end of the file or when reading fails.
  bool Fill();
  std::string_view Buffered() const;
  void Consume(std::size_t n);
  bool NextText(std::string& piece, bool& startsEpoch);
  bool NextBinary(std::string& piece, bool& startsEpoch);
  // The size of a whole UBX frame `at` bytes into the buffered stream (read
  // on as far as the buffer holds), else 0.
  std::size_t FrameSizeAt(std::size_t at);
  // The first UBX frame among the first `within` buffered bytes: where it
  // starts, or npos.
  std::size_t FindFrame(std::size_t within);
  bool StartsEpoch(std::string_view time);

  int m_fd;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // unread bytes are m_buffer[m_begin, m_end)
  std::size_t m_end = 0;
  bool m_atEnd = false;
  int m_readError = 0;
  off_t m_consumed = 0;     // bytes of the file taken out of the buffer
  off_t m_dataStart = 0;    // where the stream begins after the "#" lines
  bool m_binary = false;
  bool m_ubxEpochs = false;
  std::string m_epochTime;  // of the epoch being handed out; empty before the first
  bool m_inLongLine = false;  // a line longer than the buffer is being handed out
  bool m_rewound = false;
  bool m_gaveSinceStart = false;
};

}  // namespace sim
