// Files: the device root "\" maps to one folder; paths use backslashes as on
// the device, and nothing below the root is reached through a symbolic link.
// Writes go straight to the operating system, unbuffered, so a written line
// survives a crash of the program; each goes to the end of the file whole, so
// several programs writing one file never tear or overwrite each other's lines.
#pragma once
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CFileException {};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareExclusive = 0x0010,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
  };
  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens a regular file only. A file opened for writing is only ever appended to.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Appends all bytes in one write, under an exclusive advisory lock; returns
  // FALSE, leaving the file as it was, when they could not all be written
  // (errno then says why).
  virtual BOOL Write(const void* buffer, UINT count);
  virtual void Close();
  void SeekToEnd();
  bool IsOpenHandle() const { return m_fd >= 0; }
  // The name given to the last Open.
  CString GetFilePath() const { return m_fileName; }

 private:
  int m_fd = -1;
  CString m_fileName;
};

BOOL CreateDirectoryW(LPCWSTR path, void* security);

namespace platform {
// The folder that stands for the device root "\".
void SetDeviceRoot(const std::string& folder);
std::string DeviceRoot();
// A device path ("\Tolm_POSITION_LOG\...") as a path of this machine.
std::string HostPath(const CString& devicePath);
}  // namespace platform
