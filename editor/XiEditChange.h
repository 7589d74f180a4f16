// The undo records of an edit buffer. A change names a stretch of the stored
// text or of the add buffer and copies no text: both texts keep every byte for
// the life of the buffer. A group holds the changes of one user action, which
// undo and redo take back or apply again as a whole.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "editor/XiEditDescriptor.h"

#include <cstdint>
#include <vector>

class XiEditChangeImp : public XiImp {
  XI_ROOT_IDENTITY(XiEditChangeImp)
public:
  enum class Operation : int32_t {
    Insert = 0, //!< `length` characters from (kind, offset) were inserted at `position`
    Delete = 1, //!< the characters (kind, offset, length) at `position` were removed
  };

  XiEditChangeImp(Operation operation, int32_t position, int32_t length, XiEditKind kind, int32_t offset)
      : operation_(operation), position_(position), length_(length), kind_(kind), offset_(offset) {}

  Operation GetOperation() const { return operation_; }
  int32_t GetPosition() const { return position_; }
  int32_t GetLength() const { return length_; }
  XiEditKind GetKind() const { return kind_; }
  int32_t GetOffset() const { return offset_; }

  //! Takes the next change into this one when together they are one edit of
  //! one stretch: typing on, deleting forward, or deleting backward.
  bool Absorb(const XiEditChangeImp& next);

private:
  Operation operation_;
  int32_t position_;
  int32_t length_;
  XiEditKind kind_;
  int32_t offset_;
};

using XiEditChange = XiHandle<XiEditChangeImp>;

class XiEditChangeGroupImp : public XiImp {
  XI_ROOT_IDENTITY(XiEditChangeGroupImp)
public:
  XiEditChangeGroupImp() = default;

  //! Files a change, joined with the last filed change when it continues it.
  void AddChange(const XiEditChange& change);
  int32_t Count() const { return static_cast<int32_t>(changes_.size()); }
  //! The change at index (0 <= index < Count()), in the order they were filed.
  const XiEditChange& ChangeAt(int32_t index) const { return changes_[static_cast<size_t>(index)]; }

private:
  std::vector<XiEditChange> changes_;
};

using XiEditChangeGroup = XiHandle<XiEditChangeGroupImp>;
