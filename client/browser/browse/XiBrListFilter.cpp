/*
 * Builds one condition from the filter texts typed per column in a column list and sets it on a
 * target list and on further views. Execute has a pending text stored, lets
 * CombineColumnConditions walk the column list's view and AND the conditions, then binds the
 * result separately in the scope of the target and of each view. NormalizeFilterText brings a
 * typed text into script form before a condition is made of it. Errors gather under one scope held
 * by Execute and are flushed at its end.
 */
#include "client/browser/browse/XiBrListFilter.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrColumnList.h"
#include "client/browser/lists/XiBrSearchCondition.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"

#include <cctype>
#include <string>

XI_DEFINE_IDENTITY(XiBrActionListFilterImp)

namespace {

// Ids of the strings that name the column table's fields. The fields are looked up by these texts,
// so the names in the table have to match the string table.
constexpr int32_t kMsgIdField = 3022;
constexpr int32_t kMsgHeadingField = 3024;
constexpr int32_t kMsgTextField = 3025;

XiString Message(int32_t id) {
  XiString text;
  return GetString(text, id);
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// For these types the digits of a filter text stay as typed: in a text column 007 and 7 are
// different values.
bool IsTextOrDate(XiTypeCode code) {
  return code == XiTypeCode::String || code == XiTypeCode::VarString || code == XiTypeCode::DateTime ||
         code == XiTypeCode::Date || code == XiTypeCode::Time;
}

//! The expression bound in the scope (with the context as its parent meanwhile); empty when it does not bind.
XiExpr BindIn(const XiExpr& expression, XiResVariableContextImp& scope, XiExprContextImp& context) {
  XiBrApplication* application = XiBrApplication::Instance();
  return BindInScope(expression, scope, context, application ? application->GetCurrentErrorSink() : XiError(), 1);
}

} // namespace

XiString NormalizeFilterText(const XiString& text, XiTypeCode typeCode) {
  const std::string in = text.GetText();
  std::string out;
  const bool numbers = !IsTextOrDate(typeCode);
  size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    // A quoted part is copied whole, so that an equals sign or leading zeros inside it are not
    // touched. A quote after a backslash does not open such a part either.
    if (c == '"' && (i == 0 || in[i - 1] != '\\')) {
      size_t end = i + 1;
      while (end < in.size() && !(in[end] == '"' && in[end - 1] != '\\'))
        ++end;
      end = std::min(end + 1, in.size()); // the closing quote, or the rest of an unterminated part
      out.append(in, i, end - i);
      i = end;
    } else if (numbers && IsDigitOrPoint(c)) {
      // The run is taken as a whole, so only zeros at its front go: 100 stays 100, 0050 becomes 50
      // and 0.50 becomes .50. A run of zeros alone keeps one, as the operand would vanish
      // otherwise.
      size_t end = i;
      while (end < in.size() && IsDigitOrPoint(in[end]))
        ++end;
      std::string run = in.substr(i, end - i);
      const size_t first = run.find_first_not_of('0');
      run = first == std::string::npos ? "0" : run.substr(first);
      out += run;
      i = end;
    } else if (IsLetter(c)) {
      // Taking the word together with its digits keeps the number rule off names: A007 stays A007
      // even for a number column.
      size_t end = i;
      while (end < in.size() && IsWordChar(in[end]))
        ++end;
      out.append(in, i, end - i);
      i = end;
    } else if (c == '=') {
      // Only an equals sign standing alone is doubled: =5 becomes ==5, while <=5, !=5 and ==5 pass
      // unchanged. In == the first sign is held back by the one after it and the second by the one
      // before it.
      const bool afterOperator = i > 0 && std::string("=<>!").find(in[i - 1]) != std::string::npos;
      const bool beforeEquals = i + 1 < in.size() && in[i + 1] == '=';
      if (!afterOperator && !beforeEquals)
        out += '=';
      out += c;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return XiString(out.c_str());
}

XiBrActionListFilterImp::XiBrActionListFilterImp(const XiError& errorRef)
    : columnList_(errorRef), targetList_(errorRef) {
  SetResultType(BooleanResultType());
}

XiBrActionListFilterImp::XiBrActionListFilterImp(const XiBrActionListFilterImp& other)
    : XiResActionImp(other), columnList_(other.columnList_), targetList_(other.targetList_),
      exactArgument_(other.exactArgument_), pictureArgument_(other.pictureArgument_), views_(other.views_) {}

XiResAction XiBrActionListFilterImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionListFilterImp> action(new XiBrActionListFilterImp(reader.MakeError()));
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next())
      if (!action->ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

bool XiBrActionListFilterImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kColumnListId: columnList_.ReadFromNode(reader); return true;
  case kTargetListId: targetList_.ReadFromNode(reader); return true;
  case kExactId: exactArgument_.ReadFrom(reader); return true;
  case kPictureId: pictureArgument_.ReadFrom(reader); return true;
  case kViewId: views_.ReadFromNode(reader); return true;
  case kInheritId: views_.SetInherit(reader.GetBool()); return true;
  default: return false;
  }
}

