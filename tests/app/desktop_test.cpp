// The built program on a real X server (Xvfb), as a desktop user meets it:
// Open on a receiver cable (a pseudo-terminal fed here), the bars appear, the
// window stays painted through the rate run, its status texts showing as they
// are written, the window manager's ping answered and the pointer busy, and
// Close ends the session; the Sky page of a receiver of several
// constellations, its marks on the plot and its texts clear of them. Skipped,
// saying why, where no X server can start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/checksums.h"
#include "pages/sky/sky_plot.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/support/harness.h"

// Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using gnss::System;

// Dialog units to pixels, as the sheet lays out its 240-pixel-wide pages.
int PxX(double units) { return int(units * 240.0 / 135.0 + 0.5); }
int PxY(double units) { return int(units * 5.0 / 3.0 + 0.5); }

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// `fd3`, when given, becomes the child's descriptor 3 (where Xvfb writes its display number).
pid_t Spawn(const std::vector<std::string>& argv, int fd3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds within) {
  for (const auto end = Clock::now() + within; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
    if (done()) return true;
  }
  return done();
}

class DesktopTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: no X server to run the program on";
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    m_xvfb = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    // A bound for a server that cannot start here, not a measure: a busy machine may take its time.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c;
    for (const auto end = Clock::now() + 30s; Clock::now() < end;) {
      if (poll(&ready, 1, 1000) <= 0) continue;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start: no X server to run the program on";
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);  // the suite's own offscreen choice is not the program's
    m_x = XOpenDisplay(m_display.c_str());
    ASSERT_NE(m_x, nullptr);
  }

  void TearDown() override {
    // The display goes before the server: Xlib ends the process when its server vanishes.
    Stop(m_program);
    if (m_x) XCloseDisplay(m_x);
    Stop(m_xvfb);
    unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    GpsViewTest::TearDown();
  }

  static void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  // The program's shown top-level window, 240 pixels wide.
  Window ProgramWindow() {
    Window root = DefaultRootWindow(m_x), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(m_x, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      XClassHint hint{};
      if (XGetWindowAttributes(m_x, children[i], &a) && a.map_state == IsViewable && a.width == 240 &&
          XGetClassHint(m_x, children[i], &hint)) {
        if (std::string(hint.res_name ? hint.res_name : "") == "gpsview") found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
    }
    XFree(children);
    return found;
  }

  // The pixels of a rectangle of the window, one 0xRRGGBB value each.
  std::vector<unsigned long> Pixels(int x, int y, int w, int h) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(m_x, m_window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) pixels.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }

  // Sends _NET_WM_PING as a window manager does; true if the reply comes within a second.
  bool AnswersPing() {
    const Window root = DefaultRootWindow(m_x);
    XSelectInput(m_x, root, StructureNotifyMask);  // where the program sends its answer
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = m_window;
    ping.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = long(XInternAtom(m_x, "_NET_WM_PING", False));
    ping.xclient.data.l[1] = ++m_pings;
    ping.xclient.data.l[2] = long(m_window);
    XSendEvent(m_x, m_window, False, NoEventMask, &ping);
    XFlush(m_x);
    return WaitFor(
        [&] {
          while (XPending(m_x)) {
            XEvent event;
            XNextEvent(m_x, &event);
            if (event.type == ClientMessage && event.xclient.data.l[0] == ping.xclient.data.l[0] &&
                event.xclient.data.l[1] == m_pings)
              return true;
          }
          return false;
        },
        5s);  // a desktop's patience before it calls a window not responding
  }

  unsigned long CursorSerial() {
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_x);
    const unsigned long serial = cursor ? cursor->cursor_serial : 0;
    if (cursor) XFree(cursor);
    return serial;
  }

  void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void ClickAt(int x, int y) {
    Xdotool("mousemove --window " + std::to_string(m_window) + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
  }
  // Turns the mouse wheel over the tab bar: the sheet moves one tab per step
  // (down to the right); keys would need a focus no window manager gives here.
  void TurnTabs(int steps) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(m_x, m_window, &a));
    Xdotool("mousemove --window " + std::to_string(m_window) + " 40 " + std::to_string(a.height - 12) +
            " click --repeat " + std::to_string(std::abs(steps)) + " --delay 100 " + (steps > 0 ? "5" : "4"));
  }

  Display* m_x = nullptr;
  Window m_window = 0;
  std::string m_display;
  pid_t m_xvfb = -1, m_program = -1;
  long m_pings = 0;
};

