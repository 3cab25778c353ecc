/*
 * Lists the session's paper forms and lets the person check, add, change, delete, save and load
 * them. Edits go to the session's working copy, and a forms file is written only by OK or by
 * saving to a chosen file. Rows and forms are numbered apart, because a deleted user form stays in
 * the working copy without a row; m_rowForm holds the form index of each row and must change
 * together with the list. While code changes rows or check marks, m_ready is false so that the
 * list's events are not taken for the person's clicks.
 */
#include "library/dialogs/paper_size_dlg.h"

#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>

#include "library/dialogs/dialog_texts.h"
#include "library/dialogs/paper_detail_dlg.h"
#include "library/dialogs/summary_sizes_dlg.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/wx/ctrl_ops.h"

namespace {

constexpr const char* kFormsFilter = "INIﾌｧｲﾙ (*.ini)|*.ini|All Files (*.*)|*.*";
constexpr const char* kFormsFileName = "velForm.ini";

bool Ask(const std::string& text) {
    // Any answer but yes, such as closing the box, counts as no.
    return PromptShow(text, kLibCaption, kPromptYesNo | kPromptIconQuestion) == kAnswerYes;
}

void Tell(const std::string& text, unsigned icon = kPromptIconExclamation) {
    PromptShow(text, kLibCaption, kPromptOk | icon);
}

}  // namespace

CPaperSizeDlg::CPaperSizeDlg(wxWindow* parent, PaperFormsSession* session)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("用紙サイズ設定"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_session(session) {
    BuildControls();
    // Columns come before rows: ShowRow writes as many cells as the list has columns, so rows
    // filled earlier would stay blank.
    SetColumns();
    FillList();
    EnableButtons();
    // Summing is chosen only where the caller's mode offers it.
    FindWindow(kIdSumSizes)->Show(m_session->mode > 0);
    // The summing button may just have been hidden, so the sizer has to place the others again.
    Layout();
    CentreOnParent();
}

void CPaperSizeDlg::BuildControls() {
    const long grid = (m_session->mode % 2) != 0 ? 0 : (wxLC_HRULES | wxLC_VRULES);
    m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(-1, 320), wxLC_REPORT | grid);
    m_list->EnableCheckBoxes(true);
    wxBoxSizer* buttons = ButtonBar(this, wxVERTICAL,
                                    {{kIdNew, "新規"},
                                     {kIdDetail, "詳細/更新"},
                                     {kIdDelete, "削除"},
                                     {kIdSumSizes, "集計設定"},
                                     {kIdSaveAs, "外部へ保存"},
                                     {kIdLoad, "外部から読込み"},
                                     {0, nullptr},
                                     {wxID_OK, "OK"},
                                     {wxID_CANCEL, "ｷｬﾝｾﾙ"}});
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);

    // Checking and unchecking share one handler, since it reads the state of the rows and not the
    // event.
    m_list->Bind(wxEVT_LIST_ITEM_CHECKED, &CPaperSizeDlg::OnItemChecked, this);
    m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, &CPaperSizeDlg::OnItemChecked, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CPaperSizeDlg::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CPaperSizeDlg::OnSelectionChanged, this);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnNew, this, kIdNew);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnDetail, this, kIdDetail);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnDelete, this, kIdDelete);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnSumSizes, this, kIdSumSizes);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnSaveAs, this, kIdSaveAs);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnLoad, this, kIdLoad);
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnOk, this, wxID_OK);
    // wxDialog sends Escape and the close box to the cancel button as well, so they reach the same
    // question about losing changes.
    Bind(wxEVT_BUTTON, &CPaperSizeDlg::OnCancel, this, wxID_CANCEL);
}

void CPaperSizeDlg::SetColumns() {
    // The widths were chosen for a smaller system font: a size column is at least as wide
    // as the widest measure it shows.
    const int measure = m_list->GetTextExtent("+8888.8").x + FromDIP(16);
    int width = 0;
    for (const PaperColumn& c : PaperListColumns(m_session->mode)) {
        const int w = c.right ? std::max(FromDIP(c.width), measure) : FromDIP(c.width);
        m_list->AppendColumn(wxString::FromUTF8(c.title), c.right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                             w);
        width += w;
    }
    // In an even mode without scaling the columns take 148 + 6 * 64 = 532, so the list asks for
    // 572, or more if the font widened the size columns. Fit then sizes the dialog around this
    // minimum.
    m_list->SetMinSize(wxSize(width + FromDIP(40), FromDIP(400)));
    Fit();
}

