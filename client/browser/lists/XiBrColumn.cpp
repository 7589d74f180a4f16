/*
 * Builds list columns from resource elements, binds them to row fields or expressions, and fills
 * in what a cell shows when the list draws it. A column is read property by property, then bound
 * once, then opened; a cell asked for before that stays unfilled, and opening redraws the column.
 * Values go from the current row or a record's own position into the list's row scope, where the
 * cell's expressions are evaluated, and from there into the cell request. The base class carries
 * buttons, menus, validation and the heading, read-only and tooltip arguments; the browser column
 * adds fields, sorting, colours, fonts and bitmaps. When window variables change, the column shows
 * its dependent expressions again and redraws itself if its cells are affected.
 */
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrCell.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbTextControl.h"
#include "framework/app/XiInterface.h"
#include "framework/lists/XiListDefView.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "xi/XiListCalls.h"

#include <algorithm>
#include <limits>
#include <string>

XI_DEFINE_IDENTITY(XiBrAbstractColumnImp)
XI_DEFINE_IDENTITY(XiBrColumnImp)

namespace {

// Property ids that the ReadProperty methods switch on. Some also serve as element ids when a
// column describes itself: WriteDescription writes the row-number flag under 3037 and the value
// under 3022.
constexpr int32_t kRowNumberId = 3037;
constexpr int32_t kToolTipId = 1754;
constexpr int32_t kHeadingId = 1065;
constexpr int32_t kReadOnlyId = 1548;
constexpr int32_t kValueId = 3022;
constexpr int32_t kTitleId = 3024;
constexpr int32_t kSecondTitleId = 3050;
// The base's properties.
constexpr int32_t kButtonId = 3031;
constexpr int32_t kValueListItemId = 3036;
constexpr int32_t kHeadingMenuId = 3627;
constexpr int32_t kCellMenuId = 3641;
constexpr int32_t kValidationBlockId = 3139;
constexpr int32_t kEmptyIsNullId = 3330;
// Of a cell button's composite.
constexpr int32_t kButtonKindId = 3325;
constexpr int32_t kButtonIconId = 3027;
constexpr int32_t kButtonFlagId = 3032;
constexpr int32_t kActionsId = 3294;
constexpr int32_t kButtonBitmapId = 3452;
constexpr int32_t kButtonKeysId = 3986;
// Of a validation block.
constexpr int32_t kValueVariableId = 3500;
// Of the browser column.
constexpr int32_t kTypeNameId = 2039;
constexpr int32_t kValidationId = 2067;
constexpr int32_t kPictureValidationId = 2068;
constexpr int32_t kColorItemId = 3045;
constexpr int32_t kFontItemId = 3047;
constexpr int32_t kHeadingActionsId = 3417;
constexpr int32_t kSortableId = 3434;
constexpr int32_t kSortFieldId = 3438;
constexpr int32_t kExpressionBitmapId = 3606;
constexpr int32_t kSecondTextId = 3760;
constexpr int32_t kLeaveCheckId = 3810;
constexpr int32_t kEvenRowBackgroundId = 4002;
constexpr int32_t kOddRowBackgroundId = 4003;
constexpr int32_t kNewRowBackgroundId = 4004;
constexpr int32_t kNewRowTextId = 4005;
//! The framework column's widths: in characters, in characters with its range, in pixels.
constexpr int32_t kWidthIds[] = {1554, 1555, 1731};
//! Messages: a sort field the view does not hold (its name, the field's), a sort field without a view.
constexpr int32_t kMsgSortFieldNotFound = 2028;
constexpr int32_t kMsgSortFieldWithoutView = 3034;
//! The button kinds by their keywords (3033, 3034, 3493).
constexpr int32_t kKindKeywords[] = {3033, 3034, 3493};
//! Control attributes: a value list shows icons; cells that take no focus; a picture validation.
constexpr int32_t kValueListMask = 131072;
constexpr int32_t kNoFocusMask = 16384;
constexpr int32_t kPictureMask = 16;
constexpr int32_t kDomainFlagMask = 8;
// Elements of a column's description.
constexpr int32_t kIdElement = 1050;
constexpr int32_t kVisibleElement = 1758;
constexpr int32_t kHeadingElement = 1065;

//! One element holding the value.
//! A value element. It is not ended: End closes the open composite, which would end the
//! column's element (and the list's after it) there.
bool WriteElement(XiResElementWriter& writer, int32_t id, const XiValue& value) {
  // A failed BeginById skips the value. Callers chain the results with &&, so a description stops
  // at the first element that cannot be written.
  return writer.BeginById(id) && writer.AddValue(value);
}

//! The gap between a control's top-left corner and a context menu opened by key.
constexpr int32_t kMenuInset = 5;
//! The text length of a row-number column.
constexpr int32_t kRowNumberLength = 8;

//! The heading without its mnemonic marks: "&" makes the next character literal, a trailing one goes.
XiString WithoutAmpersands(const XiString& text) {
  // Traced: "A&&B" gives "A&B", because the first mark makes the second a plain character;
  // "&File&" gives "File", because the last mark has nothing after it.
  std::string out;
  const std::string in = text.GetText();
  for (size_t index = 0; index < in.size(); ++index) {
    if (in[index] == '&') {
      // The index moves onto the character after the mark before the push below, so the bounds
      // test has to come first; otherwise a trailing mark would read past the text.
      if (++index >= in.size())
        break;
    }
    out.push_back(in[index]);
  }
  return XiString(out.c_str());
}

//! The domain of the value's type; null for another type.
XiDbDomainImp* DomainOf(const XiValue& value) {
  // The kind test is what makes the cast below valid. Callers take null as "no domain": no
  // validation, no width in pixels and no colour rules come from the type.
  if (!value || !value->GetType() || !value->GetType()->IsKindOf(XiDbDomainImp::StaticClassId()))
    return nullptr;
  return static_cast<XiDbDomainImp*>(value->GetType().Get());
}

//! Reads the argument; a constant one is evaluated once, applied at once and dropped.
template <class Apply>
void ReadArgumentApplyingConstant(XiResActionArgument& argument, XiResNodeReader& reader, Apply apply) {
  argument.ReadFrom(reader);
  const XiExpr& source = argument.GetSourceExpression();
  XiValue value;
  // A constant whose evaluation fails keeps its expression and goes on to binding like one that is
  // not constant.
  if (!source || !source->IsConstant() || !EvaluateResArgument(argument, value))
    return;
  apply(value);
  // With the expression gone, Bind and ShowExpressions have nothing left to do for this argument,
  // so a later refresh does not set the constant again over a text or flag changed in the
  // meantime.
  argument.SetExpression(XiExpr());
}

} // namespace

// ---- the column base

bool XiBrAbstractColumnImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // False hands the property back to the caller. The browser column looks at its own ids first,
  // comes here next, and gives what is still unknown to the framework column.
  switch (reader.GetPropertyId()) {
  case kButtonId: ReadButtonSettings(reader, scope); return true;
  case kValueListItemId:
    // Items keep the order of the resource. That order counts, because FormatCell takes the first
    // item that matches the value.
    valueList_.push_back(XiHandle<XiBrCellIconImp>(new XiBrCellIconImp(reader)));
    SetAttribute(kValueListMask, true);
    return true;
  case kHeadingMenuId: headingMenuName_ = reader.GetName(); return true;
  case kCellMenuId: cellMenuName_ = reader.GetName(); return true;
  case kValidationBlockId: ReadValidationBlock(reader, scope); return true;
  case kEmptyIsNullId: emptyStoresNull_ = reader.GetBool() ? 1 : 0; return true;
  case kRowNumberId:
    // Such a column has no field to take a text length from, so a fixed one is set here.
    // FormatCell later writes the row's index as the text.
    rowNumber_ = 1;
    SetTextLength(kRowNumberLength);
    return true;
  case kToolTipId: toolTipArgument_.ReadFrom(reader); return true;
  case kHeadingId:
    ReadArgumentApplyingConstant(headingArgument_, reader, [&](const XiValue& value) { SetText(value.AsString()); });
    return true;
  case kReadOnlyId:
    ReadArgumentApplyingConstant(readOnlyArgument_, reader,
                                 [&](const XiValue& value) { SetReadOnly(value.AsBool()); });
    return true;
  default: return false;
  }
}

