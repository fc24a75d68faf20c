// Dialogs made from their templates, and the property page defaults.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <map>

#include "platform/windows/property_sheet.h"
#include "platform/windows/window_impl.h"

namespace platform {
namespace {

// Until SetProgramResources is called the pointers are null, and lookups find no program template
// or icon.
ProgramResources g_programResources;

// Built on first use, so registration works during static initialization, and not destroyed at
// exit.
std::map<UINT, const DialogTemplate*>& RegisteredTemplates() {
  static auto* templates = new std::map<UINT, const DialogTemplate*>;
  return *templates;
}

// The window of ours whose widget holds `widget` (the sheet around a page).
HWND EnclosingWindow(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    for (HWND hwnd : LiveWindows()) {
      if (hwnd->widget == widget) return hwnd;
    }
  }
  return nullptr;
}

}  // namespace

// Rounds to the nearest pixel: 10 units are 17.78, so 18 across, and 16.67, so 17 down.
int DialogUnitsToPixelsX(int units) { return int(std::lround(units * kPixelsPerUnitX)); }
int DialogUnitsToPixelsY(int units) { return int(std::lround(units * kPixelsPerUnitY)); }

void SetProgramResources(ProgramResources resources) { g_programResources = resources; }

void RegisterDialogTemplate(const DialogTemplate* dialogTemplate) {
  // Only the pointer is kept, and a later template with the same id replaces the earlier one.
  if (dialogTemplate) RegisteredTemplates()[dialogTemplate->id] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  const auto& registered = RegisteredTemplates();
  if (auto found = registered.find(id); found != registered.end()) return found->second;
  return g_programResources.dialogTemplate ? g_programResources.dialogTemplate(id) : nullptr;
}

QImage FindIconImage(UINT id, int sizePx) {
  return g_programResources.iconImage ? g_programResources.iconImage(id, sizePx) : QImage();
}

QIcon ProgramWindowIcon() {
  QIcon icon;
  if (!g_programResources.windowIcon) return icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage image = FindIconImage(g_programResources.windowIcon, size);
    // Sizes for which the program has no image are left out.
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace platform

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDialog::IsDialogMessage(MSG*) { return FALSE; }

BOOL CDialog::CreateFromTemplate(QWidget* parent) {
  // A second call keeps the existing window and does not run OnInitDialog again.
  if (m_hWnd) return TRUE;
  const DialogTemplate* dialogTemplate = platform::FindDialogTemplate(m_templateId);
  if (!dialogTemplate) return FALSE;

  HWND hwnd = platform::NewWindow(WindowRole::Dialog, platform::EnclosingWindow(parent));
  hwnd->owner = this;
  hwnd->creator = this;
  hwnd->text = CString(dialogTemplate->caption);
  hwnd->width = platform::DialogUnitsToPixelsX(dialogTemplate->cx);
  hwnd->height = platform::DialogUnitsToPixelsY(dialogTemplate->cy);
  auto* widget = new QWidget(parent);
  widget->setFixedSize(hwnd->width, hwnd->height);
  hwnd->widget = widget;
  // The handle must be set and the controls created before OnInitDialog, because its data exchange
  // finds them through this window.
  m_hWnd = hwnd;

  for (const ControlTemplate& control : dialogTemplate->controls) platform::CreateControl(hwnd, control);
  // Qt keeps a child added to an already visible parent hidden until it is shown. Without a parent
  // the widget would be a top-level window, so it is left hidden.
  if (parent) widget->show();
  platform::InvalidateWithSurfaces(hwnd);
  OnInitDialog();
  return TRUE;
}

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId) {}

BOOL CPropertyPage::OnSetActive() {
  // The first activation skips the refresh, which OnInitDialog does at creation; later ones reload
  // the controls from the members.
  if (m_firstSetActive) {
    m_firstSetActive = false;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

// Saves the controls into the members and passes UpdateData's result on as the answer.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnCancel() {}

// Reads the template, not the window, so it works before the page is created; an unknown template
// gives an empty caption.
CString CPropertyPage::GetCaption() const {
  const DialogTemplate* dialogTemplate = platform::FindDialogTemplate(GetTemplateId());
  return CString(dialogTemplate ? dialogTemplate->caption : nullptr);
}
