// The run-time list's model: construction from the resource, the view and
// the current row, the columns, and the binding and opening of the hook
// protocol.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/control/XiIdList.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinSystem.h"
#include "resources/nodes/XiErrorReference.h"

XI_DEFINE_IDENTITY(XiBrAbstractListImp)
XI_DEFINE_IDENTITY(XiBrListImp)
XI_DEFINE_IDENTITY(XiBrListHookImp)
XI_DEFINE_IDENTITY(XiBrListClientImp)

namespace {

// Properties of the list base.
constexpr int32_t kDoubleClickId = 3026;
constexpr int32_t kActivateId = 3163;
constexpr int32_t kSelectId = 3456;
constexpr int32_t kDeselectId = 3457;
constexpr int32_t kPopupMenuId = 3627;
// Properties of the list.
constexpr int32_t kTableId = 3008;
constexpr int32_t kViewId = 3152;
constexpr int32_t kRowNameId = 3350;
constexpr int32_t kLinkId = 3211;
constexpr int32_t kLeaveRowId = 3295;
constexpr int32_t kEnterRowId = 3296;
constexpr int32_t kChangedRowId = 3314;
constexpr int32_t kClickedColumnId = 3685;
// The keywords of the new-row mode.
constexpr int32_t kNewRowTopKeyword = 1513;
constexpr int32_t kNewRowBottomKeyword = 1515;
constexpr int32_t kNewRowNoneKeyword = 3629;
constexpr int32_t kBottomId = 1515;
//! The system colours of the rows: the text and the background of text controls.
constexpr int32_t kSystemText = 7;
constexpr int32_t kSystemBackground = 1;
constexpr int32_t kRightId = 1516;

XI_LIST_DEF* ListDefinition(const XiControlImp& list) {
  XI_OBJ_DEF* definition = list.GetDefinition();
  return definition && definition->type == XIT_LIST ? static_cast<XI_LIST_DEF*>(definition->v) : nullptr;
}

} // namespace

// ---- the list base

bool XiBrAbstractListImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kDoubleClickId: XiResActionGroup::Create(doubleClickActions_, reader, scope); return true;
  case kActivateId: XiResActionGroup::Create(activateActions_, reader, scope); return true;
  case kSelectId: XiResActionGroup::Create(selectActions_, reader, scope); return true;
  case kDeselectId: XiResActionGroup::Create(deselectActions_, reader, scope); return true;
  case kPopupMenuId: popupMenuName_ = reader.GetName(); return true;
  default: return false;
  }
}

void XiBrAbstractListImp::OnDoubleClick(bool) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    (void)doubleClickActions_.ExecuteIfSet(static_cast<XiBrInterfaceImp&>(*itf).GetContext(), XiValue());
}

void XiBrAbstractListImp::OnButton(const XiControl& control) {
  const XiControl self(this); // the actions may close the window, which lets its controls go
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    (void)activateActions_.ExecuteIfSet(static_cast<XiBrInterfaceImp&>(*itf).GetContext(), XiValue());
  XiListImp::OnButton(control);
}

void XiBrAbstractListImp::Open() {
  isOpen_ = 1;
  if (showPending_) {
    SetShown(true);
    showPending_ = 0;
  }
}

void XiBrAbstractListImp::Bind(XiBrContextImp& context) {
  for (const XiResActionGroup* group :
       {&doubleClickActions_, &activateActions_, &linkActions_, &selectActions_, &deselectActions_})
    group->BindIfSet(context);
}

void XiBrAbstractListImp::BeginUpdate() {
  wasShown_ = IsShown() ? 1 : 0;
  SetShown(false);
}

void XiBrAbstractListImp::EndUpdate() {
  if (!wasShown_)
    return;
  if (isOpen_)
    SetShown(true);
  else
    showPending_ = 1;
}

bool XiBrAbstractListImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, popupMenuName_); }

