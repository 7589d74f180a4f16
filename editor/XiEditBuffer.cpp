/*
 * Keeps a document as a chain of descriptors, each naming a stretch of the loaded text or of a
 * buffer that added text is appended to, so edits relink stretches and move no text. Every
 * descriptor list is a skip list whose links carry widths and line feed counts. Seek fills the
 * list's search record, and the linking, splitting and resizing steps work from that record, so
 * they need a fresh Seek before them. Edits go into all initialized lists and are recorded in the
 * open change group. Undo and redo apply the recorded stretches again without recording them.
 */
#include "editor/XiEditBuffer.h"

#include "core/XiStringTableList.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <utility>

XI_DEFINE_IDENTITY(XiEditBufferImp)

namespace {

// The upper limit for document length and, as a position for Seek, a place behind the last
// descriptor.
constexpr int32_t kEnd = std::numeric_limits<int32_t>::max();
constexpr int16_t kLevels = XiEditDescriptor::kMaxLevels;

// Opens a change group around a recording edit made while none is open, so
// that the edit is still taken back as one action.
class ImplicitGroup {
public:
  // Remembers the buffer only if it opened a group itself. Inside an open group, or for an edit
  // that is not recorded, it does nothing at either end.
  ImplicitGroup(XiEditBufferImp& buffer, bool recording)
      : buffer_(recording && buffer.GetGroupDepth() == 0 ? &buffer : nullptr) {
    if (buffer_)
      buffer_->BeginChangeGroup();
  }
  ~ImplicitGroup() {
    if (buffer_)
      buffer_->EndChangeGroup();
  }
  // A copy would close the group a second time.
  ImplicitGroup(const ImplicitGroup&) = delete;
  ImplicitGroup& operator=(const ImplicitGroup&) = delete;

private:
  XiEditBufferImp* buffer_;
};

} // namespace

// Levels.

uint64_t XiEditLevelGenerator::NextWord() {
  // splitmix64: every seed gives a full-period sequence of well-mixed words.
  uint64_t word = (state_ += 0x9E3779B97F4A7C15ull);
  word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9ull;
  word = (word ^ (word >> 27)) * 0x94D049BB133111EBull;
  return word ^ (word >> 31);
}

// Each bit ends the draw with a chance of one half, so half of the descriptors get one level, a
// quarter two, and so on. Bits that read 0, 0, 1 from the lowest give level 3. Unused bits are
// kept for the next call, so one word serves many draws.
int16_t XiEditLevelGenerator::NextLevel() {
  int16_t level = 1;
  for (;;) {
    if (unused_ == 0) {
      bits_ = NextWord();
      unused_ = 64;
    }
    const bool stop = (bits_ & 1u) != 0;
    bits_ >>= 1;
    --unused_;
    if (stop || level == kLevels)
      return level;
    ++level;
  }
}

// Construction and lists.

XiEditBufferImp::XiEditBufferImp()
    : addBuffer_(std::make_unique_for_overwrite<char[]>(kAddStep)) {}

XiEditBufferImp::~XiEditBufferImp() {
  // The loop runs over a copy because a client may call RemoveClient while it is told, which would
  // disturb a loop over the member.
  const std::vector<XiEditBufferClient> clients = clients_;
  for (const XiEditBufferClient& client : clients)
    client->OnBufferDestroyed();
}

XiString XiEditBufferImp::GetAutoIndent(int32_t) {
  return XiString();
}

void XiEditBufferImp::SetEditor(XiEditBufferEditor* editor) {
  editor_ = editor;
}

void XiEditBufferImp::FlushChanges() {}

// Does nothing here. The edits pass the first and last descriptor affected and a position.
// Insertions and loading call it before length_ is updated, deletions after, so length_ is no
// guide to the list's extent during the call.
void XiEditBufferImp::DescriptorsChanged(XiEditDescriptor*, int32_t, XiEditDescriptor*) {}

// Linked descriptors and insertion runs are made here; the head and the search record are made
// directly in Init.
XiEditDescriptor* XiEditBufferImp::NewDescriptor(int32_t offset, int16_t levels) {
  return new XiEditDescriptor(offset, levels);
}

void XiEditBufferImp::SetModified(bool flag) {
  modified_ = flag;
}

const char* XiEditBufferImp::TextOf(XiEditKind kind) const {
  if (kind == XiEditKind::Added)
    return addBuffer_.get();
  // Before the first load there is no stored text, and an empty string stands in for the null
  // pointer.
  return storedText_ ? storedText_.get() : "";
}

// Null means either an index out of range or a slot that holds no list at the moment.
XiDescriptorListInfo* XiEditBufferImp::GetList(int32_t index) const {
  if (index < 0 || index >= GetListCount())
    return nullptr;
  return lists_[static_cast<size_t>(index)].get();
}

XiString XiEditBufferImp::GetCurrentListName() const {
  return current_ ? current_->GetName() : XiString();
}

// The run may be empty and unlinked, for instance right after Init.
XiEditDescriptor* XiEditBufferImp::GetInsertionRun() const {
  return current_ ? current_->run_ : nullptr;
}

// Gives the list a head and a search record with the full number of levels and an empty run that
// is not linked, which runStart_ -1 says. It overwrites run_ without freeing it, so a list in use
// goes through ClearList or, as in Compact, has its parts moved out first.
void XiEditBufferImp::Init(XiDescriptorListInfo& list) {
  // Raising the generation makes GetChar drop the descriptor it remembers, which may be gone after
  // this.
  ++generation_;
  list.head_ = std::make_unique<XiEditDescriptor>(0, kLevels);
  list.search_ = std::make_unique<XiEditDescriptor>(0, kLevels);
  list.topLevel_ = 1;
  list.run_ = NewDescriptor(addUsed_, 1);
  list.runStart_ = -1;
}

void XiEditBufferImp::ClearList(XiDescriptorListInfo& list) {
  list.DestroyDescriptors();
  Init(list);
}

// Takes the first list there is as the current one. If the slots are all empty, an unnamed list is
// put into the first of them.
void XiEditBufferImp::EnsureCurrentList() {
  if (!current_) {
    auto found = std::find_if(lists_.begin(), lists_.end(), [](const auto& list) { return list != nullptr; });
    if (found == lists_.end()) {
      if (lists_.empty())
        lists_.push_back(nullptr);
      found = lists_.begin();
      *found = std::make_unique<XiDescriptorListInfo>(XiString(""));
    }
    current_ = found->get();
  }
  if (!current_->IsInitialized())
    Init(*current_);
}