void XiBrAbstractColumnImp::ReadButtonSettings(XiResNodeReader& reader, const XiResVariableContext& scope) {
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kButtonKindId: {
      const int32_t keyword = reader.GetKeyword();
      // The kind is the keyword's place in the table plus one: 3033 gives 1, 3034 gives 2, 3493
      // gives 3. Zero remains for a column without a button, which is what MakeReading tests for,
      // so the order of the table must not change.
      const auto found = std::find(std::begin(kKindKeywords), std::end(kKindKeywords), keyword);
      if (found == std::end(kKindKeywords))
        (void)reader.ReportInvalidValue(); // the kind stays as it was
      else
        buttonKind_ = int32_t(found - std::begin(kKindKeywords)) + 1;
      return true;
    }
    case kButtonIconId: buttonIconId_ = reader.GetShort(); return true;
    case kButtonFlagId: buttonFlag_ = reader.GetBool() ? 1 : 0; return true;
    case kActionsId: XiResActionGroup::Create(buttonActions_, reader, scope); return true;
    case kButtonBitmapId: ReadResBitmap(reader, ResApplicationName(), buttonBitmap_, true); return true;
    case kButtonKeysId: buttonKeys_ = reader.GetBool() ? 1 : 0; return true;
    default: return false;
    }
  });
}

void XiBrAbstractColumnImp::ReadValidationBlock(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // An element that is not a composite leaves the validation actions and the value variable as
  // they were.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kActionsId: XiResActionGroup::Create(validationActions_, reader, scope); continue;
    case kValueVariableId:
      valueVariable_.ReadFrom(reader);
      hasValueVariable_ = 1;
      continue;
    default: break;
    }
    // The block ends at the first child it does not know: that one is reported, the rest skipped.
    (void)reader.ReportUnexpectedProperty();
    // The remaining children are still consumed one by one, so that the reader leaves the block at
    // its end. Returning at once would leave them to be taken for properties of the column.
    SkipResElement(reader);
    while (reader.Next())
      SkipResElement(reader);
    return;
  }
}

// The parent counts first. The stored list serves a column that is not a child of a list, for
// instance while its properties are read, after MakeReading has set it. The result can be null,
// and the callers test for that.
XiBrListImp* XiBrAbstractColumnImp::GetList() const {
  const XiControl parent = const_cast<XiBrAbstractColumnImp*>(this)->GetParent();
  if (parent && parent->IsKindOf(XiBrListImp::StaticClassId()))
    return static_cast<XiBrListImp*>(parent.Get());
  return list_;
}

// A created column is resized through the toolkit; before creation the width goes into the
// definition. Both of its widths are written: the one in characters is truncated by the division,
// while pixel_width keeps the exact number, which GetPixelWidth prefers. The fields are 16 bits
// wide, so the width has to fit there.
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

// The definition's pixel width is cleared because GetPixelWidth prefers it whenever it is not
// zero: an old 120 would hide the width just given. SetPixelWidth, by contrast, writes both fields
// so that they agree. The interface is told the result in pixels, whatever unit the caller used.
void XiBrAbstractColumnImp::SetWidth(int32_t width) {
  XiColumnImp::SetWidth(width);
  // The width just given counts at creation, not a pixel width set before it.
  if (XI_COLUMN_DEF* definition = IsCreated() ? nullptr : ColumnDef())
    definition->pixel_width = 0;
  // Only a column the list shows is the interface's: a definition kept for the list's configuration is not.
  const XiControl parent = GetParent();
  if (!parent || !parent->IsKindOf(XiBrListImp::StaticClassId()))
    return;
  auto& list = static_cast<XiBrListImp&>(*parent);
  if (XiBrInterfaceImp* itf = list.GetBrInterface())
    (void)itf->OnColumnSized(list, GetId(), GetPixelWidth());
}

int32_t XiBrAbstractColumnImp::GetPixelWidth() {
  const XiListDefView<XI_COLUMN_DEF> settings(*this, XIT_COLUMN);
  // A definition given only a width in units counts 8 units a character, as 8 pixels do.
  return settings->pixel_width ? settings->pixel_width : settings->width;
}

// Before creation the length is raised to at least 2 and stored in 16 bits, so a display width of
// 0 or 1 becomes 2. A created column passes the number on as given.
void XiBrAbstractColumnImp::SetTextLength(int32_t characters) {
  if (IsCreated()) {
    xi_set_buf_size(GetXiObject(), characters);
    return;
  }
  if (XI_OBJ_DEF* definition = GetDefinition())
    static_cast<XI_COLUMN_DEF*>(definition->v)->text_size = int16_t(std::max(2, characters));
}

// Before creation the heading exists only in the definition, so it is read from there; a missing
// one gives an empty string. This lets binding and copying ask for the heading in either state.
XiString XiBrAbstractColumnImp::GetHeading() {
  if (IsCreated())
    return GetText();
  const XI_OBJ_DEF* definition = GetDefinition();
  const char* text = definition ? static_cast<const XI_COLUMN_DEF*>(definition->v)->heading_text : nullptr;
  return XiString(text ? text : "");
}

// A null cell empties the handle. The owner given to the wrapper is the list, not this column;
// without a list the cell stays without an owner.
void XiBrAbstractColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  out = cell ? XiHandle<XiCellImp>(new XiBrCellImp(*cell)) : XiHandle<XiCellImp>();
  if (out && GetList())
    out->SetOwner(XiControl(GetList()));
}

// The framework handles the event first, and its refusal ends the matter. After that the
// interface's answer is the result; a column without a list or an interface accepts the event.
bool XiBrAbstractColumnImp::OnColumnEvent(const XiControl& control, XiColumnEvent& event) {
  if (!XiColumnImp::OnColumnEvent(control, event))
    return false;
  XiBrListImp* list = GetList();
  XiBrInterfaceImp* itf = list ? list->GetBrInterface() : nullptr;
  // The event carries the width in the list's width units first (characters where the interface counts
  // widths so), in pixels second: the interface hears pixels, as from SetWidth.
  return itf ? itf->OnColumnSized(*list, GetId(), event.second) : true;
}

// Expects a freshly made column that still has its definition, because that is written to without
// a test. Action groups are cloned and arguments copied one by one, since binding works on them in
// place; value-list items are shared through their handles. The bound and opened flags and the
// validators are left out, so the copy has to be bound and opened itself.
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
  valueList_ = other.valueList_;
  buttonActions_ = other.buttonActions_.CloneGroup();
  validationActions_ = other.validationActions_.CloneGroup();
  buttonFlag_ = other.buttonFlag_;
  buttonKind_ = other.buttonKind_;
  buttonIconId_ = other.buttonIconId_;
  buttonBitmap_ = other.buttonBitmap_;
  rowNumber_ = other.rowNumber_;
  variableLength_ = other.variableLength_;
  emptyStoresNull_ = other.emptyStoresNull_;
  validation_ = other.validation_;
  valueVariable_.InitCopy(other.valueVariable_);
  hasValueVariable_ = other.hasValueVariable_;
  headingMenuName_ = other.headingMenuName_;
  cellMenuName_ = other.cellMenuName_;
  buttonKeys_ = other.buttonKeys_;
  headingArgument_.InitCopy(other.headingArgument_);
  readOnlyArgument_.InitCopy(other.readOnlyArgument_);
  toolTipArgument_.InitCopy(other.toolTipArgument_);
}

