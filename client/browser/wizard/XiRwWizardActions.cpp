/*
 * Lets the resources of a running application drive the report wizard: open the designer or the
 * wizard, fill its lists, edit its view and write the report. Make reads an action's element, Bind
 * resolves its expressions in the running context, and Execute does the work with values evaluated
 * at that moment; a view or a fields table given by name is already looked up in Bind. Actions do
 * not store the wizard window or its tree but find them anew through the current interface.
 * Problems found while reading or binding are reported at the element concerned, those found while
 * running go to the action error sink or to the tree's own dialogs.
 */
#include "client/browser/wizard/XiRwWizardActions.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/browser/wizard/XiRwWizardInternal.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "database/memory/XiDbMemoryTable.h"
#include "qtreports/KRRW.h"
#include "script/actions/XiResActionRegistry.h"

XI_DEFINE_IDENTITY(XiRwActionDesignImp)
XI_DEFINE_IDENTITY(XiRwActionGenericWizardImp)
XI_DEFINE_IDENTITY(XiRwActionViewWizardImp)
XI_DEFINE_IDENTITY(XiRwActionConjureImp)
XI_DEFINE_IDENTITY(XiRwActionFillTablesImp)
XI_DEFINE_IDENTITY(XiRwActionViewTreeTextImp)
XI_DEFINE_IDENTITY(XiRwActionSetBaseTableImp)
XI_DEFINE_IDENTITY(XiRwActionSetBaseFilterImp)
XI_DEFINE_IDENTITY(XiRwActionAddTableImp)

namespace {

using xirwwizard::Message;
using xirwwizard::MessageWithName;

// Goes with mistakes in an action's definition, place or arguments.
constexpr int32_t kCodeScriptInput = 109;
// Goes with a table name that the fill-tables action cannot resolve while it runs.
constexpr int32_t kCodeCannotUse = 106;
constexpr const char* kNoTableText = "The table %s does not exist.";

//! The window of the current interface; empty when there is none.
XiWindow ParentWindow(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return itf ? XiWindow(itf->GetWindow()) : XiWindow();
}

//! The current interface's window when it is a wizard window; null otherwise.
XiRwWizardWindowImp* CurrentWizardWindow(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return itf ? XiRwWizardWindowOf(itf->GetWindow()) : nullptr;
}

//! The view tree of the current wizard window; null without one.
XiRwViewTreeImp* CurrentViewTree(XiExprContextImp& context) {
  // The window has a tree once the tree's OnFilled has registered it; before that the result is
  // null and the tree actions do nothing. The result is a plain pointer, so callers take a handle
  // of their own before they use it.
  XiRwWizardWindowImp* window = CurrentWizardWindow(context);
  const XiHandle<XiImp> tree = window ? window->GetViewTree() : XiHandle<XiImp>();
  return tree && tree->IsKindOf(XiRwViewTreeImp::StaticClassId()) ? static_cast<XiRwViewTreeImp*>(tree.Get())
                                                                     : nullptr;
}

//! The argument's value; empty when it is absent.
XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  // Looks at the bound expression, so an argument whose expression was cleared after a failed bind
  // counts as absent too.
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value ? value.AsString() : XiString();
}

//! An absent flag is false.
bool FlagOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  // A value that is present but null is false as well, and is not converted.
  return value && !value->IsNull() && value.AsBool();
}

//! An absent number is 0.
int16_t ShortOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  // For the report style the 0 matters: it lies outside 1 to 3, so a missing style is refused
  // instead of picking a layout.
  return value && !value->IsNull() ? value.AsShort() : int16_t(0);
}

void ReportTo(const XiError& sink, int32_t code, const XiString& text) {
  // A fresh error object stands in for an empty sink, so callers can pass on whatever they have
  // without a check.
  const XiError target = sink ? sink : XiError(new XiErrorImp());
  (void)target->Report(code, text);
}

void ReportToActionSink(int32_t code, const XiString& text) { ReportTo(GetActionErrorSink(), code, text); }