// The text stays as it is; the history and the modified flag are what starts afresh.
void XiEditBufferImp::Reset() {
  EnsureCurrentList();
  ClearHistory();
  SetModified(false);
}

void XiEditBufferImp::ClearHistory() {
  undoList_.clear();
  openGroup_.Clear();
  // A group open at this moment is dropped too. The EndChangeGroup that belongs to it then finds
  // depth 0 and returns.
  groupDepth_ = 0;
  undoPosition_ = 0;
  // Both positions become 0, so the present state counts as the saved one.
  savedPosition_ = 0;
}

// Makes the list in the given slot current and fills it if it is new. Slots up to the index are
// added as empty ones. A list with another name in the slot is replaced, and one that is already
// initialized is just switched to, since edits have kept it up to date.
bool XiEditBufferImp::SelectDescriptorList(int32_t index, const XiString& name) {
  if (index < 0 || index >= kMaxLists)
    return false;
  ++generation_;
  while (GetListCount() <= index)
    lists_.push_back(nullptr);
  std::unique_ptr<XiDescriptorListInfo>& entry = lists_[static_cast<size_t>(index)];
  // A replaced list lives to the end: it may be the one the new list is built from.
  std::unique_ptr<XiDescriptorListInfo> replaced;
  if (!entry || !entry->GetName().Equals(name)) {
    replaced = std::move(entry);
    entry = std::make_unique<XiDescriptorListInfo>(name);
  }
  // If the replaced list was the current one, current_ still points to it; the local owner keeps
  // it alive until the new list is built.
  XiDescriptorListInfo* previous = current_ ? current_ : replaced.get();
  current_ = entry.get();
  if (current_->IsInitialized())
    return true;
  // Without a usable previous list, any other initialized list will do, because they all describe
  // the same text.
  if (!previous || !previous->IsInitialized() || previous == current_) {
    auto other = std::find_if(lists_.begin(), lists_.end(), [this](const auto& list) {
      return list && list.get() != current_ && list->IsInitialized();
    });
    previous = other == lists_.end() ? nullptr : other->get();
  }
  if (previous)
    RebuildFrom(*current_, *previous);
  else
    Init(*current_);
  return true;
}

void XiEditBufferImp::RemoveDescriptorList(int32_t index) {
  if (index < 0 || index >= GetListCount())
    return;
  ++generation_;
  // Clears the pointer before the erase destroys its list. Without a current list, edits are
  // refused until one is selected. Lists behind the removed one move down by one index.
  if (lists_[static_cast<size_t>(index)].get() == current_)
    current_ = nullptr;
  lists_.erase(lists_.begin() + index);
  // With no list left nothing holds the text: the document is empty, and the
  // history, which names positions in it, goes with it.
  if (std::none_of(lists_.begin(), lists_.end(), [](const auto& list) { return list && list->IsInitialized(); })) {
    length_ = 0;
    ClearHistory();
  }
}

// Copies the text of one list into another and joins neighbours whose bytes follow each other in
// the same buffer. Added stretches at offset 10 with length 5 and at offset 15 with length 3
// become one at offset 10 with length 8. Empty descriptors are left out and do not prevent a join.
void XiEditBufferImp::RebuildFrom(XiDescriptorListInfo& list, const XiDescriptorListInfo& previous) {
  Init(list);
  for (XiEditDescriptor* descriptor = previous.GetFirst(); descriptor;) {
    if (descriptor->length_ == 0) {
      descriptor = descriptor->GetNext();
      continue;
    }
    const XiEditKind kind = descriptor->kind_;
    const int32_t offset = descriptor->offset_;
    int32_t length = descriptor->length_;
    for (descriptor = descriptor->GetNext(); descriptor; descriptor = descriptor->GetNext()) {
      if (descriptor->length_ != 0 && (descriptor->kind_ != kind || descriptor->offset_ != offset + length))
        break;
      length += descriptor->length_;
    }
    (void)Seek(list, kEnd);
    // The Seek to the end has set the record behind the last descriptor, so the joined stretch is
    // appended.
    XiEditDescriptor* joined = NewDescriptor(offset, CappedLevel(list));
    joined->kind_ = kind;
    joined->length_ = length;
    InsertAfter(list, *joined);
  }
}

// Rebuilds the current list from its own descriptors so that adjacent stretches are joined again.
// The text, its length and the history stay the same, but the list consists of new descriptors
// afterwards.
void XiEditBufferImp::Compact() {
  if (!HasCurrentList())
    return;
  XiDescriptorListInfo copy(XiString("copy"));
  // The local list takes over the old descriptors. That leaves the current list without a head or
  // a run of its own, as RebuildFrom needs it, because Init overwrites both.
  copy.head_ = std::move(current_->head_);
  copy.search_ = std::move(current_->search_);
  copy.topLevel_ = std::exchange(current_->topLevel_, 0);
  copy.run_ = std::exchange(current_->run_, nullptr);
  copy.runStart_ = std::exchange(current_->runStart_, -1);
  RebuildFrom(*current_, copy);
}

// Lets the list grow by one level at a time: with three levels in use, a draw of 7 gives 4.
// Otherwise one lucky draw would make each search start on levels that are nearly empty.
int16_t XiEditBufferImp::CappedLevel(XiDescriptorListInfo& list) {
  int16_t level = levels_.NextLevel();
  if (level > list.topLevel_) {
    if (list.topLevel_ < kLevels)
      ++list.topLevel_;
    level = list.topLevel_;
  }
  return level;
}

void XiEditBufferImp::Changed(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last) {
  if (!notificationsSuspended_)
    DescriptorsChanged(first, position, last);
}

// The skip list. After Seek, the search record holds per level the last
// descriptor ending at or before the position (forward) and its start (width).

