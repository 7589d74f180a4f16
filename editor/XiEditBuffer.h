// The edit buffer: the text of one document being edited, as a piece table.
//
//   stored text  [ bytes read by LoadFile, never changed             ]
//   add buffer   [ every inserted byte, appended, never overwritten ][ free ]
//                                                     used end ----^        ^-- capacity
//   document     = the descriptors of the current list, in order, each naming
//                  a stretch of one of the two texts
//
// Every edit is applied to every descriptor list, so all lists spell the same
// document; reading goes through the current one. Typed characters extend the
// list's insertion run instead of adding a descriptor each. The undo history
// holds change groups (editor/XiEditChange.h) that name stretches of the two
// texts by offset, which is why neither text ever loses a byte.
//
// Characters are bytes (the callers read and write Windows-1252), lines end
// with a line feed and a carriage return is a byte like any other. Positions,
// lengths and offsets are signed 32-bit. A position or length outside the
// document is refused with false (lengths running past the end are clamped);
// nothing is ever read or written out of bounds.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "editor/XiEditBufferClient.h"
#include "editor/XiEditBufferEditor.h"
#include "editor/XiEditChange.h"
#include "editor/XiEditDescriptor.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

//! The skip list's levels: 1 with chance 1/2, 2 with 1/4, ... at most 16. A
//! generator of the buffer's own, so that the levels neither disturb nor depend
//! on anyone else's random numbers, and a seed repeats them exactly.
class XiEditLevelGenerator {
public:
  explicit XiEditLevelGenerator(uint64_t seed) : state_(seed) {}
  void Seed(uint64_t seed) {
    state_ = seed;
    unused_ = 0;
  }
  int16_t NextLevel();

private:
  uint64_t NextWord();

  uint64_t state_;
  uint64_t bits_ = 0;
  int32_t unused_ = 0;
};

class XiEditBufferImp : public XiImp {
  XI_ROOT_IDENTITY(XiEditBufferImp)
public:
  static constexpr int32_t kAddStep = 1000;
  //! The seed of every new buffer's level generator.
  static constexpr uint64_t kDefaultSeed = 0x5EED;

  XiEditBufferImp();
  XiEditBufferImp(const XiEditBufferImp&) = delete;
  XiEditBufferImp& operator=(const XiEditBufferImp&) = delete;
  //! Tells every client (OnBufferDestroyed), then destroys every list.
  ~XiEditBufferImp() override;

  //! Text to insert after a line break typed at the position; "" here.
  virtual XiString GetAutoIndent(int32_t position);
  //! Makes the list at index current, first making it (named `name`, built from
  //! the previously current list) when the entry is empty or has another name.
  //! False for a negative index or one past kMaxLists.
  virtual bool SelectDescriptorList(int32_t index, const XiString& name);
  //! Attaches the editor control (not owned; null detaches).
  virtual void SetEditor(XiEditBufferEditor* editor);
  //! Takes back the last applied group; false when there is none or a group is open.
  virtual bool Undo();
  //! Applies the next undone group again; false when there is none or a group is open.
  virtual bool Redo();
  virtual void FlushChanges();
  //! Called after an edit changed a list, with a stretch of its descriptors around the edit.
  virtual void DescriptorsChanged(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last);
  //! Removes and destroys the list at index; nothing when there is none.
  virtual void RemoveDescriptorList(int32_t index);
  //! A new unlinked descriptor (kind Added, length 0); subclasses make their own class.
  virtual XiEditDescriptor* NewDescriptor(int32_t offset, int16_t levels);
  virtual void SetModified(bool flag);

  static constexpr int32_t kMaxLists = 1024;

  //! Makes a list current (the first one, or a new list "" when there is none)
  //! and initialises it; empties the undo history; not modified.
  void Reset();
  //! Reads the whole stream as the stored text: one stored descriptor (none for
  //! an empty stream), every other list destroyed, the undo history emptied, not
  //! modified. An unreadable stream loads nothing, changes nothing and gives false.
  bool LoadFile(std::istream& stream, bool notify);
  //! LoadFile of the named file; a file that cannot be read is reported to the
  //! sink (message 605) and changes nothing.
  bool LoadFile(const XiString& path, bool notify, const XiError& sink);
  //! Writes the document; on success not modified and the saved undo position is
  //! the current one. False, changing nothing, when the stream takes fewer bytes.
  bool SaveFile(std::ostream& stream);

