/*
 * Builds a list from its resource element and answers the engine's requests for rows and cells out
 * of a database view. Reading the view definition creates the view and installs a record source
 * over it, which then hands out rows that each carry a position in that view. When a cell is
 * wanted, the row passes its position to the column, and the column writes text and font into the
 * cell. A column keeps the place of its field from one row to the next, so it relies on the view's
 * row groups sharing one layout.
 */
#include "client/browser/lists/XiBrListV2.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "core/XiExpr.h"
#include "core/XiVariableList.h"
#include "database/model/XiDbColumn.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrViewRecordSourceImp)
XI_DEFINE_IDENTITY(XiBrListV2RowImp)
XI_DEFINE_IDENTITY(XiBrCellItemV2Imp)
XI_DEFINE_IDENTITY(XiBrCellFontV2Imp)
XI_DEFINE_IDENTITY(XiBrColumnV2Imp)
XI_DEFINE_IDENTITY(XiBrListV2Imp)

namespace {

//! The position a row of this list holds; empty for another row.
XiDbRowGroup PositionOf(const XiRowV2& row) {
  // The identity check has to come before the cast below; callers take the empty group to mean
  // that there is no position.
  if (!row || !row->IsKindOf(XiBrListV2RowImp::StaticClassId()))
    return XiDbRowGroup();
  return static_cast<const XiBrListV2RowImp&>(*row).GetPosition();
}

//! The interface's evaluation context; null for another parent.
XiBrContextImp* ContextOf(const XiHandle<XiImp>& itf) {
  if (!itf || !itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return nullptr;
  return &static_cast<XiBrInterfaceImp&>(*itf).GetContext();
}

} // namespace

// ---- the record source

XiRowV2 XiBrViewRecordSourceImp::GetRecord(int32_t kind, const XiRowV2& relative, int32_t position) {
  if (!view_ || !view_->GetRowGroup())
    return XiRowV2();
  // A new group is made for each call because the row returned keeps it as its position; one group
  // shared between calls would move the rows handed out earlier.
  XiDbRowGroup target(new XiDbRowGroupImp(*view_->GetRowGroup()));
  const XiDbRowGroup from = PositionOf(relative);
  bool found = false;
  switch (kind) {
  case kFirst: found = view_->First(target); break;
  case kLast: found = view_->Last(target); break;
  // A step needs a row of this list to start from: with an empty or foreign row the view is not
  // asked and the answer is an empty row.
  case kNext: found = from && view_->Next(from, target); break;
  case kPrevious: found = from && view_->Previous(from, target); break;
  case kAt: found = position >= 0 && view_->GoToIndex(position, target); break;
  default: break;
  }
  return found ? XiRowV2(new XiBrListV2RowImp(target)) : XiRowV2();
}

int32_t XiBrViewRecordSourceImp::Compare(const XiRowV2& a, const XiRowV2& b) {
  const XiDbRowGroup first = PositionOf(a), second = PositionOf(b);
  // Rows that hold no position have no order of their own, so they count as the same instead of
  // being passed to the view.
  if (!view_ || !first || !second)
    return kSame;
  switch (view_->ComparePositions(first, second)) {
  case -1: return kBefore;
  case 1: return kAfter;
  default: return kSame; // equal, or the view cannot order them while its update lock is set
  }
}

int32_t XiBrViewRecordSourceImp::GetCount() { return view_ ? view_->GetRowCount() : 0; }

int32_t XiBrViewRecordSourceImp::GetPosition(const XiRowV2& row) {
  const XiDbRowGroup position = PositionOf(row);
  return view_ && position ? view_->GetRowIndex(position) : -1;
}

// ---- the row

void XiBrListV2RowImp::FetchCell(int32_t index, XiCellSourceImp& column) {
  XiCellV2Imp* cell = CellAt(index);
  if (!cell || !column.IsKindOf(XiBrColumnV2Imp::StaticClassId()))
    return;
  static_cast<XiBrColumnV2Imp&>(column).FillCell(*cell, position_);
}

// ---- the cell items

bool XiBrCellItemV2Imp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kConditionId)
    return false;
  condition_.ReadFrom(reader);
  return true;
}

bool XiBrCellItemV2Imp::IsActive(XiExprContextImp& context) {
  if (!condition_.GetExpression())
    return true;
  // A condition that gives no value counts as not met, unlike a missing condition, which is met
  // for every row.
  const XiValue value = condition_.Evaluate(context, false);
  return value && value.AsBool();
}

bool XiBrCellItemV2Imp::Bind(XiExprContextImp& context) { return condition_.Bind(context); }

