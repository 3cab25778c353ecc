/*
 * Shows one paper form in a modal box and writes the person's entries back into it. The
 * constructor creates the controls, fills them from the form and binds OK, which takes the
 * printer, the name and the values in that order and closes the box only when all three are
 * accepted. The form is written directly and the printer is set before the later checks, so a
 * caller passes a form it can drop unless the result is wxID_OK.
 */
#include "library/dialogs/paper_detail_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <string>

#include "platform/prompt.h"
#include "platform/wx/ctrl_ops.h"
#include "platform/wx/value_edit.h"

namespace {

// Index i means the same measure here, in kValueNames, in Measure and in m_values, with the two
// sizes at 0 and 1, which TakeValues and ShowForm rely on. The ids have a gap (1007 is the
// printer), so an index cannot be computed from an id.
constexpr int kValueIds[6] = {CPaperDetailDlg::kIdWidth,  CPaperDetailDlg::kIdHeight,
                              CPaperDetailDlg::kIdMinusX, CPaperDetailDlg::kIdPlusX,
                              CPaperDetailDlg::kIdMinusY, CPaperDetailDlg::kIdPlusY};
constexpr const char* kValueNames[6] = {"X(mm)", "Y(mm)", "-X", "+X", "-Y", "+Y"};
constexpr const char* kCaptionNew = "新規";

// The six measures of a form in the order of kValueIds.
float* Measure(PaperForm& form, int i) {
    // The pointers lead into the caller's form, so a write through the result changes that form; i
    // must be 0 to 5.
    float* const fields[6] = {&form.widthMm, &form.heightMm, &form.fx1, &form.fx2, &form.fy1, &form.fy2};
    return fields[i];
}

}  // namespace

CPaperDetailDlg::CPaperDetailDlg(wxWindow* parent, PaperFormsSession* session, PaperForm* form, bool bNew,
                                 const std::string& caption)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption)),
      m_session(session),
      m_form(form),
      m_new(bNew),
      m_printerShown((session->mode % 2) != 0) {
    BuildControls();
    ShowForm();
    Bind(wxEVT_BUTTON, &CPaperDetailDlg::OnOk, this, wxID_OK);
    CentreOnParent();
}

CValueEdit* CPaperDetailDlg::ValueEdit(int id) const {
    // An id that is not one of the six measures gives null.
    for (int i = 0; i < 6; ++i) {
        if (kValueIds[i] == id) return m_values[i];
    }
    return nullptr;
}

void CPaperDetailDlg::BuildControls() {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // The grid has two columns and fills in order of adding, so each label must be followed at
    // once by its control to share a row with it.
    const auto label = [&](const char* text, int id = wxID_ANY) {
        auto* l = new wxStaticText(this, id, wxString::FromUTF8(text));
        grid->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        return l;
    };
    label("用紙サイズ名：");
    m_name = new wxTextCtrl(this, kIdName, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    grid->Add(m_name, 1, wxEXPAND);
    for (int i = 0; i < 6; ++i) {
        label((std::string(kValueNames[i]) + "：").c_str());
        m_values[i] = new CValueEdit(this, kValueIds[i]);
        grid->Add(m_values[i], 1, wxEXPAND);
    }
    label("長尺：");
    m_longer = new wxChoice(this, kIdLonger);
    for (const char* item : {"なし", "横長", "縦長"}) m_longer->Append(wxString::FromUTF8(item));
    grid->Add(m_longer, 1, wxEXPAND);
    m_printerLabel = label("プリンタ名：", kIdPrinterLabel);
    m_printer = new wxChoice(this, kIdPrinter);
    grid->Add(m_printer, 1, wxEXPAND);
    // In even modes the printer row is hidden but still exists, so ShowForm and TakePrinter work
    // on it without a special case.
    m_printerLabel->Show(m_printerShown);
    m_printer->Show(m_printerShown);
    grid->AddGrowableCol(1);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("ｷｬﾝｾﾙ")));
    buttons->Realize();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

