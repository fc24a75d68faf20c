// The nine pages of the sheet in one place. They come into being in one
// order (the members below, top to bottom; they go away in reverse) and
// stand as tabs in another (Tab). Everything that needs a page of the
// running program reaches it by its tab, as its own class.
#pragma once
#include <array>

#include "pages/position/date_page.h"
#include "pages/position/position_page.h"
#include "pages/settings/about_page.h"
#include "pages/settings/cmd_page.h"
#include "pages/settings/low_page.h"
#include "pages/settings/mes_page.h"
#include "pages/settings/nmea_page.h"
#include "pages/sky/sky_page.h"
#include "pages/status/cn_page.h"

namespace app {

// The tabs, in the order the user sees them.
enum class Tab : int { kGpsStatus, kPosition, kPositionView, kProtocol, kMessage, kSbas, kLowPower, kAbout, kSky };
inline constexpr int kTabCount = 9;

constexpr int TabIndex(Tab tab) { return static_cast<int>(tab); }

class PageSet {
 public:
  PageSet();
  ~PageSet();
  PageSet(const PageSet&) = delete;
  PageSet& operator=(const PageSet&) = delete;

  // The page on tab T, as its own class.
  template <Tab T>
  auto& Page();
  // The page on `tab`, as a page of the sheet.
  CPropertyPage& Page(Tab tab) { return *InTabOrder()[TabIndex(tab)]; }

  // Every page, indexed by tab.
  std::array<CPropertyPage*, kTabCount> InTabOrder();
  // Adds the pages to `sheet` in tab order; the first is shown when it opens.
  void AddTo(CPropertySheet& sheet);

  // The page set of the running program (the newest one alive), or nullptr.
  static PageSet* Current();

 private:
  CCnPage m_status;
  CMesPage m_message;
  CCmdPage m_sbas;
  CDatePage m_position;
  CAboutPage m_about;
  CLowPage m_lowPower;
  CNmeaPage m_protocol;
  CPositionPage m_positionView;
  CSkyPage m_sky;
  PageSet* m_previous;
};

template <Tab T>
auto& PageSet::Page() {
  if constexpr (T == Tab::kGpsStatus) return m_status;
  else if constexpr (T == Tab::kPosition) return m_position;
  else if constexpr (T == Tab::kPositionView) return m_positionView;
  else if constexpr (T == Tab::kProtocol) return m_protocol;
  else if constexpr (T == Tab::kMessage) return m_message;
  else if constexpr (T == Tab::kSbas) return m_sbas;
  else if constexpr (T == Tab::kLowPower) return m_lowPower;
  else if constexpr (T == Tab::kAbout) return m_about;
  else return m_sky;
}

// The page on tab T of the running program, or nullptr while there is none.
template <Tab T>
auto* CurrentPage() {
  PageSet* pages = PageSet::Current();
  return pages ? &pages->Page<T>() : nullptr;
}

// The page on `tab` of the running program, or nullptr while there is none.
CPropertyPage* CurrentPage(Tab tab);

// Makes `tab` current in the running sheet as a user's tab click would;
// false when no sheet with that tab is showing.
bool ShowTab(Tab tab);

}  // namespace app
