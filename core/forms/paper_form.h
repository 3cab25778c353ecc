// One paper form (A4, B5, a user's own form...) and the table of built-in forms.
#pragma once

#include <cstdint>

// One record per form, copied by value. The text pointers point into the owning
// CFormTable and stay valid until its next LoadForms or its destruction.
struct PaperForm {
    int32_t ordinal = 0;    // position in the forms list, 0 .. n-1
    int32_t nCheck = 0;     // > 0: the form takes part in matching
    int32_t userForm = 0;   // 1 for a user form, 0 for a built-in one
    int32_t id = 0;         // built-in id, or 100, 101, ... for user forms in [USERFORM] order
    int32_t nLonger = 0;    // matching variant 0, 1 or 2 (user forms; built-ins 0)
    int32_t nSum = 0;       // > 0: the form gets its own summary columns
    int32_t noPrinter = 1;  // 1 when printer is empty
    int32_t noLayout = 1;   // 1 when layout is empty
    const char* name = nullptr;
    const char* printer = nullptr;  // szPrinter, or null
    const char* layout = nullptr;   // szLayout (a print layout name), or null
    float widthMm = 0.0F;
    float heightMm = 0.0F;
    float fx1 = 0.0F;  // tolerance in mm below the width
    float fx2 = 0.0F;  // tolerance in mm above the width
    float fy1 = 0.0F;  // tolerance in mm below the height
    float fy2 = 0.0F;  // tolerance in mm above the height
};

// A built-in form: id, name and size in 0.1 mm.
struct BuiltinFormRow {
    int32_t id;
    const char* name;
    int32_t width10;
    int32_t height10;
};

inline constexpr int kBuiltinFormCount = 28;

// ISO 216 A series, JIS B series, then the North American and Japanese forms. The list order
// decides between overlapping forms (first match wins), so it must not change.
inline constexpr BuiltinFormRow kBuiltinForms[kBuiltinFormCount] = {
    {1, "A0", 8410, 11890},
    {2, "A1", 5940, 8410},
    {3, "A2", 4200, 5940},
    {4, "A3", 2970, 4200},
    {5, "A4", 2100, 2970},
    {6, "A5", 1480, 2100},
    {7, "A6", 1050, 1480},
    {8, "A7", 740, 1050},
    {9, "A8", 520, 740},
    {10, "A9", 370, 520},
    {11, "A10", 260, 370},
    {21, "B0", 10300, 14560},
    {22, "B1", 7280, 10300},
    {23, "B2", 5150, 7280},
    {24, "B3", 3640, 5150},
    {25, "B4", 2570, 3640},
    {26, "B5", 1820, 2570},
    {27, "B6", 1280, 1820},
    {28, "B7", 910, 1280},
    {29, "B8", 640, 910},
    {30, "B9", 450, 640},
    {31, "B10", 320, 450},
    {40, "レター", 2159, 2794},
    {41, "リーガル", 2159, 3556},
    {42, "タブロイド", 2794, 4318},
    {43, "官製はがき", 1000, 1480},
    // Continuous paper. "10インチ" is 79.4 mm high (not 279.4): wider than tall.
    {44, "10インチ", 2540, 794},
    {45, "15インチ", 3810, 2794},
};

inline constexpr int kUserFormFirstId = 100;