bool XiEditBufferImp::Seek(XiDescriptorListInfo& list, int32_t position) {
  XiEditDescriptor::Link* record = list.search_->links_.get();
  XiEditDescriptor* current = list.head_.get();
  // Levels not yet in use are recorded as starting at the head. A descriptor made after the Seek
  // may open a new level, and InsertAfter then finds a valid record there.
  for (int16_t level = list.topLevel_; level < kLevels; ++level)
    record[level] = {current, 0, 0};
  int64_t start = 0;
  int32_t lines = 0;
  for (int16_t level = static_cast<int16_t>(list.topLevel_ - 1); level >= 0; --level) {
    for (;;) {
      XiEditDescriptor* next = current->links_[level].forward;
      if (!next)
        break;
      const int64_t nextStart = start + current->links_[level].width;
      // The walk stops before the first descriptor that ends behind the position. With lengths 5
      // and 3, position 4 locates the first and position 5 the second. Empty descriptors at the
      // position are passed.
      if (position < nextStart + next->length_)
        break;
      start = nextStart;
      lines += current->links_[level].lines;
      current = next;
    }
    record[level] = {current, static_cast<int32_t>(start), lines};
  }
  // False means that the position is at or behind the end of the list, and Located then gives
  // null.
  return current->links_[0].forward != nullptr;
}

// The descriptor that holds the position of the last Seek. The answer comes from the record, so it
// has to be asked for before the list is changed.
XiEditDescriptor* XiEditBufferImp::Located(const XiDescriptorListInfo& list) {
  return list.search_->links_[0].forward->links_[0].forward;
}

// The start of the recorded descriptor plus its level-0 width, which is its own length.
int32_t XiEditBufferImp::LocatedStart(const XiDescriptorListInfo& list) {
  const XiEditDescriptor::Link& record = list.search_->links_[0];
  return record.width + record.forward->links_[0].width;
}

// Links the descriptor behind the last one recorded by Seek. That is the start of the located
// descriptor, not the sought position itself, so a caller that wants to insert inside a stretch
// splits it and seeks again first.
void XiEditBufferImp::InsertAfter(XiDescriptorListInfo& list, XiEditDescriptor& descriptor) {
  ++generation_;
  XiEditDescriptor::Link* record = list.search_->links_.get();
  const int32_t own = LinesOf(descriptor);
  // Links above the new descriptor's own levels pass over it and grow by its length and line
  // feeds. This includes the head's links on levels not in use yet, so they are right when such a
  // level is opened.
  for (int16_t level = descriptor.levels_; level < kLevels; ++level) {
    record[level].forward->links_[level].width += descriptor.length_;
    record[level].forward->links_[level].lines += own;
  }
  const int32_t point = record[0].width + record[0].forward->links_[0].width;
  const int32_t pointLines = record[0].lines + record[0].forward->links_[0].lines;
  for (int16_t level = static_cast<int16_t>(descriptor.levels_ - 1); level >= 0; --level) {
    XiEditDescriptor::Link& before = record[level].forward->links_[level];
    // The old link is cut in two at the insertion point. If it ran from 0 to 8 and 2 characters go
    // in at 5, the first part gets width 5, and the new descriptor gets 0 + 8 - 5 + 2 = 5, since
    // its target now starts at 10.
    descriptor.links_[level] = {before.forward, record[level].width + before.width - point + descriptor.length_,
                                record[level].lines + before.lines - pointLines + own};
    before = {&descriptor, point - record[level].width, pointLines - record[level].lines};
  }
  // For the first descriptor this is the head, so previous_ is not null while a descriptor is
  // linked.
  descriptor.previous_ = record[0].forward;
  if (XiEditDescriptor* next = descriptor.links_[0].forward)
    next->previous_ = &descriptor;
}

// Takes out the descriptor located by the last Seek and joins the links before and behind it. It
// is not freed here: the caller deletes it or, if it is the run, keeps it.
void XiEditBufferImp::Unlink(XiDescriptorListInfo& list, XiEditDescriptor& descriptor) {
  ++generation_;
  XiEditDescriptor::Link* record = list.search_->links_.get();
  XiEditDescriptor* next = descriptor.links_[0].forward;
  const int32_t own = LinesOf(descriptor);
  for (int16_t level = descriptor.levels_; level < kLevels; ++level) {
    record[level].forward->links_[level].width -= descriptor.length_;
    record[level].forward->links_[level].lines -= own;
  }
  for (int16_t level = 0; level < descriptor.levels_; ++level) {
    XiEditDescriptor::Link& before = record[level].forward->links_[level];
    before.width += descriptor.links_[level].width - descriptor.length_;
    before.lines += descriptor.links_[level].lines - own;
    before.forward = descriptor.links_[level].forward;
    // Clearing the links lets the run be linked again later as if it were new.
    descriptor.links_[level] = {};
  }
  if (next)
    next->previous_ = descriptor.previous_;
  descriptor.previous_ = nullptr;
}

// Moving the stretch of a linked descriptor located by the last Seek: its own
// widths and line counts change, and those of the recorded descriptors whose
// links pass over it.
void XiEditBufferImp::Resize(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t offset,
                             int32_t length) {
  ++generation_;
  XiEditDescriptor::Link* record = list.search_->links_.get();
  const int32_t by = length - descriptor.length_;
  // Counted before offset and length change, because LinesOf looks the line feeds up by exactly
  // these two.
  const int32_t linesBefore = LinesOf(descriptor);
  descriptor.offset_ = offset;
  descriptor.length_ = length;
  const int32_t lines = LinesOf(descriptor) - linesBefore;
  for (int16_t level = 0; level < descriptor.levels_; ++level) {
    descriptor.links_[level].width += by;
    descriptor.links_[level].lines += lines;
  }
  for (int16_t level = descriptor.levels_; level < kLevels; ++level) {
    record[level].forward->links_[level].width += by;
    record[level].forward->links_[level].lines += lines;
  }
}

void XiEditBufferImp::TrimStart(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t count) {
  if (count >= descriptor.length_) {
    // The descriptor is told while it still has its offset and length, before it is emptied.
    descriptor.WillBeEmptied(*this);
    count = descriptor.length_;
  }
  Resize(list, descriptor, descriptor.offset_ + count, descriptor.length_ - count);
}

void XiEditBufferImp::TrimEnd(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t count) {
  // Cutting more than there is empties the descriptor and goes no further.
  Resize(list, descriptor, descriptor.offset_, descriptor.length_ - std::min(count, descriptor.length_));
}

