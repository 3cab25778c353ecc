#pragma once
// What a person chose in a list, held by what the rows show rather than by their numbers. A
// sort or a listing again puts the rows in another order, and a row number then names another
// file: the next copy or delete would take a file nobody chose. The list windows hold the
// chosen items before their rows change and choose the same items afterwards, wherever they
// went; the models say what each row shows and when their rows are about to change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/lists/list_columns.h"

// The item a row shows, whatever its position: a file or a folder by its path, a page by its
// file's path and its position in that file, the totals row by kTotalsRowIndex.
struct RowIdentity {
    std::string path;
    int64_t index = -1;
    bool operator==(const RowIdentity&) const = default;
};
inline constexpr int64_t kTotalsRowIndex = -2;
inline RowIdentity TotalsRowIdentity() {
    return RowIdentity{std::string(), kTotalsRowIndex};
}

// A list's chosen items and the one the keyboard was on.
struct ListChoice {
    std::vector<RowIdentity> chosen;
    bool hasFocus = false;
    RowIdentity focus;
    bool Empty() const { return chosen.empty() && !hasFocus; }
};

// Where a choice is among the rows as they are now.
struct PlacedChoice {
    bool held = false;      // something was chosen or focused when the choice was taken
    std::vector<int> rows;  // the rows to choose, ascending
    int focus = -1;         // the row of the focused item; -1 when it is gone or there was none
    // The row that stands for the choice in the status bar and the thumbnails: the focused
    // row when it is chosen, else the first chosen row, else -1.
    int Current() const;
};

using RowIdentityOf = std::function<RowIdentity(int row)>;

// The items of the selected rows and of the focused row (-1 or any row outside 0..rows-1:
// none); rows outside the list are left out.
ListChoice TakeChoice(const std::vector<int>& selected, int focused, int rows,
                      const RowIdentityOf& identityOf);
// The rows among `rows` that show the chosen items (every row of an item shown twice), and
// the first row of the focused item.
PlacedChoice PlaceChoice(const ListChoice& choice, int rows, const RowIdentityOf& identityOf);

// A list window's side of holding its choice while the model changes its rows: holds may nest
// (a sort inside a listing again), and only the outermost hold takes and places the choice.
class CChoiceCarrier {
public:
    // True when this hold is the outermost one and took the choice.
    bool Hold(const std::vector<int>& selected, int focused, int rows, const RowIdentityOf& identityOf);
    // Ends a hold. True for the outermost one, with where its choice is now in `placed`.
    bool Release(int rows, const RowIdentityOf& identityOf, PlacedChoice& placed);
    bool Holding() const { return m_depth > 0; }

private:
    int m_depth = 0;
    ListChoice m_choice;
};

// Holds a display's choice for as long as it lives: a model puts one around every change of
// rows that a person's choice must survive (a sort, a listing of the same items again). The
// display may be null.
class CChoiceKeeper {
public:
    explicit CChoiceKeeper(IListDisplay* display) : m_display(display) {
        if (m_display != nullptr) {
            m_display->HoldChoice();
        }
    }
    ~CChoiceKeeper() {
        if (m_display != nullptr) {
            m_display->RestoreChoice();
        }
    }
    CChoiceKeeper(const CChoiceKeeper&) = delete;
    CChoiceKeeper& operator=(const CChoiceKeeper&) = delete;

private:
    IListDisplay* m_display;
};
