// The pieces of an edit buffer and the lists that link them.
//
// A document is a sequence of descriptors, each naming a stretch of one of two
// texts: the stored text read from the file (never changed) or the add buffer
// (append-only, every typed or inserted byte). The descriptors of one list form
// an indexable skip list of up to 16 levels whose links carry character counts:
//
//   head --------------------------------------------> d3 ------> null   level 1
//   head ----------> d1 ----------> d2 --------------> d3 ------> null   level 0
//        width 0       width |d1|      width |d2|         width |d3|
//
// width[level] of a descriptor is the distance in characters from its own start
// to the start of forward[level] (the end of the document when that is null), so
// it includes its own length; the head stands at position 0 with length 0.
// lines[level] counts the line feeds over the same stretch. A walk down the
// levels finds the descriptor holding a position, or the one holding a line's
// line feed, in expected logarithmic time and leaves, per level, the last
// descriptor ending at or before it in the list's search record, from which
// links are made and cut.
#pragma once

#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>
#include <memory>

class XiEditBufferImp;

//! Which text a stretch lies in.
enum class XiEditKind : uint8_t {
  Stored = 0, //!< the text read by LoadFile
  Added = 1,  //!< the add buffer
};

class XiEditDescriptor : public XiBaseObject {
public:
  static constexpr int16_t kMaxLevels = 16;
  //! A colour word 0x00RRGGBB; kColorNotSet stands for the control's own text colour.
  static constexpr uint32_t kColorNotSet = 0x80000000u;

  //! Kind Added, the offset, length 0, unlinked, with `levels` levels (clamped to 1..16).
  XiEditDescriptor(int32_t offset, int16_t levels);
  XiEditDescriptor(const XiEditDescriptor&) = delete;
  XiEditDescriptor& operator=(const XiEditDescriptor&) = delete;
  virtual ~XiEditDescriptor();

  virtual uint32_t GetForeColor() const;
  virtual uint32_t GetBackColor() const;
  //! True when the stretch is drawn opaque on its back colour.
  virtual bool HasBackColor() const;
  //! True when the stretch is drawn with the font's bold setting inverted.
  virtual bool IsEmphasized() const;
  //! Copies kind, offset and length.
  virtual void CopyFrom(const XiEditDescriptor& other);
  //! Called just before a deletion empties the descriptor.
  virtual void WillBeEmptied(XiEditBufferImp& buffer);

  XiEditKind GetKind() const { return kind_; }
  int32_t GetOffset() const { return offset_; }
  int32_t GetLength() const { return length_; }
  int16_t GetLevels() const { return levels_; }
  //! The previous descriptor at level 0 (the list's head for the first one).
  XiEditDescriptor* GetPrevious() const { return previous_; }
  //! The next descriptor that has at least level + 1 levels; null at the end.
  XiEditDescriptor* GetForward(int16_t level) const { return links_[level].forward; }
  XiEditDescriptor* GetNext() const { return links_[0].forward; }
  int32_t GetWidth(int16_t level) const { return links_[level].width; }
  //! The line feeds over the stretch GetWidth(level) measures.
  int32_t GetLines(int16_t level) const { return links_[level].lines; }

  //! The address of the first character: valid until the next insertion, which
  //! may move the add buffer.
  const char* GetTextPointer(const XiEditBufferImp& buffer) const;
  //! True when every character is white space.
  bool IsBlank(const XiEditBufferImp& buffer) const;

private:
  friend class XiEditBufferImp;
  friend class XiDescriptorListInfo;

  //! In the search record: the descriptor, its start and the line feeds before it.
  struct Link {
    XiEditDescriptor* forward = nullptr;
    int32_t width = 0;
    int32_t lines = 0;
  };

  XiEditKind kind_ = XiEditKind::Added;
  int32_t offset_ = 0;
  int32_t length_ = 0;
  XiEditDescriptor* previous_ = nullptr;
  std::unique_ptr<Link[]> links_;
  int16_t levels_ = 1;
};

//! One cutting of the document into descriptors; it owns the descriptors it links.
class XiDescriptorListInfo : public XiBaseObject {
public:
  explicit XiDescriptorListInfo(const XiString& name);
  XiDescriptorListInfo(const XiDescriptorListInfo&) = delete;
  XiDescriptorListInfo& operator=(const XiDescriptorListInfo&) = delete;
  //! Destroys the linked descriptors, the head, the search record and an unlinked run.
  virtual ~XiDescriptorListInfo();

  const XiString& GetName() const { return name_; }
  //! False until the list has a head.
  bool IsInitialized() const { return head_ != nullptr; }
  XiEditDescriptor* GetHead() const { return head_.get(); }
  XiEditDescriptor* GetFirst() const { return head_ ? head_->GetNext() : nullptr; }
  XiEditDescriptor* GetSearchRecord() const { return search_.get(); }
  int16_t GetTopLevel() const { return topLevel_; }
  //! The descriptor typed text is appended to; always kind Added.
  XiEditDescriptor* GetRun() const { return run_; }
  //! The document position of the run while it is linked, -1 while it is not.
  int32_t GetRunStart() const { return runStart_; }

private:
  friend class XiEditBufferImp;

  //! Destroys every descriptor this list owns and leaves it without a head.
  void DestroyDescriptors();

  XiString name_;
  std::unique_ptr<XiEditDescriptor> head_;
  std::unique_ptr<XiEditDescriptor> search_;
  int16_t topLevel_ = 0;
  XiEditDescriptor* run_ = nullptr;
  int32_t runStart_ = -1;
};
