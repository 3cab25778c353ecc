/*
 * Follows a page record on its way to the status bar. StatusInputFromRecord combines the record
 * with a display mode, a zoom factor and the form table, and BuildStatusTexts turns the outcome
 * into three pane texts. The millimetres are worked out from pixels and resolution, and the form's
 * name comes by way of the record or of the file row that owns it.
 */
#include "shell/status/status_record.h"

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "display/window_messages.h"
#include "shell/lists/file_list_model.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class StatusRecordTest : public ProgramFolderTest {};

TEST_F(StatusRecordTest, A4PageAt300DpiFromItsRecord) {
    CFormTable forms;
    ASSERT_EQ(forms.LoadForms(nullptr), 0);  // no forms file: the built-in forms
    PageRecord rec;
    const char* path = "/scans/box 7/契約書.tif";
    rec.path = path;
    rec.width = 2480;   // 2480 / 300 in x 25.4 = 209.97 mm
    rec.height = 3508;  // 3508 / 300 in x 25.4 = 297.01 mm
    rec.resUnit = 2;
    rec.xRes = 300.0;
    rec.yRes = 300.0;
    rec.bitsPerPixel = 1;
    rec.pageNumber = 0;
    rec.pagesInFile = 12;
    std::string name;
    // The name is only checked here and not passed on; the A4 in the pane text below has to come
    // through the record and the form table.
    forms.MatchForm(&rec, &name);
    ASSERT_EQ(name, "A4");

    const StatusTexts page = BuildStatusTexts(StatusInputFromRecord(&rec, DISPLAY_WHOLEPAGE, 0.5, &forms));
    EXPECT_EQ(page.panes[0], "契約書.tif");
    EXPECT_EQ(page.panes[1], "ﾍﾟｰｼﾞ: 1 / 12");
    // Millimetres are cut, not rounded: 209.97 shows as 209.
    EXPECT_EQ(page.panes[2], "209mm X 297mm 300.0dpi ﾓﾉｸﾛ A4  - 50.0 %");

    const StatusTexts file = BuildStatusTexts(StatusInputFromRecord(&rec, DISPLAY_FILELIST, 0.0, &forms));
    EXPECT_EQ(file.panes[1], "ﾍﾟｰｼﾞ数: 12");
    EXPECT_EQ(file.panes[2], "");

    // No resolution unit: no size in millimetres, the pixel size instead.
    rec.resUnit = 0;
    // The matched form is taken off as well, so the text ends after the colour.
    rec.paperForm = nullptr;
    const StatusTexts pixels = BuildStatusTexts(StatusInputFromRecord(&rec, DISPLAY_PAGELIST, 0.0, &forms));
    // The dash stands in the place of the resolution, which has no text without a unit.
    EXPECT_EQ(pixels.panes[2], "2480X3508 - ﾓﾉｸﾛ");

    EXPECT_EQ(BuildStatusTexts(StatusInputFromRecord(nullptr, DISPLAY_PAGELIST, 0.0, &forms)).result, -1);
}

TEST_F(StatusRecordTest, AFileListRowNamesItsFirstPagesFormInTheWholeFileView) {
    CFormTable forms;
    ASSERT_EQ(forms.LoadForms(nullptr), 0);
    FileRow row;
    row.path = "/scans/b.tif";
    row.formName = std::string("A4");  // not `= "A4"`: GCC 12 at -O3 warns falsely (maybe-uninitialized)
    // This is a reference into the row, so the fields set below belong to the row's own first
    // page.
    PageRecord& rec = row.firstPage;
    rec.path = row.path.c_str();
    rec.width = 2480;
    rec.height = 3508;
    rec.resUnit = 2;
    rec.xRes = 300.0;
    rec.yRes = 300.0;
    rec.bitsPerPixel = 1;
    rec.pagesInFile = 3;
    const struct {
        FileRow* owner;
        const char* pane2;
        const char* why;
    } cases[] = {
        {&row, "209mm X 297mm 300.0dpi ﾓﾉｸﾛ A4  - 66.5 %", "the row keeps the form's name for its record"},
        {nullptr, "209mm X 297mm 300.0dpi ﾓﾉｸﾛ   - 66.5 %", "a record of no row and no form names none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Only the owner differs between the cases, and no form is matched here. Without the row
        // the name is empty but the blanks around it stay, which leaves three before the dash.
        rec.ownerRow = c.owner;
        const StatusInput in = StatusInputFromRecord(&rec, DISPLAY_WHOLEFILE, 0.665, &forms);
        const StatusTexts file = BuildStatusTexts(in);
        EXPECT_EQ(file.panes[0], "b.tif");
        EXPECT_EQ(file.panes[1], "ﾍﾟｰｼﾞ数: 3");
        EXPECT_EQ(file.panes[2], c.pane2);
    }
}

}  // namespace
