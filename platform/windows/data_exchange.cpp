// Data exchange as the class framework does it: numbers travel as text, a
// text that does not read as the number, or a value out of range, is refused
// with the framework's message, and the rest of that pass is skipped.
#include "platform/windows/data_exchange.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <charconv>
#include <climits>
#include <cwctype>
#include <optional>
#include <string>

#include "platform/windows/window_impl.h"

namespace {

// Callers treat a null result as nothing to exchange and return without touching the value or
// failing the pass.
CWnd* Control(CDataExchange* dx, int id) { return dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr; }

// The text between leading and trailing blanks, as ASCII; nullopt when some
// other character is in it.
std::optional<std::string> Trimmed(const CString& text) {
  const std::wstring& wide = text.str();
  std::size_t first = 0, last = wide.size();
  while (first < last && std::iswspace(wint_t(wide[first]))) ++first;
  while (last > first && std::iswspace(wint_t(wide[last - 1]))) --last;
  std::string ascii;
  for (std::size_t i = first; i < last; ++i) {
    // Refusing everything above 0x7F makes the cast to char lossless and keeps digits of other
    // scripts out of the number readers.
    if (wide[i] > 0x7F) return std::nullopt;
    ascii += char(wide[i]);
  }
  return ascii;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Reads an optionally signed decimal whose magnitude fits in 32 bits, so " -42 " gives -42. The
// result is wider than int, and a caller with a narrower target must check the range itself.
std::optional<long long> ReadInteger(const CString& text, bool allowSign) {
  auto trimmed = Trimmed(text);
  if (!trimmed) return std::nullopt;
  std::string digits = *trimmed;
  bool negative = false;
  // Without allowSign a leading "+" or "-" stays in the text and is then refused by AllDigits.
  if (allowSign && !digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.erase(0, 1);
  }
  // This also refuses an empty field and a sign with nothing after it.
  if (!AllDigits(digits)) return std::nullopt;
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error != std::errc() || magnitude > 0xFFFFFFFFull) return std::nullopt;
  return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
}

// Sign, digits with at most one point, and an optional exponent; nothing else
// ("inf", "nan" and hexadecimal forms are not numbers to a user).
std::optional<double> ReadDouble(const CString& text) {
  auto trimmed = Trimmed(text);
  if (!trimmed) return std::nullopt;
  std::string number = *trimmed;
  // from_chars accepts a leading minus but no plus.
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  const std::size_t exponent = number.find_first_of("eE");
  const std::string mantissa = number.substr(0, exponent);
  const std::size_t start = !mantissa.empty() && mantissa[0] == '-' ? 1 : 0;
  const std::size_t point = mantissa.find('.', start);
  // For "-1.5e3" the mantissa is "-1.5", start is 1 and point is 2, so whole is "1" and fraction
  // is "5". A second point would end up in the fraction and fail the digit test.
  const std::string whole = mantissa.substr(start, point == std::string::npos ? std::string::npos : point - start);
  const std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
  // One side of the point may be empty, as in "5." or ".5", but not both.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if ((!whole.empty() && !AllDigits(whole)) || (!fraction.empty() && !AllDigits(fraction))) return std::nullopt;
  if (exponent != std::string::npos) {
    std::string power = number.substr(exponent + 1);
    if (!power.empty() && (power[0] == '-' || power[0] == '+')) power.erase(0, 1);
    if (!AllDigits(power)) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A well-formed number too large for a double, such as 1e999, is refused here.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// The controls of the radio group that starts at `firstId`.
std::vector<QRadioButton*> RadioGroup(CDataExchange* dx, int firstId) {
  std::vector<QRadioButton*> group;
  HWND dialog = dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr;
  HWND first = platform::FindChild(dialog, firstId);
  if (!first || first->kind != ControlKind::RadioButton) return group;
  bool inGroup = false;
  for (HWND child : dialog->children) {
    // The first button is tested before the end condition because it may itself carry CS_GROUP.
    // With A (CS_GROUP), B and C (CS_GROUP), the group of A is A and B.
    if (child == first) inGroup = true;
    else if (inGroup && (child->kind != ControlKind::RadioButton || (child->style & CS_GROUP))) break;
    if (inGroup) {
      if (auto* button = qobject_cast<QRadioButton*>(child->widget.data())) group.push_back(button);
    }
  }
  return group;
}

}  // namespace

void CDataExchange::Fail(const wchar_t* message) {
  // Only the first failure of a pass shows a message.
  if (m_failed) return;
  m_failed = true;
  AfxMessageBox(message, MB_OK);
}

// Binds the control in either direction of exchange. One that already has a window is left alone,
// so repeated passes do not attach it again.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (dx->Failed() || control.m_hWnd) return;
  HWND dialog = dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr;
  if (HWND hwnd = platform::FindChild(dialog, id)) control.SubclassWindow(hwnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  CWnd* control = Control(dx, id);
  if (dx->Failed() || !control) return;
  if (dx->m_bSaveAndValidate) value = control->GetWindowText();
  else control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* control = Control(dx, id);
  if (dx->Failed() || !control) return;
  if (!dx->m_bSaveAndValidate) {
    control->SetWindowText(CString::Formatted(L"%d", value));
    return;
  }
  const auto number = ReadInteger(control->GetWindowText(), true);
  // ReadInteger lets 3000000000 through, which does not fit an int. On refusal the member keeps
  // its old value.
  if (!number || *number < INT_MIN || *number > INT_MAX) {
    dx->Fail(L"Please enter an integer.");
    return;
  }
  value = int(*number);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  CWnd* control = Control(dx, id);
  if (dx->Failed() || !control) return;
  if (!dx->m_bSaveAndValidate) {
    control->SetWindowText(CString::Formatted(L"%u", value));
    return;
  }
  // No range check follows, since the reader's limit of 4294967295 is also the largest 32-bit
  // UINT.
  const auto number = ReadInteger(control->GetWindowText(), false);
  if (!number) {
    dx->Fail(L"Please enter a positive integer.");
    return;
  }
  value = UINT(*number);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  CWnd* control = Control(dx, id);
  if (dx->Failed() || !control) return;
  if (!dx->m_bSaveAndValidate) {
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3; digits
    // beyond that are lost when the text is read back.
    control->SetWindowText(CString::Formatted(L"%.15g", value));
    return;
  }
  const auto number = ReadDouble(control->GetWindowText());
  if (!number) {
    dx->Fail(L"Please enter a number.");
    return;
  }
  value = *number;
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
  if (dx->Failed()) return;
  const auto group = RadioGroup(dx, firstId);
  if (group.empty()) return;
  if (dx->m_bSaveAndValidate) {
    // Stays -1 when no button is checked.
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group[i]->isChecked()) value = int(i);
    }
    return;
  }
  // Unchecking all is not allowed in an exclusive group.
  QButtonGroup* buttons = group.front()->group();
  // With exclusivity lifted, a value that matches no index, such as -1, can clear the whole group.
  if (buttons) buttons->setExclusive(false);
  for (std::size_t i = 0; i < group.size(); ++i) group[i]->setChecked(int(i) == value);
  if (buttons) buttons->setExclusive(true);
}

// Call it after the DDX_Text for the same member. Both bounds are allowed, so for 1 to 10 the
// value 10 passes and 11 fails. By then the member already holds the refused value; only the pass
// is marked failed.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  if (!dx->m_bSaveAndValidate || dx->Failed() || (value >= minValue && value <= maxValue)) return;
  dx->Fail(CString::Formatted(L"Please enter an integer between %d and %d.", minValue, maxValue));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
  if (!dx->m_bSaveAndValidate || dx->Failed() || (value >= minValue && value <= maxValue)) return;
  dx->Fail(CString::Formatted(L"Please enter an integer between %u and %u.", minValue, maxValue));
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
  // Written as a test for being inside the range, so a NaN would be refused too.
  if (!dx->m_bSaveAndValidate || dx->Failed() || (value >= minValue && value <= maxValue)) return;
  // The temporary string lives until Fail returns, so the message pointer stays valid while the
  // box is shown.
  dx->Fail(CString::Formatted(L"Please enter a number between %.15g and %.15g.", minValue, maxValue));
}
