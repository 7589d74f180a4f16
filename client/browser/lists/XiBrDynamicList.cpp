/*
 * Builds a list's view and columns at run time from a table name that an expression yields.
 * Reading the resource stores the source, the fixed column count and a template column; binding
 * ties the source to the window's context. After that a rebuild starts from the opening, for a
 * constant source, or from the hook, when changed values touch the source. Each rebuild compares
 * the name with the one last shown, and only a different name replaces columns, cell rows and
 * view, in that order.
 */
#include "client/browser/lists/XiBrDynamicList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbTable.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiIdList.h"
#include "host/native/XinGeometry.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrDynamicListImp)
XI_DEFINE_IDENTITY(XiBrDynamicListHookImp)

XiBrDynamicListHookImp::XiBrDynamicListHookImp(XiBrDynamicListImp* list) : XiBrListHookImp(list), dynamic_(list) {}

void XiBrDynamicListHookImp::Refresh(const XiVariableList& changes) {
  // The rebuild comes first because the inherited refresh walks the child controls: this way it
  // reaches the new columns, not those about to go.
  dynamic_->OnValuesChanged(changes);
  XiBrListHookImp::Refresh(changes);
}

XiBrDynamicListImp::XiBrDynamicListImp(const XiHandle<XiImp>& itf) : XiBrListImp(itf) {}

XiBrDynamicListImp::~XiBrDynamicListImp() {
  templateColumn_.Clear();
  currentTableName_ = XiString();
}

void XiBrDynamicListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrDynamicListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  auto* made = new XiBrDynamicListImp(itf);
  // MakeReading offers each property to this lambda first; what it declines goes to the browser
  // list's ReadProperty.
  return MakeReading(result, reader, made, itf,
                     [made, &itf](XiResNodeReader& child) { return made->ReadDynamicProperty(child, itf); });
}

bool XiBrDynamicListImp::ReadDynamicProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  if (HasListColumnMaker(id)) {
    // A column of the element is the template of the generated ones; another control made so goes.
    const XiControl made = MakeListColumn(id, reader, XiHandle<XiImp>(this), itf);
    if (made && made->IsKindOf(XiBrColumnImp::StaticClassId())) {
      templateColumn_ = XiHandle<XiBrColumnImp>(static_cast<XiBrColumnImp*>(made.Get()));
      templateColumn_->SetList(this);
    }
    // True even when no column came out: on false the browser list would read the same id and show
    // the template as an ordinary column.
    return true;
  }
  switch (id) {
  case kFixedColumnsId:
    // Kept in a field as well, since RebuildColumns applies the count again to each new set of
    // columns.
    fixedColumns_ = reader.GetShort();
    SetFixedColumns(fixedColumns_);
    return true;
  case kSourceId: source_.ReadFrom(reader); return true;
  case kRowNameId:
    // No view is there yet to rename: only the name is kept, for the views made later.
    SetRowName(reader.GetName());
    return true;
  default: return false;
  }
}

void XiBrDynamicListImp::Bind(XiBrContextImp& context) {
  XiBrListImp::Bind(context);
  // A list without a source counts as bound; only a source that fails to bind gives 0.
  sourceBound_ = !source_.GetSourceExpression() || source_.Bind(context) ? 1 : 0;
}

void XiBrDynamicListImp::Open() {
  XiBrListImp::Open();
  const XiExpr& source = source_.GetExpression();
  // A constant source reads no variable, so no later change would trigger the rebuild; it has to
  // happen here.
  if (!source || !source->IsConstant())
    return; // the first change that the source reads builds the columns
  if (templateColumn_) {
    // The template's copy joins the list for a moment, so that every child kind is known to go.
    AddChild(XiControl(templateColumn_->Clone().Get()));
    RemoveAllColumns();
  }
  RebuildColumns();
}

void XiBrDynamicListImp::OnValuesChanged(const XiVariableList& changes) {
  XiBrContextImp* context = GetContext();
  const XiExpr& source = source_.GetExpression();
  // Changes the source does not read end here, so the expression is not evaluated for them.
  if (context && source && changes.IsReferencedBy(source, *context))
    RebuildColumns();
}

XiHandle<XiHookImp> XiBrDynamicListImp::MakeHook(XiClassId hookClass) {
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrDynamicListHookImp(this));
  return XiBrListImp::MakeHook(hookClass);
}