void CPaperSizeDlg::FillList() {
    // CheckItem can raise the same event as a click, and OnItemChecked would then copy check marks
    // from a half-filled list into the forms.
    m_ready = false;
    m_list->DeleteAllItems();
    m_rowForm.clear();
    for (size_t i = 0; i < m_session->work.size(); ++i) {
        if (m_session->work[i].userForm < 0) continue;  // deleted in this dialog: no row
        const long row = m_list->InsertItem(m_list->GetItemCount(), wxEmptyString);
        // The index goes in before ShowRow, which finds the form through it. With forms 0 to 4 and
        // form 2 deleted, rows 0 to 3 stand for forms 0, 1, 3 and 4.
        m_rowForm.push_back(i);
        ShowRow(row);
        m_list->CheckItem(row, m_session->work[i].nCheck != 0);
    }
    m_ready = true;
}

void CPaperSizeDlg::ShowRow(long row) {
    const PaperForm& form = m_session->work[FormOfRow(row)];
    for (int column = 0; column < m_list->GetColumnCount(); ++column) {
        m_list->SetItem(row, column, wxString::FromUTF8(PaperCellText(form, column)));
    }
}

void CPaperSizeDlg::EnableButtons() {
    const bool selected = FirstSelectedRow(m_list) >= 0;
    FindWindow(kIdDetail)->Enable(selected);
    FindWindow(kIdDelete)->Enable(selected);
}

void CPaperSizeDlg::OnItemChecked(wxListEvent&) {
    if (!m_ready) return;
    // Every row is copied, whichever one changed; deleted forms have no row and keep their mark.
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        m_session->work[FormOfRow(row)].nCheck = m_list->IsItemChecked(row) ? 1 : 0;
    }
    EnableButtons();
}

void CPaperSizeDlg::OnSelectionChanged(wxListEvent&) {
    if (m_ready) EnableButtons();
}

// Gives 0 for OK and 2 for anything else. The form may have been partly changed even when 2 comes
// back, so callers pass a local one and use it only after 0.
int CPaperSizeDlg::RunDetailDlg(bool bNew, const std::string& caption, PaperForm* form,
                                std::string* newName) {
    CPaperDetailDlg detail(this, m_session, form, bNew, caption);
    if (detail.ShowModal() != wxID_OK) return 2;
    if (newName != nullptr) *newName = detail.NewName();
    return 0;
}

void CPaperSizeDlg::OnNew(wxCommandEvent&) {
    PaperForm form;
    std::string name;
    if (RunDetailDlg(true, "新規登録", &form, &name) != 0) return;
    // From here the name's text lives in the session's deque, where later additions do not move
    // it, so the form's pointer stays good.
    const size_t index = AddNewPaperForm(*m_session, form, name);
    m_ready = false;
    const long row = m_list->InsertItem(m_list->GetItemCount(), wxEmptyString);
    // The new form is last in the working copy and its row last in the list, so the other rows
    // keep their indexes.
    m_rowForm.push_back(index);
    ShowRow(row);
    m_list->CheckItem(row, false);
    m_ready = true;
}

void CPaperSizeDlg::OnDetail(wxCommandEvent&) {
    const int row = FirstSelectedRow(m_list);
    if (row < 0) return;
    // The detail dialog works on a copy, so cancelling it leaves the listed form untouched. The
    // copy's name and printer still point at the same texts as the original's.
    PaperForm copy = m_session->work[FormOfRow(row)];
    if (RunDetailDlg(false, "変更", &copy, nullptr) != 0) return;
    m_session->work[FormOfRow(row)] = copy;
    ShowRow(row);
}