void XiBrAbstractListImp::OnContextClick(XiPointEvent& event) {
  if (XiBrShowContextMenu(*this, popupMenuName_, &event.point))
    return;
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->OnContextClick(event);
}

void XiBrAbstractListImp::RefreshRow(XiRowImp& row) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!itf || itf->IsFocusChanging() || !cellTextModified_) {
    row.Redraw(row.GetRect());
    return;
  }
  // The focus is the cell being typed into: its column's cell is left as the user sees it.
  const XiControl focus = itf->GetFocusControl();
  const XiControl editedColumn = focus && focus->IsKindOf(XiCellImp::StaticClassId())
                                     ? static_cast<XiCellImp&>(*focus).GetColumn()
                                     : XiControl();
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (!child || child.Get() == editedColumn.Get() || !child->IsKindOf(XiColumnImp::StaticClassId()))
      continue;
    if (const XiHandle<XiCellImp> cell = static_cast<XiColumnImp&>(*child).GetCell(row.GetRowNumber()))
      cell->Redraw(cell->GetRect());
  }
}

// ---- the list client

void XiBrListClientImp::RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) {
  if (list_)
    list_->OnRecordInserted(table, newRow);
}

void XiBrListClientImp::RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (list_)
    list_->OnRecordChanged(table, oldRow, newRow);
}

void XiBrListClientImp::RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) {
  if (list_)
    list_->OnRecordDeleted(table, oldRow);
}

void XiBrListClientImp::TableRefreshed(XiDbTableImp& table, XiDbRowImp*) {
  if (list_)
    list_->OnTableRefreshed(table);
}

// ---- construction

XiBrListImp::XiBrListImp(const XiHandle<XiImp>& itf)
    : XiBrAbstractListImp(0, 0, 0, 0), listClient_(new XiBrListClientImp(this)) {
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    context_ = &static_cast<XiBrInterfaceImp&>(*itf).GetContext();
  readingScope_ = XiBrInterfaceImp::ReadingScopeFor(itf);
  // The rows' text and background are the system's until the resource gives colours of its own.
  if (XI_LIST_DEF* definition = ListDefinition(*this)) {
    definition->color_1 = XinColorSystemGet(kSystemText);
    definition->color_2 = XinColorSystemGet(kSystemBackground);
  }
}

XiBrListImp::~XiBrListImp() {
  listClient_->Detach();
  if (view_)
    view_->RemoveClient(listClient_.Get());
  currentRecord_ = nullptr;
}

void XiBrListImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& itf) {
  auto* made = new XiBrListImp(itf);
  if (MakeReading(result, reader, made, itf, OwnPropertyReader()))
    made->KeepOneLinePerRow();
  return result;
}

XiControl& XiBrListImp::MakeReading(XiControl& result, XiResNodeReader& reader, XiBrListImp* made,
                                    const XiHandle<XiImp>& itf, const OwnPropertyReader& own,
                                    const std::function<void()>& afterReading) {
  int32_t bottom = -1, right = -1;
  MakeResRead(result, reader, made, [&](XiBrListImp& list) {
    if (own && own(reader))
      return true;
    // The list's definition keeps a height and a width rather than a bottom and a right edge.
    if (reader.GetPropertyId() == kBottomId) {
      bottom = reader.GetShort();
      return true;
    }
    if (reader.GetPropertyId() == kRightId) {
      right = reader.GetShort();
      return true;
    }
    return list.ReadProperty(reader, itf);
  });
  if (afterReading)
    afterReading();
  made->readingScope_.Clear();
  if (!made->SetUpRowSources(reader.GetErrorSink()))
    (void)reader.ReportInvalidValue(); // a selection table needs a view over a keyed table
  if (!made->view_ && !made->viewDefinitionRead_ && made->NeedsView())
    ReportResMessage(reader, kMsgNoView); // the list stays, without rows (a view definition reported its own)
  if (XI_LIST_DEF* definition = ListDefinition(*made)) {
    if (bottom > definition->pos_v)
      definition->height = int16_t(bottom - definition->pos_v);
    if (right > definition->pos_h)
      definition->width = int16_t(right - definition->pos_h);
  }
  return result;
}

