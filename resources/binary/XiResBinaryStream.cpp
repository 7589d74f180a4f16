#include "resources/binary/XiResBinaryStream.h"

#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResRecordReader.h"
#include "resources/nodes/XiResource.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <string>

XI_DEFINE_IDENTITY(XiResBinaryStreamImp)

namespace {

constexpr int32_t kInvalidMessage = 668;
constexpr const char* kInvalidDefault = "Binary resource is invalid: %s.";
//! Payloads are read in pieces of at most this many bytes.
constexpr uint32_t kPieceSize = 4096;

bool IsKnownKind(int8_t kind) {
  return kind >= static_cast<int8_t>(XiResKind::TextOnly) &&
         kind <= static_cast<int8_t>(XiResKind::Binary);
}

//! The payload layout a kind is stored with: texts, 16-bit numbers, or its own.
int32_t PayloadForm(XiResKind kind) {
  switch (kind) {
  case XiResKind::TextOnly:
  case XiResKind::Name:
  case XiResKind::String: return static_cast<int32_t>(XiResKind::String);
  case XiResKind::Keyword:
  case XiResKind::Short: return static_cast<int32_t>(XiResKind::Short);
  default: return static_cast<int32_t>(kind);
  }
}

//! Whether the date of compact digits lands past the year 9999 once normalised
//! (as checking a tree normalises its date literals): month 99 of 9999 carries
//! into 10007, which this form could never hold when the tree is written back.
bool CarriesPastYear9999(const XiString& text, int32_t digits) {
  const XiDateTime probe(new XiDateTimeImp());
  if (digits == xirecord::kCompactDateDigits)
    (void)probe->SetDateFromCompact(text.GetText());
  else
    (void)probe->SetFromCompact(text.GetText());
  probe->Normalise(true);
  return probe->GetYear() > 9999;
}

} // namespace

struct XiResBinaryStreamImp::Source {
  XiResBinaryStreamImp& stream;
  const XiResVariableContext& context;
  const XiResBaseProperty& definition;

  bool ReadText(XiString& text) { return stream.ReadText(text); }
  bool ReadTextInto(const XiResNode& node) { return stream.ReadTextInto(node); }
  bool ReadShort(int16_t& value) { return stream.ReadInt16(value); }
  bool ReadLong(int32_t& value) { return stream.ReadLittleEndian<int32_t>(value); }
  bool ReadDouble(double& value) { return stream.ReadDouble(value); }
  bool ReadFloat(double& value) { return stream.ReadLittleEndian<float>(value); }
  bool ReadBool(bool& value) { return stream.ReadLittleEndian<uint8_t>(value); }
  bool ReadBlob(XiBlob& blob) { return stream.ReadBlob(blob); }
  bool ReadExpression(XiExpr& expression) { return stream.ReadExpr(context, definition, expression); }
  bool ReadOperatorCode(int32_t& code) { return stream.ReadLittleEndian<uint8_t>(code); }
  bool ReadArgumentCount(int32_t& count) {
    int16_t number = 0;
    if (!stream.ReadInt16(number))
      return false;
    count = number;
    return count >= 0 || stream.Fail();
  }
  //! Tag 12 carries a text ("NULL") that nothing reads.
  bool ReadNullString() {
    XiString dropped;
    return stream.ReadText(dropped);
  }
  bool ReadInlineCall(XiExpr& expression) { return stream.ReadInlineCall(context, definition, expression); }
  bool AcceptCompact(int32_t digits, const XiString& text) {
    return digits == xirecord::kCompactTimeDigits || !CarriesPastYear9999(text, digits) || stream.Fail();
  }
  bool UnknownTag() { return stream.Fail(); }
  bool Fail(const char*) { return stream.Fail(); }
};

XiResBinaryStreamImp::XiResBinaryStreamImp(const XiResBinaryData& data, const XiResBinaryBlock& chain,
                                           const XiError& sink, bool keepOrigins, bool schemaMode)
    : XiResStreamImp(sink), data_(data), chain_(chain), keepOrigins_(keepOrigins ? 1 : 0),
      schemaMode_(schemaMode ? 1 : 0) {}

