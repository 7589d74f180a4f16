/*
 * Reads a selection-window action once from the resource tree and builds a fresh window from it
 * whenever it runs with a source. Reading fills state that later runs share: one data source,
 * prototype columns, key values and the pick actions. Bind touches the key values alone; Execute
 * then refreshes the source, clones the columns into a new list, turns the key values into
 * variables and opens the window. Order counts at both ends: key values are counted against the
 * source read so far, and the window opens only once the collected errors have been looked at.
 */
#include "client/browser/actions/lists/XiBrActionDropDownList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbKinds.h"
#include "framework/controls/XiBox.h"
#include "framework/lists/XiColumn.h"
#include "framework/resdef/XiResProperties.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprVariable.h"

#include <cstdio>

XI_DEFINE_IDENTITY(XiBrActionDropDownListImp)

XiBrActionDropDownListImp::XiBrActionDropDownListImp() = default;

// The pick actions and columns are cloned, so a copy can change its own without touching the
// original's. The working list and interface are left out, since Make has emptied them before an
// action is handed out.
XiBrActionDropDownListImp::XiBrActionDropDownListImp(const XiBrActionDropDownListImp& other)
    : XiResActionImp(other), pickActions_(other.pickActions_.CloneGroup()), view_(other.view_),
      ownedTable_(other.ownedTable_), origin_(other.origin_), headingsHidden_(other.headingsHidden_),
      searchGiven_(other.searchGiven_), searchColumn_(other.searchColumn_), searchIsId_(other.searchIsId_) {
  for (const XiHandle<XiBrColumnImp>& column : other.columns_)
    columns_.push_back(column->Clone());
  // The arguments sit behind unique_ptr, so the vector cannot be copied as a whole; each copy is a
  // new object filled by InitCopy.
  for (const auto& value : other.keyValues_) {
    auto copy = std::make_unique<XiResActionArgument>();
    copy->InitCopy(*value);
    keyValues_.push_back(std::move(copy));
  }
}

// Members go in reverse order of declaration, which would release the working list and interface
// first. Clearing here lets go of the key values and columns ahead of them.
XiBrActionDropDownListImp::~XiBrActionDropDownListImp() {
  keyValues_.clear();
  columns_.clear();
}

XiResAction XiBrActionDropDownListImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionDropDownListImp> action(new XiBrActionDropDownListImp());
  // The columns are made against a list and an interface of their own, dropped once the element is read.
  auto* itf = new XiBrInterfaceImp();
  action->workingInterface_ = XiHandle<XiImp>(itf);
  action->workingList_ = XiHandle<XiImp>(new XiBrListImp(action->workingInterface_));
  // An element that is not composite skips the loop and ends at the check for a missing source
  // below.
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      // False means that the id is unknown. A known property with a bad value returns true, so it
      // is not reported a second time as unexpected.
      if (!action->ReadProperty(reader, scope))
        (void)reader.ReportUnexpectedProperty();
    }
  }
  // Checked after the loop because the source may stand anywhere among the properties.
  if (!action->view_)
    ReportResMessage(reader, kMsgNoSource);
  // The list is released before the interface it was made with, and neither outlives the reading.
  action->workingList_.Clear();
  action->workingInterface_.Clear();
  return XiResAction(action.Get());
}

bool XiBrActionDropDownListImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kPickActionsId: XiResActionGroup::Create(pickActions_, reader, scope); return true;
  case kTableId: ReadTableName(reader, scope); return true;
  case kViewId:
    // A refused second view is not built at all. If building the first one gives null, view_ stays
    // empty and a later source can still be taken.
    if (!RefuseSecondSource(reader))
      SetSource(XiDbViewImp::CreateFromProperties(reader, scope.Get(), nullptr), reader);
    return true;
  case kHeadingsHiddenId: headingsHidden_ = reader.GetBool() ? 1 : 0; return true;
  case kColumnId: {
    // The result may be null or a control of another class; the kind test is what makes the
    // static_cast below valid.
    const XiControl made = MakeListColumn(kColumnId, reader, workingList_, workingInterface_);
    if (!made || !made->IsKindOf(XiBrColumnImp::StaticClassId()))
      return true; // the column's element reported its own faults
    made->SetAttribute(kNoFocusAttribute, true);
    columns_.emplace_back(static_cast<XiBrColumnImp*>(made.Get()));
    return true;
  }
  case kKeyValuesId: ReadKeyValues(reader); return true;
  case kSearchId: ReadSearchColumn(reader); return true;
  // Table kinds are looked up in a registry instead of being listed as cases, so they are tried
  // after the fixed ids.
  default: return ReadInlineTable(reader, scope);
  }
}