// The new descriptor takes the front part and is linked before the old one,
// which keeps the back part.
void XiEditBufferImp::Split(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t at,
                            XiEditDescriptor* front) {
  // A stretch at offset 100 with length 10, cut at 4, gives a front of 100 with length 4 and
  // leaves 104 with length 6.
  front->CopyFrom(descriptor);
  front->length_ = at;
  // Has to come before the insertion: the record still describes the way to the old descriptor,
  // and afterwards the front stands in between. For the same reason callers seek again after a
  // split.
  Resize(list, descriptor, descriptor.offset_ + at, descriptor.length_ - at);
  InsertAfter(list, *front);
}

XiEditDescriptor* XiEditBufferImp::SplitAt(int32_t position) {
  // What the list holds decides, not the buffer's length: while an edit is being applied (and its
  // clients retie the text) the list is already longer or shorter than that.
  if (!HasCurrentList() || position < 0)
    return nullptr;
  XiDescriptorListInfo& list = *current_;
  // Nothing can be cut at or behind the end of the list.
  if (!Seek(list, position))
    return nullptr;
  XiEditDescriptor* holder = Located(list);
  const int32_t start = LocatedStart(list);
  // The run object keeps the part behind the cut, so it now starts there.
  if (holder == list.run_ && list.runStart_ >= 0)
    list.runStart_ = position;
  XiEditDescriptor* front = NewDescriptor(0, CappedLevel(list));
  Split(list, *holder, position - start, front);
  // The part that ends at the position. It is empty if the position already was a boundary.
  return front;
}

XiEditDescriptor* XiEditBufferImp::Locate(int32_t position) {
  if (!HasCurrentList())
    return nullptr;
  (void)Seek(*current_, position);
  // The search record itself is handed out, so its contents last until the next Seek in this list.
  return current_->search_.get();
}

// Edits.

bool XiEditBufferImp::EnsureAddCapacity(int32_t count) {
  // The used end stays below the capacity.
  const int64_t needed = int64_t(addUsed_) + count;
  if (needed < addCapacity_)
    return true;
  // Grows by whole steps to more than is needed. With both capacity and need at one step the
  // result is two steps, and with a need of two steps it is three.
  const int64_t grown = addCapacity_ + (needed - addCapacity_) / kAddStep * kAddStep + kAddStep;
  if (grown > kEnd)
    return false;
  auto block = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(grown));
  // Descriptors name bytes by offset, so they stay right when the block moves. Pointers from
  // TextOf do not.
  std::memcpy(block.get(), addBuffer_.get(), static_cast<size_t>(addUsed_));
  addBuffer_ = std::move(block);
  addCapacity_ = static_cast<int32_t>(grown);
  return true;
}

// The limits are checked by subtraction, so that a large count cannot overflow. The last test is
// strict because the used end stays below the capacity.
bool XiEditBufferImp::CanInsert(int32_t position, int32_t count) const {
  return HasCurrentList() && position >= 0 && position <= length_ && count >= 0 && count <= kEnd - length_ &&
         count < kEnd - addUsed_;
}

bool XiEditBufferImp::InsertChar(char character, int32_t position) {
  if (!CanInsert(position, 1))
    return false;
  ImplicitGroup group(*this, true);
  // The result is worked out before the implicit group closes, so the change is recorded while
  // that group is still open.
  return InsertBytes(&character, 1, position, false, Triple::OfChar, true);
}

bool XiEditBufferImp::InsertText(const XiString& text, int32_t position, bool separate) {
  const int32_t count = text.GetLength();
  if (!CanInsert(position, count))
    return false;
  // Empty text at a valid position succeeds and leaves neither a history entry nor a modified
  // flag.
  if (count == 0)
    return true;
  ImplicitGroup group(*this, true);
  return InsertBytes(text.GetText(), count, position, separate, Triple::OfText, true);
}

bool XiEditBufferImp::AppendText(const XiString& text) {
  const int32_t count = text.GetLength();
  if (!CanInsert(length_, count))
    return false;
  if (count == 0)
    return true;
  // Unlike the other insertions this one opens no group of its own. Outside an open group the
  // appended text is not recorded, and Undo does not take it back.
  return InsertBytes(text.GetText(), count, length_, true, Triple::OfChar, groupDepth_ > 0);
}

bool XiEditBufferImp::InsertBytes(const char* bytes, int32_t count, int32_t position, bool separate, Triple triple,
                                  bool record) {
  // The one step that can fail comes first, so a refused insertion has changed nothing.
  if (!EnsureAddCapacity(count))
    return false;
  // Written once: every list's run ends at the used end, so all lists name these bytes.
  const int32_t offset = addUsed_;
  std::memcpy(addBuffer_.get() + offset, bytes, static_cast<size_t>(count));
  addUsed_ += count;
  // The line feeds are indexed before the lists are touched, because linking and resizing count
  // them. Offsets are appended in rising order, which the binary search in NewlinesOf relies on.
  for (const char* at = bytes; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(bytes + count - at))));
       ++at)
    addedNewlines_.push_back(offset + static_cast<int32_t>(at - bytes));
  if (record)
    Record(XiEditChangeImp::Operation::Insert, position, count, XiEditKind::Added, offset);
  for (const auto& list : lists_) {
    if (list && list->IsInitialized())
      InsertIntoList(*list, position, count, offset, separate, triple);
  }
  length_ += count;
  SetModified(true);
  return true;
}