void XiResBinaryStreamImp::Restart(const XiResBinaryBlock& chain, const XiError& sink,
                                   bool keepOrigins, bool schemaMode) {
  SetErrorSink(sink);
  chain_ = chain;
  keepOrigins_ = keepOrigins ? 1 : 0;
  schemaMode_ = schemaMode ? 1 : 0;
  counter_ = 1;
  depth_ = 0;
  failed_ = false;
  referenceChecked_ = false;
  hasPendingHeader_ = false;
}

bool XiResBinaryStreamImp::IsSourceText() const { return false; }

// ------------------------------------------------------------------ elements

bool XiResBinaryStreamImp::ReadNode(const XiResBaseProperty& parentDefinition,
                                    const XiResVariableContext& context, XiResNode& node) {
  return ReadNodeIn(parentDefinition, context, schemaMode_ != 0, node);
}

bool XiResBinaryStreamImp::ReadNodeIn(const XiResBaseProperty& parentDefinition,
                                      const XiResVariableContext& context, bool schema,
                                      XiResNode& node) {
  node.Clear();
  if (!chain_ || failed_)
    return false;
  for (;;) {
    const XiResOffset origin = keepOrigins_ ? MakeOrigin() : XiResOffset();
    Header header;
    if (ReadHeader(header) != Step::Read)
      return false;
    if (header.id == kResEndRecordId) {
      LeaveLevel();
      return false;
    }
    const Step step = ReadRecord(header, parentDefinition, context, origin, schema, node);
    if (step != Step::Skipped)
      return step == Step::Read;
  }
}

XiResBinaryStreamImp::Step XiResBinaryStreamImp::ReadHeader(Header& header) {
  if (hasPendingHeader_) {
    header = pendingHeader_;
    hasPendingHeader_ = false;
    return Step::Read;
  }
  // The chain reader stands on no block once every byte of the chain is read.
  if (chain_->GetCurrentBlock() == XiResBinaryDataImp::kNone) {
    if (depth_ == 0)
      return Step::End;
    (void)Fail(); // composites or an expression are still open: the resource was cut short
    return Step::Failed;
  }
  uint8_t room[kResRecordHeaderSize];
  const uint8_t* bytes = TakeBytes(room, kResRecordHeaderSize);
  if (!bytes)
    return Step::Failed;
  header.id = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  header.kind = static_cast<int8_t>(bytes[4]);
  return Step::Read;
}

XiResBinaryStreamImp::Step XiResBinaryStreamImp::ReadRecord(
    const Header& header, const XiResBaseProperty& parentDefinition,
    const XiResVariableContext& context, const XiResOffset& origin, bool schema, XiResNode& node) {
  if (!IsKnownKind(header.kind)) {
    (void)Fail(); // without its kind the payload's length is unknown
    return Step::Failed;
  }
  const auto kind = static_cast<XiResKind>(header.kind);
  XiResBaseProperty definition;
  if (schema) {
    definition = FindDefinition(parentDefinition, context, header.id);
    // A text may be stored as the expression that gives it (a string table's
    // Text): it keeps the definition's name with the record's own kind.
    if (definition && definition->GetKind() == XiResKind::String && kind == XiResKind::Expression)
      definition = XiResBaseProperty(
          new XiResPropertyImp(definition->GetName(), definition->GetId(), kind));
    // A definition whose kind reads another payload would take this record's
    // bytes for something else: the record is stepped over like an unknown one.
    if (!definition || PayloadForm(definition->GetKind()) != PayloadForm(kind))
      return SkipRecord(kind, context) ? Step::Skipped : Step::Failed;
  } else {
    definition = PlainDefinition(header.id, kind);
  }
  const XiResKind readKind = definition->GetKind();
  const bool composite = readKind == XiResKind::Composite;
  if (composite && !EnterLevel())
    return Step::Failed;
  // Nothing sees a node between its making and its value but the node hook:
  // without one a text or a long is read first and the node made with its value.
  if ((readKind == XiResKind::Name || readKind == XiResKind::String) && !XiResNodeImp::GetNodeHook()) {
    TextPayload payload;
    const int32_t position = counter_++;
    if (!ReadTextPayload(payload))
      return Step::Failed;
    node = XiResNodeImp::CreateWithText(definition, position, nodeTypes_, payload.text, payload.length);
    Place(node, parentDefinition, origin);
    return Step::Read;
  }
  if (readKind == XiResKind::Long && !XiResNodeImp::GetNodeHook()) {
    int32_t number = 0;
    const int32_t position = counter_++;
    if (!ReadLittleEndian<int32_t>(number))
      return Step::Failed;
    node = XiResNodeImp::CreateWithLong(definition, position, nodeTypes_, number);
    Place(node, parentDefinition, origin);
    return Step::Read;
  }
  node = XiResNodeImp::Create(definition, counter_++, false, &nodeTypes_);
  Place(node, parentDefinition, origin);
  // An expression is read under the record's definition with schema, else under the parent's.
  if (!ReadPayload(readKind, node, context, schema ? definition : parentDefinition)) {
    node.Clear();
    return Step::Failed;
  }
  return Step::Read;
}

