/*
 * Turns the texts typed into the window's query fields into a filter for each named view. The
 * constructor reads the views and an extra condition from the node, Bind resolves them against the
 * script's context, and Execute relies on both. For each view Execute starts an empty condition,
 * lets AddFieldCondition join one part per filled field, adds the extra condition and binds the
 * whole against that view's rows. The parts stay unbound until then, because the same field can
 * meet a different column in another view.
 */
#include "client/browser/actions/lists/XiBrActionFormFilter.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/controls/XiBrQueryField.h"
#include "client/browser/lists/XiBrSearchCondition.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "framework/controls/XiField.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrActionFormFilterImp)

namespace {

// Goes with the reports about missing columns, from Bind and from a run alike; a text that makes
// no condition is reported under the code of its own error instead.
constexpr int32_t kCodeDefinition = 101;

bool IsQueryField(const XiControl& control) {
  return control && control->IsKindOf(XiBrQueryFieldImp::StaticClassId());
}

//! The query fields of the controls in order: a form's own query fields, and a query field standing
//! among the controls; deeper ones take no part.
std::vector<XiBrQueryFieldImp*> QueryFields(const std::vector<XiControl>& controls, bool formsOnly) {
  // With a form holding q1 and q2 followed by a free-standing q3, formsOnly gives q1, q2, and
  // otherwise q1, q2, q3. The pointers are borrowed: the handles used here are dropped, so the
  // result is good only while the window keeps its controls.
  std::vector<XiBrQueryFieldImp*> fields;
  for (const XiControl& control : controls) {
    if (control && control->IsKindOf(XiFormImp::StaticClassId())) {
      for (int32_t index = 0; index < control->ChildCount(); ++index)
        if (const XiControl child = control->GetChild(index); IsQueryField(child))
          fields.push_back(static_cast<XiBrQueryFieldImp*>(child.Get()));
    } else if (!formsOnly && IsQueryField(control)) {
      fields.push_back(static_cast<XiBrQueryFieldImp*>(control.Get()));
    }
  }
  return fields;
}

std::vector<XiControl> ChildrenOf(XiBrInterfaceImp& itf) {
  std::vector<XiControl> children;
  for (int32_t index = 0; index < itf.ChildCount(); ++index)
    children.push_back(itf.GetChild(index));
  return children;
}

XiString Message(int32_t id, const char* first, const char* second = "") {
  XiString text;
  return GetString(text, id, first, second);
}

//! Every report goes to the application, the binding's too: nothing reads a window context's own sink
//! once its scripts are bound, so a report left there would never be shown.
void Report(int32_t code, const XiString& text) {
  // Without a running application the report is dropped.
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)application->ReportError(code, text);
}

} // namespace

XiBrActionFormFilterImp::XiBrActionFormFilterImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kExtraConditionId: extra_.ReadFrom(reader); break;
    case kViewId: views_.ReadFromNode(reader); break;
    case kInheritId: views_.SetInherit(reader.GetBool()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionFormFilterImp::XiBrActionFormFilterImp(const XiBrActionFormFilterImp& other)
    : XiResActionImp(other), extra_(other.extra_), views_(other.views_) {}

XiResAction XiBrActionFormFilterImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionFormFilterImp(reader));
}

void XiBrActionFormFilterImp::Bind(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return;
  views_.Bind(context);
  // The first view alone serves the checks made here; the other views are met in Execute, which
  // binds the joined condition anew for each.
  const XiDbView view = views_.GetView(0);
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  if (!group)
    return;
  {
    // Names the view's rows do not know are looked up in the script's context.
    const LentParent lent(group->GetContext(), context);
    BindOptionalArgument(extra_, group->GetContext());
  }
  // A missing column is reported but does not end the bind or take the field out: Execute looks
  // the name up again in each view.
  for (XiBrQueryFieldImp* field : QueryFields(ChildrenOf(*itf), true)) {
    const XiString name = field->GetFieldName();
    if (!group->GetColumnByName(name, false))
      Report(kCodeDefinition, Message(kMsgNoColumn, name.GetText()));
  }
}

void XiBrActionFormFilterImp::AddFieldCondition(XiBrQueryFieldImp& field, XiDbViewImp& view,
                                                XiExprContextImp& context, XiExpr& condition) {
  // The empty text is tested before the column is looked up, so a field left blank raises no
  // report in a view that lacks its column.
  const XiString text = field.GetText();
  if (text.IsEmpty())
    return;
  const XiString name = field.GetFieldName();
  const XiDbColumn column = view.GetRowGroup()->GetColumnByName(name, true);
  if (!column) {
    Report(kCodeDefinition, Message(kMsgColumnNotInView, name.GetText(), view.GetName().GetText()));
    return;
  }
  // A fresh error object per field keeps one field's failure from being taken for another's, and
  // lets the message name the column.
  const XiError error(new XiErrorImp());
  XiExpr part;
  MakeSearchCondition(part, text, false, XiString(), name, column->GetValue()->GetType(), context, error);
  if (error->HasError())
    Report(error->GetCode(), Message(kMsgBadText, name.GetText(), error->GetMessage().GetText()));
  // The first part becomes the condition itself, later ones are joined on: texts in fields a and c
  // with b empty give a, then a AND c.
  if (part)
    condition = condition ? condition.MakeAnd(part) : part;
}

XiResActionStatus XiBrActionFormFilterImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiBrErrorScope scope(application);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return XiResActionStatus::Normal;
  const std::vector<XiBrQueryFieldImp*> fields = QueryFields(ChildrenOf(*itf), false);
  for (int32_t index = 0; index < views_.GetViewCount(); ++index) {
    const XiDbView view = views_.GetView(index);
    const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
    if (!group)
      continue;
    XiExpr condition;
    for (XiBrQueryFieldImp* field : fields)
      AddFieldCondition(*field, *view, context, condition);
    // The source expression is joined, not the one bound in Bind, since that belongs to the first
    // view's rows. The bound one is merely tested: an extra condition that has none is left out.
    if (const XiExpr& extra = extra_.GetSourceExpression(); extra && extra_.GetExpression())
      condition = condition ? condition.MakeAnd(extra) : extra;
    // No condition and a condition that fails to bind are opposite cases: the first lifts the
    // filter, so that emptying the fields brings the rows back, the second hides every row.
    if (!condition) {
      view->SetFilter(XiExpr());
      continue;
    }
    const XiError sink = application ? application->GetNormalErrorSink() : XiError();
    const XiExpr bound = BindInScope(condition, group->GetContext(), context, sink, 1);
    // A condition that does not bind for the view shows no record.
    view->SetFilter(bound ? bound : XiExpr::MakeLiteral(XiValue::InitFromBool(0)));
  }
  if (application)
    (void)application->FlushCollectedErrors();
  return XiResActionStatus::Normal;
}
