// OutputDevice values of the print menu: the highlight menu's choice + 1.
#pragma once

namespace pt::sheet {

inline constexpr int kPrinter = 1;
inline constexpr int kDisk = 2;
inline constexpr int kScreen = 3;

}  // namespace pt::sheet
