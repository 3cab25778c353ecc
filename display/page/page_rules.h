// What the page window allows, without a window: page moves and how rotations add up.
#pragma once

// Move codes of CanNavigate.
inline constexpr int kNavPrevious = 0;
inline constexpr int kNavNext = 1;
inline constexpr int kNavFirst = 2;
inline constexpr int kNavLast = 3;
inline constexpr int kNavAny = 9;

// True when the move is allowed from page `current` (-1 none) of `count` pages.
bool CanNavigatePage(int code, int current, int count);

// The angle after turning by `degrees` (90, 180, 270 add up within 0..359; 0 resets to 0).
// An angle that is not 0, 90, 180 or 270 (a damaged stored value) counts as 0.
int AddRotation(int angle, int degrees);
