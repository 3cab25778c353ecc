/*
 * Lets the user pick, add, rename, delete and edit print layouts in one dialog. The layouts live
 * in m_editor; the controls hold a copy of its working layout, filled by ToControls and read back
 * by FromControls. The handlers therefore call FromControls before they ask the editor to switch,
 * change or save anything, and refresh the controls afterwards. Prepare has to run before the
 * dialog is shown, since the constructor only builds empty controls. Commit is called on OK alone,
 * so leaving with Cancel does not commit the edits.
 */
#include "display/print/print_layout_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/print/header_footer_dlg.h"
#include "display/print/layout_name_dlg.h"
#include "display/print/printer_setup_dlg.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace {

// Stops at the first NUL, and text that is not valid UTF-8 comes out empty.
wxString ToWx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

wxComboBox* MakeList(wxWindow* parent, int id, std::initializer_list<const char*> entries) {
    auto* combo =
        new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    // The position of an entry is the number stored in the layout, so the order of the entries
    // must not change.
    for (const char* e : entries) combo->Append(wxString::FromUTF8(e));
    return combo;
}

// A stored value outside a list shows no selection.
void SelectIndex(wxComboBox* combo, int index) {
    combo->SetSelection(index >= 0 && index < static_cast<int>(combo->GetCount()) ? index : wxNOT_FOUND);
}

// With no selection the previous value is returned, so a stored number the list does not know,
// such as 7, survives opening the dialog and pressing OK.
int Selected(const wxComboBox* combo, int previous) {
    const int sel = combo->GetSelection();
    return sel == wxNOT_FOUND ? previous : sel;
}

}  // namespace

CPrintLayoutDlg::CPrintLayoutDlg(wxWindow* parent, const std::string& iniPath)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("印刷ﾚｲｱｳﾄ")), m_editor(iniPath) {
    BuildControls();
    Bind(wxEVT_COMBOBOX, &CPrintLayoutDlg::OnNameChosen, this, kIdNames);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnNew, this, kIdNew);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnRename, this, kIdRename);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnDelete, this, kIdDelete);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnPrinterSetup, this, kIdPrinterSetup);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnHeaderFooter, this, kIdHeaderFooter);
    Bind(wxEVT_BUTTON, &CPrintLayoutDlg::OnOk, this, wxID_OK);
    // Bound without an id: spin events travel up from every arrow pair to the dialog, and OnSpin
    // sorts them out by id.
    Bind(wxEVT_SPIN, &CPrintLayoutDlg::OnSpin, this);
}

// Creates the two controls but places them in no sizer; the caller has to do that, or hide them.
CPrintLayoutDlg::SpinEdit CPrintLayoutDlg::MakeSpinEdit(int editId, int spinId, int low, int high) {
    SpinEdit pair;
    pair.edit = new wxTextCtrl(this, editId, wxString(), wxDefaultPosition, wxSize(60, -1));
    pair.edit->SetMaxLength(10);
    pair.spin =
        new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    pair.spin->SetRange(low, high);
    return pair;
}

// Values go to the edits as "%d" and come back as atoi reads them: only the arrows keep
// to the range, a typed value is stored as typed.
void CPrintLayoutDlg::SetValue(SpinEdit& pair, int value) {
    // ChangeValue sends no text event. A margin of 150 is shown as 150 while the arrows, limited
    // to 0..100, stand at 100; GetValue still returns 150.
    pair.edit->ChangeValue(ToWx(FormatInt(value)));
    pair.spin->SetValue(std::clamp(value, pair.spin->GetMin(), pair.spin->GetMax()));
}

// Reads the edit and not the arrows, so a typed number counts even when no arrow was pressed.
int CPrintLayoutDlg::GetValue(const SpinEdit& pair) {
    return ParseIntPrefix(pair.edit->GetValue().utf8_string());
}

void CPrintLayoutDlg::OnSpin(wxSpinEvent& event) {
    // Every pair made by MakeSpinEdit must be listed here, or its arrows leave the edit unchanged.
    // Stepping the second margin from 10 to 11 sends the id of m_margins[1].spin, and "11" goes
    // into the edit beside it.
    for (SpinEdit* pair :
         {&m_margins[0], &m_margins[1], &m_margins[2], &m_margins[3], &m_marginH, &m_marginF, &m_copies}) {
        if (pair->spin->GetId() == event.GetId())
            pair->edit->ChangeValue(ToWx(FormatInt(event.GetPosition())));
    }
}

