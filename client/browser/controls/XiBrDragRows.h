// Rows dragged out of a run-time control, in this process or to another: one
// block container held in memory (the layout of the binary project form)
// with two resources and a directory of them, plus the rows as plain text for
// programs that only take text.
//
//   "Def"   2011 the table's name; per field, in table order, a composite 2026
//           of 2011 the field's name and 2012 its type keyword
//   "Data"  per row a composite 3148 of one 3028 per column, in row order,
//           each the column's value as a literal (a Binary value as bytes)
//   directory  two composites 25 of 2 the resource's name and 30 the offset
//           of its chain; the header's word at offset 8 names the directory
//
// The native layer carries the container behind a 32-bit length word (its
// private format "KR Corvel Data", MIME "application/x-kr-corvel-data") and
// the text (values split by a tab within a row and a line feed between
// rows, nothing after the last).
//
// The bytes of a drop come from another program: the reader checks the length
// word against the bytes received and every offset against the container
// (message 668, code 101, and no reader), and takes only literal values from
// the rows, never expressions to run.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "resources/binary/XiResBinaryData.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

//! The container's data area in one growable memory block. Its capacity
//! starts at 1024 bytes and doubles as writes need it, up to kMaxCapacity;
//! a write beyond that fails as a full disk would.
class XiResBinaryMemImp : public XiResBinaryDataImp {
  XI_CHAINED_IDENTITY(XiResBinaryMemImp, XiResBinaryDataImp)
public:
  static constexpr size_t kInitialCapacity = 1024;
  //! The container's offsets and the native length word are 32-bit.
  static constexpr size_t kMaxCapacity = size_t{0x7FFFFFFF};

  //! An empty area, for a new container.
  explicit XiResBinaryMemImp(const XiError& sink);
  //! A private copy of the bytes, for an existing container.
  XiResBinaryMemImp(const XiError& sink, std::span<const uint8_t> bytes);
  ~XiResBinaryMemImp() override = default;

  //! "Memory".
  XiString GetFileName() const override;
  //! The valid bytes.
  std::span<const uint8_t> GetBuffer() const { return {buffer_.data(), length_}; }
  size_t GetCapacity() const { return buffer_.size(); }
  //! Message 668 for this container.
  void ReportInvalid() { ReportDamaged(); }

protected:
  int32_t RawWrite(const uint8_t* bytes, uint32_t count) override;
  int64_t RawTell() override { return static_cast<int64_t>(position_); }
  int32_t RawSeek(uint32_t offset, bool fromEnd) override;
  int32_t RawRead(uint8_t* bytes, uint32_t count) override;
  bool RawOpen(XiResBinaryMode mode) override;
  int32_t RawFlush() override { return 0; }

private:
  std::vector<uint8_t> buffer_; //!< its size is the capacity
  size_t length_ = 0;           //!< valid bytes
  size_t position_ = 0;
};
using XiResBinaryMem = XiHandle<XiResBinaryMemImp, XiResBinaryData>;

namespace xi_br_drag {
inline constexpr int32_t kNameId = 2011;
inline constexpr int32_t kTypeId = 2012;
inline constexpr int32_t kFieldId = 2026;
inline constexpr int32_t kRowId = 3148;
inline constexpr int32_t kValueId = 3028;
inline constexpr int32_t kEntryId = 25;
inline constexpr int32_t kEntryNameId = 2;
inline constexpr int32_t kEntryOffsetId = 30;
//! Type keywords of the description.
inline constexpr int32_t kTypeText = 2009;
inline constexpr int32_t kTypeInteger = 2002;
inline constexpr int32_t kTypeReal = 2004;
inline constexpr int32_t kTypeDate = 2005;
inline constexpr int32_t kTypeBoolean = 2008;
inline constexpr int32_t kTypeBinary = 2218;
//! The keyword that describes a field of the type.
int32_t TypeKeyword(XiTypeCode code);
} // namespace xi_br_drag

//! The rows of one drag: copies of rows of the view's main table.
class XiBrDragRowSet {
public:
  explicit XiBrDragRowSet(const XiDbTable& table) : table_(table) {}

  //! Stores a copy of the row (its values with it).
  void AddRow(const XiDbRowImp& row);
  int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }

  //! The container's bytes and the text rendering; false for an empty set or
  //! when writing failed (reported to the sink).
  bool MakeMessage(const XiError& sink, std::vector<uint8_t>& container, XiString& text) const;
  //! Hands the message to the native drag; true when the drag ended with a
  //! drop. An empty set starts nothing. The current drop is cleared after.
  bool StartDrag() const;

private:
  XiDbTable table_;
  std::vector<XiDbRow> rows_;
};

//! The container behind its 32-bit length word, as the native layer carries dragged data.
std::vector<uint8_t> XiBrFrameDragData(std::span<const uint8_t> container);

//! One resource of a container: its directory name and its node tree.
struct XiBrDragResource {
  const char* name;
  const XiResNodeWriter* tree;
};
//! Writes a whole container of the resources, in order, with their
//! directory (or, when given, the tree as the directory instead). False when
//! writing failed (reported to the sink).
bool XiBrWriteDragContainer(const XiError& sink, std::span<const XiBrDragResource> resources,
                            std::vector<uint8_t>& container, const XiResNodeWriter* directory = nullptr);

//! A reader on the named resource of dragged data: the 32-bit length word
//! and the container behind it, of which `received` bytes (the word
//! included) arrived. Empty when the data is invalid (668 to the sink), has
//! no directory or no resource of that name (case-sensitive).
XiResource OpenDraggedResource(std::span<const uint8_t> received, const XiString& name, const XiError& sink,
                               const XiResVariableContext& scope);

//! The description of dragged rows: the table's name and its field names.
struct XiBrDraggedTable {
  XiString name;
  std::vector<XiString> fields;
};
//! Reads the "Def" resource; false when there is none or it is not a description.
bool ReadDraggedTable(std::span<const uint8_t> received, const XiError& sink, XiBrDraggedTable& table);

//! Reads the "Data" resource into rows of the table, inserted into it (rows
//! that do not go in are left out). Only literal values are taken; values
//! beyond a row's last column are ignored. The count of rows read.
int32_t ReadDraggedRows(std::span<const uint8_t> received, const XiError& sink, XiDbTableImp& table);
