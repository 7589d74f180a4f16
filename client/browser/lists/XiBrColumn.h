// The columns of the browser lists. The column base holds what every column
// of a running list has (its heading, read-only state and tool-tip, which may
// be expressions, the bound and opened states and the fill of a cell's
// button); the browser column adds where a cell's value comes from: a field
// of the list's view, found by the name its value expression gives
// ("Customers.Name"), or an expression evaluated for every row in the row's
// own scope (whose parent is the window's context).
//
// A column bound to a field takes its text length from the field's display
// width, its width (8 pixels a character) from the larger of that width and
// its heading's longest line, and its heading from the field's heading when it
// has none of its own.
//
// Every cell the list manager asks for is filled by its column: the button,
// the value-list icon or the text (through the column's validation for
// display, else the value's own text), the alternating and new-row colours,
// then the first colour item, the first font item and the first expression
// bitmap that hold for the row.
//
// Resource properties of the base: 3037 row-number column; 1754 tool-tip;
// 1065 heading; 1548 read-only; 3031 cell button (3325 kind, 3027 icon, 3032
// flag, 3294 actions, 3452 bitmap, 3986 keys press it); 3036 value-list item;
// 3627 heading menu; 3641 cell menu; 3139 validation (3294 actions, 3500 the
// variable of the value before the change); 3330 empty text stores null.
// Of the browser column: 3022 value; 3024 and 3050 title; 2039 type name;
// 2067, 2068 validation definitions; 3045 colour item; 3047 font item; 3606
// expression bitmap; 3417 heading actions; 3434 sortable; 3438 sort field;
// 3760 second text; 3810 leave check; 4002, 4003 even- and odd-row
// background; 4004, 4005 new-row background and text; the common control
// properties (1050 id, 1510 hidden, ...).
#pragma once

#include "client/browser/XiBrHook.h"
#include "client/browser/controls/XiBrLeaveCheck.h"
#include "client/browser/lists/XiBrCellItems.h"
#include "core/XiResElementWriter.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbValidate.h"
#include "database/model/XiDbValidateDef.h"
#include "framework/lists/XiList.h"
#include "framework/resdef/XiResList.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrContextImp;
class XiBrListImp;
class XiBrListRow;

class XiBrAbstractColumnImp : public XiResColumnImp {
  XI_CHAINED_IDENTITY(XiBrAbstractColumnImp, XiColumnImp)
public:
  //! Pixels per character of the widths a column works out.
  static constexpr int32_t kPixelsPerCharacter = 8;

  XiBrAbstractColumnImp() : XiResColumnImp(0, 0, 2, "") {}
  ~XiBrAbstractColumnImp() override = default;

  //! Button kinds of a cell button (0: none).
  static constexpr int32_t kFullButton = 3;
  //! The control attribute of read-only cells.
  static constexpr int32_t kReadOnlyAttribute = 256;
  //! Messages: a cell button on a column whose cells take no focus.
  static constexpr int32_t kMsgButtonWithoutFocus = 779;

  //! The base's properties (see above), action groups read in the scope; false for another id.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The children of a cell button's composite (3031).
  void ReadButtonSettings(XiResNodeReader& reader, const XiResVariableContext& scope);

