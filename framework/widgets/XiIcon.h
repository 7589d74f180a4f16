// The icon control: one icon resource drawn at the top-left corner of the
// control's rectangle, clipped to it. Its size comes from its resource form.
#pragma once

#include "framework/controls/XiSelfDrawn.h"

class XiIconImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiIconImp, XiSelfDrawnImp)
public:
  XiIconImp(int32_t id, int32_t iconId, const XiRect& rect);

  void Draw(const XiRect& clip) override;

  int32_t GetIconId() const { return iconId_; }
  void SetIconId(int32_t iconId) { iconId_ = iconId; }

private:
  int32_t iconId_;
};
