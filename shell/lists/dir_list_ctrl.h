#pragma once
// The subfolder list of the main view (child id 8): a virtual report list over CDirListModel
// (shell/lists/dir_list_model.h), which holds the rows, their order and the CSV. The window
// shows the folder icons and reports selections and right clicks to the main window.

#include "shell/lists/dir_list_model.h"
#include "shell/lists/report_list_ctrl.h"

inline constexpr int kDirListCtrlId = 8;

class CDirListCtrl : public CModelListCtrl<CDirListModel> {
public:
    explicit CDirListCtrl(wxWindow* parent, wxWindowID id = kDirListCtrlId);

    // The main window: scan progress, column widths, selections, right clicks (may be null).
    void SetFrame(IDirListFrame* frame);
    // Lists the folder under the wait cursor (CDirListModel::FillFolder).
    int FillFolder(const FolderRecord* folder);

    // Rows are rebuilt whole (a sort, a new document): the old selection means nothing.
    void SetRowCount(int rows) override { ResetRows(rows); }

private:
    void ContextMenu(const ScreenPoint& at) override;
    void ChoiceRestored(int row) override;
    void OnSelectionChanged(wxListEvent& event);

    IDirListFrame* m_frame = nullptr;
};
