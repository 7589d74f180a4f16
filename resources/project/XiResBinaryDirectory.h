// The records of a binary project's descriptor, read without a node tree.
//
// A large project's descriptor holds one Resource or StringResource composite
// per resource; reading it as a tree makes a node, a definition, a value and
// an error reference for every element, to drop them all once the entries are
// made. XiResBinaryDirectory takes the descriptor chain's bytes instead and
// decodes its top-level elements from them in chain order, an entry's
// elements straight into the entry being made. It accepts only what the
// binary stream reads without remark and without schema:
// top-level composites of name, string and long elements, and top-level name,
// string and long elements. An include (1101), a transparent element (1848), a
// builder-hint list (1849), a nested composite, any other kind, a text holding
// a zero byte, a cut or damaged chain: Read answers false, and the caller
// reads the descriptor as a tree, which reports what it meets.
//
// Record layout (little-endian), as the binary stream reads it:
//
//   [id: 4][kind: 1][payload]    kind 2 name, 4 string: [length: 2][bytes]
//                                kind 6 long:          [value: 4]
//                                kind 1 composite:     records, then [FF FF FF FF][kind: 1]
//
// Read checks the whole chain before anything is decoded: an element the
// project handles may load a script definition or report, which cannot be
// taken back when damage further on sends the descriptor to the tree form.
// The check takes the records as the stream's reads take them from the
// chain, block by block: a read the chain reader would refuse (one that
// crosses two block boundaries, or finds the chain's last block empty) is
// refused here too. The decoding after it walks the checked bytes as one run.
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
#include <string_view>
#include <vector>

class XiResBinaryDirectory {
  // Top-level elements that are resource entries.
  static constexpr uint32_t kResourceId = 25;
  static constexpr uint32_t kStringResourceId = 27;
  //! The bytes of a text's length and of a long's value.
  static constexpr size_t kLengthSize = sizeof(int16_t);
  static constexpr size_t kLongSize = sizeof(int32_t);

  static bool IsText(XiResKind kind) { return kind == XiResKind::Name || kind == XiResKind::String; }

  //! One record decoded from checked bytes. Its kind says which of the
  //! members sharing a place it holds.
  struct Record {
    uint32_t id = 0;
    XiResKind kind = XiResKind::Composite;
    union {
      int32_t number = 0; //!< a long record's value
      uint32_t textAt;    //!< a name or string record's value: its first byte in the chain's bytes
    };
    uint32_t textLength = 0; //!< a name or string record's length
  };

public:
  //! A top-level element of the descriptor: its head, and where it starts.
  struct Element {
    uint32_t id = 0;
    XiResKind kind = XiResKind::Composite;
    size_t start = 0; //!< its head's first byte in the chain's bytes
  };

  //! Reads the chain's bytes and checks its records to its end (or its
  //! top-level end record); false when the chain holds anything the records
  //! above do not take, or a read fails (which the chain reports to the
  //! container's sink). After a false answer nothing is to be decoded.
  [[nodiscard]] bool Read(XiResBinaryBlockImp& chain);

  //! Whether the element is a resource entry: a Resource or StringResource composite.
  static bool IsEntry(const Element& element) {
    return (element.id == kResourceId || element.id == kStringResourceId) &&
           element.kind == XiResKind::Composite;
  }
  //! The entries the descriptor holds.
  size_t EntryCount() const { return nameHashes_.size(); }
  //! The resource list's hash of entry i's name (its last name element; the
  //! empty name without one), taken while the chain was checked.
  uint32_t EntryNameHash(size_t entry) const { return nameHashes_[entry]; }

  //! Decodes the next top-level element's head, after which the element's
  //! own bytes follow; false once the elements are read.
  bool NextElement(Element& element) {
    if (decodeAt_ >= elementsEnd_)
      return false;
    const uint8_t* bytes = bytes_.data() + decodeAt_;
    element.id = XiResLittleEndian<uint32_t>(bytes);
    element.kind = static_cast<XiResKind>(static_cast<int8_t>(bytes[4]));
    element.start = decodeAt_;
    decodeAt_ += kResRecordHeaderSize;
    return true;
  }
  //! Passes over the rest of the element whose head NextElement gave.
  void SkipElement(const Element& element);

  //! The element as the binary stream reads it without schema (nodes of
  //! unnamed definitions of the records' ids and kinds, each with the
  //! reference), as the first child of a new root of the definition; a second
  //! child, the sentinel, stands after it, so that a walk of the root shows
  //! whether it would go on with the next element.
  XiResNode BuildTree(const Element& element, const XiResBaseProperty& rootDefinition,
                      const XiResErrorReference& reference, XiResNode& sentinel) const;

