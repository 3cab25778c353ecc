#pragma once
// Files dropped onto a window, from the desktop's file manager or from the program's own
// lists: the keys held while dragging choose the effect (shell/files/drop_rules.h), and the
// drop hands the paths and the effect to the window's drop action.

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

// Between the drop rules' effects and wx's drag results.
wxDragResult DragResultOfEffect(int effect);

// The data object of a file drop: the URI list that file managers and wxFileDataObject offer.
wxDataObject* NewFileDropData();
// The paths of a dropped URI list held by a data object made by NewFileDropData.
std::vector<std::string> DroppedPaths(const wxDataObject* data);

class CFileDropTarget : public wxDropTarget {
public:
    // action: paths and DROPEFFECT_ value; returns the operation's code (0 done).
    using DropAction = std::function<int(const std::vector<std::string>&, int)>;
    explicit CFileDropTarget(DropAction action);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // What a drop does once its data is read, with the keys held: the effect reported back to
    // the drag source (none when nothing was done). A drag cannot be automated under a test
    // display, so this is what tests call.
    wxDragResult Drop(const std::vector<std::string>& paths, bool ctrl, bool shift);

private:
    DropAction m_action;
};
