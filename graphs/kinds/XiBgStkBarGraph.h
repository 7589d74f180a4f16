// Stacked bar graphs, flat and three-dimensional, vertical and horizontal: one bar per visible
// position, each a stack of one segment per category. Zero and positive
// values stack up from the zero level, negative ones down, each sign with a
// running total of its own; one level record per point keeps the totals that
// drawing, value range and value texts work from.
#pragma once

#include "graphs/kinds/XiBgBarGraph.h"

#include <functional>
#include <vector>

//! The value range of the stacked kinds: unless fixed, the largest of the values (at least 0) and the
//! smallest (the first to start with), then the margins; valueAt answers null for a value left out.
void XiBgStackedValueRange(XiBgObjectImp& graph, size_t count, const std::function<const double*(size_t)>& valueAt);

//! The running totals reached at one point of a stack.
struct XiBgStackLevel {
  double endLevel = 0;      //!< where the point's segment ends: the total of its sign
  double positiveTotal = 0; //!< the zero and positive values of categories 0 to j at the position
  double negativeTotal = 0; //!< the negative values of categories 0 to j (zero or less)
  uint8_t noValue = 0;      //!< the point holds no value (its value is 0)
};

class XiBgStkBarLikeImp : public XiBgBarLikeImp {
public:
  XiBgStkBarLikeImp(int32_t kind, XiBgOwner* owner) : XiBgBarLikeImp(kind, owner) {}
  //! The levels start empty: the next SetDataSet builds them.
  XiBgStkBarLikeImp(const XiBgObjectImp& other) : XiBgBarLikeImp(other) {}

  //! Categories as long as the first and the running totals: 3 no points, 6 one point, 2 when the
  //! points do not form equal categories.
  int32_t SetDataSet(const XiBgDataSet& set) override;
  //! The range of the stacks' ends.
  void ComputeValueRange() override;
  //! Each point's own value on its segment, in palette colour 0 for print, else 15.
  void DrawValueTexts(const XiBgWindow& window) override;

  const std::vector<XiBgStackLevel>& Levels() const { return levels_; }

protected:
  //! The flat vertical kind counts points without value like any other.
  bool SkipsNoValue() const { return kind != kBgKindStkBar; }
  //! The point and level index of category j at visible position m, -1 past the data.
  int32_t IndexAt(int32_t j, int32_t m) const;
  //! The level record of category j at visible position m, null past the data.
  const XiBgStackLevel* LevelAt(int32_t j, int32_t m) const;
  XiColor CategoryColor(int32_t j) const { return GetPaletteColor(paletteCount > 0 ? j % paletteCount : 0); }
  //! The categories from the last to the first, each rectangle from the base to its running total.
  void DrawFlatStacks(const XiBgWindow& window);
  //! Position by position, each segment a front, a hatched face and a cap once per bar.
  void Draw3DStacks(const XiBgWindow& window);

private:
  void Horizontal3DStacks(const XiBgWindow& window);
  std::vector<XiBgStackLevel> levels_;
  int32_t pointsPerCategory_ = 0;
};

class XiBgStkBarGraphImp : public XiBgStkBarLikeImp {
public:
  explicit XiBgStkBarGraphImp(XiBgOwner* owner) : XiBgStkBarLikeImp(kBgKindStkBar, owner) {}
  XiBgStkBarGraphImp(const XiBgStkBarGraphImp& other) : XiBgStkBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatStacks(window); }
};

class XiBg3DStkBarGraphImp : public XiBgStkBarLikeImp {
public:
  explicit XiBg3DStkBarGraphImp(XiBgOwner* owner) : XiBgStkBarLikeImp(kBgKind3DStkBar, owner) {}
  XiBg3DStkBarGraphImp(const XiBg3DStkBarGraphImp& other)
      : XiBgStkBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DStacks(window); }
};

class XiBgStkHrzBarGraphImp : public XiBgStkBarLikeImp {
public:
  explicit XiBgStkHrzBarGraphImp(XiBgOwner* owner) : XiBgStkBarLikeImp(kBgKindStkHrzBar, owner) {}
  XiBgStkHrzBarGraphImp(const XiBgStkHrzBarGraphImp& other)
      : XiBgStkBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { DrawFlatStacks(window); }
};

class XiBg3DStkHrzBarGraphImp : public XiBgStkBarLikeImp {
public:
  explicit XiBg3DStkHrzBarGraphImp(XiBgOwner* owner) : XiBgStkBarLikeImp(kBgKind3DStkHrzBar, owner) {}
  XiBg3DStkHrzBarGraphImp(const XiBg3DStkHrzBarGraphImp& other)
      : XiBgStkBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  void DrawValues(const XiBgWindow& window) override { Draw3DStacks(window); }
};
