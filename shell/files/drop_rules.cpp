/*
 * Stateless rules: two functions choose an effect from keys and place, two judge an effect already
 * chosen.
 */
#include "shell/files/drop_rules.h"

#include "display/window_messages.h"

int DropEffectForKeys(bool filesOffered, bool ctrl, bool shift) {
    if (!filesOffered) return DROPEFFECT_NONE;
    // Must come before the test of Ctrl alone, which would make this a copy.
    if (ctrl && shift) return DROPEFFECT_LINK;
    if (ctrl) return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

int TreeDropEffect(bool filesOffered, bool ctrl, bool shift, int leftMode) {
    if (leftMode != DISPLAY_FOLDERS) return DROPEFFECT_NONE;
    return DropEffectForKeys(filesOffered, ctrl, shift);
}

bool DropGoesOn(int effect, const std::string& target, const std::string& listedFolder) {
    if (target != listedFolder) return true;
    return effect != DROPEFFECT_MOVE && effect != DROPEFFECT_NONE;
}

bool ViewDropGoesOn(int effect, bool fromOwnList) {
    if (!fromOwnList) return true;
    // A value outside the four effects, such as 3, stops here, while DropGoesOn lets it through.
    return effect == DROPEFFECT_COPY || effect == DROPEFFECT_LINK;
}
