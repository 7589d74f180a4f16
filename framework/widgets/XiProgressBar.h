// The progress bar: a sunk frame in the interface's native window with a
// raised bar inside it, as long as the percentage of the inner width, red
// below 34 percent, yellow below 67 and green from 67 on.
#pragma once

#include "framework/controls/XiSelfDrawn.h"

class XiProgressBarImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiProgressBarImp, XiSelfDrawnImp)
public:
  //! Colours of the bar by percentage.
  static constexpr int32_t kLowColor = 0xFF0000, kMiddleColor = 0xFFFF00, kHighColor = 0x00FF00;

  XiProgressBarImp(int32_t id, int32_t total, const XiRect& rect);

  void Draw(const XiRect& clip) override;

  void SetTotal(int32_t total);
  //! The percent of the value in the total (0 without a total, at most 100); a shorter bar repaints the whole face.
  void SetPosition(int32_t value);
  int32_t GetPercent() const { return percent_; }
  int32_t GetTotal() const { return total_; }

private:
  void Show(int32_t percent);
  int32_t percent_ = 0;
  int32_t total_;
  int32_t position_ = 0;
};
