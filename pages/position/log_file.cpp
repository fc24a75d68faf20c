#include "pages/position/log_file.h"

#include <string>

CLogFile::CLogFile() = default;

CLogFile::~CLogFile() { Close(); }

BOOL CLogFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  m_isOpen = CFile::Open(fileName, openFlags, error);
  return m_isOpen;
}

BOOL CLogFile::Write(const void* text, UINT count) {
  const auto* chars = static_cast<const wchar_t*>(text);
  std::string line;
  line.reserve(std::size_t(count) + 2);
  for (UINT i = 0; i < count; ++i) line += char(static_cast<unsigned char>(unsigned(chars[i]) & 0xFF));
  line += "\r\n";
  if (!CFile::Write(line.data(), UINT(line.size()))) return FALSE;
  ++m_lineCount;
  return TRUE;
}

void CLogFile::Close() {
  if (!m_isOpen) return;
  m_isOpen = 0;
  m_lineCount = 0;
  CFile::Close();
}
