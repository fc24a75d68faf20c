// The transcript of each real receiver recording, held against the second
// opinion that an independent decoder made of the same stream (NAME.log.chk:
// the sentences interleaved with its JSON reports).
#include "app/transcript_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/gps_view_app.h"
#include "sim/capture_reader.h"
#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

using testsupport::RecordingPath;

// Open is clicked at 1 s and pauses 3 s: the replay's first three epochs arrive meanwhile and are read in one
// burst, before the Position page's next refresh.
constexpr std::size_t kEpochsInTheOpenBurst = 3;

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

class TranscriptTest : public testsupport::GpsViewTest, public testing::WithParamInterface<std::string> {};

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
  ASSERT_TRUE(opinion.gpsRmc && opinion.gpsGsa);
  // Open at 1 s: the first three epochs arrive during its 3 s pause and are read in one burst, before the
  // Position page's next refresh; every later RMC is shown.
  for (std::size_t e = kEpochsInTheOpenBurst; e < opinion.epochs.size(); ++e) {
    if (opinion.epochs[e].rmc) {
      EXPECT_EQ(shownTimes.count(opinion.epochs[e].time), 1u) << opinion.epochs[e].time;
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
        // An empty SNR field is a satellite not tracked; the second opinion reports none.
        table[s].snr = (*group)[s].snr.value_or(0);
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
      EXPECT_EQ(Text(channel, "system"), table[s].prn == 0 ? "" : table[s].prn <= 32 ? "GPS" : "SBAS") << "slot " << s;
      const int bar = channel["bar"].toInt();
      EXPECT_EQ(bar > 0, table[s].snr > 20) << "slot " << s;
      if (bar > 0) {
        EXPECT_EQ(Text(channel, "colour"), used.count(table[s].prn) ? "green" : "blue") << "slot " << s;
      }
    }
    if (!group) continue;  // no group in this epoch: the used list may have moved on since the last one
    ++groupsCompared;
    for (const Satellite& satellite : *group) EXPECT_EQ(used.count(satellite.prn) == 1, satellite.used) << satellite.prn;
  }
  EXPECT_GT(groupsCompared, 0);
}

INSTANTIATE_TEST_SUITE_P(Recordings, TranscriptTest,
                         testing::Values("haicom-305N.log", "bu353s4.log", "et-332.log"),
                         testsupport::RecordingTestName);

// ---- Receivers of several constellations --------------------------------

// The time field of an RMC or GGA sentence of any talker, wherever on the line it starts; empty for other lines.
std::string SentenceTime(const std::string& line) {
  for (const char* type : {"RMC,", "GGA,"}) {
    const std::size_t at = line.find(type);
    if (at >= 3 && at != std::string::npos && line[at - 3] == '$') {
      return line.substr(at + 4, line.find(',', at + 4) - (at + 4));
    }
  }
  return {};
}

// A satellite as gpsd's SKY reports of one epoch saw it.
struct SeenSatellite {
  std::set<int> snrs;  // every "ss" reported, rounded; none: not tracked
  std::vector<std::pair<double, double>> places;  // every elevation and azimuth reported
  bool everUsed = false;
  bool alwaysUsed = true;
};

// gpsd's gnssid and the system names of the transcript.
const char* SystemOfGnssId(int gnssid) {
  switch (gnssid) {
    case 0: return "GPS";
    case 1: return "SBAS";
    case 2: return "Galileo";
    case 3: return "BeiDou";
    case 5: return "QZSS";
    case 6: return "GLONASS";
    case 7: return "NavIC";
    default: return "?";
  }
}

using SystemAndNumber = std::pair<std::string, int>;

// gpsd's satellites of one epoch, by system and svid; the receiver sends the svid or gpsd's PRN (GLONASS 65-96,
// SBAS 33-64), so a row's number is looked up as either.
struct SeenSky {
  std::map<SystemAndNumber, SeenSatellite> bySvid;
  std::map<SystemAndNumber, int> svidOfPrn;