// Puts bytes that already stand in the add buffer into one list. Typing on at the end of the run
// makes the run longer; anything else starts a new run, and a stretch that holds the position
// inside is split around it.
void XiEditBufferImp::InsertIntoList(XiDescriptorListInfo& list, int32_t position, int32_t count, int32_t offset,
                                     bool separate, Triple triple) {
  XiEditDescriptor* run = list.run_;
  // A run that no longer ends at the used end lost its last characters to a
  // deletion; writing on behind it would overwrite bytes the history still
  // names, so it is not continued.
  if (!separate && list.runStart_ >= 0 && position == list.runStart_ + run->length_ &&
      run->offset_ + run->length_ == offset) {
    (void)Seek(list, list.runStart_);
    // The Seek to the run's start makes the run the located descriptor, as Resize requires. A run
    // at 10 with length 3 that gets a character at 13 just becomes 4 long, so typed text does not
    // cost a descriptor per character.
    Resize(list, *run, run->offset_, run->length_ + count);
    Changed(run, list.runStart_, run);
    return;
  }
  const bool inside = Seek(list, position);
  XiEditDescriptor* holder = Located(list);
  // length_ still has its old value here and so is the end of the text, where there is no located
  // descriptor.
  const int32_t start = inside ? LocatedStart(list) : length_;
  // A linked run stays where it is; an unlinked one is empty and is linked again.
  if (list.runStart_ >= 0)
    list.run_ = NewDescriptor(offset, CappedLevel(list));
  run = list.run_;
  run->kind_ = XiEditKind::Added;
  run->offset_ = offset;
  run->length_ = count;
  list.runStart_ = position;
  if (!inside || position == start) {
    // At a boundary or at the end nothing has to be cut, and the run goes before the located
    // descriptor.
    InsertAfter(list, *run);
    Changed(run, position, triple == Triple::OfChar || !holder ? run : holder);
    return;
  }
  XiEditDescriptor* front = NewDescriptor(0, CappedLevel(list));
  Split(list, *holder, position - start, front);
  (void)Seek(list, position);
  // After the split the record is outdated; the new Seek places it behind the front part.
  // Inserting at 3 into "abcdef" gives "abc", the run, "def".
  InsertAfter(list, *run);
  if (triple == Triple::OfChar)
    Changed(front, start, holder);
  else
    Changed(front->previous_, position, front);
}

bool XiEditBufferImp::Delete(int32_t position, int32_t length, bool record) {
  if (!HasCurrentList() || position < 0 || position > length_ || length < 0)
    return false;
  // A deletion reaching past the end is shortened to the text there is.
  const int32_t count = std::min(length, length_ - position);
  if (count == 0)
    return true;
  ImplicitGroup group(*this, record);
  length_ -= count;
  bool first = true;
  for (const auto& list : lists_) {
    if (!list || !list->IsInitialized())
      continue;
    // The changes are the same in every list: the first one records them.
    DeleteFromList(*list, position, count, record && first);
    first = false;
  }
  SetModified(true);
  return true;
}

void XiEditBufferImp::DeleteFromList(XiDescriptorListInfo& list, int32_t position, int32_t count, bool record) {
  using Operation = XiEditChangeImp::Operation;
  // A deletion before the run pulls its start back, but not past the position. With the run at 10,
  // removing 3 characters at 4 moves it to 7, and removing 8 there moves it to 4.
  if (list.runStart_ >= 0 && position < list.runStart_)
    list.runStart_ = std::max(list.runStart_ - count, position);
  (void)Seek(list, position);
  XiEditDescriptor* descriptor = Located(list);
  int32_t start = LocatedStart(list);
  XiEditDescriptor* first = descriptor;
  int32_t firstStart = start;
  XiEditDescriptor* last = descriptor;
  int32_t remaining = count;
  // Each pass removes what one descriptor contributes. Whatever follows moves up to the position,
  // so the next Seek to the same position finds the next descriptor to shorten.
  while (descriptor && remaining > 0) {
    const int32_t length = descriptor->length_;
    if (start == position && length <= remaining) {
      // The whole descriptor goes.
      if (record)
        Record(Operation::Delete, position, length, descriptor->kind_, descriptor->offset_);
      // Emptied first and unlinked afterwards: the widths and line counts of the links are then
      // already right, and the text is recorded before its offset is moved.
      TrimStart(list, *descriptor, length);
      remaining -= length;
      if (descriptor == first) {
        // The report has to start at a descriptor that survives, so it falls back to the one
        // before. If that is the head, the walk goes on to the first descriptor with text, passing
        // this one, which is empty by now. It ends at null if no text is left.
        first = descriptor->previous_;
        firstStart -= first->length_;
        while (first && first->length_ == 0)
          first = first->GetNext();
        last = first;
      }
      if (descriptor == last)
        last = descriptor->previous_;
      // Comes after the walk above, which still needs this descriptor's links.
      Unlink(list, *descriptor);
      if (descriptor == list.run_)
        list.runStart_ = -1; // the list keeps the empty run for the next insertion
      else
        delete descriptor;
    } else if (start == position) {
      // Its front goes.
      if (record)
        Record(Operation::Delete, position, remaining, descriptor->kind_, descriptor->offset_);
      TrimStart(list, *descriptor, remaining);
      remaining = 0;
    } else if (length - (position - start) <= remaining) {
      // Its tail goes.
      const int32_t tail = length - (position - start);
      if (record)
        Record(Operation::Delete, position, tail, descriptor->kind_, descriptor->offset_ + length - tail);
      TrimEnd(list, *descriptor, tail);
      remaining -= tail;
    } else {
      // The deletion ends inside it: cut behind the deleted part, trim the front part.
      XiEditDescriptor* front = NewDescriptor(0, CappedLevel(list));
      // Reached on the first pass at most, since later descriptors start at the position. With a
      // stretch of length 8 at 10 and 2 characters to remove at 13, the cut is at 5, and the front
      // part is then shortened from 5 to 3.
      Split(list, *descriptor, position - start + remaining, front);
      if (record)
        Record(Operation::Delete, position, remaining, front->kind_, front->offset_ + (position - start));
      (void)Seek(list, position);
      TrimEnd(list, *front, remaining);
      if (descriptor == list.run_)
        list.runStart_ = position;
      first = front;
      remaining = 0;
    }
    if (remaining == 0)
      break;
    (void)Seek(list, position);
    descriptor = Located(list);
    start = LocatedStart(list);
    last = descriptor;
  }
  if (first)
    Changed(first, firstStart, last);
}

// Links a stretch that already stands in one of the two texts, which is how undo and redo bring
// text back. It copies no bytes and records nothing.
bool XiEditBufferImp::InsertPiece(int32_t position, int32_t length, XiEditKind kind, int32_t offset) {
  if (!HasCurrentList() || position < 0 || position > length_ || length < 0 || length > kEnd - length_ ||
      offset < 0)
    return false;
  // An unknown kind gets length -1, so the check below refuses it whatever the offset.
  const int32_t textLength = kind == XiEditKind::Stored ? storedLength_ : kind == XiEditKind::Added ? addUsed_ : -1;
  if (offset > textLength - length)
    return false;
  if (length == 0)
    return true;
  for (const auto& list : lists_) {
    if (list && list->IsInitialized())
      InsertPieceIntoList(*list, position, length, kind, offset);
  }
  length_ += length;
  SetModified(true);
  return true;
}