bool XiBrListImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  // A column kind of the lists makes a column of the element.
  if (HasListColumnMaker(reader.GetPropertyId())) {
    const XiControl column = MakeListColumn(reader.GetPropertyId(), reader, XiHandle<XiImp>(this), itf);
    if (column)
      AddControl(column);
    return true;
  }
  switch (reader.GetPropertyId()) {
  case kTableId: ReadTableName(reader); return true;
  case kViewId: ReadViewDefinition(reader); return true;
  case kRowNameId: SetRowName(reader.GetName()); return true;
  case kLinkId: XiResActionGroup::Create(linkActions_, reader, readingScope_); return true;
  case kEnterRowId: XiResActionGroup::Create(enterRowActions_, reader, readingScope_); return true;
  case kLeaveRowId: XiResActionGroup::Create(leaveRowActions_, reader, readingScope_); return true;
  case kChangedRowId: XiResActionGroup::Create(changedRowActions_, reader, readingScope_); return true;
  case kClickedColumnId: clickedColumnTarget_.ReadFrom(reader); return true;
  case kRowCountId: rowCountTarget_.ReadFrom(reader); return true;
  case kNewRowModeId:
    // Only the plain list keeps a new-row line: a list of another kind refuses the property.
    if (ClassId() != StaticClassId())
      return false;
    ReadNewRowMode(reader);
    return true;
  case kSearchId: ReadSearchSettings(reader); return true;
  case kRowDropId:
    ReadRowDrop(reader);
    // Marked rows can be dragged onto the window's lists, which report the drop.
    SetOptionK(true);
    SetOptionL(true);
    return true;
  case xi_br_props::kDragAndDrop:
    dropInfo_ = XiBrDropInfo(new XiBrDropInfoImp(reader, readingScope_));
    // Marked rows can be dragged out of the list: the list manager reports the drag's start.
    SetOptionM(true);
    SetOption1739(true);
    return true;
  default:
    if (ReadSelectionProperty(reader) || ReadChangeRuleProperty(reader) || ReadInlineTable(reader, itf))
      return true;
    if (XiBrAbstractListImp::ReadProperty(reader, readingScope_))
      return true;
    return ReadResCommonProperties(reader, XiControl(this));
  }
}

XiExprContextImp* XiBrListImp::NameScope() const {
  return context_ ? static_cast<XiExprContextImp*>(context_) : readingScope_.Get();
}

void XiBrListImp::ReadTableName(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  XiExprContextImp* scope = NameScope();
  const XiDbTable table = XiBrContextImp::ResolveDottedName(scope, name, nullptr);
  if (!table) {
    (void)reader.ReportInvalidValue();
    return;
  }
  if (view_) {
    ReportResMessage(reader, kMsgSecondView); // the first view stays
    return;
  }
  SetView(XiDbView(new XiDbViewImp(*table)), reader.GetOrigin());
}

bool XiBrListImp::ReadInlineTable(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (!FindTableKind(reader.GetPropertyId()))
    return false;
  // The table belongs to the application's database, else to the first open one of the window's context.
  XiBrApplication* application = XiBrApplication::Instance();
  XiDbDatabase database = application ? XiBrContextImp::GetContextDatabase(application->GetContext().Get())
                                      : XiDbDatabase();
  if (!database)
    database = XiBrContextImp::GetFirstDatabase(NameScope());
  XiDbContextImp* scope = context_;
  const XiDbTable table = database ? database->MakeTable(reader, scope, true) : XiDbTable();
  if (!table)
    return true; // the table's definition reported its own faults
  if (view_) {
    ReportResMessage(reader, kMsgSecondView); // the first view stays
    return true;
  }
  // The window keeps the table while it is open; the list shows it.
  const XiDbTable registered = itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId())
                                   ? static_cast<XiBrInterfaceImp&>(*itf).AddTable(table)
                                   : table;
  inlineTable_ = registered;
  SetView(XiDbView(new XiDbViewImp(*registered)), reader.GetOrigin());
  return true;
}