bool XiBrCellItemV2Imp::DependsOn(const XiVariableList& changes, XiExprContextImp& context) {
  const XiExpr& condition = condition_.GetExpression();
  return condition && changes.IsReferencedBy(condition, context);
}

XiBrCellFontV2Imp::XiBrCellFontV2Imp(XiResNodeReader& reader) {
  ReadResElement(reader, [&] {
    if (reader.GetPropertyId() != kFontId)
      return ReadProperty(reader);
    // The property counts as read even if no font comes of it. As noFont_ starts at 1, an item
    // whose element names no font ends in the same state.
    noFont_ = ReadResFont(reader, font_) ? 0 : 1;
    return true;
  });
}

// ---- the column

XiBrColumnV2Imp::XiBrColumnV2Imp(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf) {
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kValueId: valueArgument_.ReadFrom(reader); return true;
    case kFontItemId: items_.emplace_back(new XiBrCellFontV2Imp(reader)); return true;
    default: return ApplyProperty(reader, owner, itf);
    }
  });
}

bool XiBrColumnV2Imp::Bind(XiExprContextImp& context) {
  // A column without a value expression has nothing to bind and must not make BindColumns report a
  // failure.
  return !valueArgument_.GetSourceExpression() || valueArgument_.Bind(context);
}

void XiBrColumnV2Imp::FillCell(XiCellV2Imp& cell, const XiDbRowGroup& rows) {
  // Set before the check of the position, so that a cell of a row without one is marked as fetched
  // too, with its text and font left alone.
  cell.fetched = 1;
  if (!rows)
    return;
  // The flag is set before the lookup, so a name that is not found is not searched for again: 1000
  // rows cost one lookup, found or not. The position found with the first row group is used for
  // the later ones.
  if (!fieldLookedUp_) {
    fieldLookedUp_ = 1;
    if (const XiExpr& expression = valueArgument_.GetSourceExpression())
      fieldPosition_ = rows->ResolveColumnName(expression->GetTextInStyle(XiExprStyle::Script), false, XiError());
  }
  if (!items_.empty() && items_.front()->IsKindOf(XiBrCellFontV2Imp::StaticClassId()))
    cell.font = static_cast<XiBrCellFontV2Imp&>(*items_.front()).GetFont();
  const XiDbColumn column = fieldPosition_ ? rows->GetColumn(*fieldPosition_) : XiDbColumn();
  const XiValue value = column ? column->GetValue() : XiValue();
  // The text is assigned in every case: an unknown field or a missing value empties the cell
  // instead of leaving an earlier text in it.
  cell.text = value ? value.AsString() : XiString();
}

// ---- the list

void XiBrListV2Imp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrListV2Imp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                               const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiBrListV2Imp(),
                     [&](XiBrListV2Imp& list) { return list.ReadProperty(reader, parent, itf); });
}

bool XiBrListV2Imp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kColumnId: AddColumn(XiCellSource(new XiBrColumnV2Imp(reader, parent, itf))); return true;
  case kViewId: ReadView(reader, itf); return true;
  default: return ApplyProperty(reader, parent, itf);
  }
}

void XiBrListV2Imp::ReadView(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (view_)
    ReportResMessage(reader, kMsgSecondView); // the later definition wins
  // For a parent that is no browser interface this is null; the view is then still created, but it
  // is not bound below.
  XiBrContextImp* context = ContextOf(itf);
  view_ = XiDbViewImp::CreateFromProperties(reader, context, GetGlobalScopeHandle().Get());
  // Nothing binds the list later (it has no hook): its view is bound in the window's context now, so that
  // a condition reads the window's values rather than nothing.
  if (view_ && context)
    (void)view_->Bind(XiResVariableContext(context));
  // This comes last because the source takes the view as it is now. A second definition thus
  // replaces the first one's source, and a definition that yields no view clears it.
  SetRecordSource(view_ ? XiRecordSource(new XiBrViewRecordSourceImp(view_)) : XiRecordSource());
}

bool XiBrListV2Imp::BindColumns(XiExprContextImp& context) {
  bool bound = true;
  for (int32_t index = 0; index < ColumnCount(); ++index) {
    XiCellSourceImp* column = ColumnAt(index);
    // Bind stands before "&& bound" so that it runs for every column, even after a failure: if the
    // second of three columns fails, the third is still bound and the result is false. Columns of
    // another class are passed over and do not count as failures.
    if (column && column->IsKindOf(XiBrColumnV2Imp::StaticClassId()))
      bound = static_cast<XiBrColumnV2Imp&>(*column).Bind(context) && bound;
  }
  return bound;
}
