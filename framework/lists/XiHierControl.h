// The hierarchy control's base, as far as the resource-defined controls set
// it up: a self-drawn control with two colours, two spacing values, four
// insets and four display options, which its drawing reads. The nodes, their
// layout and drawing come with the framework trees.
#pragma once

#include "framework/control/XiControl.h"

#include <array>
#include <cstdint>

class XiHierControlImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiHierControlImp, XiControlImp)
public:
  //! A self-drawn control at the rectangle (form units), visible and enabled.
  XiHierControlImp(int32_t id, const XinRect& rect);
  ~XiHierControlImp() override = default;

  bool WantsNativeEvents() const override { return true; }
  int32_t GetTabKind() const override { return 0; }

  XiColor GetLineColor() const { return lineColor_; }
  void SetLineColor(XiColor color) { lineColor_ = color; }
  XiColor GetSelectionColor() const { return selectionColor_; }
  void SetSelectionColor(XiColor color) { selectionColor_ = color; }
  int32_t GetIndent() const { return indent_; }
  void SetIndent(int32_t pixels) { indent_ = pixels; }
  int32_t GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int32_t pixels) { lineSpacing_ = pixels; }
  //! Insets 0 top, 1 left, 2 bottom, 3 right.
  int32_t GetInset(int32_t side) const { return side >= 0 && side < 4 ? insets_[size_t(side)] : 0; }
  void SetInset(int32_t side, int32_t pixels) {
    if (side >= 0 && side < 4)
      insets_[size_t(side)] = pixels;
  }
  //! Display options 0 to 3.
  bool GetOption(int32_t which) const { return which >= 0 && which < 4 && options_[size_t(which)] != 0; }
  void SetOption(int32_t which, bool on) {
    if (which >= 0 && which < 4)
      options_[size_t(which)] = on ? 1 : 0;
  }

private:
  XiColor lineColor_{XiColor::kDefault};
  XiColor selectionColor_{XiColor::kDefault};
  int32_t indent_ = 0;
  int32_t lineSpacing_ = 0;
  std::array<int32_t, 4> insets_{};
  std::array<uint8_t, 4> options_{};
};