//! Steps through a composite element's children, offering each to read; a refused one is reported.
template <class Read>
void ReadChildren(XiResNodeReader& reader, Read read) {
  // An element without children is accepted as it is and leaves the action's arguments unset.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  // A refused property does not end the reading: it is reported and the next one is offered, so
  // one pass shows every unknown property of the element.
  while (reader.Next()) {
    if (!read())
      (void)reader.ReportUnexpectedProperty();
  }
}

//! 3224 at the node when the current window is no wizard window; true when it is one.
bool CheckWizardWindow(XiExprContextImp& context, const XiError& node) {
  // Called from Bind, so an action placed in the wrong window is reported at its own element
  // before it runs.
  if (CurrentWizardWindow(context))
    return true;
  ReportTo(node, kCodeScriptInput,
           Message(XiRwActionConjureImp::kMsgNoWizardWindow, "This action runs only in the report wizard's window."));
  return false;
}

} // namespace

// ---- design

XiResAction XiRwActionDesignImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiRwActionDesignImp());
}

XiResActionStatus XiRwActionDesignImp::Execute(XiExprContextImp&, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  // Errors raised while the designer opens are collected within this scope and flushed once the
  // window is shown.
  XiBrErrorScope scope(application);
  // The window deletes itself when it closes.
  auto* designer = new KRRW(QString(), nullptr);
  designer->show();
  if (application)
    (void)application->FlushCollectedErrors();
  return XiResActionStatus::Normal;
}

// ---- the report wizard

XiResAction XiRwActionGenericWizardImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiRwActionGenericWizardImp());
}

XiResActionStatus XiRwActionGenericWizardImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Starts without a view, and GenerateReport does nothing until there is one. The set-base-table
  // action supplies it through the tree, which hands its new view to the window's wizard.
  const XiRwReportWizard wizard(new XiRwReportWizardImp(XiDbView(), false));
  wizard->Run(ParentWindow(context));
  return XiResActionStatus::Normal;
}

// ---- the view wizard

XiResAction XiRwActionViewWizardImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiRwActionViewWizardImp> action(new XiRwActionViewWizardImp());
  ReadChildren(reader, [&] { return action->ReadProperty(reader); });
  // The action is created even when neither property was given. BindByName then returns at once
  // and Execute finds no view, so this message is the only sign of the mistake.
  if (!action->windowList_ && !action->viewName_.GetSourceExpression())
    ReportTo(reader.MakeError(), kCodeScriptInput, Message(kMsgNothingGiven, "Name the view for the report wizard."));
  return XiResAction(action.Get());
}

bool XiRwActionViewWizardImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kWindowListId:
    // Later messages from Bind point at the property read last, so the reference is taken anew for
    // each accepted property.
    errorReference_ = reader.MakeError();
    windowList_ = 1;
    return true;
  case kViewNameId:
    // The order of the properties counts. A name after the list is reported and ignored; a list
    // after the name is accepted and wins, because Bind looks at windowList_ first.
    if (windowList_) {
      ReportTo(reader.MakeError(), kCodeScriptInput,
               Message(kMsgNameAfterList, "A view name cannot follow the window's list."));
      // The property is a known one, so it counts as read; returning false would make ReadChildren
      // report it a second time as unexpected.
      return true;
    }
    errorReference_ = reader.MakeError();
    viewName_.ReadFrom(reader);
    return true;
  default: return false;
  }
}

void XiRwActionViewWizardImp::Report(int32_t id, const char* fallback, const XiString& name) {
  ReportTo(errorReference_, kCodeScriptInput, MessageWithName(id, fallback, name));
}

void XiRwActionViewWizardImp::Bind(XiExprContextImp& context) {
  // A view from an earlier bind must not survive, or Execute would open the wizard on it after a
  // failed lookup.
  view_.Clear();
  if (windowList_)
    BindWindowList(context);
  else
    BindByName(context);
}

