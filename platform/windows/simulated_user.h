// A user at the controls, for tests and the headless modes: each action goes
// through the control's Qt widget, so it reaches the page as a message
// through our queue, exactly as real input does. Input a user cannot give (a
// hidden or disabled control, a read-only edit, a list item that is not
// there) is not given.
#pragma once
#include "platform/windows/wnd.h"

namespace platform {

enum class UserInput { kGiven, kUnreachable, kNoSuchControl, kWrongKind };

// Clicks a button.
UserInput ClickAsUser(CWnd& page, int id);
// Picks list item `index` from the drop-down list (CBN_SELCHANGE).
UserInput PickAsUser(CWnd& page, int id, int index);
// Replaces an edit's text as typing does (EN_CHANGE).
UserInput TypeAsUser(CWnd& page, int id, const wchar_t* text);
// Moves the focus out of a control (EN_KILLFOCUS for an edit).
UserInput LeaveAsUser(CWnd& page, int id);

}  // namespace platform
