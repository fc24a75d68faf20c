#include "platform/windows/property_sheet.h"

namespace {
// Constant-initialised, so it is set whatever the order of static construction.
CWinApp* g_currentApp = nullptr;
}  // namespace

CWinApp::CWinApp(const wchar_t*) { g_currentApp = this; }

CWinApp::~CWinApp() {
  if (g_currentApp == this) g_currentApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

CWinApp* CWinApp::Current() { return g_currentApp; }
