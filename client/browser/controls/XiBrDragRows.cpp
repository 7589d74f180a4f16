/*
 * Packs dragged rows into a block container in memory and reads such a container back from bytes
 * that arrive with a drop. On the way out, MakeMessage builds one node tree for the table and one
 * for its rows, XiBrWriteDragContainer stores each as a chain and then writes a directory of their
 * offsets, and StartDrag passes the result on with a text rendering. On the way in,
 * OpenDraggedResource checks the length word and the offsets, finds a resource through the
 * directory and returns a reader, which ReadDraggedTable and ReadDraggedRows walk. Writer and
 * reader share the ids in xi_br_drag, so a change to the layout has to be made on both sides.
 */
#include "client/browser/controls/XiBrDragRows.h"

#include "client/browser/controls/XiBrDropInfo.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbField.h"
#include "host/native/XinBitmaps.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiResBinaryMemImp)

XiResBinaryMemImp::XiResBinaryMemImp(const XiError& sink) : XiResBinaryDataImp(sink), buffer_(kInitialCapacity) {}

// The vector's size serves as the capacity, so here capacity and valid length start out equal, and
// position_ starts at 0.
XiResBinaryMemImp::XiResBinaryMemImp(const XiError& sink, std::span<const uint8_t> bytes)
    : XiResBinaryDataImp(sink), buffer_(bytes.begin(), bytes.end()), length_(bytes.size()) {}

XiString XiResBinaryMemImp::GetFileName() const { return XiString("Memory"); }

// Returns 1 when all bytes were stored and 0 when the end would pass kMaxCapacity; in that case
// nothing is copied and neither position nor length moves.
int32_t XiResBinaryMemImp::RawWrite(const uint8_t* bytes, uint32_t count) {
  const size_t end = position_ + count;
  if (end > kMaxCapacity)
    return 0;
  if (end > buffer_.size()) {
    size_t capacity = std::max(buffer_.size(), kInitialCapacity);
    // Doubles until the write fits: with 1024 bytes and an end of 5000 the capacity goes 2048,
    // 4096, 8192. The min caps the last doubling at kMaxCapacity, and since end was checked
    // against that limit above, the loop is bound to finish.
    while (capacity < end)
      capacity = std::min(capacity * 2, kMaxCapacity);
    buffer_.resize(capacity);
  }
  std::memcpy(buffer_.data() + position_, bytes, count);
  position_ = end;
  // Overwriting bytes inside the area, as when going back to an earlier block, must not shorten
  // it, so the length only grows here.
  length_ = std::max(length_, end);
  return 1;
}

// Returns 0 on success and 1 on failure, the reverse of RawWrite and RawRead. An offset past the
// valid bytes is refused and the position stays put, so position_ does not get beyond length_.
// With 100 valid bytes, offset 8 from the end gives position 92.
int32_t XiResBinaryMemImp::RawSeek(uint32_t offset, bool fromEnd) {
  if (offset > length_)
    return 1;
  position_ = fromEnd ? length_ - offset : offset;
  return 0;
}

// A short read still copies what there is and advances past it, but returns 0. With 10 bytes left
// and 16 asked for, 10 are copied and the result is 0.
int32_t XiResBinaryMemImp::RawRead(uint8_t* bytes, uint32_t count) {
  const size_t available = position_ < length_ ? length_ - position_ : 0;
  const size_t taken = std::min<size_t>(count, available);
  std::memcpy(bytes, buffer_.data() + position_, taken);
  position_ += taken;
  return taken == count ? 1 : 0;
}

// Create drops the old content by setting the length to 0 and keeps the allocated buffer for
// reuse. Any other mode keeps the bytes given to the constructor and just rewinds.
bool XiResBinaryMemImp::RawOpen(XiResBinaryMode mode) {
  if (mode == XiResBinaryMode::Create)
    length_ = 0;
  position_ = 0;
  return true;
}

