// The text stretches of a resource's nodes in its edit buffer, their positions
// packed in one array of integers.
//
// An edit inside one value moves that value's end and every position of other
// nodes at or after it. The move is kept pending while the edits stay in the
// same value (a position is read through it) and is applied in one tight pass
// over the array once an edit reaches another value: typing in one value costs
// no walk over the stretches. No position of another node lies inside a value,
// so the moves of edits in one value add up to one.
//
// A tie scan records the stretches (Assign). The closed values among them, the
// nodes that are no composite and whose text between "(" and ")" an edit can
// stay inside, are indexed by where their value begins; no two of them
// overlap, and an edit inside one of them keeps their order, so a search of
// the index finds the one value that can hold an edit.
#pragma once

#include "editor/resfiles/XiResTextTies.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class XiResExtentTable {
public:
  //! Takes the stretches a tie scan recorded, in place of those before.
  void Assign(const XiResTies::Extents& extents);
  //! The node's stretch as the text now stands; null when it has none.
  const XiResNodeExtent* Find(const XiResNodeImp* node) const;
  //! The node, no composite, whose closed value holds from..to (from <= to): from at or after its
  //! "(", to at or before its ")"; null when none does.
  const XiResNodeImp* ValueHolding(int32_t from, int32_t to) const;
  //! The node's value changed in length by delta at its end: its value end and end, and every other
  //! node's positions at or after its old value end, move by delta.
  void ResizeValue(const XiResNodeImp* node, int32_t delta);
  //! Blanks between elements grew by delta (shrank when negative) at the position: the starts and
  //! value ends at or after it, and the open ends and ends after it, move by delta.
  void MoveAfter(int32_t at, int32_t delta);

private:
  static constexpr uint32_t kNone = UINT32_MAX;

  //! The stored position of the stretch as the text now stands: the pending move applies to the
  //! positions of other nodes at or after where it starts.
  int32_t Now(uint32_t index, int32_t stored) const {
    return index != movedNode_ && stored >= moveFrom_ ? stored + moveDelta_ : stored;
  }
  int32_t OpenEndAt(uint32_t index) const { return Now(index, positions_[4 * index + 1]); }
  //! Applies the pending move to the stored positions.
  void ApplyMove();

  uint32_t movedNode_ = kNone; //!< the stretch whose value the pending move comes from, its own positions up to date
  int32_t moveFrom_ = 0;       //!< the first stored position the move reaches
  int32_t moveDelta_ = 0;      //!< by how much

  std::vector<int32_t> positions_;                            //!< start, openEnd, valueEnd, end of each stretch
  std::vector<uint8_t> shared_;                               //!< XiResNodeExtent::shared of each stretch
  mutable std::vector<XiResNodeExtent> read_;                 //!< each stretch as it was last found
  std::vector<const XiResNodeImp*> nodes_;                    //!< the node of each stretch
  std::unordered_map<const XiResNodeImp*, uint32_t> indexOf_; //!< where each node's stretch is
  std::vector<uint32_t> values_;                              //!< the closed values, by where their value begins
};