wxSizer* CPrintLayoutDlg::BuildPrinterBox() {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("ﾌﾟﾘﾝﾀ"));
    // The label given here only stands in until ShowPrinter sets the real name. The fixed width
    // with no resizing keeps the layout steady, and a longer name ends in an ellipsis.
    m_printer = new wxStaticText(this, kIdPrinter, "StaticPrinter", wxDefaultPosition, wxSize(220, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_form = new wxStaticText(this, kIdForm, "StaticForm", wxDefaultPosition, wxSize(220, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    // wxRB_GROUP starts the group and the next button, without the flag, joins it, so choosing one
    // clears the other.
    m_portrait = new wxRadioButton(this, kIdPortrait, wxString::FromUTF8("縦"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_landscape = new wxRadioButton(this, kIdLandscape, wxString::FromUTF8("横"));
    auto* orient = new wxBoxSizer(wxHORIZONTAL);
    orient->Add(m_portrait, 0, wxRIGHT, 12);
    orient->Add(m_landscape);
    box->Add(m_printer, 0, wxEXPAND | wxALL, 4);
    box->Add(m_form, 0, wxEXPAND | wxALL, 4);
    box->Add(orient, 0, wxALL, 4);
    box->Add(new wxButton(this, kIdPrinterSetup, wxString::FromUTF8("ﾌﾟﾘﾝﾀの設定...")), 0, wxALL, 4);
    // Copies, collate and reverse order travel with the layout but are not offered here.
    m_copies = MakeSpinEdit(kIdCopies, kIdSpinCopies, 1, 1000);
    m_collate = new wxCheckBox(this, kIdCollate, wxString::FromUTF8("部単位で印刷(&L)"));
    m_disOrder = new wxCheckBox(this, kIdDisOrder, wxString::FromUTF8("逆順印刷(&V)"));
    // These controls are in no sizer and would otherwise lie over the others at the default
    // position. Hidden, they still carry their values from ToControls to FromControls, which reads
    // them like the visible ones.
    for (wxWindow* w : {static_cast<wxWindow*>(m_copies.edit), static_cast<wxWindow*>(m_copies.spin),
                        static_cast<wxWindow*>(m_collate), static_cast<wxWindow*>(m_disOrder)})
        w->Hide();
    return box;
}

wxSizer* CPrintLayoutDlg::BuildPlacementBox() {
    // Both alignment lists follow the kLayoutAlign values: 0 centre, 1 left or top, 2 right or
    // bottom. The two lists after them match nExpand and nDifDir in the same way, so the second
    // entry of m_expand stores 1, enlarge.
    m_alignHor = MakeList(this, kIdAlignHor, {"中央合わせ", "左寄せ", "右寄せ"});
    m_alignVer = MakeList(this, kIdAlignVer, {"中央合わせ", "上寄せ", "下寄せ"});
    m_expand = MakeList(this, kIdExpand, {"原寸で印刷する", "印刷範囲に拡大する"});
    m_difDir = MakeList(this, kIdDifDir, {"回転する", "拡縮する"});
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("配置"));
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("横：")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_alignHor, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("縦：")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_alignVer, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("画像が印刷範囲に収まるとき")), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_expand, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("画像と用紙の向きが違うとき")), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_difDir, 0, wxEXPAND);
    box->Add(grid, 0, wxALL, 4);
    return box;
}

wxSizer* CPrintLayoutDlg::BuildMarginBox() {
    static const char* const kLabels[] = {"左：", "右：", "上：", "下："};
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("余白(ﾐﾘﾒｰﾄﾙ)"));
    auto* grid = new wxFlexGridSizer(6, 4, 4);
    for (int i = 0; i < 4; ++i) {
        // The ids are counted up from the left margin's, so the four edit ids and the four spin
        // ids must each be consecutive, in the order left, right, top, bottom. ToControls and
        // FromControls use the same order. For i = 2 this makes the top margin, which opens the
        // second row of the six-column grid.
        m_margins[i] = MakeSpinEdit(kIdMarginL + i, kIdSpinL + i, 0, 100);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kLabels[i])), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(m_margins[i].edit);
        grid->Add(m_margins[i].spin, 0, wxRIGHT, 8);
    }
    box->Add(grid, 0, wxALL, 4);
    return box;
}

wxSizer* CPrintLayoutDlg::BuildHeaderFooterBox() {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("ﾍｯﾀﾞ・ﾌｯﾀ"));
    auto* grid = new wxFlexGridSizer(3, 4, 4);
    m_header = new wxCheckBox(this, kIdHeader, wxString::FromUTF8("ﾍｯﾀﾞ"));
    m_footer = new wxCheckBox(this, kIdFooter, wxString::FromUTF8("ﾌｯﾀ"));
    // These are the distances of header and footer from the paper's edge; the check boxes beside
    // them decide separately whether each is printed.
    m_marginH = MakeSpinEdit(kIdMarginH, kIdSpinH, 0, 100);
    m_marginF = MakeSpinEdit(kIdMarginF, kIdSpinF, 0, 100);
    grid->Add(m_header, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_marginH.edit);
    grid->Add(m_marginH.spin);
    grid->Add(m_footer, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_marginF.edit);
    grid->Add(m_marginF.spin);
    box->Add(grid, 0, wxALL, 4);
    box->Add(new wxButton(this, kIdHeaderFooter, wxString::FromUTF8("ﾍｯﾀﾞ・ﾌｯﾀ/ﾍﾟｰｼﾞ")), 0, wxALL, 4);
    return box;
}

