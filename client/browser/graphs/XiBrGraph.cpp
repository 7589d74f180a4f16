// The browser graph's model: construction from the resource, binding, the
// data client and the change test of the hook protocol.
#include "client/browser/graphs/XiBrGraph.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "host/services/XinFiles.h"

#include <array>
#include <utility>

XI_DEFINE_IDENTITY(XiBrGraphImp)
XI_DEFINE_IDENTITY(XiBrGraphClientImp)
XI_DEFINE_IDENTITY(XiBrGraphHookImp)

namespace {

// Control-level properties.
constexpr int32_t kIdId = 1050;
constexpr int32_t kTopId = 1513;
constexpr int32_t kLeftId = 1514;
constexpr int32_t kBottomId = 1515;
constexpr int32_t kRightId = 1516;
constexpr int32_t kNaturalWidthId = 1731;
constexpr int32_t kNaturalHeightId = 1732;
constexpr int32_t kMinWidthId = 1892;
constexpr int32_t kMaxWidthId = 1893;
constexpr int32_t kMinHeightId = 1894;
constexpr int32_t kMaxHeightId = 1895;
constexpr int32_t kFixedHeightId = 3519;
constexpr int32_t kFixedWidthId = 3520;
// Graph properties that are not expressions.
constexpr int32_t kGraphTypeId = 3309;
constexpr int32_t kPointStyleId = 3523;
constexpr int32_t kPieStyleId = 3525;
constexpr int32_t kStartAngleId = 3524;
constexpr int32_t kLogoId = 3452;
constexpr int32_t kViewId = 3152;
// The same number names the palette composite among the graph's properties and the colour child
// inside it; ReadProperty meets the first, ReadPaletteEntry the second.
constexpr int32_t kPaletteId = 3046;
constexpr int32_t kSeriesId = 3578;
constexpr int32_t kStepId = 3958;
// Children of a palette entry and of a series.
constexpr int32_t kPaletteIndexId = 3579;
// 3551 and 3567 are also graph-level expressions in ExpressionFor. They don't clash, because these
// three are looked up only while XiBrGraphSeriesDef::ReadFrom walks the children of a series.
constexpr int32_t kSeriesNameId = 3024;
constexpr int32_t kSeriesValueId = 3551;
constexpr int32_t kSeriesShowValuesId = 3567;
// Keywords of the point and pie styles.
constexpr int32_t kFirstPointStyle = 3530;
constexpr int32_t kLastPointStyle = 3536;
constexpr int32_t kPieNone = 3526;
constexpr int32_t kPieFirst = 3527;
constexpr int32_t kPieEvery = 3528;

//! The graph type of each keyword of 3309; 3550 to 3552, inside the range, name none.
constexpr std::array<std::pair<int32_t, int32_t>, 27> kGraphTypeKeywords{{
    {3537, 0},  {3538, 1},  {3539, 2},  {3540, 3},  {3553, 4},  {3541, 5},  {3542, 6},
    {3543, 7},  {3544, 8},  {3545, 9},  {3546, 10}, {3554, 11}, {3555, 12}, {3556, 13},
    {3557, 14}, {3547, 15}, {3548, 16}, {3549, 17}, {3558, 18}, {3559, 19}, {3560, 20},
    {3561, 21}, {3562, 22}, {3563, 23}, {3564, 24}, {3565, 25}, {3566, 26},
}};

//! Binds the argument when it is present; a binding that fails clears it, so it counts as absent.
void BindOrClear(XiResActionArgument& argument, XiExprContextImp& context) {
  // Later code tests only GetExpression, so clearing a failed argument is enough to keep it out of
  // evaluation and out of the change test.
  if (argument.GetExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

// An absent argument refers to nothing. The expression is tested first, so the change list is not
// asked about an empty one.
bool RefersTo(const XiResActionArgument& argument, const XiVariableList& changes, XiExprContextImp& context) {
  return argument.GetExpression() && changes.IsReferencedBy(argument.GetExpression(), context);
}

} // namespace

// ---- series definitions

void XiBrGraphSeriesDef::ReadFrom(XiResNodeReader& reader) {
  // The callback answers true for a child it has consumed and false for one it does not know,
  // which leaves the refusal to ReadResElement.
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kSeriesNameId: name = reader.GetString(); return true;
    case kSeriesValueId: valueArg.ReadFrom(reader); return true;
    case kSeriesShowValuesId: showValuesArg.ReadFrom(reader); return true;
    default: return false;
    }
  });
}