bool XiBrActionDropDownListImp::RefuseSecondSource(XiResNodeReader& reader) {
  if (!view_)
    return false;
  ReportResMessage(reader, kMsgSecondSource); // the first source stays
  return true;
}

void XiBrActionDropDownListImp::SetSource(const XiDbView& view, XiResNodeReader& reader) {
  // Kept with the view because SetUpList hands both to the list together.
  origin_ = reader.GetOrigin();
  view_ = view;
}

void XiBrActionDropDownListImp::ReadTableName(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiString name = reader.GetName();
  // The name is resolved before the check for a second source, so a wrong name is reported as an
  // invalid value even when a source exists already.
  const XiDbTable table = XiBrContextImp::ResolveDottedName(scope.Get(), name, nullptr);
  if (!table) {
    (void)reader.ReportInvalidValue();
    return;
  }
  if (!RefuseSecondSource(reader))
    SetSource(XiDbView(new XiDbViewImp(*table)), reader);
}

bool XiBrActionDropDownListImp::ReadInlineTable(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (view_) {
    ReportResMessage(reader, kMsgSecondSource);
    return true;
  }
  if (!FindTableKind(reader.GetPropertyId()))
    return false;
  // The table belongs to the application's database, else to the first open one of the script's scope.
  XiBrApplication* application = XiBrApplication::Instance();
  XiDbDatabase database = application ? XiBrContextImp::GetContextDatabase(application->GetContext().Get())
                                      : XiDbDatabase();
  if (!database)
    database = XiBrContextImp::GetFirstDatabase(scope.Get());
  const XiBrContext context = XiBrContextImp::FromContext(scope.Get());
  const XiDbTable table = database ? database->MakeTable(reader, context.Get(), true) : XiDbTable();
  if (!table)
    return true; // the table's definition reported its own faults
  // The view is built from a plain reference to the table, so this handle holds the table for the
  // action.
  ownedTable_ = table;
  SetSource(XiDbView(new XiDbViewImp(*table)), reader);
  return true;
}

void XiBrActionDropDownListImp::ReadKeyValues(XiResNodeReader& reader) {
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      if (reader.GetPropertyId() != kKeyValueId) {
        (void)reader.ReportUnexpectedProperty();
        continue;
      }
      auto value = std::make_unique<XiResActionArgument>();
      value->ReadFrom(reader);
      keyValues_.push_back(std::move(value));
    }
  }
  // The count needs the view's key, so it is compared only when the source was read before the key
  // values.
  if (!view_ || !view_->GetRowGroup())
    return;
  // The values are kept either way; the list then does not open on a row.
  const int32_t fields = view_->GetKeyFieldCount();
  // With a key of 2 fields and 1 value given, the message carries 2 and 1. The count covers
  // everything gathered so far, not just this element.
  const int32_t given = KeyValueCount();
  if (fields == given)
    return;
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgKeyValues, view_->GetName().GetText(), fields, given));
}

void XiBrActionDropDownListImp::ReadSearchColumn(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  bool first = true;
  while (reader.Next()) {
    if (!first) {
      ReportResMessage(reader, kMsgSecondSearchColumn); // the first one counts
      continue;
    }
    first = false;
    const int32_t id = reader.GetPropertyId();
    if (id != kSearchByIdId && id != kSearchByPositionId) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    // A flag of its own tells whether a column was given, so no column number has to stand for
    // "none". Position 3 is stored as 3 with searchIsId_ 0, and SetUpList passes it on as (3,
    // false).
    searchGiven_ = 1;
    searchColumn_ = reader.GetShort();
    searchIsId_ = id == kSearchByIdId ? 1 : 0;
  }
}

void XiBrActionDropDownListImp::Bind(XiExprContextImp& context) {
  bool failed = false;
  // Bind stands left of the ||, so it is called for each value even after an earlier one failed.
  for (const auto& value : keyValues_)
    failed = !value->Bind(context) || failed;
  // Values that did bind go too, and for good: a later Bind of this action finds an empty list.
  if (failed)
    keyValues_.clear(); // the window opens without a current row
}

