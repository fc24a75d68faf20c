// The report list: what the program sets is kept in the window's record and
// handed to a Qt tree view of one level as a control's text is (presentation),
// only the cells that differ from what it shows.
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "platform/windows/window_impl.h"

namespace platform {
namespace {

Qt::Alignment AlignmentOf(int format) {
  switch (format) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void SetText(QTreeWidgetItem* item, int column, const CString& text) {
  const QString shown = QString::fromStdWString(text.str());
  if (item->text(column) != shown) item->setText(column, shown);
}

}  // namespace

QWidget* MakeListView(QWidget* parent, HWND hwnd) {
  auto* tree = new QTreeWidget(parent);
  tree->setRootIsDecorated(false);
  tree->setItemsExpandable(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setColumnCount(0);
  // Bars that never come and go: the columns keep their widths as rows come.
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* header = tree->header();
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Fixed);
  hwnd->list = std::make_unique<ListContents>();
  hwnd->defaultOwner = std::make_unique<CListCtrl>();
  return tree;
}

void ShowListContents(HWND hwnd) {
  auto* tree = qobject_cast<QTreeWidget*>(hwnd->widget.data());
  if (!tree || !hwnd->list) return;
  const ListContents& list = *hwnd->list;
  const int columns = int(list.columns.size());
  if (tree->columnCount() != columns) tree->setColumnCount(columns);
  QTreeWidgetItem* header = tree->headerItem();
  for (int c = 0; c < columns; ++c) {
    const ListColumn& column = list.columns[std::size_t(c)];
    SetText(header, c, column.heading);
    if (header->textAlignment(c) != int(AlignmentOf(column.format))) header->setTextAlignment(c, AlignmentOf(column.format));
    if (column.width >= 0 && tree->columnWidth(c) != column.width) tree->setColumnWidth(c, column.width);
  }
  const int rows = int(list.rows.size());
  while (tree->topLevelItemCount() > rows) delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
  for (int r = 0; r < rows; ++r) {
    QTreeWidgetItem* item = r < tree->topLevelItemCount() ? tree->topLevelItem(r) : new QTreeWidgetItem(tree);
    const std::vector<CString>& cells = list.rows[std::size_t(r)];
    for (int c = 0; c < columns; ++c) {
      if (item->textAlignment(c) != int(AlignmentOf(list.columns[std::size_t(c)].format)))
        item->setTextAlignment(c, AlignmentOf(list.columns[std::size_t(c)].format));
      SetText(item, c, std::size_t(c) < cells.size() ? cells[std::size_t(c)] : CString());
    }
  }
}

}  // namespace platform

namespace {

ListContents* ListOf(HWND hwnd) { return platform::IsLiveWindow(hwnd) ? hwnd->list.get() : nullptr; }

}  // namespace

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int format, int width) {
  ListContents* list = ListOf(m_hWnd);
  if (!list || column < 0) return -1;
  column = std::min(column, int(list->columns.size()));
  list->columns.insert(list->columns.begin() + column, {CString(heading ? heading : L""), format, width});
  // A row keeps its first text (its label) through the first column's insertion.
  if (list->columns.size() > 1) {
    for (std::vector<CString>& row : list->rows) row.insert(row.begin() + std::min(column, int(row.size())), CString());
  }
  platform::ControlTextChanged(m_hWnd);
  return column;
}

int CListCtrl::GetItemCount() const {
  const ListContents* list = ListOf(m_hWnd);
  return list ? int(list->rows.size()) : 0;
}

int CListCtrl::InsertItem(int item, const wchar_t* text) {
  ListContents* list = ListOf(m_hWnd);
  if (!list || item < 0) return -1;
  item = std::min(item, int(list->rows.size()));
  std::vector<CString> row(std::max<std::size_t>(1, list->columns.size()));
  row[0] = CString(text ? text : L"");
  list->rows.insert(list->rows.begin() + item, std::move(row));
  platform::ControlTextChanged(m_hWnd);
  return item;
}

BOOL CListCtrl::DeleteItem(int item) {
  ListContents* list = ListOf(m_hWnd);
  if (!list || item < 0 || item >= int(list->rows.size())) return FALSE;
  list->rows.erase(list->rows.begin() + item);
  platform::ControlTextChanged(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  ListContents* list = ListOf(m_hWnd);
  if (!list) return FALSE;
  list->rows.clear();
  platform::ControlTextChanged(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const wchar_t* text) {
  ListContents* list = ListOf(m_hWnd);
  if (!list || item < 0 || item >= int(list->rows.size()) || subItem < 0) return FALSE;
  std::vector<CString>& row = list->rows[std::size_t(item)];
  if (subItem >= int(row.size())) return FALSE;
  const CString value(text ? text : L"");
  if (row[std::size_t(subItem)] == value) return TRUE;
  row[std::size_t(subItem)] = value;
  platform::ControlTextChanged(m_hWnd);
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  const ListContents* list = ListOf(m_hWnd);
  if (!list || item < 0 || item >= int(list->rows.size()) || subItem < 0) return CString();
  const std::vector<CString>& row = list->rows[std::size_t(item)];
  return subItem < int(row.size()) ? row[std::size_t(subItem)] : CString();
}
