// The transcript of each real receiver recording, held against the second
// opinion that an independent decoder made of the same stream (NAME.log.chk:
// the sentences interleaved with its JSON reports).
#include "app/transcript_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/gps_view_app.h"
#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

using testsupport::RecordingPath;

// gpsview's speed unit: knots times this factor.
constexpr double kKmhPerKnot = 1.8519648;
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

// ---- The second opinion ------------------------------------------------

struct Satellite {
  int prn = 0;
  std::optional<int> snr;  // none: the sentence's SNR field was empty
  bool used = false;
};

struct Rmc {
  std::vector<std::string> fields;  // of the sentence, up to its "*"
  QJsonObject report;               // the decoder's TPV report for it
};

// One epoch of the stream, cut as the replay cuts it: a new epoch begins
// where the time of an RMC or GGA sentence changes.
struct Epoch {
  std::string time;  // hhmmss
  std::optional<Rmc> rmc;
  std::optional<std::vector<Satellite>> sky;  // a complete $GPGSV group ended in this epoch
};

struct SecondOpinion {
  std::vector<Epoch> epochs;
  bool gpsRmc = false;  // "$GPRMC" sentences, which gpsview routes
  bool gpsGsa = false;  // "$GPGSA" sentences, likewise
};

std::vector<std::string> Fields(const std::string& sentence) {
  std::vector<std::string> fields;
  std::stringstream in(sentence.substr(0, sentence.rfind('*')));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!sentence.empty() && sentence.back() == ',') fields.emplace_back();
  return fields;
}

std::vector<Satellite> GpsSatellites(const QJsonObject& sky) {
  std::vector<Satellite> satellites;
  for (const QJsonValue& value : sky["satellites"].toArray()) {
    const QJsonObject satellite = value.toObject();
    if (satellite["gnssid"].toInt() != 0) continue;
    Satellite seen{satellite["PRN"].toInt(), std::nullopt, satellite["used"].toBool()};
    if (satellite.contains("ss")) seen.snr = int(std::lround(satellite["ss"].toDouble()));
    satellites.push_back(seen);
  }
  return satellites;
}

SecondOpinion ReadSecondOpinion(const std::string& path) {
  std::ifstream in(path);
  SecondOpinion opinion;
  opinion.epochs.emplace_back();
  bool rmcAwaitsReport = false;
  // The epoch in which the latest complete group ended, until its report
  // comes (after the group, or after the next talker's group, merged).
  constexpr std::size_t kNoGroup = std::size_t(-1);
  std::size_t groupAwaitingSky = kNoGroup;
  int nextGsvSentence = 1;  // of the $GPGSV group being read; 0: broken
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '{') {
      const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (rmcAwaitsReport && report["class"] == "TPV") {
        opinion.epochs.back().rmc->report = report;
        rmcAwaitsReport = false;
      } else if (groupAwaitingSky != kNoGroup && report["class"] == "SKY" && report.contains("satellites")) {
        opinion.epochs[groupAwaitingSky].sky = GpsSatellites(report);
        groupAwaitingSky = kNoGroup;
      }
      continue;
    }
    if (line[0] != '$') continue;
    rmcAwaitsReport = false;
    const std::vector<std::string> fields = Fields(line);
    const std::string type = fields[0].size() == 6 ? fields[0].substr(3) : "";
    if ((type == "RMC" || type == "GGA") && fields.size() > 1) {
      const std::string time = fields[1].substr(0, 6);
      if (time != opinion.epochs.back().time) {
        if (!opinion.epochs.back().time.empty()) opinion.epochs.emplace_back();
        opinion.epochs.back().time = time;
      }
    }
    if (fields[0] == "$GPRMC") {
      opinion.gpsRmc = true;
      opinion.epochs.back().rmc = Rmc{fields, {}};
      rmcAwaitsReport = true;
    } else if (fields[0] == "$GPGSA") {
      opinion.gpsGsa = true;
    } else if (fields[0] == "$GPGSV" && fields.size() > 3) {
      const int sentence = std::atoi(fields[2].c_str());
      const int sentences = std::atoi(fields[1].c_str());
      nextGsvSentence = sentence == 1 || sentence == nextGsvSentence ? sentence + 1 : 0;
      if (nextGsvSentence && sentence == sentences) {
        groupAwaitingSky = opinion.epochs.size() - 1;
        nextGsvSentence = 1;
      }
    }
  }
  return opinion;
}

