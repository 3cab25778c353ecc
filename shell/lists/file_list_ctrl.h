#pragma once
// The file list of the main view: a virtual report list over CFileListModel. The control
// holds only the row count; every cell text and icon is asked of the model when it paints.
// Selections and double clicks go to the parent view (UM_CHILDEVENT), header clicks and
// column widths to the model, which reports to the frame.

#include "shell/child_event.h"
#include "shell/lists/file_list_model.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <memory>
#include <string>
#include <vector>

class CFileListCtrl : public wxListCtrl, public IFileListDisplay {
public:
    // parent: the view that receives the child events (may be null).
    CFileListCtrl(wxWindow* parent, wxWindowID id, IChildEventSink* events);
    ~CFileListCtrl() override;

    CFileListModel& Model() { return m_model; }
    const CFileListModel& Model() const { return m_model; }

    // IFileListDisplay
    void SetRowCount(int rows) override;
    void SetColumns(const FileColumnLayout& layout) override;
    void SetSortArrow(int column, int direction) override;

    // Every selected row, in row order, and the first one (-9 when none).
    std::vector<int> SelectedRows() const;
    int FirstSelected() const;
    void SetDragEnabled(bool on) { m_dragEnabled = on; }
    int IsDragging() const { return m_dragging ? 1 : 0; }

    // Moves the selection by delta rows, or to the first (direction < 0) or last file. 0; -1
    // when there is no such file row or nothing is selected.
    int MoveSelection(int delta);
    int MoveSelectionToEnd(int direction);
    // Selected rows among the file rows.
    int GetSelectedCount() const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    void OnSelectionChanged(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnColumnEndDrag(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);

    CFileListModel m_model;
    IChildEventSink* m_events;
    std::unique_ptr<wxImageList> m_icons;
    mutable std::string m_text;  // one cell's text, reused from cell to cell
    bool m_dragEnabled = false;
    bool m_dragging = false;
};
