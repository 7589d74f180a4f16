// What the edit buffer's tests share: a buffer that records the descriptor
// notices it gets, an editor that records what the buffer asks of it, and a
// check of every list's skip-list links.
#pragma once

#include "editor/XiEditBuffer.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace edittest {

//! A descriptor that counts the notices of its emptying.
class CountingDescriptor : public XiEditDescriptor {
public:
  CountingDescriptor(int32_t offset, int16_t levels, int32_t* emptied)
      : XiEditDescriptor(offset, levels), emptied_(emptied) {}
  void WillBeEmptied(XiEditBufferImp&) override { ++*emptied_; }

private:
  int32_t* emptied_;
};

//! True when the descriptor is linked in the list (the head included).
inline bool IsLinked(const XiDescriptorListInfo& list, const XiEditDescriptor* descriptor) {
  for (const XiEditDescriptor* walk = list.GetHead(); walk; walk = walk->GetNext()) {
    if (walk == descriptor)
      return true;
  }
  return false;
}

//! A buffer that checks every notice names descriptors linked in one of its lists.
class RecordingBuffer : public XiEditBufferImp {
public:
  struct Notice {
    XiEditDescriptor* first;
    int32_t position;
    XiEditDescriptor* last;
  };

  void DescriptorsChanged(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last) override {
    notices.push_back({first, position, last});
    bool firstLinked = false, lastLinked = false;
    for (int32_t index = 0; index < GetListCount(); ++index) {
      if (const XiDescriptorListInfo* list = GetList(index); list && list->IsInitialized()) {
        firstLinked = firstLinked || IsLinked(*list, first);
        lastLinked = lastLinked || IsLinked(*list, last);
      }
    }
    EXPECT_TRUE(firstLinked) << "a notice names an unlinked first descriptor";
    EXPECT_TRUE(lastLinked || !last) << "a notice names an unlinked last descriptor";
    EXPECT_GE(position, 0);
    EXPECT_LE(position, GetLength());
  }
  XiEditDescriptor* NewDescriptor(int32_t offset, int16_t levels) override {
    return new CountingDescriptor(offset, levels, &emptied);
  }

  std::vector<Notice> notices;
  int32_t emptied = 0;
};

//! An editor control that records what the buffer asks of it.
class RecordingEditor : public XiEditBufferEditor {
public:
  void RecomputeLayout() override { calls.push_back("layout"); }
  void MoveCaretTo(int32_t position) override { calls.push_back("caret " + std::to_string(position)); }
  void RepaintAll() override { calls.push_back("repaint"); }
  void SetReadOnly(bool flag) override { calls.push_back(flag ? "read-only" : "writable"); }

  std::vector<std::string> calls;
};

//! The whole document of the current list.
inline std::string TextOf(XiEditBufferImp& buffer) {
  return buffer.GetText(0, buffer.GetLength());
}

//! Loads the bytes as the stored text.
inline bool Load(XiEditBufferImp& buffer, const std::string& bytes) {
  std::istringstream stream(bytes);
  return buffer.LoadFile(stream, false);
}

//! The descriptors of a list in order, as (kind, offset, length).
struct Piece {
  XiEditKind kind;
  int32_t offset;
  int32_t length;
  bool operator==(const Piece&) const = default;
};
inline std::vector<Piece> PiecesOf(const XiDescriptorListInfo& list) {
  std::vector<Piece> pieces;
  for (const XiEditDescriptor* walk = list.GetFirst(); walk; walk = walk->GetNext())
    pieces.push_back({walk->GetKind(), walk->GetOffset(), walk->GetLength()});
  return pieces;
}

//! Checks the links of one list against a level-0 walk: the previous pointers,
//! every level's forward pointer (the next descriptor that has the level),
//! width (the distance to its start, or to the end) and line count (the line
//! feeds read over that stretch), the head's included, and that the lengths
//! add up to the buffer's length.
inline void ExpectSoundLinks(const XiEditBufferImp& buffer, const XiDescriptorListInfo& list) {
  std::vector<const XiEditDescriptor*> order{list.GetHead()};
  std::vector<int64_t> starts{0};
  std::vector<int64_t> lineStarts{0};
  int64_t position = 0;
  int64_t lines = 0;
  for (const XiEditDescriptor* walk = list.GetFirst(); walk; walk = walk->GetNext()) {
    ASSERT_EQ(walk->GetPrevious(), order.back()) << "previous pointer";
    ASSERT_GE(walk->GetLength(), 0);
    ASSERT_LE(walk->GetLevels(), list.GetTopLevel());
    order.push_back(walk);
    starts.push_back(position);
    lineStarts.push_back(lines);
    position += walk->GetLength();
    const char* text = buffer.TextOf(walk->GetKind()) + walk->GetOffset();
    lines += std::count(text, text + walk->GetLength(), '\n');
  }
  ASSERT_EQ(position, buffer.GetLength()) << "lengths add up to the buffer's length";
  for (size_t index = 0; index < order.size(); ++index) {
    const XiEditDescriptor* descriptor = order[index];
    const int16_t levels = index == 0 ? XiEditDescriptor::kMaxLevels : descriptor->GetLevels();
    for (int16_t level = 0; level < levels; ++level) {
      size_t next = index + 1;
      while (next < order.size() && order[next]->GetLevels() <= level)
        ++next;
      const XiEditDescriptor* expected = next < order.size() ? order[next] : nullptr;
      ASSERT_EQ(descriptor->GetForward(level), expected) << "forward at level " << level;
      const int64_t end = next < order.size() ? starts[next] : position;
      ASSERT_EQ(descriptor->GetWidth(level), end - starts[index]) << "width at level " << level;
      const int64_t endLines = next < order.size() ? lineStarts[next] : lines;
      ASSERT_EQ(descriptor->GetLines(level), endLines - lineStarts[index]) << "line feeds at level " << level;
    }
  }
}

//! ExpectSoundLinks for every initialised list.
inline void ExpectSoundLists(const XiEditBufferImp& buffer) {
  for (int32_t index = 0; index < buffer.GetListCount(); ++index) {
    if (const XiDescriptorListInfo* list = buffer.GetList(index); list && list->IsInitialized())
      ExpectSoundLinks(buffer, *list);
  }
}

} // namespace edittest
