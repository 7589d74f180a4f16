// A view over the selection of a browser list: it walks the rows of the view
// that the list shows, in that view's order, and yields those whose key the
// list's selection table holds (one keyed lookup per row). It has the list
// view's tables, filter and order; requests to sort, filter or position it by
// index change nothing. Its name is the list view's name followed by the
// selection's suffix; its rows are its own, a copy of the list view's whose
// access rows (and their variables) carry the suffix too. Report filters ask
// for it by class.
#pragma once

#include "core/BlockPool.h"
#include "database/views/XiDbView.h"

class XiBrListSelectionViewImp : public XiDbViewImp, public XiPooled<XiBrListSelectionViewImp, 25> {
  XI_CHAINED_IDENTITY(XiBrListSelectionViewImp, XiDbViewImp)
public:
  using XiPooled<XiBrListSelectionViewImp, 25>::operator new;
  using XiPooled<XiBrListSelectionViewImp, 25>::operator delete;

  //! A selection over the list's view without a selection table: the view's rows and filter.
  explicit XiBrListSelectionViewImp(const XiDbViewImp& listView) : XiDbViewImp(listView) {}
  //! The rows of the source view that the selection table (keyed like its main table) holds.
  XiBrListSelectionViewImp(const XiDbView& source, const XiDbTable& selection, const XiString& suffix);
  ~XiBrListSelectionViewImp() override = default;

  XiExpr& GetFilterRef() override;
  XiDbRangeArguments MakeRangeArguments() override;
  //! Ignored: the order is the list view's.
  void SetSortOrder(const XiDbSortOrder& order) override;
  void SetFilter(const XiExpr& filter) override;
  //! -1: a selection has no row indexes.
  int32_t GetRowIndex(const XiDbRowGroup& record) override;
  //! The source's count when it is below 1, else the smaller of it and the selection's record count.
  int32_t GetRowCount() override;
  bool First(XiDbRowGroup& target) override;
  bool Last(XiDbRowGroup& target) override;
  //! From the position the target holds (current is not read).
  bool Next(const XiDbRowGroup& current, XiDbRowGroup& target) override;
  bool Previous(const XiDbRowGroup& current, XiDbRowGroup& target) override;
  //! False: a selection is not positioned by index.
  bool GoToIndex(int32_t index, XiDbRowGroup& target) override;
  //! The source's record of the key, when it is selected.
  bool GoToRecord(const XiDbRowGroup& key, XiDbRowGroup& target) override;
  //! False: a selection does not locate near records.
  bool FindRecord(const XiDbRowGroup& key, XiDbRowGroup& target) override;
  //! Ignored: the source view refreshes itself.
  void Refresh() override;
  //! A selection view over the same source and table with the same suffix (prefix and suffix unused).
  XiDbView Clone(const XiString& prefix, const XiString& suffix) override;

  const XiDbView& GetSource() const { return source_; }
  const XiDbTable& GetSelection() const { return selection_; }

private:
  //! Whether the selection table holds the key of the group's main row.
  bool IsSelected(const XiDbRowGroup& group);
  //! Steps with the source from the target's position until a selected row; false at the end.
  bool Skip(XiDbRowGroup& target, bool forward);

  XiDbView source_;
  XiDbTable selection_;
  XiString suffix_;
  XiDbRow keyRow_;   //!< the values of the row being tested
  XiDbRow foundRow_; //!< the selection's record found
};
