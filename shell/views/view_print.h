#pragma once
// The main view's side of printing: which pages a job holds (the page shown, or the pages
// of the selected files or the selected pages), which layout it takes from "velLayout.ini"
// by the settings' "szLayout", and the paper orientation; the page printout then prints
// each sheet or shows the preview. The view keeps its own copies of the last selected set,
// so that printing it again never reads records a list has freed since.

#include <functional>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/util/page_set.h"
#include "display/print/page_printout.h"
#include "display/print/print_layout.h"

class CItemList;
class CPageShowWnd;
class wxWindow;

// What printing asks of the main view's children; an empty function: that child is not there.
struct PrintSources {
    // The page window of a display mode (whole page for 2, 3, 8; whole file for 7, 9, 11), or null.
    std::function<CPageShowWnd*(int mode)> imageWindow;
    // The pages of the selected files, read again and matched to forms: 0 with the set,
    // 1 when no file is selected or they have no pages, or the reader's code.
    std::function<int(PtrArray** out, CFormTable* forms)> selectedFilePages;
    // The page list's selected rows: 0 with the set, or a negative code when none.
    std::function<int(PageSet** out)> selectedPages;
    // The row of the list that points at the working file in a display mode (the first
    // selected file or page, see working_file_print.h), or null.
    std::function<const PageRecord*(int mode)> listedPage;
    // The G3/G4 polarity option (nG34BlackIs0) as the settings hold it at the time of asking.
    std::function<int()> g34BlackIs0;
};

inline constexpr int kPrintKindShown = 0;
inline constexpr int kPrintKindWorking = 1;  // the page of the file the person looks at
inline constexpr int kPrintKindSelected = 2;

// The first layout of the list whose name equals name byte for byte, the common layout
// (the first record) for an empty name; false (out all defaults but an empty name) when
// none has it.
bool PrnFindLayout(CItemList& list, const std::string& name, PrintLayout* out);
// The paper orientation of a job whose first page is `first` with the layout: with
// nDifDir 0 the page's own (landscape when wider than tall by its shape,
// CFormTable::PageShapeOf), else the layout's.
int PrnJobOrientation(const PrintLayout& layout, const PageRecord* first);
// Whether a display mode has a page window to print from (all but the subfolder list).
bool PrnModeHasImageWindow(int mode);

class CViewPrint {
public:
    explicit CViewPrint(wxWindow* parent) : m_parent(parent) {}

    void SetSources(PrintSources sources) { m_sources = std::move(sources); }

    // HINT_PRINT (the working file, never the set of an earlier print), HINT_PRINT_SELECTED
    // and the three after it (kHintPrintSelectedPages...). Pages that cannot be read are left
    // out of the job and named (unread_pages.h). 0 printed or shown; 1 nothing to print in
    // this mode; otherwise the failure's code, told the user (no page could be read: the
    // first one's code).
    int OnPrintHint(int hint, int rightMode);
    // The shown page ("表示ﾍﾟｰｼﾞ印刷" and its preview).
    int PrintShownPage(int rightMode, bool preview);

    int PrintKind() const { return m_kind; }
    const std::vector<CPrintPage>& SelectedSet() const { return m_selected; }
    const PrintLayout& CurrentLayout() const { return m_layout; }

private:
    int PrintSelected(bool files, bool preview, int rightMode);
    // Settings and layout reloaded, the job's pages chosen. 0; 1 no image window for the
    // mode; -1 no page shown (told the user).
    int PreparePrinting(int rightMode, std::vector<CPrintPage>& pages);
    // The working file's page (view_print_working.cpp). 0; 1 no file or no page shown (told
    // the user).
    int PrepareWorkingFile(int rightMode, std::vector<CPrintPage>& pages);
    int Run(int rightMode, bool preview);

    wxWindow* m_parent;
    PrintSources m_sources;
    PrintLayout m_layout;
    int m_kind = kPrintKindShown;
    std::vector<CPrintPage> m_selected;
    CFormTable m_forms;  // the selected files' pages are matched against it (records point into it)
};