void XiBrActionDropDownListImp::BoxLikeAnchor(XiBrInterfaceImp& opener, XiBrInterfaceImp& itf,
                                                const XiControl& list) {
  // The current control may be a cell, whose parent is then the control asked about the box.
  XiControl anchor = opener.GetCurrentControl();
  if (anchor && anchor->IsKindOf(XiCellImp::StaticClassId()))
    anchor = anchor->GetParent();
  if (!anchor || !anchor->IsInBox())
    return;
  const XiControl box(new XiBoxImp(kBoxId, kBoxHorizontal));
  box->AddChild(list);
  itf.AddChild(box);
}

void XiBrActionDropDownListImp::SetUpList(XiBrListImp& list) const {
  // The view first: each column added then takes its field's width (a column shown without it is a
  // few pixels wide).
  list.SetView(view_, origin_);
  bool multiLine = false;
  for (const XiHandle<XiBrColumnImp>& column : columns_) {
    // The list gets a clone; the prototype stays with the action for the next run.
    const XiHandle<XiBrColumnImp> copy = column->Clone();
    multiLine = multiLine || copy->IsMultiLine();
    list.AddControl(XiControl(copy.Get()));
  }
  // A single multi-line column is enough to leave the list's lines per row as they are.
  if (!multiLine)
    list.SetLinesPerRow(1);
  list.SetVerticalScrollBar(true);
  list.SetHeadingsHidden(headingsHidden_ != 0);
  list.SetPickActions(pickActions_);
  list.SetHeight(list.IsInBox() ? kBoxedListHeight : kListHeight);
  list.SetOption1665(true); // a picked row runs the pick actions
  list.SetCloseWindowAfterDefault(true);
  list.SetOption1831(true);
  if (searchGiven_)
    list.SetSearchColumn(searchColumn_, searchIsId_ != 0);
}

void XiBrActionDropDownListImp::GiveKeyValues(XiBrListImp& list, XiExprContextImp& context) {
  int number = 0;
  for (const auto& argument : keyValues_) {
    // The number rises before a missing value is skipped, so names follow the position: with the
    // second of three values missing, the variables are v1 and v3.
    const XiValue value = argument->Evaluate(context, false);
    char name[16];
    (void)std::snprintf(name, sizeof name, "v%d", ++number);
    if (!value)
      continue; // no variable for a value that could not be taken: the list then opens on no row
    // The list takes key values as expressions. Wrapping the result in a variable fixes it at this
    // moment, so the script's expression is not evaluated again for the list.
    const XiResVariable variable(new XiResScriptVariableImp(XiString(name), value->GetType()));
    (void)variable->SetValue(value);
    XiResActionArgument key;
    key.SetExpression(XiExpr(new XiExprVariableImp(XiVariable(variable.Get()), 0)));
    list.AddKeyValue(key);
  }
}

XiResActionStatus XiBrActionDropDownListImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  XiBrErrorScope scope(application);
  const XiBrInterface current = XiBrContextImp::FindForContext(&context);
  if (!view_ || !current || !current->GetWindow())
    return XiResActionStatus::Normal;
  view_->Refresh();
  const XiWindow parent(current->GetWindow());
  const XiBrWindow window(new XiBrWindowImp(parent, XiString(), XiResAction(), XiResAction()));
  window->SetNoMenuBar(true);
  XiBrInterfaceImp& itf = window->BrInterface();
  const XiHandle<XiImp> itfHandle(&itf);
  const XiControl made(new XiBrListImp(itfHandle));
  auto& list = static_cast<XiBrListImp&>(*made);
  itf.AddChild(made);
  // Must come before SetUpList, which asks whether the list is in a box to choose between heights
  // 10 and 80.
  BoxLikeAnchor(*current, itf, made);
  SetUpList(list);
  list.AttachToInterface(application ? application->GetCurrentErrorSink() : XiError());
  GiveKeyValues(list, context);
  itf.SetWindowOption(2);
  itf.SetWindowKind(6);
  // The pick actions and the columns' expressions see the script's variables.
  itf.GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
  itf.BindHookContext();
  // The opener's tool bars stay while the selection window is active.
  for (const XiString& name : current->GetAppendedTexts())
    itf.AppendText(name);
  itf.UpdateContext(true);
  // The last point at which the window can be dropped before it is opened. Without an application
  // there is no collection to ask and the window opens.
  if (application && application->GetCollectedErrors()->HasError()) {
    view_.Clear(); // a source that cannot be shown is not tried again
    (void)application->FlushCollectedErrors();
    return XiResActionStatus::Normal;
  }
  window->PlaceAtOpenersControl(current->GetCurrentControl());
  (void)window->OpenWindow();
  return XiResActionStatus::Normal;
}
