// The browser graph: the business graph that a window resource declares
// (control type 3511). Over the graph control it adds a view whose rows feed
// the graph, read through a row group of its own so that the view's current
// row stays where it is; about fifty resource properties, most of them
// expressions bound to the window's evaluation context when the window binds
// its controls and evaluated at every fill; a data client that hears the
// view's changes; and a browser hook through which the window's bind, open
// and change notices reach it.
//
// Life of a graph:
//   made     from the resource: properties read, the view made and entered
//            in the window's context; nothing bound or filled yet;
//   bound    (hook Bind) the arguments bound, the data client attached;
//   filled   (hook Open, a change of an item the graph uses, any change
//            notice of the view) the view's rows become a data set and the
//            graph of the chosen type is made from it (XiBrGraphFill.cpp);
//   gone     with its window: the data client leaves the view first.
// A graph whose interface objects do not exist yet ignores refresh and refill
// requests.
//
// Resource properties besides the control's place and size hints (1050,
// 1513-1516, 1731, 1732, 1892-1895, 3519 and 3520 stop following the window's
// height and width):
//   expressions  3061 title, 3577 subtitle, 3516/3517 axis titles, 3518 grid,
//                3567 values, 3521 corner text, 3522 value picture, 3384 date
//                picture, 3529 percentages, 3572 amounts, 3423 background,
//                3512-3515 axis, grid, text and outline colours, 3588/3589
//                stripe colours, 2994/2995 fixed minimum and maximum, 3956/3957
//                X minimum and maximum of gap filling; per row: 3550 X, 3551
//                value, 3552 label, 3573-3576 open, close, high, low
//   keywords     3309 graph type, 3523 point style, 3525 pie style
//   shorts       3524 start angle, 3958 X step of gap filling (above 0)
//   string       3452 logo file
//   composites   3152 the view, 3046 a palette entry (3046 colour, 3579
//                index), 3578 a series (3024 name, 3551 value, 3567 values)
#pragma once

#include "client/browser/XiBrHook.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"
#include "database/views/XiDbView.h"
#include "graphs/XiBgControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrContextImp;
class XiBrGraphImp;
class XiExprContextImp;

//! One explicit series: its name, the point's value and whether the point's value is written, per row.
struct XiBrGraphSeriesDef {
  XiString name;
  XiResActionArgument valueArg;
  XiResActionArgument showValuesArg;

  //! Reads the composite's children (3024 name, 3551 value, 3567 show values; others 618).
  void ReadFrom(XiResNodeReader& reader);
  //! Binds both arguments in the context; a failing one is cleared.
  void Bind(XiExprContextImp& context);
  //! True without a show-values expression, or when it gives no value or a null one.
  bool ShowValuesFor(XiExprContextImp& context);
  //! Whether the show-values expression uses an item of the change list.
  bool RefersTo(const XiVariableList& changes, XiExprContextImp& context) const;
};

//! The view's observer: every change of the view's rows refills the graph.
class XiBrGraphClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrGraphClientImp)
public:
  explicit XiBrGraphClientImp(XiBrGraphImp* graph) : graph_(graph) {}
  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override;
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override;
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;
  //! The graph goes: a notice still on its way reaches nothing.
  void Detach() { graph_ = nullptr; }

private:
  XiBrGraphImp* graph_; //!< not counted: the graph removes this client from the view when it goes
};

class XiBrGraphImp : public XiBgControlImp {
  XI_CHAINED_IDENTITY(XiBrGraphImp, XiBgControlImp)
public:
  static constexpr int32_t kTypeId = 3511;
  //! Messages: gap filling asked with a step of 0 or less (code 101, on the reader), a view not
  //! ordered by the X column first and bounds of another kind than their values (both code 106).
  static constexpr int32_t kMsgBadStep = 3270;
  static constexpr int32_t kMsgNotOrderedByX = 3268;
  static constexpr int32_t kMsgInconsistent = 3269;
  //! At most this many gap points in one fill: a minimum far below the data stops here (reported).
  static constexpr int32_t kMaxGapPoints = 100000;

  //! A graph with the defaults, in the interface's context (the maker reads its properties).
  explicit XiBrGraphImp(const XiHandle<XiImp>& itf);
  ~XiBrGraphImp() override;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId = kTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! True for every property of the graph (also when its value was refused), false for any other.
  bool ReadProperty(XiResNodeReader& reader);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

  //! Binds the view and the arguments: the view's own and the graph's in the context, the per-row
  //! ones in the graph's row group, whose parent becomes the context.
  void BindToContext(XiBrContextImp& context);
  void Refresh() { RequeryAndRedraw(); }
  //! The view runs its query again, then the graph is filled and redrawn (only once created).
  void RequeryAndRedraw();
  //! A change of the window's values: refreshed when an argument or the view uses a changed item.
  void OnChange(const XiVariableList& changes);
  //! The view told of a change: the graph is filled again from it and redrawn (only once created).
  void RefillAndRedraw();

  //! The view's rows into a new data set, then the graph of the type made from it (XiBrGraphFill.cpp).
  void FillFromView();
  //! 0 text, 1 number, 2 date, by the type of the argument's expression (text without one).
  static int32_t LabelKindOf(const XiResActionArgument& argument);