  const SeenSatellite* Find(const SystemAndNumber& row) const {
    if (const auto satellite = bySvid.find(row); satellite != bySvid.end()) return &satellite->second;
    const auto alias = svidOfPrn.find(row);
    return alias == svidOfPrn.end() ? nullptr : &bySvid.at({row.first, alias->second});
  }
};

struct GnssOpinion {
  // Satellites by the time of the latest RMC or GGA before each SKY report.
  std::map<std::string, SeenSky> sky;
  // TPV reports with a fix, by second (hhmmss): latitude, longitude, mode.
  struct Fix {
    double lat, lon;
    int mode;
  };
  std::map<std::string, std::vector<Fix>> fixes;
};

GnssOpinion ReadGnssOpinion(const std::string& path) {
  std::ifstream in(path);
  GnssOpinion opinion;
  std::string time;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] != '{') {
      if (const std::string sentenceTime = SentenceTime(line); !sentenceTime.empty()) time = sentenceTime;
      continue;
    }
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (report["class"] == "TPV" && report["mode"].toInt() >= 2 && report.contains("time") && report.contains("lat")) {
      const std::string iso = report["time"].toString().toStdString();  // 2025-07-31T19:33:35.000Z
      opinion.fixes[iso.substr(11, 2) + iso.substr(14, 2) + iso.substr(17, 2)].push_back(
          {report["lat"].toDouble(), report["lon"].toDouble(), report["mode"].toInt()});
    }
    if (report["class"] != "SKY" || !report.contains("satellites") || time.empty()) continue;
    for (const QJsonValue& value : report["satellites"].toArray()) {
      const QJsonObject satellite = value.toObject();
      const std::string system = SystemOfGnssId(satellite["gnssid"].toInt());
      SeenSky& sky = opinion.sky[time];
      sky.svidOfPrn[{system, satellite["PRN"].toInt()}] = satellite["svid"].toInt();
      SeenSatellite& seen = sky.bySvid[{system, satellite["svid"].toInt()}];
      if (satellite.contains("ss")) seen.snrs.insert(int(std::lround(satellite["ss"].toDouble())));
      if (satellite.contains("el") && satellite.contains("az"))
        seen.places.emplace_back(satellite["el"].toDouble(), satellite["az"].toDouble());
      seen.everUsed |= satellite["used"].toBool();
      seen.alwaysUsed &= satellite["used"].toBool();
    }
  }
  return opinion;
}

struct ReplayEpoch {
  std::string skyTime;   // the time of the RMC or GGA before the epoch's last GSV; empty: no GSV
  std::set<std::string> rmcSeconds;  // hhmmss of its RMC sentences
};

// The epochs as the replay plays them, one a second.
std::vector<ReplayEpoch> ReplayEpochs(const std::string& recording) {
  std::vector<ReplayEpoch> epochs;
  std::string time;
  const auto reader = sim::CaptureReader::Open(RecordingPath(recording));
  std::string line;
  bool startsEpoch = false;
  while (reader && reader->Next(line, startsEpoch)) {
    if (startsEpoch || epochs.empty()) epochs.emplace_back();
    if (const std::string sentenceTime = SentenceTime(line); !sentenceTime.empty()) {
      time = sentenceTime;
      if (line.find("RMC,") != std::string::npos) epochs.back().rmcSeconds.insert(time.substr(0, 6));
    }
    if (line.find("GSV,") != std::string::npos) epochs.back().skyTime = time;
  }
  return epochs;
}

// A row's label: the system's letter and the number within the system ("E03", "S131").
int NumberOfLabel(const std::string& label, const std::string& system) {
  const std::map<std::string, char> letters = {{"GPS", 'G'},     {"SBAS", 'S'},   {"GLONASS", 'R'}, {"Galileo", 'E'},
                                               {"BeiDou", 'C'},  {"QZSS", 'J'},   {"NavIC", 'I'}};
  EXPECT_EQ(label.substr(0, 1), std::string(1, letters.at(system))) << label;
  return std::atoi(label.c_str() + 1);
}

