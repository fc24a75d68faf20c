// CFile straight on POSIX descriptors: every Write is one write(2), so what was
// written survives a crash of the program. Device paths live below one folder.
#include "platform/system/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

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

// The names of a device path below the root; nullopt when it would leave the root.
std::optional<std::vector<std::string>> DeviceParts(const CString& devicePath) {
  std::vector<std::string> parts;
  const std::string path = devicePath.ToUtf8();
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Nothing may reach outside the root.
    if (part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
    parts.push_back(std::move(part));
  }
  return parts;
}

// The folder that holds the last of `parts`, walked down from the root.
// Mended: a symbolic link planted below the root is not followed, so log files
// cannot be sent elsewhere.
int OpenParentFolder(const std::vector<std::string>& parts) {
  EnsureDeviceRoot();
  int folder = ::open(DeviceRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
    const int next = ::openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  return folder;
}

}  // namespace

void SetDeviceRoot(const std::string& folder) { g_deviceRoot = folder; }

std::string DeviceRoot() { return g_deviceRoot.empty() ? DefaultDeviceRoot() : g_deviceRoot; }

std::string HostPath(const CString& devicePath) {
  const auto parts = DeviceParts(devicePath);
  if (!parts) return "";
  std::string host = DeviceRoot();
  for (const std::string& part : *parts) host += "/" + part;
  return host;
}

}  // namespace platform

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (m_fd >= 0) CFile::Close();
  m_fileName = CString(fileName);
  const auto parts = platform::DeviceParts(m_fileName);
  if (!parts || parts->empty()) {
    errno = EINVAL;
    return FALSE;
  }
  // Mended: only a regular file is opened, and without blocking on the way: a
  // FIFO in a log file's place must not hang the program.
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // Mended: written files are only appended to, so that a second program
  // writing the same file adds its lines after ours instead of over them.
  if (openFlags & modeReadWrite) flags |= O_RDWR | O_APPEND;
  else if (openFlags & modeWrite) flags |= O_WRONLY | O_APPEND;
  else flags |= O_RDONLY;
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const int folder = platform::OpenParentFolder(*parts);
  if (folder < 0) return FALSE;
  const int fd = ::openat(folder, parts->back().c_str(), flags, 0644);
  ::close(folder);
  if (fd < 0) return FALSE;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return FALSE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_fd = fd;
  return TRUE;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0 || (!buffer && count > 0)) return FALSE;
  if (count == 0) return TRUE;
  // Mended: the lock keeps other writers of this file (a second instance)
  // from appending between a partial write and its cut back. Where locks are
  // not supported, go on without.
  while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat before {};
  const bool sized = ::fstat(m_fd, &before) == 0;
  const auto* bytes = static_cast<const char*>(buffer);
  UINT done = 0;
  int why = 0;
  while (done < count) {
    const ssize_t written = ::write(m_fd, bytes + done, count - done);
    if (written > 0) {
      done += UINT(written);
    } else if (written == 0 || errno != EINTR) {
      why = written < 0 ? errno : ENOSPC;
      break;
    }
  }
  // Mended: a full disk must not leave part of a record behind.
  if (done > 0 && done < count && sized) ::ftruncate(m_fd, before.st_size);
  ::flock(m_fd, LOCK_UN);
  if (done < count) {
    errno = why;
    return FALSE;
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
  const auto parts = platform::DeviceParts(CString(path));
  if (!parts || parts->empty()) return FALSE;
  const int folder = platform::OpenParentFolder(*parts);
  if (folder < 0) return FALSE;
  const bool made = ::mkdirat(folder, parts->back().c_str(), 0755) == 0;
  ::close(folder);
  return made ? TRUE : FALSE;
}
