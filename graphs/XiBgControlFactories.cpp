// The graph control's factories: the table of the 27 graph types (the class
// each makes, a second class drawn over it for the with-points types, the
// scroll bar and whether the fixed scale limits apply), the three ways of
// making (one graph, the candle, the with-points pair) and one named factory
// per graph type with its own arguments.
#include "graphs/XiBgControl.h"

namespace {

// Chooses the path through MakeGraphOfType: when the graph object is made relative to the scroll
// bar, when graph_ is replaced, and what a failed set-up leaves behind. Types 0 to 22 are kSingle,
// 23 to 25 kWithPoints and 26 kCandle.
enum class Making : uint8_t {
  kSingle,     //!< a failed set-up leaves the control without a graph, repainted blank
  kCandle,     //!< the scroll bar first; a failed set-up keeps the graph shown before
  kWithPoints, //!< two graphs, only the first with axes; a failure keeps what was made so far
};

// Scoped, so its kNone does not clash with the integer kNone below, which marks an absent kind or
// area mode.
enum class Bar : uint8_t { kNone, kHorizontal, kVertical };

// One row of the table. Rows are filled by position, so the field order is part of the table: kind
// and secondKind are both int32_t, and swapping them would still compile while the with-points
// types drew their two graphs in the opposite order.
struct GraphType {
  int32_t kind;
  int32_t secondKind; //!< -1: none
  Bar bar;
  // When true, NewGraph passes the control's fixed minimum and maximum to the graph. Only the two
  // pie rows, 3 and 4, have it false.
  bool fixedLimits;
  // A value here replaces the one in the caller's arguments; with -1 the caller's value goes
  // through untouched.
  int32_t areaMode;   //!< the area graph's mode that the type gives, -1 none
  Making making;
};

// Has to be a value that no real entry uses: 0 would not do, because it is the area mode of row 6.
constexpr int32_t kNone = -1;
// Short names that keep the table rows on one line; MakeGraphOfType also compares against kH and
// kV.
constexpr Bar kH = Bar::kHorizontal, kV = Bar::kVertical;
constexpr Making kOne = Making::kSingle;

// Indexed by graph type; the order of the types is not that of the kinds.
constexpr GraphType kGraphTypes[kBgGraphTypeCount] = {
    {kBgKindPoint, kNone, kH, true, kNone, kOne},                           // 0
    {kBgKindLine, kNone, kH, true, kNone, kOne},                            // 1
    {kBgKindCurve, kNone, kH, true, kNone, kOne},                           // 2
    {kBgKindPie, kNone, Bar::kNone, false, kNone, kOne},                    // 3
    {kBgKind3DPie, kNone, Bar::kNone, false, kNone, kOne},                  // 4
    {kBgKindArea, kNone, kH, true, 1, kOne},                                // 5 overlapping areas
    {kBgKindArea, kNone, kH, true, 0, kOne},                                // 6 stacked areas
    {kBgKindBar, kNone, kH, true, kNone, kOne},                             // 7
    {kBgKind3DBar, kNone, kH, true, kNone, kOne},                           // 8
    {kBgKindSideBySideBar, kNone, kH, true, kNone, kOne},                   // 9
    {kBgKind3DSideBySideBar, kNone, kH, true, kNone, kOne},                 // 10
    {kBgKindOverlappingBar, kNone, kH, true, kNone, kOne},                  // 11
    {kBgKind3DOverlappingBar, kNone, kH, true, kNone, kOne},                // 12
    {kBgKindStkBar, kNone, kH, true, kNone, kOne},                          // 13
    {kBgKind3DStkBar, kNone, kH, true, kNone, kOne},                        // 14
    {kBgKindHorzBar, kNone, kV, true, kNone, kOne},                         // 15
    {kBgKind3DHorzBar, kNone, kV, true, kNone, kOne},                       // 16
    {kBgKindStkHrzBar, kNone, kV, true, kNone, kOne},                       // 17
    {kBgKind3DStkHrzBar, kNone, kV, true, kNone, kOne},                     // 18
    {kBgKindHorzSideBySideBar, kNone, kV, true, kNone, kOne},               // 19
    {kBgKind3DHorzSideBySideBar, kNone, kV, true, kNone, kOne},             // 20
    {kBgKindOverlappingHorzBar, kNone, kV, true, kNone, kOne},              // 21
    {kBgKind3DOverlappingHorzBar, kNone, kV, true, kNone, kOne},            // 22
    {kBgKindPoint, kBgKindLine, kH, true, kNone, Making::kWithPoints},      // 23
    {kBgKindPoint, kBgKindCurve, kH, true, kNone, Making::kWithPoints},     // 24
    {kBgKindArea, kBgKindPoint, kH, true, 1, Making::kWithPoints},          // 25
    {kBgKindCandle, kNone, kH, true, kNone, Making::kCandle},               // 26
};

// Gathers the arguments that all the named factories share; fields not set here keep the defaults
// of XiBgSetupArgs unless a helper below or MakeGraphOfType sets them. The three strings have the
// same type, so a call that mixes up valuePicture, cornerText and datePicture still compiles.
XiBgSetupArgs Args(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                   const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount) {
  XiBgSetupArgs args;
  args.dataSet = set;
  args.xLabelKind = xLabelKind;
  args.valuePicture = valuePicture;
  args.cornerText = cornerText;
  args.datePicture = datePicture;
  // The flag is stored as a number because MakeGraphOfType sets the same field to 1 and then 0 for
  // the two graphs of a with-points type.
  args.showAxes = showAxes ? 1 : 0;
  args.titleCount = titleCount;
  return args;
}

// Takes the arguments by value and returns the changed copy, so that it can be wrapped around Args
// in a single expression. It serves the pies and the plain bar types 7, 8, 15 and 16; the other
// factories leave the field at its default.
XiBgSetupArgs WithPercentages(XiBgSetupArgs args, bool showPercentages) {
  args.showPercentages = showPercentages ? 1 : 0;
  return args;
}

// Used for the types that draw points: 0 and the with-points types 23 to 25. In those pairs both
// set-ups receive the style, since they share one set of arguments.
XiBgSetupArgs WithPointStyle(XiBgSetupArgs args, int32_t pointStyle) {
  args.pointStyle = pointStyle;
  return args;
}

// Shared by the flat and the 3D pie, whose factories differ only in the graph type they pass on.
XiBgSetupArgs PieArgs(const XiBgDataSet& set, int32_t startAngle, const XiString& valuePicture, int32_t pieStyle,
                      const XiString& cornerText, const XiString& datePicture, bool showPercentages, bool showAxes,
                      int32_t titleCount) {
  // The 0 stands in the place of xLabelKind, which the pie factories do not take from their
  // callers.
  XiBgSetupArgs args = WithPercentages(Args(set, 0, valuePicture, cornerText, datePicture, showAxes, titleCount),
                                       showPercentages);
  args.startAngle = startAngle;
  args.pieStyle = pieStyle;
  return args;
}

} // namespace