// BindToContext passes the row group's context here, not the window's, so both expressions can be
// evaluated for the row being read. A failure of the first does not stop the second from being
// bound.
void XiBrGraphSeriesDef::Bind(XiExprContextImp& context) {
  BindOrClear(valueArg, context);
  BindOrClear(showValuesArg, context);
}

bool XiBrGraphSeriesDef::ShowValuesFor(XiExprContextImp& context) {
  if (!showValuesArg.GetExpression())
    return true;
  const XiValue shown = showValuesArg.Evaluate(context, false);
  // The order counts: a missing value is caught before it is dereferenced, and a null one before
  // it is converted. Only a real value that converts to false hides the point's value.
  return !shown || shown->IsNull() || shown.AsBool();
}

bool XiBrGraphSeriesDef::RefersTo(const XiVariableList& changes, XiExprContextImp& context) const {
  // The leading colons are needed: inside the struct the plain name would find this member instead
  // of the helper above.
  return ::RefersTo(showValuesArg, changes, context);
}

// ---- the data client

void XiBrGraphClientImp::RowInserted(XiDbTableImp&, XiDbRowImp&) {
  // graph_ is null once Detach has run, so a late notice ends here. The view already holds the
  // change, so the graph is filled again without another run of the query.
  if (graph_)
    graph_->RefillAndRedraw();
}

void XiBrGraphClientImp::RowUpdated(XiDbTableImp&, XiDbRowImp&, XiDbRowImp&) {
  if (graph_)
    graph_->RefillAndRedraw();
}

void XiBrGraphClientImp::RowDeleted(XiDbTableImp&, XiDbRowImp&) {
  if (graph_)
    graph_->RefillAndRedraw();
}

void XiBrGraphClientImp::TableRefreshed(XiDbTableImp&, XiDbRowImp*) {
  if (graph_)
    graph_->RefillAndRedraw();
}

// ---- construction

XiBrGraphImp::XiBrGraphImp(const XiHandle<XiImp>& itf)
    : XiBgControlImp(0, XiRect(0, 0, 300, 300), ResApplicationName()) {
  // The kind is tested before the cast. With no interface, or one of another kind, context_ stays
  // null until BindToContext sets it.
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    context_ = &static_cast<XiBrInterfaceImp&>(*itf).GetContext();
  SetGridHidden(true);
  // These two calls match the initial value 1 of followHeight_ and followWidth_; ReadPlace later
  // changes field and control together, so that the getters and the control agree.
  SetFollowWindowHeight(true);
  SetFollowWindowWidth(true);
}

XiBrGraphImp::~XiBrGraphImp() {
  // Detaching comes before the removal, so a notice raised while the client is being removed no
  // longer reaches a graph that is half destroyed.
  if (client_) {
    client_->Detach();
    if (view_)
      view_->RemoveClient(client_.Get());
  }
}

void XiBrGraphImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrGraphImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  auto* made = new XiBrGraphImp(itf);
  MakeResRead(result, reader, made, [&](XiBrGraphImp& graph) { return graph.ReadProperty(reader); });
  // view_ is set by ReadView during the reading above, so it can be entered in the context only
  // now. A resource without a view, or a graph made without a browser interface, enters nothing.
  if (made->view_ && made->context_)
    made->context_->AddViewEntry(made->view_);
  return result;
}

// Maps a property to the member that stores its expression, so that ReadProperty needs a single
// read for all of them. Null means that the property is no expression and the search goes on. A
// new expression needs a case here and a place in ContextArguments or RowArguments, or it is read
// but not bound.
XiResActionArgument* XiBrGraphImp::ExpressionFor(int32_t propertyId) {
  switch (propertyId) {
  case 3061: return &titleArg_;
  case 3577: return &subtitleArg_;
  case 3516: return &xAxisTitleArg_;
  case 3517: return &yAxisTitleArg_;
  case 3518: return &showGridArg_;
  case 3567: return &showValuesArg_;
  case 3521: return &cornerTextArg_;
  case 3522: return &valuePictureArg_;
  case 3384: return &datePictureArg_;
  case 3529: return &showPercentagesArg_;
  case 3572: return &showAmountsArg_;
  case 3550: return &xValueArg_;
  case 3551: return &yValueArg_;
  case 3552: return &labelArg_;
  case 3573: return &openArg_;
  case 3574: return &closeArg_;
  case 3575: return &highArg_;
  case 3576: return &lowArg_;
  case 3423: return &backgroundColorArg_;
  case 3512: return &axisColorArg_;
  case 3513: return &gridColorArg_;
  case 3514: return &textColorArg_;
  case 3515: return &outlineColorArg_;
  case 3588: return &stripeColor1Arg_;
  case 3589: return &stripeColor2Arg_;
  case 2994: return &fixedMinimumArg_;
  case 2995: return &fixedMaximumArg_;
  case 3956: return &xMinimumArg_;
  case 3957: return &xMaximumArg_;
  default: return nullptr;
  }
}

