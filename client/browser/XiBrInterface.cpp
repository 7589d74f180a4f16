#include "client/browser/XiBrInterface.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrCopyDefinition.h"
#include "client/browser/XiBrOpeningAction.h"
#include "client/browser/XiBrPendingInput.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrSection.h"
#include "client/browser/XiBrEnableRules.h"
#include "client/browser/XiBrMasterWindow.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbValidateDef.h"
#include "framework/lists/XiColumn.h"
#include "framework/print/XiResPrint.h"
#include "xi/XiInterface.h"

#include <utility>

XI_DEFINE_IDENTITY(XiBrInterfaceImp)

//! The interface's own hook: the window's calls become the interface's operations, which pass
//! them on to the controls.
class XiBrInterfaceHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrInterfaceHookImp, XiBrHookImp)
public:
  explicit XiBrInterfaceHookImp(XiBrInterfaceImp* itf) : XiBrHookImp(itf), itf_(itf) {}

  void Bind(XiBrContextImp&) override { itf_->Bind(); }
  void Open() override { itf_->Open(); }
  void Refresh(const XiVariableList& changes) override { itf_->Refresh(changes); }
  void SaveState(XiResElementWriter& writer) override { itf_->SaveState(writer); }
  void RestoreState(XiResNodeReader& reader, int32_t options) override {
    XiBrInterfaceImp::StateOptions state;
    state.size = (options & 1) ? 1 : 0;
    state.position = (options & 2) ? 1 : 0;
    itf_->RestoreState(reader, state);
  }
  void RecordLoaded() override { itf_->OnRecordLoaded(); }
  void Activate(XiBrContextImp&) override { (void)itf_->AcceptSelection(); }
  void WriteDescription(XiResElementWriter& writer) override { (void)itf_->WriteDescription(writer); }

private:
  XiBrInterfaceImp* itf_;
};
XI_DEFINE_IDENTITY(XiBrInterfaceHookImp)

namespace {

constexpr int32_t kTableReferenceId = 3008;
constexpr int32_t kTitleId = 3061;
constexpr int32_t kRowDefinitionId = 3148;
constexpr int32_t kCalculatedViewId = 3367;
constexpr int32_t kPopupMenuId = 3627;
// The window's fixed enabling and disabling rules.
constexpr int32_t kEnableRuleId = 3013;
constexpr int32_t kDisableRuleId = 3014;
constexpr int32_t kViewDefinitionId = 3955;
constexpr int32_t kPrintDefinitionId = 3173;
constexpr int32_t kFirstCopyDefinitionId = 3153;
constexpr int32_t kLastCopyDefinitionId = 3156;

//! The property of each action group, by slot.
constexpr int32_t kGroupIds[] = {3207, 3919, 3074, 3899, 3403, 3271, 3394, 3953};

XiString Text(int32_t id, const XiString& argument) {
  XiString text;
  return GetString(text, id, argument.GetText());
}

} // namespace

XiBrInterfaceImp::XiBrInterfaceImp() : context_(new XiBrContextImp()) {
  context_->SetOwner(this);
  if (XiBrApplication* application = XiBrApplication::Instance())
    context_->SetParent(XiResVariableContext(application->GetContext().Get()));
}

XiBrInterfaceImp::~XiBrInterfaceImp() {
  // The controls go after the interface's own members: a button must not unregister from it then.
  for (XiBrDetailButton* button : detailButtons_)
    button->ForgetInterface();
  UnwatchTables();
  context_->UnwatchRows(this);
  if (attached_)
    context_->Detach();
  copyDefinitions_.clear();
  // The context may live on in other hands; it no longer has an owner.
  context_->SetOwner(nullptr);
  // The tables the interface defined leave their database; those it only referred to stay.
  for (const XiDbTable& table : tables_) {
    if (XiDbDatabaseImp* database = table->GetDatabase())
      (void)database->RemoveTable(table.Get());
  }
}

XiExprContextImp* XiBrInterfaceImp::GetActionContext() {
  return context_.Get();
}

XiHandle<XiHookImp> XiBrInterfaceImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrInterfaceHookImp(this));
  return XiResInterfaceImp::MakeHook(hookClass);
}