void ExpectSnrSeen(int snr, const SeenSatellite& satellite) {
  if (snr == 0) {
    EXPECT_TRUE(satellite.snrs.empty() || satellite.snrs.count(0));
  } else {
    EXPECT_EQ(satellite.snrs.count(snr), 1u) << "SNR " << snr;
  }
}

// The channel rows against gpsd's satellites of the epoch the line shows.
void ExpectRowsSeenByTheSecondOpinion(const QJsonObject& line, const SeenSky& seen) {
  const QJsonArray channels = line["status"].toObject()["channels"].toArray();
  ASSERT_EQ(channels.size(), 12);
  std::set<const SeenSatellite*> shown;
  for (int slot = 0; slot < 12; ++slot) {
    const QJsonObject channel = channels[slot].toObject();
    const std::string system = Text(channel, "system");
    SCOPED_TRACE("slot " + std::to_string(slot) + ": " + system + " " + Text(channel, "prn"));
    if (system.empty()) {
      EXPECT_EQ(Text(channel, "prn"), "00");
      EXPECT_EQ(Text(channel, "snr"), "00");
      continue;
    }
    const SeenSatellite* satellite = seen.Find({system, NumberOfLabel(Text(channel, "prn"), system)});
    ASSERT_NE(satellite, nullptr) << "not seen by the second opinion";
    EXPECT_TRUE(shown.insert(satellite).second) << "shown twice";
    ExpectSnrSeen(std::atoi(Text(channel, "snr").c_str()), *satellite);
    const std::string colour = Text(channel, "colour");
    EXPECT_TRUE(colour != "green" || satellite->everUsed) << "green but not used";
    EXPECT_TRUE(colour != "blue" || !satellite->alwaysUsed) << "used but blue";
  }
  EXPECT_EQ(shown.size(), std::min<std::size_t>(12, seen.bySvid.size())) << "rows left empty";
  EXPECT_EQ(std::atoi(Text(line["status"].toObject(), "viewSv").c_str()), int(seen.bySvid.size()));
}

// The Sky page's satellites and counts against gpsd's satellites of the epoch the line shows: every satellite
// one gpsd saw, where gpsd saw it (within a degree), as strong, used as gpsd had it; as many in view and used.
void ExpectSkySeenByTheSecondOpinion(const QJsonObject& line, const SeenSky& seen) {
  const QJsonObject sky = line["sky"].toObject();
  const QJsonArray satellites = sky["satellites"].toArray();
  std::set<const SeenSatellite*> listed;
  int usedAtMost = 0, usedAtLeast = 0;
  for (const QJsonValue& value : satellites) {
    const QJsonObject satellite = value.toObject();
    const std::string system = Text(satellite, "system");
    SCOPED_TRACE(Text(satellite, "label"));
    const SeenSatellite* seenSatellite = seen.Find({system, satellite["number"].toInt()});
    ASSERT_NE(seenSatellite, nullptr) << "not seen by the second opinion";
    EXPECT_TRUE(listed.insert(seenSatellite).second) << "listed twice";
    if (!satellite["el"].isNull()) {
      const double el = satellite["el"].toDouble(), az = satellite["az"].toDouble();
      EXPECT_TRUE(std::any_of(seenSatellite->places.begin(), seenSatellite->places.end(), [&](const auto& place) {
        const double turn = std::fabs(az - place.second);
        return std::fabs(el - place.first) <= 1 && std::min(turn, 360 - turn) <= 1;
      })) << "seen elsewhere than el " << el << " az " << az;
    }
    ExpectSnrSeen(satellite["snr"].toInt(), *seenSatellite);
    const bool used = satellite["used"].toBool();
    EXPECT_TRUE(!used || seenSatellite->everUsed) << "used but never by the second opinion";
    EXPECT_TRUE(used || !seenSatellite->alwaysUsed) << "always used by the second opinion";
    usedAtMost += seenSatellite->everUsed;
    usedAtLeast += seenSatellite->alwaysUsed;
  }
  EXPECT_EQ(sky["inView"].toInt(), int(seen.bySvid.size()));
  EXPECT_GE(sky["used"].toInt(), usedAtLeast);
  EXPECT_LE(sky["used"].toInt(), usedAtMost);
  int inViewBySystem = 0;
  for (const QJsonValue& count : sky["systems"].toArray()) inViewBySystem += count.toObject()["inView"].toInt();
  EXPECT_EQ(inViewBySystem, int(satellites.size()));
}

