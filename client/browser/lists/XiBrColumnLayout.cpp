// The user's layout of a list column: the colours and the font the user gave
// it (its own cell items, the last of their lists, whose condition always
// holds), and the layout element 1637 that the window's saved state holds for
// it: value (1070), id (1050), width (1555), no-focus (1618) and read-only
// (1548) flags, the filter text (3142), the own colour item (3045: 3022
// condition, 3046 text colour, 3208 back colour) and the own font (1557: 1517
// family keyword, 1518 size, 1523 bold, 1524 italic, 1797 underlined).
#include "client/browser/lists/XiBrColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrSearchCondition.h"
#include "database/model/XiDbColumn.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"
#include "xi/XiFont.h"

#include <string>

namespace {

// Saved layouts carry these numbers. If one that RestoreState has a case for changes, what an
// earlier layout stored under the old number is reported and skipped.
constexpr int32_t kValueId = 1070;
constexpr int32_t kIdId = 1050;
constexpr int32_t kWidthId = 1555;
constexpr int32_t kNoFocusId = 1618;
constexpr int32_t kReadOnlyId = 1548;
constexpr int32_t kFilterId = 3142;
constexpr int32_t kColorItemId = 3045;
constexpr int32_t kConditionId = 3022;
constexpr int32_t kTextColorId = 3046;
constexpr int32_t kBackColorId = 3208;
constexpr int32_t kFontId = 1557;
constexpr int32_t kFamilyId = 1517;
constexpr int32_t kSizeId = 1518;
constexpr int32_t kBoldId = 1523;
constexpr int32_t kItalicId = 1524;
constexpr int32_t kUnderlineId = 1797;
//! The family keywords of the font family classes 0 to 4.
constexpr int32_t kFamilyKeywords[] = {1519, 1520, 1521, 1522, 1536};

// A property with a single value is opened and filled without an End call. The composites below
// are closed with End under the id they were begun with. When Begin refuses, nothing is added.
void WriteValue(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiValue& value) {
  if (writer.Begin(id, kind))
    (void)writer.AddValue(value);
}

void WriteExpression(XiResNodeWriter& writer, int32_t id, const XiExpr& expression) {
  if (writer.Begin(id, XiResKind::Expression))
    (void)writer.SetExpression(expression);
}

// A font without an implementation object leaves no font element at all. A style flag that is off
// leaves no property, so a plain font yields just its family and size.
void WriteFont(XiResNodeWriter& writer, const XiFont& font) {
  const auto* imp = static_cast<const XiFontImp*>(font.GetImp());
  if (!imp || !writer.Begin(kFontId, XiResKind::Composite))
    return;
  const int32_t family = imp->GetFamily();
  // The family class indexes the keyword table: class 2 is written as 1521. A class outside 0 to 4
  // writes no keyword, and the size still follows.
  if (family >= 0 && family < int32_t(std::size(kFamilyKeywords)))
    WriteValue(writer, kFamilyId, XiResKind::Keyword, XiValue::InitFromLong(kFamilyKeywords[family]));
  WriteValue(writer, kSizeId, XiResKind::Long, XiValue::InitFromLong(imp->GetSize()));
  for (const auto& [id, on] : {std::pair{kBoldId, imp->IsBold()}, {kItalicId, imp->IsItalic()},
                               {kUnderlineId, imp->IsUnderline()}})
    if (on)
      WriteValue(writer, id, XiResKind::Bool, XiValue::InitFromBool(1));
  (void)writer.End(kFontId);
}

//! The condition that always holds.
XiExpr AlwaysTrue() { return XiExpr::MakeLiteral(XiValue::InitFromBool(1)); }

} // namespace

// Sets the text colour (0) or the back colour (1) through the column's own cell item. That item is
// made at the first call on a created column and reused afterwards, so setting 0 and then 1 leaves
// both colours on one item.
void XiBrColumnImp::SetColor(int32_t which, XiColor color) {
  // Before the column is created its colours are those its resource and its copies give the framework column.
  if ((which != 0 && which != 1) || !IsCreated()) {
    XiBrAbstractColumnImp::SetColor(which, color);
    return;
  }
  // The flag only says that an own item exists; the item itself is found as the last of the list.
  // Anything appended after it would be taken for the own item here and in SaveState.
  if (!ownColorItem_) {
    const XiHandle<XiBrCellColorImp> item(new XiBrCellColorImp());
    item->SetConditionExpression(AlwaysTrue());
    colorItems_.push_back(item);
    ownColorItem_ = 1;
  }
  XiBrCellColorImp& item = *colorItems_.back();
  const XiExpr constant = XiExpr::MakeLiteral(XiValue::InitFromULong(color.Value()));
  if (which == 0)
    item.SetForegroundExpression(constant);
  else
    item.SetBackgroundExpression(constant);
  // The setter has just put a new expression into the item, so the item is bound again even when
  // it was bound before.
  BindOwnItem(item);
}