bool XiBrGraphImp::ReadPlace(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kIdId: SetId(reader.GetShort()); return true;
  case kTopId: SetDefTop(reader.GetShort()); return true;
  case kLeftId: SetDefLeft(reader.GetShort()); return true;
  case kBottomId:
    SetDefBottom(reader.GetShort());
    // The form-unit edge holds: the pixel edge kept in the definition is cleared, past the
    // graph's own edge rule.
    XiSelfDrawnImp::SetDefBottom2(0);
    return true;
  case kRightId:
    // The order is that of the bottom edge: the form-unit edge is set first, then the base class's
    // setter is called by its qualified name to clear the pixel edge.
    SetDefRight(reader.GetShort());
    XiSelfDrawnImp::SetDefRight2(0);
    return true;
  case kNaturalWidthId: preferredWidth = reader.GetShort(); return true;
  case kNaturalHeightId: preferredHeight = reader.GetShort(); return true;
  case kMinWidthId: minWidth = reader.GetShort(); return true;
  case kMaxWidthId: maxWidth = reader.GetShort(); return true;
  case kMinHeightId: minHeight = reader.GetShort(); return true;
  case kMaxHeightId: maxHeight = reader.GetShort(); return true;
  case kFixedHeightId:
    // The property says fixed while the field says follow, so the value is inverted: true gives 0
    // and the height no longer follows the window, false gives 1.
    followHeight_ = reader.GetBool() ? 0 : 1;
    SetFollowWindowHeight(followHeight_ != 0);
    return true;
  case kFixedWidthId:
    followWidth_ = reader.GetBool() ? 0 : 1;
    SetFollowWindowWidth(followWidth_ != 0);
    return true;
  default: return false;
  }
}

// Three lookups run in turn: place and size, expressions, then the remaining properties. Their
// numbers do not overlap, so the order does not change the result. A refused value still answers
// true, because the property was recognised and its value read; false is kept for numbers that the
// graph does not know.
bool XiBrGraphImp::ReadProperty(XiResNodeReader& reader) {
  if (ReadPlace(reader))
    return true;
  if (XiResActionArgument* argument = ExpressionFor(reader.GetPropertyId())) {
    argument->ReadFrom(reader);
    return true;
  }
  switch (reader.GetPropertyId()) {
  case kGraphTypeId: ReadGraphType(reader); return true;
  case kPointStyleId: {
    const int32_t keyword = reader.GetKeyword();
    // The keywords are consecutive, so the style is the distance from the first: 3530 gives 0,
    // 3533 gives 3 and 3536 gives 6. A keyword outside the range is reported and leaves the style
    // as it was.
    if (keyword >= kFirstPointStyle && keyword <= kLastPointStyle)
      pointStyle_ = keyword - kFirstPointStyle;
    else
      (void)reader.ReportInvalidValue();
    return true;
  }
  case kPieStyleId: {
    const int32_t keyword = reader.GetKeyword();
    // The styles do not follow the order of the keywords, so each is mapped by hand: 3526 gives 2,
    // 3527 gives 0 and 3528 gives 1. A refused keyword keeps the current style, which starts at 2.
    if (keyword == kPieNone)
      pieStyle_ = 2;
    else if (keyword == kPieFirst)
      pieStyle_ = 0;
    else if (keyword == kPieEvery)
      pieStyle_ = 1;
    else
      (void)reader.ReportInvalidValue();
    return true;
  }
  case kStartAngleId: startAngle_ = reader.GetShort(); return true;
  case kLogoId: ReadLogo(reader); return true;
  case kViewId: ReadView(reader); return true;
  case kPaletteId: ReadPaletteEntry(reader); return true;
  case kSeriesId: {
    auto series = std::make_unique<XiBrGraphSeriesDef>();
    series->ReadFrom(reader);
    // Series are kept in the order of the resource, so the index given to SeriesAt is the order of
    // appearance.
    seriesDefs_.push_back(std::move(series));
    return true;
  }
  case kStepId: ReadStep(reader); return true;
  default: return false;
  }
}