  int32_t GetLength() const { return length_; }
  //! The character at the position; '\0' outside 0 <= position < length.
  char GetChar(int32_t position);
  //! The characters from `from` up to `to`, both clamped to the document.
  std::string GetText(int32_t from, int32_t to);
  //! The number of line feeds (0 without a current list).
  int32_t CountNewlines() const;
  //! The line feeds at the positions from `from` up to `to` (both clamped to the document).
  int32_t CountNewlinesBetween(int32_t from, int32_t to) const;
  //! The start of the line (0-based) and true; a line past the last gives false and the
  //! length. Neither reads the text: the line feeds are found in the texts' indexes.
  bool FindLineStart(int32_t line, int32_t* start) const;

  //! The edits. Each records its change into the open change group; without one
  //! the edit is a group of its own. False (nothing changed) without a current
  //! list, for a position outside 0..length or when the text would pass 2^31 - 1.
  bool InsertChar(char character, int32_t position);
  //! With `separate` set the text never continues the insertion run.
  bool InsertText(const XiString& text, int32_t position, bool separate);
  //! Inserts at the end; records only while a change group is open.
  bool AppendText(const XiString& text);
  //! Removes up to `length` characters; records only when `record` is set.
  bool Delete(int32_t position, int32_t length, bool record);
  //! Inserts an existing stretch of either text again, recording nothing; false
  //! when the stretch does not lie inside its text.
  bool InsertPiece(int32_t position, int32_t length, XiEditKind kind, int32_t offset);

  //! Cuts the current list's descriptor holding the position in two there and
  //! returns the new front part; null when no descriptor holds it.
  XiEditDescriptor* SplitAt(int32_t position);
  //! Seeks the position in the current list and returns its search record: for
  //! each level the last descriptor ending at or before it (forward) and that
  //! descriptor's start (width). Null without a current list.
  XiEditDescriptor* Locate(int32_t position);
  XiString GetCurrentListName() const;
  XiEditDescriptor* GetInsertionRun() const;
  //! Rebuilds the current list with adjacent stretches joined.
  void Compact();

  void AddClient(const XiEditBufferClient& client);
  //! Removes the first client holding the same object; nothing when absent.
  void RemoveClient(const XiEditBufferClient& client);
  void NotifyClients(int32_t kind, int32_t position, int32_t insertedLength, int32_t removedLength);
  int32_t GetClientCount() const { return static_cast<int32_t>(clients_.size()); }

  XiEditBufferEditor* GetEditor() const { return editor_; }
  //! Hands the flag to the attached editor, if any.
  void SetEditorReadOnly(bool flag);

  //! Opens a change group; nested pairs fold into the outermost one.
  void BeginChangeGroup();
  //! Closes one level; the outermost files the group when it holds a change.
  void EndChangeGroup();

  bool IsModified() const { return modified_; }
  bool AreNotificationsSuspended() const { return notificationsSuspended_; }
  void SetNotificationsSuspended(bool flag) { notificationsSuspended_ = flag; }
  bool IsEditorEditing() const { return editorEditing_; }
  void SetEditorEditing(bool flag) { editorEditing_ = flag; }
  bool GetAskToSave() const { return askToSave_; }
  void SetAskToSave(bool flag) { askToSave_ = flag; }

  int32_t GetGroupCount() const { return static_cast<int32_t>(undoList_.size()); }
  //! The group at index (0 <= index < GetGroupCount()).
  const XiEditChangeGroup& GetGroup(int32_t index) const { return undoList_[static_cast<size_t>(index)]; }
  const XiEditChangeGroup& GetOpenGroup() const { return openGroup_; }
  int32_t GetGroupDepth() const { return groupDepth_; }
  int32_t GetUndoPosition() const { return undoPosition_; }
  int32_t GetSavedPosition() const { return savedPosition_; }

  int32_t GetListCount() const { return static_cast<int32_t>(lists_.size()); }
  //! The list at index; null for an empty entry or an index out of range.
  XiDescriptorListInfo* GetList(int32_t index) const;
  XiDescriptorListInfo* GetCurrentList() const { return current_; }

  int32_t GetStoredLength() const { return storedLength_; }
  int32_t GetAddCapacity() const { return addCapacity_; }
  int32_t GetAddUsed() const { return addUsed_; }
  //! The start of the stored text or of the add buffer.
  const char* TextOf(XiEditKind kind) const;

  //! Starts the skip-list levels again from the seed.
  void SeedLevels(uint64_t seed) { levels_.Seed(seed); }

protected:
  //! Builds `list` (without a head) from `previous`, stretches that follow each
  //! other in the same text joined into one descriptor.
  void RebuildFrom(XiDescriptorListInfo& list, const XiDescriptorListInfo& previous);

private:
  enum class Triple { OfChar, OfText };