void XiBrActionListFilterImp::Bind(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // The column list is bound against a class id, with 3042 as the message; the target list is
  // bound without one here.
  columnList_.BindControl(itf.Get(), XiBrColumnListImp::StaticClassId(), kMsgNotAColumnList);
  targetList_.Bind(itf.Get());
  BindOptionalArgument(exactArgument_, context);
  BindOptionalArgument(pictureArgument_, context);
  views_.Bind(context);
}

// The caller must have made sure that the column list has a view with a row group, since both are
// used here unchecked. Besides returning the combined condition, it sets the condition of the
// target's columns it meets on the way.
XiExpr XiBrActionListFilterImp::CombineColumnConditions(XiExprContextImp& context) {
  auto* columns = static_cast<XiBrListImp*>(columnList_.GetList());
  auto* target = static_cast<XiBrListImp*>(targetList_.GetList());
  const XiDbRowGroup targetGroup = target ? target->GetRowGroup() : XiDbRowGroup();
  // The walk gets a position object of its own, made from the view's group, and does not step the
  // group itself.
  const XiDbRowGroup position(new XiDbRowGroupImp(*columns->GetView()->GetRowGroup()));
  const XiDbRow main = position->GetMainRow();
  const XiString idName = Message(kMsgIdField), headingName = Message(kMsgHeadingField),
                 textName = Message(kMsgTextField);
  // Checked once on the main row, so that the loop can use the three fields of a record without
  // testing for them.
  if (!main || !main->FindColumn(idName) || !main->FindColumn(headingName) || !main->FindColumn(textName))
    return XiExpr();
  bool exact = false;
  if (exactArgument_.GetExpression())
    if (const XiValue value = exactArgument_.Evaluate(context, false))
      exact = value.AsBool();
  XiString picture;
  if (pictureArgument_.GetExpression())
    if (const XiValue value = pictureArgument_.Evaluate(context, false))
      picture = value.AsString();
  XiExpr combined;
  XiDbRowGroup record = position;
  for (bool found = columns->GetView()->First(record); found;) {
    const XiDbRow row = record->GetMainRow();
    // Without a target, or without a column of that id in it, the handle is empty; the field
    // position is then empty too and the record adds nothing.
    const XiHandle<XiBrColumnImp> column =
        target ? target->FindColumnById(row->FindColumn(idName)->GetValue().AsLong()) : XiHandle<XiBrColumnImp>();
    const XiString text = row->FindColumn(textName)->GetValue().AsString();
    const XiDbArrayPosition& field = column ? column->GetFieldPosition() : XiDbArrayPosition();
    // An emptied text has to clear the condition that the column may have from an earlier run.
    if (column && text.IsEmpty()) {
      column->SetFilterCondition(XiExpr());
    } else if (field && targetGroup && field->GetRowIndex() < targetGroup->AccessRowCount()) {
      const XiDbAccessRow& accessRow = targetGroup->AccessRowAt(field->GetRowIndex());
      const XiDbColumn dbColumn = accessRow->GetRow() ? accessRow->GetRow()->GetColumn(field->GetColumnIndex())
                                                      : XiDbColumn();
      if (dbColumn) {
        // The label takes precedence over the name as the prefix: for the column City, an access
        // row Orders labelled O gives O.City, and without the label Orders.City.
        const XiString prefix = accessRow->GetLabel().IsEmpty() ? accessRow->GetName() : accessRow->GetLabel();
        const XiString name((std::string(prefix.GetText()) + "." + dbColumn->GetName().GetText()).c_str());
        const XiValue value = dbColumn->GetValue();
        // A new error object for each column keeps one bad text from marking the next as bad.
        const XiError error(new XiErrorImp());
        XiExpr condition;
        MakeSearchCondition(condition, NormalizeFilterText(text, value->GetTypeCode()), exact, picture, name,
                            value->GetType(), context, error);
        // After an error the condition is dropped even if one was made. The column then takes the
        // empty condition in place of its old one, and the combined result is not extended.
        if (error->HasError()) {
          XiString message;
          if (XiBrApplication* application = XiBrApplication::Instance())
            (void)application->ReportError(error->GetCode(),
                                           GetString(message, kMsgBadFilter,
                                                     row->FindColumn(headingName)->GetValue().AsString().GetText(),
                                                     error->GetMessage().GetText()));
          condition.Clear();
        }
        column->SetFilterCondition(condition);
        // The first condition starts the chain and each later one is joined behind it: A, B and C
        // give (A and B) and C.
        if (condition)
          combined = combined ? combined.MakeAnd(condition) : condition;
      }
    }
    // Next reads the current position and fills a second one, so each step gets a new object.
    XiDbRowGroup next(new XiDbRowGroupImp(*columns->GetView()->GetRowGroup()));
    found = columns->GetView()->Next(record, next);
    record = next;
  }
  return combined;
}