// Makes sure that the name the validation stores the value under exists. The variable's own
// expression text is the name, so the caller must have checked that there is one. Only when no
// scope from the context outwards knows the name is it declared there, with the type of the
// column's value; without a known type nothing is declared.
void XiBrAbstractColumnImp::DeclareValueVariable(XiBrContextImp& context) {
  const XiValueType type = GetValueType();
  if (!type)
    return;
  const XiString name = valueVariable_.GetSourceExpression()->GetTextInStyle(XiExprStyle::Script);
  // A variable of an enclosing scope (the application's) receives the value as it is.
  for (const XiResVariableContextImp* scope = &context; scope; scope = scope->GetParent())
    if (scope->FindVariable(name))
      return;
  (void)context.AddVariable(XiResVariable(new XiResScriptVariableImp(name, type)), true);
}

// Runs once; the flag set at the end turns later calls into no-ops. An argument that does not bind
// loses its expression, so later steps pass over it instead of evaluating something unbound.
void XiBrAbstractColumnImp::Bind(XiBrContextImp& context) {
  if (bound_)
    return;
  buttonActions_.BindIfSet(context);
  if (hasValueVariable_ && valueVariable_.GetSourceExpression()) {
    // The declaration must come before the binding below, which has to find the name.
    DeclareValueVariable(context);
    if (!valueVariable_.Bind(context))
      valueVariable_.SetExpression(XiExpr());
  }
  // Bound after the value variable is declared, so that actions which mention it can resolve the
  // name.
  validationActions_.BindIfSet(context);
  for (XiResActionArgument* argument : {&headingArgument_, &readOnlyArgument_, &toolTipArgument_}) {
    if (argument->GetSourceExpression() && !argument->Bind(context))
      argument->SetExpression(XiExpr());
  }
  bound_ = 1;
}

// Shows the heading, read-only state and tooltip as their expressions now give them. A null list
// of changes, as from Open, means all of them; otherwise just those that depend on a changed
// variable are evaluated. Without a list context nothing happens.
void XiBrAbstractColumnImp::ShowExpressions(const XiVariableList* changes) {
  XiBrListImp* list = GetList();
  XiBrContextImp* context = list ? list->GetContext() : nullptr;
  if (!context)
    return;
  const auto wanted = [&](const XiResActionArgument& argument) {
    return argument.GetExpression() && (!changes || XiBrDependsOn(argument, *changes, *context));
  };
  if (wanted(headingArgument_))
    XiBrShowArgument(headingArgument_, *context, false, [&](const XiString& text) { SetText(text); });
  if (wanted(readOnlyArgument_)) {
    // An evaluation without a result leaves the read-only state as it is, instead of counting as
    // false.
    const XiValue value = readOnlyArgument_.Evaluate(*context, false);
    if (value)
      SetReadOnly(value.AsBool());
  }
  if (wanted(toolTipArgument_))
    XiBrShowArgument(toolTipArgument_, *context, true, [&](const XiString& text) { SetToolTip(text); });
}

// The flag is set last. A cell that is asked for while the expressions are still being shown
// counts as too early and is not filled.
void XiBrAbstractColumnImp::Open() {
  ShowExpressions(nullptr);
  opened_ = 1;
}

void XiBrAbstractColumnImp::Refresh(const XiVariableList& changes) { ShowExpressions(&changes); }

bool XiBrAbstractColumnImp::WriteDescription(XiResElementWriter& writer) {
  return WriteElement(writer, kIdElement, XiValue::InitFromLong(GetId())) &&
         WriteElement(writer, kVisibleElement, XiValue::InitFromBool(IsVisible() ? 1 : 0));
}

// With a validation but no validator yet, one is created first on a fresh string control, so that
// there is something to take the format. With neither, the call does nothing.
void XiBrAbstractColumnImp::ChangeFormat(const XiDbValidateFormat& format) {
  if (validation_ && !currentEditor_)
    validation_->CreateValidator(currentEditor_, XiDbTextControl(new XiDbStringControlImp()));
  if (currentEditor_)
    (void)currentEditor_->ApplyFormat(format); // a validator without a template keeps its own format
}

void XiBrAbstractColumnImp::SetReadOnly(bool readOnly) { SetAttribute(kReadOnlyAttribute, readOnly); }

void XiBrAbstractColumnImp::RunButtonAction() {
  XiBrListImp* list = GetList();
  if (buttonActions_ && list && list->GetContext())
    (void)buttonActions_.ExecuteIfSet(*list->GetContext(), XiValue()); // the button's status is not asked
}

// Serves a menu opened by key. A column without a cell menu of its own leaves the answer to the
// list.
bool XiBrAbstractColumnImp::ShowPopupMenu() {
  XiBrListImp* list = GetList();
  if (cellMenuName_.IsEmpty())
    return list ? list->ShowPopupMenu() : false;
  // The menu opens beside the control that holds the focus: the cell being edited.
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // Without a focused control the column's own rectangle stands in. For a control at left 40, top
  // 100 the menu opens at 45, 105.
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  const XiRect rect = focus ? focus->GetRect() : GetRect();
  XiPoint point;
  point.h = rect.left + kMenuInset;
  point.v = rect.top + kMenuInset;
  return XiBrShowContextMenu(*this, cellMenuName_, &point);
}

// Decides between three targets. A click inside the heading's rectangle, edges included, concerns
// the heading menu; a click elsewhere goes to the list when the column has no cell menu; otherwise
// the clicked row gets the focus and the cell menu opens.
void XiBrAbstractColumnImp::OnContextClick(XiPointEvent& event) {
  XiBrListImp* list = GetList();
  const auto passOn = [&] {
    // The qualified name calls the base list's handler directly, without virtual dispatch, so an
    // override in XiBrListImp does not run for this click.
    if (list)
      list->XiBrAbstractListImp::OnContextClick(event);
  };
  // The toolkit can tell the heading's rectangle only for a column that exists on screen; before
  // creation this step is skipped.
  if (XI_OBJ* column = IsCreated() ? GetXiObject() : nullptr) {
    XinRect heading{};
    xi_column_heading_rect(column, &heading);
    if (event.point.h >= heading.left && event.point.h <= heading.right && event.point.v >= heading.top &&
        event.point.v <= heading.bottom) {
      // When no heading menu is shown, the list gets the click. Either way the cells are not
      // considered any more.
      if (!XiBrShowContextMenu(*this, headingMenuName_, &event.point))
        passOn();
      return;
    }
  }
  if (cellMenuName_.IsEmpty() || !list) {
    passOn();
    return;
  }
  // RowAtPoint and FocusCell take a column as its place among the list's children, so that place
  // is looked up first.
  int32_t index = 0;
  while (index < list->ChildCount() && list->GetChild(index).Get() != this)
    ++index;
  const int32_t row = list->RowAtPoint(index, event.point);
  if (row < 0)
    return; // below the last row: no menu, and nothing for the list either
  // The menu is about the clicked row: the focus moves into it first.
  if (list->RecordAtRow(row) != list->GetCurrentRecord() && !FocusRowForMenu(*list, row, index))
    return;
  (void)XiBrShowContextMenu(*this, cellMenuName_, &event.point);
}

bool XiBrAbstractColumnImp::TakesFocus() { return !HasAttribute(kNoFocusMask) && IsEnabled(); }

