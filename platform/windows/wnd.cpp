#include "platform/windows/wnd.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include "platform/windows/data_exchange.h"
#include "platform/windows/gdi.h"
#include "platform/windows/log_view.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_impl.h"

namespace {

QComboBox* ComboOf(HWND hwnd) {
  return hwnd && hwnd->kind == ControlKind::DropDownList ? qobject_cast<QComboBox*>(hwnd->widget.data()) : nullptr;
}

int ComboSetCurSel(HWND hwnd, int index) {
  QComboBox* combo = ComboOf(hwnd);
  if (!combo) return int(CB_ERR);
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return int(CB_ERR);
  }
  combo->setCurrentIndex(index);
  return index;
}

int ComboGetCurSel(HWND hwnd) {
  QComboBox* combo = ComboOf(hwnd);
  return combo ? combo->currentIndex() : int(CB_ERR);
}

BOOL EditSetReadOnly(HWND hwnd, BOOL readOnly) {
  if (!hwnd || !hwnd->widget) return FALSE;
  if (auto* edit = qobject_cast<QLineEdit*>(hwnd->widget.data())) {
    edit->setReadOnly(readOnly);
    return TRUE;
  }
  // A multi-line edit is a view the program fills: it stays read-only.
  if (dynamic_cast<platform::LogView*>(hwnd->widget.data())) return readOnly;
  return FALSE;
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  HWND hwnd = m_hWnd;
  if (!platform::IsLiveWindow(hwnd)) return;
  if (hwnd->creator == this) {
    platform::DestroyWindowTree(hwnd);
  } else if (hwnd->owner == this) {
    UnsubclassWindow();
  }
}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->id : 0; }

CWnd* CWnd::GetDlgItem(int id) const {
  HWND child = platform::FindChild(m_hWnd, id);
  return child ? child->owner : nullptr;
}

CWnd* CWnd::GetParent() const { return m_hWnd && m_hWnd->parent ? m_hWnd->parent->owner : nullptr; }

void CWnd::SetWindowText(const wchar_t* text) {
  if (m_hWnd) platform::ApplyControlText(m_hWnd, CString(text));
}

void CWnd::GetWindowText(CString& text) const { text = GetWindowText(); }

CString CWnd::GetWindowText() const {
  if (!m_hWnd) return CString();
  if (m_hWnd->role == WindowRole::Control && !m_hWnd->textPending) {
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd->widget.data())) return CString(edit->text().toStdWString());
    if (QComboBox* combo = ComboOf(m_hWnd)) return CString(combo->currentText().toStdWString());
  }
  return m_hWnd->text;
}

void CWnd::SetDlgItemText(int id, const wchar_t* text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_hWnd) return FALSE;
  const BOOL wasDisabled = !m_hWnd->enabled;
  platform::SetWindowEnabled(m_hWnd, enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->enabled; }

BOOL CWnd::ShowWindow(int command) {
  if (!m_hWnd) return FALSE;
  const BOOL wasShown = m_hWnd->shown;
  m_hWnd->shown = command != SW_HIDE;
  if (m_hWnd->widget) m_hWnd->widget->setVisible(m_hWnd->shown);
  if (m_hWnd->shown && !wasShown) platform::InvalidateWithSurfaces(m_hWnd);
  return wasShown;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && platform::IsShownWithParents(m_hWnd); }

CWnd* CWnd::SetFocus() {
  QWidget* previous = QApplication::focusWidget();
  if (m_hWnd && m_hWnd->widget) m_hWnd->widget->setFocus(Qt::OtherFocusReason);
  for (HWND hwnd : platform::LiveWindows()) {
    if (previous && hwnd->widget == previous) return hwnd->owner;
  }
  return nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  switch (message) {
    case EM_SETREADONLY: return EditSetReadOnly(m_hWnd, BOOL(wParam));
    case CB_GETCURSEL: return ComboGetCurSel(m_hWnd);
    case CB_SETCURSEL: return ComboSetCurSel(m_hWnd, int(wParam));
    default: {
      if (!m_hWnd->owner) return 0;
      const platform::HandlerScope handler;
      return m_hWnd->owner->WindowProc(message, wParam, lParam);
    }
  }
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? PostMessageW(m_hWnd, message, wParam, lParam) : FALSE;
}

void CWnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!m_hWnd) return;
  if (m_hWnd->surface) {
    rect->right = m_hWnd->surface->width();
    rect->bottom = m_hWnd->surface->height();
  } else {
    rect->right = m_hWnd->width;
    rect->bottom = m_hWnd->height;
  }
}

void CWnd::Invalidate(BOOL) {
  if (m_hWnd) m_hWnd->invalid = true;
}

void CWnd::UpdateWindow() {
  if (m_hWnd && m_hWnd->invalid) SendMessage(WM_PAINT);
}

BOOL CWnd::RedrawWindow(const RECT*, void*, UINT) {
  PresentSurface();
  return m_hWnd != nullptr;
}

CDC* CWnd::GetDC() { return new CDC(GetSurface()); }

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  PresentSurface();
  delete dc;
  return 1;
}

const QImage* CWnd::GetSurface() const { return m_hWnd ? m_hWnd->surface.get() : nullptr; }
QImage* CWnd::GetSurface() { return m_hWnd ? m_hWnd->surface.get() : nullptr; }

void CWnd::ValidateRect(const RECT*) {
  if (m_hWnd) m_hWnd->invalid = false;
}

void CWnd::PresentSurface() {
  if (m_hWnd && m_hWnd->widget) platform::SurfaceChanged(m_hWnd);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
  return m_hWnd ? platform::SetWindowTimer(m_hWnd, id, elapse) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd && platform::KillWindowTimer(m_hWnd, id); }

int CWnd::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
  return platform::ShowMessageBox(text, caption, type);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG outer = m_current;
  m_current = MSG{m_hWnd, message, wParam, lParam};
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) result = Default();
      break;
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); break;
    case WM_PAINT: OnPaint(); break;
    default: result = Default();
  }
  m_current = outer;
  return result;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }

LRESULT CWnd::Default() {
  if (m_current.message == WM_PAINT) ValidateRect();
  return 0;
}

QWidget* CWnd::GetWidget() const { return m_hWnd ? m_hWnd->widget.data() : nullptr; }

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !platform::IsLiveWindow(hwnd) || hwnd->owner != hwnd->defaultOwner.get() || !hwnd->owner) {
    return FALSE;
  }
  hwnd->owner = this;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd || hwnd->owner != this || hwnd->creator == this) return nullptr;
  hwnd->owner = hwnd->defaultOwner.get();
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) { return EditSetReadOnly(m_hWnd, readOnly); }

int CComboBox::GetCurSel() const { return ComboGetCurSel(m_hWnd); }
int CComboBox::SetCurSel(int index) { return ComboSetCurSel(m_hWnd, index); }

int CComboBox::GetCount() const {
  QComboBox* combo = ComboOf(m_hWnd);
  return combo ? combo->count() : 0;
}

void CComboBox::GetLBText(int index, CString& text) const {
  QComboBox* combo = ComboOf(m_hWnd);
  text = combo && index >= 0 && index < combo->count() ? CString(combo->itemText(index).toStdWString()) : CString();
}

void platform::SetItemTip(CComboBox& list, int index, const CString& tip) {
  QComboBox* combo = ComboOf(list.m_hWnd);
  if (combo && index >= 0 && index < combo->count())
    combo->setItemData(index, QString::fromStdWString(tip.str()), Qt::ToolTipRole);
}

int AfxMessageBox(const wchar_t* text, UINT type) { return platform::ShowMessageBox(text, nullptr, type); }
