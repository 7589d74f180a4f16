// Overlapping bar graphs, flat and three-dimensional, vertical and horizontal: the grouped bars of a
// position overlap, each later category moved by about three quarters of a
// bar width and drawn over the one before.
#pragma once

#include "graphs/kinds/XiBgSideBySideBarGraph.h"

//! The overlap shifts of the overlapping kinds.
class XiBgOverlappingBarLikeImp : public XiBgGroupedBarImp {
public:
  using XiBgGroupedBarImp::XiBgGroupedBarImp;

protected:
  //! s bar widths less a quarter of them, truncated.
  int32_t BarOffset(int32_t s) const override;
  //! The same from the fractional bar width, flat and 3-D alike.
  int32_t TextOffset(int32_t s, bool threeD) const override;
};

class XiBgOverlappingBarGraphImp : public XiBgOverlappingBarLikeImp {
public:
  explicit XiBgOverlappingBarGraphImp(XiBgOwner* owner) : XiBgOverlappingBarLikeImp(kBgKindOverlappingBar, owner) {}
  XiBgOverlappingBarGraphImp(const XiBgOverlappingBarGraphImp& other)
      : XiBgOverlappingBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, false); }
};

class XiBg3DOverlappingBarGraphImp : public XiBgOverlappingBarLikeImp {
public:
  explicit XiBg3DOverlappingBarGraphImp(XiBgOwner* owner)
      : XiBgOverlappingBarLikeImp(kBgKind3DOverlappingBar, owner) {}
  XiBg3DOverlappingBarGraphImp(const XiBg3DOverlappingBarGraphImp& other)
      : XiBgOverlappingBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, true); }
};

class XiBgOverlappingHorzBarGraphImp : public XiBgOverlappingBarLikeImp {
public:
  explicit XiBgOverlappingHorzBarGraphImp(XiBgOwner* owner)
      : XiBgOverlappingBarLikeImp(kBgKindOverlappingHorzBar, owner) {}
  XiBgOverlappingHorzBarGraphImp(const XiBgOverlappingHorzBarGraphImp& other)
      : XiBgOverlappingBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, false); }
};

class XiBg3DOverlappingHorzBarGraphImp : public XiBgOverlappingBarLikeImp {
public:
  explicit XiBg3DOverlappingHorzBarGraphImp(XiBgOwner* owner)
      : XiBgOverlappingBarLikeImp(kBgKind3DOverlappingHorzBar, owner) {}
  XiBg3DOverlappingHorzBarGraphImp(const XiBg3DOverlappingHorzBarGraphImp& other)
      : XiBgOverlappingBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, true); }
};
