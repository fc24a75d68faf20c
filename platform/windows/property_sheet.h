// Dialogs built from templates, property pages and the property sheet that
// holds them: tabs along the bottom, a page's window and controls created the
// first time it is shown, OnSetActive/OnKillActive on tab changes.
#pragma once
#include <vector>

#include "platform/windows/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId);
  UINT GetTemplateId() const { return m_templateId; }
  // Default: UpdateData(FALSE), which binds the control members; returns TRUE.
  virtual BOOL OnInitDialog();
  // Keyboard navigation is Qt's own, so nothing is taken here.
  BOOL IsDialogMessage(MSG* msg);
  // Creates the window and every control of the template inside `parent`,
  // then runs OnInitDialog. Does nothing if the window exists.
  BOOL CreateFromTemplate(QWidget* parent);

 private:
  UINT m_templateId;
};

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId);
  // Default: after the first activation, UpdateData(FALSE); returns TRUE.
  virtual BOOL OnSetActive();
  // Default: UpdateData(TRUE); a refused value keeps the page current.
  virtual BOOL OnKillActive();
  // The sheet is being closed: default runs OnCancel.
  virtual void OnReset();
  virtual void OnCancel();
  CString GetCaption() const;

 private:
  bool m_firstSetActive = true;
  friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
 public:
  CPropertySheet();
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return int(m_pages.size()); }
  CPropertyPage* GetPage(int index) const { return m_pages.at(std::size_t(index)); }
  int GetActiveIndex() const { return m_active; }
  CPropertyPage* GetActivePage() const;

  // Shows the sheet and runs its modal loop until it is closed; IDCANCEL.
  int DoModal();
  // Shows the sheet without a modal run (tests and headless drivers pump themselves).
  BOOL Create();
  // Changes the current tab as a user's tab click would, when dispatched now.
  BOOL SetActivePage(int index);
  // Closes the sheet as the window's close button does: pages get OnReset,
  // the modal run ends.
  void EndSheet();
  bool IsEnded() const { return m_ended; }

  // The sheet whose modal run is in progress, else the one shown by Create,
  // or nullptr.
  static CPropertySheet* Current();
  // Screen zoom for desktop screens (1 = the handheld's 240-pixel width);
  // takes effect when called before the application starts.
  static void SetZoom(double zoom);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowSheetWindow();
  void ActivatePage(int index);
  // Handles a tab change: the old page may refuse to be left.
  bool SelectTab(int index);
  // Shows the current page's tab again without a notification.
  void ShowActiveTab();
  void AddTab(CPropertyPage* page);

  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  int m_startPage = 0;
  bool m_ended = false;
  struct SheetWidgets;
  std::unique_ptr<SheetWidgets> m_widgets;
};

class CWinApp {
 public:
  explicit CWinApp(const wchar_t* appName = nullptr);
  virtual ~CWinApp();
  virtual BOOL InitInstance();
  static CWinApp* Current();
};