void XiRwActionViewWizardImp::BindByName(XiExprContextImp& context) {
  // Ends without the "no view" message, which would name a view that was never given or could not
  // be bound.
  if (!viewName_.GetSourceExpression() || !viewName_.Bind(context))
    return;
  // The name is evaluated here and not in Execute, so a later change of a variable used in it has
  // no effect until the action is bound again.
  const XiString name = TextOf(viewName_, context);
  // Searches from the innermost browser context outwards and stops at the first hit, so a view of
  // the current window hides one of the same name further out.
  for (XiBrContext browser = XiBrContextImp::FromContext(&context); browser && !view_;
       browser = XiBrContextImp::FromContext(browser->GetParent()))
    view_ = browser->FindRowByName(name);
  if (!view_)
    Report(kMsgNoView, "There is no view %s.", name);
}

void XiRwActionViewWizardImp::BindWindowList(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiControlImp* list = itf ? itf->GetOpeningActionList() : nullptr;
  // An opening control that is not a browser list has no view to offer and is reported like a
  // missing one.
  if (list && list->IsKindOf(XiBrListImp::StaticClassId()))
    view_ = static_cast<XiBrListImp*>(list)->GetView();
  if (!view_)
    Report(kMsgNoList, "No list opened this window.");
}

XiResActionStatus XiRwActionViewWizardImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Bind or Make has already reported why there is no view, so the action ends quietly.
  if (!view_)
    return XiResActionStatus::Normal;
  const XiRwReportWizard wizard(new XiRwReportWizardImp(view_, false));
  wizard->Run(ParentWindow(context));
  return XiResActionStatus::Normal;
}

// ---- conjure

XiResAction XiRwActionConjureImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiRwActionConjureImp> action(new XiRwActionConjureImp());
  // Taken before the children are read, while the reader still stands on the action's own element.
  // The fields table gets a separate reference at its property, so its messages point there.
  action->errorReference_ = reader.MakeError();
  ReadChildren(reader, [&] { return action->ReadProperty(reader); });
  return XiResAction(action.Get());
}

bool XiRwActionConjureImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kFieldsTableId:
    fieldsErrorReference_ = reader.MakeError();
    fieldsTableName_.ReadFrom(reader);
    return true;
  case kPageWidthId: pageWidth_.ReadFrom(reader); return true;
  case kReportFileId: reportFile_.ReadFrom(reader); return true;
  case kStyleId: style_.ReadFrom(reader); return true;
  case kHeadingsId: headings_.ReadFrom(reader); return true;
  case kPreviewId: preview_.ReadFrom(reader); return true;
  default: return false;
  }
}

void XiRwActionConjureImp::Bind(XiExprContextImp& context) {
  fieldsTable_.Clear();
  // In any other window the remaining arguments stay unbound and the fields table stays empty.
  if (!CheckWizardWindow(context, errorReference_))
    return;
  BindFieldsTable(context);
  // These may be left out. Width, headings and preview then count as false and the file name is
  // empty, but a missing style is refused in Execute.
  for (XiResActionArgument* argument : {&pageWidth_, &reportFile_, &style_, &headings_, &preview_})
    BindOptionalArgument(*argument, context);
}

