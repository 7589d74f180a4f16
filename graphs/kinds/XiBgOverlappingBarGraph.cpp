/*
 * Places overlapping bars and their texts three quarters of a bar apart: a shift of 10 becomes 8.
 */
#include "graphs/kinds/XiBgOverlappingBarGraph.h"

int32_t XiBgOverlappingBarLikeImp::BarOffset(int32_t s) const {
  const int32_t shift = s * BarWidth();
  return shift - int32_t(0.25 * shift);
}

int32_t XiBgOverlappingBarLikeImp::TextOffset(int32_t s, bool) const {
  const double step = double(groupWidth) / categoryCount;
  return int32_t(s * step) - int32_t(0.25 * s * step);
}