void XiResBinaryStreamImp::Place(const XiResNode& node, const XiResBaseProperty& parentDefinition,
                                 const XiResOffset& origin) {
  if (origin) {
    origin->SetDefinition(parentDefinition);
    origin->SetStream(XiResStream(this));
    node->SetOrigin(origin);
  }
  // Every node of the chain names the same file: they share one reference.
  node->SetErrorReference(SharedReference());
}

XiResBaseProperty XiResBinaryStreamImp::FindDefinition(const XiResBaseProperty& parentDefinition,
                                                       const XiResVariableContext& context,
                                                       uint32_t id) const {
  const auto propertyId = static_cast<int32_t>(id);
  if (parentDefinition) {
    XiResBaseProperty found = parentDefinition->FindChildById(propertyId, nullptr);
    if (found)
      return found;
  }
  if (!context || !context->GetActionsDefinition())
    return XiResBaseProperty();
  return context->GetActionsDefinition()->FindChildById(propertyId, nullptr);
}

XiResBaseProperty XiResBinaryStreamImp::PlainDefinition(uint32_t id, XiResKind kind) {
  // A read may mark an expression's definition (an empty expression allowed):
  // such a mark must stay with its own node.
  if (kind == XiResKind::Expression)
    return XiResBaseProperty(new XiResPropertyImp(XiString(), static_cast<int32_t>(id), kind));
  const uint64_t key = static_cast<uint64_t>(id) << 8 | static_cast<uint8_t>(kind);
  // The few ids a resource repeats are answered from the recent ones, without the map.
  RecentDefinition& recent = recentDefinitions_[(id ^ static_cast<uint32_t>(kind) << 3) % kRecentDefinitions];
  if (recent.definition && recent.key == key)
    return XiResBaseProperty(recent.definition);
  XiResBaseProperty& definition = plainDefinitions_[key];
  if (!definition)
    definition = XiResBaseProperty(new XiResPropertyImp(XiString(), static_cast<int32_t>(id), kind));
  recent = RecentDefinition{key, definition.Get()}; // the map holds it for the stream's life
  return definition;
}

bool XiResBinaryStreamImp::ReadPayload(XiResKind kind, const XiResNode& node,
                                       const XiResVariableContext& context,
                                       const XiResBaseProperty& expressionDefinition) {
  Source source{*this, context, expressionDefinition};
  return XiResReadRecordValue(source, kind, node);
}

bool XiResBinaryStreamImp::SkipRecord(XiResKind kind, const XiResVariableContext& context) {
  if (kind != XiResKind::Composite) {
    // Read into a node of the record's own kind and drop it.
    const XiResBaseProperty scratch(new XiResPropertyImp(XiString(), -1, kind));
    const XiResNode node = XiResNodeImp::Create(scratch, 0, false);
    return ReadPayload(kind, node, context, XiResBaseProperty());
  }
  if (!EnterLevel())
    return false;
  for (;;) {
    Header header;
    // With this composite open, the chain's end is reported by ReadHeader.
    if (ReadHeader(header) != Step::Read)
      return false;
    if (header.id == kResEndRecordId) {
      LeaveLevel();
      return true;
    }
    if (!IsKnownKind(header.kind))
      return Fail();
    if (!SkipRecord(static_cast<XiResKind>(header.kind), context))
      return false;
  }
}

