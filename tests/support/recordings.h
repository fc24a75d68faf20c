// The receiver recordings kept with the tests (tests/recordings: byte-exact
// streams, NAME.log.chk holding gpsd's reading of each).
#pragma once
#include <string>

namespace testsupport {

// Path of recording `name` (e.g. "bu353s4.log" or "bu353s4.log.chk"). A missing
// or unreadable file throws, so the test fails at once naming it.
std::string RecordingPath(const std::string& name);
// The whole file, byte for byte.
std::string ReadRecording(const std::string& name);

}  // namespace testsupport
