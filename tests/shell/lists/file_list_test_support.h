// What the file-list tests share: a frame that records the messages the list sends (and can
// ask it to stop at a given step), a display that reads every cell it is told about (as a
// paint would), and a fixture with its own program folder, forms file and listed folder.
#pragma once

#include "shell/lists/file_list_model.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class RecordingDisplay : public IListDisplay {
public:
    explicit RecordingDisplay(const CFileListModel& model) : m_model(model) {}
    void SetRowCount(int rows) override;
    void SetColumns(const std::vector<ListColumn>& c) override { columns = static_cast<int>(c.size()); }
    void SetSortArrow(int column, int direction) override {
        arrowColumn = column;
        arrowDir = direction;
    }
    // Reads every cell of the rows it shows, as the control does when it paints.
    void Paint() const;

    int rows = 0;
    int columns = 0;
    int arrowColumn = -1;
    int arrowDir = 0;
    std::vector<int> counts;  // every row count it was told, in order

private:
    const CFileListModel& m_model;
};

class RecordingFrame : public IFileListFrame {
public:
    bool OnScanProgress(int step, const char* path) override;
    void OnScanStatus(int code) override { events.push_back("status " + std::to_string(code)); }
    void OnProgressBegin(int files) override { events.push_back("begin " + std::to_string(files)); }
    bool OnProgressStep(int index, const char* path) override;
    void OnProgressEnd(int files) override { events.push_back("end " + std::to_string(files)); }
    void OnFileListSorted(int column, int direction) override {
        events.push_back("sorted " + std::to_string(column) + " " + std::to_string(direction));
    }
    void OnFileListColumnWidth(const ListViewSettings&) override { events.push_back("widths"); }
    void OnFilesChanged() override {
        events.push_back("files changed");
        if (onFilesChanged) {
            onFilesChanged();
        }
    }

    // The events without the scanner's own progress steps.
    std::vector<std::string> ListEvents() const;

    std::vector<std::string> events;
    int cancelLoadingAt = -1;                   // UM_PROGRESS_STEP number that asks the loading to stop
    bool cancelScan = false;                    // the first numbered scan step asks the scan to stop
    const RecordingDisplay* display = nullptr;  // painted at every step while the list loads
    std::function<void()> onFilesChanged;       // what the frame does then (e.g. list again)
};

class FileListFixture : public ::testing::Test {
protected:
    FileListFixture();
    void SetUp() override;

    // Writes the forms file and rebuilds the columns.
    void UseForms(const std::string& formsText);
    int List(const std::string& path);
    int List() { return List(canonical); }
    std::vector<std::string> RowTexts(int row) const;
    std::vector<std::string> Names() const;
    // Writes a TIFF of pages, then pads it with zero bytes to size (when size > 0), and sets
    // its modification time (seconds since 1970, UTC).
    static void SetModified(const std::string& path, long mtime);
    std::string WriteFile(const std::string& name, const std::vector<TiffBuilder::Page>& pages, long size,
                          long mtime);

    TempProgramFolder home;
    TempDir folder{"folvio-list-"};
    std::string canonical;  // folder.path() without links
    CScopedPromptRecorder prompts;
    CFileListModel model;
    RecordingFrame frame;
    RecordingDisplay display{model};
};