class MultiConstellationTranscriptTest : public testsupport::GpsViewTest,
                                         public testing::WithParamInterface<std::string> {};

TEST_P(MultiConstellationTranscriptTest, AgreesWithTheSecondOpinion) {
  const std::string capture = RecordingPath(GetParam());
  const GnssOpinion opinion = ReadGnssOpinion(capture + ".chk");
  const std::vector<ReplayEpoch> epochs = ReplayEpochs(GetParam());
  ASSERT_FALSE(opinion.fixes.empty());
  const std::vector<QJsonObject> lines = RunTranscript(capture, 57600);
  ASSERT_GT(lines.size(), epochs.size());
  for (const QJsonObject& line : lines) EXPECT_FALSE(line.contains("messages")) << line["t"].toInt();

  // Positions: each one shown agrees with gpsd's fix of the same second.
  std::set<std::string> shownSeconds;
  for (const QJsonObject& line : lines) {
    const QJsonObject published = line["published"].toObject();
    const auto fixes = opinion.fixes.find(Text(published, "utcTime"));
    if (fixes == opinion.fixes.end()) continue;
    SCOPED_TRACE("transcript second " + std::to_string(line["t"].toInt()) + ", UTC " + fixes->first);
    shownSeconds.insert(fixes->first);
    const double lat = DecimalDegrees(published["latitude"].toDouble());
    const double lon = DecimalDegrees(published["longitude"].toDouble());
    double nearest = 1e9;
    std::set<std::string> modes;
    for (const GnssOpinion::Fix& fix : fixes->second) {
      nearest = std::min(nearest, std::max(std::fabs(lat - fix.lat), std::fabs(lon - fix.lon)));
      modes.insert(fix.mode == 3 ? "3D" : "2D");
    }
    EXPECT_LE(nearest, 1e-5);
    EXPECT_EQ(modes.count(Text(line["position"].toObject(), "fix").substr(0, 2)), 1u)
        << Text(line["position"].toObject(), "fix");
  }
  // Of gpsd's fixed seconds that reach the pages after the open burst, at least 80 % are shown.
  std::set<std::string> reachable;
  for (std::size_t e = kEpochsInTheOpenBurst; e < epochs.size(); ++e) {
    for (const std::string& second : epochs[e].rmcSeconds) {
      if (opinion.fixes.count(second)) reachable.insert(second);
    }
  }
  std::size_t shownOfReachable = 0;
  for (const std::string& second : reachable) shownOfReachable += shownSeconds.count(second);
  ASSERT_FALSE(reachable.empty());
  EXPECT_GE(5 * shownOfReachable, 4 * reachable.size())
      << shownOfReachable << " of " << reachable.size() << " seconds shown (" << opinion.fixes.size()
      << " fixed seconds in all)";

  // Satellites. Line t shows the pages at the end of epoch t - 2 (the burst is read by line 5), or of the last
  // epoch once the capture has ended.
  // Lines of epochs without GSV are skipped: their rows are older than their used list.
  int linesCompared = 0;
  for (const QJsonObject& line : lines) {
    const int t = line["t"].toInt();
    if (t < 5) continue;
    const ReplayEpoch& epoch = epochs[std::min<std::size_t>(std::size_t(t - 2), epochs.size() - 1)];
    if (epoch.skyTime.empty()) continue;
    SCOPED_TRACE("transcript second " + std::to_string(t) + ", satellites at " + epoch.skyTime);
    const auto seen = opinion.sky.find(epoch.skyTime);
    if (seen == opinion.sky.end()) {
      EXPECT_EQ(&epoch, &epochs.back()) << "no report";  // a recording may end inside a group
      continue;
    }
    ExpectRowsSeenByTheSecondOpinion(line, seen->second);
    ExpectSkySeenByTheSecondOpinion(line, seen->second);
    ++linesCompared;
  }
  EXPECT_GT(linesCompared, 5);
}