void CPaperDetailDlg::ShowForm() {
    int select = 0;
    // With two installed printers and a stored one that is not installed, the stored one is entry
    // 3, after the default entry 0.
    FillCombo(m_printer, PrinterChoices(*m_session, *m_form, &select));
    m_printer->SetSelection(select);
    m_name->ChangeValue(wxString::FromUTF8(m_form->name != nullptr ? m_form->name : ""));
    // Sizes and tolerances are lengths: a sign typed into one would move the form's range.
    for (int i = 0; i < 6; ++i) m_values[i]->SetFloat(*Measure(*m_form, i), 1, kValueEditNoSign);
    // A new form is typed whole; a user form keeps its name; a built-in form keeps its
    // name, size and variant and only takes other tolerances and another printer.
    const bool builtin = !m_new && m_form->userForm == 0;
    m_name->Enable(m_new);
    m_values[0]->Enable(!builtin);
    m_values[1]->Enable(!builtin);
    m_longer->Enable(!builtin);
    // The variant is the index of the choice's entry, so a value outside 0 to 2 is shown as entry
    // 0.
    const int longer = (m_form->nLonger >= 0 && m_form->nLonger <= 2) ? m_form->nLonger : 0;
    m_longer->SetSelection((m_new || builtin) ? 0 : longer);
}

bool CPaperDetailDlg::TakePrinter() {
    const int choice = m_printer->GetSelection();
    // No selection gives -1 and an empty text, which ApplyPrinterChoice takes as the default
    // printer.
    const std::string text = choice >= 0 ? m_printer->GetString(choice).utf8_string() : std::string();
    if (ApplyPrinterChoice(*m_session, *m_form, choice, text) != 0) {
        PromptShow("ｼｽﾃﾑｴﾗｰ", kCaptionNew, kPromptIconStop);
        return false;
    }
    return true;
}

bool CPaperDetailDlg::TakeName() {
    if (!m_new) return true;
    const std::string name = m_name->GetValue().utf8_string();
    // Forms deleted in this run are passed over by the check, so their names can be used again.
    const NewNameVerdict verdict = CheckNewFormName(name, m_session->work);
    if (verdict != NewNameVerdict::kNameOk) {
        PromptShow(NewNameMessage(verdict, name), kCaptionNew, kPromptIconExclamation);
        m_name->SetFocus();
        return false;
    }
    // The form holds only a pointer to its name, so the text waits here until AddNewPaperForm
    // stores it in the session.
    m_newName = name;
    return true;
}

bool CPaperDetailDlg::TakeValues() {
    for (int i = 0; i < 6; ++i) {
        // A built-in form's size is not the person's to give: its boxes are disabled.
        const bool isSize = i < 2 && m_values[i]->IsThisEnabled();
        // Text such as "abc" reads as 0: it is refused for a width but passes this check for a
        // tolerance.
        const MeasureVerdict verdict = CheckFormMeasure(m_values[i]->GetValue().utf8_string(), isSize);
        if (verdict != MeasureVerdict::kMeasureOk) {
            PromptShow(MeasureMessage(verdict, kValueNames[i]), kCaptionNew, kPromptIconExclamation);
            m_values[i]->SetFocus();
            return false;
        }
        if (!m_values[i]->ValueInRange() || !std::isfinite(m_values[i]->Value())) {
            PromptShow("数値が大きすぎます。", kCaptionNew, kPromptIconExclamation);
            m_values[i]->SetFocus();
            return false;
        }
    }
    // Storing waits until all six boxes have passed, so a refused last tolerance does not leave a
    // new width behind in the form.
    for (int i = 0; i < 6; ++i) *Measure(*m_form, i) = m_values[i]->Value();
    m_form->nLonger = m_longer->GetSelection() > 0 ? m_longer->GetSelection() : 0;
    return true;
}

void CPaperDetailDlg::OnOk(wxCommandEvent&) {
    // The first refusal stops the chain, so one press of OK shows one message at most and the box
    // stays open.
    if (TakePrinter() && TakeName() && TakeValues()) {
        EndModal(wxID_OK);
    }
}