void XiBrListImp::ReadNewRowMode(XiResNodeReader& reader) {
  // A list that preselects by key has no new-row line.
  if (preselectByKey_) {
    ReportResMessage(reader, kMsgPreselectionNewRow);
    return;
  }
  switch (reader.GetKeyword()) {
  case kNewRowTopKeyword: newRowMode_ = NewRowMode::Top; break;
  case kNewRowBottomKeyword: newRowMode_ = NewRowMode::Bottom; break;
  case kNewRowNoneKeyword: newRowMode_ = NewRowMode::None; break;
  default: return; // a keyword of no mode leaves the mode as it was
  }
  MakeNewRowGroup();
}

void XiBrListImp::ReadViewDefinition(XiResNodeReader& reader) {
  if (view_)
    ReportResMessage(reader, kMsgSecondView); // the new view replaces it
  XiExprContextImp* scope = NameScope();
  const XiDbView view = XiDbViewImp::CreateFromProperties(reader, scope, nullptr);
  viewDefinitionRead_ = 1;
  if (view)
    SetView(view, reader.GetOrigin());
}

// ---- view and current row

void XiBrListImp::SetView(const XiDbView& view, const XiResErrorReference& origin) {
  if (view_)
    view_->RemoveClient(listClient_.Get());
  const bool usable = view && view->GetRowGroup() && view->GetRowGroup()->GetMainTable();
  view_ = usable ? view : XiDbView();
  for (const XiBrChange& rule : changeRules_)
    rule->SetView(view_);
  SetCurrentRecord(nullptr);
  newRowRecord_ = nullptr;
  newRowGroup_.Clear();
  if (!view_) {
    // The window's scripts no longer see a current row of the list.
    if (context_ && currentRowGroup_)
      (void)context_->RemoveRow(currentRowGroup_.Get(), nullptr); // false: it was never declared
    currentRowGroup_.Clear();
    return;
  }
  currentRowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*view_->GetRowGroup()));
  NameErrorsAfter(origin);
  MakeNewRowGroup();
  SetRowName(rowName_);
  view_->AddClient(XiDbClient(listClient_.Get()));
  clientHidden_ = 0;
  if (const XiDbRow row = currentRowGroup_->GetMainRow())
    row->Clear();
  currentRowGroup_->SaveOriginalValues();
  for (const XiHandle<XiBrColumnImp>& column : columnDefinitions_)
    column->BindFieldByName(view_->GetRowGroup());
}

void XiBrListImp::NameErrorsAfter(const XiResErrorReference& origin) {
  if (!origin)
    return;
  // Errors of expressions evaluated in the list's row then name the list's resource;
  // they still reach the sink the row's scope reported into.
  XiExprContextImp& scope = currentRowGroup_->GetContext();
  scope.SetErrorSink(XiExprErrorSink(new XiErrorReferenceImp(scope.GetErrorSink(), origin)));
}

void XiBrListImp::LeaveViewAtDestruction() {
  context_ = nullptr;
  SetView(XiDbView(), XiResErrorReference());
}

void XiBrListImp::ShowTable(const XiDbTable& table, const XiResErrorReference& origin) {
  SetView(table ? XiDbView(new XiDbViewImp(*table)) : XiDbView(), origin);
  inlineTable_ = table; // after the view: an earlier table goes once the view over it has
}

void XiBrListImp::SetRowName(const XiString& name) {
  rowName_ = name;
  if (!view_ || name.IsEmpty())
    return;
  view_->Rename(name);
  if (currentRowGroup_)
    currentRowGroup_->RenameMainRow(name);
}

XiDbTable XiBrListImp::GetMainTable() const {
  const XiDbRowGroup group = GetRowGroup();
  return group && group->GetMainTable() ? XiDbTable(group->GetMainTable()) : XiDbTable();
}

