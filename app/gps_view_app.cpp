#include "app/gps_view_app.h"

#include "app/page_set.h"
#include "platform/base/init_order.h"
#include "reception/receiver_state.h"

// After the platform's own state, before the receiver store and the port, so
// that the port is closed before the application object goes away.
GPSVIEW_INIT_ORDER(300) CGpsViewApp theApp;

CGpsViewApp::CGpsViewApp() = default;
CGpsViewApp::~CGpsViewApp() = default;

BOOL CGpsViewApp::InitInstance() {
  g_plotScale = kStartPlotScale;

  // Locals die in reverse: the sheet first, then the pages from the last
  // constructed back to the first.
  app::PageSet pages;
  CPropertySheet sheet;
  pages.AddTo(sheet);
  sheet.DoModal();

  return FALSE;
}
