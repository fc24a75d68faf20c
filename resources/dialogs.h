// The nine page templates, one file each, and the small builders they share.
#pragma once
#include "platform/windows/dialog_template.h"

class QImage;

// The program's templates by id; nullptr for an unknown id.
const DialogTemplate* LoadDialogTemplate(UINT id);
// Icon `id` drawn `sizePx` pixels square; a null image for an unknown id.
QImage LoadIconImage(UINT id, int sizePx);

namespace resources {

// Hands the templates and the icon to the platform; every program that shows
// the pages calls it at its start.
void RegisterWithPlatform();

const DialogTemplate& GpsStatusDialog();
const DialogTemplate& MessageDialog();
const DialogTemplate& SbasDialog();
const DialogTemplate& PositionDialog();
const DialogTemplate& AboutDialog();
const DialogTemplate& LowPowerDialog();
const DialogTemplate& ProtocolDialog();
const DialogTemplate& PositionViewDialog();
const DialogTemplate& SkyDialog();

// Labels and group boxes without an id.
constexpr int kNoId = -1;

inline ControlTemplate Label(const wchar_t* text, int x, int y, int cx, int cy, DWORD style = CS_NONE,
                             int id = kNoId) {
  return {id, ControlKind::Label, text, x, y, cx, cy, style};
}
inline ControlTemplate GroupBox(const wchar_t* text, int x, int y, int cx, int cy) {
  return {kNoId, ControlKind::GroupBox, text, x, y, cx, cy};
}
// Edits have a border unless told otherwise, as on the device.
inline ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = CS_NONE) {
  if (!(style & CS_NOBORDER)) style |= CS_BORDER;
  return {id, ControlKind::Edit, L"", x, y, cx, cy, style};
}
inline ControlTemplate Button(int id, const wchar_t* text, int x, int y, int cx, int cy, DWORD style = CS_NONE) {
  return {id, ControlKind::PushButton, text, x, y, cx, cy, style};
}
inline ControlTemplate DropDown(int id, int x, int y, int cx, int cy, std::vector<const wchar_t*> items,
                                DWORD style = CS_VSCROLL) {
  return {id, ControlKind::DropDownList, L"", x, y, cx, cy, style, std::move(items)};
}

}  // namespace resources
