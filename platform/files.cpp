// CFile straight on POSIX descriptors: every Write is a write(2), so what was
// written survives a crash of the program. Device paths live below one folder.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string g_deviceRoot;

std::string DefaultDeviceRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/gpsview";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/gpsview";
}

// The device root always exists on the device; here it may not yet.
void EnsureDeviceRoot() {
  std::error_code ec;
  std::filesystem::create_directories(DeviceRoot(), ec);
}

}  // namespace

void SetDeviceRoot(const std::string& folder) { g_deviceRoot = folder; }

std::string DeviceRoot() { return g_deviceRoot.empty() ? DefaultDeviceRoot() : g_deviceRoot; }

std::string HostPath(const CString& devicePath) {
  std::string host = DeviceRoot();
  const std::string path = devicePath.ToUtf8();
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Nothing may reach outside the root.
    if (part == ".." || part.find('\0') != std::string::npos) return "";
    host += "/" + part;
  }
  return host;
}

}  // namespace platform

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (m_fd >= 0) CFile::Close();
  const std::string path = platform::HostPath(CString(fileName));
  if (path.empty()) return FALSE;
  platform::EnsureDeviceRoot();
  int flags = O_CLOEXEC;
  if (openFlags & modeReadWrite) flags |= O_RDWR;
  else if (openFlags & modeWrite) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  m_fd = ::open(path.c_str(), flags, 0644);
  return m_fd >= 0 ? TRUE : FALSE;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0 || (!buffer && count > 0)) return FALSE;
  const off_t before = ::lseek(m_fd, 0, SEEK_CUR);
  const char* bytes = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t w = ::write(m_fd, bytes + done, count - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // Mended: a full disk must not leave half a line behind: cut back to where we began.
      if (done > 0 && before >= 0 && ::ftruncate(m_fd, before) == 0) ::lseek(m_fd, before, SEEK_SET);
      return FALSE;
    }
    done += UINT(w);
  }
  return TRUE;
}

void CFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CFile::SeekToEnd() {
  if (m_fd >= 0) ::lseek(m_fd, 0, SEEK_END);
}

BOOL CreateDirectoryW(LPCWSTR path, void* security) {
  const std::string host = platform::HostPath(CString(path));
  if (host.empty()) return FALSE;
  platform::EnsureDeviceRoot();
  return ::mkdir(host.c_str(), 0755) == 0 ? TRUE : FALSE;
}
