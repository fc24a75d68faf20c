// The position log file of a series: wide text in, one 8-bit line out per
// Write, ended by CR LF, with a count of the lines written since opening.
#pragma once
#include "platform/base/win_types.h"
// (before files.h, which uses its types)
#include "platform/system/files.h"

class CLogFile : public CFile {
 public:
  CLogFile();
  ~CLogFile() override;

  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  // `text` holds `count` wide characters; each is written as its low byte,
  // followed by CR LF, in one write so that no half line is ever left.
  // Counts the line only when the write succeeded.
  BOOL Write(const void* text, UINT count) override;
  void Close() override;

  int IsOpen() const { return m_isOpen; }
  WORD GetLineCount() const { return m_lineCount; }

 private:
  int m_isOpen = 0;
  WORD m_lineCount = 0;
};
