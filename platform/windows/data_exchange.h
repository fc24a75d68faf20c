// Data exchange between page members and controls, with range validation. A
// refused value shows a message naming the problem and fails the exchange;
// later exchange calls in the same pass then do nothing.
#pragma once
#include "platform/windows/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  bool Failed() const { return m_failed; }
  // Shows the message and marks the exchange failed.
  void Fail(const wchar_t* message);

 private:
  bool m_failed = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// Index of the checked radio button of the group starting at firstId (-1: none).
void DDX_Radio(CDataExchange* dx, int firstId, int& value);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