// Moves the focus into the clicked row, preferably in this column. If the column takes no focus,
// the first column on show that does is used. False tells the caller not to open the menu.
bool XiBrAbstractColumnImp::FocusRowForMenu(XiBrListImp& list, int32_t row, int32_t index) {
  int32_t target = TakesFocus() ? index : -1;
  const int32_t fixed = list.GetFixedColumns();
  const int32_t firstShown = list.GetFirstVisibleColumn();
  for (int32_t other = 0; target < 0 && other < list.ChildCount(); ++other) {
    XiControlImp* child = list.GetChild(other).Get();
    // Fixed columns stay in view and the others are shown from firstShown on. With one fixed
    // column and firstShown 4, the places tried are 0, 4, 5 and so on; 1 to 3 are scrolled out,
    // and focusing one of them would scroll the list under the menu.
    if ((other < fixed || other >= firstShown) && child && child->IsKindOf(XiBrAbstractColumnImp::StaticClassId()) &&
        static_cast<XiBrAbstractColumnImp*>(child)->TakesFocus())
      target = other;
  }
  if (target < 0) {
    XiString text;
    (void)GetString(text, kMsgNoFocusColumn);
    (void)XiError(new XiBrErrorNoteImp())->Report(kCodeNoFocusColumn, text);
    return false;
  }
  // The list can refuse the move. The menu must not open then, because it would act on a row that
  // is not the current one.
  if (!list.FocusCell(row, target)) {
    XinBeep();
    return false;
  }
  return true;
}

void XiBrAbstractColumnImp::StoreValue(const XiBrListRow& row, const XiValue& value) {
  const XiDbColumn column = GetFieldColumn(row);
  // A missing value is not an empty one: a null handle leaves the field untouched.
  if (column && value) {
    XiValue target = column->GetValue();
    target.CopyFrom(value);
  }
}

// Puts an image into the request and tells whether there was one. A bitmap wins over an icon, and
// an icon id of -1 means none.
bool XiBrAbstractColumnImp::ShowImage(XiCellRequest& request, int32_t iconId, const XiBitmap& bitmap) const {
  if (!bitmap && iconId == -1)
    return false;
  // This button kind takes its image in the second slots, the same ones that FormatCell fills with
  // the button's own picture beforehand.
  if (buttonKind_ == kFullButton) {
    if (bitmap)
      request.secondBitmap = bitmap;
    else
      request.secondWord = iconId;
    return true;
  }
  if (bitmap)
    request.bitmap = bitmap;
  else
    request.word = iconId;
  return true;
}

// Turns a value into the cell's text, through the column's validation when there is one. A missing
// validation is taken from the domain of the value and then kept, so it shapes the cells drawn
// later as well, not just this one.
void XiBrAbstractColumnImp::ShowValueText(XiCellRequest& request, const XiValue& value) {
  if (!validation_) {
    if (const XiDbDomainImp* domain = DomainOf(value))
      validation_ = domain->GetValidation();
  }
  XiString text;
  if (validation_) {
    // One validator shows every cell of the column; only the text control is the cell's own.
    const XiDbTextControl control(new XiDbStringControlImp());
    // The validator is kept between cells, so it has to be pointed at the new control before it
    // shows the value; otherwise it would write into the control of the cell drawn before.
    if (displayValidator_)
      displayValidator_->SetControl(control);
    else
      validation_->CreateValidator(displayValidator_, control);
    if (displayValidator_)
      displayValidator_->ShowValue(value);
    control->GetText(text);
  } else {
    text = FormatValueForDisplay(value);
  }
  // These columns give the length per cell: "abc" gives 3, while a text of 40000 characters is cut
  // to 32767, the largest value the field holds. For other columns maximumLength is left alone.
  if (variableLength_) {
    // The request's length is 16 bits wide: a longer text is cut there.
    const std::string whole = text.GetText();
    const size_t length = std::min<size_t>(whole.size(), size_t(std::numeric_limits<int16_t>::max()));
    if (length < whole.size())
      text = XiString(whole.substr(0, length).c_str());
    request.maximumLength = int16_t(length);
  }
  request.text = text;
}

// Fills in the button settings first, then the row number or the field's value. A column showing
// an expression gets no text here; FillCell adds that afterwards, because it needs the row scope.
void XiBrAbstractColumnImp::FormatCell(XiCellRequest& request, XiBrListRow& row) {
  if (!opened_)
    return;
  // The button kind travels in the request's alignment field, so this is no text alignment.
  request.alignment = buttonKind_;
  request.flag = buttonFlag_;
  // The button's bitmap wins over its icon, and an icon id of 0 or less means no icon.
  if (buttonBitmap_)
    request.secondBitmap = buttonBitmap_;
  else if (buttonIconId_ > 0)
    request.secondWord = buttonIconId_;
  if (!IsBoundToField()) {
    if (!rowNumber_)
      return;
    // An index of -1 means not known yet. It is looked up once and kept in the row, so later draws
    // skip the search. A record at place 0 is shown as 1; without a list the number is 0.
    if (row.index == -1) {
      XiBrListImp* list = GetList();
      row.index = list ? list->IndexOfRecord(row) + 1 : 0;
    }
    request.text = XiString(std::to_string(row.index).c_str());
    return;
  }
  const XiDbColumn column = GetFieldColumn(row);
  const XiValue value = column ? column->GetValue() : XiValue();
  if (!valueList_.empty()) {
    // The first match decides. If that item has neither bitmap nor icon, later items are not tried
    // and the value is shown as text.
    const auto item = std::find_if(valueList_.begin(), valueList_.end(),
                                   [&](const XiHandle<XiBrCellIconImp>& icon) { return icon->Matches(value); });
    // A matching item with an image shows it alone, unless the list asks for the text beside it.
    if (item != valueList_.end() && ShowImage(request, (*item)->GetIconId(), (*item)->GetBitmap()) &&
        !request.textWanted)
      return;
  }
  ShowValueText(request, value);
}

// ---- the browser column

void XiBrColumnImp::RegisterMaker(int32_t columnTypeId) { RegisterListColumnMaker(columnTypeId, &Make); }

XiControl& XiBrColumnImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                               const XiHandle<XiImp>& itf) {
  return MakeReading(result, reader, new XiBrColumnImp(), list, itf);
}

// Reads a column of this class or of a derived one that the caller has just created. The checks
// after the reading concern several properties together, and these can come in any order, so the
// checks cannot be made while a single property is read.
XiControl& XiBrColumnImp::MakeReading(XiControl& result, XiResNodeReader& reader, XiBrColumnImp* made,
                                      const XiHandle<XiImp>& list, const XiHandle<XiImp>& itf) {
  // The list must be known before the first property is read: a value looks up its field in the
  // list's row group, a sort field is searched in its view, and a type name is resolved through
  // its context.
  if (list && list->IsKindOf(XiBrListImp::StaticClassId()))
    made->SetList(static_cast<XiBrListImp*>(list.Get()));
  const XiResVariableContext scope = XiBrReadingScope(itf);
  MakeResRead(result, reader, made, [&](XiBrColumnImp& column) { return column.ReadProperty(reader, scope); });
  if (made->sortable_ && !made->fieldPosition_ && made->sortFields_.empty())
    made->sortable_ = 0; // nothing to sort by
  made->SetAttribute(kHeadingClickAttribute, true); // a click on the heading reaches the column
  if (made->HasAttribute(kNoFocusMask) && made->buttonKind_ != 0)
    ReportResMessage(reader, kMsgButtonWithoutFocus);
  return result;
}