void XiBrGraphImp::ReadGraphType(XiResNodeReader& reader) {
  const int32_t keyword = reader.GetKeyword();
  // The types do not run parallel to the keywords, so a table is searched instead of subtracting a
  // base: 3540 gives 3, 3553 gives 4 and 3541 gives 5. An unknown keyword falls out of the loop,
  // is reported and leaves graphType_ unchanged.
  for (const auto& [graphKeyword, type] : kGraphTypeKeywords) {
    if (graphKeyword == keyword) {
      graphType_ = type;
      return;
    }
  }
  (void)reader.ReportInvalidValue();
}

void XiBrGraphImp::ReadLogo(XiResNodeReader& reader) {
  logoFile_ = reader.GetString();
  // The name is kept as written; the lookup only tells whether the file is there.
  XinFileSearchFolderSet(ResApplicationName().GetText());
  // The path returned belongs to this method, which needs it only for the null test and frees it
  // below. When the file is not found the value is reported, but logoFile_ keeps the name.
  char* path = XinFileLocate(logoFile_.GetText(), 1);
  if (!path) {
    (void)reader.ReportInvalidValue();
    return;
  }
  XinMemoryFree(path);
}

void XiBrGraphImp::ReadView(XiResNodeReader& reader) {
  view_ = XiDbViewImp::CreateFromProperties(reader, context_, GetGlobalScopeHandle().Get());
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  // The row group is a new object built from the view's group, so reading rows for a fill does not
  // move the view's own. View and group are replaced together; without a view the group is empty
  // and BindToContext leaves the per-row arguments unbound.
  rowGroup_ = group ? XiDbRowGroup(new XiDbRowGroupImp(*group)) : XiDbRowGroup();
}

void XiBrGraphImp::ReadPaletteEntry(XiResNodeReader& reader) {
  // Colour and index may come in either order, so both are collected first and the entry is stored
  // after the loop.
  XiResActionArgument color;
  int32_t index = -1;
  bool indexGiven = false;
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kPaletteId: color.ReadFrom(reader); return true;
    case kPaletteIndexId:
      index = reader.GetShort();
      indexGiven = true;
      // A negative index names no entry: refused at once, while the reader stands on it.
      if (index < 0)
        (void)reader.ReportInvalidValue();
      return true;
    default: return false;
    }
  });
  // Two cases end here: a negative index, already reported in the loop, and a missing one, which
  // still holds -1 and is reported now. The flag keeps the first from being reported twice.
  if (index < 0) {
    if (!indexGiven)
      (void)reader.ReportInvalidValue();
    return;
  }
  // The list grows to reach the index and leaves gaps null: index 4 in an empty list makes five
  // places, of which 0 to 3 hold nothing. Loops over paletteArgs_ must therefore test each entry.
  // A second entry with the same index replaces the first.
  if (paletteArgs_.size() <= size_t(index))
    paletteArgs_.resize(size_t(index) + 1);
  auto entry = std::make_unique<XiResActionArgument>();
  entry->InitCopy(color);
  paletteArgs_[size_t(index)] = std::move(entry);
}

void XiBrGraphImp::ReadStep(XiResNodeReader& reader) {
  const int32_t step = reader.GetShort();
  // A step of 0 or less never advances: gap filling stays off.
  if (step <= 0) {
    // This also overwrites a valid step read earlier; 0 is the initial value, so a refused step
    // equals none given.
    xStep_ = 0;
    (void)reader.ReportError(CatalogueText(kMsgBadStep));
    return;
  }
  xStep_ = step;
}

// ---- the hook protocol

XiHandle<XiHookImp> XiBrGraphImp::MakeHook(XiClassId hookClass) {
  // Only a request for the browser hook's class is answered here. That hook passes the window's
  // bind, open and change notices on to BindToContext, Refresh and OnChange; other classes go to
  // the base control.
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrGraphHookImp(this));
  return XiBgControlImp::MakeHook(hookClass);
}

// The pointers lead to members and are valid only as long as the graph. OnChange lists the same 22
// arguments in another order, so an argument added here must be added there too, or a change of
// its items will not refresh the graph.
std::vector<XiResActionArgument*> XiBrGraphImp::ContextArguments() {
  return {&titleArg_,          &subtitleArg_,        &xAxisTitleArg_,  &yAxisTitleArg_,  &showGridArg_,
          &showValuesArg_,     &cornerTextArg_,      &valuePictureArg_, &datePictureArg_, &showPercentagesArg_,
          &showAmountsArg_,    &backgroundColorArg_, &axisColorArg_,   &gridColorArg_,   &textColorArg_,
          &outlineColorArg_,   &stripeColor1Arg_,    &stripeColor2Arg_, &fixedMinimumArg_, &fixedMaximumArg_,
          &xMinimumArg_,       &xMaximumArg_};
}