// ---- The transcript ----------------------------------------------------

std::vector<QJsonObject> RunTranscript(const std::string& capture, unsigned baud) {
  std::vector<QJsonObject> lines;
  const std::string error = app::ScheduleTranscript({capture, baud}, [&lines](const std::string& line) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << line;
    lines.push_back(document.object());
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(theApp.InitInstance(), FALSE);
  return lines;
}

std::string Text(const QJsonObject& object, const char* name) { return object[name].toString().toStdString(); }

// Our packed number (degrees + minutes / 100) in decimal degrees.
double DecimalDegrees(double packed) {
  const double whole = std::trunc(packed);
  return whole + (packed - whole) * 100.0 / 60.0;
}

double PackedFromSentence(const std::string& field, const std::string& hemisphere) {
  const double packed = std::stod(field) / 100.0;
  return hemisphere == "N" || hemisphere == "E" ? packed : -packed;
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void ExpectRmcShown(const QJsonObject& line, const Rmc& rmc) {
  const QJsonObject position = line["position"].toObject();
  const QJsonObject published = line["published"].toObject();
  const std::vector<std::string>& f = rmc.fields;  // $GPRMC,time,status,lat,N,lon,E,speed,course,date
  SCOPED_TRACE("RMC at " + f[1] + ", transcript second " + std::to_string(line["t"].toInt()));
  if (!rmc.report.contains("lat")) {
    // A void RMC (status V) gives the second opinion no fix; gpsview does not look at the status and shows the
    // sentence's own position, date and time.
    EXPECT_NEAR(published["latitude"].toDouble(), PackedFromSentence(f[3], f[4]), 1e-6);
    EXPECT_NEAR(published["longitude"].toDouble(), PackedFromSentence(f[5], f[6]), 1e-6);
    EXPECT_EQ(Text(position, "date"), "20" + f[9].substr(4, 2) + "/" + f[9].substr(2, 2) + "/" + f[9].substr(0, 2));
    EXPECT_EQ(Text(position, "time"), f[1].substr(0, 2) + ":" + f[1].substr(2, 2) + ":" + f[1].substr(4, 2));
    return;
  }
  const QJsonObject& report = rmc.report;
  EXPECT_NEAR(DecimalDegrees(published["latitude"].toDouble()), report["lat"].toDouble(), 2e-6);
  EXPECT_NEAR(DecimalDegrees(published["longitude"].toDouble()), report["lon"].toDouble(), 2e-6);
  const std::string time = report["time"].toString().toStdString();  // 2014-12-31T03:07:19.000Z
  EXPECT_EQ(Text(position, "date"), time.substr(0, 4) + "/" + time.substr(5, 2) + "/" + time.substr(8, 2));
  EXPECT_EQ(Text(position, "time"), time.substr(11, 8));
  EXPECT_EQ(Text(published, "utcDate"), time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2));
  if (report.contains("speed")) {
    EXPECT_NEAR(std::stod(Text(position, "speed")) / kKmhPerKnot,
                report["speed"].toDouble() * kKnotsPerMetrePerSecond, 0.01);
  }
  if (report.contains("track")) {
    EXPECT_NEAR(std::stod(Text(position, "course")), report["track"].toDouble(), 0.01);
  }
}

// The used satellites as the engineering field lists them ("4,5,0,...,0 37 sec").
std::set<int> UsedList(const QJsonObject& status) {
  std::set<int> used;
  std::stringstream list(Text(status, "engineering").substr(0, Text(status, "engineering").find(' ')));
  for (std::string prn; std::getline(list, prn, ',');) {
    if (std::atoi(prn.c_str()) != 0) used.insert(std::atoi(prn.c_str()));
  }
  return used;
}

struct Slot {
  int prn = 0;
  int snr = 0;
};

class TranscriptTest : public testsupport::GpsViewTest, public testing::WithParamInterface<const char*> {};

TEST_P(TranscriptTest, AgreesWithTheSecondOpinion) {
  const std::string capture = RecordingPath(GetParam());
  const SecondOpinion opinion = ReadSecondOpinion(capture + ".chk");
  ASSERT_GT(opinion.epochs.size(), 5u);
  // At 38400 baud every epoch fits in its second, so each one stays on the pages for a whole refresh.
  const std::vector<QJsonObject> lines = RunTranscript(capture, 38400);
  ASSERT_GT(lines.size(), opinion.epochs.size());

  for (const QJsonObject& line : lines) EXPECT_FALSE(line.contains("messages")) << line["t"].toInt();

  // Each RMC, found by the time the Position page publishes.
  std::set<std::string> shownTimes;
  for (const QJsonObject& line : lines) {
    const std::string time = Text(line["published"].toObject(), "utcTime");
    for (const Epoch& epoch : opinion.epochs) {
      if (epoch.rmc && epoch.time == time) {
        ExpectRmcShown(line, *epoch.rmc);
        shownTimes.insert(time);
      }
    }
  }
  if (opinion.gpsRmc) {
    // Open at 1 s: the first three epochs arrive during its 3 s pause and are read in one burst, before the
    // Position page's next refresh; every later RMC is shown.
    for (std::size_t e = 3; e < opinion.epochs.size(); ++e) {
      if (opinion.epochs[e].rmc) {
        EXPECT_EQ(shownTimes.count(opinion.epochs[e].time), 1u) << opinion.epochs[e].time;
      }
    }
  } else {
    // $GNRMC is not routed (talker GN, not GP): the Position page has no RMC and publishes zeros.
    for (const QJsonObject& line : lines) {
      const QJsonObject published = line["published"].toObject();
      EXPECT_TRUE(Text(published, "utcTime").empty() || Text(published, "utcTime") == "000000");
      EXPECT_EQ(published["latitude"].toDouble(), 0.0);
    }
  }

  // The satellites. Line t shows the pages at the end of epoch t - 2 (the burst is read by line 5), or of
  // the last epoch once the capture has ended.
  Slot table[12];
  std::size_t nextEpoch = 0;
  int groupsCompared = 0;
  for (const QJsonObject& line : lines) {
    const int t = line["t"].toInt();
    if (t < 5) continue;
    const std::size_t epoch = std::min<std::size_t>(std::size_t(t - 2), opinion.epochs.size() - 1);
    const std::vector<Satellite>* group = nullptr;
    for (; nextEpoch <= epoch; ++nextEpoch) {
      if (!opinion.epochs[nextEpoch].sky) continue;
      group = &*opinion.epochs[nextEpoch].sky;
      for (std::size_t s = 0; s < 12; ++s) {
        if (s >= group->size()) {
          table[s] = {};
          continue;
        }
        table[s].prn = (*group)[s].prn;
        // An empty SNR field keeps the slot's earlier SNR (by design); the second opinion reports none.
        if ((*group)[s].snr) table[s].snr = *(*group)[s].snr;
      }
    }
    const QJsonObject status = line["status"].toObject();
    const QJsonArray channels = status["channels"].toArray();
    const std::set<int> used = UsedList(status);
    SCOPED_TRACE("transcript second " + std::to_string(t) + ", epoch at " + opinion.epochs[epoch].time);
    ASSERT_EQ(channels.size(), 12);
    for (int s = 0; s < 12; ++s) {
      const QJsonObject channel = channels[s].toObject();
      EXPECT_EQ(Text(channel, "prn"), TwoDigits(table[s].prn)) << "slot " << s;
      EXPECT_EQ(Text(channel, "snr"), TwoDigits(table[s].snr)) << "slot " << s;
      const int bar = channel["bar"].toInt();
      EXPECT_EQ(bar > 0, table[s].snr > 20) << "slot " << s;
      if (bar > 0) {
        EXPECT_EQ(Text(channel, "colour"), used.count(table[s].prn) ? "green" : "blue") << "slot " << s;
      }
    }
    if (!group) continue;  // no group in this epoch: the used list may have moved on since the last one
    ++groupsCompared;
    if (opinion.gpsGsa) {
      for (const Satellite& satellite : *group) EXPECT_EQ(used.count(satellite.prn) == 1, satellite.used) << satellite.prn;
    } else {
      // $GNGSA is not routed (talker GN, not GP): gpsview has no used-satellite list and marks none used.
      EXPECT_EQ(Text(status, "engineering"), "");
      EXPECT_TRUE(used.empty());
    }
  }
  EXPECT_GT(groupsCompared, 0);
}

INSTANTIATE_TEST_SUITE_P(Recordings, TranscriptTest,
                         testing::Values("haicom-305N.log", "bu353s4.log", "et-332.log", "sirfstarv-nmea.log"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find(".log"));
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

class BinaryRecordingTranscriptTest : public testsupport::GpsViewTest {};

// The SiRF binary recording: the binary question, answered Yes, starts the recovery search, which finds no NMEA
// text on a replay and ends the program with status 1 after searching every rate (tens of seconds), where a No
// would have ended it at once. The second of the question is still written.
TEST_F(BinaryRecordingTranscriptTest, AsksTheBinaryQuestionAndEndsAfterTheRecoverySearch) {
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "ended at %lld ms\n", static_cast<long long>(platform::Clock::Now())); });
        app::ScheduleTranscript({RecordingPath("sirfstarv.log"), 4800},
                                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        theApp.InitInstance();
      },
      testing::ExitedWithCode(1), "\"messages\": \\[\"Now the GPS is sending SiRF Binary Protocol.*ended at [0-9]{5} ms");
}