void XiBrInterfaceImp::AddChild(const XiControl& child) {
  const bool due = XiBrAddCreatesChild(*this, child);
  XiResInterfaceImp::AddChild(child);
  if (due)
    XiBrOpenAddedChild(child);
}

XiBrHook XiBrInterfaceImp::WalkControls() { return XiBrHook(new XiBrHookImp(this)); }

bool XiBrInterfaceImp::CheckPendingInput() {
  // While a field's own change actions run, its input is being taken already.
  if (!GetFocusCheck())
    return true;
  // While the focus moves, the control it leaves is taking its input already.
  const XiControl focus = GetFocusControl();
  if (!focus || IsFocusChanging())
    return true;
  if (auto* input = dynamic_cast<XiBrPendingInput*>(focus.Get()))
    return input->AcceptPendingInput();
  // A list cell's typing is checked and stored by the interface layer's leave events; the focus stays.
  if (focus->IsKindOf(XiCellImp::StaticClassId()))
    return CheckFocus();
  return true;
}

XiControl XiBrInterfaceImp::NewForm() { return XiControl(new XiBrFormImp()); }

bool XiBrInterfaceImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  for (int32_t slot = 0; slot < kGroupSlots; ++slot) {
    if (id == kGroupIds[slot]) {
      ReadGroup(reader, static_cast<GroupSlot>(slot));
      return true;
    }
  }
  if (id >= kFirstCopyDefinitionId && id <= kLastCopyDefinitionId) {
    if (std::unique_ptr<XiBrDefineCopy> definition = XiBrDefineCopy::Read(reader, XiResVariableContext(context_.Get())))
      copyDefinitions_.push_back(std::move(definition));
    return true;
  }
  const int32_t firstEntry = context_->GetRowCount();
  switch (id) {
  case kTableReferenceId:
    ReadTableReference(reader);
    NoteOwnRows(firstEntry);
    return true;
  case kTitleId: titleArgument_.ReadFrom(reader); return true;
  case kRowDefinitionId:
    context_->ReadRowDefinition(reader, this);
    NoteOwnRows(firstEntry);
    return true;
  case kCalculatedViewId: context_->ReadCalculatedRow(reader, this); return true;
  case kPopupMenuId: popupMenuName_ = reader.GetName(); return true;
  case kEnableRuleId:
  case kDisableRuleId: AddRule(XiBrChange(new XiBrFixedEnableImp(reader, nullptr, id == kEnableRuleId))); return true;
  case XiBrSectionImp::kTypeId: (void)ReadSection(reader); return true;
  case kViewDefinitionId:
    context_->AddViewFromProperties(reader, GetGlobalScopeHandle().Get());
    return true;
  case kPrintDefinitionId: prints_.emplace_back(new XiResPrintImp(reader, XiResVariableContext(context_.Get()))); return true;
  case kSyncListSetId: ReadSyncSet(reader); return true;
  default: return ReadTableDefinition(reader) || XiResInterfaceImp::ReadProperty(reader);
  }
}

XiPrint XiBrInterfaceImp::FindPrint(const XiString& name) const {
  for (const XiPrint& print : prints_)
    if (print->GetName().Compare(name, 1) == 0)
      return print;
  return XiPrint();
}

void XiBrInterfaceImp::ReadGroup(XiResNodeReader& reader, GroupSlot slot) {
  if (slot == kHide && GetWindowKind() != kHideGroupWindowKind) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgHideGroupKind));
  }
  XiResActionGroup::Create(groups_[static_cast<size_t>(slot)], reader, XiResVariableContext(context_.Get()));
}

bool XiBrInterfaceImp::ReadTableDefinition(XiResNodeReader& reader) {
  XiDbDatabase maker = GetGlobalScopeHandle();
  if (!maker)
    maker = XiBrContextImp::FindDatabase(context_.Get(), XiString());
  if (!maker)
    return false;
  const XiDbTable table = maker->MakeTable(reader, context_.Get(), true);
  if (!table)
    return false;
  const XiDbDatabase first = XiBrContextImp::GetFirstDatabase(context_.Get());
  if (!first || !first->AddTable(table)) {
    (void)reader.ReportError(Text(kMsgTableDefined, table->GetName()));
    return true;
  }
  tables_.push_back(table);
  const int32_t firstEntry = context_->GetRowCount();
  context_->AddTableRow(table.Get(), this);
  NoteOwnRows(firstEntry);
  return true;
}