bool XiResBinaryStreamImp::ReadChildren(const XiResNode& node, const XiResVariableContext& context,
                                        bool schema) {
  for (;;) {
    XiResNode child;
    if (!ReadNodeIn(node->GetDefinition(), context, schema, child))
      return !failed_;
    (void)node->AddChild(child, true); // a node just read is nobody's child yet
    if (child->GetKind() == XiResKind::Composite && !ReadChildren(child, context, schema))
      return false;
  }
}

// ------------------------------------------------------------- plain records

XiResBinaryStreamImp::PlainRead XiResBinaryStreamImp::ReadPlainRecords(XiResPlainRecords& plain,
                                                                       const XiResVariableContext& context) {
  std::vector<XiResPlainRecord>& records = plain.records;
  plain.reference = SharedReference();
  // The root is the open composite until its end record or the chain's end.
  int32_t open = 0;
  while (chain_ && !failed_) {
    Header header;
    const Step step = ReadHeader(header);
    if (step == Step::End)
      break;
    if (step != Step::Read)
      return PlainRead::Failed;
    if (header.id == kResEndRecordId) {
      LeaveLevel();
      if (open == 0)
        break; // a top-level end record ends the resource, as it ends the reading loop
      records[static_cast<size_t>(open)].end = static_cast<int32_t>(records.size());
      open = records[static_cast<size_t>(open)].parent;
      continue;
    }
    if (!IsKnownKind(header.kind)) {
      (void)Fail(); // as ReadRecord: without its kind the payload's length is unknown
      return PlainRead::Failed;
    }
    const auto kind = static_cast<XiResKind>(header.kind);
    if (static_cast<int32_t>(header.id) == XiResourceImp::kIncludeId)
      return HandOver(header, open, plain);
    XiResPlainRecord record;
    record.parent = open;
    switch (kind) {
    case XiResKind::Composite:
      if (!EnterLevel())
        return PlainRead::Failed;
      record.position = counter_++;
      break;
    case XiResKind::Name:
    case XiResKind::String: {
      TextPayload payload;
      record.position = counter_++;
      if (!ReadTextPayload(payload))
        return PlainRead::Failed;
      record.textAt = static_cast<uint32_t>(plain.texts.size());
      record.textLength = static_cast<uint32_t>(payload.length);
      plain.texts.append(payload.text, payload.length);
      break;
    }
    case XiResKind::Long:
      record.position = counter_++;
      if (!ReadLittleEndian<int32_t>(record.number))
        return PlainRead::Failed;
      break;
    case XiResKind::Keyword:
    case XiResKind::Short:
      record.position = counter_++;
      if (!ReadLittleEndian<int16_t>(record.number))
        return PlainRead::Failed;
      break;
    case XiResKind::Double:
      record.position = counter_++;
      if (!ReadDouble(record.real))
        return PlainRead::Failed;
      break;
    case XiResKind::Bool: {
      bool flag = false;
      record.position = counter_++;
      if (!ReadLittleEndian<uint8_t>(flag))
        return PlainRead::Failed;
      record.number = flag ? 1 : 0;
      break;
    }
    case XiResKind::TextOnly: {
      TextPayload dropped; // the element carries no value: its text is stepped over
      record.position = counter_++;
      if (!ReadTextPayload(dropped))
        return PlainRead::Failed;
      break;
    }
    case XiResKind::Expression: {
      // Read under the parent's definition, as ReadRecord reads it without schema.
      XiExpr expression;
      record.position = counter_++;
      if (!ReadExpr(context, records[static_cast<size_t>(open)].definition, expression))
        return PlainRead::Failed;
      record.number = static_cast<int32_t>(plain.expressions.size());
      plain.expressions.push_back(std::move(expression));
      break;
    }
    default: return HandOver(header, open, plain); // a binary record
    }
    record.definition = PlainDefinition(header.id, kind);
    // As the record reader marks it: an empty expression is allowed where one was read.
    if (kind == XiResKind::Expression && !plain.expressions.back())
      record.definition->SetExpressionMayBeEmpty(true);
    record.end = static_cast<int32_t>(records.size()) + 1; // a composite's grows at its end record
    records.push_back(std::move(record));
    if (kind == XiResKind::Composite)
      open = static_cast<int32_t>(records.size()) - 1;
  }
  // Every composite is closed here: a chain that ends inside one fails in ReadHeader.
  records.front().end = static_cast<int32_t>(records.size());
  return failed_ ? PlainRead::Failed : PlainRead::Read;
}

