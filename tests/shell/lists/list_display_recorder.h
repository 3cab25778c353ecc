// A list window for the page-list and subfolder-list tests: records what the model tells it
// and reads every cell of the rows it shows whenever the row count changes, as a paint would.
#pragma once

#include <string>
#include <vector>

#include "shell/lists/list_columns.h"

template <class Model>
class RecordingListDisplay : public IListDisplay {
public:
    explicit RecordingListDisplay(const Model& model) : m_model(model) {}

    void SetRowCount(int n) override {
        rows = n;
        counts.push_back(n);
        Paint();
    }
    void SetColumns(const std::vector<ListColumn>& c) override { columns = c; }
    void SetSortArrow(int column, int direction) override {
        arrowColumn = column;
        arrowDir = direction;
    }
    ListFontMeasure FontMeasure() const override { return font; }
    void Paint() const {
        std::string text;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
                m_model.CellText(r, c, text);
            }
        }
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const ListColumn& c : columns) {
            out.push_back(c.caption);
        }
        return out;
    }

    int rows = 0;
    std::vector<ListColumn> columns;
    int arrowColumn = -1;
    int arrowDir = 0;
    std::vector<int> counts;
    ListFontMeasure font;  // the reference font unless a test sets another

private:
    const Model& m_model;
};