void CPaperSizeDlg::OnDelete(wxCommandEvent&) {
    const int row = FirstSelectedRow(m_list);
    if (row < 0) return;
    const size_t index = FormOfRow(row);
    const PaperForm& form = m_session->work[index];
    if (!Ask(std::string(form.name != nullptr ? form.name : "") + " を削除しますか？")) return;
    // A result of 1 means a built-in form, which keeps its row. Its mark is already cleared in the
    // working copy, so only the check box has to follow.
    if (DeletePaperForm(*m_session, index) == 1) {
        m_ready = false;
        m_list->CheckItem(row, false);
        m_ready = true;
        Tell("基本用紙の削除はチェック・オフで代用します。");
    } else {
        m_list->DeleteItem(row);
        // The form itself is not removed from the working copy, so the other indexes need no
        // renumbering: deleting row 1 of forms 0, 1, 3 leaves 0, 3. Without this erase the rows
        // below would act on the wrong forms.
        m_rowForm.erase(m_rowForm.begin() + row);
    }
    EnableButtons();
}

void CPaperSizeDlg::OnSumSizes(wxCommandEvent&) {
    // This dialog gets the working copy itself, not a duplicate, and its result is not looked at.
    CSummarySizesDlg sizes(this, &m_session->work);
    sizes.ShowModal();
}

std::string CPaperSizeDlg::AskPath(bool save) {
    // A function set in m_askPath answers in place of the file dialog; it too must give an empty
    // path for "cancelled".
    if (m_askPath) return m_askPath(save);
    const long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(this, wxEmptyString, wxString::FromUTF8(ProgramFolder()), kFormsFileName,
                        wxString::FromUTF8(kFormsFilter), style);
    if (dialog.ShowModal() != wxID_OK) return "";
    return dialog.GetPath().utf8_string();
}

void CPaperSizeDlg::OnSaveAs(wxCommandEvent&) {
    if (PaperFormsModified(*m_session)) {
        if (!Ask("変更されています。この内容を外部に保存しますか？")) return;
    } else if (m_session->loaded != 0) {
        if (!Ask("外部から読み込まれています。この内容を外部に保存しますか？")) return;
    }
    const std::string chosen = AskPath(true);
    if (chosen.empty()) return;
    const std::string path = WithIniExtension(chosen);
    // The file dialog asked about overwriting only the name it returned. If "forms" became
    // "forms.ini", that other file has not been asked about yet.
    if (path != chosen && PathExists(path) && !Ask(path + " は既に存在します。上書きしますか？")) return;
    // The session's table and loaded mark stay as they are, so Cancel still asks about changes
    // after a save to another file.
    if (SavePaperForms(m_session->work, path) != 0) {
        Tell("保存が失敗しました。", kPromptIconStop);
    } else {
        Tell("保存しました。", kPromptIconInformation);
    }
}

void CPaperSizeDlg::OnLoad(wxCommandEvent&) {
    if (PaperFormsModified(*m_session) &&
        !Ask("変更されています。この内容を破棄して外部から読み込みますか？")) {
        return;
    }
    const std::string path = AskPath(false);
    if (path.empty()) return;
    // A file that cannot be read is refused before the table or the working copy is touched, so
    // the list on screen still matches them.
    if (LoadPaperForms(*m_session, path) != 0) {
        Tell("読み込みが失敗しました。", kPromptIconStop);
        return;
    }
    FillList();
    // FillList kept the selection events from being handled and removed the selected row, so the
    // buttons are set here.
    EnableButtons();
    Tell("読み込みました。", kPromptIconInformation);
}

void CPaperSizeDlg::OnOk(wxCommandEvent&) {
    // The caller's file is replaced whole or not at all; on failure the dialog stays open
    // with the user's work, which can still be saved elsewhere.
    if (SavePaperForms(m_session->work, m_session->formsPath, m_session->callersFile) != 0) {
        Tell("保存が失敗しました。", kPromptIconStop);
        return;
    }
    // Reached also when nothing was changed: OK writes the file each time.
    EndModal(wxID_OK);
}

void CPaperSizeDlg::OnCancel(wxCommandEvent&) {
    // The loaded mark is tested first because a load also replaces the table that changes are
    // measured against: just after it nothing counts as modified, though the forms may differ from
    // those the dialog opened with.
    if (m_session->loaded != 0) {
        if (!Ask("読み込まれています。読み込みを破棄して終了しますか？")) return;
    } else if (PaperFormsModified(*m_session)) {
        if (!Ask("変更されています。変更を破棄して終了しますか？")) return;
    }
    EndModal(wxID_CANCEL);
}
