// The style keywords that the check boxes and radio buttons take when their resource gives none:
// 1745 at the start, replaced by the application's program settings for the buttons read from
// then on. Kept in the core, which reads the settings, for the buttons above it.
#pragma once

#include <cstdint>

struct XiBrButtonStyles {
  static constexpr int32_t kStart = 1745;
  static inline int32_t checkBox = kStart;
  static inline int32_t radioButton = kStart;
};
