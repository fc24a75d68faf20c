// The application object: sets the plot scale and runs the sheet of the nine
// pages modally; the program ends when the sheet closes.
#pragma once
#include "platform/windows/property_sheet.h"

class CGpsViewApp : public CWinApp {
 public:
  CGpsViewApp();
  ~CGpsViewApp() override;
  BOOL InitInstance() override;
};

extern CGpsViewApp theApp;
