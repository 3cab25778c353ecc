#include "shell/views/main_view.h"

#include "shell/frame/main_frame.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/window_messages.h"

namespace {
constexpr int kCaptionId = 10;
constexpr const char* kEmptyCaption = " 0個のｵﾌﾞｼｪｸﾄ";
}  // namespace

CLumetraView::CLumetraView(wxWindow* parent, CLumetraDoc& doc, CMainFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame) {
    m_caption = new CPaneCaptionWnd(this, kCaptionId);
    m_caption->SetStyle(10);
    m_caption->SetText(wxString::FromUTF8(kEmptyCaption));
    m_body = new wxWindow(this, wxID_ANY);
    m_body->SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_SIZE, &CLumetraView::OnSize, this);
    doc.AddView(this);
}


void CLumetraView::OnInitialUpdate() {
    m_rightMode = m_frame != nullptr ? m_frame->Settings().nRightWho : DISPLAY_FILELIST;
}

void CLumetraView::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    const int h = m_caption->CaptionHeight();
    m_caption->SetSize(0, 0, size.x, h);
    m_body->SetSize(0, h, size.x, std::max(0, size.y - h));
}

void CLumetraView::LoadFolder(const FolderRecord& record) {
    m_record = record;
    m_currentFolder = record.path;
    ++m_folderLoads;
    if (m_frame != nullptr) {
        m_frame->SetListSelected(0);
        m_frame->SetRightMode(m_rightMode);
        m_frame->SetCurrentFolder(m_currentFolder);
    }
}

void CLumetraView::OnUpdate(CViewBase* /*sender*/, int hint, const HintArg& arg) {
    const auto* record = static_cast<const FolderRecord*>(arg.ptr);
    switch (hint) {
    case HINT_FOLDERSELECTED:
    case HINT_TREE_RELOADED + 1:
        if (record != nullptr) {
            LoadFolder(*record);
        }
        break;
    case HINT_TREE_RELOADED:
        if (record != nullptr) {
            m_record = *record;
        }
        break;
    default:
        break;
    }
}
