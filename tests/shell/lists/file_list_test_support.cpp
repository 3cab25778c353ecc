/*
 * Records what the list model reports and prepares the folder it lists. The frame turns each
 * callback into a short string, and the display reads every visible cell whenever the row count
 * changes or a loading step arrives. The fixture connects both to the model before it builds the
 * columns, then feeds it a folder through List and reads the result back through CellText.
 */
#include "tests/shell/lists/file_list_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

// The count is stored before painting because Paint loops up to it; a model that announces rows it
// cannot serve yet is asked for them at once.
void RecordingDisplay::SetRowCount(int n) {
    rows = n;
    counts.push_back(n);
    Paint();
}

void RecordingDisplay::Paint() const {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            m_model.CellText(r, c, text);
        }
    }
}

bool RecordingFrame::OnScanProgress(int step, const char* path) {
    events.push_back("scan " + std::to_string(step) + " " + (path != nullptr ? path : ""));
    return cancelScan && step > 0;
}

bool RecordingFrame::OnProgressStep(int index, const char* path) {
    events.push_back("step " + std::to_string(index) + " " + (path != nullptr ? path : ""));
    // Painting in the middle of loading asks for cells of rows whose files may not have been read
    // yet.
    if (display != nullptr) {
        display->Paint();
    }
    return index == cancelLoadingAt;
}

std::vector<std::string> RecordingFrame::ListEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
        // Searching from position 0 only makes this a test for the prefix, so "status" events stay
        // in.
        if (e.rfind("scan ", 0) != 0) {
            out.push_back(e);
        }
    }
    return out;
}

FileListFixture::FileListFixture() {
    char buf[PATH_MAX];
    // The listed folder as the tree reports it: without links on the way.
    if (realpath(folder.path().c_str(), buf) != nullptr) {
        canonical = buf;
    }
}

void FileListFixture::SetUp() {
    frame.display = &display;
    model.SetFrame(&frame);
    model.SetDisplay(&display);
    model.SelectColumnTable();
    model.SetSortState(0, 1);
    UseForms(FormsSummingOnly({"A4", "B5"}));
}

void FileListFixture::UseForms(const std::string& formsText) {
    // The forms file must be written first, since the columns are built from it.
    home.Write("velForm.ini", formsText);
    model.SetupColumns();
}

int FileListFixture::List(const std::string& path) {
    FolderRecord record;
    record.valid = 1;
    record.path = path;
    return model.SetFolder(&record);
}

std::vector<std::string> FileListFixture::RowTexts(int row) const {
    std::vector<std::string> out;
    std::string text;
    for (size_t c = 0; c < model.Layout().columns.size(); ++c) {
        model.CellText(row, static_cast<int>(c), text);
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> FileListFixture::Names() const {
    std::vector<std::string> out;
    std::string text;
    const int nameColumn = model.FolderColumnMode() ? 1 : 0;
    // Counts files rather than rows, which leaves the totals row out.
    for (int r = 0; r < model.GetFileCount(); ++r) {
        model.CellText(r, nameColumn, text);
        out.push_back(text);
    }
    return out;
}

std::string FileListFixture::WriteFile(const std::string& name, const std::vector<TiffBuilder::Page>& pages,
                                       long size, long mtime) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(WriteTiffPages(path, pages));
    // A size of 0 keeps the length as written. A positive size should not be below that length, or
    // truncate cuts into the TIFF data.
    if (size > 0) {
        EXPECT_EQ(truncate(path.c_str(), size), 0);
    }
    // Must come last, because writing and truncating both change the modification time.
    SetModified(path, mtime);
    return path;
}

void FileListFixture::SetModified(const std::string& path, long mtime) {
    // The first entry is the access time and the second the modification time.
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
