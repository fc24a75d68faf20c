// The property sheet: one top-level window shaped like the handheld's
// portrait screen, tabs along the bottom, pages made on their first showing.
#include "platform/windows/property_sheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/windows/dialog_template.h"
#include "platform/windows/window_impl.h"

namespace {

CPropertySheet* g_currentSheet = nullptr;

// The handheld's screen width in logical pixels.
constexpr int kScreenWidth = 240;
// Text size that fits the controls' heights at that width.
constexpr int kFontPixels = 11;

// The window's close button asks the sheet through the queue.
class CloseToMessage : public QObject {
 public:
  CloseToMessage(QObject* parent, HWND sheet) : QObject(parent), m_sheet(sheet) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    PostMessageW(m_sheet, WM_CLOSE, 0, 0);
    return true;
  }

 private:
  HWND m_sheet;
};

}  // namespace

struct CPropertySheet::SheetWidgets {
  QTabWidget* tabs = nullptr;
  std::vector<QWidget*> containers;  // one per tab; a page's window goes inside
};

CPropertySheet::CPropertySheet() = default;

CPropertySheet::~CPropertySheet() {
  if (g_currentSheet == this) g_currentSheet = nullptr;
  platform::DestroyWindowTree(m_hWnd);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  m_pages.push_back(page);
  if (m_widgets) AddTab(page);
}

void CPropertySheet::AddTab(CPropertyPage* page) {
  auto* container = new QWidget;
  m_widgets->containers.push_back(container);
  const QSignalBlocker quiet(m_widgets->tabs);
  m_widgets->tabs->addTab(container, QString::fromStdWString(page->GetCaption().str()));
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  return m_active >= 0 && m_active < GetPageCount() ? m_pages[std::size_t(m_active)] : nullptr;
}

BOOL CPropertySheet::Create() {
  if (!m_hWnd) ShowSheetWindow();
  m_ended = false;
  m_hWnd->shown = true;
  m_hWnd->widget->show();
  if (!g_currentSheet) g_currentSheet = this;
  return TRUE;
}

void CPropertySheet::ShowSheetWindow() {
  HWND hwnd = platform::NewWindow(WindowRole::Sheet, nullptr);
  hwnd->owner = this;
  hwnd->creator = this;
  m_hWnd = hwnd;

  auto* window = new QWidget;
  hwnd->widget = window;
  // The sheet is the program's window: it, and the message boxes over it,
  // carry the program's icon rather than Qt's.
  QApplication::setWindowIcon(platform::ProgramWindowIcon());
  QFont font = window->font();
  font.setPixelSize(kFontPixels);
  window->setFont(font);
  window->installEventFilter(new CloseToMessage(window, hwnd));
  // Ctrl+Q leaves as the close button does.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
  QObject::connect(quit, &QShortcut::activated, window, [hwnd] { PostMessageW(hwnd, WM_CLOSE, 0, 0); });

  m_widgets = std::make_unique<SheetWidgets>();
  auto* tabs = new QTabWidget(window);
  m_widgets->tabs = tabs;
  tabs->setTabPosition(QTabWidget::South);
  tabs->setDocumentMode(true);
  tabs->setUsesScrollButtons(true);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs);
  for (CPropertyPage* page : m_pages) AddTab(page);

  // The user's tab change waits in the queue like any other input.
  // Mended: the strip goes back to the current page at once (before anything
  // is painted) and changes only when the sheet has left that page, so a page
  // that refuses to be left shows its message over itself, not over the tab
  // the user clicked.
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, hwnd](int index) {
    ShowActiveTab();
    PostMessageW(hwnd, WM_SHEET_SELECT_TAB, WPARAM(index), 0);
  });

  int pageHeight = 0;
  for (CPropertyPage* page : m_pages) {
    if (const DialogTemplate* t = platform::FindDialogTemplate(page->GetTemplateId())) {
      pageHeight = std::max(pageHeight, platform::DialogUnitsToPixelsY(t->cy));
    }
  }
  hwnd->width = kScreenWidth;
  hwnd->height = pageHeight + tabs->tabBar()->sizeHint().height();
  window->setFixedSize(hwnd->width, hwnd->height);

  if (!m_pages.empty()) ActivatePage(std::clamp(m_startPage, 0, GetPageCount() - 1));
}

void CPropertySheet::ShowActiveTab() {
  if (!m_widgets || m_active < 0) return;
  const QSignalBlocker quiet(m_widgets->tabs);
  m_widgets->tabs->setCurrentIndex(m_active);
}

void CPropertySheet::ActivatePage(int index) {
  if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd && m_active != index) old->m_hWnd->shown = false;
  m_active = index;
  ShowActiveTab();
  CPropertyPage* page = m_pages[std::size_t(index)];
  if (!page->m_hWnd) page->CreateFromTemplate(m_widgets->containers[std::size_t(index)]);
  if (page->m_hWnd) {
    page->m_hWnd->shown = true;
    platform::InvalidateWithSurfaces(page->m_hWnd);
  }
  page->OnSetActive();
}

bool CPropertySheet::SelectTab(int index) {
  if (m_ended || index < 0 || index >= GetPageCount()) {
    ShowActiveTab();
    return false;
  }
  if (index == m_active) {
    ShowActiveTab();
    return true;
  }
  CPropertyPage* old = GetActivePage();
  if (old && old->m_hWnd && !old->OnKillActive()) {
    ShowActiveTab();
    return false;
  }
  ActivatePage(index);
  return true;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (!m_hWnd) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    m_startPage = index;
    return TRUE;
  }
  return SelectTab(index) ? TRUE : FALSE;
}

void CPropertySheet::EndSheet() {
  if (m_ended) return;
  m_ended = true;
  // The framework's cancel path: every page that has a window hears of it.
  for (CPropertyPage* page : m_pages) {
    if (page->m_hWnd) page->OnReset();
  }
  if (m_hWnd) {
    m_hWnd->shown = false;
    if (m_hWnd->widget) m_hWnd->widget->hide();
  }
}

int CPropertySheet::DoModal() {
  Create();
  CPropertySheet* outer = g_currentSheet == this ? nullptr : g_currentSheet;
  g_currentSheet = this;
  // On the virtual clock with nothing left that could close the sheet, close it.
  if (!platform::RunMessageLoopUntil([this] { return m_ended; })) EndSheet();
  g_currentSheet = outer;
  return IDCANCEL;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHEET_SELECT_TAB: SelectTab(int(wParam)); return 0;
    case WM_CLOSE: EndSheet(); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

CPropertySheet* CPropertySheet::Current() { return g_currentSheet; }

void CPropertySheet::SetZoom(double zoom) {
  // Qt's high-DPI scaling does the rest; it is read when the application starts.
  if (zoom > 0 && zoom != 1.0 && !QCoreApplication::instance()) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(zoom));
  }
}
