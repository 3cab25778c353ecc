// The library's global state: one instance per process, shared by every call without locks
// (the library is called from one thread).
#pragma once

#include <string>

#include "core/forms/form_table.h"
#include "core/util/item_list.h"
#include "library/dialogs/dialog_texts.h"

struct LibState {
    int ready = 0;         // 1 once vTif10Init was called
    std::string pagePath;  // the file of pageList; its records point at this text
    CItemList pageList;    // pages of the file last given to vTif10GetPageInfos
    CFormTable infoForms;  // forms those pages were matched with
    CFormTable sumForms;   // the running summary of vTif10SumInit / vTif10SumPutFile
};

// Made on first use, so that loading the library does no work.
LibState& Lib();

inline constexpr const char* kMsgUnsupported = "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。";