  // What tests and the graph actions read.
  const XiDbView& GetView() const { return view_; }
  const XiDbRowGroup& GetRowGroup() const { return rowGroup_; }
  const XiHandle<XiBrGraphClientImp>& GetClient() const { return client_; }
  //! The data set of the last fill that got as far as making a graph; empty before.
  const XiBgDataSet& GetFilledDataSet() const { return filledDataSet_; }
  int32_t GetGraphType() const { return graphType_; }
  int32_t GetPointStyle() const { return pointStyle_; }
  int32_t GetPieStyle() const { return pieStyle_; }
  int32_t GetStartAngle() const { return startAngle_; }
  int32_t GetXStep() const { return xStep_; }
  const XiString& GetLogoFileName() const { return logoFile_; }
  bool FollowsWindowHeight() const { return followHeight_ != 0; }
  bool FollowsWindowWidth() const { return followWidth_ != 0; }
  int32_t PaletteEntryCount() const { return int32_t(paletteArgs_.size()); }
  //! The palette entry's colour argument; null for an entry the resource left out.
  const XiResActionArgument* PaletteEntryAt(int32_t index) const { return paletteArgs_[size_t(index)].get(); }
  int32_t SeriesCount() const { return int32_t(seriesDefs_.size()); }
  const XiBrGraphSeriesDef& SeriesAt(int32_t index) const { return *seriesDefs_[size_t(index)]; }

private:
  //! The arguments bound and tested in the window's context, in their binding order.
  std::vector<XiResActionArgument*> ContextArguments();
  //! The arguments evaluated per row, in their binding order.
  std::vector<XiResActionArgument*> RowArguments();
  XiResActionArgument* ExpressionFor(int32_t propertyId);
  bool ReadPlace(XiResNodeReader& reader);
  void ReadGraphType(XiResNodeReader& reader);
  void ReadLogo(XiResNodeReader& reader);
  void ReadView(XiResNodeReader& reader);
  void ReadPaletteEntry(XiResNodeReader& reader);
  void ReadStep(XiResNodeReader& reader);
  //! The context of a fill: the row group's, else the one the graph was bound in; null before binding.
  XiExprContextImp* FillContext() const;

  // The fill's parts (XiBrGraphFill.cpp).
  struct Fill;
  bool Consistent(int32_t xLabelKind);
  bool OrderedByX(XiExprContextImp& context);
  void ReadRows(Fill& fill);
  void MakeGraph(Fill& fill);
  void ApplyColors(XiExprContextImp& context);

  XiResActionArgument titleArg_;
  XiResActionArgument subtitleArg_;
  XiResActionArgument xAxisTitleArg_;
  XiResActionArgument yAxisTitleArg_;
  XiResActionArgument showGridArg_;
  XiResActionArgument showValuesArg_;
  int32_t graphType_ = 0;
  XiResActionArgument cornerTextArg_;
  XiResActionArgument valuePictureArg_;
  XiResActionArgument datePictureArg_;
  int32_t pointStyle_ = 0;
  int32_t pieStyle_ = 2;
  int32_t startAngle_ = 0;
  XiResActionArgument showPercentagesArg_;
  XiResActionArgument showAmountsArg_;
  XiString logoFile_;
  XiDbView view_;
  XiHandle<XiBrGraphClientImp> client_;
  XiDbRowGroup rowGroup_;
  XiResActionArgument xValueArg_;
  XiResActionArgument yValueArg_;
  XiResActionArgument labelArg_;
  XiResActionArgument openArg_;
  XiResActionArgument closeArg_;
  XiResActionArgument highArg_;
  XiResActionArgument lowArg_;
  XiResActionArgument backgroundColorArg_;
  XiResActionArgument axisColorArg_;
  XiResActionArgument gridColorArg_;
  XiResActionArgument textColorArg_;
  XiResActionArgument outlineColorArg_;
  XiResActionArgument stripeColor1Arg_;
  XiResActionArgument stripeColor2Arg_;
  std::vector<std::unique_ptr<XiResActionArgument>> paletteArgs_;
  std::vector<std::unique_ptr<XiBrGraphSeriesDef>> seriesDefs_;
  XiResActionArgument fixedMinimumArg_;
  XiResActionArgument fixedMaximumArg_;
  XiResActionArgument xMinimumArg_;
  XiResActionArgument xMaximumArg_;
  int32_t xStep_ = 0;
  uint8_t followHeight_ = 1;
  uint8_t followWidth_ = 1;
  //! Not counted: the interface owns it and outlives the graph's use. The interface's context while
  //! the graph is read, then the one it was bound in.
  XiBrContextImp* context_ = nullptr;
  XiBgDataSet filledDataSet_;
};

class XiBrGraphHookImp : public XiBrKindHookImp<XiBrGraphImp> {
  XI_CHAINED_IDENTITY(XiBrGraphHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().BindToContext(context); }
  //! The window opens: the graph's first fill.
  void Open() override { Owner().Refresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnChange(changes); }
};
