// The receiver recordings kept with the tests (tests/recordings: byte-exact
// streams, NAME.log.chk holding gpsd's reading of each, NAME.log.transcript
// the program's golden transcript of each).
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// Path of recording `name` (e.g. "bu353s4.log" or "bu353s4.log.chk"). A missing
// or unreadable file throws, so the test fails at once naming it.
std::string RecordingPath(const std::string& name);
// The whole file, byte for byte.
std::string ReadRecording(const std::string& name);
// Every recording of the folder (NAME.log), by name, as the folder holds them now.
std::vector<std::string> AllRecordings();
// A test name for the recording a parameterised test runs on: "gp-320fw.log" is "gp_320fw".
std::string RecordingTestName(const testing::TestParamInfo<std::string>& info);

}  // namespace testsupport
