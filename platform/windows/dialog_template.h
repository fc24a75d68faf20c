// Dialog templates: the controls of a page with their ids, kinds, texts,
// places (dialog units) and list items. The program's resources provide them.
#pragma once
#include <vector>

#include "platform/base/win_types.h"

enum class ControlKind {
  Label,          // static text
  GroupBox,
  Icon,           // static icon, text holds nothing, iconId names it
  Edit,
  PushButton,
  OwnerDrawButton,
  RadioButton,
  DropDownList,
  ProgressBar,    // used only as a drawing surface
  ListView,       // a report list: column headings over rows of texts
};

// Style flags of a control in a template.
enum ControlStyle : DWORD {
  CS_NONE = 0,
  CS_DISABLED = 1 << 0,
  CS_HIDDEN = 1 << 1,
  CS_READONLY = 1 << 2,
  CS_CENTER = 1 << 3,
  CS_SORTED = 1 << 4,
  CS_MULTILINE = 1 << 5,
  CS_BORDER = 1 << 6,
  CS_NOBORDER = 1 << 7,
  CS_VSCROLL = 1 << 8,
  CS_HSCROLL = 1 << 9,
  CS_GROUP = 1 << 10,  // first of a radio group
};

struct ControlTemplate {
  int id;  // -1 for labels and group boxes without an id
  ControlKind kind;
  const wchar_t* text;
  int x, y, cx, cy;  // dialog units
  DWORD style = CS_NONE;
  std::vector<const wchar_t*> items = {};  // drop-down list items, in order
  int iconId = 0;
};

struct DialogTemplate {
  UINT id;
  const wchar_t* caption;
  int cx, cy;  // dialog units
  std::vector<ControlTemplate> controls;  // in template order
};

class QIcon;
class QImage;

namespace platform {
// The program's resources, handed over at its start: a template by id
// (nullptr for an unknown one), icon `id` (an Icon control's iconId) drawn
// `sizePx` pixels square (a null image for an unknown one), and the id of
// the icon its windows carry (0: none).
struct ProgramResources {
  const DialogTemplate* (*dialogTemplate)(UINT id) = nullptr;
  QImage (*iconImage)(UINT id, int sizePx) = nullptr;
  UINT windowIcon = 0;
};
void SetProgramResources(ProgramResources resources);
// A template registered ahead, else the program's; nullptr when neither has it.
const DialogTemplate* FindDialogTemplate(UINT id);
// The program's icon; a null image without one.
QImage FindIconImage(UINT id, int sizePx);
// The program's window icon at the sizes desktops ask for; a null icon without one.
QIcon ProgramWindowIcon();

// Dialog units to pixels at zoom 1: 135 units fill the 240-pixel-wide screen.
constexpr double kPixelsPerUnitX = 240.0 / 135.0;
constexpr double kPixelsPerUnitY = 5.0 / 3.0;
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// Makes a template known by its id ahead of the program's (tests use ids
// from 9000 on for templates of their own). The template must outlive its use.
void RegisterDialogTemplate(const DialogTemplate* dialogTemplate);
}  // namespace platform
