#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  return {IDD_MESSAGE, L"Message", 135, 125, {
      Edit(1006, 5, 17, 128, 106, CS_MULTILINE | CS_READONLY | CS_VSCROLL | CS_HSCROLL),
      Label(L"Line Numbers", 9, 4, 47, 8, CS_NONE, 1056),
      Edit(1014, 61, 2, 28, 14, CS_CENTER | CS_READONLY),
      Button(1015, L"Stop", 114, 2, 20, 14),
      Button(1016, L"Run", 93, 2, 20, 14, CS_DISABLED),
  }};
}

}  // namespace

const DialogTemplate& MessageDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