// These are bound in the row group's context and are not tested by OnChange; changes of the rows
// they read arrive through the data client.
std::vector<XiResActionArgument*> XiBrGraphImp::RowArguments() {
  return {&xValueArg_, &yValueArg_, &labelArg_, &openArg_, &closeArg_, &highArg_, &lowArg_};
}

void XiBrGraphImp::BindToContext(XiBrContextImp& context) {
  context_ = &context;
  const XiResVariableContext scope(&context);
  if (view_) {
    (void)view_->Bind(scope);
    // One client at a time: a client left behind would still point to this graph after it went.
    if (client_) {
      client_->Detach();
      view_->RemoveClient(client_.Get());
    }
    client_ = XiHandle<XiBrGraphClientImp>(new XiBrGraphClientImp(this));
    view_->AddClient(XiDbClient(client_.Get()));
  }
  // These are bound even without a view, since titles, colours and the like do not depend on rows.
  for (XiResActionArgument* argument : ContextArguments())
    BindOrClear(*argument, context);
  if (view_ && rowGroup_) {
    // The parent is set before the row arguments and the series are bound, so the row context is
    // already linked to the window's when their names are resolved.
    rowGroup_->GetContext().SetParent(scope);
    XiExprContextImp& rows = rowGroup_->GetContext();
    for (XiResActionArgument* argument : RowArguments())
      BindOrClear(*argument, rows);
    for (const std::unique_ptr<XiBrGraphSeriesDef>& series : seriesDefs_)
      series->Bind(rows);
  }
  for (const std::unique_ptr<XiResActionArgument>& entry : paletteArgs_) {
    if (entry)
      BindOrClear(*entry, context);
  }
}

void XiBrGraphImp::RequeryAndRedraw() {
  if (!IsCreated())
    return;
  // The query runs before the fill and the fill before the drawing, as each step uses what the one
  // before it left.
  if (view_)
    view_->Refresh();
  FillFromView();
  RefreshGraphs();
}

void XiBrGraphImp::RefillAndRedraw() {
  if (!IsCreated())
    return;
  FillFromView();
  RefreshGraphs();
}

void XiBrGraphImp::OnChange(const XiVariableList& changes) {
  // The context comes from the interface the control has now, not from context_; without a browser
  // interface the change is ignored.
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!itf || !itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return;
  XiBrContextImp& context = static_cast<XiBrInterfaceImp&>(*itf).GetContext();
  // The order of the arguments is that of the change test: the grid's first.
  const std::array<const XiResActionArgument*, 22> tested{
      &showGridArg_,      &titleArg_,           &subtitleArg_,     &xAxisTitleArg_,   &yAxisTitleArg_,
      &showValuesArg_,    &cornerTextArg_,      &valuePictureArg_, &datePictureArg_,  &showPercentagesArg_,
      &showAmountsArg_,   &backgroundColorArg_, &axisColorArg_,    &gridColorArg_,    &textColorArg_,
      &outlineColorArg_,  &stripeColor1Arg_,    &stripeColor2Arg_, &fixedMinimumArg_, &fixedMaximumArg_,
      &xMinimumArg_,      &xMaximumArg_};
  for (const XiResActionArgument* argument : tested) {
    // The first hit refreshes once and ends the test, so several changed items cost one redraw.
    // RequeryAndRedraw also refreshes the view, so skipping the view's own test below loses
    // nothing.
    if (RefersTo(*argument, changes, context)) {
      RequeryAndRedraw();
      return;
    }
  }
  // A view whose condition uses a changed item runs its query again itself; the graph follows.
  if (view_ && view_->RefreshIfAffected(changes, context)) {
    RefillAndRedraw();
    return;
  }
  for (const std::unique_ptr<XiResActionArgument>& entry : paletteArgs_) {
    if (entry && RefersTo(*entry, changes, context)) {
      RequeryAndRedraw();
      return;
    }
  }
  // Only the series' show-values expressions: their values name the view's columns, whose
  // changes come through the data client.
  for (const std::unique_ptr<XiBrGraphSeriesDef>& series : seriesDefs_) {
    if (series->RefersTo(changes, context)) {
      RequeryAndRedraw();
      return;
    }
  }
}