// Several type codes share one keyword, so the exact type cannot be recovered from the
// description. Codes without a case of their own are described as text.
int32_t xi_br_drag::TypeKeyword(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt: return kTypeInteger;
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return kTypeReal;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return kTypeDate;
  case XiTypeCode::Boolean: return kTypeBoolean;
  case XiTypeCode::Binary: return kTypeBinary;
  default: return kTypeText;
  }
}

namespace {

using namespace xi_br_drag;

// Each tree gets a fresh composite property as its root, which WriteResource later fetches with
// GetRoot.
XiResNodeWriter NewWriter() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

// The value is added only if the element could be begun. Single values need no End call here,
// unlike the composites below.
void WriteText(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiString& text) {
  if (writer.Begin(id, kind))
    (void)writer.AddValue(XiValue::InitFromString(text));
}

void WriteNumber(XiResNodeWriter& writer, int32_t id, XiResKind kind, int32_t number) {
  if (writer.Begin(id, kind))
    (void)writer.AddValue(XiValue::InitFromLong(number));
}

//! Writes the tree as a new chain of the container; its first block, or none.
uint32_t WriteResource(XiResBinaryMemImp& data, const XiResNodeWriter& tree, const XiError& sink) {
  // The chain is closed even when writing the tree failed, and both results must be good before
  // its first block is handed out as the resource's offset.
  const XiResBinaryBlock chain = data.NewChain();
  const XiResOutputBinary output(new XiResOutputBinaryImp(chain, sink));
  const bool written = tree.GetRoot()->Write(output, false, false);
  const bool closed = chain->Close();
  return written && closed ? chain->GetFirstBlock() : XiResBinaryDataImp::kNone;
}

// The table name comes first, then one composite per field in table order. That order matters,
// because XiBrDropTarget::Accepts compares the fields by position.
void WriteDescription(XiResNodeWriter& writer, XiDbTableImp& table) {
  WriteText(writer, kNameId, XiResKind::Name, table.GetName());
  for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *table.FieldAt(index);
    (void)writer.Begin(kFieldId, XiResKind::Composite);
    WriteText(writer, kNameId, XiResKind::Name, field.GetName());
    WriteNumber(writer, kTypeId, XiResKind::Keyword, TypeKeyword(field.GetType()->GetTypeCode()));
    (void)writer.End(kFieldId);
  }
}

//! The rows resource, and the text rendering beside it.
void WriteRows(XiResNodeWriter& writer, const std::vector<XiDbRow>& rows, std::string& text) {
  for (size_t index = 0; index < rows.size(); ++index) {
    // Separators go before every item but the first, so nothing trails the last one.
    if (index > 0)
      text += '\n';
    const XiDbRowImp& row = *rows[index];
    (void)writer.Begin(kRowId, XiResKind::Composite);
    for (int32_t column = 0; column < row.GetColumnCount(); ++column) {
      const XiValue value = row.ColumnAt(column)->GetValue();
      if (column > 0)
        text += '\t';
      // An empty value adds no text but keeps its tab: the values a, empty and c give a, two tabs,
      // c. The element below is written for it all the same, because ReadRowValues assigns values
      // to columns by counting elements.
      if (value)
        text += value.AsString().GetText();
      writer.WriteValueElement(kValueId, value);
    }
    (void)writer.End(kRowId);
  }
}

//! The directory's entry for one resource.
void WriteEntry(XiResNodeWriter& writer, const char* name, uint32_t offset) {
  (void)writer.Begin(kEntryId, XiResKind::Composite);
  WriteText(writer, kEntryNameId, XiResKind::String, XiString(name));
  // The cast keeps the offset's value, since kMaxCapacity holds the container below 2^31 bytes.
  // FindEntry casts it back to unsigned.
  WriteNumber(writer, kEntryOffsetId, XiResKind::Long, static_cast<int32_t>(offset));
  (void)writer.End(kEntryId);
}

