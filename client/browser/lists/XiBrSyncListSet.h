// A synchronised list set: two or more lists of one window that keep the
// same columns (widths and shown state by column position), the same
// horizontal scroll position (the left column, the first column shown right of
// a list's fixed columns) and, when asked, the same rows while scrolling.
//
// The window's interface reads its sets from the window resource, binds them
// before its native objects exist (the lists, and the scroll links of lists
// kept in step), binds their columns with its other parts, and offers them
// the lists' column events; the first set that takes an event ends the offer.
//
// Resource properties (of the composite 3866): 3166 a list's id (once per
// list, in order); 3483 synchronise the columns; 3484 keep the rows in step.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "core/XiError.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrInterfaceImp;
class XiBrListImp;

class XiBrSyncListSetImp {
public:
  //! The window resource's property of a set.
  static constexpr int32_t kPropertyId = 3866;
  static constexpr int32_t kListId = XiBrListArgument::kListId;
  static constexpr int32_t kSyncColumnsId = 3483;
  static constexpr int32_t kKeepRowsId = 3484;
  //! Messages: fewer than two lists (code 101), different column counts and matrix and other lists
  //! in one set (code 109), lists kept in step over different tables or filters (code 101, %d: the id).
  static constexpr int32_t kMsgTooFewLists = 3219;
  static constexpr int32_t kMsgColumnCounts = 3220;
  static constexpr int32_t kMsgListKinds = 3221;
  static constexpr int32_t kMsgOtherTable = 3271;
  static constexpr int32_t kMsgOtherFilter = 3272;
  static constexpr int32_t kColumnErrorCode = 109;

  //! Reads the set's composite (children through ReadProperty; others reported); 3219 on the reader
  //! with fewer than two lists.
  explicit XiBrSyncListSetImp(XiResNodeReader& reader);
  XiBrSyncListSetImp(const XiBrSyncListSetImp&) = delete;
  XiBrSyncListSetImp& operator=(const XiBrSyncListSetImp&) = delete;

  //! 3166, 3483 and 3484; false for any other property.
  bool ReadProperty(XiResNodeReader& reader);
  //! Before the native objects exist: finds the lists in the interface (a reference without one is
  //! dropped) and links each list kept in step to the list before it; 3219 with fewer than two.
  void Bind(XiBrInterfaceImp& itf);
  //! With the interface's other parts: the columns of every list take the first list's widths, shown
  //! state and left column; lists kept in step must show the first list's table with its filter.
  void BindColumns(XiBrInterfaceImp& itf);
  //! The column ids are read again from the lists' shown columns (a list whose count differs is
  //! asked for a later resync); the widths and the left column follow the first list.
  void Resync(XiBrInterfaceImp& itf);

  bool ContainsList(const XiBrListImp* list) const;
  //! The bound lists; none before Bind (a window bound without being created keeps none).
  int32_t ListCount() const { return bound_ ? static_cast<int32_t>(lists_.size()) : 0; }
  XiBrListImp* ListAt(int32_t index) const;
  int32_t GetColumnCount() const { return columnCount_; }
  bool SynchronisesColumns() const { return syncColumns_ != 0; }
  bool KeepsRowsInStep() const { return keepRows_ != 0; }

  // The column events: true when the set took the event (a set that does not synchronise its
  // columns takes every one of them, except a left-column change).
  //! Every list's shown column at the position of the column's id in the reporting list takes the width.
  bool OnColumnSized(int32_t listId, int32_t columnId, int32_t width);
  //! The other lists' shown columns at the moved column's position move to the same new position.
  bool OnColumnMoved(const XiBrListImp& list, int32_t columnId, int32_t position, bool fixed);
  //! The other lists' shown columns at the removed column's position leave their lists.
  bool OnColumnRemoved(const XiBrListImp& list, int32_t columnId);
  //! The other lists' columns at the added column's position, when they are not shown, are shown again.
  bool OnColumnAdded(const XiBrListImp& list, int32_t columnId);
  //! Every other list whose shown columns reach past the left column scrolls to it.
  bool OnLeftColumnChanged(const XiBrListImp& list, int32_t leftColumn);

private:
  //! The row of the list in the id table (found by its id); -1 when none.
  int32_t RowOfList(int32_t listId) const;
  //! The id-table position of the list's column id; -1 when the list or the id is not in the table.
  int32_t PositionOf(int32_t listId, int32_t columnId) const;
  //! Visits the other lists' shown columns at the position of the list's column id; true when the set
  //! takes the event (also when it does not synchronise columns), false when the column is not in it.
  template <class Visit>
  bool ForOtherColumns(const XiBrListImp& list, int32_t columnId, Visit visit) const;
  //! The ids (one per position) of every list starts anew for the column count.
  void ResetIds(int32_t columns);
  int32_t& IdAt(int32_t list, int32_t position) { return ids_[size_t(list) * size_t(columnCount_) + size_t(position)]; }
  int32_t IdAt(int32_t list, int32_t position) const {
    return ids_[size_t(list) * size_t(columnCount_) + size_t(position)];
  }
  //! The column of the first list's position j gives its width and shown state to list i's column j.
  void FollowFirstColumn(XiBrListImp& first, XiBrListImp& list, int32_t position);
  void ReportColumnError(int32_t messageId) const;
  void Report(int32_t messageId, int32_t code, int32_t id = 0) const;

  std::vector<std::unique_ptr<XiBrListArgument>> lists_;
  std::vector<int32_t> ids_; //!< lists x columns column ids, row i by list i's column positions
  int32_t columnCount_ = 0;
  uint8_t syncColumns_ = 0;
  uint8_t keepRows_ = 0;
  uint8_t bound_ = 0;
  XiError errorRef_;
};
