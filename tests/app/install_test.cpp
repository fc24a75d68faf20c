// `cmake --install` puts gpsview where a desktop finds it: the programs, the
// desktop entry and the icon it names.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "resources/dialogs.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class InstallTest : public testsupport::GpsViewTest {};

TEST_F(InstallTest, InstallsTheProgramsTheDesktopEntryAndTheIcon) {
  const fs::path prefix = fs::path(TempDir()) / "usr";
  const std::string command = "cmake --install '" GPSVIEW_BINARY_DIR "' --prefix '" + prefix.string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  EXPECT_TRUE(fs::exists(prefix / "bin/gpsview"));
  if (fs::exists(GPSVIEW_BINARY_DIR "/gpssim")) {
    EXPECT_TRUE(fs::exists(prefix / "bin/gpssim"));
  }
  const std::string entry = ReadFile(prefix / "share/applications/gpsview.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=gpsview\n", "\nIcon=gpsview\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }
  const QImage icon(QString::fromStdString((prefix / "share/icons/hicolor/256x256/apps/gpsview.png").string()));
  ASSERT_FALSE(icon.isNull());
  // The file is icon 137 as the program draws it.
  EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
            LoadIconImage(IDI_GPSVIEW, 256).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