//! A reader over the chain at the offset of the container.
XiResource ReadChain(const XiResBinaryMem& data, uint32_t offset, const XiError& sink,
                     const XiResVariableContext& scope) {
  // Callers check the offset with IsBlockOffset first. A chain that does not open gives an empty
  // resource, which they have to test for.
  const XiResBinaryBlock chain = data->OpenChain(offset);
  if (!chain)
    return XiResource();
  const XiResStream stream(new XiResBinaryStreamImp(XiResBinaryData(data.Get()), chain, sink, false, false));
  return XiResource(new XiResourceImp(stream, XiResBaseProperty(new XiResCompositePropertyImp()), scope, sink,
                                      nullptr, false, true));
}

bool HasKind(const XiResNodeReader& reader, XiResKind kind) {
  return reader.GetCurrent() && reader.GetCurrent()->GetKind() == kind;
}

//! Steps over the content of the composite just delivered.
void PassOver(XiResNodeReader& reader) {
  // Next returns false at the end of the composite being read, so the loop stops there and leaves
  // the reader ready for the sibling that follows. A nested composite is stepped over by the
  // recursive call.
  while (reader.Next()) {
    if (reader.IsComposite())
      PassOver(reader);
  }
}

//! The offset of the directory's entry of the name; false when the
//! directory holds anything but entries, or no entry of the name.
bool FindEntry(XiResNodeReader& directory, const XiString& name, uint32_t& offset) {
  // Entries are taken in order and the first one with the right name and an offset wins; later
  // ones are not looked at. An entry without an offset cannot match, even if its name does.
  while (directory.Next()) {
    if (directory.GetPropertyId() != kEntryId || !HasKind(directory, XiResKind::Composite))
      return false;
    // Declared inside the loop so that a name or offset from one entry cannot carry over into the
    // next.
    XiString entryName;
    bool hasOffset = false;
    int32_t entryOffset = 0;
    while (directory.Next()) {
      if (directory.GetPropertyId() == kEntryNameId && HasKind(directory, XiResKind::String)) {
        entryName = directory.GetString();
      } else if (directory.GetPropertyId() == kEntryOffsetId && HasKind(directory, XiResKind::Long)) {
        entryOffset = directory.GetLong();
        hasOffset = true;
      } else {
        return false;
      }
    }
    if (hasOffset && entryName.Compare(name, 0) == 0) {
      // A negative stored number turns into a large unsigned one, for instance -1 into 4294967295,
      // and is left for the caller's IsBlockOffset check to refuse.
      offset = static_cast<uint32_t>(entryOffset);
      return true;
    }
  }
  return false;
}

//! The offset lies where a block can start inside the container.
bool IsBlockOffset(const XiResBinaryMemImp& data, uint32_t offset) {
  // The sum is formed in 64 bits because in 32 bits an offset near the top of the range would wrap
  // round to a small number and pass.
  return offset >= XiResBinaryDataImp::kFileHeaderSize &&
         uint64_t{offset} + XiResBinaryDataImp::kBlockHeaderSize <= data.GetBuffer().size();
}

//! The value of a stored literal, or empty for anything else.
XiValue LiteralOf(XiResNodeReader& reader) {
  if (!HasKind(reader, XiResKind::Expression))
    return XiValue();
  // The expression comes from the dragged data, so it is evaluated only if it is constant, and in
  // a new context of its own rather than the caller's scope.
  const XiExpr expression = reader.GetExpression();
  if (!expression || !expression->IsConstant())
    return XiValue();
  const XiResVariableContext own(new XiResVariableContextImp());
  return expression->Evaluate(*own);
}

