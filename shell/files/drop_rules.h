#pragma once
// What a drop of files does: the effect chosen by the keys held while dragging, where each
// drop target accepts one, and whether the frame's drop action goes on. No wx here: the drop
// targets translate to and from wxDragResult.

#include <string>

// Drop effects (the values of the OLE drop effects that stored code and peers compare with).
inline constexpr int DROPEFFECT_NONE = 0;
inline constexpr int DROPEFFECT_COPY = 1;
inline constexpr int DROPEFFECT_MOVE = 2;
inline constexpr int DROPEFFECT_LINK = 4;

// The effect while files are dragged over a target: none when the drag offers no files;
// Ctrl and Shift held a link, Ctrl alone a copy, otherwise a move.
int DropEffectForKeys(bool filesOffered, bool ctrl, bool shift);

// The folder tree accepts drops only while the left pane shows it (left mode 10).
int TreeDropEffect(bool filesOffered, bool ctrl, bool shift, int leftMode);

// The frame's drop onto a folder: a move (or no effect) onto the folder that the file list
// shows does nothing, since the files would land where they are listed; everything else
// goes on to the drop action.
bool DropGoesOn(int effect, const std::string& target, const std::string& listedFolder);

// A drop onto the main view: one that came from the program's own file list goes on only as
// a copy or a link (a move would put the files back where they are); a drop from outside
// always goes on.
bool ViewDropGoesOn(int effect, bool fromOwnList);
