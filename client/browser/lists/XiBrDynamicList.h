// The dynamic list: a run-time list whose table is named by an expression
// rather than fixed in its resource. Whenever the name the expression yields
// changes, the list drops its columns and its view and makes new ones: one
// view over the named table and one column per field of that table, each a
// copy of the resource's template column when it gives one (else a default
// column). Rows, current row, selection, actions and sorting are the browser
// list's.
//
// Resource properties: 3340 the expression naming the table; 1611 the fixed
// columns; 3350 the record name; a column (3123, through the column kinds of
// the lists) is the template (the last one read wins); every other property
// is the browser list's.
#pragma once

#include "client/browser/lists/XiBrList.h"

#include <cstdint>

class XiBrDynamicListImp;

//! The dynamic list's hook: a change of the window's values that the source reads rebuilds the columns
//! before the browser list's own reaction.
class XiBrDynamicListHookImp : public XiBrListHookImp {
  XI_CHAINED_IDENTITY(XiBrDynamicListHookImp, XiBrListHookImp)
public:
  explicit XiBrDynamicListHookImp(XiBrDynamicListImp* list);
  void Refresh(const XiVariableList& changes) override;

private:
  XiBrDynamicListImp* dynamic_;
};

class XiBrDynamicListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrDynamicListImp, XiBrListImp)
public:
  static constexpr int32_t kTypeId = 3857;
  static constexpr int32_t kSourceId = 3340;
  static constexpr int32_t kFixedColumnsId = 1611;
  static constexpr int32_t kRowNameId = 3350;
  //! Pixels per character of a generated column's width.
  static constexpr int32_t kPixelsPerCharacter = 8;

  explicit XiBrDynamicListImp(const XiHandle<XiImp>& itf);
  ~XiBrDynamicListImp() override;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! The dynamic list's own properties; false for another id (the browser list reads it).
  bool ReadDynamicProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! Without a view after reading the list is as it should be: its source names the table later.
  bool NeedsView() const override { return false; }

  //! The browser list's binding, then the source's; false when the source does not bind.
  void Bind(XiBrContextImp& context) override;
  //! The browser list's opening; a constant source builds the columns at once.
  void Open() override;
  //! The window's values changed: when the source reads one of them, the columns are built again.
  void OnValuesChanged(const XiVariableList& changes);
  //! Whether the source bound (true without a source).
  bool IsSourceBound() const { return sourceBound_ != 0; }
  //! The list refills; when the source names another table than before, the columns and the view are
  //! made anew for it (none when the name is no table).
  void RebuildColumns();
  //! Every child control goes, the column definitions and the row records kept for reuse with them; no
  //! cell, row or column stays marked.
  void RemoveAllColumns();

  const XiString& GetCurrentTableName() const { return currentTableName_; }
  const XiHandle<XiBrColumnImp>& GetTemplateColumn() const { return templateColumn_; }
  int32_t GetFixedColumnCount() const { return fixedColumns_; }

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

private:
  //! A column for the field at the index of the view's main row: the template's copy or a default one.
  XiHandle<XiBrColumnImp> MakeFieldColumn(const XiDbFieldImp& field, int32_t index);
  //! The view over the table becomes the list's, with its current row and row scope under the context.
  void ShowTableView(const XiDbTable& table);
  //! The strip between the new right edge and the old one is repainted when the list became narrower.
  void RepaintVacatedStrip(const XiRect& old);

  XiResActionArgument source_;
  XiString currentTableName_;
  XiHandle<XiBrColumnImp> templateColumn_; //!< never shown: only its copies are
  int32_t fixedColumns_ = 0;
  uint8_t sourceBound_ = 1;
};
