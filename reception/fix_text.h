// The fix as the store keeps it: a text for the pages, and whether the
// session has had a fix.
#pragma once

// Takes a receiver's fix type: 1 gives "No", 2 "2D" and 3 "3D" in
// g_fixText, each followed by g_dgpsSuffix, and 2 and 3 set g_fixSeen; any
// other type keeps the text as it is.
void TakeFixType(int fixType);
