/*
 * Sets up a page list model with a recording frame and display, feeds it hand-made records and
 * reads its cells back as text. Page makes a record whose path text lives in the fixture,
 * ListRecords hands such records to the model, and the two text readers then show what the list
 * holds.
 */
#include "tests/shell/lists/page_list_test_support.h"

#include "core/util/item_list.h"

void PageListFixture::SetUp() {
    home.Write("velForm.ini", kContinuousForms);
    model.SetFrame(&frame);
    model.SetDisplay(&display);
    model.SetupColumns();
}

std::vector<std::string> PageListFixture::RowTexts(int row) const {
    std::vector<std::string> out;
    std::string text;
    for (size_t c = 0; c < model.Columns().size(); ++c) {
        model.CellText(row, static_cast<int>(c), text);
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> PageListFixture::ColumnTexts(int column) const {
    std::vector<std::string> out;
    std::string text;
    for (int r = 0; r < model.GetRowCount(); ++r) {
        model.CellText(r, column, text);
        out.push_back(text);
    }
    return out;
}

PageRecord PageListFixture::Page(const std::string& path, int pageNumber, int width, int height) {
    paths.push_back(path);
    PageRecord p;
    // The record holds a bare pointer, so the text must outlive it. A deque leaves earlier strings
    // in place as it grows; a vector could move them and leave older records pointing at freed
    // text.
    p.path = paths.back().c_str();
    p.fileType = 12;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = 1;
    p.compression = 4;
    p.dataBytes = 4096;
    p.resUnit = 2;
    p.xRes = 200;
    p.yRes = 200;
    p.pageNumber = pageNumber;
    p.pageIndex = pageNumber;
    return p;
}

int PageListFixture::ListRecords(const std::string& root, const std::vector<PageRecord>& pages) {
    if (model.SubfolderMode() == 0) {
        model.SwitchSubfolderMode(1);
    }
    CItemList list;
    for (const PageRecord& p : pages) {
        list.Add(&p, static_cast<int32_t>(sizeof p));
    }
    return model.SetPagesFromList(root.c_str(), &list);
}
