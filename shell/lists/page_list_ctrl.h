#pragma once
// The page list of the main view (child id 2): a virtual report list over CPageListModel
// (shell/lists/page_list_model.h), which holds the rows, the order and the CSV. The window
// reports a selection to its parent view and a right click, a sort and a column drag to the
// main window.

#include "shell/child_event.h"
#include "shell/lists/page_list_model.h"
#include "shell/lists/report_list_ctrl.h"

inline constexpr int kPageListCtrlId = 2;

class CPageListCtrl : public CModelListCtrl<CPageListModel> {
public:
    explicit CPageListCtrl(wxWindow* parent, wxWindowID id = kPageListCtrlId);

    // ---- set-up, as the main view does it ----
    // The main window (sorts, column widths, right clicks) and the parent view (UM_CHILDEVENT
    // with the selected row); either may be null.
    void SetFrame(IPageListFrame* frame);
    void SetChildSink(IChildEventSink* sink) { m_childSink = sink; }
    // Builds the columns of the current subfolder mode. 0.
    int InitControl();

    // ---- the document, as the main view asks for it ----
    int ComparePath(const char* path) const { return m_model.ComparePath(path); }
    int OpenDocument(const char* path) { return m_model.OpenDocument(path); }
    int GetDocumentPageCount() const { return m_model.GetDocumentPageCount(); }
    // The shown records in row order (GetRowCount of them), for the page image windows.
    PageRecord** ShownArray() const { return m_model.ShownArray(); }
    // A page set of the selected rows' records. 0, -1 nothing selected, or an allocator code.
    int GetSelectedPages(PageSet** out) { return m_model.GetSelectedPages(SelectedRows(), out); }

    // Rows are rebuilt whole (a sort, a new document): the old selection means nothing.
    void SetRowCount(int rows) override { ResetRows(rows); }

private:
    void ContextMenu(const ScreenPoint& at) override;
    void ChoiceRestored(int row) override;
    void OnSelectionChanged(wxListEvent& event);

    IPageListFrame* m_frame = nullptr;
    IChildEventSink* m_childSink = nullptr;
};
