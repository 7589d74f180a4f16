// The run-time list on the self-drawn list engine: the engine reads no data
// itself, it asks a record source for rows (first, last, next, previous, at an
// index), counts and compares them through it, and lets each row fill its
// cells from the list's columns. Here the source is a database view made
// while the resource is read, a row holds the view position of its record,
// and a column shows one field of that record, in the font of its first font
// item.
//
// The list has no browser hook: the window's bind, open and refresh do not
// reach it; its rows are read from the view whenever the engine asks.
//
// Resource properties: 3123 a column (3022 the field it shows, 3047 a font
// item: 3022 its condition, 3048 its font; every other property is the engine
// column's); 3152 the view definition (a second one is reported and wins);
// every other property is the engine list's.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"
#include "database/views/XiDbView.h"
#include "framework/resdef/XiResListV2.h"
#include "script/actions/XiResActionArgument.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

class XiBrContextImp;
class XiVariableList;

//! The engine's record source over a database view: every fetch is a new row holding the record's position.
class XiBrViewRecordSourceImp : public XiRecordSourceImp {
  XI_CHAINED_IDENTITY(XiBrViewRecordSourceImp, XiRecordSourceImp)
public:
  explicit XiBrViewRecordSourceImp(const XiDbView& view) : view_(view) {}
  ~XiBrViewRecordSourceImp() override = default;

  //! The first, last, next or previous record to the row's, or the record at the index; empty for none.
  XiRowV2 GetRecord(int32_t kind, const XiRowV2& relative, int32_t position) override;
  //! The view's order of the two rows' records: kSame also while the view cannot order them (locked).
  int32_t Compare(const XiRowV2& a, const XiRowV2& b) override;
  int32_t GetCount() override;
  //! The index of the row's record in the view; -1 when it holds none.
  int32_t GetPosition(const XiRowV2& row) override;
  const XiDbView& GetView() const { return view_; }

private:
  XiDbView view_;
};

//! A row of the view: the position of one record, which its cells show.
class XiBrListV2RowImp : public XiRowV2Imp {
  XI_CHAINED_IDENTITY(XiBrListV2RowImp, XiRowV2Imp)
public:
  explicit XiBrListV2RowImp(const XiDbRowGroup& position) : position_(position) {}
  ~XiBrListV2RowImp() override = default;

  //! The column fills the row's cell of the index from the row's record; a column of another kind leaves it.
  void FetchCell(int32_t index, XiCellSourceImp& column) override;
  const XiDbRowGroup& GetPosition() const { return position_; }

private:
  XiDbRowGroup position_;
};

//! An item of a column that holds for the rows where its condition holds (always without one).
class XiBrCellItemV2Imp : public XiImp {
  XI_ROOT_IDENTITY(XiBrCellItemV2Imp)
public:
  static constexpr int32_t kConditionId = 3022;
  XiBrCellItemV2Imp() = default;
  ~XiBrCellItemV2Imp() override = default;

  //! 3022 the condition; false for another id.
  bool ReadProperty(XiResNodeReader& reader);
  virtual bool IsActive(XiExprContextImp& context);
  virtual bool Bind(XiExprContextImp& context);
  //! Whether the condition reads one of the changed values; false without a condition.
  virtual bool DependsOn(const XiVariableList& changes, XiExprContextImp& context);

protected:
  XiResActionArgument condition_;
};
using XiBrCellItemV2 = XiHandle<XiBrCellItemV2Imp>;

//! A font item: the font of the column's cells.
class XiBrCellFontV2Imp : public XiBrCellItemV2Imp {
  XI_CHAINED_IDENTITY(XiBrCellFontV2Imp, XiBrCellItemV2Imp)
public:
  static constexpr int32_t kFontId = 3048;
  //! Reads the item's element: 3048 the font, 3022 the condition; others are reported (618).
  explicit XiBrCellFontV2Imp(XiResNodeReader& reader);
  ~XiBrCellFontV2Imp() override = default;

  const XiFont& GetFont() const { return font_; }
  bool HasNoFont() const { return noFont_ != 0; }

private:
  XiFont font_;
  uint8_t noFont_ = 1;
};

//! A column of the list: the text of one field of the row's record.
class XiBrColumnV2Imp : public XiResColumnV2Imp {
  XI_CHAINED_IDENTITY(XiBrColumnV2Imp, XiResColumnV2Imp)
public:
  static constexpr int32_t kValueId = 3022;
  static constexpr int32_t kFontItemId = 3047;
  //! Reads the column's element: 3022, 3047 and the engine column's properties; others are reported (618).
  XiBrColumnV2Imp(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf);
  ~XiBrColumnV2Imp() override = default;

  //! Binds the value expression in the context; true without one.
  virtual bool Bind(XiExprContextImp& context);
  //! The cell shows the row's value of the column's field (looked up by name at the first cell), in the
  //! first font item's font. A name that is no field of the row group leaves the cell empty.
  virtual void FillCell(XiCellV2Imp& cell, const XiDbRowGroup& rows);

  const XiDbArrayPosition& GetFieldPosition() const { return fieldPosition_; }
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }

private:
  XiResActionArgument valueArgument_;
  XiDbArrayPosition fieldPosition_;
  uint8_t fieldLookedUp_ = 0; //!< the name was looked up (once, whether found or not)
  std::vector<XiBrCellItemV2> items_;
};

class XiBrListV2Imp : public XiResListV2Imp {
  XI_CHAINED_IDENTITY(XiBrListV2Imp, XiResListV2Imp)
public:
  static constexpr int32_t kTypeId = 3987;
  static constexpr int32_t kColumnId = 3123;
  static constexpr int32_t kViewId = 3152;
  //! Message (code 101, on the reader): a second view definition.
  static constexpr int32_t kMsgSecondView = 3050;

  XiBrListV2Imp() = default;
  ~XiBrListV2Imp() override = default;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf);
  //! Binds every column of the engine in the context; false when one does not bind.
  virtual bool BindColumns(XiExprContextImp& context);
  const XiDbView& GetView() const { return view_; }

private:
  void ReadView(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

  XiDbView view_;
};
