// The double-line box set, one set of constants for both programs.
#pragma once

#include <string_view>

#include "toolkit/text/cp437.h"

namespace pt {

// Each literal becomes its code page bytes at compile time, so the source can stay UTF-8 while the
// constants hold CP437.
inline constexpr auto kBoxHorizontal = "═"_cp;
inline constexpr auto kBoxTopLeft = "╔"_cp;
inline constexpr auto kBoxTopRight = "╗"_cp;
inline constexpr auto kBoxVertical = "║"_cp;
inline constexpr auto kBoxBottomLeft = "╚"_cp;
inline constexpr auto kBoxBottomRight = "╝"_cp;
inline constexpr auto kBoxRightJoin = "╣"_cp;
inline constexpr auto kBoxLeftJoin = "╠"_cp;

// A string_view owns nothing: these look into the constants above, which must stay objects with
// static storage. A view taken from a temporary would dangle.
inline constexpr std::string_view BoxHorizontal = kBoxHorizontal.view();
inline constexpr std::string_view BoxTopLeft = kBoxTopLeft.view();
inline constexpr std::string_view BoxTopRight = kBoxTopRight.view();
inline constexpr std::string_view BoxVertical = kBoxVertical.view();
inline constexpr std::string_view BoxBottomLeft = kBoxBottomLeft.view();
inline constexpr std::string_view BoxBottomRight = kBoxBottomRight.view();
inline constexpr std::string_view BoxRightJoin = kBoxRightJoin.view();
inline constexpr std::string_view BoxLeftJoin = kBoxLeftJoin.view();

}  // namespace pt