XiResBinaryStreamImp::PlainRead XiResBinaryStreamImp::HandOver(const Header& header, int32_t open,
                                                               XiResPlainRecords& plain) {
  pendingHeader_ = header;
  hasPendingHeader_ = true;
  plain.open = open;
  return PlainRead::NotPlain;
}

// --------------------------------------------------------------- expressions

XiExpr XiResBinaryStreamImp::ReadExpression(const XiResVariableContext& context,
                                            const XiResBaseProperty&) {
  XiExpr expression;
  if (!chain_ || failed_)
    return expression;
  if (!ReadExpr(context, XiResBaseProperty(), expression))
    expression.Clear();
  return expression;
}

bool XiResBinaryStreamImp::ReadExpr(const XiResVariableContext& context,
                                    const XiResBaseProperty& definition, XiExpr& expression) {
  expression.Clear();
  if (!EnterLevel())
    return false;
  uint8_t tag = 0;
  Source source{*this, context, definition};
  const bool read = ReadUInt8(tag) && XiResReadToken(source, static_cast<int8_t>(tag), expression);
  LeaveLevel();
  return read;
}

bool XiResBinaryStreamImp::ReadInlineCall(const XiResVariableContext& context,
                                          const XiResBaseProperty& definition, XiExpr& expression) {
  // Without a parent definition nothing can be looked up: the records are
  // read with definitions of their own, as without schema.
  const bool schema = schemaMode_ != 0 && definition.IsSet();
  const XiResOffset origin = keepOrigins_ ? MakeOrigin() : XiResOffset();
  Header header;
  // Inside an expression the chain's end is reported by ReadHeader.
  if (ReadHeader(header) != Step::Read)
    return false;
  if (header.id == kResEndRecordId)
    return Fail(); // the inline node's record is missing
  XiResNode node;
  switch (ReadRecord(header, definition, context, origin, schema, node)) {
  case Step::Read: break;
  case Step::Skipped: return true; // a node the schema does not know gives no expression
  default: return false;
  }
  if (node->GetKind() == XiResKind::Composite && !ReadChildren(node, context, schema))
    return false;
  expression = XiExprFactory::MakeCallByName(XiString(), node, true);
  return true;
}


// ---------------------------------------------------------------- primitives

bool XiResBinaryStreamImp::ReadBlob(XiBlob& blob) {
  uint32_t size = 0;
  if (!ReadUInt32(size))
    return false;
  if (size > static_cast<uint32_t>(INT32_MAX))
    return Fail(); // a blob holds at most 2^31 - 1 bytes
  std::vector<uint8_t> bytes;
  if (!ReadPieces(size, bytes))
    return false;
  blob = XiBlob(size == 0 ? new XiBlobImp() : new XiBlobImp(static_cast<int32_t>(size), bytes.data()));
  return true;
}

bool XiResBinaryStreamImp::ReadText(XiString& text) {
  int16_t length = 0;
  if (!ReadInt16(length))
    return false;
  // The writer never writes a negative length; taking it as no text would
  // read the text's bytes as the next record.
  if (length < 0)
    return Fail();
  if (length == 0) {
    text = XiString();
    return true;
  }
  // A short text, the common one, is taken in place or read on the stack,
  // and copied once, into the string.
  constexpr int16_t kShortText = 256;
  uint8_t shortText[kShortText];
  std::vector<uint8_t> bytes;
  const uint8_t* read = nullptr;
  if (length <= kShortText) {
    read = TakeBytes(shortText, static_cast<uint32_t>(length));
    if (!read)
      return false;
  } else {
    if (!ReadPieces(static_cast<uint32_t>(length), bytes))
      return false;
    read = bytes.data();
  }
  text = XiString(QByteArray::fromRawData(reinterpret_cast<const char*>(read), length));
  return true;
}

