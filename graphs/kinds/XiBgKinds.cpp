/*
 * Finds, for a kind code, the functions that make, copy and set up a graph of that kind. The table
 * is built at compile time, so nothing has to be registered before the first lookup. Making and
 * copying go through XiBgKindEntryOf and give an empty handle where it finds no entry; a set-up is
 * called through the entry, and its function unpacks the shared arguments into the order its class
 * takes. The casts down from XiBgObjectImp are unchecked, so a graph may only be given to the
 * entry of its own kind.
 */
#include "graphs/kinds/XiBgKinds.h"

#include "graphs/kinds/XiBgAreaGraph.h"
#include "graphs/kinds/XiBgBarGraph.h"
#include "graphs/kinds/XiBgCandleGraph.h"
#include "graphs/kinds/XiBgCurveGraph.h"
#include "graphs/kinds/XiBgHorzBarGraph.h"
#include "graphs/kinds/XiBgLineGraph.h"
#include "graphs/kinds/XiBgOverlappingBarGraph.h"
#include "graphs/kinds/XiBgPieGraph.h"
#include "graphs/kinds/XiBgSideBySideBarGraph.h"
#include "graphs/kinds/XiBgStkBarGraph.h"

#include <array>

namespace {

// Each class gets its own instance of this function with the same signature, which lets the table
// hold plain function pointers. The new graph goes straight into the handle that is returned.
template <class Graph>
XiBgObject Make(XiBgOwner* owner) {
  return XiBgObject(new Graph(owner));
}

// The cast lets the copy constructor of the concrete class run, so the result is a whole object of
// that class. With a graph of another class the cast would be undefined behaviour.
template <class Graph>
XiBgObject Copy(const XiBgObjectImp& graph) {
  // The table holds this entry only for graphs of the class's own kind.
  return XiBgObject(new Graph(static_cast<const Graph&>(graph)));
}

//! The set-up of the bar kinds: the percentages flag before the axes.
int32_t SetUpBars(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  // The percentages and axes flags stand side by side and are both uint8_t, so swapping them would
  // still compile.
  return static_cast<XiBgBarLikeImp&>(graph).Setup(window, rect, args.dataSet, args.xLabelKind, args.valuePicture,
                                                    args.cornerText, args.datePicture, args.showPercentages,
                                                    args.showAxes, args.titleCount);
}

//! The set-up of the bar-like kinds without percentages (grouped, stacked and the candle).
int32_t SetUpGrouped(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  // Setup is called here without showPercentages: a caller that sets it for these kinds gets no
  // effect from it.
  return static_cast<XiBgBarLikeImp&>(graph).Setup(window, rect, args.dataSet, args.xLabelKind, args.valuePicture,
                                                    args.cornerText, args.datePicture, args.showAxes,
                                                    args.titleCount);
}

//! The set-up of the pies: start angle and pie style.
int32_t SetUpPie(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  // The start angle stands where the axis kinds pass xLabelKind, which is not handed on. Both are
  // int32_t, so the compiler would not notice a mix-up.
  return static_cast<XiBgPieLikeImp&>(graph).Setup(window, rect, args.dataSet, args.startAngle, args.valuePicture,
                                                    args.pieStyle, args.cornerText, args.showPercentages,
                                                    args.datePicture, args.showAxes, args.titleCount);
}

//! The set-up of the point graph: its marker style.
int32_t SetUpPoints(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  return static_cast<XiBgPointGraphImp&>(graph).Setup(window, rect, args.dataSet, args.xLabelKind, args.valuePicture,
                                                       args.pointStyle, args.cornerText, args.datePicture,
                                                       args.showAxes, args.titleCount);
}

//! The set-up of the line and curve graphs.
int32_t SetUpSeries(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  // One function serves both classes because they share the base class; the curve does its extra
  // work in its override of CompleteScale.
  return static_cast<XiBgSeriesGraphImp&>(graph).Setup(window, rect, args.dataSet, args.xLabelKind,
                                                        args.valuePicture, args.cornerText, args.datePicture,
                                                        args.showAxes, args.titleCount);
}

//! The set-up of the area graph: the mode its graph type gives.
int32_t SetUpAreas(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args) {
  return static_cast<XiBgAreaGraphImp&>(graph).Setup(window, rect, args.dataSet, args.xLabelKind, args.valuePicture,
                                                      args.areaMode, args.cornerText, args.datePicture,
                                                      args.showAxes, args.titleCount);
}

// The candle has to stay the highest code. A row with a higher one would fall outside the array,
// and MakeTable could then not be evaluated at compile time.
constexpr int32_t kKindCodes = kBgKindCandle + 1;

// Rows that are not assigned stay null from the initialiser, and that null is what the lookup
// tests. A new row needs a set-up function whose cast fits its class: SetUpBars and SetUpGrouped
// expect a XiBgBarLikeImp, SetUpPie a XiBgPieLikeImp, SetUpSeries a XiBgSeriesGraphImp.
constexpr std::array<XiBgKindEntry, kKindCodes> MakeTable() {
  std::array<XiBgKindEntry, kKindCodes> table{};
  table[kBgKindBar] = {&Make<XiBgBarGraphImp>, &Copy<XiBgBarGraphImp>, &SetUpBars};
  table[kBgKind3DBar] = {&Make<XiBg3DBarGraphImp>, &Copy<XiBg3DBarGraphImp>, &SetUpBars};
  table[kBgKindSideBySideBar] = {&Make<XiBgSideBySideBarGraphImp>, &Copy<XiBgSideBySideBarGraphImp>, &SetUpGrouped};
  table[kBgKind3DSideBySideBar] = {&Make<XiBg3DSideBySideBarGraphImp>, &Copy<XiBg3DSideBySideBarGraphImp>,
                                   &SetUpGrouped};
  table[kBgKindHorzSideBySideBar] = {&Make<XiBgHorzSideBySideBarGraphImp>, &Copy<XiBgHorzSideBySideBarGraphImp>,
                                     &SetUpGrouped};
  table[kBgKind3DHorzSideBySideBar] = {&Make<XiBg3DHorzSideBySideBarGraphImp>,
                                       &Copy<XiBg3DHorzSideBySideBarGraphImp>, &SetUpGrouped};
  table[kBgKindOverlappingHorzBar] = {&Make<XiBgOverlappingHorzBarGraphImp>, &Copy<XiBgOverlappingHorzBarGraphImp>,
                                      &SetUpGrouped};
  table[kBgKind3DOverlappingHorzBar] = {&Make<XiBg3DOverlappingHorzBarGraphImp>,
                                        &Copy<XiBg3DOverlappingHorzBarGraphImp>, &SetUpGrouped};
  table[kBgKindStkBar] = {&Make<XiBgStkBarGraphImp>, &Copy<XiBgStkBarGraphImp>, &SetUpGrouped};
  table[kBgKind3DStkBar] = {&Make<XiBg3DStkBarGraphImp>, &Copy<XiBg3DStkBarGraphImp>, &SetUpGrouped};
  table[kBgKindStkHrzBar] = {&Make<XiBgStkHrzBarGraphImp>, &Copy<XiBgStkHrzBarGraphImp>, &SetUpGrouped};
  table[kBgKind3DStkHrzBar] = {&Make<XiBg3DStkHrzBarGraphImp>, &Copy<XiBg3DStkHrzBarGraphImp>, &SetUpGrouped};
  table[kBgKindOverlappingBar] = {&Make<XiBgOverlappingBarGraphImp>, &Copy<XiBgOverlappingBarGraphImp>,
                                  &SetUpGrouped};
  table[kBgKind3DOverlappingBar] = {&Make<XiBg3DOverlappingBarGraphImp>, &Copy<XiBg3DOverlappingBarGraphImp>,
                                    &SetUpGrouped};
  // The single-series horizontal bars take the set-up with percentages, since their value texts
  // read that flag.
  table[kBgKindHorzBar] = {&Make<XiBgHorzBarGraphImp>, &Copy<XiBgHorzBarGraphImp>, &SetUpBars};
  table[kBgKind3DHorzBar] = {&Make<XiBg3DHorzBarGraphImp>, &Copy<XiBg3DHorzBarGraphImp>, &SetUpBars};
  table[kBgKindPoint] = {&Make<XiBgPointGraphImp>, &Copy<XiBgPointGraphImp>, &SetUpPoints};
  table[kBgKindLine] = {&Make<XiBgLineGraphImp>, &Copy<XiBgLineGraphImp>, &SetUpSeries};
  table[kBgKindCurve] = {&Make<XiBgCurveGraphImp>, &Copy<XiBgCurveGraphImp>, &SetUpSeries};
  table[kBgKindArea] = {&Make<XiBgAreaGraphImp>, &Copy<XiBgAreaGraphImp>, &SetUpAreas};
  table[kBgKindPie] = {&Make<XiBgPieGraphImp>, &Copy<XiBgPieGraphImp>, &SetUpPie};
  table[kBgKind3DPie] = {&Make<XiBg3DPieGraphImp>, &Copy<XiBg3DPieGraphImp>, &SetUpPie};
  table[kBgKindCandle] = {&Make<XiBgCandleGraphImp>, &Copy<XiBgCandleGraphImp>, &SetUpGrouped};
  return table;
}

constexpr std::array<XiBgKindEntry, kKindCodes> kTable = MakeTable();

} // namespace

// The range is tested on the signed code, before the cast to size_t could turn a negative one into
// a huge index. Only make is tested for null, so a row must be filled completely or not at all.
// The pointer stays valid for the whole run, because the table is static.
const XiBgKindEntry* XiBgKindEntryOf(int32_t kind) {
  if (kind < 0 || kind >= kKindCodes || !kTable[size_t(kind)].make)
    return nullptr;
  return &kTable[size_t(kind)];
}

XiBgObject XiBgMakeGraphOfKind(int32_t kind, XiBgOwner* owner) {
  const XiBgKindEntry* entry = XiBgKindEntryOf(kind);
  return entry ? entry->make(owner) : XiBgObject();
}

// The row is chosen by the graph's kind code and not by its C++ type, so the code a class passes
// to its base constructor must be the one it is listed under here.
XiBgObject XiBgCopyGraph(const XiBgObjectImp& graph) {
  const XiBgKindEntry* entry = XiBgKindEntryOf(graph.GetKind());
  return entry ? entry->copy(graph) : XiBgObject();
}