// Reads one property. Some take effect at once and depend on what was read before: a value binds
// the column to its field, which a later validation asks for its type, and a title read before the
// heading keeps the heading from becoming the title.
bool XiBrColumnImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kValueId: {
    valueArgument_.ReadFrom(reader);
    // Two copies with separate duties: valueArgument_ keeps the expression as written, for finding
    // the field and for the description, while the row copy is bound in the row scope and
    // evaluated for the cells.
    rowValueArgument_.InitCopy(valueArgument_);
    if (const XiDbRowGroup group = FieldRowGroup())
      BindFieldByName(group);
    return true;
  }
  case kTitleId:
  // Both ids fill the same title, so the one read last wins.
  case kSecondTitleId: title_ = reader.GetString(); return true;
  case kHeadingId: {
    (void)XiBrAbstractColumnImp::ReadProperty(reader, scope);
    // Keeps BindFieldByName from replacing this heading with the field's.
    ownHeading_ = 1;
    // A heading given by an expression is not applied until Open, so its text does not show up
    // here and gives neither title nor width.
    const XiString heading = GetHeading();
    if (title_.IsEmpty())
      title_ = heading;
    // The heading gives the width only to a column that was given none.
    if (!heading.IsEmpty() && GetWidth() == 0)
      SetPixelWidth(TextWidth(heading) * kPixelsPerCharacter);
    return true;
  }
  case kTypeNameId: ReadTypeName(reader); return true;
  case kValidationId:
  case kPictureValidationId: ReadValidationDefinition(reader); return true;
  case kColorItemId: colorItems_.push_back(XiHandle<XiBrCellColorImp>(new XiBrCellColorImp(reader))); return true;
  case kFontItemId: fontItems_.push_back(XiHandle<XiBrCellFontImp>(new XiBrCellFontImp(reader))); return true;
  case kExpressionBitmapId:
    expressionBitmaps_.push_back(XiHandle<XiBrCellExpressionBitmapImp>(new XiBrCellExpressionBitmapImp(reader)));
    return true;
  case kHeadingActionsId: XiResActionGroup::Create(headingActions_, reader, scope); return true;
  case kSortableId: sortable_ = reader.GetBool() ? 1 : 0; return true;
  case kSortFieldId: ReadSortField(reader); return true;
  case kSecondTextId:
    secondTextArgument_.ReadFrom(reader);
    // As with the value, the row copy is the one evaluated for cells; the other is bound in the
    // list's context.
    rowSecondTextArgument_.InitCopy(secondTextArgument_);
    return true;
  case kLeaveCheckId:
    leaveCheck_ = std::make_unique<XiBrLeaveCheck>();
    leaveCheck_->ConstructFromNode(reader, scope);
    return true;
  case kEvenRowBackgroundId: evenRowBackground_.ReadFrom(reader); return true;
  case kOddRowBackgroundId: oddRowBackground_.ReadFrom(reader); return true;
  case kNewRowBackgroundId: newRowBackground_.ReadFrom(reader); return true;
  case kNewRowTextId: newRowText_.ReadFrom(reader); return true;
  default:
    // The order matters: sort images, then the shared column base, then the framework. A width id
    // is merely noted on the way and still reaches ApplyProperty, which sets the width.
    if (ReadSortImage(reader) || XiBrAbstractColumnImp::ReadProperty(reader, scope))
      return true;
    if (std::ranges::find(kWidthIds, reader.GetPropertyId()) != std::end(kWidthIds))
      ownWidth_ = 1; // a width of the resource's own outlasts binding the column to its field
    return ApplyProperty(reader); // the framework column's own properties (widths, flags, fonts)
  }
}

// Gives the column a value of the named domain. MakeOwnValue keeps such a value, so the named type
// takes precedence over the one derived from the expression. An unknown name is reported and
// leaves the own value as it was.
void XiBrColumnImp::ReadTypeName(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  XiBrListImp* list = GetList();
  XiExprContextImp* context = list ? static_cast<XiExprContextImp*>(list->GetContext()) : nullptr;
  const XiDbDomain domain = XiBrContextImp::FindDomain(context, name, nullptr);
  if (!domain) {
    (void)reader.ReportInvalidValue();
    return;
  }
  ownValue_ = XiValue::InitOfType(XiValueType(domain.Get()));
}

void XiBrColumnImp::ReadValidationDefinition(XiResNodeReader& reader) {
  // Taken before the definition is read, because the reader moves on while reading it and the id
  // is needed again at the end.
  const int32_t id = reader.GetPropertyId();
  const XiDbRowGroup group = FieldRowGroup();
  XiValueType type;
  // The definition is read for a type: the field's if the column is bound, else that of the own
  // value. With neither the type stays null, so the value or type name has to precede the
  // validation in the resource to count here.
  if (fieldPosition_ && group) {
    const XiDbColumn column = group->GetColumn(*fieldPosition_);
    if (column && column->GetValue())
      type = column->GetValue()->GetType();
  } else if (ownValue_) {
    type = ownValue_->GetType();
  }
  if (!ReadValidateDefinition(validation_, reader, type)) {
    (void)reader.ReportUnexpectedProperty();
    SkipResElement(reader);
    return;
  }
  if (id == kPictureValidationId && validation_ && validation_->IsPicture())
    SetAttribute(kPictureMask, true);
}

// Sort fields are resolved to positions right away, so the list needs its view by now. A name that
// is not found is reported and left out; the other sort fields stay in their order.
void XiBrColumnImp::ReadSortField(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  XiBrListImp* list = GetList();
  if (!list || !list->GetView()) {
    ReportResMessage(reader, kMsgSortFieldWithoutView);
    return;
  }
  const XiDbArrayPosition position = list->FindFieldPosition(name);
  if (position) {
    sortFields_.push_back(position);
    return;
  }
  XiString text;
  GetString(text, kMsgSortFieldNotFound, list->GetView()->GetName().GetText(), name.GetText());
  (void)reader.ReportError(text);
}

// Members that record progress, such as the bound and opened flags, the pending redraw and the row
// scope, are not copied here, so binding and opening run for the copy as for a new column. A new
// member read from the resource has to be added here or in CopyBaseFrom, or copies lose it.
XiHandle<XiBrColumnImp> XiBrColumnImp::Clone() {
  const XiHandle<XiBrColumnImp> copy(MakeEmpty());
  copy->CopyBaseFrom(*this);
  copy->title_ = title_;
  copy->colorItems_ = colorItems_;
  copy->fontItems_ = fontItems_;
  copy->ownColorItem_ = ownColorItem_;
  copy->ownFontItem_ = ownFontItem_;
  copy->fieldPosition_ = fieldPosition_;
  copy->visible_ = visible_;
  copy->ownHeading_ = ownHeading_;
  copy->ownWidth_ = ownWidth_;
  copy->valueArgument_.InitCopy(valueArgument_);
  copy->rowValueArgument_.InitCopy(rowValueArgument_);
  copy->ownValue_ = ownValue_;
  copy->headingActions_ = headingActions_.CloneGroup();
  copy->sortable_ = sortable_;
  std::copy(std::begin(sortIcons_), std::end(sortIcons_), std::begin(copy->sortIcons_));
  std::copy(std::begin(sortBitmaps_), std::end(sortBitmaps_), std::begin(copy->sortBitmaps_));
  copy->readOnlyRequest_ = readOnlyRequest_;
  copy->writeProtected_ = writeProtected_;
  copy->sortFields_ = sortFields_;
  copy->expressionBitmaps_ = expressionBitmaps_;
  copy->secondTextArgument_.InitCopy(secondTextArgument_);
  copy->rowSecondTextArgument_.InitCopy(rowSecondTextArgument_);
  copy->evenRowBackground_.InitCopy(evenRowBackground_);
  copy->oddRowBackground_.InitCopy(oddRowBackground_);
  copy->newRowBackground_.InitCopy(newRowBackground_);
  copy->newRowText_.InitCopy(newRowText_);
  if (leaveCheck_)
    copy->leaveCheck_ = std::make_unique<XiBrLeaveCheck>(*leaveCheck_);
  // The same rule as after reading: a column with neither a field nor sort fields cannot be
  // sortable.
  if (copy->sortable_ && !copy->fieldPosition_ && copy->sortFields_.empty())
    copy->sortable_ = 0;
  return copy;
}

