#include "tests/support/recordings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string RecordingPath(const std::string& name) {
  const std::string path = std::string(GPSVIEW_RECORDINGS_DIR) + "/" + name;
  if (!std::ifstream(path, std::ios::binary).good())
    throw std::runtime_error("recording missing or unreadable: " + path);
  return path;
}

std::string ReadRecording(const std::string& name) {
  std::ifstream in(RecordingPath(name), std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace testsupport