// Creates every control the other methods use through member pointers, so it has to finish before
// the first ToControls or FillNames.
void CPrintLayoutDlg::BuildControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_names = new wxComboBox(this, kIdNames, wxString(), wxDefaultPosition, wxSize(220, -1), 0, nullptr,
                             wxCB_READONLY);
    nameRow->Add(m_names, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    nameRow->Add(new wxButton(this, kIdNew, wxString::FromUTF8("新規")), 0, wxRIGHT, 4);
    nameRow->Add(new wxButton(this, kIdRename, wxString::FromUTF8("名前変更")), 0, wxRIGHT, 4);
    nameRow->Add(new wxButton(this, kIdDelete, wxString::FromUTF8("削除")));
    top->Add(nameRow, 0, wxEXPAND | wxALL, 8);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(BuildPrinterBox(), 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(BuildHeaderFooterBox(), 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(BuildPlacementBox(), 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(BuildMarginBox(), 0, wxEXPAND);
    columns->Add(left, 0, wxRIGHT, 8);
    columns->Add(right, 1);
    top->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    // This supplies the wxID_OK button that OnOk is bound to.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

// Prepares anew on each call, so a dialog shown a second time starts from the editor's freshly
// opened layouts. Showing it in another way needs a call to Prepare first.
int CPrintLayoutDlg::ShowModal() {
    Prepare();
    return wxDialog::ShowModal();
}

void CPrintLayoutDlg::Prepare() {
    // Open comes first, because the names, the working layout and the printer shown below are all
    // taken from the editor.
    m_editor.Open(m_requested);
    m_editor.UseDefaultPrinter();
    FillNames();
    ToControls();
    ShowPrinter();
}

void CPrintLayoutDlg::FillNames() {
    m_names->Clear();
    // The names keep the editor's order, since OnNameChosen hands the bare list index back to
    // Choose. Setting the selection afterwards sends no event, so refilling the list does not
    // trigger that handler.
    for (const std::string& name : m_editor.ComboNames()) m_names->Append(ToWx(name));
    SelectIndex(m_names, m_editor.ComboSelection());
}

// ToControls does not cover these two labels, so a handler that changes the printer must call this
// as well.
void CPrintLayoutDlg::ShowPrinter() {
    // Printer and paper names are shown as they are: '&' is no mnemonic here.
    m_printer->SetLabelText(ToWx(m_editor.PrinterName()));
    m_form->SetLabelText(ToWx(m_editor.DevMode().formName));
}

void CPrintLayoutDlg::ToControls() {
    const PrintLayout& l = m_editor.Working();
    m_landscape->SetValue(l.nDmOrientation != 0);
    m_portrait->SetValue(l.nDmOrientation == 0);
    SelectIndex(m_alignHor, l.nAlignHor);
    SelectIndex(m_alignVer, l.nAlignVer);
    SelectIndex(m_expand, l.nExpand);
    SelectIndex(m_difDir, l.nDifDir);
    const int32_t margins[] = {l.nMarginL, l.nMarginR, l.nMarginT, l.nMarginB};
    for (int i = 0; i < 4; ++i) SetValue(m_margins[i], margins[i]);
    SetValue(m_marginH, l.nMarginH);
    SetValue(m_marginF, l.nMarginF);
    // A count outside 1..1000 is shown as 1, and the next FromControls stores that 1: a layout
    // with 0 or 5000 copies ends up with 1.
    SetValue(m_copies, l.nDmCopies >= 1 && l.nDmCopies <= 1000 ? l.nDmCopies : 1);
    m_header->SetValue(l.nHeader != 0);
    m_footer->SetValue(l.nFooter != 0);
    m_collate->SetValue(l.nDmCollate != 0);
    m_disOrder->SetValue(l.nDmDisOrder != 0);
}

// Writes straight into the editor's working layout, without a range check on the numbers. Flags
// come back as 0 or 1 whatever nonzero value they had; fields without a control here, such as the
// header texts, stay as they are.
void CPrintLayoutDlg::FromControls() {
    PrintLayout& l = m_editor.Working();
    l.nDmOrientation = m_landscape->GetValue() ? 1 : 0;
    l.nAlignHor = Selected(m_alignHor, l.nAlignHor);
    l.nAlignVer = Selected(m_alignVer, l.nAlignVer);
    l.nExpand = Selected(m_expand, l.nExpand);
    l.nDifDir = Selected(m_difDir, l.nDifDir);
    int32_t* margins[] = {&l.nMarginL, &l.nMarginR, &l.nMarginT, &l.nMarginB};
    for (int i = 0; i < 4; ++i) *margins[i] = GetValue(m_margins[i]);
    l.nMarginH = GetValue(m_marginH);
    l.nMarginF = GetValue(m_marginF);
    l.nDmCopies = GetValue(m_copies);
    l.nHeader = m_header->GetValue() ? 1 : 0;
    l.nFooter = m_footer->GetValue() ? 1 : 0;
    l.nDmCollate = m_collate->GetValue() ? 1 : 0;
    l.nDmDisOrder = m_disOrder->GetValue() ? 1 : 0;
}

void CPrintLayoutDlg::OnNameChosen(wxCommandEvent&) {
    // The combo box already shows the new name, but the other controls still hold the values of
    // the layout being left. They must be stored before Choose switches, or the edits would be
    // lost.
    FromControls();
    m_editor.Choose(m_names->GetSelection());
    ToControls();
}

void CPrintLayoutDlg::OnNew(wxCommandEvent&) {
    CNewLayoutDlg dlg(this, m_editor);
    if (dlg.ShowModal() != wxID_OK) return;
    // Reading the controls only after the name is accepted leaves the working layout alone on
    // cancel; reading them before AddLayout keeps the edits from being overwritten by ToControls
    // below.
    FromControls();
    m_editor.AddLayout(dlg.Name());
    FillNames();
    ToControls();
}

void CPrintLayoutDlg::OnRename(wxCommandEvent&) {
    // Asked before the name dialog opens, so the user is not made to type a name that cannot be
    // used.
    if (!m_editor.CanRename()) {
        PromptShow("変更できません", "", kPromptOk | kPromptIconExclamation);
        return;
    }
    CRenameLayoutDlg dlg(this, m_editor);
    if (dlg.ShowModal() != wxID_OK) return;
    FromControls();
    m_editor.RenameLayout(dlg.Name());
    FillNames();
    ToControls();
}

void CPrintLayoutDlg::OnDelete(wxCommandEvent&) {
    if (!m_editor.CanDelete()) {
        PromptShow("削除できません", "", kPromptOk | kPromptIconExclamation);
        return;
    }
    // Any answer but yes leaves the layout and the controls untouched.
    if (PromptShow(m_editor.ChosenName() + " を削除しますか", "", kPromptYesNo | kPromptIconQuestion) !=
        kAnswerYes)
        return;
    FromControls();
    m_editor.DeleteLayout();
    FillNames();
    ToControls();
}

void CPrintLayoutDlg::OnPrinterSetup(wxCommandEvent&) {
    // Runs before the setup dialog here, because its starting orientation, copies and collate come
    // from the working layout and must match what the controls show.
    FromControls();
    PrnDevMode start = m_editor.DevMode();
    // The layout keeps orientation as 0 or 1, while the printer settings use the kDmOrient
    // constants, so it is translated here and back again below.
    start.orientation = m_editor.Working().nDmOrientation != 0 ? kDmOrientLandscape : kDmOrientPortrait;
    start.copies = m_editor.Working().nDmCopies;
    start.collate = m_editor.Working().nDmCollate;
    CPrinterSetupDlg dlg(this, m_editor.PrinterName(), start);
    if (dlg.ShowModal() != wxID_OK) return;
    m_editor.SetPrinter(dlg.PrinterName(), dlg.DevMode());
    PrintLayout& l = m_editor.Working();
    l.nDmOrientation = dlg.DevMode().orientation == kDmOrientLandscape ? 1 : 0;
    l.nDmCopies = dlg.DevMode().copies;
    l.nDmCollate = dlg.DevMode().collate;
    // Needed for the hidden controls too: if 3 copies were chosen, the copies edit must now say 3,
    // or the next FromControls would put the old count back.
    ToControls();
    ShowPrinter();
}

void CPrintLayoutDlg::OnHeaderFooter(wxCommandEvent&) {
    FromControls();
    // The dialog gets a pointer to the working layout itself, so its result code is not looked at.
    // The controls are not refreshed afterwards, and the next FromControls writes the fields shown
    // here again.
    CHeaderFooterDlg dlg(this, &m_editor.Working());
    dlg.ShowModal();
}

void CPrintLayoutDlg::OnOk(wxCommandEvent&) {
    FromControls();
    // This handler does not pass the event on, so the standard OK handling cannot close the dialog
    // after a failed Commit.
    if (m_editor.Commit() != 0) return;  // reported; the dialog stays open
    // A dialog shown modeless (as the tests do) keeps its result too.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