// Makes a graph object of the kind, bound to this control, and gives it the fixed scale limits
// before MakeGraphOfType runs its set-up. It does not touch graph_ or secondGraph_; storing the
// result is left to the caller.
XiBgObject XiBgControlImp::NewGraph(int32_t kind, bool fixedLimits) {
  XiBgObject graph = XiBgMakeGraphOfKind(kind, this);
  // An empty handle is returned as it is, before the limits could be applied through it.
  if (!graph || !fixedLimits)
    return graph;
  // The limits are independent: with only the minimum set, the maximum is not passed on. Both
  // graphs of a with-points pair come through here and so get the same limits.
  if (fixedMinimumSet_)
    graph->SetFixedMinimum(fixedMinimum_);
  if (fixedMaximumSet_)
    graph->SetFixedMaximum(fixedMaximum_);
  return graph;
}

// Does the work for every named factory. It looks the type up, arranges the scroll bar, then makes
// and sets up one or two graphs with the same window and rectangle. It returns kBgDone, kBgNotMade
// for a type it cannot make, or the code of the set-up that failed.
int32_t XiBgControlImp::MakeGraphOfType(int32_t graphType, const XiBgSetupArgs& given) {
  // Checked before the table is indexed; valid types run from 0 to kBgGraphTypeCount - 1, which is
  // 26 for the 27 rows.
  if (graphType < 0 || graphType >= kBgGraphTypeCount)
    return kBgNotMade;
  const GraphType& type = kGraphTypes[graphType];
  // The entry supplies the set-up function for the kind, while the graph object itself is made in
  // NewGraph.
  const XiBgKindEntry* first = XiBgKindEntryOf(type.kind);
  const XiBgKindEntry* second = type.secondKind == kNone ? nullptr : XiBgKindEntryOf(type.secondKind);
  // All entries a type needs must exist before anything changes, so this return leaves the graphs
  // and the scroll bar as they were. Type 23, for example, needs both the point and the line
  // entry.
  if (!first || (type.secondKind != kNone && !second))
    return kBgNotMade;
  // A copy, because the area mode and the axes flag are changed below while the caller's arguments
  // are const.
  XiBgSetupArgs args = given;
  // Types 5 and 6 share kBgKindArea and differ only here: 5 gets mode 1 and 6 gets mode 0. Type 25
  // also gets mode 1 for the area under its points.
  if (type.areaMode != kNone)
    args.areaMode = type.areaMode;

  // The scroll bar is arranged before the set-up, so that it matches the type even when that fails.
  XiBgObject graph = type.making == Making::kSingle ? NewGraph(type.kind, type.fixedLimits) : XiBgObject();
  // Window and rectangle are fetched once, so that the two graphs of a pair are set up on the same
  // area and lie exactly over each other.
  const XiBgWindow window = Window();
  // The argument follows the type's bar: 1 for horizontal, 2 for vertical, 0 for none. Type 15
  // asks with 2 and type 3 with 0.
  const XiRect rect = GetGraphRect(type.bar == kH ? 1 : type.bar == kV ? 2 : 0);
  // A bar left by the previous type has to go when the new type has none, as when a pie follows a
  // line graph.
  if (type.bar == Bar::kNone)
    DestroyScrollBar();
  else
    CreateScrollBar(type.bar == kH ? 7 : 8);
  // Dropped for every type, so that the overlay of an earlier with-points graph cannot stay on top
  // of a new single graph.
  secondGraph_.Clear();

  // Types 0 to 22 end inside this branch; the code after it serves only the with-points types and
  // the candle.
  if (type.making == Making::kSingle) {
    const int32_t code = first->setup(*graph, window, rect, args);
    // graph_ is replaced either way: by the new graph on success, by an empty handle on failure,
    // so the earlier graph does not survive a failed set-up here.
    graph_ = code == kBgDone ? graph : XiBgObject();
    // With no graph left, the area must be repainted or the old picture would stay on the screen.
    if (code != kBgDone)
      Invalidate(GetGraphRect(0));
    return code;
  }
  // The first graph of a pair carries the axes whatever the caller passed; the candle keeps the
  // caller's choice.
  if (type.making == Making::kWithPoints)
    args.showAxes = 1;
  // For these types the handle was empty until now, since the graph is made only after the scroll
  // bar has been arranged.
  graph = NewGraph(type.kind, type.fixedLimits);
  int32_t code = first->setup(*graph, window, rect, args);
  // Leaves before graph_ is assigned, which is how the earlier graph stays in place when this
  // set-up fails.
  if (code != kBgDone)
    return code;
  // Stored before the second graph is tried, so a failure there still leaves the first graph in
  // the control, without an overlay.
  graph_ = graph;
  if (type.making == Making::kWithPoints) {
    // The second graph is the one drawn over the first: for type 23 the line over the points, for
    // type 25 the points over the area.
    XiBgObject over = NewGraph(type.secondKind, type.fixedLimits);
    // The axes already belong to the first graph; leaving the flag at 1 would give the pair two
    // sets of them.
    args.showAxes = 0;
    code = second->setup(*over, window, rect, args);
    if (code != kBgDone)
      return code;
    // Only an overlay whose set-up succeeded is stored; until then secondGraph_ stays empty from
    // the Clear above.
    secondGraph_ = over;
  }
  // Reached only when every set-up of the type has succeeded, so the repaint shows the complete
  // candle or pair.
  Invalidate(GetGraphRect(0));
  return kBgDone;
}

