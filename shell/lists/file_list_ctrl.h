#pragma once
// The file list of the main view: a virtual report list over CFileListModel. The control
// holds only the row count; every cell text and icon is asked of the model when it paints.
// Selections and double clicks go to the parent view (UM_CHILDEVENT), header clicks and
// column widths to the model, which reports to the frame.

#include "shell/child_event.h"
#include "shell/lists/file_list_model.h"
#include "shell/lists/report_list_ctrl.h"

#include <wx/imaglist.h>

#include <memory>
#include <string>
#include <vector>

class CFileListCtrl : public CModelListCtrl<CFileListModel> {
public:
    // parent: the view that receives the child events (may be null).
    CFileListCtrl(wxWindow* parent, wxWindowID id, IChildEventSink* events);
    ~CFileListCtrl() override;

    void SetDragEnabled(bool on) { m_dragEnabled = on; }
    int IsDragging() const { return m_dragging ? 1 : 0; }

    // Moves the selection by delta rows, or to the first (direction < 0) or last file. 0; -1
    // when there is no such file row or nothing is selected.
    int MoveSelection(int delta);
    int MoveSelectionToEnd(int direction);
    // Selected rows among the file rows.
    int GetSelectedCount() const;
    // Selected rows among all rows but the totals row.
    int GetSelectedFileCount() const { return m_model.SelectedFileCount(SelectedRows()); }
    // 1 when the first selected row is a file row.
    int HasFileSelection() const { return m_model.IsFileSelection(FirstSelected()); }
    bool RowsWhole() const override { return !m_model.IsLoading() && !m_model.WasStopped(); }

private:
    void ChoiceRestored(int row) override;
    void OnSelectionChanged(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);

    IChildEventSink* m_events;
    std::unique_ptr<wxImageList> m_icons;
    bool m_dragEnabled = false;
    bool m_dragging = false;
};
