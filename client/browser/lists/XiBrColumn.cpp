#include "client/browser/lists/XiBrColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "database/model/XiDbColumn.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "xi/XiListCalls.h"

#include <algorithm>
#include <string>

XI_DEFINE_IDENTITY(XiBrAbstractColumnImp)
XI_DEFINE_IDENTITY(XiBrColumnImp)

namespace {

constexpr int32_t kRowNumberId = 3037;
constexpr int32_t kToolTipId = 1754;
constexpr int32_t kHeadingId = 1065;
constexpr int32_t kReadOnlyId = 1548;
constexpr int32_t kValueId = 3022;
constexpr int32_t kTitleId = 3024;
constexpr int32_t kSecondTitleId = 3050;
//! The text length of a row-number column.
constexpr int32_t kRowNumberLength = 8;
//! The read-only attribute of a column.
constexpr int32_t kReadOnlyMask = 256;

//! The heading without its mnemonic marks: "&" makes the next character literal, a trailing one goes.
XiString WithoutAmpersands(const XiString& text) {
  std::string out;
  const std::string in = text.GetText();
  for (size_t index = 0; index < in.size(); ++index) {
    if (in[index] == '&') {
      if (++index >= in.size())
        break;
    }
    out.push_back(in[index]);
  }
  return XiString(out.c_str());
}

//! Reads the argument; a constant one is evaluated once, applied at once and dropped.
template <class Apply>
void ReadArgumentApplyingConstant(XiResActionArgument& argument, XiResNodeReader& reader, Apply apply) {
  argument.ReadFrom(reader);
  const XiExpr& source = argument.GetSourceExpression();
  XiValue value;
  if (!source || !source->IsConstant() || !EvaluateResArgument(argument, value))
    return;
  apply(value);
  argument.SetExpression(XiExpr());
}

} // namespace

// ---- the column base

bool XiBrAbstractColumnImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kRowNumberId:
    rowNumber_ = 1;
    SetTextLength(kRowNumberLength);
    return true;
  case kToolTipId: toolTipArgument_.ReadFrom(reader); return true;
  case kHeadingId:
    ReadArgumentApplyingConstant(headingArgument_, reader, [&](const XiValue& value) { SetText(value.AsString()); });
    return true;
  case kReadOnlyId:
    ReadArgumentApplyingConstant(readOnlyArgument_, reader,
                                 [&](const XiValue& value) { SetAttribute(kReadOnlyMask, value.AsBool()); });
    return true;
  default: return false;
  }
}

XiBrListImp* XiBrAbstractColumnImp::GetList() const {
  const XiControl parent = const_cast<XiBrAbstractColumnImp*>(this)->GetParent();
  if (parent && parent->IsKindOf(XiBrListImp::StaticClassId()))
    return static_cast<XiBrListImp*>(parent.Get());
  return list_;
}

void XiBrAbstractColumnImp::SetPixelWidth(int32_t pixels) {
  if (IsCreated()) {
    xi_column_set_pixel_width(GetXiObject(), pixels);
    return;
  }
  if (XI_OBJ_DEF* definition = GetDefinition()) {
    auto* column = static_cast<XI_COLUMN_DEF*>(definition->v);
    column->width = int16_t(pixels / kPixelsPerCharacter); // signed division, as the resize notice gives it
    column->pixel_width = int16_t(pixels);
  }
}

void XiBrAbstractColumnImp::SetTextLength(int32_t characters) {
  if (IsCreated()) {
    xi_set_buf_size(GetXiObject(), characters);
    return;
  }
  if (XI_OBJ_DEF* definition = GetDefinition())
    static_cast<XI_COLUMN_DEF*>(definition->v)->text_size = int16_t(std::max(2, characters));
}

XiString XiBrAbstractColumnImp::GetHeading() {
  if (IsCreated())
    return GetText();
  const XI_OBJ_DEF* definition = GetDefinition();
  const char* text = definition ? static_cast<const XI_COLUMN_DEF*>(definition->v)->heading_text : nullptr;
  return XiString(text ? text : "");
}

void XiBrAbstractColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  XiColumnImp::MakeCellControl(out, cell);
  if (out && GetList())
    out->SetOwner(XiControl(GetList()));
}

void XiBrAbstractColumnImp::CopyBaseFrom(XiBrAbstractColumnImp& other) {
  SetId(other.GetId());
  SetText(other.GetHeading());
  if (const XI_OBJ_DEF* source = other.GetDefinition()) {
    const auto* from = static_cast<const XI_COLUMN_DEF*>(source->v);
    auto* to = static_cast<XI_COLUMN_DEF*>(GetDefinition()->v);
    to->attrib = from->attrib;
    to->width = from->width;
    to->pixel_width = from->pixel_width;
    to->text_size = from->text_size;
  }
  list_ = other.list_;
  rowNumber_ = other.rowNumber_;
  headingArgument_.InitCopy(other.headingArgument_);
  readOnlyArgument_.InitCopy(other.readOnlyArgument_);
  toolTipArgument_.InitCopy(other.toolTipArgument_);
}

void XiBrAbstractColumnImp::Bind(XiBrContextImp& context) {
  for (XiResActionArgument* argument : {&headingArgument_, &readOnlyArgument_, &toolTipArgument_}) {
    if (argument->GetSourceExpression() && !argument->Bind(context))
      argument->SetExpression(XiExpr());
  }
  bound_ = 1;
}