void XiEditBufferImp::InsertPieceIntoList(XiDescriptorListInfo& list, int32_t position, int32_t count,
                                          XiEditKind kind, int32_t offset) {
  // The run keeps its start as long as the piece lands behind it. A piece at
  // the run's start goes before it, and one inside it leaves the run object
  // holding the part behind the piece.
  if (list.runStart_ >= 0) {
    // With the run at 10 and length 5, a piece of 3 at 10 moves the start to 13, and one at 12
    // moves it to 12 + 3 = 15. A piece at 15 leaves it alone.
    if (position <= list.runStart_)
      list.runStart_ += count;
    else if (position < list.runStart_ + list.run_->length_)
      list.runStart_ = position + count;
  }
  if (Seek(list, position)) {
    const int32_t start = LocatedStart(list);
    // A position inside a stretch is turned into a boundary first, because InsertAfter links at
    // boundaries.
    if (position > start) {
      XiEditDescriptor* front = NewDescriptor(0, CappedLevel(list));
      Split(list, *Located(list), position - start, front);
      (void)Seek(list, position);
    }
  }
  XiEditDescriptor* piece = NewDescriptor(offset, CappedLevel(list));
  piece->kind_ = kind;
  piece->length_ = count;
  InsertAfter(list, *piece);
  DescriptorsChanged(piece, position, piece);
}

void XiEditBufferImp::Record(XiEditChangeImp::Operation operation, int32_t position, int32_t length, XiEditKind kind,
                             int32_t offset) {
  // Without an open group the change is dropped silently, so a caller that wants it recorded opens
  // one first.
  if (openGroup_)
    openGroup_->AddChange(XiEditChange(new XiEditChangeImp(operation, position, length, kind, offset)));
}

// Reading.

char XiEditBufferImp::GetChar(int32_t position) {
  if (!HasCurrentList() || position < 0 || position >= length_)
    return '\0';
  LastRead& last = lastRead_;
  // The remembered descriptor is used only while list and generation are unchanged; after a change
  // to the chain its pointer may be invalid. A position before it needs a new search, as the walk
  // goes forward.
  if (last.list == current_ && last.generation == generation_ && position >= last.start) {
    // Within the descriptor read last, or in one of the next two (a scan passes empty ones).
    for (int32_t step = 0; last.descriptor && step < 3; ++step) {
      if (position < last.start + last.descriptor->length_)
        return TextOf(last.descriptor->kind_)[last.descriptor->offset_ + (position - last.start)];
      last.start += last.descriptor->length_;
      last.descriptor = last.descriptor->GetNext();
    }
  }
  (void)Seek(*current_, position);
  last = {current_, Located(*current_), LocatedStart(*current_), generation_};
  return TextOf(last.descriptor->kind_)[last.descriptor->offset_ + (position - last.start)];
}

std::string XiEditBufferImp::GetText(int32_t from, int32_t to) {
  std::string text;
  if (!HasCurrentList())
    return text;
  from = std::clamp(from, 0, length_);
  // The lower bound is from, so reversed limits give an empty text.
  to = std::clamp(to, from, length_);
  const size_t wanted = static_cast<size_t>(to - from);
  if (wanted == 0)
    return text;
  text.reserve(wanted);
  (void)Seek(*current_, from);
  // The part of the first descriptor before the wanted range; later descriptors are read from
  // their start.
  int32_t skip = from - LocatedStart(*current_);
  for (const XiEditDescriptor* descriptor = Located(*current_); descriptor && text.size() < wanted;
       descriptor = descriptor->GetNext()) {
    const size_t take = std::min(static_cast<size_t>(descriptor->length_ - skip), wanted - text.size());
    text.append(TextOf(descriptor->kind_) + descriptor->offset_ + skip, take);
    skip = 0;
  }
  return text;
}

std::pair<const int32_t*, const int32_t*> XiEditBufferImp::NewlinesOf(XiEditKind kind, int32_t offset,
                                                                      int32_t length) const {
  const std::vector<int32_t>& all = kind == XiEditKind::Stored ? storedNewlines_ : addedNewlines_;
  // The range is half open. With line feeds at 3, 8 and 12, offset 4 and length 8 give just the
  // one at 8, because 12 is already outside.
  const int32_t* first = std::lower_bound(all.data(), all.data() + all.size(), offset);
  const int32_t* last = std::lower_bound(first, all.data() + all.size(), offset + length);
  return {first, last};
}

int32_t XiEditBufferImp::LinesOf(const XiEditDescriptor& descriptor) const {
  const auto [first, last] = NewlinesOf(descriptor.kind_, descriptor.offset_, descriptor.length_);
  return static_cast<int32_t>(last - first);
}

// Follows the same path as Seek but leaves the search record alone, so it can run on a const list.
int32_t XiEditBufferImp::LinesBefore(const XiDescriptorListInfo& list, int32_t position) const {
  const XiEditDescriptor* current = list.head_.get();
  int32_t start = 0;
  int32_t lines = 0;
  for (int16_t level = static_cast<int16_t>(list.topLevel_ - 1); level >= 0; --level) {
    for (const XiEditDescriptor* next = current->links_[level].forward;
         next && position >= start + current->links_[level].width + next->length_;
         next = current->links_[level].forward) {
      start += current->links_[level].width;
      lines += current->links_[level].lines;
      current = next;
    }
  }
  // `current` is the last descriptor ending at or before the position; the
  // next one holds it.
  lines += current->links_[0].lines;
  start += current->links_[0].width;
  // Inside the holder only the line feeds before the position count, so they are looked up for
  // that part of the stretch.
  if (const XiEditDescriptor* holder = current->links_[0].forward; holder && position > start) {
    const auto [first, last] = NewlinesOf(holder->kind_, holder->offset_, position - start);
    lines += static_cast<int32_t>(last - first);
  }
  return lines;
}

int32_t XiEditBufferImp::CountNewlines() const {
  return HasCurrentList() ? current_->head_->links_[kLevels - 1].lines : 0;
}