XiBrSectionImp* XiBrInterfaceImp::ReadSection(XiResNodeReader& reader) {
  const XiHandle<XiBrSectionImp> section = XiBrSectionImp::Make(reader, *this);
  // Sections of one layer share one place: the first of them is shown.
  for (const XiControl& other : sections_) {
    if (static_cast<XiBrSectionImp&>(*other).GetLayer() == section->GetLayer()) {
      section->SetShown(false);
      break;
    }
  }
  AddSection(XiControl(section.Get()));
  return section.Get();
}

void XiBrInterfaceImp::AddSection(const XiControl& section) {
  AddChild(section);
  sections_.push_back(section);
}

XiBrSectionImp* XiBrInterfaceImp::FindSection(const XiString& name) const {
  for (const XiControl& section : sections_) {
    auto& typed = static_cast<XiBrSectionImp&>(*section);
    if (typed.GetSectionName().Compare(name, 1) == 0)
      return &typed;
  }
  return nullptr;
}

bool XiBrInterfaceImp::ShowSection(const XiString& name) {
  XiBrSectionImp* found = FindSection(name);
  if (!found)
    return false;
  const auto sameLayer = [&](const XiControl& section) {
    return section.Get() != found && static_cast<XiBrSectionImp&>(*section).GetLayer() == found->GetLayer();
  };
  if (const XiControl focus = GetFocusControl()) {
    for (const XiControl& section : sections_) {
      // The focus leaves the section that goes first; its checks may keep it there.
      if (sameLayer(section) && section->IsAncestorOf(focus.Get()) && !SetFocus(0))
        return false;
    }
  }
  for (const XiControl& section : sections_) {
    if (sameLayer(section))
      section->SetShown(false);
  }
  found->SetShown(true);
  return true;
}

void XiBrInterfaceImp::SetTitle(const XiString& text) {
  const XiBrApplication* application = XiBrApplication::Instance();
  const XiString suffix = application ? application->FormatTitleSuffix(resourceName_) : XiString();
  if (suffix.IsEmpty()) {
    SetText(text);
    return;
  }
  XiString full = text;
  full.Append(suffix);
  SetText(full);
}

void XiBrInterfaceImp::EvaluateTitle() {
  if (titleArgument_.GetExpression())
    SetTitle(titleArgument_.Evaluate(*context_, false).AsString());
}

void XiBrInterfaceImp::RegisterDetailButton(XiBrDetailButton& button) { detailButtons_.push_back(&button); }

void XiBrInterfaceImp::UnregisterDetailButton(const XiBrDetailButton& button) { std::erase(detailButtons_, &button); }

void XiBrInterfaceImp::SetDetailButtons(const XiString& name, bool open) {
  // A button may leave the list while it takes the state: the walk works on a copy.
  const std::vector<XiBrDetailButton*> buttons = detailButtons_;
  for (XiBrDetailButton* button : buttons) {
    if (button->GetDetailWindowName().Equals(name))
      button->SetDetailWindowOpen(open);
  }
}

XiDbTable XiBrInterfaceImp::AddTable(const XiDbTable& table) {
  if (!table)
    return table;
  context_->AddTableToDatabase(table);
  tables_.push_back(table);
  return table;
}

XiDbAccessRow XiBrInterfaceImp::FindField(const XiString& name) const { return context_->FindFieldByName(name); }

XiDbView XiBrInterfaceImp::FindRow(const XiString& name) {
  if (const XiDbView row = context_->FindRowByName(name))
    return row;
  const XiBrHook hook = XiBrHookImp::Of(*this);
  return hook ? hook->FindRow(name) : XiDbView();
}

void XiBrInterfaceImp::ReadTableReference(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  const XiDbTable table = XiBrContextImp::ResolveDottedName(context_.Get(), name, GetGlobalScopeHandle().Get());
  if (!table) {
    (void)reader.ReportError(Text(kMsgNoTable, name));
    return;
  }
  if (context_->FindFieldByName(table->GetName())) {
    (void)reader.ReportError(Text(kMsgTableTaken, table->GetName()));
    return;
  }
  context_->AddTableRow(table.Get(), this);
}