// Works like SetColor for the font: the first call on a created column appends an item that always
// applies, and later calls only exchange the font in it, leaving its condition as it is.
void XiBrColumnImp::SetFont(const XiFont& font) {
  if (!IsCreated()) {
    XiBrAbstractColumnImp::SetFont(font);
    return;
  }
  if (!ownFontItem_) {
    const XiHandle<XiBrCellFontImp> item(new XiBrCellFontImp(font));
    item->SetConditionExpression(AlwaysTrue());
    fontItems_.push_back(item);
    ownFontItem_ = 1;
  } else {
    fontItems_.back()->SetFont(font);
  }
  BindOwnItem(*fontItems_.back());
}

void XiBrColumnImp::BindOwnItem(XiBrCellItemImp& item) {
  // A column not bound yet binds its items when it is; one bound already binds the new item now.
  if (bound_ && cellRows_) {
    XiBrListImp* list = GetList();
    XiExprContextImp& rows = cellRows_->GetContext();
    // Without a list or a current row group, the context of the cell rows stands in for the
    // current row, so the item is bound with two contexts in either case.
    XiExprContextImp& current = list && list->GetCurrentRowGroup()
                                    ? static_cast<XiExprContextImp&>(list->GetCurrentRowGroup()->GetContext())
                                    : rows;
    item.Bind(rows, current);
  }
  // The repaint is asked for even when the column is not bound yet.
  Redraw(GetRect());
}

// Builds the name as access row name, dot, field name: the position's row index picks the access
// row and its column index the field in it. Access row "Orders" with field "Id" gives "Orders.Id".
// An index out of range or an access row without values gives an empty string.
XiString XiBrColumnImp::QualifiedFieldName(const XiDbArrayPositionImp& position, const XiDbRowGroupImp& group) {
  const int32_t row = position.GetRowIndex();
  if (row < 0 || row >= group.AccessRowCount())
    return XiString();
  const XiDbAccessRow& access = group.AccessRowAt(row);
  const XiDbRow& values = access->GetRow();
  const int32_t column = position.GetColumnIndex();
  if (!values || column < 0 || column >= values->GetColumnCount())
    return XiString();
  return XiString((std::string(access->GetName().GetText()) + "." + values->ColumnAt(column)->GetName().GetText()).c_str());
}

// Turns a condition into the short text a user would type, by cutting the column's own qualified
// name out of the script text: "Orders.Id > 5" becomes " > 5". RestoreFilter supplies the name
// again when it parses the text.
XiString XiBrColumnImp::FilterText(const XiExpr& condition, const XiDbRowGroupImp& group) const {
  if (!condition || !fieldPosition_)
    return XiString();
  std::string text = condition->GetTextInStyle(XiExprStyle::Script).GetText();
  const std::string name = QualifiedFieldName(*fieldPosition_, group).GetText();
  // An empty name must leave here: find would match it at once every time and erase would remove
  // nothing, so the loop below would never end.
  if (name.empty())
    return XiString(text.c_str());
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
    text.erase(at, name.size());
  return XiString(text.c_str());
}

// Writes the layout as one composite. Only the own colour and font items go into it; the other
// cell items of the column are not saved.
void XiBrColumnImp::SaveState(XiResNodeWriter& writer) {
  if (!writer.Begin(kLayoutId, XiResKind::Composite))
    return;
  WriteExpression(writer, kValueId, valueArgument_.GetSourceExpression());
  WriteValue(writer, kIdId, XiResKind::Long, XiValue::InitFromLong(GetId()));
  WriteValue(writer, kWidthId, XiResKind::Long, XiValue::InitFromLong(GetWidth()));
  WriteValue(writer, kNoFocusId, XiResKind::Bool, XiValue::InitFromBool(HasAttribute(kNoFocusAttribute) ? 1 : 0));
  WriteValue(writer, kReadOnlyId, XiResKind::Bool, XiValue::InitFromBool(HasAttribute(kReadOnlyAttribute) ? 1 : 0));
  XiBrListImp* list = GetList();
  // The filter condition belongs to the column that the list finds under this id, which need not
  // be this object. RestoreFilter sets it on the same one.
  const XiHandle<XiBrColumnImp> definition = list ? list->FindColumnById(GetId()) : XiHandle<XiBrColumnImp>();
  const XiDbRowGroup group = list ? list->GetRowGroup() : XiDbRowGroup();
  if (definition && definition->GetFilterCondition() && group)
    WriteValue(writer, kFilterId, XiResKind::String,
               XiValue::InitFromString(FilterText(definition->GetFilterCondition(), *group)));
  if (ownColorItem_ && writer.Begin(kColorItemId, XiResKind::Composite)) {
    const XiBrCellColorImp& item = *colorItems_.back();
    WriteExpression(writer, kConditionId, item.GetConditionExpression());
    // An own item may hold just one of the two colours; the one never set is left out of the
    // element.
    if (item.GetForegroundExpression())
      WriteExpression(writer, kTextColorId, item.GetForegroundExpression());
    if (item.GetBackgroundExpression())
      WriteExpression(writer, kBackColorId, item.GetBackgroundExpression());
    (void)writer.End(kColorItemId);
  }
  if (ownFontItem_)
    WriteFont(writer, fontItems_.back()->GetFont());
  (void)writer.End(kLayoutId);
}

