// A user at the controls, for the headless modes: each action goes through
// the control's Qt widget, so it reaches the page as a message through our
// queue, exactly as a real click would.
#pragma once
#include "platform/wnd.h"

namespace app {

// Clicks a button that is shown and enabled; false if the user could not.
bool ClickControl(CWnd& page, int id);
// Picks list item `index`, as the user's choice from the drop-down list.
bool PickItem(CWnd& page, int id, int index);

}  // namespace app
