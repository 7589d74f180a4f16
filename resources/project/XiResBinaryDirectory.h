// The records of a binary project's descriptor, read without a node tree.
//
// A large project's descriptor holds one Resource or StringResource composite
// per resource; reading it as a tree makes a node, a definition, a value and
// an error reference for every element, to drop them all once the entries are
// made. XiResBinaryDirectory reads the descriptor chain's records as flat
// records instead: the top-level elements and, for a composite, its elements,
// in chain order. It takes the chain's bytes block by block, decodes them as
// the binary stream does, and accepts only what the stream reads without
// remark and without schema:
// top-level composites of name, string and long elements, and top-level name,
// string and long elements. An include (1101), a transparent element (1848), a
// builder-hint list (1849), a nested composite, any other kind, a text holding
// a zero byte, a cut or damaged chain: Read answers false, and the caller
// reads the descriptor as a tree, which reports what it meets.
//
// The records are taken from the bytes as the stream's reads take them from
// the chain, block by block: a read the chain reader would refuse (one that
// crosses two block boundaries, or finds the chain's last block empty) is
// refused here too.
//
// An element whose handling must report goes through the tree form after all:
// BuildTree gives it as the stream would have read it, so the project's own
// reading of a tree element handles it with every message.
#pragma once

#include "core/XiString.h"
#include "resources/binary/XiResBinaryData.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/binary/XiResRetainedBlocks.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class XiResBinaryDirectory {
public:
  //! One element of the descriptor: plain numbers, a text by its place in
  //! the chain's bytes, so that the lists of a large descriptor grow and go
  //! without a string to copy or release per record. Its kind says which of
  //! the members sharing a place it holds.
  struct Record {
    uint32_t id = 0;
    XiResKind kind = XiResKind::Composite;
    union {
      int32_t number = 0; //!< a long element's value
      uint32_t first;     //!< a composite's first element in the field list
      uint32_t textAt;    //!< a name or string element's value: its first byte in the chain's bytes
    };
    union {
      uint32_t count = 0;  //!< a composite's element count
      uint32_t textLength; //!< a name or string element's length
    };
  };

  //! Reads the chain's records to its end (or its top-level end record);
  //! false when the chain holds anything the records above do not take, or a
  //! read fails (which the chain reports to the container's sink).
  //! After a false answer the record lists mean nothing.
  [[nodiscard]] bool Read(XiResBinaryBlockImp& chain);

  //! Record lists: their blocks are kept for the next project's directory.
  using Records = std::vector<Record, XiResRetainedAllocator<Record>>;

  //! The top-level elements in chain order.
  const Records& Elements() const { return elements_; }
  //! Element i of a composite.
  const Record& Field(const Record& composite, uint32_t index) const {
    return fields_[composite.first + index];
  }
  //! A name or string element's value (empty for another kind).
  XiString Text(const Record& record) const;
  //! A string element's value as Text gives it, sharing the text given last
  //! this way when the bytes are the same: the entries of a descriptor saved
  //! at one time carry one timestamp, made once instead of once per entry.
  XiString SharedText(const Record& record) const;
  //! The same value's bytes in the chain's, without a copy.
  std::string_view TextBytes(const Record& record) const {
    if (record.kind != XiResKind::Name && record.kind != XiResKind::String)
      return {};
    return {reinterpret_cast<const char*>(bytes_.data()) + record.textAt, record.textLength};
  }

  //! The element as the binary stream reads it without schema (nodes of
  //! unnamed definitions of the records' ids and kinds, each with the
  //! reference), as the first child of a new root of the definition; a second
  //! child, the sentinel, stands after it, so that a walk of the root shows
  //! whether it would go on with the next element.
  XiResNode BuildTree(const Record& element, const XiResBaseProperty& rootDefinition,
                      const XiResErrorReference& reference, XiResNode& sentinel) const;

  //! The reader of a composite element for ReadResourceEntry: it walks the
  //! composite's elements and gives their values; where the node reader would
  //! report (a kind that is not asked for, an invalid value, an unexpected
  //! element) it reports nothing and is refused.
  class EntryReader {
  public:
    EntryReader(const XiResBinaryDirectory& directory, const Record& element)
        : directory_(directory), element_(element) {}

    bool ExpectComposite() { return element_.kind == XiResKind::Composite || Refuse(); }
    bool Next() { return ++index_ < element_.count; }
    int32_t GetPropertyId() const { return static_cast<int32_t>(Current().id); }
    XiString GetName() { return Text(XiResKind::Name); }
    XiString GetString() {
      return Current().kind == XiResKind::String ? directory_.SharedText(Current()) : (Refuse(), XiString());
    }
    int32_t GetLong() { return Current().kind == XiResKind::Long ? Current().number : (Refuse(), 0); }
    bool ReportInvalidValue() { return Refuse(); }
    bool ReportUnexpectedProperty() { return Refuse(); }
    //! True once the node reader would have reported.
    bool Refused() const { return refused_; }

  private:
    const Record& Current() const { return directory_.Field(element_, static_cast<uint32_t>(index_)); }
    XiString Text(XiResKind kind) {
      return Current().kind == kind ? directory_.Text(Current()) : (Refuse(), XiString());
    }
    bool Refuse() {
      refused_ = true;
      return false;
    }

    const XiResBinaryDirectory& directory_;
    const Record& element_;
    int64_t index_ = -1;
    bool refused_ = false;
  };

private:
  //! Every byte of the chain, a block at a time; false on a failed read.
  bool ReadChain(XiResBinaryBlockImp& chain);
  //! The next count bytes of the chain, taken as the chain reader would
  //! take them in one read, or null where that read would fail: past the
  //! chain's end, or across more than one block boundary.
  const uint8_t* Take(size_t count) {
    if (count < blockEnd_ - at_) {
      const uint8_t* bytes = bytes_.data() + at_;
      at_ += count;
      return bytes;
    }
    return TakeAcross(count);
  }
  //! Take where the read reaches its block's end.
  const uint8_t* TakeAcross(size_t count);
  //! Steps on to the next block, as the reader does at its block's end.
  void StepBlock();
  //! The record's head; false where the chain ends within it.
  bool ReadHeader(Record& record) {
    const uint8_t* bytes = Take(kResRecordHeaderSize);
    if (!bytes)
      return false;
    record.id = XiResLittleEndian<uint32_t>(bytes);
    record.kind = static_cast<XiResKind>(static_cast<int8_t>(bytes[4]));
    return true;
  }
  //! The value of a name, string or long record; false for another kind.
  bool ReadValue(Record& record);
  bool ReadComposite(Record& record);
  bool ReadText(Record& record);

  Records elements_;
  Records fields_;
  //! The chain's bytes, read over at once: not cleared first.
  std::vector<uint8_t, XiResRetainedAllocator<uint8_t, false>> bytes_;
  mutable XiString sharedText_; //!< the text SharedText gave last
  std::vector<size_t> blockEnds_; //!< where each block's bytes end in bytes_, in chain order
  size_t at_ = 0;              //!< the next byte to decode
  size_t block_ = 0;           //!< the block the reader would stand on
  size_t blockEnd_ = 0;        //!< where its bytes end (on no block: at_, nothing is left)
  bool onNone_ = false;        //!< the reader would stand on no block: the chain is read
};
