// Controls of a dialog template as Qt widgets. What the user does to them is
// posted to the dialog as WM_COMMAND; what the program does posts nothing.
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/events/qt_delivery.h"
#include "platform/events/scheduled_input.h"
#include "platform/windows/log_view.h"
#include "platform/windows/window_impl.h"

namespace platform {
namespace {

QString ToQt(const CString& text) { return QString::fromStdWString(text.str()); }

// Static text takes "&&" for "&" and "&x" as a mnemonic, as the system's
// static controls do; buttons and group boxes get the same from Qt itself.
QString LabelText(const CString& text) {
  std::wstring shown;
  const std::wstring& raw = text.str();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == L'&' && i + 1 < raw.size()) ++i;
    else if (raw[i] == L'&') continue;
    shown += raw[i];
  }
  return QString::fromStdWString(shown);
}

// A multi-line edit keeps CR LF line ends in its text; Qt shows plain LF.
QString MultiLineText(const CString& text) {
  QString shown = ToQt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// Space a one-line edit keeps free inside its contents on either side.
constexpr int kLineEditSideMargin = 2;
// The narrowest a field's text is drawn, in percent of its normal width.
constexpr int kNarrowestStretch = 50;

// A text's width in `font`. Measuring shapes the text, and the fields show
// the same few texts again and again (SNRs, PRNs, fix texts): each is
// measured once, up to a bound.
int TextWidth(const QFont& font, const QString& text) {
  constexpr qsizetype kMeasuredTexts = 4096;
  struct Measured {
    QFont font;
    QHash<QString, int> widths;
  };
  static std::vector<Measured> fonts;  // the page's font and its narrower ones
  auto measured = std::find_if(fonts.begin(), fonts.end(), [&font](const Measured& m) { return m.font == font; });
  if (measured == fonts.end()) measured = fonts.insert(fonts.end(), {font, {}});
  QHash<QString, int>& widths = measured->widths;
  if (const auto known = widths.constFind(text); known != widths.cend()) return *known;
  if (widths.size() >= kMeasuredTexts) widths.clear();
  const int width = QFontMetrics(font).horizontalAdvance(text);
  widths.insert(text, width);
  return width;
}

bool TextFits(const QLineEdit* edit, const QFont& font) {
  const QMargins margins = edit->textMargins();
  const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * kLineEditSideMargin;
  return TextWidth(font, edit->text()) <= room;
}

// Mended: a read-only field shows its whole text. An edit scrolls a text wider
// than itself to its end, so PRN 123 in a two-digit field read "23"; such a
// text is drawn narrower instead, the field keeping its size. A text that
// fits keeps the page's font.
void FitReadOnlyText(QLineEdit* edit) {
  const QFont pageFont = edit->parentWidget() ? edit->parentWidget()->font() : edit->font();
  if (!edit->isReadOnly() || TextFits(edit, pageFont)) {
    if (edit->testAttribute(Qt::WA_SetFont)) edit->setFont(QFont());  // the page's font again
    return;
  }
  QFont narrow = pageFont;
  for (int stretch = 95; stretch >= kNarrowestStretch; stretch -= 5) {
    narrow.setStretch(stretch);
    if (TextFits(edit, narrow)) break;
  }
  edit->setFont(narrow);
}

// Fits an edit's text when it is about to be painted: texts set many times
// between two paints are measured once, and a text that stays is not again.
class FitTextBeforePaint : public QObject {
 public:
  explicit FitTextBeforePaint(QLineEdit* edit) : QObject(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* edit = static_cast<QLineEdit*>(watched);
    if (edit->text() != m_fitted || edit->isReadOnly() != m_readOnly) {
      FitReadOnlyText(edit);
      m_fitted = edit->text();
      m_readOnly = edit->isReadOnly();
    }
    return false;
  }

 private:
  QString m_fitted;
  bool m_readOnly = false;
};

bool DisabledAt(HWND control, Millis when) {
  return !control->enabled || (when >= control->disabledAt && when < control->enabledAgainAt);
}

void Notify(HWND control, UINT code) {
  if (!IsLiveWindow(control) || DisabledAt(control, InputTime())) return;
  PostMessageW(control->parent, WM_COMMAND, MAKEWPARAM(UINT(control->id), code), LPARAM(control));
}

// Shows an owner-drawn window's pixels (with a 1-pixel frame for bordered
// progress bars, whose client area lies inside it).
class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(QWidget* parent, const QImage* surface, int border)
      : QWidget(parent), m_surface(surface), m_border(border) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Mended: the frame is filled, not stroked: a stroked line covers half
    // of its pixels once Qt scales the window.
    if (m_border) painter.fillRect(rect(), Qt::black);
    painter.drawImage(m_border, m_border, *m_surface);
  }

 private:
  const QImage* m_surface;
  int m_border;
};

// Focus leaving an edit as the user moves it. Mended: a window losing
// activation (a message box coming up) does not count, or validation would loop.
class FocusOutNotifier : public QObject {
 public:
  FocusOutNotifier(QObject* parent, HWND control) : QObject(parent), m_control(control) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        Notify(m_control, EN_KILLFOCUS);
      }
    }
    return false;
  }

 private:
  HWND m_control;
};