  virtual bool IsBoundToField() const = 0;
  //! The column of the row's row group that holds the row's value of this column.
  virtual XiDbColumn GetFieldColumn(const XiBrListRow& row) const = 0;
  //! Fills the request with what the list manager draws of the row's cell; nothing before the column is open.
  virtual void FormatCell(XiCellRequest& request, XiBrListRow& row);
  //! Copies the value into the row's field column.
  virtual void StoreValue(const XiBrListRow& row, const XiValue& value);
  //! The validation actions on a value stored into the row (the row number's), the value before it in the
  //! value variable: false refuses it (the caller stores the previous value back). True without actions.
  virtual bool ValidateValue(int32_t row, const XiValue& previous);
  //! A click on the row's cell of a column with a value list: the cell takes the list's next value (the
  //! first after the last, or when none matches), validated. A row nobody edits is written at once (its
  //! old value back when that fails); an edited row keeps the value for its own saving. True lets the
  //! click go on (not enabled, no field or no value list); false when it was taken or refused (a
  //! read-only column, a focus that does not move, a refused value).
  virtual bool StepValue(int32_t row, const XiBrListRow* record, bool enabled);
  //! Binds the actions and arguments once; a value variable that the context does not hold yet is
  //! made there, of the column's value type.
  void Bind(XiBrContextImp& context);
  //! The type of the column's values; empty when not known.
  virtual XiValueType GetValueType() { return XiValueType(); }
  //! Evaluates the heading, read-only and tool-tip expressions in the list's context; cells are filled from now on.
  void Open();
  //! Evaluates again those of the three expressions that depend on the changes.
  void Refresh(const XiVariableList& changes);
  //! Runs the cell button's actions in the context of the list's interface.
  void RunButtonAction();
  //! The cell menu beside the focus control, else the list's own context menu.
  bool ShowPopupMenu() override;
  //! On the heading: the heading menu; on a row's cell: the row becomes current and the cell menu opens;
  //! below the rows nothing. Without the menu the list's context click.
  void OnContextClick(XiPointEvent& event) override;

  int32_t GetButtonKind() const { return buttonKind_; }
  int32_t GetButtonIconId() const { return buttonIconId_; }
  bool GetButtonFlag() const { return buttonFlag_ != 0; }
  bool ButtonKeysPressIt() const { return buttonKeys_ != 0; }
  bool EmptyTextStoresNull() const { return emptyStoresNull_ != 0; }
  const XiString& GetHeadingMenuName() const { return headingMenuName_; }
  const XiString& GetCellMenuName() const { return cellMenuName_; }
  const XiDbValidateDef& GetValidation() const { return validation_; }
  int32_t ValueListCount() const { return static_cast<int32_t>(valueList_.size()); }
  bool HasValueVariable() const { return hasValueVariable_ != 0; }
  bool HasValidationActions() const { return bool(validationActions_); }
  //! Whether the column is one the list shows.
  virtual bool IsVisible() const { return const_cast<XiBrAbstractColumnImp*>(this)->IsShown(); }
  //! The column's id (1050) and whether it is visible (1758), for the test recorder.
  virtual bool WriteDescription(XiResElementWriter& writer);
  //! The validator of the cell that has the focus (the cell sets and clears it).
  void SetCurrentEditor(const XiDbValidate& editor) { currentEditor_ = editor; }
  const XiDbValidate& GetCurrentEditor() const { return currentEditor_; }
  //! A new display format: the current editor (made from the validation when there is none) takes it.
  virtual void ChangeFormat(const XiDbValidateFormat& format);
  //! Applies the read-only state (the read-only expression and callers).
  virtual void SetReadOnly(bool readOnly);
  bool IsReadOnly() { return HasAttribute(kReadOnlyAttribute); }

  //! The list the column is shown in (its parent), else the list it was read for.
  XiBrListImp* GetList() const;
  void SetList(XiBrListImp* list) { list_ = list; }
  bool IsOpened() const { return opened_ != 0; }
  bool IsRowNumberColumn() const { return rowNumber_ != 0; }
  //! The width in pixels (also in characters on the column's definition) before the column is created.
  void SetPixelWidth(int32_t pixels);
  //! The width in the list's width units (8 a character), as the framework column takes it; a column shown
  //! in a list then tells the list's interface its width in pixels, as a user's resize does.
  void SetWidth(int32_t width) override;
  //! The width in pixels: the created column's, else its definition's.
  int32_t GetPixelWidth();
  void SetTextLength(int32_t characters);
  //! The heading's text, as the column's definition holds it.
  XiString GetHeading();
  //! A cell control whose events the list hears (its owner is the list).
  void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) override;
  //! The user resized the column: the list's synchronised sets size their columns (and refuse the event).
  bool OnColumnEvent(const XiControl& control, XiColumnEvent& event) override;

