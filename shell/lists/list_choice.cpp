/*
 * Carries a list's choice across a change of its rows by turning row numbers into identities and
 * looking those up again afterwards. Hold and Release share one depth counter: the first Hold
 * takes the choice, and the Release that brings the counter back to 0 places it and empties the
 * store. Each Hold therefore needs exactly one Release, including a Hold that returned false.
 */
#include "shell/lists/list_choice.h"

#include <algorithm>
#include <unordered_set>

namespace {

struct IdentityHash {
    size_t operator()(const RowIdentity& id) const {
        return std::hash<std::string>()(id.path) ^ (std::hash<int64_t>()(id.index) * 31u);
    }
};

}  // namespace

int PlacedChoice::Current() const {
    // The binary search relies on rows being ascending, which PlaceChoice ensures by walking
    // upwards. With rows {2, 5} and focus 3 the result is 2.
    if (focus >= 0 && std::binary_search(rows.begin(), rows.end(), focus)) {
        return focus;
    }
    return rows.empty() ? -1 : rows.front();
}

ListChoice TakeChoice(const std::vector<int>& selected, int focused, int rows,
                      const RowIdentityOf& identityOf) {
    ListChoice choice;
    for (const int row : selected) {
        if (row >= 0 && row < rows) {
            choice.chosen.push_back(identityOf(row));
        }
    }
    if (focused >= 0 && focused < rows) {
        choice.hasFocus = true;
        choice.focus = identityOf(focused);
    }
    return choice;
}

PlacedChoice PlaceChoice(const ListChoice& choice, int rows, const RowIdentityOf& identityOf) {
    PlacedChoice placed;
    if (choice.Empty()) {
        return placed;
    }
    // Set before the search, so held with no rows means that the chosen items are gone, not that
    // nothing was chosen.
    placed.held = true;
    const std::unordered_set<RowIdentity, IdentityHash> chosen(choice.chosen.begin(), choice.chosen.end());
    for (int row = 0; row < rows; ++row) {
        const RowIdentity id = identityOf(row);
        if (chosen.count(id) != 0) {
            placed.rows.push_back(row);
        }
        if (choice.hasFocus && placed.focus < 0 && id == choice.focus) {
            placed.focus = row;
        }
    }
    return placed;
}

bool CChoiceCarrier::Hold(const std::vector<int>& selected, int focused, int rows,
                          const RowIdentityOf& identityOf) {
    if (m_depth++ > 0) {
        return false;
    }
    m_choice = TakeChoice(selected, focused, rows, identityOf);
    return true;
}

bool CChoiceCarrier::Release(int rows, const RowIdentityOf& identityOf, PlacedChoice& placed) {
    // Testing for 0 first keeps a surplus Release from driving the counter negative.
    if (m_depth == 0 || --m_depth > 0) {
        return false;
    }
    placed = PlaceChoice(m_choice, rows, identityOf);
    m_choice = ListChoice();
    return true;
}
