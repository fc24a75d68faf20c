#include "app/page_set.h"

#include <utility>

namespace app {
namespace {

PageSet* g_currentPages = nullptr;

template <std::size_t... I>
std::array<CPropertyPage*, kTabCount> PagesByTab(PageSet& pages, std::index_sequence<I...>) {
  return {&pages.Page<Tab(I)>()...};
}

}  // namespace

PageSet::PageSet() : m_previous(g_currentPages) { g_currentPages = this; }

PageSet::~PageSet() {
  if (g_currentPages == this) g_currentPages = m_previous;
}

std::array<CPropertyPage*, kTabCount> PageSet::InTabOrder() {
  return PagesByTab(*this, std::make_index_sequence<kTabCount>());
}

void PageSet::AddTo(CPropertySheet& sheet) {
  for (CPropertyPage* page : InTabOrder()) sheet.AddPage(page);
}

PageSet* PageSet::Current() { return g_currentPages; }

CPropertyPage* CurrentPage(Tab tab) {
  PageSet* pages = PageSet::Current();
  return pages ? &pages->Page(tab) : nullptr;
}

bool ShowTab(Tab tab) {
  CPropertySheet* sheet = CPropertySheet::Current();
  if (!sheet || TabIndex(tab) >= sheet->GetPageCount()) return false;
  sheet->SetActivePage(TabIndex(tab));
  return true;
}

}  // namespace app