void XiBrInterfaceImp::UpdateContext(bool full) {
  // The context's scopes start again: its functions and classes take it as their parent. Its
  // variables are not initialised again: they hold the objects of its rows, made with the rows,
  // which a new initialisation would replace under the controls bound to them.
  context_->PropagateToChildren(XiResVariableContext(context_.Get()));
  context_->BindRows();
  // The full update recomputes what depends on the context. Binding the rows has positioned every
  // view and calculated row, and the dependent rows follow in the context's first change cycle,
  // which reports every variable because it has no snapshot yet; the layout marked meanwhile is
  // what is left of it here.
  if (full)
    (void)context_->TakeLayoutPending();
}

void XiBrInterfaceImp::Refresh(const XiVariableList& changes) {
  // Taken at once: a refresh that the controls start meanwhile brings changes of its own.
  const bool applied = std::exchange(changesApplied_, uint8_t(0)) != 0;
  if (IsTornDown() || (GetXiObject() && xi_itf_closing_is(GetXiObject())))
    return;
  // Controls shown or hidden meanwhile lay the window out once, when the refresh ends.
  DeferLayout();
  // What the context's rows, views and calculated rows make of the changes joins them.
  XiVariableList followed(changes);
  // Without changes neither the context, the title nor the window's rules have anything to follow.
  if (changes.Count() > 0) {
    // A list or a tree that refreshes the window itself brings changes that the context has not
    // taken yet; those of ApplyChanges went through the context's cycle already, which would run
    // the rows' change actions and refresh the views a second time. The whole cycle, the views'
    // and calculated rows' part included, runs before the title and the window's rules, so that
    // they read the rows as the controls will show them.
    if (!applied)
      context_->RunChangeCycle(followed);
    if (titleArgument_.GetExpression() && titleArgument_.DependsOn(followed, *context_, context_.Get()) != 0)
      EvaluateTitle();
    RefreshMenuState();
  }
  WalkControls()->Refresh(followed);
  EndDeferLayout();
}

namespace {

//! The window-opening action that made the window; null for a window made otherwise.
XiBrOpeningAction* OpeningWindowAction(const XiResAction& action) {
  return action ? dynamic_cast<XiBrOpeningAction*>(action.Get()) : nullptr;
}

//! The interface of the window a browser window was opened from: its opener, else a detail's master.
XiHandle<XiInterfaceImp> CallerInterface(const XiBrWindowImp* window) {
  XiWindowImp* caller = window ? window->GetParentWindow().Get() : nullptr;
  if (!caller && window && window->IsKindOf(XiBrDetailWindowImp::StaticClassId()))
    caller = static_cast<const XiBrDetailWindowImp*>(window)->GetMaster();
  return caller ? caller->GetInterface() : XiHandle<XiInterfaceImp>();
}

} // namespace

bool XiBrInterfaceImp::AcceptSelection() {
  const XiBrInterface keep(this);
  XiBrOpeningAction* opening = OpeningWindowAction(openingAction_);
  // The opener's accept script runs first and may refuse: run after the caller took the value,
  // its refusal could undo nothing, and AcceptSel would answer true to a refused selection.
  if (opening && !opening->RunAcceptScript())
    return false;
  context_->RunAcceptDefinitions();
  if (!opening)
    return true;
  const XiHandle<XiInterfaceImp> callerInterface = CallerInterface(XiBrWindowOf(GetWindow()));
  const XiControl focus = callerInterface ? callerInterface->GetFocusControl() : XiControl();
  if (!focus || focus->IsKindOf(XiInterfaceImp::StaticClassId()))
    return true;
  if (const XiBrHook hook = XiBrHookImp::Of(*focus))
    hook->Activate(*context_);
  return true;
}

XiString XiBrInterfaceImp::OpeningWindowName() const {
  const XiBrOpeningAction* opening = OpeningWindowAction(openingAction_);
  return opening ? opening->GetWindowName() : XiString();
}

XiControlImp* XiBrInterfaceImp::GetOpeningActionList() const {
  const XiBrOpeningAction* opening = OpeningWindowAction(openingAction_);
  return opening ? opening->GetListControl() : nullptr;
}

