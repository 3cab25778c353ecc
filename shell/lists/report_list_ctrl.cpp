#include "shell/lists/report_list_ctrl.h"

#include <wx/utils.h>

#include "display/window_messages.h"

namespace {

// A list is made with a real size: GTK warns about widgets laid out below their minimum.
const wxSize kInitialSize(192, 100);

}  // namespace

CReportListCtrl::CReportListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxPoint(0, 0), kInitialSize, wxLC_REPORT | wxLC_VIRTUAL) {
    Bind(wxEVT_LIST_COL_CLICK, &CReportListCtrl::OnColumnClick, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &CReportListCtrl::OnColumnEndDrag, this);
    Bind(wxEVT_CONTEXT_MENU, &CReportListCtrl::OnContextMenu, this);
    Bind(wxEVT_IDLE, &CReportListCtrl::OnIdle, this);
}

void CReportListCtrl::SetRowCount(int rows) {
    // A list emptied forgets what was chosen. wx keeps rows chosen as a range over most of the
    // list as "all but these", which a list filled again applies to every new row, the totals
    // row too: the next Delete would take files nobody chose.
    if (rows == 0) {
        DeleteAllItems();
    }
    SetItemCount(rows);
    Refresh();
}

void CReportListCtrl::ResetRows(int rows) {
    DeleteAllItems();
    CReportListCtrl::SetRowCount(rows);
}

void CReportListCtrl::SetColumns(const std::vector<ListColumn>& columns) {
    DeleteAllColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& c = columns[i];
        InsertColumn(static_cast<long>(i), wxString::FromUTF8(c.caption),
                     c.format == kColumnRight ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, c.width);
    }
    m_arrowColumn = -1;
    m_arrowDir = 0;
}

ListFontMeasure CReportListCtrl::FontMeasure() const {
    ListFontMeasure m;
    GetTextExtent("0123456789", &m.digitsPx, nullptr);
    GetTextExtent(wxString::FromUTF8("頁数高幅日"), &m.wideCharsPx, nullptr);
    return m;
}

void CReportListCtrl::SetSortArrow(int column, int direction) {
    const bool shown = column >= 0 && column < GetColumnCount() && direction != 0;
    m_arrowColumn = shown ? column : -1;
    m_arrowDir = shown ? direction : 0;
    if (shown) {
        ShowSortIndicator(column, direction > 0);
    } else {
        RemoveSortIndicator();
    }
}

std::vector<int> CReportListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        rows.push_back(static_cast<int>(i));
    }
    return rows;
}

int CReportListCtrl::FirstSelected() const {
    const long first = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return first >= 0 ? static_cast<int>(first) : -9;
}

int CReportListCtrl::FocusedRow() const {
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    return focused >= 0 ? static_cast<int>(focused) : -1;
}

RowIdentityOf CReportListCtrl::IdentityFunction() const {
    return [this](int row) { return IdentityOfRow(row); };
}

ListChoice CReportListCtrl::CurrentChoice() const {
    return TakeChoice(SelectedRows(), FocusedRow(), GetItemCount(), IdentityFunction());
}

void CReportListCtrl::ApplyChoice(const ListChoice& choice) {
    ChooseRows(PlaceChoice(choice, GetItemCount(), IdentityFunction()));
}

void CReportListCtrl::HoldChoice() {
    m_carrier.Hold(SelectedRows(), FocusedRow(), GetItemCount(), IdentityFunction());
}

void CReportListCtrl::RestoreChoice() {
    PlacedChoice placed;
    if (m_carrier.Release(GetItemCount(), IdentityFunction(), placed)) {
        ChooseRows(placed);
    }
}

void CReportListCtrl::ChooseRows(const PlacedChoice& placed) {
    if (!placed.held) {
        return;
    }
    m_placing = true;
    // A virtual list keeps its selection by row number: what it held is cleared whole first.
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (const int row : placed.rows) {
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    const int focus = placed.focus >= 0 ? placed.focus : (placed.rows.empty() ? -1 : placed.rows.front());
    if (focus >= 0) {
        SetItemState(focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        EnsureVisible(focus);
    }
    m_placing = false;
    Refresh();
    ChoiceRestored(placed.Current());
}

void KeepChoicesAcross(std::initializer_list<CReportListCtrl*> lists, const std::function<void()>& relist) {
    std::vector<std::pair<CReportListCtrl*, ListChoice>> held;
    for (CReportListCtrl* list : lists) {
        if (list != nullptr) {
            held.emplace_back(list, list->CurrentChoice());
        }
    }
    relist();
    for (const auto& [list, choice] : held) {
        if (list->RowsWhole()) list->ApplyChoice(choice);
    }
}

wxString CReportListCtrl::OnGetItemText(long item, long column) const {
    GetCellText(static_cast<int>(item), static_cast<int>(column), m_cell);
    return wxString::FromUTF8(m_cell.data(), m_cell.size());
}

int CReportListCtrl::OnGetItemImage(long item) const {
    return GetRowIcon(static_cast<int>(item));
}

int CReportListCtrl::OnGetItemColumnImage(long item, long column) const {
    return column == 0 ? GetRowIcon(static_cast<int>(item)) : -1;
}

void CReportListCtrl::OnColumnClick(wxListEvent& event) {
    ColumnClicked(event.GetColumn());
}

void CReportListCtrl::OnColumnEndDrag(wxListEvent& event) {
    event.Skip();
    const int column = event.GetColumn();
    // The header has its new width once the drag has been handled.
    CallAfter([this, column] {
        if (column >= 0 && column < GetColumnCount()) {
            ColumnResized(column, GetColumnWidth(column));
            Refresh();
        }
    });
}

void CReportListCtrl::OnContextMenu(wxContextMenuEvent& event) {
    event.Skip();
    // Screen coordinates of the pointer: the menu opens where the click was (a menu key gives
    // the pointer's place too).
    const wxPoint at = wxGetMousePosition();
    ContextMenu(ScreenPoint{at.x, at.y});
}

void CReportListCtrl::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // wx's own report list repaints its header before the rows move on a tilted wheel or a
    // touchpad, which leaves the captions over the wrong columns: once the rows have moved
    // sideways, the header is painted again.
    const int x = GetViewStart().x;
    if (x != m_scrolledX) {
        m_scrolledX = x;
        Refresh();
        Update();
    }
}
