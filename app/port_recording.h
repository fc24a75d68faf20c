// A recording of what the port reads, for a user to send with a problem:
// every byte read, raw, after "#" lines naming the source, the baud rate and
// the UTC date, in the format of the recordings that replay:FILE and
// --transcript FILE play back.
#pragma once
#include <memory>
#include <string>

#include "platform/serial/serial_device.h"

namespace app {

class PortRecording : public std::enable_shared_from_this<PortRecording> {
 public:
  // Creates the file (an existing one is emptied); nullptr with `error`
  // saying why when it cannot. A FIFO must have its reader already.
  static std::shared_ptr<PortRecording> Create(const std::string& path, std::string* error);
  ~PortRecording();
  PortRecording(const PortRecording&) = delete;
  PortRecording& operator=(const PortRecording&) = delete;

  // The device opened for `source`, with its reads recorded. The "#" lines
  // are written when the first port is configured, with its rate; ports
  // opened later (another session, a search of the rates) add their bytes.
  std::unique_ptr<platform::SerialDevice> Wrap(std::unique_ptr<platform::SerialDevice> device,
                                               const std::string& source);

 private:
  class RecordedDevice;
  PortRecording(int fd, std::string path);
  void Configured(const std::string& source, DWORD baud);
  void Append(const void* data, std::size_t size);

  int m_fd;
  std::string m_path;
  bool m_headerWritten = false;
};

}  // namespace app
