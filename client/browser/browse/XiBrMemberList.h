// The member list (3307): a compound control for choosing members of a set.
// A source list shows the records of a source table that are not chosen yet,
// a chosen list shows the chosen ones (a memory table of the source table's
// definition), and two buttons move the current record from one to the other;
// an optional ShortInt sequence field keeps the order of choosing (the chosen
// list is sorted by it when the field is named before the chosen list).
//
//   3008 name  the source table: the global database's, else the window's of the name (602 for none)
//   3301       the source list (a list element), 3302 the chosen list
//   3303       the add button, 3304 the remove button (button elements)
//   3305 name  the sequence field
//
// The parts are controls of the window's interface; the member list itself is
// an empty rectangle that owns the buttons, so that their presses reach it.
#pragma once

#include "client/browser/lists/XiBrList.h"
#include "framework/controls/XiRectangle.h"

//! The source list: its view's records less those the chosen list's view holds (by the first index of
//! the chosen table), sorted by the field whose name message 3024 gives.
class XiBrSourceListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrSourceListImp, XiBrListImp)
public:
  explicit XiBrSourceListImp(const XiHandle<XiImp>& itf) : XiBrListImp(itf) {}
  ~XiBrSourceListImp() override = default;

  //! A list of the element over a view of the source table.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                         const XiDbTable& source);
  void SetChosenView(const XiDbView& view) { chosenView_ = view; }
  const XiDbView& GetChosenView() const { return chosenView_; }
  //! Moves the position on (back) past the chosen records; false when the view holds no further one,
  //! or without a view or a chosen view.
  bool SkipChosenForward(XiDbRowGroup& position) const;
  bool SkipChosenBackward(XiDbRowGroup& position) const;

  bool FirstPosition(XiDbRowGroup& out) const override;
  bool LastPosition(XiDbRowGroup& out) const override;
  bool NextPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const override;
  bool PreviousPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const override;
  //! From the position the last call reached when it still holds and lies at or before the index, else
  //! from the first position: filling by index walks each record once.
  bool PositionAt(int32_t index, XiDbRowGroup& out) const override;
  //! The rows are read again: the kept walk position goes.
  void Refresh() override;
  //! The view's records less the chosen ones; 0 without a chosen view.
  int32_t RowCount() const override;
  int32_t IndexOfPosition(const XiDbRowGroup& position) const override;

private:
  //! Whether the position's record is not among the chosen.
  bool IsAcceptable(const XiDbRowGroupImp& position) const;
  bool Skip(XiDbRowGroup& position, bool forward) const;
  //! The position a walk by index reached last, with the numbers of view and chosen records it was
  //! reached under; it holds while those stay and its record is not chosen since.
  struct Walk {
    int32_t index = -1;
    XiDbRowGroup position;
    int32_t viewRows = -1;
    int32_t chosenRows = -1;
  };
  bool WalkHolds() const;

  XiDbView chosenView_;
  mutable Walk walk_;
};

class XiBrMemberListImp : public XiRectangleImp {
  XI_CHAINED_IDENTITY(XiBrMemberListImp, XiRectangleImp)
public:
  static constexpr int32_t kTypeId = 3307;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kSourceListId = 3301;
  static constexpr int32_t kChosenListId = 3302;
  static constexpr int32_t kAddButtonId = 3303;
  static constexpr int32_t kRemoveButtonId = 3304;
  static constexpr int32_t kSequenceId = 3305;

  XiBrMemberListImp() : XiRectangleImp(0, XiRect()) {}
  ~XiBrMemberListImp() override = default;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! The add button adds the source list's current record, the remove button removes the chosen list's.
  void OnButton(const XiControl& control) override;
  //! The four parts take the state; the rectangle itself keeps its own.
  void SetVisible(bool visible) override;
  //! The source list's current record joins the chosen table (the next sequence number with it).
  void AddCurrent();
  //! The chosen list's current record leaves the chosen table.
  void RemoveCurrent();

  const XiDbTable& GetSourceTable() const { return sourceTable_; }
  const XiDbTable& GetChosenTable() const { return chosenTable_; }
  XiBrSourceListImp* GetSourceList() const { return sourceList_; }
  XiBrListImp* GetChosenList() const { return chosenList_; }

protected:
  //! The two tables given (the chosen one made known to the interface), then the sequence field.
  void SetTables(const XiDbTable& source, const XiDbTable& chosen, const XiHandle<XiImp>& itf);

private:
  void AddSequenceField();
  void MakeChosenList(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  XiControl MakeButton(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! The next sequence number: the last chosen record's (in the chosen view's order) plus one, else 1.
  int32_t NextSequence() const;

  XiControlImp* addButton_ = nullptr; //!< not counted: the parts are the interface's children
  XiControlImp* removeButton_ = nullptr;
  XiDbTable sourceTable_;
  XiBrSourceListImp* sourceList_ = nullptr;
  XiDbTable chosenTable_;
  XiBrListImp* chosenList_ = nullptr;
  XiString sequenceFieldName_;
};
