#include "reception/fix_text.h"

#include "platform/events/waits.h"
#include "reception/receiver_state.h"

void TakeFixType(int fixType) {
  switch (fixType) {
    case 1:
      if (g_fixSeen == 1) Sleep(100);  // Deliberate: a lost fix pauses the loop briefly
      g_fixText = L"No" + g_dgpsSuffix;
      break;
    case 2:
      g_fixText = L"2D" + g_dgpsSuffix;
      g_fixSeen = 1;
      break;
    case 3:
      g_fixText = L"3D" + g_dgpsSuffix;
      g_fixSeen = 1;
      break;
    default:
      break;
  }
}
