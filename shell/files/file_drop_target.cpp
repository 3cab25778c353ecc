/*
 * Carries a drop from wx to the window's action. While dragging, only the keys are turned into
 * feedback; on release OnData fetches the URI list, decodes it and reads the keys again, so the
 * keys held at that moment decide. Drop then runs the action and reports its outcome.
 */
#include "shell/files/file_drop_target.h"

#include "platform/file_uri.h"
#include "shell/files/drop_rules.h"

#include <wx/utils.h>

namespace {

const char* const kUriListFormat = "text/uri-list";

}  // namespace

wxDragResult DragResultOfEffect(int effect) {
    switch (effect) {
        case DROPEFFECT_COPY:
            return wxDragCopy;
        case DROPEFFECT_MOVE:
            return wxDragMove;
        case DROPEFFECT_LINK:
            return wxDragLink;
        default:
            return wxDragNone;
    }
}

wxDataObject* NewFileDropData() {
    // The wxDropTarget it is passed to owns and deletes it.
    return new wxCustomDataObject(wxDataFormat(kUriListFormat));
}

std::vector<std::string> DroppedPaths(const wxDataObject* data) {
    // Unchecked cast: data of another class would be misread.
    const auto* uris = static_cast<const wxCustomDataObject*>(data);
    // The size is passed because the bytes need not end in NUL.
    const std::string bytes(static_cast<const char*>(uris->GetData()), uris->GetSize());
    return PathsOfUriList(bytes);
}

CFileDropTarget::CFileDropTarget(DropAction action)
    : wxDropTarget(NewFileDropData()), m_action(std::move(action)) {}

wxDragResult CFileDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return OnDragOver(x, y, def);
}

wxDragResult CFileDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
    // Files are assumed here; an empty list is noticed only in Drop.
    return DragResultOfEffect(DropEffectForKeys(true, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT)));
}

wxDragResult CFileDropTarget::OnData(wxCoord, wxCoord, wxDragResult) {
    // Fills the data object, so it must precede DroppedPaths.
    if (!GetData()) {
        return wxDragNone;
    }
    return Drop(DroppedPaths(GetDataObject()), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
}

wxDragResult CFileDropTarget::Drop(const std::vector<std::string>& paths, bool ctrl, bool shift) {
    const int effect = DropEffectForKeys(!paths.empty(), ctrl, shift);
    if (effect == DROPEFFECT_NONE || !m_action) {
        return wxDragNone;
    }
    // A failed action reports none, so the source is not told that a move took place.
    return m_action(paths, effect) == 0 ? DragResultOfEffect(effect) : wxDragNone;
}