XiDbRowGroup XiBrListImp::CopyOfViewGroup() const {
  const XiDbRowGroup group = GetRowGroup();
  return group ? XiDbRowGroup(new XiDbRowGroupImp(*group)) : XiDbRowGroup();
}

// ---- columns

void XiBrListImp::AddControl(const XiControl& control) {
  if (!control)
    return;
  if (!control->IsKindOf(XiBrColumnImp::StaticClassId())) {
    AddChild(control);
    return;
  }
  const XiHandle<XiBrColumnImp> column(static_cast<XiBrColumnImp*>(control.Get()));
  column->SetList(this);
  if (view_)
    column->BindFieldByName(view_->GetRowGroup());
  columnDefinitions_.push_back(column);
  if (column->IsVisible())
    ShowColumnCopyLast(*column); // the shown columns keep the resource's order
}

void XiBrListImp::ShowColumnCopyLast(XiBrColumnImp& definition) {
  const XiHandle<XiBrColumnImp> shown = definition.Clone();
  if (XI_OBJ_DEF* object = shown->GetDefinition())
    static_cast<XI_COLUMN_DEF*>(object->v)->sort_number = int16_t((ChildCount() + 1) * 10);
  AddChild(XiControl(shown.Get()));
}

std::vector<int32_t> XiBrListImp::RemoveAllChildren() {
  std::vector<int32_t> removed;
  for (int32_t count = ChildCount(); count > 0; --count) {
    const XiControl child = GetChild(0);
    if (!child)
      break;
    removed.push_back(child->GetId());
    RemoveShownColumn(child);
    if (ChildCount() >= count)
      break;
  }
  return removed;
}

XiBrColumnImp& XiBrListImp::ColumnDefinitionAt(int32_t index) const { return *columnDefinitions_[size_t(index)]; }

void XiBrListImp::KeepOneLinePerRow() {
  if (IsCreated())
    return;
  for (const XiHandle<XiBrColumnImp>& column : columnDefinitions_)
    if (column->IsMultiLine())
      return;
  SetLinesPerRow(1);
}

XiHandle<XiBrColumnImp> XiBrListImp::FindColumnById(int32_t id) const {
  for (const XiHandle<XiBrColumnImp>& column : columnDefinitions_) {
    if (column->GetId() == id)
      return column;
  }
  return XiHandle<XiBrColumnImp>();
}

void XiBrListImp::AssignIds(XiIdListImp& list) {
  if (GetId() < 1)
    SetId(list.TakeNextId());
  size_t definition = 0;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (!child || !child->IsKindOf(XiBrColumnImp::StaticClassId())) {
      if (child)
        child->AssignIds(list);
      continue;
    }
    // The definitions up to the next shown one take their ids; the shown copy takes that one's.
    while (definition < columnDefinitions_.size()) {
      XiBrColumnImp& column = *columnDefinitions_[definition++];
      if (column.GetId() < 1)
        column.SetId(list.TakeNextId());
      if (column.IsVisible()) {
        child->SetId(column.GetId());
        break;
      }
    }
  }
  for (; definition < columnDefinitions_.size(); ++definition) {
    if (columnDefinitions_[definition]->GetId() < 1)
      columnDefinitions_[definition]->SetId(list.TakeNextId());
  }
  // A search column given by its position is known by the id of the child there from now on.
  if (searchColumnPosition_ > 0 && searchColumnPosition_ <= ChildCount())
    if (const XiControl child = GetChild(searchColumnPosition_ - 1))
      SetSearchColumnId(child->GetId());
  searchColumnPosition_ = 0;
}