//! Fills the row's columns from a composite 3148.
void ReadRowValues(XiResNodeReader& reader, XiDbRowImp& row) {
  int32_t column = 0;
  while (reader.Next()) {
    // Tested before the property id, so a composite that carries the value id is stepped over too
    // and uses up no column.
    if (reader.IsComposite()) {
      PassOver(reader); // nothing of a stray composite is read
      continue;
    }
    if (reader.GetPropertyId() != kValueId || column >= row.GetColumnCount())
      continue;
    // The column advances with every value element, including those skipped below. A value that
    // cannot be used therefore leaves its own column as it was and does not shift the ones after
    // it.
    const XiValue target = row.ColumnAt(column++)->GetValue();
    if (!target)
      continue;
    // Binary columns take raw bytes instead of a literal. An element of another kind is ignored
    // for them, not converted.
    if (target->GetTypeCode() == XiTypeCode::Binary) {
      if (HasKind(reader, XiResKind::Binary))
        target->SetBlob(reader.GetBinary());
      continue;
    }
    const XiValue value = LiteralOf(reader);
    if (value && !value->IsNull())
      (void)ConvertValue(*value, *target);
  }
}

} // namespace

// The set keeps a copy with its values, so later changes to the view's row do not alter what is
// dragged.
void XiBrDragRowSet::AddRow(const XiDbRowImp& row) { rows_.push_back(XiDbRowImp::MakeCopyWithValues(row)); }

bool XiBrWriteDragContainer(const XiError& sink, std::span<const XiBrDragResource> resources,
                            std::vector<uint8_t>& container, const XiResNodeWriter* directory) {
  const XiResBinaryMem data(new XiResBinaryMemImp(sink));
  if (!data->Open(XiResBinaryMode::Create))
    return false;
  XiResNodeWriter entries = NewWriter();
  // Resources are written before the directory because their offsets are known only once each
  // chain exists.
  for (const XiBrDragResource& resource : resources) {
    const uint32_t offset = WriteResource(*data, *resource.tree, sink);
    if (offset == XiResBinaryDataImp::kNone)
      return false;
    WriteEntry(entries, resource.name, offset);
  }
  // A directory passed in replaces the generated one entirely; the resources are still written,
  // but the entries collected for them are not used.
  const XiResNodeWriter& written = directory ? *directory : entries;
  const XiResBinaryBlock chain = data->NewChain();
  const XiResOutputBinary output(new XiResOutputBinaryImp(chain, sink));
  // The header can point at the directory only after its chain has been written and closed, so the
  // root offset is set last.
  if (!written.GetRoot()->Write(output, false, false) || !chain->Close() || !data->SetRootOffset(*chain))
    return false;
  const std::span<const uint8_t> bytes = data->GetBuffer();
  // Filled only after every step has succeeded, so a failed call leaves the caller's vector as it
  // was.
  container.assign(bytes.begin(), bytes.end());
  return true;
}

// A set without rows or table gives false before anything is written. The names Def and Data are
// the ones the two readers below ask for, and they must match in letter case as well.
bool XiBrDragRowSet::MakeMessage(const XiError& sink, std::vector<uint8_t>& container, XiString& text) const {
  if (rows_.empty() || !table_)
    return false;
  XiResNodeWriter description = NewWriter();
  WriteDescription(description, *table_);
  XiResNodeWriter rows = NewWriter();
  std::string rendered;
  WriteRows(rows, rows_, rendered);
  const XiBrDragResource resources[] = {{"Def", &description}, {"Data", &rows}};
  if (!XiBrWriteDragContainer(sink, resources, container))
    return false;
  text = XiString(rendered.c_str());
  return true;
}

bool XiBrDragRowSet::StartDrag() const {
  std::vector<uint8_t> container;
  XiString text;
  const bool made = MakeMessage(XiError(new XiErrorImp()), container, text);
  // The native drag starts only if the message could be made. The text length counts one more for
  // the terminator.
  const bool dropped =
      made && XinDragStart(container.data(), static_cast<int32_t>(container.size()), text.GetText(),
                           text.GetLength() + 1) != 0;
  // Runs whether or not a drag took place, so what the drag left as current drop does not outlive
  // it.
  XiBrDropInfoImp::ClearCurrentDrop();
  return dropped;
}

