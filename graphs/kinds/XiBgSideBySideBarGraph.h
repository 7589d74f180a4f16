// Side-by-side bar graphs, flat and three-dimensional, vertical and
// horizontal: at every visible position one bar per category (series), the
// bars next to each other inside the position's group. The grouped data (every category as long as the
// first, in position order), the group widths and the grouped set-up are
// shared with the other grouped kinds (XiBgGroupedBarImp).
#pragma once

#include "graphs/kinds/XiBgBarGraph.h"

//! What the grouped bar kinds share: categories of equal length and groups of one bar per category.
class XiBgGroupedBarImp : public XiBgBarLikeImp {
public:
  XiBgGroupedBarImp(int32_t kind, XiBgOwner* owner) : XiBgBarLikeImp(kind, owner) {}
  XiBgGroupedBarImp(const XiBgObjectImp& other) : XiBgBarLikeImp(other) {}

  //! Cuts the points into categories as long as the first: 3 no points, 2 when they do not cut evenly,
  //! a category's points carry other names or two neighbouring categories carry the same name.
  int32_t SetDataSet(const XiBgDataSet& set) override;
  //! One group: a bar of 4 "W" less the gap for each category, plus one gap.
  void MeasureCategoryWidth(const XiBgWindow& window) override;

protected:
  //! How far category s's bar lies right of its group's left edge: side by side, s bar widths.
  virtual int32_t BarOffset(int32_t s) const { return s * BarWidth(); }
  //! Where category s's value text starts right of the group's left edge: the 3-D kind at the bar's
  //! edge, the flat kind at s times the fractional bar width.
  virtual int32_t TextOffset(int32_t s, bool threeD) const;
  //! The bars as one rectangle each, points without value included, clipped to the plot.
  void DrawFlatBars(const XiBgWindow& window);
  //! The bars as a front and hatched side and top faces; points without value are passed over.
  void Draw3DBars(const XiBgWindow& window);
  //! The point of category s at visible position p, null past the data.
  const XiBgDataPointImp* PointAt(int32_t s, int32_t p) const;
  //! The fill of category s, read from the palette when drawing (the palette may change after set-up).
  XiColor CategoryColor(int32_t s) const { return GetPaletteColor(paletteCount > 0 ? s % paletteCount : 0); }
  //! The thickness of one bar of a group.
  int32_t BarWidth() const { return categoryCount > 0 ? groupWidth / categoryCount : 0; }
  //! Each bar's value above (below for others than positive) its text offset; the 3-D form passes
  //! over points without value.
  void DrawBarValueTexts(const XiBgWindow& window, bool threeD);

private:
  // The horizontal kinds: each group's category 0 lowest, values to the right.
  void HorizontalValueTexts(const XiBgWindow& window);
  void Horizontal3DBars(const XiBgWindow& window);
};

class XiBgSideBySideBarGraphImp : public XiBgGroupedBarImp {
public:
  explicit XiBgSideBySideBarGraphImp(XiBgOwner* owner) : XiBgGroupedBarImp(kBgKindSideBySideBar, owner) {}
  XiBgSideBySideBarGraphImp(const XiBgSideBySideBarGraphImp& other)
      : XiBgGroupedBarImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, false); }
};

class XiBgHorzSideBySideBarGraphImp : public XiBgGroupedBarImp {
public:
  explicit XiBgHorzSideBySideBarGraphImp(XiBgOwner* owner) : XiBgGroupedBarImp(kBgKindHorzSideBySideBar, owner) {}
  XiBgHorzSideBySideBarGraphImp(const XiBgHorzSideBySideBarGraphImp& other)
      : XiBgGroupedBarImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, false); }
};

class XiBg3DHorzSideBySideBarGraphImp : public XiBgGroupedBarImp {
public:
  explicit XiBg3DHorzSideBySideBarGraphImp(XiBgOwner* owner)
      : XiBgGroupedBarImp(kBgKind3DHorzSideBySideBar, owner) {}
  XiBg3DHorzSideBySideBarGraphImp(const XiBg3DHorzSideBySideBarGraphImp& other)
      : XiBgGroupedBarImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, true); }
};

class XiBg3DSideBySideBarGraphImp : public XiBgGroupedBarImp {
public:
  explicit XiBg3DSideBySideBarGraphImp(XiBgOwner* owner) : XiBgGroupedBarImp(kBgKind3DSideBySideBar, owner) {}
  XiBg3DSideBySideBarGraphImp(const XiBg3DSideBySideBarGraphImp& other)
      : XiBgGroupedBarImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DBars(window); }
  void DrawValueTexts(const XiBgWindow& window) override { DrawBarValueTexts(window, true); }
};
