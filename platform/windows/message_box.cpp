#include "platform/windows/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "platform/base/clock.h"
#include "platform/events/message_queue.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/window_impl.h"

namespace platform {
namespace {

MessageBoxResponder& Responder() {
  static auto* responder = new MessageBoxResponder;
  return *responder;
}

int DefaultAnswer(UINT type) { return (type & MB_YESNO) == MB_YESNO ? IDNO : IDOK; }

QMessageBox::Icon IconFor(UINT type) {
  if (type & MB_ICONERROR) return QMessageBox::Critical;
  if (type & MB_ICONQUESTION) return QMessageBox::Question;
  return QMessageBox::NoIcon;
}

// Over the window the user works in. Without a window manager, or right after
// another box has gone, no window is active; the sheet is then the one.
QWidget* BoxParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  const CPropertySheet* sheet = CPropertySheet::Current();
  QWidget* sheetWindow = sheet && sheet->m_hWnd ? sheet->m_hWnd->widget.data() : nullptr;
  return sheetWindow && sheetWindow->isVisible() ? sheetWindow : nullptr;
}

// A real box: modal for the user while our pump keeps dispatching, so the
// pages' timers tick on underneath it.
int ShowWindowBox(const CString& text, const CString& caption, UINT type) {
  const bool yesNo = (type & MB_YESNO) == MB_YESNO;
  QPointer<QMessageBox> box = new QMessageBox(IconFor(type), QString::fromStdWString(caption.str()),
                                              QString::fromStdWString(text.str()),
                                              yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                              BoxParent());
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  int answer = 0;
  QObject::connect(box, &QMessageBox::finished, box, [&answer, yesNo](int result) {
    answer = !yesNo ? IDOK : result == QMessageBox::Yes ? IDYES : IDNO;
  });
  box->show();
  // On the virtual clock only scheduled input can answer; without any the
  // box takes its default answer rather than wait forever.
  if (!RunMessageLoopUntil([&] { return answer != 0 || !box; })) answer = DefaultAnswer(type);
  delete box.data();
  return answer != 0 ? answer : DefaultAnswer(type);
}

}  // namespace

const wchar_t* const kDefaultMessageBoxCaption = L"gpsview";

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

int ShowMessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
  const MessageBoxCall call{CString(text), CString(caption ? caption : kDefaultMessageBoxCaption), type,
                            Clock::Now()};
  if (Responder()) {
    // The responder answers as the user would, looking at what the pages show.
    const OutsideHandlers outside;
    return Responder()(call);
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return DefaultAnswer(type);
  return ShowWindowBox(call.text, call.caption, type);
}

}  // namespace platform
