// The class codes of the control kinds (UiControl::Kind). Plain constants.
#pragma once

namespace voru {

// Class codes (UiControl::Kind).
inline constexpr int kKindTextButton = 1;
inline constexpr int kKindButton = 2;
inline constexpr int kKindPicture = 4;
inline constexpr int kKindPanel = 5;
inline constexpr int kKindLabel = 8;
inline constexpr int kKindCheckBox = 9;
inline constexpr int kKindScrollBar = 10;
inline constexpr int kKindIconGrid = 11;
inline constexpr int kKindProgressBar = 13;
inline constexpr int kKindEdit = 14;
inline constexpr int kKindCategoryList = 18;
inline constexpr int kKindCombo = 19;
inline constexpr int kKindSlider = 20;
inline constexpr int kKindTitleBar = 21;

}  // namespace voru