constexpr const char* kEpoch =
    "$GPGGA,120000.000,2728.1714,S,15301.5096,E,1,04,0.9,31.4,M,23.7,M,,0000*7F\r\n"
    "$GPGSA,A,3,01,02,03,04,,,,,,,,,1.6,0.9,1.3*3A\r\n"
    "$GPGSV,1,1,04,01,40,083,46,02,17,308,41,03,22,150,38,04,10,050,30*74\r\n";

TEST_F(DesktopTest, TheWindowStaysPaintedAndAnswersThroughTheRateRun) {
  linktest::PseudoTerminal cable;
  const std::string root = TempDir();
  m_program = Spawn({GPSVIEW_BINARY_DIR "/gpsview", "--root", root, "--port", "COM1=" + cable.DevicePath()});
  ASSERT_GT(m_program, 0);
  ASSERT_TRUE(WaitFor([&] { return (m_window = ProgramWindow()) != 0; }, 10s)) << "no program window";
  const auto feed = [&] { return write(cable.MasterFd(), kEpoch, std::string(kEpoch).size()) > 0; };

  ClickAt(PxX(99), PxY(11));  // Open
  // The bars (the 12-channel group: 4 DU in, 15 DU down) turn green for the used satellites.
  EXPECT_TRUE(WaitFor(
      [&] {
        feed();
        for (unsigned long pixel : Pixels(PxX(4), PxY(20), PxX(60), PxY(70)))
          if (pixel == 0x00FF00) return true;
        return false;
      },
      15s))
      << "no bar appeared";

  TurnTabs(3);  // Protocol
  std::this_thread::sleep_for(500ms);
  const auto status = [&] { return Pixels(PxX(39), PxY(107), PxX(93), PxY(14)); };
  const auto blank = status();
  const unsigned long idleCursor = CursorSerial();
  ClickAt(PxX(103), PxY(32));  // Set NMEA Update Rate
  // About nine seconds of sends and pauses: the texts show as they are written.
  std::set<std::vector<unsigned long>> shown;
  bool answered = true, busy = false;
  const auto start = Clock::now();
  while (Clock::now() - start < 7s) {
    std::this_thread::sleep_for(400ms);
    if (status() != blank) shown.insert(status());
    busy = busy || CursorSerial() != idleCursor;
    if (Clock::now() - start > 3s && Clock::now() - start < 4s) answered = answered && AnswersPing();
  }
  EXPECT_GE(shown.size(), 3u) << "the status texts did not show while the run went on";
  EXPECT_TRUE(answered) << "no answer to the window manager's ping during the run";
  EXPECT_TRUE(busy) << "the pointer did not show busy during the run";
  const std::string sent = cable.ReadWritten(6 * 26);
  EXPECT_NE(sent.find("$PSRF103,05,00,00,01*21"), std::string::npos) << "the run did not send its sixth sentence";

  EXPECT_TRUE(WaitFor([&] { return CursorSerial() == idleCursor; }, 10s)) << "the pointer stayed busy after the run";

  TurnTabs(-3);  // back to GPS Status
  std::this_thread::sleep_for(500ms);
  ClickAt(PxX(122), PxY(11));  // Close
  EXPECT_TRUE(WaitFor([&] { return cable.DeviceReleased(); }, 10s)) << "Close left the port open";
}

