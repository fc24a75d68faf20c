#include "app/gps_view_app.h"

#include "pages/position/date_page.h"
#include "pages/position/position_page.h"
#include "pages/settings/about_page.h"
#include "pages/settings/cmd_page.h"
#include "pages/settings/low_page.h"
#include "pages/settings/mes_page.h"
#include "pages/settings/nmea_page.h"
#include "pages/status/cn_page.h"
#include "platform/app_entry.h"
#include "reception/receiver_state.h"

// After the platform's own state, before the receiver store and the port, so
// that the port is closed before the application object goes away.
GPSVIEW_INIT_ORDER(300) CGpsViewApp theApp;

CGpsViewApp::CGpsViewApp() = default;
CGpsViewApp::~CGpsViewApp() = default;

BOOL CGpsViewApp::InitInstance() {
  g_plotScale = 262144;

  // Locals die in reverse: the sheet first, then the pages from the last
  // constructed back to the first.
  CCnPage cnPage;
  CMesPage mesPage;
  CCmdPage cmdPage;
  CDatePage datePage;
  CAboutPage aboutPage;
  CLowPage lowPage;
  CNmeaPage nmeaPage;
  CPositionPage positionPage;

  CPropertySheet sheet;
  sheet.AddPage(&cnPage);
  sheet.AddPage(&datePage);
  sheet.AddPage(&positionPage);
  sheet.AddPage(&nmeaPage);
  sheet.AddPage(&mesPage);
  sheet.AddPage(&cmdPage);
  sheet.AddPage(&lowPage);
  sheet.AddPage(&aboutPage);
  sheet.DoModal();

  return FALSE;
}