XiDbRowGroup XiBrColumnImp::FieldRowGroup() const {
  XiBrListImp* list = GetList();
  return list ? list->GetRowGroup() : XiDbRowGroup();
}

void XiBrColumnImp::StoreValue(const XiBrListRow& row, const XiValue& value) {
  XiBrAbstractColumnImp::StoreValue(row, value);
  XiBrListImp* list = GetList();
  if (!fieldPosition_ || !value || !list || list->GetCurrentRecord() != &row || !list->GetCurrentRowGroup())
    return;
  // The row's record is the current one: the current row holds the value too.
  if (const XiDbColumn current = list->GetCurrentRowGroup()->GetColumn(*fieldPosition_)) {
    XiValue target = current->GetValue();
    target.CopyFrom(value);
  }
}

XiDbColumn XiBrColumnImp::GetFieldColumn(const XiBrListRow& row) const {
  if (!fieldPosition_)
    return XiDbColumn();
  XiBrListImp* list = GetList();
  // The current record is recognised by its address, not by its contents. Its values come from the
  // current row, which also holds entries not stored yet; other records are read at their own
  // position, and a row without one gives null.
  if (list && list->GetCurrentRecord() == &row && list->GetCurrentRowGroup())
    return list->GetCurrentRowGroup()->GetColumn(*fieldPosition_);
  return row.position ? row.position->GetColumn(*fieldPosition_) : XiDbColumn();
}

// Counts the characters of the longest line: "Order\nnumber" has lines of 5 and 6, so the result
// is 6. The last line has no line break after it, which is why it is compared once more in the
// return.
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

// Finds the field whose name is the value's expression text and takes from it what the resource
// did not give. A position found once is kept, so a later call just reads the field's settings
// again. An expression that names no field leaves the column unbound, to be evaluated per row
// instead.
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
  const XiDbDomainImp* domain = DomainOf(value);
  const int32_t displayWidth = value->GetType()->GetDisplayWidth();
  SetTextLength(displayWidth);
  const XiString fieldHeading = column->GetInfo() ? column->GetInfo()->GetHeading() : XiString();
  const XiString heading = ownHeading_ ? GetHeading() : fieldHeading;
  // Without a domain width the wider of data and heading counts: a display width of 10 and the
  // heading "Customer number" give 15 characters, which are then converted to pixels. A width from
  // the resource stays as it is.
  if (ownWidth_ == 0) {
    if (domain && domain->GetWidth() != 0)
      SetPixelWidth(domain->GetWidth()); // the domain's width is in pixels
    else
      SetPixelWidth(std::max(displayWidth, TextWidth(heading)) * kPixelsPerCharacter);
  }
  if (domain) {
    if (domain->GetFlagA())
      SetAttribute(kPictureMask, true);
    if (domain->GetFlagB())
      SetAttribute(kDomainFlagMask, true);
  }
  // A field without a heading gives its column name instead. Mnemonic marks are taken out, so
  // "&Name" becomes "Name".
  if (!ownHeading_)
    SetText(WithoutAmpersands(fieldHeading.IsEmpty() ? column->GetName() : fieldHeading));
  // The field's description replaces a title read earlier; a title read after the value replaces
  // the description in turn.
  if (column->GetInfo() && !column->GetInfo()->GetDescription().IsEmpty())
    title_ = column->GetInfo()->GetDescription();
  // Makes ShowValueText give the length of the text with each cell.
  if (value->GetTypeCode() == XiTypeCode::VarString)
    variableLength_ = 1;
}

void XiBrColumnImp::Bind(XiBrContextImp& context) {
  XiBrListImp* list = GetList();
  BindExpressions(context, list ? list->GetCellRows() : nullptr);
}

// Binds the column's expressions, each in the scope it is evaluated or tested in. A second call
// returns at once and does not exchange the row scope either, so the first call has to bring the
// right one.
void XiBrColumnImp::BindExpressions(XiBrContextImp& context, XiDbRowGroupImp* cellRows,
                                    XiDbRowGroupImp* currentRows) {
  if (bound_)
    return;
  cellRows_ = cellRows;
  // The expressions of a row are bound once, in the row scope, whose parent is the list's context:
  // they see the row's fields and the window's names, and a name they do not know is reported once.
  XiExprContextImp& rows = cellRows ? static_cast<XiExprContextImp&>(cellRows->GetContext())
                                    : static_cast<XiExprContextImp&>(context);
  XiBrListImp* list = GetList();
  if (!currentRows && list)
    currentRows = list->GetCurrentRowGroup().Get();
  XiExprContextImp& current = currentRows ? static_cast<XiExprContextImp&>(currentRows->GetContext()) : rows;
  const auto bindOrDrop = [](XiResActionArgument& argument, XiExprContextImp& scope) {
    if (argument.GetSourceExpression() && !argument.Bind(scope))
      argument.SetExpression(XiExpr());
  };
  // The value makes sense only per row. Without a row scope it is dropped rather than bound to the
  // window's names, and FillCell then shows no expression text.
  if (rowValueArgument_.GetSourceExpression() && !(cellRows && rowValueArgument_.Bind(rows)))
    rowValueArgument_.SetExpression(XiExpr());
  for (const XiHandle<XiBrCellExpressionBitmapImp>& bitmap : expressionBitmaps_)
    bitmap->Bind(rows);
  headingActions_.BindIfSet(context);
  // Colours from the domain serve only a column without colour items of its own. They have to be
  // added before the loop below, which binds them along with the others.
  if (colorItems_.empty())
    AddDomainColourItems();
  // The items are tested per row: the evaluated copies in the row scope, the dependency copies in the
  // current row's.
  for (const XiHandle<XiBrCellColorImp>& item : colorItems_)
    item->Bind(rows, current);
  for (const XiHandle<XiBrCellFontImp>& item : fontItems_)
    item->Bind(rows, current);
  bindOrDrop(rowSecondTextArgument_, rows);
  bindOrDrop(secondTextArgument_, context);
  for (XiResActionArgument* argument : {&evenRowBackground_, &oddRowBackground_, &newRowBackground_, &newRowText_})
    bindOrDrop(*argument, rows);
  if (leaveCheck_)
    leaveCheck_->Bind(context);
  // The base comes last because it sets the flag tested at the top. It returns early itself when
  // that flag is set, so setting it sooner would leave buttons, actions and headings unbound.
  XiBrAbstractColumnImp::Bind(context);
}

// Turns the colour rules of the field's domain into colour items of this column. For a domain
// "Amount" with the rule "Amount < 0" and a column showing "Order.Total", the item's condition
// becomes "Order.Total < 0".
void XiBrColumnImp::AddDomainColourItems() {
  const XiExpr& expression = valueArgument_.GetSourceExpression();
  const XiDbRowGroup group = fieldPosition_ && expression ? FieldRowGroup() : XiDbRowGroup();
  const XiDbColumn field = group ? group->GetColumn(*fieldPosition_) : XiDbColumn();
  XiDbDomainImp* domain = field ? DomainOf(field->GetValue()) : nullptr;
  if (!domain || domain->GetColorRuleCount() == 0)
    return;
  XiStringArray from(1);
  XiStringArray to(1);
  // The two arrays run in parallel: the name at a place in the first is replaced by the text at
  // the same place in the second.
  from.Append(domain->GetName());
  to.Append(expression->GetTextInStyle(XiExprStyle::Script));
  XiTypedArrayIter<XiDbDomainColor> rules = domain->GetColorRules();
  for (bool more = rules.First(); more; more = rules.Next()) {
    const XiDbDomainColor& rule = *rules.CurrentSlot();
    if (!rule || !rule->GetCondition())
      continue;
    const XiHandle<XiBrCellColorImp> item(new XiBrCellColorImp());
    // The condition speaks of the domain: here it means this column's value.
    const XiExpr condition = rule->GetCondition()->Clone();
    condition->RenameIdentifiers(from, to);
    item->SetConditionExpression(condition);
    // Either colour may be missing. ApplyItems tests for each, so a rule can change the text
    // colour alone.
    if (rule->GetFirstColor())
      item->SetForegroundExpression(rule->GetFirstColor()->Clone());
    if (rule->GetSecondColor())
      item->SetBackgroundExpression(rule->GetSecondColor()->Clone());
    // A rule that does not bind is dropped; its fault goes to a sink of its own.
    item->SetErrorInfo(XiError(new XiErrorImp()), XiResErrorReference());
    colorItems_.push_back(item);
  }
}