// One epoch of a receiver of GPS, GLONASS and Galileo, each sentence with its checksum.
std::string MultiConstellationEpoch() {
  std::string epoch;
  for (const wchar_t* body : {
           L"$GNGGA,120000.000,2728.1714,S,15301.5096,E,1,05,0.9,31.4,M,23.7,M,,0000",
           L"$GNGSA,A,3,01,02,03,,,,,,,,,,1.6,0.9,1.3,1",
           L"$GNGSA,A,3,70,71,,,,,,,,,,,1.6,0.9,1.3,2",
           L"$GPGSV,1,1,03,01,40,083,46,02,17,308,41,03,70,150,38",
           L"$GLGSV,1,1,02,70,50,200,40,71,25,020,35",
           L"$GAGSV,1,1,01,05,30,260,33",
           L"$GNRMC,120000.000,A,2728.1714,S,15301.5096,E,0.0,0.0,010125,,,A",
       }) {
    epoch += WithChecksum(body).ToBytes() + "\r\n";
  }
  return epoch;
}

TEST_F(DesktopTest, TheSkyPageShowsEveryConstellationWithItsTextsClearOfTheMarks) {
  linktest::PseudoTerminal cable;
  m_program = Spawn({GPSVIEW_BINARY_DIR "/gpsview", "--root", TempDir(), "--port", "COM1=" + cable.DevicePath()});
  ASSERT_GT(m_program, 0);
  ASSERT_TRUE(WaitFor([&] { return (m_window = ProgramWindow()) != 0; }, 10s)) << "no program window";
  const std::string epoch = MultiConstellationEpoch();
  const auto feed = [&] { return write(cable.MasterFd(), epoch.data(), epoch.size()) > 0; };
  ClickAt(PxX(99), PxY(11));  // Open
  // Once the session runs (its first green bar), the tab bar's right arrow scrolls the strip to its end and
  // the last tab, Sky, is clicked: the pages between, which would ask the receiver, are not visited.
  ASSERT_TRUE(WaitFor(
      [&] {
        feed();
        for (unsigned long pixel : Pixels(PxX(4), PxY(20), PxX(60), PxY(70)))
          if (pixel == 0x00FF00) return true;
        return false;
      },
      15s));
  XWindowAttributes window;
  ASSERT_TRUE(XGetWindowAttributes(m_x, m_window, &window));
  Xdotool("mousemove --window " + std::to_string(m_window) + " 233 " + std::to_string(window.height - 12) +
          " click --repeat 9 --delay 100 1");
  ClickAt(195, window.height - 12);

  // The plot (68 by 72 dialog units at the top left), the counts beside it, the estimates and the list below.
  const int plotRight = PxX(68), plotBottom = PxY(72);
  const auto colours = [] {
    std::set<unsigned long> set;
    for (const System system : {System::kGps, System::kGlonass, System::kGalileo}) {
      const COLORREF c = CSkyPlot::Colour(system);
      set.insert((unsigned long)(GetRValue(c)) << 16 | (unsigned long)(GetGValue(c)) << 8 | GetBValue(c));
    }
    return set;
  }();
  std::set<unsigned long> marked;
  EXPECT_TRUE(WaitFor(
      [&] {
        feed();
        for (unsigned long pixel : Pixels(0, 0, plotRight, plotBottom))
          if (colours.count(pixel)) marked.insert(pixel);
        return marked.size() == colours.size();
      },
      15s))
      << "not every constellation's marks showed";

  // The texts are written, in the page's dark text, and no mark reaches them.
  const struct {
    const char* what;
    int x, y, w, h;
  } texts[] = {{"counts", plotRight + 2, 0, 240 - plotRight - 2, plotBottom},
               {"estimates and list", 0, plotBottom + 2, 240, PxY(144) - plotBottom - 2}};
  for (const auto& area : texts) {
    SCOPED_TRACE(area.what);
    int dark = 0, marks = 0;
    for (unsigned long pixel : Pixels(area.x, area.y, area.w, area.h)) {
      dark += (pixel >> 16 & 0xFF) < 0x60 && (pixel >> 8 & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
      marks += colours.count(pixel) != 0;
    }
    EXPECT_GT(dark, 100) << "no text to read";
    EXPECT_EQ(marks, 0) << "a mark over the texts";
  }
}

}  // namespace