protected:
  //! No cell in a row takes a right click's focus (code 106, through an error note).
  static constexpr int32_t kMsgNoFocusColumn = 3121;
  static constexpr int32_t kCodeNoFocusColumn = 106;
  //! The cells of the column can take the focus: it is enabled and not marked as taking none.
  bool TakesFocus();
  //! Before a cell menu opens on another row: the focus moves into that row's cell of this column,
  //! else of the first shown column that takes it; 3121 when none does, a beep when it is refused.
  bool FocusRowForMenu(XiBrListImp& list, int32_t row, int32_t index);
  //! Makes the value variable in the context, of the column's value type, when neither the context
  //! nor a scope around it has one of its name (the old value is kept there for the validation actions).
  void DeclareValueVariable(XiBrContextImp& context);
  //! Copies the settings of another column (a shown copy of a definition); the bindings start anew.
  void CopyBaseFrom(XiBrAbstractColumnImp& other);
  //! The value's text: through the validation for display (the value's domain's when the column has
  //! none), else the value's own text; the request's length follows it for a text of variable length.
  void ShowValueText(XiCellRequest& request, const XiValue& value);
  //! The item's icon or bitmap goes to the button with a full button, else to the cell; false without either.
  bool ShowImage(XiCellRequest& request, int32_t iconId, const XiBitmap& bitmap) const;
  void ReadValidationBlock(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The validation actions in the context, the value before the change in the value variable and a
  //! Boolean result true: false when they abort, or return with the result false.
  bool RunValidationActions(XiBrContextImp& context, const XiValue& previous);
  //! The heading, read-only and tool-tip expressions evaluated; with `changes`, only those that depend on them.
  void ShowExpressions(const XiVariableList* changes);

  XiBrListImp* list_ = nullptr; //!< not counted: the list owns its columns
  std::vector<XiHandle<XiBrCellIconImp>> valueList_; //!< shared with copies
  XiResActionGroup buttonActions_;
  XiResActionGroup validationActions_;
  uint8_t buttonFlag_ = 1;
  int32_t buttonKind_ = 0;
  int32_t buttonIconId_ = -1;
  XiBitmap buttonBitmap_;
  uint8_t rowNumber_ = 0;
  uint8_t variableLength_ = 0; //!< the cells' texts are of variable length (a VarString field)
  uint8_t emptyStoresNull_ = 1;
  XiDbValidate currentEditor_;
  XiDbValidateDef validation_;  //!< shared with copies
  XiDbValidate displayValidator_; //!< made once from the validation, for every cell's text
  XiResActionArgument valueVariable_;
  uint8_t hasValueVariable_ = 0;
  uint8_t bound_ = 0;
  uint8_t opened_ = 0;
  XiString headingMenuName_;
  XiString cellMenuName_;
  XiResActionArgument headingArgument_;
  XiResActionArgument readOnlyArgument_;
  uint8_t buttonKeys_ = 0;
  XiResActionArgument toolTipArgument_;
};

class XiBrColumnImp : public XiBrAbstractColumnImp {
  XI_CHAINED_IDENTITY(XiBrColumnImp, XiBrAbstractColumnImp)
public:
  //! The column's resource type among the column kinds of the lists.
  static constexpr int32_t kTypeId = 3123;

  XiBrColumnImp() = default;
  ~XiBrColumnImp() override = default;