bool SortsBefore(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    const wint_t x = std::towlower(wint_t(*a)), y = std::towlower(wint_t(*b));
    if (x != y || !*a) return x < y;
  }
}

QWidget* MakeLabel(QWidget* parent, const ControlTemplate& t, HWND hwnd) {
  auto* label = new QLabel(LabelText(hwnd->text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment((t.style & CS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  hwnd->defaultOwner = std::make_unique<CStatic>();
  return label;
}

QWidget* MakeIcon(QWidget* parent, const ControlTemplate& t, HWND hwnd, const QRect& rect) {
  auto* label = new QLabel(parent);
  const QImage image = FindIconImage(UINT(t.iconId), std::min(rect.width(), rect.height()));
  if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  hwnd->defaultOwner = std::make_unique<CStatic>();
  return label;
}

QWidget* MakeGroupBox(QWidget* parent, HWND hwnd) {
  auto* box = new QGroupBox(ToQt(hwnd->text), parent);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  hwnd->defaultOwner = std::make_unique<CButton>();
  return box;
}

QWidget* MakeEdit(QWidget* parent, const ControlTemplate& t, HWND hwnd) {
  QWidget* widget;
  if (t.style & CS_MULTILINE) {
    // The program's multi-line edits are views it fills: read-only, unwrapped.
    auto* view = new LogView(parent);
    view->ShowScrollBars(t.style & CS_VSCROLL, t.style & CS_HSCROLL);
    if (t.style & CS_NOBORDER) view->setFrameShape(QFrame::NoFrame);
    view->SetText(MultiLineText(hwnd->text));
    widget = view;
  } else {
    auto* edit = new QLineEdit(ToQt(hwnd->text), parent);
    edit->setReadOnly(t.style & CS_READONLY);
    edit->setFrame(!(t.style & CS_NOBORDER));
    edit->setAlignment((t.style & CS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd] { Notify(hwnd, EN_CHANGE); });
    edit->installEventFilter(new FitTextBeforePaint(edit));
    widget = edit;
  }
  widget->installEventFilter(new FocusOutNotifier(widget, hwnd));
  hwnd->defaultOwner = std::make_unique<CEdit>();
  return widget;
}

QWidget* MakePushButton(QWidget* parent, HWND hwnd) {
  auto* button = new QPushButton(ToQt(hwnd->text), parent);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [hwnd] { Notify(hwnd, BN_CLICKED); });
  hwnd->defaultOwner = std::make_unique<CButton>();
  return button;
}

// A radio group starts at a button marked first of its group or at a radio
// button that does not follow another one.
QButtonGroup* RadioGroupFor(HWND dialog, HWND hwnd, QWidget* parent) {
  const auto& siblings = dialog->children;
  const auto self = std::find(siblings.begin(), siblings.end(), hwnd);
  if (!(hwnd->style & CS_GROUP) && self != siblings.begin()) {
    HWND previous = *(self - 1);
    if (previous->kind == ControlKind::RadioButton && previous->widget) {
      if (auto* button = qobject_cast<QRadioButton*>(previous->widget.data())) return button->group();
    }
  }
  return new QButtonGroup(parent);
}

QWidget* MakeRadioButton(QWidget* parent, HWND dialog, HWND hwnd) {
  auto* button = new QRadioButton(ToQt(hwnd->text), parent);
  RadioGroupFor(dialog, hwnd, parent)->addButton(button);
  QObject::connect(button, &QRadioButton::clicked, button, [hwnd] { Notify(hwnd, BN_CLICKED); });
  hwnd->defaultOwner = std::make_unique<CButton>();
  return button;
}

QWidget* MakeDropDownList(QWidget* parent, const ControlTemplate& t, HWND hwnd) {
  auto* combo = new QComboBox(parent);
  std::vector<const wchar_t*> items = t.items;
  if (t.style & CS_SORTED) std::stable_sort(items.begin(), items.end(), SortsBefore);
  for (const wchar_t* item : items) combo->addItem(QString::fromWCharArray(item ? item : L""));
  combo->setCurrentIndex(-1);  // a new list has no selection
  QObject::connect(combo, &QComboBox::activated, combo, [hwnd] { Notify(hwnd, CBN_SELCHANGE); });
  hwnd->defaultOwner = std::make_unique<CComboBox>();
  return combo;
}

QWidget* MakeSurface(QWidget* parent, HWND hwnd, int border, CWnd* defaultOwner) {
  const int width = std::max(0, hwnd->width - 2 * border), height = std::max(0, hwnd->height - 2 * border);
  hwnd->surface = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  hwnd->surface->fill(Qt::white);
  hwnd->defaultOwner.reset(defaultOwner);
  return new SurfaceWidget(parent, hwnd->surface.get(), border);
}

// A closed drop-down list is one line high; the template's height is that of
// the opened list.
constexpr int kClosedListHeightUnits = 12;

}  // namespace

HWND CreateControl(HWND dialog, const ControlTemplate& t) {
  HWND hwnd = NewWindow(WindowRole::Control, dialog);
  hwnd->kind = t.kind;
  hwnd->id = t.id;
  hwnd->style = t.style;
  hwnd->text = CString(t.text);

  const int left = DialogUnitsToPixelsX(t.x), top = DialogUnitsToPixelsY(t.y);
  const int heightUnits = t.kind == ControlKind::DropDownList ? std::min(t.cy, kClosedListHeightUnits) : t.cy;
  QRect rect(left, top, DialogUnitsToPixelsX(t.x + t.cx) - left, DialogUnitsToPixelsY(t.y + heightUnits) - top);
  hwnd->width = rect.width();
  hwnd->height = rect.height();

  QWidget* parent = dialog->widget;
  QWidget* widget = nullptr;
  switch (t.kind) {
    case ControlKind::Label: widget = MakeLabel(parent, t, hwnd); break;
    case ControlKind::Icon: widget = MakeIcon(parent, t, hwnd, rect); break;
    case ControlKind::GroupBox: widget = MakeGroupBox(parent, hwnd); break;
    case ControlKind::Edit: widget = MakeEdit(parent, t, hwnd); break;
    case ControlKind::PushButton: widget = MakePushButton(parent, hwnd); break;
    case ControlKind::RadioButton: widget = MakeRadioButton(parent, dialog, hwnd); break;
    case ControlKind::DropDownList: widget = MakeDropDownList(parent, t, hwnd); break;
    case ControlKind::ProgressBar:
      widget = MakeSurface(parent, hwnd, t.style & CS_BORDER ? 1 : 0, new CProgressCtrl);
      break;
    case ControlKind::OwnerDrawButton: widget = MakeSurface(parent, hwnd, 0, new CButton); break;
    case ControlKind::ListView: widget = MakeListView(parent, hwnd); break;
  }
  hwnd->widget = widget;
  hwnd->owner = hwnd->defaultOwner.get();
  hwnd->owner->m_hWnd = hwnd;

  widget->setGeometry(rect);
  // Group boxes frame the controls listed before them; they stay underneath.
  if (t.kind == ControlKind::GroupBox) widget->lower();
  hwnd->enabled = !(t.style & CS_DISABLED);
  widget->setEnabled(hwnd->enabled);
  hwnd->shown = !(t.style & CS_HIDDEN);
  widget->setVisible(hwnd->shown);
  return hwnd;
}

// Mended: input a user aimed at a control while it was disabled is dropped. A
// sending handler blocks for seconds with its button disabled; a click made
// meanwhile used to reach the button once it was enabled again, and the whole
// send ran a second time. So: disabling drops the control's input still
// queued; before it is enabled again Qt hands over the input it holds, which
// the disabled widget refuses; and input scheduled for a moment when it was
// disabled is refused however late it runs (Notify).
void SetWindowEnabled(HWND hwnd, bool enable) {
  if (enable && !hwnd->enabled) {
    DeliverHeldInput();
    hwnd->enabledAgainAt = Clock::Now();
  } else if (!enable && hwnd->enabled) {
    hwnd->disabledAt = Clock::Now();
    ForgetQueuedInput(hwnd);
  }
  hwnd->enabled = enable;
  if (hwnd->widget) hwnd->widget->setEnabled(enable);
}

void ApplyControlText(HWND hwnd, const CString& text) {
  // Only an edit's text can have changed behind our back (the user typed).
  const bool unchanged = hwnd->text == text && hwnd->kind != ControlKind::Edit;
  hwnd->text = text;
  QWidget* widget = hwnd->widget;
  if (!widget || unchanged) return;
  if (hwnd->role != WindowRole::Control) {
    widget->setWindowTitle(ToQt(text));
    return;
  }
  switch (hwnd->kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
    case ControlKind::Edit: ControlTextChanged(hwnd); break;
    default: break;  // a list, icon or surface shows no text of its own
  }
}

void ShowControlText(HWND hwnd) {
  QWidget* widget = hwnd->widget;
  if (!widget) return;
  const CString& text = hwnd->text;
  switch (hwnd->kind) {
    case ControlKind::Label: {
      auto* label = static_cast<QLabel*>(widget);
      const QString shown = LabelText(text);
      if (label->text() != shown) label->setText(shown);
      break;
    }
    case ControlKind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(ToQt(text)); break;
    case ControlKind::PushButton:
    case ControlKind::RadioButton: static_cast<QAbstractButton*>(widget)->setText(ToQt(text)); break;
    case ControlKind::Edit:
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // An edit the user can change keeps the full reset (caret at the end, no undo).
        const QString shown = ToQt(text);
        if (!edit->isReadOnly() || edit->text() != shown) edit->setText(shown);
      } else if (auto* view = dynamic_cast<LogView*>(widget)) {
        view->SetText(MultiLineText(text));
      }
      break;
    case ControlKind::ListView: ShowListContents(hwnd); break;
    default: break;
  }
}

}  // namespace platform