void XiBrAbstractColumnImp::FormatCell(XiCellRequest& request, XiBrListRow& row) {
  if (!opened_)
    return;
  if (!IsBoundToField()) {
    if (!rowNumber_)
      return;
    if (row.index == -1) {
      XiBrListImp* list = GetList();
      row.index = list ? list->IndexOfRecord(row) + 1 : 0;
    }
    request.text = XiString(std::to_string(row.index).c_str());
    return;
  }
  const XiDbColumn column = GetFieldColumn(row);
  request.text = FormatValueForDisplay(column ? column->GetValue() : XiValue());
}

// ---- the browser column

void XiBrColumnImp::RegisterMaker(int32_t columnTypeId) { RegisterListColumnMaker(columnTypeId, &Make); }

XiControl& XiBrColumnImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                               const XiHandle<XiImp>&) {
  auto* made = new XiBrColumnImp();
  if (list && list->IsKindOf(XiBrListImp::StaticClassId()))
    made->SetList(static_cast<XiBrListImp*>(list.Get()));
  MakeResRead(result, reader, made, [&](XiBrColumnImp& column) { return column.ReadProperty(reader); });
  return result;
}

bool XiBrColumnImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kValueId: {
    valueArgument_.ReadFrom(reader);
    rowValueArgument_.InitCopy(valueArgument_);
    XiBrListImp* list = GetList();
    if (list && list->GetView())
      BindFieldByName(list->GetRowGroup());
    return true;
  }
  case kTitleId:
  case kSecondTitleId: title_ = reader.GetString(); return true;
  case kHeadingId: {
    (void)XiBrAbstractColumnImp::ReadProperty(reader);
    ownHeading_ = 1;
    const XiString heading = GetHeading();
    if (title_.IsEmpty())
      title_ = heading;
    if (!heading.IsEmpty())
      SetPixelWidth(TextWidth(heading) * kPixelsPerCharacter);
    return true;
  }
  default:
    if (XiBrAbstractColumnImp::ReadProperty(reader))
      return true;
    return ReadResCommonProperties(reader, XiControl(this));
  }
}

XiHandle<XiBrColumnImp> XiBrColumnImp::Clone() {
  const XiHandle<XiBrColumnImp> copy(new XiBrColumnImp());
  copy->CopyBaseFrom(*this);
  copy->title_ = title_;
  copy->fieldPosition_ = fieldPosition_;
  copy->visible_ = visible_;
  copy->ownHeading_ = ownHeading_;
  copy->valueArgument_.InitCopy(valueArgument_);
  copy->rowValueArgument_.InitCopy(rowValueArgument_);
  return copy;
}

XiDbColumn XiBrColumnImp::GetFieldColumn(const XiBrListRow& row) const {
  if (!fieldPosition_)
    return XiDbColumn();
  XiBrListImp* list = GetList();
  if (list && list->GetCurrentRecord() == &row && list->GetCurrentRowGroup())
    return list->GetCurrentRowGroup()->GetColumn(*fieldPosition_);
  return row.position ? row.position->GetColumn(*fieldPosition_) : XiDbColumn();
}

int32_t XiBrColumnImp::TextWidth(const XiString& text) {
  int32_t widest = 0, line = 0;
  for (const char* at = text.GetText(); *at; ++at) {
    if (*at == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    ++line;
  }
  return std::max(widest, line);
}

void XiBrColumnImp::BindFieldByName(const XiDbRowGroup& rowGroup) {
  const XiExpr& expression = valueArgument_.GetSourceExpression();
  if (rowGroup && !fieldPosition_ && expression)
    fieldPosition_ = rowGroup->ResolveColumnName(expression->GetTextInStyle(XiExprStyle::Script), false, XiError());
  if (!rowGroup || !fieldPosition_)
    return;
  const XiDbColumn column = rowGroup->GetColumn(*fieldPosition_);
  const XiValue value = column ? column->GetValue() : XiValue();
  if (!value)
    return;
  const int32_t displayWidth = value->GetType()->GetDisplayWidth();
  SetTextLength(displayWidth);
  const XiString fieldHeading = column->GetInfo() ? column->GetInfo()->GetHeading() : XiString();
  const XiString heading = ownHeading_ ? GetHeading() : fieldHeading;
  SetPixelWidth(std::max(displayWidth, TextWidth(heading)) * kPixelsPerCharacter);
  if (!ownHeading_)
    SetText(WithoutAmpersands(fieldHeading.IsEmpty() ? column->GetName() : fieldHeading));
  if (column->GetInfo() && !column->GetInfo()->GetDescription().IsEmpty())
    title_ = column->GetInfo()->GetDescription();
}

void XiBrColumnImp::BindExpressions(XiBrContextImp& context, XiDbRowGroupImp* cellRows) {
  if (bound_)
    return;
  cellRows_ = cellRows;
  // The expression is bound once, in the row scope, whose parent is the list's context: it sees the
  // row's fields and the window's names, and a name it does not know is reported once.
  if (rowValueArgument_.GetSourceExpression() && !(cellRows && rowValueArgument_.Bind(cellRows->GetContext())))
    rowValueArgument_.SetExpression(XiExpr());
  XiBrAbstractColumnImp::Bind(context);
}

void XiBrColumnImp::FillCell(XiCellRequest& request, XiBrListRow& row) {
  if (!opened_)
    return;
  FormatCell(request, row);
  if (IsBoundToField() || rowNumber_ || !rowValueArgument_.GetExpression() || !cellRows_ || !row.position)
    return;
  // An expression column: the row's values in the list's row scope, the expression evaluated there.
  cellRows_->CopyValuesFrom(*row.position);
  request.text = FormatValueForDisplay(rowValueArgument_.Evaluate(cellRows_->GetContext(), false));
}