bool XiBrListImp::RegisterIds(const XiHandle<XiInterfaceImp>& itf) {
  if (idsChecked_)
    return true;
  bool ok = RegisterOwnId(itf);
  // A hidden column's id is only checked: the copy shown later enters it, as removing a shown copy frees it.
  std::vector<int32_t> checkedOnly;
  for (const XiHandle<XiBrColumnImp>& column : columnDefinitions_) {
    if (!column->RegisterIds(itf))
      ok = false;
    else if (itf && !column->IsVisible() && column->GetId() > 0)
      checkedOnly.push_back(column->GetId());
  }
  for (const int32_t hidden : checkedOnly)
    (void)itf->GetIdList().Release(hidden);
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && !child->IsKindOf(XiBrColumnImp::StaticClassId()) && !child->RegisterIds(itf))
      ok = false;
  }
  idsChecked_ = ok ? 1 : 0;
  return ok;
}

XiControl XiBrListImp::FindChildById(int32_t id) const {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->GetId() == id)
      return child;
  }
  return XiControl();
}

void XiBrListImp::SetClickedColumn(const XiHandle<XiBrColumnImp>& column) {
  if (!clickedColumnTarget_.GetExpression() || !context_)
    return;
  if (!column) {
    XiValue none = XiValue::InitFromLong(0);
    none->SetNull(true);
    (void)clickedColumnTarget_.EvaluateInto(*context_, none);
    return;
  }
  for (size_t index = 0; index < columnDefinitions_.size(); ++index) {
    if (columnDefinitions_[index]->GetId() == column->GetId()) {
      (void)clickedColumnTarget_.EvaluateInto(*context_, XiValue::InitFromLong(int32_t(index)));
      return;
    }
  }
}

XiHandle<XiBrColumnImp> XiBrListImp::GetClickedColumn() {
  if (!clickedColumnTarget_.GetExpression() || !context_)
    return XiHandle<XiBrColumnImp>();
  const XiValue value = clickedColumnTarget_.Evaluate(*context_, false);
  if (!value || value->IsNull())
    return XiHandle<XiBrColumnImp>();
  const int32_t index = value.AsLong();
  if (index < 0 || index >= ColumnDefinitionCount())
    return XiHandle<XiBrColumnImp>();
  return columnDefinitions_[size_t(index)];
}

bool XiBrListImp::GetRowByIndex(int32_t row, XiDbRow& out) const {
  const XiBrListRow* record = RecordAtRow(row);
  if (!record || !record->position)
    return false;
  out = record->position->GetMainRow();
  return bool(out);
}

void XiBrListImp::SetFilter(const XiExpr& condition) {
  if (view_)
    view_->SetFilter(condition);
}

XiDbArrayPosition XiBrListImp::FindFieldPosition(const XiString& name) const {
  const XiDbRowGroup group = GetRowGroup();
  return group ? group->ResolveColumnName(name, false, XiError()) : XiDbArrayPosition();
}

void XiBrListImp::AddChild(const XiControl& child) {
  const bool createdHere = child && IsCreated() && !child->IsCreated();
  XiBrAbstractListImp::AddChild(child);
  if (!createdHere || !child->IsCreated() || !context_)
    return;
  if (child->IsKindOf(XiBrColumnImp::StaticClassId())) {
    auto& column = static_cast<XiBrColumnImp&>(*child);
    if (isBound_)
      column.BindExpressions(*context_, cellRows_.Get());
    if (isOpen_)
      column.Open();
    // The lists kept in step with this one show their column at that position again.
    if (XiBrInterfaceImp* itf = GetBrInterface(); itf && isOpen_)
      itf->SyncColumnAdded(*this, column.GetId());
    return;
  }
  const XiHandle<XiHookImp> hook = child->MakeHook(XiBrHookImp::StaticClassId());
  if (!hook || !hook->IsKindOf(XiBrHookImp::StaticClassId()))
    return;
  auto& browserHook = static_cast<XiBrHookImp&>(*hook);
  if (isBound_)
    browserHook.Bind(*context_);
  if (isOpen_)
    browserHook.Open();
}

// ---- the hook's operations

XiHandle<XiHookImp> XiBrListImp::MakeHook(XiClassId hookClass) {
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrListHookImp(this));
  return XiBrAbstractListImp::MakeHook(hookClass);
}

