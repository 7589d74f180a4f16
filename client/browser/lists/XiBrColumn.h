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
// Resource properties: 3022 value; 1065 heading; 1548 read-only; 1754 tool-tip;
// 3037 row-number column; 3024 and 3050 title; the common control properties
// (1050 id, 1510 hidden, ...).
#pragma once

#include "client/browser/controls/XiBrHook.h"
#include "database/access/XiDbRowGroup.h"
#include "database/access/XiDbSortOrder.h"
#include "framework/lists/XiList.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrContextImp;
class XiBrListImp;
class XiBrListRow;

class XiBrAbstractColumnImp : public XiColumnImp {
  XI_CHAINED_IDENTITY(XiBrAbstractColumnImp, XiColumnImp)
public:
  //! Pixels per character of the widths a column works out.
  static constexpr int32_t kPixelsPerCharacter = 8;

  XiBrAbstractColumnImp() : XiColumnImp(0, 0, 2, "") {}
  ~XiBrAbstractColumnImp() override = default;

  //! 3037, 1754, 1065, 1548; false for another id.
  bool ReadProperty(XiResNodeReader& reader);

  virtual bool IsBoundToField() const = 0;
  //! The column of the row's row group that holds the row's value of this column.
  virtual XiDbColumn GetFieldColumn(const XiBrListRow& row) const = 0;
  //! Fills the request with what the list manager draws of the row's cell; nothing before the column is open.
  virtual void FormatCell(XiCellRequest& request, XiBrListRow& row);
  void Bind(XiBrContextImp& context);
  void Open() { opened_ = 1; }

  //! The list the column is shown in (its parent), else the list it was read for.
  XiBrListImp* GetList() const;
  void SetList(XiBrListImp* list) { list_ = list; }
  bool IsOpened() const { return opened_ != 0; }
  bool IsRowNumberColumn() const { return rowNumber_ != 0; }
  //! The width in pixels (also in characters on the column's definition) before the column is created.
  void SetPixelWidth(int32_t pixels);
  void SetTextLength(int32_t characters);
  //! The heading's text, as the column's definition holds it.
  XiString GetHeading();
  //! A cell control whose events the list hears (its owner is the list).
  void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) override;

protected:
  //! Copies the settings of another column (a shown copy of a definition); the bindings start anew.
  void CopyBaseFrom(XiBrAbstractColumnImp& other);

  XiBrListImp* list_ = nullptr; //!< not counted: the list owns its columns
  uint8_t rowNumber_ = 0;
  uint8_t bound_ = 0;
  uint8_t opened_ = 0;
  XiResActionArgument headingArgument_;
  XiResActionArgument readOnlyArgument_;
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
  bool ReadProperty(XiResNodeReader& reader);
  //! A copy to show in the list: the settings and the field position shared, the bindings anew.
  XiHandle<XiBrColumnImp> Clone();

  bool IsVisible() const { return visible_ != 0; }
  void SetShown(bool shown) override { visible_ = shown ? 1 : 0; }
  bool IsBoundToField() const override { return bool(fieldPosition_); }
  XiDbColumn GetFieldColumn(const XiBrListRow& row) const override;
  const XiDbArrayPosition& GetFieldPosition() const { return fieldPosition_; }
  void SetFieldPosition(const XiDbArrayPosition& position) { fieldPosition_ = position; }
  const XiResActionArgument& GetValueArgument() const { return valueArgument_; }
  const XiString& GetTitle() const { return title_; }

  //! Finds the field that the value expression names in the row group and takes its settings.
  void BindFieldByName(const XiDbRowGroup& rowGroup);
  //! Binds the value expression in the row scope (its parent the list's context).
  void BindExpressions(XiBrContextImp& context, XiDbRowGroupImp* cellRows);
  //! The text of the row's cell, as FillCell gives it.
  void FillCell(XiCellRequest& request, XiBrListRow& row);
  //! The length in characters of the text's longest line (lines end at the character 10).
  static int32_t TextWidth(const XiString& text);

private:
  XiString title_;
  XiDbArrayPosition fieldPosition_;
  uint8_t visible_ = 1;
  uint8_t ownHeading_ = 0;
  XiResActionArgument valueArgument_;
  XiResActionArgument rowValueArgument_;
  XiDbRowGroupImp* cellRows_ = nullptr; //!< the list's row scope for expressions; the list owns it
};