void XiBrDynamicListImp::RebuildColumns() {
  XiBrContextImp* context = GetContext();
  if (!context || !source_.GetExpression())
    return;
  const XiValue value = source_.Evaluate(*context, false);
  const XiString name = value ? value.AsString() : XiString();
  // Stands before the comparison so that the list refills even when the table stays the same.
  Refresh();
  if (name == currentTableName_)
    return;
  // Recorded before the name is resolved: a name that is no table empties the list once, and
  // yielding it again does not repeat the work.
  currentTableName_ = name;
  // Taken while the old columns still stand, for the comparison of right edges at the end.
  const XiRect old = GetRect();
  // The old definitions must go before the view changes, because SetView binds every definition
  // still held to the new view's fields by name.
  RemoveAllColumns();
  // ShowTableView returns early without a view, so the former table's cell rows are dropped here.
  SetCellRows(XiDbRowGroup());
  const XiDbTable table = XiBrContextImp::ResolveDottedName(context, name, GetGlobalScopeHandle().Get());
  ShowTableView(table);
  if (table) {
    for (int32_t index = 0; index < table->GetFieldCount(); ++index) {
      const XiHandle<XiBrColumnImp> column = MakeFieldColumn(*table->FieldAt(index), index);
      // The definition stays with the list while a clone of it becomes the child. With no children
      // left, the first clone gets sort number 10, the second 20.
      AppendColumnDefinition(column);
      ShowColumnCopyLast(*column); // the shown columns keep the fields' order
    }
  }
  SetFixedColumns(fixedColumns_);
  Refresh();
  RepaintVacatedStrip(old);
}

void XiBrDynamicListImp::ShowTableView(const XiDbTable& table) {
  SetView(table ? XiDbView(new XiDbViewImp(*table)) : XiDbView(), XiResErrorReference());
  // Read back from the list because SetView refuses a view without a main table and leaves none.
  const XiDbView& view = GetView();
  XiBrContextImp* context = GetContext();
  if (!view || !context)
    return;
  // The list's own Bind ran before this view existed, so the view and its row scopes get the
  // window's context here.
  const XiResVariableContext scope(context);
  (void)view->Bind(scope);
  GetCurrentRowGroup()->GetContext().SetParent(scope);
  // A copy of the group, so that filling cells does not disturb the current row. It must be in
  // place before columns are added, as AddChild binds their expressions against the cell rows.
  const XiDbRowGroup cellRows(new XiDbRowGroupImp(*view->GetRowGroup()));
  cellRows->EnsureSavedRows();
  if (const XiDbRow main = cellRows->GetMainRow())
    main->Clear();
  // Saved after the clearing, so the empty values count as the originals.
  cellRows->SaveOriginalValues();
  cellRows->GetContext().SetParent(scope);
  SetCellRows(cellRows);
}

XiHandle<XiBrColumnImp> XiBrDynamicListImp::MakeFieldColumn(const XiDbFieldImp& field, int32_t index) {
  const XiHandle<XiBrColumnImp> column = templateColumn_ ? templateColumn_->Clone()
                                                         : XiHandle<XiBrColumnImp>(new XiBrColumnImp());
  column->SetList(this);
  // The view has one main row, at 0; the field's index picks the value within it.
  column->SetFieldPosition(XiDbArrayPosition(new XiDbArrayPositionImp(0, index)));
  int32_t characters = 0, pixels = 0;
  if (const XiValueType& type = field.GetType()) {
    characters = type->GetDisplayWidth();
    column->SetTextLength(characters);
    if (type->IsKindOf(XiDbDomainImp::StaticClassId()))
      pixels = static_cast<const XiDbDomainImp&>(*type).GetWidth();
  }
  const XiString title = field.GetDescription().IsEmpty() ? field.GetName() : field.GetDescription();
  // A heading or width that the template brings is kept; only missing ones are derived from the
  // field.
  if (column->GetHeading().IsEmpty())
    column->SetText(title);
  // A domain's own width wins. Otherwise 12 display characters under a title measuring 5 give 8 *
  // 12 = 96 pixels.
  if (column->GetWidth() == 0)
    column->SetPixelWidth(pixels ? pixels
                                 : kPixelsPerCharacter * std::max(characters, XiBrColumnImp::TextWidth(title)));
  // A new id of the window's, free again so that the column registers it as it is created.
  if (const XiHandle<XiInterfaceImp> itf = GetInterface()) {
    const int32_t id = itf->GetIdList().TakeNextId();
    (void)itf->GetIdList().Release(id);
    column->SetId(id);
  }
  return column;
}

void XiBrDynamicListImp::RemoveAllColumns() {
  (void)RemoveAllChildren(); // their ids are not asked for: the definitions go too
  ClearColumnDefinitions();
  if (IsCreated())
    (void)ClearSelection();
  DropFreeRecords();
}

void XiBrDynamicListImp::RepaintVacatedStrip(const XiRect& old) {
  const XiRect now = GetRect();
  XinWindow* window = GetNativeWindow();
  if (!window || now.right >= old.right)
    return;
  // The members run top, left, bottom, right. If the right edge moves from 400 to 320, the strip
  // spans 320 to 400 over the old height.
  const XinRect strip{old.top, now.right, old.bottom, old.right};
  XinWindowRectInvalidate(window, &strip);
}