std::vector<uint8_t> XiBrFrameDragData(std::span<const uint8_t> container) {
  // Sized once and filled in place: the length word, then the container.
  std::vector<uint8_t> framed(container.size() + 4);
  // The length word is stored lowest byte first and does not count itself: a container of 300
  // bytes begins with 2C 01 00 00 and makes a frame of 304 bytes.
  const auto length = static_cast<uint32_t>(container.size());
  for (size_t index = 0; index < 4; ++index)
    framed[index] = static_cast<uint8_t>(length >> (8 * index));
  std::copy(container.begin(), container.end(), framed.begin() + 4);
  return framed;
}

XiResource OpenDraggedResource(std::span<const uint8_t> received, const XiString& name, const XiError& sink,
                               const XiResVariableContext& scope) {
  uint32_t length = 0;
  if (received.size() >= 4)
    length = uint32_t{received[0]} | uint32_t{received[1]} << 8 | uint32_t{received[2]} << 16 |
             uint32_t{received[3]} << 24;
  // A length word beyond the bytes received is refused, as a bad container is.
  const bool whole = received.size() >= 4 && length <= received.size() - 4;
  // The data object is made even for a refused frame, from an empty span, because ReportInvalid
  // needs it to reach the sink. With 10 bytes received, a length of 6 is accepted and 7 is
  // refused; bytes beyond the stated length are left out.
  const XiResBinaryMem data(new XiResBinaryMemImp(sink, whole ? received.subspan(4, length)
                                                              : std::span<const uint8_t>()));
  if (!whole) {
    data->ReportInvalid();
    return XiResource();
  }
  uint32_t root = XiResBinaryDataImp::kNone;
  if (!data->Open(XiResBinaryMode::Existing) || !data->GetRootOffset(root))
    return XiResource();
  // The root offset is part of the received data, so it is checked before a chain is opened there.
  // The offset found in the directory gets the same check further down.
  if (!IsBlockOffset(*data, root)) {
    data->ReportInvalid();
    return XiResource();
  }
  const XiResource directory = ReadChain(data, root, sink, scope);
  uint32_t offset = 0;
  if (!directory || !FindEntry(*directory, name, offset))
    return XiResource();
  if (!IsBlockOffset(*data, offset)) {
    data->ReportInvalid();
    return XiResource();
  }
  return ReadChain(data, offset, sink, scope);
}

// Strict at the top level, where anything but a name or a field composite makes the result false,
// but lenient inside a field, where other properties such as the type keyword are passed over. On
// false, the table may already hold some names.
bool ReadDraggedTable(std::span<const uint8_t> received, const XiError& sink, XiBrDraggedTable& table) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResource description = OpenDraggedResource(received, XiString("Def"), sink, scope);
  if (!description)
    return false;
  bool named = false;
  while (description->Next()) {
    if (description->GetPropertyId() == kNameId && HasKind(*description, XiResKind::Name)) {
      table.name = description->GetName();
      named = true;
      continue;
    }
    if (description->GetPropertyId() != kFieldId || !HasKind(*description, XiResKind::Composite))
      return false;
    XiString field;
    while (description->Next()) {
      if (description->IsComposite())
        PassOver(*description);
      else if (description->GetPropertyId() == kNameId && HasKind(*description, XiResKind::Name))
        field = description->GetName();
    }
    // A field without a name is added as an empty string, which keeps the count and the positions
    // of the others right for the comparison in Accepts.
    table.fields.push_back(field);
  }
  return named;
}

int32_t ReadDraggedRows(std::span<const uint8_t> received, const XiError& sink, XiDbTableImp& table) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResource rows = OpenDraggedResource(received, XiString("Data"), sink, scope);
  if (!rows)
    return 0;
  int32_t count = 0;
  while (rows->Next()) {
    // Elements other than rows are skipped, their content included, so that the nested values are
    // not taken for top-level elements.
    if (rows->GetPropertyId() != kRowId || !HasKind(*rows, XiResKind::Composite)) {
      if (rows->IsComposite())
        PassOver(*rows);
      continue;
    }
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    ReadRowValues(*rows, *row);
    // A row the table refuses is dropped without ending the loop, so the count can be lower than
    // the number of rows in the data.
    if (table.InsertRow(*row, true))
      ++count;
  }
  return count;
}