int32_t XiEditBufferImp::CountNewlinesBetween(int32_t from, int32_t to) const {
  from = std::clamp(from, 0, length_);
  to = std::clamp(to, 0, length_);
  if (!HasCurrentList() || from >= to)
    return 0;
  // The two counts come from the links, so the text between the positions is not scanned.
  return LinesBefore(*current_, to) - LinesBefore(*current_, from);
}

// Walks down the levels to the descriptor holding the line's line feed: at each
// level it moves on while the line feeds up to the end of the next descriptor
// stay short of the line (a level-0 link spans just its own descriptor).
bool XiEditBufferImp::FindLineStart(int32_t line, int32_t* start) const {
  *start = 0;
  // Line numbers start at 0, and the first line needs no line feed before it.
  if (line <= 0)
    return true;
  if (!HasCurrentList() || line > CountNewlines()) {
    *start = length_;
    return false;
  }
  const XiEditDescriptor* current = current_->head_.get();
  int32_t position = 0;
  int32_t lines = 0;
  for (int16_t level = static_cast<int16_t>(current_->topLevel_ - 1); level >= 0; --level) {
    for (const XiEditDescriptor* next = current->links_[level].forward;
         next && lines + current->links_[level].lines + next->links_[0].lines < line;
         next = current->links_[level].forward) {
      position += current->links_[level].width;
      lines += current->links_[level].lines;
      current = next;
    }
  }
  position += current->links_[0].width;
  lines += current->links_[0].lines;
  const XiEditDescriptor* holder = current->links_[0].forward;
  if (!holder) {
    *start = length_;
    return false;
  }
  // The line starts right behind its line feed, whose buffer offset is turned into a document
  // position. With the holder at position 7 and offset 20, and the wanted line feed at 26, the
  // start is 7 + 26 - 20 + 1 = 14.
  const auto [first, last] = NewlinesOf(holder->kind_, holder->offset_, holder->length_);
  *start = position + first[line - lines - 1] - holder->offset_ + 1;
  return true;
}

// Files.

bool XiEditBufferImp::LoadFile(std::istream& stream, bool notify) {
  if (!stream.good())
    return false;
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.good() ? std::streamoff(stream.tellg()) : -1;
  if (size >= 0) {
    stream.seekg(0, std::ios::beg);
    // One byte more than the text is allocated for the closing zero, and lengths are 32-bit, so
    // the limit itself is refused.
    if (size >= kEnd || !stream.good())
      return false;
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size) + 1);
    stream.read(bytes.get(), size);
    if (stream.bad())
      return false;
    // The count actually read is used, since a read may deliver fewer characters than the size
    // suggests.
    return LoadBytes(std::move(bytes), static_cast<int32_t>(stream.gcount()), notify);
  }
  // A stream without an end to seek to is read in chunks.
  stream.clear();
  std::string all;
  char chunk[1 << 14];
  // The last chunk is usually short: read then reports failure although characters have arrived,
  // so the count is checked as well.
  while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
    all.append(chunk, static_cast<size_t>(stream.gcount()));
    // Checked for each chunk, so an endless stream stops at the limit and does not fill the
    // memory.
    if (all.size() >= static_cast<size_t>(kEnd))
      return false;
  }
  if (stream.bad())
    return false;
  auto bytes = std::make_unique_for_overwrite<char[]>(all.size() + 1);
  std::memcpy(bytes.get(), all.data(), all.size());
  return LoadBytes(std::move(bytes), static_cast<int32_t>(all.size()), notify);
}

bool XiEditBufferImp::LoadFile(const XiString& path, bool notify, const XiError& sink) {
  QFile file(path.ToQString());
  QByteArray data;
  // A directory or a missing path is ruled out before the open.
  bool read = QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly);
  if (read) {
    data = file.readAll();
    // readAll returns what it got even after an error, so the error state has to be asked for
    // separately.
    read = file.error() == QFileDevice::NoError && data.size() < kEnd;
  }
  if (!read) {
    XiString message;
    GetStringDefault(message, 605, "Could not open file \"%s\".", path.GetText());
    if (sink)
      (void)sink->Report(605, message); // nothing was loaded whatever the sink answers
    return false;
  }
  auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(data.size()) + 1);
  std::memcpy(bytes.get(), data.constData(), static_cast<size_t>(data.size()));
  return LoadBytes(std::move(bytes), static_cast<int32_t>(data.size()), notify);
}

// Replaces the whole document. The block must have room for one byte more than count. Both loaders
// come here only after a complete read, so a failed load keeps the old text.
bool XiEditBufferImp::LoadBytes(std::unique_ptr<char[]> bytes, int32_t count, bool notify) {
  bytes[static_cast<size_t>(count)] = '\0';
  ++generation_;
  EnsureCurrentList();
  // Reset before ClearList, because Init gives the new run the used end as its offset, and that
  // must be 0 now.
  addUsed_ = 0;
  addedNewlines_.clear();
  storedNewlines_.clear();
  // The index has to stand before the stored descriptor is linked, since linking counts its line
  // feeds.
  for (const char* at = bytes.get(); (at = static_cast<const char*>(std::memchr(at, '\n', size_t(bytes.get() + count - at))));
       ++at)
    storedNewlines_.push_back(static_cast<int32_t>(at - bytes.get()));
  if (addCapacity_ != kAddStep) {
    addBuffer_ = std::make_unique_for_overwrite<char[]>(kAddStep);
    addCapacity_ = kAddStep;
  }
  ClearList(*current_);
  storedText_ = std::move(bytes);
  storedLength_ = count;
  if (count > 0) {
    XiEditDescriptor* stored = NewDescriptor(0, 1);
    stored->kind_ = XiEditKind::Stored;
    stored->length_ = count;
    (void)Seek(*current_, 0);
    InsertAfter(*current_, *stored);
    if (notify)
      DescriptorsChanged(stored, 0, stored);
  }
  length_ = count;
  SetModified(false);
  for (auto& list : lists_) {
    // The other lists name stretches of the old texts. Their slots stay, empty, and
    // SelectDescriptorList builds a list again from the current one when it is asked for.
    if (list.get() != current_)
      list.reset();
  }
  // The history names stretches of the old texts, which are gone.
  ClearHistory();
  return true;
}