// Like the other named factories, packs its arguments and hands over its row number in
// kGraphTypes. The number is a plain literal, so moving a row means changing the factory that
// names it.
int32_t XiBgControlImp::MakePointGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                       int32_t pointStyle, const XiString& cornerText, const XiString& datePicture,
                                       bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(
      0, WithPointStyle(Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount), pointStyle));
}

int32_t XiBgControlImp::MakeLineGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                      const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                      int32_t titleCount) {
  return MakeGraphOfType(1, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::MakeCurveGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                       const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                       int32_t titleCount) {
  return MakeGraphOfType(2, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

// Takes a start angle and a pie style but no label kind. The table gives pies no scroll bar and no
// fixed limits, so limits set on the control have no effect on them.
int32_t XiBgControlImp::MakePieGraph(const XiBgDataSet& set, int32_t startAngle, const XiString& valuePicture,
                                     int32_t pieStyle, const XiString& cornerText, const XiString& datePicture,
                                     bool showPercentages, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(3, PieArgs(set, startAngle, valuePicture, pieStyle, cornerText, datePicture,
                                    showPercentages, showAxes, titleCount));
}

// Same arguments and path as MakePieGraph; only row 4 instead of 3 selects the 3D kind.
int32_t XiBgControlImp::Make3DPieGraph(const XiBgDataSet& set, int32_t startAngle, const XiString& valuePicture,
                                       int32_t pieStyle, const XiString& cornerText, const XiString& datePicture,
                                       bool showPercentages, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(4, PieArgs(set, startAngle, valuePicture, pieStyle, cornerText, datePicture,
                                    showPercentages, showAxes, titleCount));
}

// The caller cannot choose the area mode: row 5 sets it to 1, for overlapping areas.
int32_t XiBgControlImp::MakeAreaGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                      const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                      int32_t titleCount) {
  return MakeGraphOfType(5, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

// Makes the same graph kind as MakeAreaGraph; row 6 sets area mode 0, which stacks the areas.
int32_t XiBgControlImp::MakeStackedAreaGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                             const XiString& valuePicture, const XiString& cornerText,
                                             const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(6, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

// Plain bars accept showPercentages, unlike the side-by-side, overlapping and stacked bars below.
int32_t XiBgControlImp::MakeBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                     const XiString& cornerText, const XiString& datePicture, bool showPercentages,
                                     bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(7, WithPercentages(Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes,
                                                 titleCount),
                                            showPercentages));
}

int32_t XiBgControlImp::Make3DBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                       const XiString& cornerText, const XiString& datePicture,
                                       bool showPercentages, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(8, WithPercentages(Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes,
                                                 titleCount),
                                            showPercentages));
}

// Has no percentages argument, so that field reaches the set-up with its default value.
int32_t XiBgControlImp::MakeSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                               const XiString& valuePicture, const XiString& cornerText,
                                               const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(9, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                 const XiString& valuePicture, const XiString& cornerText,
                                                 const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(10, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::MakeOverlappingBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                const XiString& valuePicture, const XiString& cornerText,
                                                const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(11, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DOverlappingBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                  const XiString& valuePicture, const XiString& cornerText,
                                                  const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(12, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::MakeStkBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                        const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                        int32_t titleCount) {
  return MakeGraphOfType(13, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DStkBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                          const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                          int32_t titleCount) {
  return MakeGraphOfType(14, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

// First of the types with a vertical scroll bar, rows 15 to 22. Its arguments are those of
// MakeBarGraph, percentages included.
int32_t XiBgControlImp::MakeHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                         const XiString& cornerText, const XiString& datePicture,
                                         bool showPercentages, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(15, WithPercentages(Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes,
                                                  titleCount),
                                             showPercentages));
}

int32_t XiBgControlImp::Make3DHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                           const XiString& valuePicture, const XiString& cornerText,
                                           const XiString& datePicture, bool showPercentages, bool showAxes,
                                           int32_t titleCount) {
  return MakeGraphOfType(16, WithPercentages(Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes,
                                                  titleCount),
                                             showPercentages));
}

// Back to the common arguments without percentages, as for the upright stacked bars of type 13.
int32_t XiBgControlImp::MakeStkHrzBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                           const XiString& valuePicture, const XiString& cornerText,
                                           const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(17, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DStkHrzBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                             const XiString& valuePicture, const XiString& cornerText,
                                             const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(18, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::MakeHorzSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                   const XiString& valuePicture, const XiString& cornerText,
                                                   const XiString& datePicture, bool showAxes, int32_t titleCount) {
  return MakeGraphOfType(19, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DHorzSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                     const XiString& valuePicture, const XiString& cornerText,
                                                     const XiString& datePicture, bool showAxes,
                                                     int32_t titleCount) {
  return MakeGraphOfType(20, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::MakeOverlappingHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                    const XiString& valuePicture, const XiString& cornerText,
                                                    const XiString& datePicture, bool showAxes,
                                                    int32_t titleCount) {
  return MakeGraphOfType(21, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

int32_t XiBgControlImp::Make3DOverlappingHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                      const XiString& valuePicture, const XiString& cornerText,
                                                      const XiString& datePicture, bool showAxes,
                                                      int32_t titleCount) {
  return MakeGraphOfType(22, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}

// Takes no showAxes, since the first graph of a pair has axes in any case; the true passed to Args
// agrees with what MakeGraphOfType sets. Here the points are the first graph and the line goes
// over them.
int32_t XiBgControlImp::MakeLineWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                const XiString& valuePicture, int32_t pointStyle,
                                                const XiString& cornerText, const XiString& datePicture,
                                                int32_t titleCount) {
  return MakeGraphOfType(
      23, WithPointStyle(Args(set, xLabelKind, valuePicture, cornerText, datePicture, true, titleCount), pointStyle));
}

// Differs from the line version only in the second kind: row 24 draws a curve over the points.
int32_t XiBgControlImp::MakeCurveWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                 const XiString& valuePicture, int32_t pointStyle,
                                                 const XiString& cornerText, const XiString& datePicture,
                                                 int32_t titleCount) {
  return MakeGraphOfType(
      24, WithPointStyle(Args(set, xLabelKind, valuePicture, cornerText, datePicture, true, titleCount), pointStyle));
}

// The order is reversed compared with types 23 and 24: the area comes first and the points over
// it, so that the filled area does not cover them.
int32_t XiBgControlImp::MakeAreaWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind,
                                                const XiString& valuePicture, int32_t pointStyle,
                                                const XiString& cornerText, const XiString& datePicture,
                                                int32_t titleCount) {
  return MakeGraphOfType(
      25, WithPointStyle(Args(set, xLabelKind, valuePicture, cornerText, datePicture, true, titleCount), pointStyle));
}

// The points should have been filled with SetCandle, which stores the four prices. If the set-up
// fails, the graph shown before stays, unlike with the single types.
int32_t XiBgControlImp::MakeCandleGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                        const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                        int32_t titleCount) {
  return MakeGraphOfType(26, Args(set, xLabelKind, valuePicture, cornerText, datePicture, showAxes, titleCount));
}