const XiDbViewListImp* XiBrInterfaceImp::GetOpeningActionFilter() const {
  const XiBrOpeningAction* opening = OpeningWindowAction(openingAction_);
  return opening ? &opening->GetFilterViews() : nullptr;
}

void XiBrInterfaceImp::AddRule(const XiBrChange& rule) {
  if (bound_)
    rule->Bind(*context_);
  rules_.push_back(rule);
}

void XiBrInterfaceImp::RefreshMenuState() {
  XiWindowImp* window = GetWindow();
  if (!window || !window->GetNativeWindow())
    return;
  // The menu bar's item rules first, so that the window's own rules have the last word on an item.
  if (XiBrWindowImp* browser = XiBrWindowOf(window); browser && browser->GetMenuSet())
    browser->GetMenuSet()->ApplyRulesToWindow(*window);
  // The window's own rules apply without a menu bar too: most of them enable controls.
  for (const XiBrChange& rule : rules_)
    rule->ApplyToWindow(*window, *context_);
}

void XiBrInterfaceImp::ApplyChanges(XiVariableList& changes) {
  if (IsTornDown())
    return;
  // The change actions follow the rows' modified state, which a save flips without changing a
  // value: the cycle runs even without changes.
  context_->RunChangeCycle(changes);
  changesApplied_ = 1;
  Refresh(changes);
  changesApplied_ = 0;
}

void XiBrInterfaceImp::RunPendingUpdates() {
  XI_OBJ* itf = GetXiObject();
  if (runningUpdates_ || !itf)
    return;
  // An operation may close the window: the interface stays until the pass ended.
  const XiBrInterface keep(this);
  runningUpdates_ = 1;
  xi_operations_run(itf);
  runningUpdates_ = 0;
}

void XiBrInterfaceImp::BindHookContext() {
  WatchTables();
  if (const XiBrHook hook = XiBrHookImp::Of(*this))
    hook->SetContext(*context_);
}

void XiBrInterfaceImp::BindAndOpen() {
  const XiBrHook hook = XiBrHookImp::Of(*this);
  hook->Bind(*context_);
  hook->Open();
  if (IsTornDown())
    return;
  RefreshMenuState();
  if (!attached_) {
    context_->Attach();
    attached_ = 1;
  }
}

XiResWindow XiBrInterfaceImp::BuildWindow(XiResNodeReader& reader, const XiString& name) {
  const XiBrWindow window = XiBrWindowImp::Read(reader, XiWindow(), name.IsEmpty() ? reader.GetSourceName() : name,
                                                XiResAction(), XiResAction());
  return XiResWindow(window.Get());
}

bool XiBrInterfaceImp::OpenWindow(const XiResWindow& window) {
  if (!window)
    return false;
  if (XiBrWindowImp* browser = XiBrWindowOf(window.Get()))
    return browser->OpenWindow();
  if (!window->CreateWindow())
    return false;
  if (window->GetInterface()->IsKindOf(StaticClassId()))
    static_cast<XiBrInterfaceImp&>(*window->GetInterface()).BindAndOpen();
  XiBrWatchOpenedWindow(XiWindow(window.Get()));
  return true;
}

XiString FormatValueForDisplay(const XiValue& value) {
  if (!value)
    return XiString();
  const XiValueType& type = value->GetType();
  if (!type || !type->IsKindOf(XiDbDomainImp::StaticClassId()))
    return value.AsString();
  const XiDbValidateDef& validation = static_cast<const XiDbDomainImp&>(*type).GetValidation();
  if (!validation)
    return value.AsString();
  XiString text;
  return XiDbValidateDefImp::FormatValueText(*validation, text, value);
}

XiResVariableContext XiBrInterfaceImp::ReadingScopeFor(const XiHandle<XiImp>& itf) {
  if (itf && itf->IsKindOf(StaticClassId()))
    return XiResVariableContext(&static_cast<XiBrInterfaceImp&>(*itf).GetContext());
  if (XiBrApplication* application = XiBrApplication::Instance())
    return XiResVariableContext(application->GetContext().Get());
  return XiResVariableContext(new XiResVariableContextImp());
}