// Writes the stretches in document order, from the current list or else from the first initialized
// one. With no such list there is no text, and saving succeeds without writing.
bool XiEditBufferImp::SaveFile(std::ostream& stream) {
  const XiDescriptorListInfo* list = HasCurrentList() ? current_ : nullptr;
  if (!list) {
    auto found = std::find_if(lists_.begin(), lists_.end(), [](const auto& entry) { return entry && entry->IsInitialized(); });
    if (found == lists_.end())
      return true;
    list = found->get();
  }
  for (const XiEditDescriptor* descriptor = list->GetFirst(); descriptor; descriptor = descriptor->GetNext()) {
    if (descriptor->length_ == 0)
      continue;
    stream.write(TextOf(descriptor->kind_) + descriptor->offset_, descriptor->length_);
    if (!stream)
      return false;
  }
  // A write error may show up no earlier than the flush. Until it succeeds the document still
  // counts as modified.
  if (!stream.flush())
    return false;
  SetModified(false);
  // Marks this point of the history as saved, so that undoing or redoing back to it clears the
  // modified flag.
  savedPosition_ = undoPosition_;
  return true;
}

// Clients and the editor.

void XiEditBufferImp::AddClient(const XiEditBufferClient& client) {
  if (client)
    clients_.push_back(client);
}

void XiEditBufferImp::RemoveClient(const XiEditBufferClient& client) {
  const auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [&client](const XiEditBufferClient& held) { return held.Equals(client); });
  if (found != clients_.end())
    clients_.erase(found);
}

void XiEditBufferImp::NotifyClients(int32_t kind, int32_t position, int32_t insertedLength, int32_t removedLength) {
  // A client may remove itself or others while it is told.
  const std::vector<XiEditBufferClient> clients = clients_;
  for (const XiEditBufferClient& client : clients)
    client->OnBufferNotify(kind, position, insertedLength, removedLength);
}

void XiEditBufferImp::SetEditorReadOnly(bool flag) {
  if (editor_)
    editor_->SetReadOnly(flag);
}

// Undo.

void XiEditBufferImp::BeginChangeGroup() {
  if (!openGroup_)
    openGroup_ = XiEditChangeGroup(new XiEditChangeGroupImp());
  // Groups nest by counting: inner pairs add to the same group, and the outermost end files it as
  // one action.
  ++groupDepth_;
}

void XiEditBufferImp::EndChangeGroup() {
  if (groupDepth_ == 0)
    return;
  if (--groupDepth_ > 0)
    return;
  // A group without changes is dropped, and the undone groups stay available for redo.
  if (openGroup_->Count() > 0) {
    // A new action drops the undone groups: their history can no longer be reached.
    while (GetGroupCount() > undoPosition_)
      undoList_.pop_back();
    undoList_.push_back(openGroup_);
    ++undoPosition_;
    // The saved state was among the dropped groups. If it was saved at 5, undone to 2 and then
    // edited, the position is 3 and the saved state is out of reach. No position equals -1, so the
    // document stays modified until the next save.
    if (savedPosition_ >= undoPosition_)
      savedPosition_ = -1;
  }
  openGroup_.Clear();
}

bool XiEditBufferImp::Undo() {
  // Taking back a group while another is recorded would leave the open group
  // naming positions the undo moved.
  if (groupDepth_ > 0 || undoPosition_ == 0)
    return false;
  // Lowered first, because the group to take back stands just below the old position.
  --undoPosition_;
  const XiEditChangeGroup group = GetGroup(undoPosition_);
  UndoGroup(*group);
  if (editor_)
    editor_->RepaintAll();
  // Set after the edits, each of which marks the buffer as modified.
  SetModified(undoPosition_ != savedPosition_);
  return true;
}

bool XiEditBufferImp::Redo() {
  if (groupDepth_ > 0 || undoPosition_ >= GetGroupCount())
    return false;
  const XiEditChangeGroup group = GetGroup(undoPosition_);
  RedoGroup(*group);
  // Raised after the edits; the old position was the index of the group to apply.
  ++undoPosition_;
  SetModified(undoPosition_ != savedPosition_);
  if (editor_)
    editor_->RepaintAll();
  return true;
}

// The edits of a consistent history always lie inside the document; one that
// did not would be refused and change nothing.
void XiEditBufferImp::UndoGroup(const XiEditChangeGroupImp& group) {
  // Goes backwards because each change names positions in the text as it was when the change was
  // made, after the changes before it.
  for (int32_t index = group.Count() - 1; index >= 0; --index) {
    const XiEditChangeImp& change = *group.ChangeAt(index);
    if (change.GetOperation() == XiEditChangeImp::Operation::Insert)
      (void)Delete(change.GetPosition(), change.GetLength(), false);
    else
      (void)InsertPiece(change.GetPosition(), change.GetLength(), change.GetKind(), change.GetOffset());
  }
  if (group.Count() == 0)
    return;
  const XiEditChangeImp& first = *group.ChangeAt(0);
  // The caret goes behind text that has come back, or to the place where inserted text has gone.
  const bool deleted = first.GetOperation() == XiEditChangeImp::Operation::Delete;
  RefreshEditor(deleted ? first.GetPosition() + first.GetLength() : first.GetPosition());
}

void XiEditBufferImp::RedoGroup(const XiEditChangeGroupImp& group) {
  // Goes forwards, as the changes were made. Redone insertions use the bytes still standing in the
  // add buffer.
  for (int32_t index = 0; index < group.Count(); ++index) {
    const XiEditChangeImp& change = *group.ChangeAt(index);
    if (change.GetOperation() == XiEditChangeImp::Operation::Insert)
      (void)InsertPiece(change.GetPosition(), change.GetLength(), change.GetKind(), change.GetOffset());
    else
      (void)Delete(change.GetPosition(), change.GetLength(), false);
  }
  if (group.Count() == 0)
    return;
  const XiEditChangeImp& last = *group.ChangeAt(group.Count() - 1);
  const bool deleted = last.GetOperation() == XiEditChangeImp::Operation::Delete;
  // The caret goes to where the last edit ended: behind inserted text or at the place of a
  // deletion.
  RefreshEditor(deleted ? last.GetPosition() : last.GetPosition() + last.GetLength());
}

void XiEditBufferImp::RefreshEditor(int32_t caret) {
  if (!editor_)
    return;
  // The layout is brought up to date first, so that the caret is placed in the changed text.
  editor_->RecomputeLayout();
  editor_->MoveCaretTo(caret);
}