void XiRwActionConjureImp::BindFieldsTable(XiExprContextImp& context) {
  if (!fieldsTableName_.Bind(context)) {
    // Dropping the expression makes later evaluations of the name give an empty value instead of
    // running a half-bound expression.
    fieldsTableName_.SetExpression(XiExpr());
    return;
  }
  const XiString name = TextOf(fieldsTableName_, context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // Looks among the row groups of the window's own interface, not among the application's
  // databases. An empty name and a missing interface take the same path as an unknown name and
  // give message 2007.
  const XiDbRowGroup group = name.IsEmpty() || !itf ? XiDbRowGroup() : itf->GetContext().FindRowGroupByName(name);
  if (!group) {
    ReportTo(fieldsErrorReference_, kCodeScriptInput, MessageWithName(2007, kNoTableText, name));
    return;
  }
  const XiDbTableImp* table = group->GetMainTable();
  // The fields table has to live in memory; a row group whose main table comes from a database is
  // refused and fieldsTable_ stays empty.
  if (!table || !table->IsKindOf(XiDbMemoryTableImp::StaticClassId())) {
    ReportTo(fieldsErrorReference_, kCodeScriptInput,
             MessageWithName(kMsgNotMemoryTable, "The table %s is not a table in memory.", name));
    return;
  }
  // Keeps the row group and not the table; Execute asks it for its main table when the report is
  // made.
  fieldsTable_ = group;
}

XiResActionStatus XiRwActionConjureImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiRwWizardWindowImp* window = CurrentWizardWindow(context);
  const XiRwReportWizard wizard = window ? window->GetWizard() : XiRwReportWizard();
  if (!wizard)
    return XiResActionStatus::Normal;
  // GenerateReport closes the window it is given, so this handle keeps the object alive until the
  // action has returned.
  const XiRwWizardWindow keep(window);
  // Passed on as the narrow flag: true gives a report width of 800, false or a missing value 1050.
  const bool pageWidth = FlagOf(pageWidth_, context);
  const int16_t style = ShortOf(style_, context);
  // Stopped here because GenerateReport accepts other numbers and would write a file with queries
  // and no layout.
  if (style < 1 || style > 3) {
    ReportToActionSink(kCodeScriptInput, Message(kMsgBadStyle, "The report style is 1, 2 or 3."));
    return XiResActionStatus::Normal;
  }
  const bool headings = FlagOf(headings_, context);
  const bool preview = FlagOf(preview_, context);
  const XiString file = TextOf(reportFile_, context);
  const XiDbTable fields = fieldsTable_ ? XiDbTable(fieldsTable_->GetMainTable()) : XiDbTable();
  (void)wizard->GenerateReport(fields, pageWidth, file, style, headings, preview, XiWindow(window));
  return XiResActionStatus::Normal;
}

// ---- fill tables

XiResAction XiRwActionFillTablesImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiRwActionFillTablesImp> action(new XiRwActionFillTablesImp());
  action->errorReference_ = reader.MakeError();
  ReadChildren(reader, [&] { return action->ReadProperty(reader); });
  return XiResAction(action.Get());
}

bool XiRwActionFillTablesImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kTableId)
    return false;
  tableName_.ReadFrom(reader);
  return true;
}

void XiRwActionFillTablesImp::Bind(XiExprContextImp& context) {
  // The name is bound only inside a wizard window; elsewhere the element gets the message and
  // nothing more is resolved.
  if (CheckWizardWindow(context, errorReference_))
    BindOptionalArgument(tableName_, context);
}

XiResActionStatus XiRwActionFillTablesImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiRwWizardWindowImp* window = CurrentWizardWindow(context);
  if (!window)
    return XiResActionStatus::Normal;
  const XiRwWizardWindow keep(window);
  XiDbTable table;
  // No name and an unknown name are different cases: without a name the window is asked to fill
  // its list for an empty table, while a name that resolves to nothing is reported and leaves the
  // list as it was.
  if (tableName_.GetExpression()) {
    const XiString name = TextOf(tableName_, context);
    // Resolves from the action's own context, unlike the tree, which starts from the
    // application's.
    table = XiBrContextImp::ResolveDottedName(&context, name, GetGlobalScopeHandle().Get());
    if (!table) {
      ReportToActionSink(kCodeCannotUse, MessageWithName(2007, kNoTableText, name));
      return XiResActionStatus::Normal;
    }
  }
  window->FillTableList(table);
  return XiResActionStatus::Normal;
}

// ---- the view tree's base table and filter

XiRwActionViewTreeTextImp::XiRwActionViewTreeTextImp(XiResNodeReader& reader) {
  // Both actions built on this class answer true or false, so the result type is declared once,
  // here.
  SetResultType(BooleanResultType());
  text_.ReadFrom(reader);
}

void XiRwActionViewTreeTextImp::Bind(XiExprContextImp& context) { BindOptionalArgument(text_, context); }

XiString XiRwActionViewTreeTextImp::Text(XiExprContextImp& context) { return TextOf(text_, context); }

XiResAction XiRwActionSetBaseTableImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiRwActionSetBaseTableImp(reader));
}

XiResActionStatus XiRwActionSetBaseTableImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiRwViewTreeImp* tree = CurrentViewTree(context);
  if (!tree)
    return XiResActionStatus::Normal;
  // Held while the tree works, since its dialogs and window calls may run other code that releases
  // it.
  const XiRwViewTree keep(tree);
  // False means that the table was not found; the tree has already told the user and has dropped
  // its view. Without a tree the result is left untouched, so a script does not receive false in
  // that case.
  StoreBooleanResult(result, tree->SetBaseTable(Text(context)));
  return XiResActionStatus::Normal;
}

XiResAction XiRwActionSetBaseFilterImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiRwActionSetBaseFilterImp(reader));
}

XiResActionStatus XiRwActionSetBaseFilterImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiRwViewTreeImp* tree = CurrentViewTree(context);
  if (!tree)
    return XiResActionStatus::Normal;
  const XiRwViewTree keep(tree);
  // False leaves the view's earlier filter in force, or means that there was no view to filter.
  // The text is evaluated anew on each run, so the filter follows the current values of the
  // script.
  StoreBooleanResult(result, tree->SetBaseFilter(Text(context)));
  return XiResActionStatus::Normal;
}

// ---- add table

XiResAction XiRwActionAddTableImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiRwActionAddTableImp> action(new XiRwActionAddTableImp());
  // A missing table or key is not reported while reading; it reaches the tree as an empty name and
  // is dealt with there.
  ReadChildren(reader, [&] { return action->ReadProperty(reader); });
  return XiResAction(action.Get());
}

bool XiRwActionAddTableImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kTableId: tableName_.ReadFrom(reader); return true;
  case kForeignKeyId: foreignKeyName_.ReadFrom(reader); return true;
  default: return false;
  }
}

void XiRwActionAddTableImp::Bind(XiExprContextImp& context) {
  // The two arguments are bound independently of each other and of the kind of window; Execute
  // checks for the tree.
  BindOptionalArgument(tableName_, context);
  BindOptionalArgument(foreignKeyName_, context);
}

XiResActionStatus XiRwActionAddTableImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiRwViewTreeImp* tree = CurrentViewTree(context);
  if (!tree)
    return XiResActionStatus::Normal;
  const XiRwViewTree keep(tree);
  const XiString key = TextOf(foreignKeyName_, context);
  const XiString table = TextOf(tableName_, context);
  // Has an effect only after "Add Tables" was pressed on a node, which is why the action belongs
  // in the tree's action group or in a window opened from it. There is no result: the tree shows
  // its own messages.
  tree->AddTable(table, key);
  return XiResActionStatus::Normal;
}

// Links the resource ids to the Make functions; a new action class needs a row here before its
// element can be read. XiRwActionViewTreeTextImp has no row, as it only serves as the base of the
// two actions that set the table and the filter.
void RegisterWizardActions() {
  static constexpr struct {
    int32_t id;
    XiResActionMaker maker;
  } kActions[] = {
      {XiRwActionDesignImp::kId, &XiRwActionDesignImp::Make},
      {XiRwActionGenericWizardImp::kId, &XiRwActionGenericWizardImp::Make},
      {XiRwActionViewWizardImp::kId, &XiRwActionViewWizardImp::Make},
      {XiRwActionConjureImp::kId, &XiRwActionConjureImp::Make},
      {XiRwActionFillTablesImp::kId, &XiRwActionFillTablesImp::Make},
      {XiRwActionSetBaseTableImp::kId, &XiRwActionSetBaseTableImp::Make},
      {XiRwActionAddTableImp::kId, &XiRwActionAddTableImp::Make},
      {XiRwActionSetBaseFilterImp::kId, &XiRwActionSetBaseFilterImp::Make},
  };
  for (const auto& action : kActions)
    ReplaceActionMaker(action.id, action.maker);
}
