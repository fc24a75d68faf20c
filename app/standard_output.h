// Standard output of the headless modes and of --gpx, written so that no one
// finds part of a record there: a record (a line, a document) is marked whole
// once written, and when a write fails (a full disk) whatever followed the
// last whole record is cut off again, where standard output is a regular
// file. A reader that went away (a closed pipe) is told apart from a failure,
// so the run can end quietly.
#pragma once
#include <sys/types.h>

#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class StandardOutput : public std::streambuf {
 public:
  enum class State { kOpen, kReaderGone, kFailed };

  explicit StandardOutput(int fd);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Sends what is buffered and marks it whole; false once writing has failed
  // or the reader has gone.
  bool EndRecord();
  // `line` and a line feed as one record.
  bool WriteLine(std::string_view line);
  // Takes back what was written since the last whole record, where it can
  // (a regular file written at its end); true when nothing of it is left.
  bool DropRecord();
  State GetState() const { return m_state; }
  // Why writing failed (strerror's text).
  std::string Problem() const;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool Send(const char* bytes, std::size_t count);
  bool Flush();

  int m_fd;
  std::vector<char> m_buffer;
  State m_state = State::kOpen;
  int m_error = 0;
  // Where the last whole record ends, in a regular file written at its end;
  // -1 where nothing written can be taken back (a pipe, a terminal).
  off_t m_recordEnd = -1;
  bool m_sentSinceRecord = false;
};

}  // namespace app
