// The settings pages during a running session with the simulated receiver:
// what the user sees comes from the receiver's own replies, read by the
// reception loop.
#include <memory>
#include <set>
#include <string>

#include "link/gps_port.h"
#include "pages/settings/about_page.h"
#include "pages/settings/cmd_page.h"
#include "pages/settings/low_page.h"
#include "pages/settings/mes_page.h"
#include "pages/settings/nmea_page.h"
#include "pages/status/cn_page.h"
#include "platform/serial/serial_device.h"
#include "resources/resource.h"
#include "sim/sim_receiver.h"
#include "tests/support/harness.h"

using namespace testsupport;

namespace {

class LiveSettingsTest : public GpsViewTest {
 protected:
  void TearDown() override {
    g_gpsPort.Close();
    GpsViewTest::TearDown();
  }

  enum Tab { kStatusTab, kProtocolTab, kMessageTab, kSbasTab, kLowPowerTab, kAboutTab };
  CCnPage status;
  CNmeaPage protocol;
  CMesPage message;
  CCmdPage sbas;
  CLowPage lowPower;
  CAboutPage about;
};

TEST_F(LiveSettingsTest, PagesShowWhatTheReceiverAnswers) {
  auto rx = std::make_shared<sim::SimReceiver>();
  platform::MapPort(1, [rx] { return rx->OpenDevice(); });
  SheetHarness sheet({&status, &protocol, &message, &sbas, &lowPower, &about});

  std::wstring sbasAfterPreset, sbasAfterAuto, lowPowerShown[3], versionShown, dateShown;
  bool vtgBeforeRun = false, vtgAfterRun = false;

  // SBAS: a preset satellite, then automatic.
  At(5000, [&] { sheet.Show(kSbasTab); });
  At(8000, [&] {
    SelectItem(sbas, sbas_dialog::IDC_SBAS_LIST, 2);
    Click(sbas, sbas_dialog::IDC_APPLY);
  });
  At(14000, [&] {
    sbasAfterPreset = Text(sbas, sbas_dialog::IDC_SBAS_STATE).str();
    SelectItem(sbas, sbas_dialog::IDC_SBAS_LIST, 1);
    Click(sbas, sbas_dialog::IDC_APPLY);
  });
  At(20000, [&] { sbasAfterAuto = Text(sbas, sbas_dialog::IDC_SBAS_STATE).str(); });

  // TricklePower 2 s / 300 ms.
  At(21000, [&] { sheet.Show(kLowPowerTab); });
  At(24000, [&] { Click(lowPower, low_power_dialog::IDC_TRICKLE_POWER); });
  At(24500, [&] {
    SelectItem(lowPower, low_power_dialog::IDC_UPDATE_RATE, 1);
    SelectItem(lowPower, low_power_dialog::IDC_ON_TIME, 1);
    Click(lowPower, low_power_dialog::IDC_APPLY);
  });
  At(30000, [&] {
    lowPowerShown[0] = Text(lowPower, low_power_dialog::IDC_LOW_POWER_STATE).str();
    lowPowerShown[1] = Text(lowPower, low_power_dialog::IDC_ON_TIME_STATE).str();
    lowPowerShown[2] = Text(lowPower, low_power_dialog::IDC_INTERVAL_STATE).str();
  });

  // About in engineering mode.
  At(31000, [&] { sheet.Show(kAboutTab); });
  At(34000, [&] { Click(about, about_dialog::IDC_NOTICE); });
  At(38000, [&] {
    versionShown = Text(about, about_dialog::IDC_FIRMWARE_VERSION).str();
    dateShown = Text(about, about_dialog::IDC_FIRMWARE_DATE).str();
  });

  // Message page before and after turning VTG on from the Protocol page.
  At(39000, [&] { sheet.Show(kMessageTab); });
  for (platform::Millis t = 40500; t < 46000; t += 1000) {
    At(t, [&] { vtgBeforeRun = vtgBeforeRun || Text(message, message_dialog::IDC_MESSAGES).Find(L"$GPVTG") >= 0; });
  }
  At(46000, [&] { sheet.Show(kProtocolTab); });
  At(47000, [&] {
    SelectItem(protocol, protocol_dialog::IDC_VTG_RATE, 1);
    Click(protocol, protocol_dialog::IDC_SET_RATE);
  });
  At(60000, [&] { sheet.Show(kMessageTab); });
  for (platform::Millis t = 61500; t < 70000; t += 1000) {
    At(t, [&] { vtgAfterRun = vtgAfterRun || Text(message, message_dialog::IDC_MESSAGES).Find(L"$GPVTG") >= 0; });
  }
  At(70000, [&] { Click(status, gps_status_dialog::IDC_CLOSE); });

  Click(status, gps_status_dialog::IDC_OPEN);
  Pump();

  EXPECT_EQ(sbasAfterPreset, L"PRN120(EGNOS)!!");
  EXPECT_EQ(sbasAfterAuto, L"AUTO!!");
  EXPECT_EQ(lowPowerShown[0], L"ON");
  EXPECT_EQ(lowPowerShown[1], L"300");
  EXPECT_EQ(lowPowerShown[2], L"2000");
  EXPECT_EQ(versionShown.rfind(L"CIS ", 0), 0u) << CString(versionShown).ToUtf8();
  EXPECT_EQ(dateShown.rfind(L"HALVO Date", 0), 0u) << CString(dateShown).ToUtf8();
  EXPECT_FALSE(vtgBeforeRun);
  EXPECT_TRUE(vtgAfterRun);
  EXPECT_EQ(status.IsRunning(), 0);
}

}  // namespace