  bool HasCurrentList() const { return current_ && current_->IsInitialized(); }
  void EnsureCurrentList();
  void Init(XiDescriptorListInfo& list);
  void ClearList(XiDescriptorListInfo& list);
  void ClearHistory();
  int16_t CappedLevel(XiDescriptorListInfo& list);
  void Changed(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last);

  // The skip list.
  static bool Seek(XiDescriptorListInfo& list, int32_t position);
  static XiEditDescriptor* Located(const XiDescriptorListInfo& list);
  static int32_t LocatedStart(const XiDescriptorListInfo& list);
  void InsertAfter(XiDescriptorListInfo& list, XiEditDescriptor& descriptor);
  void Unlink(XiDescriptorListInfo& list, XiEditDescriptor& descriptor);
  void Resize(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t offset, int32_t length);
  //! The line feeds of the descriptor's stretch.
  int32_t LinesOf(const XiEditDescriptor& descriptor) const;
  //! The line feeds before the position (0 <= position <= length), found by a
  //! walk down the levels that leaves the search record as it is.
  int32_t LinesBefore(const XiDescriptorListInfo& list, int32_t position) const;
  void TrimStart(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t count);
  void TrimEnd(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t count);
  void Split(XiDescriptorListInfo& list, XiEditDescriptor& descriptor, int32_t at, XiEditDescriptor* front);

  // The edits.
  bool EnsureAddCapacity(int32_t count);
  bool CanInsert(int32_t position, int32_t count) const;
  bool InsertBytes(const char* bytes, int32_t count, int32_t position, bool separate, Triple triple, bool record);
  void InsertIntoList(XiDescriptorListInfo& list, int32_t position, int32_t count, int32_t offset,
                      bool separate, Triple triple);
  void DeleteFromList(XiDescriptorListInfo& list, int32_t position, int32_t count, bool record);
  void InsertPieceIntoList(XiDescriptorListInfo& list, int32_t position, int32_t count, XiEditKind kind,
                           int32_t offset);
  void Record(XiEditChangeImp::Operation operation, int32_t position, int32_t length, XiEditKind kind,
              int32_t offset);
  bool LoadBytes(std::unique_ptr<char[]> bytes, int32_t count, bool notify);
  //! The offsets in the stored text or the add buffer of the line feeds of a stretch.
  std::pair<const int32_t*, const int32_t*> NewlinesOf(XiEditKind kind, int32_t offset, int32_t length) const;

  // Undo.
  void UndoGroup(const XiEditChangeGroupImp& group);
  void RedoGroup(const XiEditChangeGroupImp& group);
  void RefreshEditor(int32_t caret);

  std::unique_ptr<char[]> storedText_;
  // The offsets of the line feeds of the stored text and of the add buffer, in
  // order. Neither text ever changes a byte, so they only grow (the add buffer's
  // as bytes are added): any stretch's line feeds are counted and found by two
  // binary searches, without reading it.
  std::vector<int32_t> storedNewlines_;
  std::vector<int32_t> addedNewlines_;
  int32_t addCapacity_ = kAddStep;
  std::unique_ptr<char[]> addBuffer_;
  bool notificationsSuspended_ = false;
  bool modified_ = false;
  bool editorEditing_ = false;
  bool askToSave_ = true;
  XiEditBufferEditor* editor_ = nullptr;
  int32_t storedLength_ = 0;
  int32_t length_ = 0;
  //! The used end of the add buffer: every list's run ends here or before.
  int32_t addUsed_ = 0;
  std::vector<std::unique_ptr<XiDescriptorListInfo>> lists_;
  XiDescriptorListInfo* current_ = nullptr;

  // Vectors rather than arrays growing by a fixed step: a long session files
  // hundreds of thousands of groups, which a fixed step would copy again and again.
  std::vector<XiEditChangeGroup> undoList_;
  XiEditChangeGroup openGroup_;
  int32_t groupDepth_ = 0;
  int32_t undoPosition_ = 0;
  int32_t savedPosition_ = 0;
  std::vector<XiEditBufferClient> clients_;
  XiEditLevelGenerator levels_{kDefaultSeed};

  //! Counts the changes of descriptors and lists: the last character read
  //! stays valid while it is unchanged.
  uint64_t generation_ = 0;
  //! The descriptor that held the last character GetChar read, so that a scan
  //! seeks only where it crosses into a descriptor not next to it.
  struct LastRead {
    const XiDescriptorListInfo* list = nullptr;
    const XiEditDescriptor* descriptor = nullptr;
    int32_t start = 0;
    uint64_t generation = 0;
  } lastRead_;
};

using XiEditBuffer = XiHandle<XiEditBufferImp>;