  //! The reader of a composite element for ReadResourceEntry, on the element
  //! NextElement gave: it decodes the composite's elements one after the
  //! other and gives their values; where the node reader would report (a
  //! kind that is not asked for, an invalid value, an unexpected element) it
  //! reports nothing and is refused. It reads the composite to its end
  //! record however it ends.
  class EntryReader {
  public:
    EntryReader(XiResBinaryDirectory& directory, const Element& element)
        : directory_(directory), element_(element) {}

    bool ExpectComposite() { return element_.kind == XiResKind::Composite || Refuse(); }
    bool Next() { return directory_.NextField(field_); }
    int32_t GetPropertyId() const { return static_cast<int32_t>(field_.id); }
    XiString GetName() {
      return field_.kind == XiResKind::Name ? directory_.Text(field_) : (Refuse(), XiString());
    }
    XiString GetString() {
      return field_.kind == XiResKind::String ? directory_.SharedText(field_) : (Refuse(), XiString());
    }
    int32_t GetLong() { return field_.kind == XiResKind::Long ? field_.number : (Refuse(), 0); }
    bool ReportInvalidValue() { return Refuse(); }
    bool ReportUnexpectedProperty() { return Refuse(); }
    //! True once the node reader would have reported.
    bool Refused() const { return refused_; }

  private:
    bool Refuse() {
      refused_ = true;
      return false;
    }

    XiResBinaryDirectory& directory_;
    const Element& element_;
    Record field_;
    bool refused_ = false;
  };

private:
  //! Every byte of the chain, a block at a time; false on a failed read.
  bool ReadChain(XiResBinaryBlockImp& chain);

  // Checking, with the chain reader's block rules.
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
  bool Check();
  //! The record's head; false where the chain ends within it.
  bool CheckHeader(Record& record) {
    const uint8_t* bytes = Take(kResRecordHeaderSize);
    if (!bytes)
      return false;
    record.id = XiResLittleEndian<uint32_t>(bytes);
    record.kind = static_cast<XiResKind>(static_cast<int8_t>(bytes[4]));
    return true;
  }
  //! The payload of a name, string or long record; false for another kind.
  bool CheckValue(Record& record);
  //! The composite's records to its end record; an entry's name hash is kept.
  bool CheckComposite(bool entry);
  bool CheckText(Record& record);

  // Decoding of checked bytes, from decodeAt_.
  //! The record at the place; the place moves past it (for a composite: past its head).
  Record DecodeRecord(size_t& at) const {
    // The bytes are checked: every record is whole and of a kind taken there.
    const uint8_t* bytes = bytes_.data() + at;
    Record record;
    record.id = XiResLittleEndian<uint32_t>(bytes);
    record.kind = static_cast<XiResKind>(static_cast<int8_t>(bytes[4]));
    at += kResRecordHeaderSize;
    if (record.id == kResEndRecordId)
      return record;
    if (IsText(record.kind)) {
      record.textLength = XiResLittleEndian<uint16_t>(bytes + kResRecordHeaderSize);
      record.textAt = static_cast<uint32_t>(at + kLengthSize);
      at += kLengthSize + record.textLength;
    } else if (record.kind == XiResKind::Long) {
      record.number = XiResLittleEndian<int32_t>(bytes + kResRecordHeaderSize);
      at += kLongSize;
    }
    return record;
  }
  //! The next element of the composite being decoded; false past its end record.
  bool NextField(Record& field) {
    field = DecodeRecord(decodeAt_);
    return field.id != kResEndRecordId;
  }
  //! A name or string record's value (empty for another kind).
  XiString Text(const Record& record) const;
  //! A string record's value as Text gives it, sharing the text given last
  //! this way when the bytes are the same: the entries of a descriptor saved
  //! at one time carry one timestamp, made once instead of once per entry.
  XiString SharedText(const Record& record) const;
  std::string_view TextBytes(const Record& record) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + record.textAt, record.textLength};
  }

  //! The chain's bytes, read over at once: not cleared first.
  std::vector<uint8_t, XiResRetainedAllocator<uint8_t, false>> bytes_;
  //! The name hash of every entry, in chain order.
  std::vector<uint32_t, XiResRetainedAllocator<uint32_t, false>> nameHashes_;
  mutable XiString sharedText_;   //!< the text SharedText gave last
  std::vector<size_t> blockEnds_; //!< where each block's bytes end in bytes_, in chain order
  size_t at_ = 0;                 //!< the next byte to check
  size_t block_ = 0;              //!< the block the reader would stand on
  size_t blockEnd_ = 0;           //!< where its bytes end (on no block: at_, nothing is left)
  bool onNone_ = false;           //!< the reader would stand on no block: the chain is read
  size_t elementsEnd_ = 0;        //!< where the checked elements end
  size_t decodeAt_ = 0;           //!< the next byte to decode
};