void XiBrListImp::SetContext(XiBrContextImp& context) { context_ = &context; }

void XiBrListImp::Bind(XiBrContextImp& context) {
  context_ = &context;
  const XiResVariableContext scope(&context);
  XiDbRowGroup cellRows;
  if (view_) {
    (void)view_->Bind(scope);
    cellRows = CopyOfViewGroup();
    cellRows->GetContext().SetParent(scope);
    cellRows_ = cellRows;
  }
  if (currentRowGroup_)
    currentRowGroup_->GetContext().SetParent(scope);
  XiBrAbstractListImp::Bind(context);
  for (const XiResActionGroup* group : {&enterRowActions_, &leaveRowActions_, &changedRowActions_, &defaultActions_})
    group->BindIfSet(context);
  for (XiResActionArgument* argument : {&rowCountTarget_, &clickedColumnTarget_}) {
    if (argument->GetSourceExpression() && !argument->Bind(context))
      argument->SetExpression(XiExpr());
  }
  // The preselection keys are the list's link arguments too: the chosen row's key goes into them.
  if (!HasLinkArguments() && KeysAreLinkArguments()) {
    for (const XiResActionArgument& key : preselectionKeys_)
      AddLinkArgument(key);
  }
  // A single-selection list without link arguments chooses its current record.
  if (GetOption1665() && !HasLinkArguments() && KeysAreLinkArguments())
    MakeCurrentRecordRow(currentRecordRow_);
  BindSelection(context);
  CheckPreselectionKeys(context);
  // The type-ahead target takes the typed text: it names a variable or a field, else it is dropped.
  if (searchArgument_.GetSourceExpression() &&
      (!searchArgument_.Bind(context) || !searchArgument_.GetExpression()->IsVariable()))
    searchArgument_.SetExpression(XiExpr());
  BindDropInfo(context);
  BindRowDrop(context);
  // No sort indicator of the framework list is reset here: its sort column is the type-ahead column
  // (1724), and the list manager draws no indicator of its own. The headings' sort images follow the
  // view's order at open (RefreshSortIndicators), so a column that does not lead it shows none.
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->IsKindOf(XiBrColumnImp::StaticClassId()))
      static_cast<XiBrColumnImp&>(*child).BindExpressions(context, cellRows_.Get());
  }
  isBound_ = 1;
}

void XiBrListImp::Open() {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->IsKindOf(XiBrColumnImp::StaticClassId()))
      static_cast<XiBrColumnImp&>(*child).Open();
  }
  AssignRowCount(false);
  AssignSelectedCount(false);
  // Keys that name no variable of a plain value are dropped: they could not take the record's key back.
  if (preselectionUnusable_) {
    preselectionKeys_.clear();
    preselectByKey_ = 0;
  }
  if (context_) {
    for (const XiBrChange& rule : changeRules_)
      rule->Bind(*context_);
  }
  XiBrAbstractListImp::Open();
  SetSearchColumnId(searchColumnId_); // the created list manager reports the typed text
  // Rows the list manager read before the columns were open show no text: they are read again.
  Restart();
  if (PreselectionKeysHoldValues())
    PositionOnPreselection(true, XiDbRowGroup());
  RefreshSortIndicators();
  // The window opens on the first record: what shows the current row shows it, before the user picks one.
  if (!currentRecord_)
    SetCurrentRowByIndex(0);
  else if (positionedByPreselection_)
    AimFirstFocusAtCurrentRow();
  FocusPendingCell();
  UpdateChangeRules();
}

void XiBrListHookImp::Refresh(const XiVariableList& changes) {
  list_->OnContextChanged(changes);
  if (!list_->IsOpen())
    return;
  for (int32_t index = 0; index < list_->ChildCount(); ++index) {
    const XiControl child = list_->GetChild(index);
    if (child && child->IsKindOf(XiBrColumnImp::StaticClassId()))
      static_cast<XiBrColumnImp&>(*child).Refresh(changes);
  }
}
