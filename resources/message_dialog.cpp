#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace message_dialog;
  return {IDD_MESSAGE, L"Message", 135, 125, {
      Edit(IDC_MESSAGES, 5, 17, 128, 106, CS_MULTILINE | CS_READONLY | CS_VSCROLL | CS_HSCROLL),
      Label(L"Line Numbers", 9, 4, 47, 8, CS_NONE, IDC_LINE_LIMIT_LABEL),
      Edit(IDC_LINE_LIMIT, 61, 2, 28, 14, CS_CENTER | CS_READONLY),
      Button(IDC_STOP, L"Stop", 114, 2, 20, 14),
      Button(IDC_RUN, L"Run", 93, 2, 20, 14, CS_DISABLED),
  }};
}

}  // namespace

const DialogTemplate& MessageDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
