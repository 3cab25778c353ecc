/*
 * Builds the settings sheet and carries edits between its controls and settings blocks. CPsSets
 * hands the caller's block to both pages; each page keeps its own copy, fills its controls from it
 * and lets its event handlers write changes back to the copy. GetSettings then takes from each
 * copy just the fields that page edits, so the untouched fields of one page never overwrite the
 * other's edits. The two pages reuse the same control ids, so look-ups and bindings by id go
 * through the page, not the sheet.
 */
#include "shell/dialogs/settings_sheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/text.h"
#include "shell/dialogs/sheet_choices.h"

namespace {

// The range of the arrows alone: a typed number is not held to it and is bounded by SheetMruCount
// when the settings are taken.
constexpr int kMruMin = 5;
constexpr int kMruMax = 1000;
// An entry's index is the value kept in nZoom, so the order carries meaning, and the constructor's
// check against 4 must match the count.
constexpr const char* kZoomChoices[] = {"高さに合わせる", "幅に合わせる", "ｳｨﾝﾄﾞｳに合わせる", "原寸大"};
// Programs on Linux carry no extension: every file is offered first.
constexpr const char* kProgramFilter = "All Files (*.*)|*|TIFFﾌｧｲﾙ (*.exe)|*.exe";

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

std::string AskProgram(wxWindow* parent, const std::string& folder) {
    wxFileDialog dialog(parent, wxEmptyString, wxString::FromUTF8(folder), wxEmptyString,
                        Text(kProgramFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

}  // namespace

int SheetMruCount(int typed) {
    return DibViewMruCount(typed);
}

CPgZoom::CPgZoom(wxWindow* parent, const SettingsBlock& block) : wxPanel(parent, wxID_ANY), m_block(block) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The start-up zoom is not offered: its controls exist hidden and keep the block's value.
    auto* zoomLabel = new wxStaticText(this, wxID_ANY, Text("起動時のズーム："));
    auto* zoom = new wxChoice(this, kIdZoom);
    for (const char* item : kZoomChoices) zoom->Append(Text(item));
    auto* note1 = new wxStaticText(
        this, wxID_ANY, Text("１．ファイル全体、ページ全体のズームは、[ｽﾞｰﾑ] ﾒﾆｭｰで個別に設定できます。"));
    auto* note2 = new wxStaticText(this, wxID_ANY, Text("２．ズーム、表示位置の保存"));
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile.
    for (wxWindow* hidden : {static_cast<wxWindow*>(zoomLabel), static_cast<wxWindow*>(zoom),
                             static_cast<wxWindow*>(note1), static_cast<wxWindow*>(note2)}) {
        top->Add(hidden, 0, wxALL, 4);
        hidden->Hide();
    }

    auto* keep = new wxStaticBoxSizer(wxVERTICAL, this, Text("ページ毎のズーム、位置合わせ、回転の保存"));
    // wxRB_GROUP starts a group that the next radio button joins, so choosing one clears the
    // other.
    auto* noSave = new wxRadioButton(keep->GetStaticBox(), kIdNoSave, Text("保存しない"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    auto* save = new wxRadioButton(keep->GetStaticBox(), kIdSave, Text("保存する"));
    auto* mruRow = new wxBoxSizer(wxHORIZONTAL);
    mruRow->Add(new wxStaticText(keep->GetStaticBox(), kIdMruLabel, Text("MRU数：")), 0,
                wxALIGN_CENTER_VERTICAL);
    m_mru = new wxTextCtrl(keep->GetStaticBox(), kIdMru, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    mruRow->Add(m_mru, 0, wxLEFT, 6);
    auto* spin = new wxSpinButton(keep->GetStaticBox(), kIdMruSpin, wxDefaultPosition, wxDefaultSize,
                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin->SetRange(kMruMin, kMruMax);
    mruRow->Add(spin, 0, wxLEFT, 2);
    keep->Add(noSave, 0, wxALL, 4);
    keep->Add(save, 0, wxALL, 4);
    keep->Add(mruRow, 0, wxALL, 4);

    auto* view = new wxStaticBoxSizer(wxVERTICAL, this, Text("ｲﾒｰｼﾞの表示"));
    auto* blackIs0 =
        new wxCheckBox(view->GetStaticBox(), kIdBlackIs0, Text("G3.G4のBlackIs0はｴｸｽﾌﾟﾛｰﾗに合わせる"));
    view->Add(blackIs0, 0, wxALL, 4);
    top->Add(keep, 0, wxEXPAND | wxALL, 8);
    top->Add(view, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);

    // A value outside 0 to 3 selects nothing but stays in m_block: a 7 is still 7 when the sheet
    // is read, unless an entry is chosen.
    zoom->SetSelection(m_block.nZoom >= 0 && m_block.nZoom < 4 ? m_block.nZoom : wxNOT_FOUND);
    m_mru->ChangeValue(wxString::FromUTF8(FormatInt(m_block.nDibViewMRU)));
    // Only the arrows are clamped, not the block: a stored 4 shows as 4 with the arrows at 5, so
    // one step up gives 6.
    spin->SetValue(std::clamp(m_block.nDibViewMRU, kMruMin, kMruMax));
    (m_block.nDibViewEx > 0 ? save : noSave)->SetValue(true);
    blackIs0->SetValue(m_block.nG34BlackIs0 != 0);

    zoom->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_block.nZoom = e.GetSelection(); });
    Bind(wxEVT_RADIOBUTTON, &CPgZoom::OnSaveChoice, this, kIdNoSave);
    Bind(wxEVT_RADIOBUTTON, &CPgZoom::OnSaveChoice, this, kIdSave);
    m_mru->Bind(wxEVT_TEXT, &CPgZoom::OnMruText, this);
    spin->Bind(wxEVT_SPIN, &CPgZoom::OnMruSpin, this);
    blackIs0->Bind(wxEVT_CHECKBOX,
                   [this](wxCommandEvent& e) { m_block.nG34BlackIs0 = e.IsChecked() ? 1 : 0; });
    m_ready = true;
}

void CPgZoom::ShowStoredChoice() {
    ShowMru(m_block.nDibViewEx > 0);
}

// Relies on the constructor having made all three controls; FindWindow reaches them inside the
// static box because it searches all descendants.
void CPgZoom::ShowMru(bool shown) {
    for (int id : {kIdMruLabel, kIdMru, kIdMruSpin}) FindWindow(id)->Show(shown);
}

void CPgZoom::OnSaveChoice(wxCommandEvent& event) {
    // Only this choice changes: the MRU number stays in m_block while its box is hidden, so it is
    // there again when the person switches back.
    m_block.nDibViewEx = (event.GetId() == kIdSave) ? 1 : 0;
    ShowMru(m_block.nDibViewEx != 0);
    // Laid out again only once the page has its size: a layout while it is built gives GTK
    // negative sizes to complain about.
    Layout();
}

void CPgZoom::OnMruText(wxCommandEvent&) {
    if (!m_ready) return;
    // Kept as typed, without bounds, so that half-typed numbers are not altered under the person's
    // hands: a 2 is stored as 2 while the arrows go to 5.
    m_block.nDibViewMRU = ParseIntPrefix(m_mru->GetValue().utf8_string());
    // The arrows go on from the number typed, as a buddy's arrows do.
    static_cast<wxSpinButton*>(FindWindow(kIdMruSpin))
        ->SetValue(std::clamp(m_block.nDibViewMRU, kMruMin, kMruMax));
}

void CPgZoom::OnMruSpin(wxSpinEvent& event) {
    // SetValue, unlike ChangeValue, sends a text event, and through it OnMruText stores the
    // number; the arrows have no other way into the block.
    m_mru->SetValue(wxString::FromUTF8(FormatInt(event.GetPosition())));
}

CPgPglist::CPgPglist(wxWindow* parent, const SettingsBlock& block)
    : wxPanel(parent, wxID_ANY), m_block(block) {
    // Reads m_block when the button is pressed, not now, so a second browse starts from the viewer
    // chosen by the first.
    m_ask = [this](wxWindow* owner) { return AskProgram(owner, ViewerChooserFolder(m_block.szPathViewer)); };
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Text("ファイルリストのダブルクリック動作"));
    auto* associated = new wxRadioButton(group->GetStaticBox(), kIdAssociated, Text("関連付けビューアを開く"),
                                         wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* viewer = new wxRadioButton(group->GetStaticBox(), kIdViewer, Text("次のビューアを開く"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Only "..." chooses the viewer: the box shows the choice and takes no typing, so that
    // nothing typed there is silently dropped.
    m_path = new wxTextCtrl(group->GetStaticBox(), kIdViewerPath, wxString::FromUTF8(m_block.szPathViewer),
                            wxDefaultPosition, wxSize(320, -1), wxTE_READONLY);
    row->Add(m_path, 1, wxEXPAND);
    row->Add(new wxButton(group->GetStaticBox(), kIdBrowse, "...", wxDefaultPosition, wxSize(40, -1)), 0,
             wxLEFT, 4);
    group->Add(associated, 0, wxALL, 4);
    group->Add(viewer, 0, wxALL, 4);
    group->Add(row, 0, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, 8);
    SetSizer(top);

    const bool own = m_block.nFListDbk > 0;
    (own ? viewer : associated)->SetValue(true);
    // SetValue on a radio button sends no event, so OnChoice does not run and the path controls
    // are matched to the choice here.
    EnableViewer(own);
    Bind(wxEVT_RADIOBUTTON, &CPgPglist::OnChoice, this, kIdAssociated);
    Bind(wxEVT_RADIOBUTTON, &CPgPglist::OnChoice, this, kIdViewer);
    Bind(wxEVT_BUTTON, &CPgPglist::OnBrowse, this, kIdBrowse);
}

// Disabling leaves the path in the box and in m_block, so GetSettings hands it back even when the
// associated viewer is chosen.
void CPgPglist::EnableViewer(bool on) {
    m_path->Enable(on);
    FindWindow(kIdBrowse)->Enable(on);
}

void CPgPglist::OnChoice(wxCommandEvent& event) {
    m_block.nFListDbk = (event.GetId() == kIdViewer) ? 1 : 0;
    EnableViewer(m_block.nFListDbk != 0);
}

void CPgPglist::OnBrowse(wxCommandEvent&) {
    const std::string chosen = m_ask(this);
    // After a cancel both the box and the block keep the earlier path.
    if (chosen.empty()) return;
    m_block.szPathViewer = chosen;
    m_path->ChangeValue(wxString::FromUTF8(chosen));
}

CPsSets::CPsSets(wxWindow* parent, const SettingsBlock& block) {
    // Must come first: Create makes the window and its book, which the buttons and pages below
    // need.
    Create(parent, wxID_ANY, Text("一般設定"));
    // OK and Cancel only: no Apply, no Help.
    CreateButtons(wxOK | wxCANCEL);
    // The book is the pages' parent and deletes them, so these pointers hold only as long as the
    // sheet does.
    m_zoom = new CPgZoom(GetBookCtrl(), block);
    m_viewer = new CPgPglist(GetBookCtrl(), block);
    GetBookCtrl()->AddPage(m_zoom, Text("イメージ"), true);
    GetBookCtrl()->AddPage(m_viewer, Text("ビューア"));
    FindWindow(wxID_CANCEL)->SetLabel(Text("ｷｬﾝｾﾙ"));
    // Sized with every control shown, so that showing the MRU box later finds room for it.
    LayoutDialog();
    m_zoom->ShowStoredChoice();
}

// Reads the pages' copies rather than the controls; a null out is left alone and also gives 0.
int CPsSets::GetSettings(SettingsBlock* out) const {
    if (out == nullptr) return 0;
    TakeImageChoices(m_zoom->Block(), *out);
    // Bounded only here, after the raw number was copied: a typed 2000 becomes 5.
    out->nDibViewMRU = SheetMruCount(out->nDibViewMRU);
    TakeViewerChoices(m_viewer->Block(), *out);
    return 0;
}
