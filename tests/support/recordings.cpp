#include "tests/support/recordings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

std::vector<std::string> AllRecordings() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GPSVIEW_RECORDINGS_DIR)) {
    if (entry.path().extension() == ".log") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string RecordingTestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.find(".log"));
  for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

}  // namespace testsupport