// Applies the properties in the order they are read, through the column's ordinary setters where
// there is one.
void XiBrColumnImp::RestoreState(XiResNodeReader& reader) {
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kColorItemId:
      // The item read is appended with the condition it was saved with, which makes it the last of
      // the list, as the own item has to be.
      colorItems_.push_back(XiHandle<XiBrCellColorImp>(new XiBrCellColorImp(reader)));
      ownColorItem_ = 1;
      BindOwnItem(*colorItems_.back());
      break;
    case kFilterId: RestoreFilter(reader.GetString()); break;
    case kNoFocusId: {
      const bool noFocus = reader.GetBool();
      if (GetButtonKind() == 0) // a cell button needs its cells to take the focus
        SetAttribute(kNoFocusAttribute, noFocus);
      break;
    }
    case kReadOnlyId: SetReadOnly(reader.GetBool()); break;
    case kWidthId: SetWidth(reader.GetLong()); break;
    case kFontId: {
      XiFont font;
      (void)ReadResFont(reader, font);
      // Going through SetFont gives a created column its own font item, so the next SaveState
      // writes the font again. Before creation the font goes to the base class instead.
      SetFont(font);
      break;
    }
    default:
      (void)reader.ReportInvalidValue();
      // The element is passed over so that the loop can go on with the next property.
      SkipResElement(reader);
      break;
    }
  }
}

// Parses a saved filter text back into a condition. It needs the list, its row group and context,
// the field position and the column found by id; if one is missing, the text is ignored without a
// report.
void XiBrColumnImp::RestoreFilter(const XiString& text) {
  XiBrListImp* list = GetList();
  const XiDbRowGroup group = list ? list->GetRowGroup() : XiDbRowGroup();
  XiBrContextImp* context = list ? list->GetContext() : nullptr;
  const XiHandle<XiBrColumnImp> definition = list ? list->FindColumnById(GetId()) : XiHandle<XiBrColumnImp>();
  if (!fieldPosition_ || !group || !context || !definition)
    return;
  const XiDbColumn field = group->GetColumn(*fieldPosition_);
  if (!field)
    return;
  const XiError error(new XiErrorImp());
  XiExpr condition;
  // The saved text lacks the field name, so the qualified name is handed over separately, together
  // with the type of the field's value.
  MakeSearchCondition(condition, text, false, XiString(), QualifiedFieldName(*fieldPosition_, *group),
                      field->GetValue()->GetType(), *context, error);
  // A text that gives no condition without error is dropped: the column keeps no filter.
  if (!error->HasError() && condition)
    definition->SetFilterCondition(condition);
}

// ---- the column's hook: the window's layout reaches the column through it

XI_DEFINE_IDENTITY(XiBrColumnHookImp)

void XiBrColumnHookImp::SaveState(XiResElementWriter& writer) {
  // Only a node writer can take the layout; with any other kind of writer nothing is saved.
  if (auto* nodes = dynamic_cast<XiResNodeWriter*>(&writer))
    Owner().SaveState(*nodes);
}

// A null format, or one that is not a validate format, leaves the column unchanged.
void XiBrColumnHookImp::ChangeFormat(const XiHandle<XiImp>& format) {
  if (format && format->IsKindOf(XiDbValidateFormatImp::StaticClassId()))
    Owner().ChangeFormat(XiDbValidateFormat(static_cast<XiDbValidateFormatImp*>(format.Get())));
}

// Only a request for exactly the browser hook class gets the column's hook; other classes are left
// to the base.
XiHandle<XiHookImp> XiBrColumnImp::MakeHook(XiClassId hookClass) {
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrColumnHookImp(this));
  return XiBrAbstractColumnImp::MakeHook(hookClass);
}
