#include "shell/views/left_view.h"

#include "shell/tree/folder_tree_ctrl.h"
#include "shell/frame/main_frame.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/window_messages.h"

#include <wx/utils.h>

namespace {
constexpr int kCaptionId = 11;
constexpr int kTreeId = 1;
constexpr int kFolderBitmap = 182;
constexpr const char* kFolderCaption = " フォルダ";
}  // namespace

CLeftView::CLeftView(wxWindow* parent, CLumetraDoc& doc, CMainFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame) {
    m_caption = CPaneCaptionWnd::CreateForPane(this, kCaptionId, kFolderBitmap, kFolderCaption);
    m_tree = new CFolderTreeCtrl(this, kTreeId);
    Bind(wxEVT_SIZE, &CLeftView::OnSize, this);
    doc.AddView(this);
}


void CLeftView::OnInitialUpdate() {
    m_tree->Refill(0, 2);
}

void CLeftView::OnSize(wxSizeEvent& event) {
    event.Skip();
    m_caption->LayoutPane(GetClientSize(), {m_tree});
}

int CLeftView::SetLeftPaneMode(int mode) {
    if (mode == DISPLAY_FOLDERS) {
        m_caption->SetBitmap(kFolderBitmap);
        m_caption->SetText(wxString::FromUTF8(kFolderCaption));
        m_tree->Show();
    } else {
        m_tree->Hide();
        m_caption->SetBitmap(kFolderBitmap);
        m_caption->SetText(wxString());
    }
    m_leftMode = mode;
    return 0;
}

int CLeftView::SelectFolder(const std::string& path) {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    const int rc = m_tree->SelectPath(path);
    if (m_frame != nullptr) {
        m_frame->EndBusy();
    }
    return rc;
}

void CLeftView::OnUpdate(CViewBase* /*sender*/, int hint, const HintArg& arg) {
    switch (hint) {
    case HINT_RELOAD:
        m_tree->RefreshSelected(HINT_TREE_RELOADED);
        break;
    case HINT_LEFT_SWITCH:
        SetLeftPaneMode(DISPLAY_FOLDERS);
        break;
    case HINT_GOTOFOLDER:
        if (arg.ptr != nullptr) {
            SelectFolder(static_cast<const char*>(arg.ptr));
        }
        break;
    case HINT_TREE_REFRESH:
        m_tree->RefreshSelected(HINT_TREE_RELOADED + 1);
        break;
    default:
        break;
    }
}

int CLeftView::OnChildEvent(int code, std::intptr_t lParam) {
    const auto* record = reinterpret_cast<const FolderRecord*>(lParam);
    if (record == nullptr) {
        return 0;
    }
    switch (code) {
    case CHILDEVENT_FOLDER_SELECTED:
        m_record = *record;
        if (Document() != nullptr) {
            Document()->UpdateAllViews(this, HINT_FOLDERSELECTED, HintArg::Pointer(&m_record));
        }
        break;
    case CHILDEVENT_TREE_RELOADED:
    case CHILDEVENT_TREE_REFRESHED:
        m_record = *record;
        if (Document() != nullptr) {
            Document()->UpdateAllViews(this, code, HintArg::Pointer(&m_record));
        }
        break;
    default:
        break;
    }
    return 0;
}
