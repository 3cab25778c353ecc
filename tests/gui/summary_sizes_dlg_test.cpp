// The summary-sizes dialog: which forms it lists, and what OK and Cancel leave in them.
#include "library/dialogs/summary_sizes_dlg.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/listbox.h>

#include "tests/gui/gui_support.h"

namespace {

// Runs the summary-sizes dialog on four small paper forms and checks its two lists and the nSum
// values left behind. The dialog gets a pointer to the fixture's vector, so OK is seen directly in
// forms and Cancel must leave them alone. Googletest builds a new fixture for each test, so each
// starts from the same four forms.
PaperForm Form(const char* name, int nCheck, int nSum, int userForm = 0) {
    PaperForm form;
    form.name = name;
    form.nCheck = nCheck;
    form.nSum = nSum;
    form.userForm = userForm;
    return form;
}

class SummarySizesDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override { guitest::InstallFailingAssertHandler(); }

    // A summed, B not matched, C matched but not summed, D a user form deleted in the opener.
    std::vector<PaperForm> forms = {Form("A", 1, 1), Form("B", 0, 1), Form("C", 1, 0), Form("D", 1, 1, -1)};
};

TEST_F(SummarySizesDlgTest, ListsTheMatchedFormsAndOkWithoutChangesKeepsThem) {
    CSummarySizesDlg dialog(nullptr, &forms);
    const int rc = guitest::RunModal(&dialog, [&] {
        // Rows and forms do not share indexes: row 0 is forms[0], but row 1 is C, forms[2],
        // because B and D get no row.
        EXPECT_EQ(guitest::ItemTexts(dialog.FormList()), (std::vector<std::string>{"A", "C"}));
        EXPECT_TRUE(dialog.FormList()->IsChecked(0));
        EXPECT_FALSE(dialog.FormList()->IsChecked(1));
        EXPECT_EQ(guitest::ItemTexts(dialog.ChosenList()), std::vector<std::string>{"A"});
        guitest::SaveShot("summary-sizes");
        EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(forms[0].nSum, 1);
    EXPECT_EQ(forms[1].nSum, 1) << "a form without a row keeps its nSum";
    EXPECT_EQ(forms[2].nSum, 0);
    EXPECT_EQ(forms[3].nSum, 1);
}

TEST_F(SummarySizesDlgTest, AllOnUpdatesTheChosenListOnlyWhenTransferredAndCancelChangesNothing) {
    CSummarySizesDlg dialog(nullptr, &forms);
    const int rc = guitest::RunModal(&dialog, [&] {
        EXPECT_TRUE(guitest::Click(&dialog, CSummarySizesDlg::kIdAllOn));
        EXPECT_TRUE(dialog.FormList()->IsChecked(1));
        // Ticking C does not touch the chosen list; it still reads A until the transfer button
        // copies the ticks over.
        EXPECT_EQ(guitest::ItemTexts(dialog.ChosenList()), std::vector<std::string>{"A"});
        EXPECT_TRUE(guitest::Click(&dialog, CSummarySizesDlg::kIdTransfer));
        EXPECT_EQ(guitest::ItemTexts(dialog.ChosenList()), (std::vector<std::string>{"A", "C"}));
        EXPECT_TRUE(guitest::Click(&dialog, wxID_CANCEL));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    // C was ticked and even transferred, yet its nSum is still 0, so neither step writes to the
    // forms before OK.
    EXPECT_EQ(forms[2].nSum, 0);
}

TEST_F(SummarySizesDlgTest, AllOffAndOkClearsEveryListedForm) {
    CSummarySizesDlg dialog(nullptr, &forms);
    guitest::RunModal(&dialog, [&] {
        EXPECT_TRUE(guitest::Click(&dialog, CSummarySizesDlg::kIdAllOff));
        EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
    });
    EXPECT_EQ(forms[0].nSum, 0);
    EXPECT_EQ(forms[2].nSum, 0);
    // B has no row, so All Off cannot reach it and its 1 survives OK.
    EXPECT_EQ(forms[1].nSum, 1);
}

}  // namespace
