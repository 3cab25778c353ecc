/*
 * Copies three settings values into a new ZoomPart, whose sizes stay zero.
 */
#include "display/page/page_view_state.h"

#include "core/util/settings_store.h"

ZoomPart ZoomPartFromSettings(const ZoomSettings& zs) {
    ZoomPart z;
    z.zoomSet = zs.nType;
    z.zoomCode = zs.nNo;
    z.zoomFactor = zs.ftRate;
    return z;
}