// Null means that no type can be told: there is no expression, or it yields an array, an object or
// something known only on evaluation. The column then gets no own value, and FillCell shows the
// evaluated value directly.
XiValueType XiBrColumnImp::ExpressionType() const {
  if (!valueArgument_.GetSourceExpression())
    return XiValueType();
  // The type as bound in the row scope, where the expression's names are known.
  const XiExpr& bound = rowValueArgument_.GetExpression();
  const XiExpr& expression = bound ? bound : valueArgument_.GetSourceExpression();
  // A plain string is widened to a variable-length one, since the expression can give texts of
  // differing length from row to row.
  XiExprType type = expression->GetTypeCode();
  if (type == XiExprType::String)
    type = XiExprType::VarString;
  // Arrays and objects have no value of their own kind, nor a type that is known only when evaluated.
  if (!IsValueExprType(type) || type == XiExprType::Array || type == XiExprType::Object)
    return XiValueType();
  const XiDbDomain domain(new XiDbDomainImp(ToTypeCode(type)));
  return XiValueType(domain.Get());
}

// Called from Open and not while reading, because the type is best known once the expression is
// bound. A value already made from a type name stays.
void XiBrColumnImp::MakeOwnValue() {
  if (ownValue_)
    return;
  if (const XiValueType type = ExpressionType())
    ownValue_ = XiValue::InitOfType(type);
}

// Asks the field first, then the own value, then the expression. The last step is needed during
// Bind, where the value variable is declared: Open has not made the own value yet at that point.
XiValueType XiBrColumnImp::GetValueType() {
  const XiDbRowGroup group = fieldPosition_ ? FieldRowGroup() : XiDbRowGroup();
  const XiDbColumn field = group ? group->GetColumn(*fieldPosition_) : XiDbColumn();
  if (field && field->GetValue())
    return field->GetValue()->GetType();
  return ownValue_ ? ownValue_->GetType() : ExpressionType();
}

// The steps guarded by the opened flag run at the first opening only; showing the expressions and
// checking write protection are repeated on later calls. The own value must exist before the
// validation is looked up, since an expression column finds its domain there.
void XiBrColumnImp::Open() {
  XiBrListImp* list = GetList();
  if (!opened_)
    MakeOwnValue();
  if (!opened_ && !validation_) {
    const XiDbRowGroup group = FieldRowGroup();
    const XiDbColumn current = fieldPosition_ && group ? group->GetColumn(*fieldPosition_) : XiDbColumn();
    const XiDbDomainImp* domain = DomainOf(current ? current->GetValue() : ownValue_);
    if (domain)
      validation_ = domain->GetValidation();
  }
  if (!opened_ && validation_ && list && list->GetContext()) {
    validation_->Bind(*list->GetContext());
    // A display length of the validation replaces the text length taken from the field; zero or
    // less means it gives none.
    if (validation_->GetDisplayLength() > 0)
      SetTextLength(validation_->GetDisplayLength());
  }
  XiBrAbstractColumnImp::Open();
  // Comes after the base has set the opened flag: before that, FillCell would again leave the
  // cells unfilled and just note another redraw.
  if (redrawPending_) {
    redrawPending_ = 0;
    Redraw(GetRect());
  }
  UpdateWriteProtection();
}

bool XiBrColumnImp::WriteDescription(XiResElementWriter& writer) {
  if (!XiBrAbstractColumnImp::WriteDescription(writer) ||
      !WriteElement(writer, kHeadingElement, XiValue::InitFromString(GetHeading())))
    return false;
  // A bound column is described by its field's name. If the field cannot be reached through the
  // current row, the value element is left out and the description still counts as written.
  if (fieldPosition_) {
    XiBrListImp* list = GetList();
    const XiDbRowGroup& current = list ? list->GetCurrentRowGroup() : XiDbRowGroup();
    const XiDbColumn column = current ? current->GetColumn(*fieldPosition_) : XiDbColumn();
    return !column || WriteElement(writer, kValueId, XiValue::InitFromString(column->GetName()));
  }
  if (rowNumber_ && !WriteElement(writer, kRowNumberId, XiValue::InitFromBool(1)))
    return false;
  const XiExpr& expression = valueArgument_.GetSourceExpression();
  return !expression ||
         WriteElement(writer, kValueId, XiValue::InitFromString(expression->GetTextInStyle(XiExprStyle::Script)));
}

// The request and the database's protection are kept apart, because either one makes the column
// read-only. A request for false on a protected database changes nothing visible, but it is
// remembered and takes effect once UpdateWriteProtection finds the protection gone.
void XiBrColumnImp::SetReadOnly(bool readOnly) {
  readOnlyRequest_ = readOnly ? 1 : 0;
  XiBrAbstractColumnImp::SetReadOnly(readOnlyRequest_ || writeProtected_);
}

void XiBrColumnImp::UpdateWriteProtection() {
  // A member access, read as such or as one qualified name ("Row.Field"), names its row before the first ".".
  const XiExpr& expression = valueArgument_.GetSourceExpression();
  // Other kinds of expression are passed over because a point in their text need not separate a
  // row from a field, as in "1.5 * Price".
  if (!expression || !(expression->IsKindOf(XiExprIdentifierImp::StaticClassId()) ||
                       expression->GetOperator() == XiExprOperator::Member ||
                       expression->GetOperator() == XiExprOperator::Index))
    return;
  const std::string text = expression->GetTextInStyle(XiExprStyle::Script).GetText();
  // For "Orders.Total" the row name is "Orders". A name without a point tells no row, and the
  // protection found earlier stays.
  const size_t dot = text.find('.');
  if (dot == std::string::npos)
    return;
  const XiString name(text.substr(0, dot).c_str());
  XiBrListImp* list = GetList();
  // From here a missing link, be it the row, its table or the database, counts as not protected,
  // so the request alone decides.
  const XiDbAccessRow row = list && list->GetContext() ? list->GetContext()->FindFieldByName(name) : XiDbAccessRow();
  const XiDbTableImp* table = row ? row->GetTable() : nullptr;
  const XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  writeProtected_ = database && database->IsWriteProtected() ? 1 : 0;
  XiBrAbstractColumnImp::SetReadOnly(readOnlyRequest_ || writeProtected_);
}

// After the base has shown the heading, read-only state and tooltip, this finds out whether the
// cells are affected too. The search stops at the first item that is, since one redraw covers the
// whole column. A column not created yet has nothing to redraw.
void XiBrColumnImp::Refresh(const XiVariableList& changes) {
  XiBrAbstractColumnImp::Refresh(changes);
  XiBrListImp* list = GetList();
  XiBrContextImp* context = list ? list->GetContext() : nullptr;
  if (!context || !IsCreated())
    return;
  bool affected = XiBrDependsOn(rowValueArgument_, changes, *context) ||
                  XiBrDependsOn(rowSecondTextArgument_, changes, *context);
  // A validation that takes part of its definition from the window is bound again to follow it.
  if (validation_ && validation_->DependsOn(changes, *context)) {
    validation_->Bind(*context);
    affected = true;
  }
  for (size_t index = 0; !affected && index < colorItems_.size(); ++index)
    affected = colorItems_[index]->Classify(changes, *context, context) != 0;
  for (size_t index = 0; !affected && index < fontItems_.size(); ++index)
    affected = fontItems_[index]->Classify(changes, *context, context) != 0;
  if (affected)
    Redraw(GetRect());
}

