// The Sky page's polar plot: north up, the horizon circle with the 30 and
// 60 degree rings and N, E, S, W; every satellite in view at its azimuth and
// elevation, in its constellation's colour, filled when used in the fix and
// hollow when not, larger the stronger its signal, with its label (G03); and
// where each stood over the last minutes (g_skyTracks). Drawn from the store
// when painted.
#pragma once
#include "platform/windows/wnd.h"
#include "reception/constellations.h"

class CDC;

class CSkyPlot : public CWnd {
 public:
  // Room between the horizon circle and the plot's edge, for N, E, S, W.
  static constexpr int kMargin = 10;

  // A constellation's colour.
  static COLORREF Colour(gnss::System system);

  void Redraw() { Invalidate(TRUE); }

 protected:
  void OnPaint() override;
};