bool XiResBinaryStreamImp::ReadTextPayload(TextPayload& payload) {
  int16_t length = 0;
  if (!ReadInt16(length))
    return false;
  if (length < 0)
    return Fail(); // as ReadText
  // A short text, the common one, is taken in place or read on the stack:
  // the value made of it keeps what comes before a zero byte, as it does of
  // a string's text.
  if (length < TextPayload::kShortText) {
    const uint8_t* read = TakeBytes(payload.shortText, static_cast<uint32_t>(length));
    if (!read)
      return false;
    payload.text = reinterpret_cast<const char*>(read);
  } else {
    if (!ReadPieces(static_cast<uint32_t>(length), payload.bytes))
      return false;
    payload.text = reinterpret_cast<const char*>(payload.bytes.data());
  }
  payload.length = strnlen(payload.text, static_cast<size_t>(length));
  return true;
}

bool XiResBinaryStreamImp::ReadTextInto(const XiResNode& node) {
  TextPayload payload;
  if (!ReadTextPayload(payload))
    return false;
  (void)node->SetValueOfText(payload.text, payload.length);
  return true;
}

bool XiResBinaryStreamImp::ReadPieces(uint32_t count, std::vector<uint8_t>& bytes) {
  while (count > 0) {
    const uint32_t piece = std::min(count, kPieceSize);
    bytes.resize(bytes.size() + piece);
    if (!ReadBytes(bytes.data() + bytes.size() - piece, piece))
      return false;
    count -= piece;
  }
  return true;
}

// ------------------------------------------------------------------ state

bool XiResBinaryStreamImp::EnterLevel() {
  if (depth_ >= kMaxDepth)
    return Fail(); // deeper nesting would exhaust the stack of the recursive readers
  ++depth_;
  return true;
}

void XiResBinaryStreamImp::LeaveLevel() {
  // An end record read after a seek into a composite closes one not counted here.
  if (depth_ > 0)
    --depth_;
}

bool XiResBinaryStreamImp::Fail() {
  failed_ = true;
  XiString message;
  const XiString name = data_ ? data_->GetFileName() : XiString();
  GetStringDefault(message, kInvalidMessage, kInvalidDefault, name.GetText());
  ReportRecordError(GetErrorSink(), message);
  return false;
}

bool XiResBinaryStreamImp::ReadFailed() {
  if (data_ && data_->GetErrorSink().Get() == GetErrorSink().Get()) {
    failed_ = true;
    return false;
  }
  return Fail();
}

// ------------------------------------------------------------------ places

XiResErrorReference XiResBinaryStreamImp::MakeReference() { return SharedReference(); }

const XiResErrorReference& XiResBinaryStreamImp::CheckReference() {
  const XiString name = data_ ? data_->GetFileName() : XiString();
  const auto* shared = static_cast<const XiResBinaryReferenceImp*>(nodeReference_.Get());
  // A name that shares its text with the reference's is the same name.
  if (!shared || (shared->GetFileName().GetText() != name.GetText() &&
                  !shared->GetFileName().Equals(name)))
    nodeReference_ = XiResErrorReference(new XiResBinaryReferenceImp(name));
  referenceChecked_ = true;
  return nodeReference_;
}

XiResOffset XiResBinaryStreamImp::MakeOrigin() {
  if (!chain_)
    return XiResOffset();
  uint32_t firstBlock = 0;
  uint32_t currentBlock = 0;
  uint32_t position = 0;
  chain_->MakeOrigin(firstBlock, currentBlock, position);
  return XiResOffset(new XiResOffsetBinaryImp(static_cast<int32_t>(firstBlock),
                                              static_cast<int32_t>(currentBlock),
                                              static_cast<int32_t>(position)));
}

bool XiResBinaryStreamImp::GetContentVersion(uint64_t& version) const {
  if (!data_)
    return false;
  version = data_->GetChangeCount();
  return true;
}

bool XiResBinaryStreamImp::SeekOrigin(const XiResOffset& origin) {
  const XiHandle<XiResOffsetBinaryImp> binary = XiHandle<XiResOffsetBinaryImp>::Cast(origin);
  if (!chain_ || !binary)
    return false;
  if (!chain_->SeekOrigin(static_cast<uint32_t>(binary->GetFirstBlock()),
                          static_cast<uint32_t>(binary->GetCurrentBlock()),
                          static_cast<uint32_t>(binary->GetPosition())))
    return false;
  failed_ = false;
  depth_ = 0;
  referenceChecked_ = false;
  hasPendingHeader_ = false;
  return true;
}

void XiResBinaryStreamImp::AssignPosition(const XiResNode& node) {
  if (node)
    node->SetPosition(counter_++);
}
