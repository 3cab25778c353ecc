/*
 * Edits the header and footer part of a print layout on a private copy, m_copy, so that leaving
 * with Cancel changes nothing for the caller. The constructor builds the controls, fills them from
 * the copy and only then binds the handlers. Typed text and inserted codes both end in
 * OnEditChanged, which stores the text in m_copy and redraws its preview at once; the check boxes
 * and the first page number are read only in OnOk. The focus handlers share m_codeTarget,
 * m_selFrom and m_selTo with OnCode, which needs them because choosing from a list takes the focus
 * away from the edit.
 */
#include "display/print/header_footer_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/print/header_footer.h"
#include "platform/text.h"

namespace {

// Index order is the same as in FieldAt, m_edits and m_previews: 0 to 2 header left, centre,
// right, 3 to 5 footer. An id cannot be computed from the index, as 1007 belongs to the page code
// list and the right footer edit has 1008.
const int kEditIds[6] = {CHeaderFooterDlg::kIdHeaderL, CHeaderFooterDlg::kIdHeaderM,
                         CHeaderFooterDlg::kIdHeaderR, CHeaderFooterDlg::kIdFooterL,
                         CHeaderFooterDlg::kIdFooterM, CHeaderFooterDlg::kIdFooterR};

// OnCode inserts what stands before the first '.', so "-&p-...ﾊｲﾌﾝ付" inserts "-&p-". The dots are
// the separator as well as padding, so a code cannot itself contain one.
const char* const kPageCodes[] = {"&p.........ﾍﾟｰｼﾞ番号だけ", "-&p-...ﾊｲﾌﾝ付", "<&p>...三角括弧付",
                                  "[&p].....四角括弧付", "(&p).....丸括弧付"};
const char* const kFileCodes[] = {"&d.....ﾃﾞｨﾚｸﾄﾘ名", "&f.....ﾌｧｲﾙ名"};
const char* const kDateCodes[] = {"&y.....ﾌｧｲﾙ作成日時の西暦年2桁",
                                  "&Y....ﾌｧｲﾙ作成日時の西暦年4桁",
                                  "&g....ﾌｧｲﾙ作成日時の元号",
                                  "&m...ﾌｧｲﾙ作成日時の月",
                                  "&D...ﾌｧｲﾙ作成日時の日",
                                  "&&....&",
                                  "%y.....印刷日時の西暦年2桁",
                                  "%Y....印刷日時の西暦年4桁",
                                  "%g.....印刷日時の元号",
                                  "%m...印刷日時の月",
                                  "%D....印刷日時の日"};
const char* const kTimeCodes[] = {
    "&h....ﾌｧｲﾙ作成日時の時", "&t.....ﾌｧｲﾙ作成日時の分", "&s....ﾌｧｲﾙ作成日時の秒", "&&....&",
    "%h....印刷日時の時",     "%t.....印刷日時の分",     "%s....印刷日時の秒"};

// N comes from the array, so a table can gain or lose entries without a count to maintain.
template <std::size_t N>
wxComboBox* MakeCodes(wxWindow* parent, int id, const char* const (&entries)[N]) {
    auto* combo =
        new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(230, -1), 0, nullptr, wxCB_READONLY);
    for (const char* e : entries) combo->Append(wxString::FromUTF8(e));
    return combo;
}

}  // namespace

CHeaderFooterDlg::CHeaderFooterDlg(wxWindow* parent, PrintLayout* layout)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("ﾍｯﾀﾞ・ﾌｯﾀ/ﾍﾟｰｼﾞ")), m_target(layout) {
    // With a null layout the dialog still opens, on a default PrintLayout, and OK then has nowhere
    // to write.
    if (layout != nullptr) m_copy = *layout;
    BuildControls();
    for (int i = 0; i < 6; ++i) {
        // ChangeValue sends no text event, unlike SetValue, so the preview is filled here as well.
        m_edits[i]->ChangeValue(wxString::FromUTF8(FieldAt(i)));
        // SetLabelText shows an '&' as it is; SetLabel would take it for a mnemonic mark and
        // swallow it.
        m_previews[i]->SetLabelText(wxString::FromUTF8(PrnExpandMacros(m_copy, FieldAt(i), true).c_str()));
    }
    m_lineHeader->SetValue(m_copy.nLineHeader != 0);
    m_lineFooter->SetValue(m_copy.nLineFooter != 0);
    m_pageStart->SetValue(m_copy.nPageStartNo);
    ShowFont();
    // The id range 1002 to 1008 also takes in the page code list, 1007. OnEditChanged therefore
    // compares the id with kEditIds before it does anything.
    Bind(wxEVT_TEXT, &CHeaderFooterDlg::OnEditChanged, this, kIdHeaderL, kIdFooterR);
    for (const int id : {kIdPageCodes, kIdFileCodes, kIdDateCodes, kIdTimeCodes})
        Bind(wxEVT_COMBOBOX, &CHeaderFooterDlg::OnCode, this, id);
    Bind(wxEVT_BUTTON, &CHeaderFooterDlg::OnFontButton, this, kIdFontButton);
    // OnOk does not skip the event, so it replaces wxDialog's own handling of OK and has to close
    // the dialog itself. Cancel stays with wxDialog.
    Bind(wxEVT_BUTTON, &CHeaderFooterDlg::OnOk, this, wxID_OK);
}

