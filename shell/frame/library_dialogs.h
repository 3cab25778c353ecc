#pragma once
// The library's two dialogs as the frame calls them (the exports of libVELTIF10); tests hand
// the frame their own.

#include "core/util/page_set.h"

#include <functional>

struct LibraryDialogs {
    // The paper-size settings: owner window, forms file, mode. 0 after OK (the forms file was
    // written), negative after Cancel or a failure.
    std::function<int(void* owner, const char* formsIni, int mode)> paperForms;
    // The tag dump of a page set into a work file; the result means nothing.
    std::function<int(void* owner, const char* workFile, const PageSet* pages)> tagDump;
};

// vTif10DlgForm and vTif10DlgTagDump.
LibraryDialogs LibraryExports();