INSTANTIATE_TEST_SUITE_P(Recordings, MultiConstellationTranscriptTest,
                         testing::Values("neo-m8n.log", "quectel-l76k-nmea.log", "st-teseo-liv3f.log",
                                         "ublox-zed-f9t-ubx_nmea_l5.log", "sirfstarv-nmea.log", "st-teseo-liv4f.log"),
                         testsupport::RecordingTestName);

// ---- Receivers that speak u-blox UBX alone ------------------------------

// Every position shown agrees with gpsd's fix of its second, and at least 80 % of gpsd's fixed seconds after the
// open burst are shown; every row is a satellite gpsd saw, with an SNR it reported for it and a colour its used
// flags allow, none twice; when gpsd saw twelve or more at once, some second fills all twelve rows.
class UbxTranscriptTest : public testsupport::GpsViewTest, public testing::WithParamInterface<std::string> {};

TEST_P(UbxTranscriptTest, AgreesWithTheSecondOpinion) {
  const std::string capture = RecordingPath(GetParam());
  const GnssOpinion opinion = ReadGnssOpinion(capture + ".chk");
  const std::vector<QJsonObject> lines = RunTranscript(capture, 57600);
  ASSERT_GT(lines.size(), 5u);

  std::set<std::string> shownSeconds;
  for (const QJsonObject& line : lines) {
    EXPECT_FALSE(line.contains("messages")) << line["t"].toInt();
    const QJsonObject published = line["published"].toObject();
    const auto fixes = opinion.fixes.find(Text(published, "utcTime"));
    if (fixes == opinion.fixes.end()) continue;
    SCOPED_TRACE("transcript second " + std::to_string(line["t"].toInt()) + ", UTC " + fixes->first);
    const double lat = DecimalDegrees(published["latitude"].toDouble());
    const double lon = DecimalDegrees(published["longitude"].toDouble());
    for (const GnssOpinion::Fix& fix : fixes->second) {
      EXPECT_NEAR(lat, fix.lat, 1e-5);
      EXPECT_NEAR(lon, fix.lon, 1e-5);
      EXPECT_EQ(Text(line["position"].toObject(), "fix").substr(0, 2), fix.mode == 3 ? "3D" : "2D");
    }
    shownSeconds.insert(fixes->first);
  }
  std::size_t reachable = 0, shown = 0;
  for (auto fixed = std::next(opinion.fixes.begin(), std::min<std::ptrdiff_t>(3, std::ssize(opinion.fixes)));
       fixed != opinion.fixes.end(); ++fixed) {
    ++reachable;
    shown += shownSeconds.count(fixed->first);
  }
  EXPECT_GE(5 * shown, 4 * reachable) << shown << " of " << reachable << " fixed seconds shown";

  // gpsd's satellites of the whole recording, and the most it saw at once.
  SeenSky seen;
  std::size_t mostAtOnce = 0;
  for (const auto& [time, sky] : opinion.sky) {
    mostAtOnce = std::max(mostAtOnce, sky.bySvid.size());
    for (const auto& [satellite, reported] : sky.bySvid) {
      SeenSatellite& all = seen.bySvid[satellite];
      all.snrs.insert(reported.snrs.begin(), reported.snrs.end());
      all.everUsed |= reported.everUsed;
      all.alwaysUsed &= reported.alwaysUsed;
    }
  }
  bool twelve = false;
  for (const QJsonObject& line : lines) {
    std::set<const SeenSatellite*> rows;
    for (const QJsonValue& value : line["status"].toObject()["channels"].toArray()) {
      const QJsonObject channel = value.toObject();
      if (Text(channel, "system").empty()) continue;
      SCOPED_TRACE("transcript second " + std::to_string(line["t"].toInt()) + ": " + Text(channel, "system") + " " +
                   Text(channel, "prn"));
      const SeenSatellite* satellite =
          seen.Find({Text(channel, "system"), NumberOfLabel(Text(channel, "prn"), Text(channel, "system"))});
      ASSERT_NE(satellite, nullptr) << "not seen by the second opinion";
      EXPECT_TRUE(rows.insert(satellite).second) << "shown twice";
      const int snr = std::atoi(Text(channel, "snr").c_str());
      EXPECT_TRUE(snr == 0 || satellite->snrs.empty() || satellite->snrs.count(snr)) << "SNR " << snr;
      EXPECT_TRUE(Text(channel, "colour") != "green" || satellite->everUsed) << "green but never used";
      EXPECT_TRUE(Text(channel, "colour") != "blue" || !satellite->alwaysUsed) << "blue but always used";
    }
    twelve |= rows.size() == 12;
  }
  EXPECT_TRUE(mostAtOnce < 12 || twelve);
}

