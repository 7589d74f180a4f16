// The browser graph's fill: the view's rows, read through the graph's own row
// group, become one data set; then the graph of the chosen type is made from
// it and gets its titles, pictures, flags, value range and colours.
//
// A row gives one point per explicit series (the series' name is the point's
// category), one candle (high and low given, X a date), or one point of the
// single series (its category the row's label). With an X step, the X values
// missing between rows (and, for constant bounds, before the first and after
// the last) get points without a value, so that the category axis has no holes.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"

namespace {

XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value ? value.AsString() : XiString();
}

double DoubleOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value ? value.AsDouble() : 0.0;
}

bool BoolOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value && value.AsBool();
}

XiColor ColorOf(XiResActionArgument& argument, XiExprContextImp& context) {
  // The 32-bit word is the packed colour as it stands.
  return XiColor(uint32_t(ValueOf(argument, context).AsLong()));
}

//! An expression that checks without any context: nothing in it needs a name resolved.
bool IsConstant(const XiResActionArgument& argument) {
  const XiExpr& source = argument.GetSourceExpression();
  if (!source)
    return false;
  const XiExpr copy = source->Clone();
  return copy && copy->Check(XiExprErrorSink());
}

//! A copy that later evaluations do not change; empty for no value.
XiValue Kept(const XiValue& value) { return value ? XiValue::InitCopy(*value) : XiValue(); }

void Report(int32_t message) {
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)application->ReportError(106, CatalogueText(message));
}

//! The point's label of its kind from the X value: 0 its text, 1 its integer, 2 its date.
void SetLabel(XiBgDataPointImp& point, int32_t labelKind, const XiValue& x, double value, const XiString& category) {
  switch (labelKind) {
  case 0: point.SetTextLabel(x ? x.AsString() : XiString(), value, category); break;
  case 1: point.SetNumberLabel(x ? x.AsInt() : 0, value, category); break;
  default: point.SetDateLabel(x.AsDateTime(), value, category); break;
  }
}

} // namespace

//! The working values of one fill.
struct XiBrGraphImp::Fill {
  explicit Fill(XiExprContextImp& evaluation) : context(evaluation) {}
  XiExprContextImp& context;
  int32_t xLabelKind = 1;
  XiBgDataSet set{new XiBgDataSetImp};
  bool gaps = false;
  XiValue step;     //!< the X step, a LongInt
  XiValue start;    //!< the next X expected; the literal of nextStart shares it
  XiExpr nextStart; //!< start + step
  int32_t gapPoints = 0;
};

int32_t XiBrGraphImp::LabelKindOf(const XiResActionArgument& argument) {
  const XiExpr& expression = argument.GetExpression();
  if (!expression)
    return 0;
  switch (expression->GetTypeCode()) {
  case XiExprType::ShortInt:
  case XiExprType::LongInt:
  case XiExprType::Float:
  case XiExprType::Double:
  case XiExprType::Numeric: return 1;
  case XiExprType::DateTime:
  case XiExprType::Date: return 2;
  default: return 0;
  }
}

XiExprContextImp* XiBrGraphImp::FillContext() const {
  // A graph without a view has no row group: its texts and colours are evaluated where it was bound.
  if (rowGroup_)
    return &rowGroup_->GetContext();
  return context_;
}

bool XiBrGraphImp::Consistent(int32_t xLabelKind) {
  if (xStep_ != 0 && xLabelKind == 0)
    return false;
  for (const XiResActionArgument* bound : {&xMinimumArg_, &xMaximumArg_}) {
    if (bound->GetExpression() && LabelKindOf(*bound) != xLabelKind)
      return false;
  }
  if (!yValueArg_.GetExpression())
    return true;
  const int32_t valueKind = LabelKindOf(yValueArg_);
  for (const XiResActionArgument* bound : {&fixedMinimumArg_, &fixedMaximumArg_}) {
    if (bound->GetExpression() && LabelKindOf(*bound) != valueKind)
      return false;
  }
  return true;
}

bool XiBrGraphImp::OrderedByX(XiExprContextImp& context) {
  const XiExprVariable named = xValueArg_.GetExpression()->GetVariable(context);
  const XiDbRow main = rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
  if (!named || !main)
    return false;
  XiDbColumnImp* first = nullptr;
  const XiDbSortOrder& order = view_->GetSortOrder();
  if (view_->HasSortOrder() && order && order->ColumnCount() > 0) {
    const XiDbArrayPosition& position = order->ColumnAt(0)->GetPosition();
    // Only a column of the main table can be the X column.
    if (!position || position->GetRowIndex() != 0 || position->GetColumnIndex() < 0 ||
        position->GetColumnIndex() >= main->GetColumnCount())
      return false;
    first = main->ColumnAt(position->GetColumnIndex());
  } else {
    // Unsorted, the view comes in the order of the main table's primary key; without one its
    // order is unknown.
    XiDbTableImp* table = rowGroup_->GetMainTable();
    if (!table || table->GetKeyCount() == 0 || table->KeyAt(0)->FieldCount() == 0)
      return false;
    first = main->FindColumn(table->KeyAt(0)->FieldAt(0)->GetName());
  }
  return first && (first->GetVariable().Get() == named.Get() ||
                   (named->GetValue() && first->GetValue().Get() == named->GetValue().Get()));
}