XiResActionStatus XiBrActionListFilterImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // False is stored up front so that the early returns below yield it.
  StoreBooleanResult(result, false);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // A filter text still being typed into the column list is stored first, so that it applies.
  if (itf && !itf->BounceFocus())
    return XiResActionStatus::Normal;
  auto* columns = static_cast<XiBrListImp*>(columnList_.GetList());
  if (!columns || !columns->GetView() || !columns->GetView()->GetRowGroup())
    return XiResActionStatus::Normal;
  XiBrApplication* application = XiBrApplication::Instance();
  // Opened before the conditions are made, so that it covers errors from making them as well as
  // from binding them, up to the flush at the end.
  XiBrErrorScope scope(application);
  const XiExpr combined = CombineColumnConditions(context);
  if (auto* target = static_cast<XiBrListImp*>(targetList_.GetList())) {
    target->ClearLinkValues();
    const XiDbRowGroup group = target->GetRowGroup();
    target->SetFilter(combined && group ? BindIn(combined, group->GetContext(), context) : XiExpr());
  }
  for (int32_t index = 0; index < views_.GetViewCount(); ++index) {
    const XiDbView view = views_.GetView(index);
    const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
    if (!group)
      continue;
    // The combined condition is bound again for each view, since its names have to be found in
    // that view's own row group. Having no condition at all is kept apart from a failed binding:
    // the first gives the view an empty filter.
    const XiExpr bound = combined ? BindIn(combined, group->GetContext(), context) : XiExpr();
    // A condition that does not bind for the view shows no record.
    view->SetFilter(bound || !combined ? bound : XiExpr::MakeLiteral(XiValue::InitFromBool(0)));
  }
  if (application)
    (void)application->FlushCollectedErrors();
  // True also when every text was empty, as removing the filters counts as applying them.
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}