  static void RegisterMaker(int32_t columnTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                         const XiHandle<XiImp>& itf);
  //! The maker's body for a column made already (a derived column kind).
  static XiControl& MakeReading(XiControl& result, XiResNodeReader& reader, XiBrColumnImp* made,
                                const XiHandle<XiImp>& list, const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A copy to show in the list: the settings and the field position shared, the bindings anew.
  XiHandle<XiBrColumnImp> Clone();
  //! A new empty column of the column's own kind (the start of its copy).
  virtual XiBrColumnImp* MakeEmpty() const { return new XiBrColumnImp(); }

  bool IsVisible() const override { return visible_ != 0; }
  void SetShown(bool shown) override { visible_ = shown ? 1 : 0; }
  bool IsBoundToField() const override { return bool(fieldPosition_); }
  XiDbColumn GetFieldColumn(const XiBrListRow& row) const override;
  const XiDbArrayPosition& GetFieldPosition() const { return fieldPosition_; }
  //! The row group in which the field position lies: the list's view's (a column kind may show another's).
  virtual XiDbRowGroup FieldRowGroup() const;
  void SetFieldPosition(const XiDbArrayPosition& position) { fieldPosition_ = position; }
  const XiResActionArgument& GetValueArgument() const { return valueArgument_; }
  const XiString& GetTitle() const { return title_; }
  bool IsSortable() const { return sortable_ != 0; }
  int32_t SortFieldCount() const { return static_cast<int32_t>(sortFields_.size()); }
  int32_t ColorItemCount() const { return static_cast<int32_t>(colorItems_.size()); }
  const XiHandle<XiBrCellColorImp>& ColorItemAt(int32_t index) const { return colorItems_[size_t(index)]; }
  int32_t FontItemCount() const { return static_cast<int32_t>(fontItems_.size()); }
  int32_t ExpressionBitmapCount() const { return static_cast<int32_t>(expressionBitmaps_.size()); }
  const XiValue& GetOwnValue() const { return ownValue_; }
  bool HasLeaveCheck() const { return bool(leaveCheck_); }
  XiBrLeaveCheck* GetLeaveCheck() const { return leaveCheck_.get(); }
  //! The condition a list filter made of the text typed for the column; empty for none.
  void SetFilterCondition(const XiExpr& condition) { filterCondition_ = condition; }
  const XiExpr& GetFilterCondition() const { return filterCondition_; }
  //! Also stores into the list's current row when the row is the current record.
  void StoreValue(const XiBrListRow& row, const XiValue& value) override;
  //! The base's description, the heading (1065) and what the column shows (3022): the field of the current
  //! row, else the value expression's text; 3037 for a row-number column.
  bool WriteDescription(XiResElementWriter& writer) override;
  //! A column of a field without a validation of its own takes the validation of the field's domain first.
  void ChangeFormat(const XiDbValidateFormat& format) override;
  //! The validation that converts between the cells' values and texts: a bound column takes its field's
  //! domain's, an expression column its own value's domain's when it has none.
  const XiDbValidateDef& GetDisplayValidation();
  //! The cells are read-only when asked to be or when the value's row lies in a write-protected database.
  void SetReadOnly(bool readOnly) override;
  //! The write protection of the database of the access row that the value expression names ("Row.Field").
  void UpdateWriteProtection();

  //! Binds the column in the context as its list binds it: its expressions in the list's row scope.
  void Bind(XiBrContextImp& context);
  //! Finds the field that the value expression names in the row group and takes its settings.
  void BindFieldByName(const XiDbRowGroup& rowGroup);
  //! Binds the value expression in the row scope (its parent the list's context); the cell items' dependency
  //! copies in the current record's rows (the list's current row group when none is given).
  void BindExpressions(XiBrContextImp& context, XiDbRowGroupImp* cellRows, XiDbRowGroupImp* currentRows = nullptr);
  //! Opens the column: an expression column gets its own value of the expression's type when it has no
  //! type name; its validation (the domain's of its value when it has none of its own) is bound
  //! in the list's context and gives the text length; cells are answered from now on, and a column
  //! whose cells were asked for before is redrawn once to show them.
  void Open();
  //! The base's refresh; then, when the values of the rows or the cell items depend on the changes, a redraw.
  void Refresh(const XiVariableList& changes);
  //! The text of the row's cell, as FillCell gives it; before the column is opened the request stays
  //! empty and the column is marked for a redraw at opening.
  void FillCell(XiCellRequest& request, XiBrListRow& row);
  //! The length in characters of the text's longest line (lines end at the character 10).
  static int32_t TextWidth(const XiString& text);

  // ---- sorting by heading (XiBrColumnSort.cpp)
  //! The column attribute by which the list manager reports clicks on the heading.
  static constexpr int32_t kHeadingClickAttribute = 0x8000;
  //! The heading's sort states.
  enum class SortState : int32_t { Unsorted = 0, Ascending = 1, Descending = 2 };
  //! The sort images (3435 to 3437 icon ids, 3453 to 3455 bitmaps); false for another id.
  bool ReadSortImage(XiResNodeReader& reader);
  //! A click on the heading (clicked: the click's first flag): a sortable column sorts the list, ascending
  //! first and then alternating; the clicked column goes into the list's target and the heading actions
  //! run. False when the actions refuse, or for a sortable column without heading actions.
  bool OnHeadingClick(bool clicked);
  //! A sortable column shows its unsorted image and state.
  void ResetSortIndicator();
  //! Whether the order begins with the column's sort key; the heading then shows the order's direction.
  bool SyncSortIndicator(const XiDbSortOrderImp* order);
  //! The list manager's click on the column's heading (a select event of the column itself) goes to
  //! OnHeadingClick, whose answer refuses the click when false.
  bool OnRowSelect(const XiControl& control, XiRowSelectEvent& event) override;
  //! Appends the column's sort key (its sort fields, else its field) in the direction.
  void AddToSortOrder(XiDbSortOrderImp& order, bool descending) const;
  SortState GetSortState() const { return sortState_; }
  bool HasSortKey() const { return !sortFields_.empty() || bool(fieldPosition_); }
  //! The descending image exists: a bitmap or an icon id other than 0.
  bool HasDescendingImage() const;

  // ---- the user's layout (XiBrColumnLayout.cpp)
  //! The element of one column's saved layout.
  static constexpr int32_t kLayoutId = 1637;
  //! The control attribute of cells that take no focus.
  static constexpr int32_t kNoFocusAttribute = 16384;
  //! On a created column the text (0) and back (1) colours go to the column's own colour item, the last of
  //! its colour items (made on the first call, its condition always true); other colours, and colours
  //! given before the column is created (by its resource or a copy), are the framework column's.
  void SetColor(int32_t which, XiColor color) override;
  //! On a created column the font goes to its own font item, the last of its font items (made on the first
  //! call); before, it is the framework column's.
  void SetFont(const XiFont& font) override;
  bool HasOwnColorItem() const { return ownColorItem_ != 0; }
  bool HasOwnFontItem() const { return ownFontItem_ != 0; }
  //! Writes the column's layout: element 1637 with the value, the id, the width, the focus and read-only
  //! flags, the filter text, the own colour item and the own font.
  void SaveState(XiResNodeWriter& writer);
  //! Reads the children of a layout element after its value and id (those the list reads): width, flags,
  //! filter text, colour item and font; another element is reported (602) and reading goes on.
  void RestoreState(XiResNodeReader& reader);
  //! The access row's name at the position's row, a point and the column's name at its column.
  static XiString QualifiedFieldName(const XiDbArrayPositionImp& position, const XiDbRowGroupImp& group);
  //! The condition's text without the column's qualified field name; empty without a condition or field.
  XiString FilterText(const XiExpr& condition, const XiDbRowGroupImp& group) const;
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

  //! The type of the shown field's values, else of the column's own value or its expression.
  XiValueType GetValueType() override;

protected:
  //! Puts the row's values into the row scope its cell's expressions are evaluated in: the current row's for
  //! the current record, else the row's own. False without a row scope or values.
  virtual bool LoadCellScope(XiBrListRow& row);
  XiDbRowGroupImp* CellRows() const { return cellRows_; }
  //! How far the cells follow the changes: the shown value and the second text, then the colour and font
  //! items, each 0 (not), 1 (the current record's cell) or 2 (every cell; the questions end there); a
  //! validation that reads the changes makes it 2.
  int32_t CellReach(const XiVariableList& changes, XiBrContextImp& context, XiResVariableContextImp* current);

private:
  //! An expression column without a type of its own takes its expression's: a new domain of that type.
  void MakeOwnValue();
  //! The type of a value the expression gives (as bound in the row scope when it is); empty for an
  //! array, an object or a type known only when evaluated.
  XiValueType ExpressionType() const;
  void ReadTypeName(XiResNodeReader& reader);
  void ReadSortField(XiResNodeReader& reader);
  //! A column without colour items takes one per colour rule of its field's domain, the domain's name in
  //! the rule's condition standing for the column's value.
  void AddDomainColourItems();
  void ReadValidationDefinition(XiResNodeReader& reader);
  //! The constant argument's value read as a colour, into the colour; nothing for another argument.
  void ApplyConstantColor(XiResActionArgument& argument, XiColor& color);
  //! The first colour, font and expression-bitmap items that hold for the row (values in the row scope).
  void ApplyItems(XiCellRequest& request);
  //! A new own item is bound when the column is bound already; the column is redrawn.
  void BindOwnItem(XiBrCellItemImp& item);
  //! The condition of a saved filter text becomes the filter of the list's column of this id.
  void RestoreFilter(const XiString& text);

  XiString title_;
  std::vector<XiHandle<XiBrCellColorImp>> colorItems_; //!< shared with copies, as the three lists below
  std::vector<XiHandle<XiBrCellFontImp>> fontItems_;
  XiDbArrayPosition fieldPosition_;
  uint8_t visible_ = 1;
  uint8_t ownHeading_ = 0;
  uint8_t ownWidth_ = 0; //!< the resource gave the width: binding to the field keeps it
  XiResActionArgument valueArgument_;
  XiResActionArgument rowValueArgument_;
  XiValue ownValue_;
  XiResActionGroup headingActions_;
  uint8_t sortable_ = 0;
  std::vector<XiDbArrayPosition> sortFields_;
  std::vector<XiHandle<XiBrCellExpressionBitmapImp>> expressionBitmaps_;
  XiResActionArgument secondTextArgument_;
  XiResActionArgument rowSecondTextArgument_;
  XiResActionArgument evenRowBackground_;
  XiResActionArgument oddRowBackground_;
  XiResActionArgument newRowBackground_;
  XiResActionArgument newRowText_;
  uint8_t readOnlyRequest_ = 0;
  XiExpr filterCondition_;
  uint8_t writeProtected_ = 0;
  uint8_t redrawPending_ = 0; //!< a cell was asked for before the column was opened; copies start without
  std::unique_ptr<XiBrLeaveCheck> leaveCheck_;
  XiDbRowGroupImp* cellRows_ = nullptr; //!< the list's row scope for expressions; the list owns it
  //! Shows the state's image in the heading (its bitmap, else its icon id) and takes the state.
  void ShowSortState(SortState state);
  SortState sortState_ = SortState::Unsorted;
  uint8_t ownColorItem_ = 0; //!< the last colour item is the user's own
  uint8_t ownFontItem_ = 0;  //!< the last font item is the user's own
  int32_t sortIcons_[3] = {0, 0, 0};  //!< unsorted, ascending, descending
  XiBitmap sortBitmaps_[3];
};

//! The browser hook of a list column: each window-wide event it answers becomes one call of its column
//! (binding, opening, refreshing, the saved layout, a new display format, the test description); the
//! column decides what its parts hear of it.
class XiBrColumnHookImp final : public XiBrKindHookImp<XiBrColumnImp> {
  XI_CHAINED_IDENTITY(XiBrColumnHookImp, XiBrHookImp)
public:
  explicit XiBrColumnHookImp(XiBrColumnImp* column) : XiBrKindHookImp(column) {}

  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  void Open() override { Owner().Open(); }
  void Refresh(const XiVariableList& changes) override { Owner().Refresh(changes); }
  //! The layout holds expressions, which only a node writer takes.
  void SaveState(XiResElementWriter& writer) override;
  void RestoreState(XiResNodeReader& reader, int32_t) override { Owner().RestoreState(reader); }
  //! A format of another kind changes nothing.
  void ChangeFormat(const XiHandle<XiImp>& format) override;
  void WriteDescription(XiResElementWriter& writer) override { (void)Owner().WriteDescription(writer); }
};