void XiBrGraphImp::FillFromView() {
  XiExprContextImp* context = FillContext();
  if (!context)
    return;
  const int32_t xLabelKind = xValueArg_.GetExpression() ? LabelKindOf(xValueArg_) : 1;
  if (!Consistent(xLabelKind)) {
    Report(kMsgInconsistent);
    return;
  }
  // Without an X expression there is no X to fill gaps between: the points stand as they come.
  const bool gaps = xStep_ > 0 && xValueArg_.GetExpression();
  if (view_ && gaps && !OrderedByX(*context)) {
    Report(kMsgNotOrderedByX);
    return;
  }
  Fill fill(*context);
  fill.xLabelKind = xLabelKind;
  fill.gaps = gaps;
  ReadRows(fill);
  MakeGraph(fill);
}

void XiBrGraphImp::ReadRows(Fill& fill) {
  XiExprContextImp& context = fill.context;
  if (!view_ || !rowGroup_)
    return;
  if (!view_->First(rowGroup_))
    return;

  const bool series = !seriesDefs_.empty();
  const bool candles = !series && highArg_.GetExpression() && lowArg_.GetExpression() &&
                       xValueArg_.GetExpression() && fill.xLabelKind == 2;
  // The gap points at start: one per series with its name and show-values answer, or one.
  auto addGap = [&] {
    const auto add = [&](const XiString& category, bool show) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetNoValue();
      SetLabel(*point, fill.xLabelKind, fill.start, 0.0, category);
      point->SetShowValue(show ? 1 : 0);
      fill.set->AddPoint(point);
    };
    if (series) {
      for (const std::unique_ptr<XiBrGraphSeriesDef>& definition : seriesDefs_)
        add(definition->name, definition->ShowValuesFor(context));
    } else {
      add(XiString(), true);
    }
  };
  // start := start + step; false (gap filling ends for this fill) when there is no next value or
  // the fill made as many gap points as it may.
  auto advance = [&] {
    const XiValue next = fill.nextStart->Evaluate(context);
    if (!next || next->IsNull()) {
      fill.gaps = false;
      return false;
    }
    fill.start.CopyFrom(Kept(next));
    return true;
  };
  auto capped = [&] {
    if (++fill.gapPoints <= kMaxGapPoints)
      return false;
    Report(kMsgBadStep);
    fill.gaps = false;
    return true;
  };

  bool firstRow = true;
  do {
    const XiString label = labelArg_.GetExpression() ? TextOf(labelArg_, context) : XiString();
    const XiValue x = Kept(ValueOf(xValueArg_, context));
    if (fill.gaps && firstRow) {
      fill.step = XiValue::InitFromLong(xStep_);
      XiValue start = x;
      if (x && IsConstant(xMinimumArg_)) {
        const XiValue minimum = Kept(ValueOf(xMinimumArg_, context));
        if (minimum && x->Compare(*minimum, 1) > 0)
          start = minimum;
      }
      fill.start = Kept(start);
      XiExpr literal;
      literal.InitFromValue(fill.start);
      fill.nextStart = fill.start ? literal.MakeAdd(XiExpr::MakeLiteral(fill.step)) : XiExpr();
      // A null X never advances: gap filling ends at once.
      if (!fill.nextStart || !fill.nextStart->Check(XiExprErrorSink()) || fill.start->IsNull())
        fill.gaps = false;
    }
    firstRow = false;
    if (fill.gaps) {
      if (!x || x->IsNull()) {
        fill.gaps = false;
      } else {
        int32_t order = fill.start->Compare(*x, 1);
        while (order < 0 && !capped()) {
          addGap();
          if (!advance())
            break;
          order = fill.start->Compare(*x, 1);
        }
        if (fill.gaps && order == 0)
          (void)advance();
      }
    }

    if (series) {
      for (const std::unique_ptr<XiBrGraphSeriesDef>& definition : seriesDefs_) {
        XiBgDataPoint point(new XiBgDataPointImp);
        const double value = definition->valueArg.GetExpression() ? DoubleOf(definition->valueArg, context) : 0.0;
        SetLabel(*point, fill.xLabelKind, x, value, definition->name);
        point->SetShowValue(definition->ShowValuesFor(context) ? 1 : 0);
        fill.set->AddPoint(point);
      }
    } else if (candles) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetCandle(x.AsDateTime(), DoubleOf(openArg_, context), DoubleOf(highArg_, context),
                       DoubleOf(lowArg_, context), DoubleOf(closeArg_, context), label);
      fill.set->AddPoint(point);
    } else {
      XiBgDataPoint point(new XiBgDataPointImp);
      SetLabel(*point, fill.xLabelKind, x, DoubleOf(yValueArg_, context), label);
      fill.set->AddPoint(point);
    }
  } while (view_->Next(rowGroup_, rowGroup_));

  if (!fill.gaps || !IsConstant(xMaximumArg_))
    return;
  const XiValue maximum = Kept(ValueOf(xMaximumArg_, context));
  if (!maximum)
    return;
  while (fill.gaps && fill.start->Compare(*maximum, 1) <= 0 && !capped()) {
    addGap();
    if (!advance())
      break;
  }
}

