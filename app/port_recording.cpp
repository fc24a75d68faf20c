#include "app/port_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/command_line.h"

namespace app {

class PortRecording::RecordedDevice final : public platform::SerialDevice {
 public:
  RecordedDevice(std::unique_ptr<platform::SerialDevice> device, std::string source,
                 std::shared_ptr<PortRecording> recording)
      : m_device(std::move(device)), m_source(std::move(source)), m_recording(std::move(recording)) {}

  bool Configure(const DCB& dcb) override {
    m_recording->Configured(m_source, dcb.BaudRate);
    return m_device->Configure(dcb);
  }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override {
    const int count = m_device->Read(buffer, n, timeouts);
    if (count > 0) m_recording->Append(buffer, std::size_t(count));
    return count;
  }
  bool Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) override {
    return m_device->Write(data, n, timeouts);
  }

 private:
  std::unique_ptr<platform::SerialDevice> m_device;
  std::string m_source;
  std::shared_ptr<PortRecording> m_recording;
};

std::shared_ptr<PortRecording> PortRecording::Create(const std::string& path, std::string* error) {
  // Mended: a FIFO nobody reads is refused at once; opening it to write
  // would wait, silently, for a reader that may never come.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    if (error) *error = errno == ENXIO ? "a FIFO nobody reads (start its reader first)" : std::strerror(errno);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::shared_ptr<PortRecording>(new PortRecording(fd, path));
}

PortRecording::PortRecording(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

PortRecording::~PortRecording() {
  if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<platform::SerialDevice> PortRecording::Wrap(std::unique_ptr<platform::SerialDevice> device,
                                                            const std::string& source) {
  if (!device) return nullptr;
  return std::make_unique<RecordedDevice>(std::move(device), source, shared_from_this());
}

void PortRecording::Configured(const std::string& source, DWORD baud) {
  if (m_headerWritten) return;
  m_headerWritten = true;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // A line end inside the source would end the comment early.
  std::string name = source;
  for (char& c : name) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::string header = "# Source: " + name + "\n# Baud: " + std::to_string(baud) + "\n# Date: " + date +
                             "\n# Recorded by: " + kVersionText + "\n";
  Append(header.data(), header.size());
}

void PortRecording::Append(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0 && m_fd >= 0) {
    const ssize_t written = ::write(m_fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // The session goes on; the recording ends, saying so once.
      std::fprintf(stderr, "gpsview: recording to %s stopped: %s\n", m_path.c_str(),
                   written < 0 ? std::strerror(errno) : "nothing written");
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    bytes += written;
    size -= std::size_t(written);
  }
}

}  // namespace app
