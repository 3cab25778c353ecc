// What the page-list tests share: a frame that records the list's reports, a fixture with its
// own program folder (forms file with a continuous-paper user form), a folder for files, and
// page records made by hand for lists handed in.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "shell/lists/page_list_model.h"
#include "tests/shell/lists/list_display_recorder.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

class RecordingPageFrame : public IPageListFrame {
public:
    void OnPageListSorted(int column, int direction) override {
        events.push_back("sorted " + std::to_string(column) + " " + std::to_string(direction));
    }
    void OnPageListColumnWidth(const ListViewSettings& lv) override {
        events.push_back("widths " + std::to_string(lv.anColWidth[0]));
    }
    void OnPageListContextMenu(const ScreenPoint& at) override {
        events.push_back("menu " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    std::vector<std::string> events;
};

// A user form of 210 mm by at least 100 mm (continuous paper, nLonger 2) beside the built-ins.
inline constexpr const char* kContinuousForms = "[USERFORM]\n長尺=\n[長尺]\nfx=2100\nfy=1000\nnLonger=2\n";

class PageListFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The cells of a row, left to right.
    std::vector<std::string> RowTexts(int row) const;
    // One column of every row, top to bottom.
    std::vector<std::string> ColumnTexts(int column) const;
    // A description record of a page as a reader makes it (TIFF page, 200 dpi, 1 bit).
    PageRecord Page(const std::string& path, int pageNumber, int width = 1654, int height = 2339);
    // Hands the records to the list in subfolder mode under root.
    int ListRecords(const std::string& root, const std::vector<PageRecord>& pages);

    TempProgramFolder home;
    TempDir folder{"folvio-pages-"};
    CScopedPromptRecorder prompts;
    CPageListModel model;
    RecordingPageFrame frame;
    RecordingListDisplay<CPageListModel> display{model};
    std::deque<std::string> paths;  // texts the hand-made records point to
};
