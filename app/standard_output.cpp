#include "app/standard_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// Where writing starts in a regular file that is written at its end (">",
// ">>"); -1 for anything else, where nothing written can be taken back.
off_t WritingEnd(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  const off_t start = flags >= 0 && (flags & O_APPEND) ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
  return start >= info.st_size ? start : -1;
}

}  // namespace

StandardOutput::StandardOutput(int fd) : m_fd(fd), m_buffer(kBufferBytes), m_recordEnd(WritingEnd(fd)) {
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

bool StandardOutput::Send(const char* bytes, std::size_t count) {
  if (m_state != State::kOpen) return false;
  while (count > 0) {
    const ssize_t written = ::write(m_fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      m_error = written < 0 ? errno : ENOSPC;
      m_state = m_error == EPIPE ? State::kReaderGone : State::kFailed;
      DropRecord();
      return false;
    }
    m_sentSinceRecord = true;
    bytes += written;
    count -= std::size_t(written);
  }
  return true;
}

bool StandardOutput::Flush() {
  const bool sent = Send(pbase(), std::size_t(pptr() - pbase()));
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  return sent;
}

bool StandardOutput::EndRecord() {
  if (!Flush()) return false;
  if (m_recordEnd >= 0 && m_sentSinceRecord) m_recordEnd = ::lseek(m_fd, 0, SEEK_CUR);
  m_sentSinceRecord = false;
  return true;
}

bool StandardOutput::WriteLine(std::string_view line) {
  sputn(line.data(), std::streamsize(line.size()));
  sputc('\n');
  return EndRecord();
}

bool StandardOutput::DropRecord() {
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  if (!m_sentSinceRecord) return true;
  if (m_recordEnd < 0 || ::ftruncate(m_fd, m_recordEnd) != 0) return false;
  ::lseek(m_fd, m_recordEnd, SEEK_SET);
  m_sentSinceRecord = false;
  return true;
}

std::string StandardOutput::Problem() const { return std::strerror(m_error); }

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

std::streamsize StandardOutput::xsputn(const char* bytes, std::streamsize count) {
  if (m_state != State::kOpen) return 0;
  if (count > epptr() - pptr()) {
    if (!Flush()) return 0;
    // More than the buffer holds goes out at once.
    if (count > epptr() - pptr()) return Send(bytes, std::size_t(count)) ? count : 0;
  }
  std::memcpy(pptr(), bytes, std::size_t(count));
  pbump(int(count));
  return count;
}

int StandardOutput::sync() { return Flush() ? 0 : -1; }

}  // namespace app