void CHeaderFooterDlg::BuildControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const char* const groups[] = {"ﾍｯﾀﾞ", "ﾌｯﾀ"};
    const char* const parts[] = {"左：", "中央：", "右："};
    for (int g = 0; g < 2; ++g) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(groups[g]));
        auto* grid = new wxFlexGridSizer(3, 4, 8);
        grid->AddGrowableCol(2);
        for (int p = 0; p < 3; ++p) {
            // The footer's centre part, g 1 and p 1, gives 4: kIdFooterM in kEditIds and szMetaF_M
            // in FieldAt.
            const int i = g * 3 + p;
            m_edits[i] = new wxTextCtrl(this, kEditIds[i], wxString(), wxDefaultPosition, wxSize(220, -1));
            // This limit counts characters, while the layout field is limited in bytes. A Japanese
            // character takes three bytes in UTF-8, so OnEditChanged passes the field's own size
            // when it stores the text.
            m_edits[i]->SetMaxLength(kTextMaxChars);
            // Focus events do not travel up to the parent window, so they are bound on each edit
            // and not once on the dialog.
            m_edits[i]->Bind(wxEVT_SET_FOCUS, &CHeaderFooterDlg::OnEditFocus, this);
            m_edits[i]->Bind(wxEVT_KILL_FOCUS, &CHeaderFooterDlg::OnEditKillFocus, this);
            // Without auto-resize the preview keeps its place in the grid while its text changes;
            // a long text ends in an ellipsis.
            m_previews[i] = new wxStaticText(this, kIdPreviewFirst + i, wxString(), wxDefaultPosition,
                                             wxSize(220, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
            grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(parts[p])), 0,
                      wxALIGN_CENTER_VERTICAL);
            grid->Add(m_edits[i]);
            grid->Add(m_previews[i], 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        }
        box->Add(grid, 0, wxEXPAND | wxALL, 4);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }

    auto* codes = new wxFlexGridSizer(4, 4, 8);
    codes->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("ﾍﾟｰｼﾞ番号：")), 0,
               wxALIGN_CENTER_VERTICAL);
    codes->Add(MakeCodes(this, kIdPageCodes, kPageCodes));
    codes->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("ﾌｧｲﾙ名：")), 0, wxALIGN_CENTER_VERTICAL);
    codes->Add(MakeCodes(this, kIdFileCodes, kFileCodes));
    codes->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("日付：")), 0, wxALIGN_CENTER_VERTICAL);
    codes->Add(MakeCodes(this, kIdDateCodes, kDateCodes));
    codes->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("時刻：")), 0, wxALIGN_CENTER_VERTICAL);
    codes->Add(MakeCodes(this, kIdTimeCodes, kTimeCodes));
    top->Add(codes, 0, wxALL, 8);

    m_lineHeader =
        new wxCheckBox(this, kIdLineHeader, wxString::FromUTF8("ヘッダの下に本文との区切り線をいれる"));
    m_lineFooter =
        new wxCheckBox(this, kIdLineFooter, wxString::FromUTF8("フッタの上に本文との区切り線をいれる"));
    top->Add(m_lineHeader, 0, wxLEFT | wxRIGHT, 8);
    top->Add(m_lineFooter, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The range is repeated in the label beside the control; change both together.
    m_pageStart = new wxSpinCtrl(this, kIdPageStart, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, -9, 1000, 1);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("ページ番号初期値：")), 0,
             wxALIGN_CENTER_VERTICAL);
    row->Add(m_pageStart, 0, wxLEFT | wxRIGHT, 4);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("(-9～1000)")), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxALL, 8);

    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    m_fontText = new wxStaticText(this, kIdFontText, wxString(), wxDefaultPosition, wxSize(260, -1),
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    fontRow->Add(m_fontText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    fontRow->Add(new wxButton(this, kIdFontButton, wxString::FromUTF8("ﾌｫﾝﾄ設定...")));
    top->Add(fontRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

// Gives a writable pointer into m_copy, so writing through it changes the dialog's copy directly.
// The part must be 0 to 5.
char* CHeaderFooterDlg::FieldAt(int part) {
    char* const fields[] = {m_copy.szMetaH_L, m_copy.szMetaH_M, m_copy.szMetaH_R,
                            m_copy.szMetaF_L, m_copy.szMetaF_M, m_copy.szMetaF_R};
    return fields[part];
}

void CHeaderFooterDlg::ShowFont() {
    // nPoints is in tenths of a point and the division drops the rest: 105 is shown as 10, while
    // m_copy keeps 105.
    const std::string text = std::string(m_copy.szFace) + " (" + FormatInt(m_copy.nPoints / 10) + "ポイント)";
    m_fontText->SetLabelText(wxString::FromUTF8(text.c_str()));
}

void CHeaderFooterDlg::OnEditFocus(wxFocusEvent& event) {
    m_codeTarget = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    // A field the person moves to from another control of the dialog offers its whole text to
    // be replaced; one that gets the keyboard back when the dialog is active again (after a
    // drop-down, the font dialog or another window) keeps its caret, so typing goes on.
    wxWindow* from = event.GetWindow();
    const bool fromOwnControl = from != nullptr && from != m_codeTarget && wxGetTopLevelParent(from) == this;
    if (m_codeTarget != nullptr && fromOwnControl) m_codeTarget->SelectAll();
    // Skipping lets the native control do its own focus work, such as showing the caret.
    event.Skip();
}

void CHeaderFooterDlg::OnEditKillFocus(wxFocusEvent& event) {
    // Without a selection both ends are the caret position, so a later Replace there is a plain
    // insertion.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
        edit == m_codeTarget && edit != nullptr)
        edit->GetSelection(&m_selFrom, &m_selTo);
    event.Skip();
}

void CHeaderFooterDlg::OnEditChanged(wxCommandEvent& event) {
    for (int i = 0; i < 6; ++i) {
        if (kEditIds[i] != event.GetId()) continue;
        // The preview is expanded from the stored field and not from the edit, so it shows the
        // text as the layout holds it.
        PrintLayoutSetText(FieldAt(i), kLayoutTextBytes, m_edits[i]->GetValue().utf8_string());
        m_previews[i]->SetLabelText(wxString::FromUTF8(PrnExpandMacros(m_copy, FieldAt(i), true).c_str()));
    }
}

void CHeaderFooterDlg::OnCode(wxCommandEvent& event) {
    auto* combo = dynamic_cast<wxComboBox*>(event.GetEventObject());
    // Until one of the six edits has had the focus there is no place to insert, and the choice has
    // no effect.
    if (combo == nullptr || m_codeTarget == nullptr) return;
    // The code is the entry's text up to its first '.'.
    const wxString code = combo->GetString(combo->GetSelection()).BeforeFirst('.');
    // The saved selection dates from the last loss of focus. If the edit still has the focus, the
    // person may have moved the caret since, so the live selection is taken.
    if (m_codeTarget->HasFocus()) m_codeTarget->GetSelection(&m_selFrom, &m_selTo);
    // Replace raises a text event, so OnEditChanged updates the copy and the preview as it does
    // for typing.
    m_codeTarget->Replace(m_selFrom, m_selTo, code);
    // The next code goes right behind this one: with 2 to 5 selected, "&Y" replaces those
    // characters and both ends become 4.
    m_selFrom = m_selTo = m_selFrom + static_cast<long>(code.length());
    // No entry stays chosen, so the same code can be inserted again.
    combo->SetSelection(wxNOT_FOUND);
}

// Changes the font of the layout, not that of the dialog window, and takes effect in m_copy only.
void CHeaderFooterDlg::SetFont(const wxString& face, int pointsTenths) {
    PrintLayoutSetText(m_copy.szFace, face.utf8_string());
    m_copy.nPoints = pointsTenths;
    ShowFont();
}

void CHeaderFooterDlg::OnFontButton(wxCommandEvent&) {
    wxFontData data;
    // The font dialog starts from whole points, and from at least 1, so a layout with size 0 still
    // gives a usable font.
    data.SetInitialFont(
        wxFont(wxFontInfo(std::max(1, m_copy.nPoints / 10)).FaceName(wxString::FromUTF8(m_copy.szFace))));
    wxFontDialog dlg(this, data);
    if (dlg.ShowModal() != wxID_OK) return;
    const wxFont font = dlg.GetFontData().GetChosenFont();
    // Adding 0.5 before the cast rounds to the nearest tenth instead of cutting off: 8.25 points
    // become 83.
    SetFont(font.GetFaceName(), static_cast<int>(font.GetFractionalPointSize() * 10 + 0.5));
}

void CHeaderFooterDlg::OnOk(wxCommandEvent&) {
    m_copy.nLineHeader = m_lineHeader->GetValue() ? 1 : 0;
    m_copy.nLineFooter = m_lineFooter->GetValue() ? 1 : 0;
    m_copy.nPageStartNo = m_pageStart->GetValue();
    // The whole record is assigned, so a change made to the caller's layout while the dialog was
    // open is overwritten.
    if (m_target != nullptr) *m_target = m_copy;
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