// Tells how far a change reaches into the cells, as the highest answer among the expressions and
// items: 0 means no cell is affected, 2 that all of them may be. The loops over the items end as
// soon as 2 is reached.
int32_t XiBrColumnImp::CellReach(const XiVariableList& changes, XiBrContextImp& context,
                                 XiResVariableContextImp* current) {
  int32_t reach = 0;
  for (XiResActionArgument* argument : {&rowValueArgument_, &rowSecondTextArgument_}) {
    if (argument->GetExpression())
      reach = std::max(reach, argument->DependsOn(changes, context, current));
  }
  for (size_t index = 0; reach < 2 && index < colorItems_.size(); ++index)
    reach = std::max(reach, colorItems_[index]->Classify(changes, context, current));
  for (size_t index = 0; reach < 2 && index < fontItems_.size(); ++index)
    reach = std::max(reach, fontItems_[index]->Classify(changes, context, current));
  // The validation was bound again by the column's refresh: every cell's text may have changed.
  if (validation_ && validation_->DependsOn(changes, context))
    reach = 2;
  return reach;
}

// Fetches the validation of the field's domain if none is known yet, because the base can create a
// validator only from a validation.
void XiBrColumnImp::ChangeFormat(const XiDbValidateFormat& format) {
  const XiDbRowGroup group = FieldRowGroup();
  if (fieldPosition_ && !validation_ && group) {
    const XiDbColumn current = group->GetColumn(*fieldPosition_);
    if (const XiDbDomainImp* domain = DomainOf(current ? current->GetValue() : XiValue()))
      validation_ = domain->GetValidation();
  }
  XiBrAbstractColumnImp::ChangeFormat(format);
}

// For a field the domain is asked on each call and its validation replaces the one held, so the
// answer follows the list's present row group. For an expression the domain of the own value is
// asked only while no validation is known.
const XiDbValidateDef& XiBrColumnImp::GetDisplayValidation() {
  if (fieldPosition_) {
    const XiDbRowGroup group = FieldRowGroup();
    const XiDbColumn current = group ? group->GetColumn(*fieldPosition_) : XiDbColumn();
    if (const XiDbDomainImp* domain = DomainOf(current ? current->GetValue() : XiValue()))
      validation_ = domain->GetValidation();
    return validation_;
  }
  if (!validation_ && valueArgument_.GetSourceExpression()) {
    if (const XiDbDomainImp* domain = DomainOf(ownValue_))
      validation_ = domain->GetValidation();
  }
  return validation_;
}

// Sets the colour only from a constant expression that has been bound; otherwise the caller's
// colour stays. Being constant, it does not depend on the values now in the row scope, which the
// line for a new row relies on.
void XiBrColumnImp::ApplyConstantColor(XiResActionArgument& argument, XiColor& color) {
  const XiExpr& source = argument.GetSourceExpression();
  if (!source || !source->IsConstant() || !argument.GetExpression() || !cellRows_)
    return;
  const XiValue value = argument.Evaluate(cellRows_->GetContext(), false);
  if (value)
    color = XiColor(uint32_t(value.AsLong()));
}

// Requires a row scope that holds this row's values, so FillCell calls it only after LoadCellScope
// has succeeded. Colours and fonts are searched separately, so a cell can get its colour from one
// item and its font from another.
void XiBrColumnImp::ApplyItems(XiCellRequest& request) {
  XiExprContextImp& rows = cellRows_->GetContext();
  // The first item that holds decides, even when it gives only one of the two colours.
  for (const XiHandle<XiBrCellColorImp>& item : colorItems_) {
    if (!item->Test(rows))
      continue;
    if (item->HasForeground())
      request.color = XiColor(uint32_t(item->EvaluateForeground(rows)));
    if (item->HasBackground())
      request.backColor = XiColor(uint32_t(item->EvaluateBackground(rows)));
    break;
  }
  for (const XiHandle<XiBrCellFontImp>& item : fontItems_) {
    if (!item->Test(rows))
      continue;
    // An item that holds but lacks its font still ends the search; the cell then keeps the font it
    // has.
    if (!item->IsFontMissing()) {
      // The font itself is not part of the request: it is left in XiCellFont(), and fontGiven says
      // that it is there.
      XiCellFont() = item->GetFont();
      request.fontGiven = 1;
    }
    break;
  }
}

bool XiBrColumnImp::LoadCellScope(XiBrListRow& row) {
  // The current record is drawn from the current row, which holds the values not stored yet; another
  // record from its own position.
  const XiBrListImp* list = GetList();
  const bool current = list && list->GetCurrentRecord() == &row && list->GetCurrentRowGroup();
  const XiDbRowGroup& values = current ? list->GetCurrentRowGroup() : row.position;
  // On false the scope still holds whatever row was loaded before. FillCell therefore skips the
  // colour items, the expression value, the bitmaps and the second text, which would show another
  // row's data.
  if (!cellRows_ || !values)
    return false;
  // The row's values in the list's row scope: every expression of the cell is evaluated there.
  cellRows_->CopyValuesFrom(*values);
  return true;
}

// The order of the steps decides who wins: the striped background comes first, the new-row
// settings may replace it, and a matching colour item replaces both. Expression bitmaps follow the
// value's own image for the same reason.
void XiBrColumnImp::FillCell(XiCellRequest& request, XiBrListRow& row) {
  if (!opened_) {
    // The column is not ready to show anything. The request stays as it came, and Open redraws the
    // column because of this flag.
    redrawPending_ = 1;
    return;
  }
  const bool inRowScope = LoadCellScope(row);
  if (inRowScope) {
    // A record whose index is not known yet counts as odd.
    ApplyConstantColor(row.index >= 0 && row.index % 2 == 0 ? evenRowBackground_ : oddRowBackground_,
                       request.backColor);
  }
  FormatCell(request, row);
  // Works without the row's values too, since just constant text and colour are taken here; a text
  // that is not constant is ignored.
  if (request.newRowLine && cellRows_) {
    const XiExpr& text = newRowText_.GetSourceExpression();
    if (text && text->IsConstant() && newRowText_.GetExpression()) {
      const XiValue value = newRowText_.Evaluate(cellRows_->GetContext(), false);
      if (value)
        request.text = value.AsString();
    }
    ApplyConstantColor(newRowBackground_, request.backColor);
  }
  if (!inRowScope)
    return;
  ApplyItems(request);
  XiExprContextImp& rows = cellRows_->GetContext();
  if (!IsBoundToField() && !rowNumber_ && rowValueArgument_.GetExpression()) {
    // An expression column: the value in the column's own type when it has one, shown as a field's would be.
    const XiValue value = rowValueArgument_.Evaluate(rows, false);
    // One own value serves all cells of the column. It holds what was drawn last, so it must not
    // be read later as the value of some particular row.
    if (ownValue_ && value)
      ownValue_.CopyFrom(value);
    ShowValueText(request, ownValue_ ? ownValue_ : value);
  }
  for (const XiHandle<XiBrCellExpressionBitmapImp>& bitmap : expressionBitmaps_) {
    // The first bitmap whose condition holds ends the search, even if it turns out to have no
    // image to show.
    if (!bitmap->Test(rows))
      continue;
    (void)ShowImage(request, bitmap->GetIconId(), bitmap->GetBitmap());
    break;
  }
  if (rowSecondTextArgument_.GetExpression()) {
    const XiValue value = rowSecondTextArgument_.Evaluate(rows, false);
    if (value)
      request.secondText = value.AsString();
  }
}