class UnusualCaptureTranscriptTest : public testsupport::GpsViewTest {
 protected:
  std::vector<std::string> Messages(const std::vector<QJsonObject>& lines) {
    std::vector<std::string> seen;
    for (const QJsonObject& line : lines) {
      for (const QJsonValue& text : line["messages"].toArray())
        seen.push_back(std::to_string(line["t"].toInt()) + " " + text.toString().toStdString());
    }
    return seen;
  }
  void ExpectEverySecond(const std::vector<QJsonObject>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["t"].toInt(), int(i));
  }
};

// Nothing arrives: Open at 1 s, its 3 s pause, then four empty reads of 1.75 s without a pump; the question
// comes at 11 s, and the seconds the reads took are written up to it.
TEST_F(UnusualCaptureTranscriptTest, SilentCaptureKeepsEverySecondUpToTheQuestion) {
  const std::string path = TempDir() + "/silent.log";
  std::ofstream(path) << "# a recording of nothing\n";
  const std::vector<QJsonObject> lines = RunTranscript(path, 4800);
  ExpectEverySecond(lines);
  EXPECT_EQ(Messages(lines), std::vector<std::string>{"11 Read Error!!Reset GPS?"});
  EXPECT_EQ(lines.size(), 12u);
}

// Zeros for ever (a sparse file far bigger than memory): a receiver sending zeros, which never sends "$G".
TEST_F(UnusualCaptureTranscriptTest, EndlessZerosEndTheSessionWithTheBaudRateMessage) {
  const std::string path = TempDir() + "/zeros.log";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(64) << 30), 0);
  ::close(fd);
  const std::vector<QJsonObject> lines = RunTranscript(path, 4800);
  ExpectEverySecond(lines);
  const std::vector<std::string> messages = Messages(lines);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Baud  Rate set error!!"), std::string::npos);
}

TEST_F(UnusualCaptureTranscriptTest, FileThatCannotBeReadIsRefusedWithTheReason) {
  const std::pair<std::string, std::string> cases[] = {
      {TempDir(), "cannot read " + TempDir() + ": Is a directory"},
      {TempDir() + "/none.log", "cannot read " + TempDir() + "/none.log: No such file or directory"},
  };
  for (const auto& [path, error] : cases) {
    EXPECT_EQ(app::ScheduleTranscript({path, 4800}, [](const std::string&) { ADD_FAILURE() << "a line"; }), error);
  }
}

}  // namespace
