// A list window for the tests of a choice kept across a sort: it records what the model tells
// it (RecordingListDisplay) and keeps a selection by row number and a focused row, as the
// virtual list control does, holding and putting back the choice by identity when the model
// asks it to.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "shell/lists/list_choice.h"
#include "tests/shell/lists/list_display_recorder.h"

template <class Model>
class ChoosingDisplay : public RecordingListDisplay<Model> {
public:
    explicit ChoosingDisplay(const Model& model) : RecordingListDisplay<Model>(model), m_model(model) {}

    void SetRowCount(int n) override {
        RecordingListDisplay<Model>::SetRowCount(n);
        // Rows past the end are gone; the others stay chosen by number, whatever they show now.
        chosen.erase(std::remove_if(chosen.begin(), chosen.end(), [n](int r) { return r >= n; }),
                     chosen.end());
        focus = focus < n ? focus : -1;
    }
    void HoldChoice() override {
        ++holds;
        m_carrier.Hold(chosen, focus, this->rows, Identity());
    }
    void RestoreChoice() override {
        PlacedChoice placed;
        if (m_carrier.Release(this->rows, Identity(), placed) && placed.held) {
            chosen = placed.rows;
            focus = placed.focus;
            reported.push_back(placed.Current());
            if (log != nullptr) {
                log->push_back("choice " + std::to_string(placed.Current()));
            }
        }
    }

    // Chooses the rows whose identity the test names, and focuses one of them.
    void Choose(const std::vector<int>& rowsToChoose, int focusRow) {
        chosen = rowsToChoose;
        focus = focusRow;
    }

    std::vector<int> chosen;
    int focus = -1;
    int holds = 0;
    std::vector<int> reported;                // the row each put-back choice stood for
    std::vector<std::string>* log = nullptr;  // where "choice <row>" goes beside the frame's reports

private:
    RowIdentityOf Identity() const {
        return [this](int row) { return m_model.RowIdentityOf(row); };
    }

    const Model& m_model;
    CChoiceCarrier m_carrier;
};
