// The start-up registration of the resource-defined control kinds, in the
// order the kinds are registered in (the first record of an id is the one
// used). Kinds with a run-time variant of a higher layer are registered by
// that layer first; here every kind of the framework registers its
// resource-defined class. Button kinds go into the button-kinds list and
// field kinds into the field-kinds list before the main list.
#pragma once

#include <cstdint>

//! Type ids of the control kinds.
namespace xi_res_kinds {
inline constexpr int32_t kScrollBar = 1604;
inline constexpr int32_t kRectangle = 1629;
inline constexpr int32_t kLine = 1630;
inline constexpr int32_t kHorizontalBox = 1884;
inline constexpr int32_t kVerticalBox = 1885;
inline constexpr int32_t kSpaceHolder = 1896;
inline constexpr int32_t kLayeredBoxes = 1898;
inline constexpr int32_t kText = 3000;
inline constexpr int32_t kSlider = 3021;
inline constexpr int32_t kGroup = 3035;
inline constexpr int32_t kButtonContainer = 3114;
inline constexpr int32_t kButton = 3115;
inline constexpr int32_t kCheckBox = 3116;
inline constexpr int32_t kForm = 3117;
inline constexpr int32_t kField = 3122;
inline constexpr int32_t kRadioButton = 3124;
inline constexpr int32_t kIcon = 1631;
inline constexpr int32_t kAnimation = 1767;
inline constexpr int32_t kFolderTabs = 1770;
inline constexpr int32_t kActiveX = 3696;
inline constexpr int32_t kShortcutBar = 3865;
inline constexpr int32_t kImage = 3940;
} // namespace xi_res_kinds

//! Registers every control kind of the framework.
void RegisterControlKinds();