INSTANTIATE_TEST_SUITE_P(Recordings, UbxTranscriptTest,
                         testing::Values("ublox-neo-m8t.log", "ublox-zed-f9p-hp.log", "ublox-lea-4t.log",
                                         "navisys-gr8013.log"),
                         testsupport::RecordingTestName);

// The receivers that speak another binary protocol: told by name, and to gpsd, instead of a wrong baud rate; the
// session ends as after that message.
TEST(OtherProtocolTranscriptTest, NamesTheProtocolAndPointsToGpsd) {
  const struct {
    const char* recording;
    const char* protocol;
  } recordings[] = {{"trimble-lassen_iq.log", "Trimble TSIP"}, {"greis-binary.log", "Javad GREIS"},
                    {"oncore-m12.log", "Motorola Oncore"}};
  for (const auto& r : recordings) {
    SCOPED_TRACE(r.recording);
    std::ifstream in(RecordingPath(std::string(r.recording) + ".transcript"));
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);) {
      const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      for (const QJsonValue& message : record["messages"].toArray()) messages.push_back(message.toString().toStdString());
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The GPS is sending the " + std::string(r.protocol) +
                               " protocol.\ngpsview reads it through gpsd: start it with --port COMn=gpsd");
  }
}

class BinaryRecordingTranscriptTest : public testsupport::GpsViewTest {};

// The SiRF binary recording: the binary question, answered Yes, starts the recovery search, which finds no NMEA
// text on a replay and ends the program with status 1 after searching every rate (tens of seconds), saying so
// first, where a No would have ended it at once. The seconds of both boxes are still written.
TEST_F(BinaryRecordingTranscriptTest, AsksTheBinaryQuestionAndEndsAfterTheRecoverySearch) {
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "ended at %lld ms\n", static_cast<long long>(platform::Clock::Now())); });
        app::ScheduleTranscript({RecordingPath("sirfstarv.log"), 4800},
                                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        theApp.InitInstance();
      },
      testing::ExitedWithCode(1),
      "\"messages\": \\[\"Now the GPS is sending SiRF Binary Protocol.*"
      "\"messages\": \\[\"The GPS sends no NMEA at any baud rate.\\\\nThis program will be ended.\"\\].*"
      "ended at [0-9]{5} ms");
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
