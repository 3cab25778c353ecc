#pragma once
// What the report lists of the main view (files, pages, subfolders) share as windows: a
// virtual wxListCtrl in report view whose control holds only the row count, asks its list for
// every cell text and icon when it paints, shows the columns and the header's sort arrow it is
// told of, and passes header clicks, column drags and the context menu on. The lists'
// decisions stay in their models.

#include <wx/listctrl.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/lists/list_choice.h"
#include "shell/lists/list_columns.h"

struct ScreenPoint;

class CReportListCtrl : public wxListCtrl, public IListDisplay {
public:
    CReportListCtrl(wxWindow* parent, wxWindowID id);

    // ---- IListDisplay ----
    void SetRowCount(int rows) override;
    void SetColumns(const std::vector<ListColumn>& columns) override;
    void SetSortArrow(int column, int direction) override;
    ListFontMeasure FontMeasure() const override;
    void HoldChoice() override;
    void RestoreChoice() override;

    // The selected rows in row order; the first of them, or -9 when none is.
    std::vector<int> SelectedRows() const;
    int FirstSelected() const;
    // The row the keyboard is on, or -1.
    int FocusedRow() const;
    // The chosen items and the focused one, by what their rows show.
    ListChoice CurrentChoice() const;
    // Chooses the rows that show the items of a choice and no others, puts the keyboard on the
    // focused one and brings it into view, then reports the row that stands for the choice
    // (ChoiceRestored). Nothing happens for an empty choice.
    void ApplyChoice(const ListChoice& choice);
    // Whether the rows are all a listing gives: one stopped part-way (by the person, or for
    // another folder chosen meanwhile) gets no earlier choice put back.
    virtual bool RowsWhole() const { return true; }
    // The arrow the header shows (column -1: none).
    int ArrowColumn() const { return m_arrowColumn; }
    int ArrowDirection() const { return m_arrowDir; }

protected:
    // A new row count that also drops the selection: the rows behind the old indexes changed.
    void ResetRows(int rows);

    // True while a choice is held across a change of the rows or put back: the selection
    // events meanwhile are the list's own, not the person's.
    bool ChoiceHeld() const { return m_carrier.Holding() || m_placing; }

    virtual void GetCellText(int row, int column, std::string& out) const = 0;
    virtual RowIdentity IdentityOfRow(int row) const = 0;
    // The held choice is back on the changed rows: row stands for it (the focused row when it
    // is chosen, else the first chosen row), -1 when none of its items is left.
    virtual void ChoiceRestored(int /*row*/) {}
    // Index into the list's small image list, or -1.
    virtual int GetRowIcon(int /*row*/) const { return -1; }
    virtual void ColumnClicked(int /*column*/) {}
    virtual void ColumnResized(int /*column*/, int /*width*/) {}
    virtual void ContextMenu(const ScreenPoint& /*at*/) {}

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    void OnColumnClick(wxListEvent& event);
    void OnColumnEndDrag(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnIdle(wxIdleEvent& event);
    RowIdentityOf IdentityFunction() const;
    void ChooseRows(const PlacedChoice& placed);

    CChoiceCarrier m_carrier;
    bool m_placing = false;
    int m_arrowColumn = -1;
    int m_scrolledX = 0;  // the rows' horizontal position when the header was last painted
    int m_arrowDir = 0;
    mutable std::string m_cell;  // one cell's text, reused from cell to cell
};

// Runs relist, which lists the same items again, with the choice of each list (null ones are
// skipped) held by identity and put back on the new rows afterwards where they are whole.
void KeepChoicesAcross(std::initializer_list<CReportListCtrl*> lists, const std::function<void()>& relist);

// A report list over one list model: cells, icons (when the model has them), header clicks
// and dragged widths go to the model.
template <class ListModel>
class CModelListCtrl : public CReportListCtrl {
public:
    using CReportListCtrl::CReportListCtrl;

    ListModel& Model() { return m_model; }
    const ListModel& Model() const { return m_model; }

protected:
    void GetCellText(int row, int column, std::string& out) const override {
        m_model.CellText(row, column, out);
    }
    RowIdentity IdentityOfRow(int row) const override { return m_model.RowIdentityOf(row); }
    int GetRowIcon(int row) const override {
        if constexpr (requires(const ListModel& m, int r) { m.RowIcon(r); }) {
            return m_model.RowIcon(row);
        } else {
            return -1;
        }
    }
    void ColumnClicked(int column) override { m_model.OnColumnClick(column); }
    void ColumnResized(int column, int width) override { m_model.OnColumnResized(column, width); }

    ListModel m_model;
};