void XiBrGraphImp::MakeGraph(Fill& fill) {
  XiExprContextImp& context = fill.context;
  XiBgSetupArgs args;
  args.dataSet = fill.set;
  args.xLabelKind = fill.xLabelKind;
  const XiString title = TextOf(titleArg_, context);
  const XiString subtitle = TextOf(subtitleArg_, context);
  args.valuePicture = TextOf(valuePictureArg_, context);
  args.cornerText = TextOf(cornerTextArg_, context);
  args.datePicture = TextOf(datePictureArg_, context);
  args.titleCount = !subtitle.IsEmpty() ? 2 : !title.IsEmpty() ? 1 : 0;
  args.pointStyle = pointStyle_;
  args.startAngle = startAngle_;
  args.pieStyle = pieStyle_;
  args.showPercentages = BoolOf(showPercentagesArg_, context) ? 1 : 0;
  args.showAxes = 1;

  if (fixedMinimumArg_.GetExpression())
    SetFixedMinimum(DoubleOf(fixedMinimumArg_, context));
  if (fixedMaximumArg_.GetExpression())
    SetFixedMaximum(DoubleOf(fixedMaximumArg_, context));

  filledDataSet_ = fill.set;
  // A graph type outside 0 to 26 makes nothing; a set-up that refuses the points (a pie of
  // repeated labels) leaves the control without a graph, which then draws its background only.
  (void)MakeGraphOfType(graphType_, args);

  SetTitle(title);
  SetSubtitle(subtitle);
  if (xAxisTitleArg_.GetExpression())
    SetXAxisTitle(TextOf(xAxisTitleArg_, context));
  if (yAxisTitleArg_.GetExpression())
    SetYAxisTitle(TextOf(yAxisTitleArg_, context));
  if (!logoFile_.IsEmpty())
    SetLogoFile(logoFile_);
  SetGridHidden(showGridArg_.GetExpression() ? !BoolOf(showGridArg_, context) : true);
  SetShowValues(BoolOf(showValuesArg_, context));
  SetShowAmounts(BoolOf(showAmountsArg_, context));
  if (!args.cornerText.IsEmpty())
    SetShowCornerText(true);
  ApplyColors(context);
}

void XiBrGraphImp::ApplyColors(XiExprContextImp& context) {
  if (backgroundColorArg_.GetExpression())
    SetBackgroundColor(ColorOf(backgroundColorArg_, context));
  const std::pair<XiResActionArgument*, void (XiBgObjectImp::*)(XiColor)> colors[] = {
      {&axisColorArg_, &XiBgObjectImp::SetAxisColor},       {&gridColorArg_, &XiBgObjectImp::SetGridColor},
      {&textColorArg_, &XiBgObjectImp::SetTextColor},       {&outlineColorArg_, &XiBgObjectImp::SetOutlineColor},
      {&stripeColor1Arg_, &XiBgObjectImp::SetStripeColor1}, {&stripeColor2Arg_, &XiBgObjectImp::SetStripeColor2},
  };
  const XiBgObject graphs[] = {GetGraph(), GetSecondGraph()};
  for (const auto& [argument, set] : colors) {
    if (!argument->GetExpression())
      continue;
    const XiColor color = ColorOf(*argument, context);
    for (const XiBgObject& graph : graphs) {
      if (graph)
        ((*graph).*set)(color);
    }
  }
  for (size_t index = 0; index < paletteArgs_.size(); ++index) {
    XiResActionArgument* entry = paletteArgs_[index].get();
    if (!entry || !entry->GetExpression())
      continue;
    const XiColor color = ColorOf(*entry, context);
    for (const XiBgObject& graph : graphs) {
      if (graph && int32_t(index) < graph->GetPaletteCount())
        graph->SetPaletteColor(int32_t(index), color);
    }
  }
}
