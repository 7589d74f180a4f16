#include "editor/XiEditChange.h"

XI_DEFINE_IDENTITY(XiEditChangeImp)
XI_DEFINE_IDENTITY(XiEditChangeGroupImp)

bool XiEditChangeImp::Absorb(const XiEditChangeImp& next) {
  if (next.operation_ != operation_ || next.kind_ != kind_)
    return false;
  const bool insert = operation_ == Operation::Insert;
  // The next stretch follows this one in its text and in the document.
  if (next.offset_ == offset_ + length_ && next.position_ == position_ + (insert ? length_ : 0)) {
    length_ += next.length_;
    return true;
  }
  // A backward deletion: the next stretch stood just before this one.
  if (!insert && next.offset_ + next.length_ == offset_ && next.position_ + next.length_ == position_) {
    offset_ = next.offset_;
    position_ = next.position_;
    length_ += next.length_;
    return true;
  }
  return false;
}

void XiEditChangeGroupImp::AddChange(const XiEditChange& change) {
  // Only the last change may absorb the new one: with another change between
  // them the positions no longer describe one stretch of the document, and
  // undoing a joined change would take back the wrong characters.
  if (!changes_.empty() && changes_.back()->Absorb(*change))
    return;
  changes_.push_back(change);
}
