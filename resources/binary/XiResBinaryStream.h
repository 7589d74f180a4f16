// The binary form reader: the resource stream over one chain of the block
// container. It reads the records drawn in XiResBinaryRecord.h, one element
// per ReadNode, and rebuilds expression records through the core node
// factory (XiExprFactory).
//
// Without schema every record gets an unnamed definition of its own id and
// kind, made once per id and kind for the stream's life (across restarts);
// an expression record, whose definition a read may mark, gets one of its own.
// With schema the id is looked up among the parent definition's
// children, then among the scope's actions definition; a record that matches
// no definition, or whose payload does not have the form the definition's
// kind reads, is consumed whole (a composite with its children and end
// record) and stepped over, so the records after it are read in step.
//
// Bad input is reported with code 101 (message 668, "Binary resource is
// invalid: %s.") and ends reading: a record or payload cut short (the
// container reports the short read), an unknown kind or expression tag, an
// operator code outside the operator table, a negative text length or
// argument count, a binary count above 2^31 - 1, a date or time literal
// without its digits, and nesting of composites and expressions deeper than
// kMaxDepth. After it every read answers false until SeekOrigin puts the
// stream back at an origin. Payloads are taken in pieces as they arrive, so
// no count the file claims is allocated before its bytes have been read.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/binary/XiResBinaryData.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/nodes/XiResPlainRecords.h"
#include "resources/nodes/XiResStream.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class XiResBinaryStreamImp : public XiResStreamImp {
  XI_ROOT_IDENTITY(XiResBinaryStreamImp)
public:
  //! Composites open at once plus expressions nested at once, at most.
  static constexpr int32_t kMaxDepth = 1000;

  //! Reads the chain (a reader of the data's; may be empty: then nothing is
  //! read). The data names the file for references and messages; failures go
  //! to the sink. With keepOrigins every node keeps an origin from which it
  //! can be read again; with schemaMode records are matched to definitions.
  XiResBinaryStreamImp(const XiResBinaryData& data, const XiResBinaryBlock& chain,
                       const XiError& sink, bool keepOrigins, bool schemaMode);
  ~XiResBinaryStreamImp() override = default;
  XiResBinaryStreamImp(const XiResBinaryStreamImp&) = delete;
  XiResBinaryStreamImp& operator=(const XiResBinaryStreamImp&) = delete;

  //! False: binary records carry values, never source text.
  bool IsSourceText() const override;
  //! The next element under the parent; false at an end record, at the end
  //! of the chain and after bad input.
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override;
  //! One expression record; the definition is not used (an inline node in it
  //! is read as without schema). Empty for tag 13 and after bad input.
  XiExpr ReadExpression(const XiResVariableContext& context,
                        const XiResBaseProperty& definition) override;
  //! A reference naming the data's file: the one the nodes read share, while
  //! the file keeps its name.
  XiResErrorReference MakeReference() override;
  //! Where the chain reader stands; empty without a chain.
  XiResOffset MakeOrigin() override;
  //! Back at a binary origin of this chain; reading may go on after bad input
  //! from there. False without a chain or for another kind of origin.
  bool SeekOrigin(const XiResOffset& origin) override;
  //! Gives the node the next position number.
  void AssignPosition(const XiResNode& node) override;
  //! The container's change count; false without a container.
  bool GetContentVersion(uint64_t& version) const override;

  //! Starts over on another chain of the same container, as a new stream
  //! made with these arguments would: the reader of a project's resources is
  //! used again for one resource after another.
  void Restart(const XiResBinaryBlock& chain, const XiError& sink, bool keepOrigins, bool schemaMode);

  //! The container read.
  const XiResBinaryData& GetData() const { return data_; }
  //! The chain reader; empty without a chain.
  const XiResBinaryBlock& GetChain() const { return chain_; }
  //! The position number the next node gets (starts at 1).
  int32_t GetCounter() const { return counter_; }
  //! True once bad input was met.
  bool HasFailed() const { return failed_; }

  //! What ReadPlainRecords met.
  enum class PlainRead {
    Read,     //!< every record up to the resource's end is in the list
    NotPlain, //!< a record the list does not hold (another kind, an include)
    Failed,   //!< bad input or a failed read, reported to the stream's sink
  };
  //! Reads the resource's records without schema, as ReadNode would, into
  //! the list after its root record (which the caller puts first). At a
  //! record the list does not hold it stops before that record's payload,
  //! its header kept for the next ReadNode, and names in plain.open the
  //! composite it stands in: the tree reader goes on from there, over the
  //! tree of the records read, so no byte is read twice.
  //! Expressions are read with the context, as ReadNode reads them.
  PlainRead ReadPlainRecords(XiResPlainRecords& plain, const XiResVariableContext& context);
  //! The sink reading reports to from here on: a plain read hands over to
  //! the tree reader, which reports where the project's reads report.
  using XiResStreamImp::SetErrorSink;

private:
  //! How reading one record went.
  enum class Step {
    Read,    //!< an element was read
    Skipped, //!< a record without definition was consumed
    End,     //!< the chain ended where a record could begin
    Failed,  //!< bad input or a failed read
  };

  //! The 5 bytes before every payload.
  struct Header {
    uint32_t id = 0; //!< property id, or the end record's
    int8_t kind = 0; //!< value kind as stored
  };

  bool ReadNodeIn(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                  bool schema, XiResNode& node);
  Step ReadHeader(Header& header);
  //! One element after its header: the node of its definition with its payload.
  Step ReadRecord(const Header& header, const XiResBaseProperty& parentDefinition,
                  const XiResVariableContext& context, const XiResOffset& origin, bool schema,
                  XiResNode& node);
  XiResBaseProperty FindDefinition(const XiResBaseProperty& parentDefinition,
                                   const XiResVariableContext& context, uint32_t id) const;
  //! The unnamed definition of a record read without schema.
  XiResBaseProperty PlainDefinition(uint32_t id, XiResKind kind);
  //! The primitives of this form for the shared record reader
  //! (XiResRecordReader.h), with the context and the definition an
  //! expression is read under.
  struct Source;

  bool ReadPayload(XiResKind kind, const XiResNode& node, const XiResVariableContext& context,
                   const XiResBaseProperty& expressionDefinition);
  //! Consumes a record by its own kind, a composite with all it holds.
  bool SkipRecord(XiResKind kind, const XiResVariableContext& context);
  //! Reads the children of a composite read inside an expression, to its end record.
  bool ReadChildren(const XiResNode& node, const XiResVariableContext& context, bool schema);
  //! Ends a plain read before the record of the header: NotPlain, the
  //! header kept for the next ReadHeader and the open composite in the list.
  PlainRead HandOver(const Header& header, int32_t open, XiResPlainRecords& plain);

  bool ReadExpr(const XiResVariableContext& context, const XiResBaseProperty& definition,
                XiExpr& expression);
  bool ReadInlineCall(const XiResVariableContext& context, const XiResBaseProperty& definition,
                      XiExpr& expression);

  // Primitive reads, little-endian; a failure ends reading.
  bool ReadBytes(uint8_t* bytes, uint32_t count) {
    return count == 0 || chain_->Read(bytes, count) || ReadFailed();
  }
  //! The next count bytes: in place where the chain reader holds them read
  //! ahead, else read into room (of count bytes at least); null after a
  //! failed read. Bytes in place hold until the next read.
  const uint8_t* TakeBytes(uint8_t* room, uint32_t count) {
    if (const uint8_t* bytes = chain_->ReadInPlace(count))
      return bytes;
    return ReadBytes(room, count) ? room : nullptr;
  }
  //! A little-endian Stored, given as the value's type.
  template <class Stored, class Value>
  bool ReadLittleEndian(Value& value) {
    uint8_t room[sizeof(Stored)];
    const uint8_t* bytes = TakeBytes(room, static_cast<uint32_t>(sizeof room));
    if (!bytes)
      return false;
    value = static_cast<Value>(XiResLittleEndian<Stored>(bytes));
    return true;
  }
  bool ReadUInt8(uint8_t& value) { return ReadBytes(&value, 1); }
  bool ReadInt16(int16_t& value) { return ReadLittleEndian<int16_t>(value); }
  bool ReadUInt32(uint32_t& value) { return ReadLittleEndian<uint32_t>(value); }
  bool ReadDouble(double& value) { return ReadLittleEndian<double>(value); }
  bool ReadText(XiString& text);
  //! A text record's characters as read: where the chain reader holds them,
  //! or on the stack when short, else in the bytes; the length is what comes
  //! before a zero byte. The text holds until the stream's next read.
  struct TextPayload {
    static constexpr int16_t kShortText = 256;
    uint8_t shortText[kShortText];
    std::vector<uint8_t> bytes;
    const char* text = nullptr;
    size_t length = 0;
  };
  bool ReadTextPayload(TextPayload& payload);
  //! MakeReference's reference, held by the stream. The file's name is asked
  //! once per reading (a start or a seek), not per node.
  const XiResErrorReference& SharedReference() {
    return referenceChecked_ && nodeReference_ ? nodeReference_ : CheckReference();
  }
  //! SharedReference after asking the file's name: the reference kept while
  //! the name is the same, else a new one.
  const XiResErrorReference& CheckReference();
  //! Gives a node just read its origin (when one is kept) and the shared reference.
  void Place(const XiResNode& node, const XiResBaseProperty& parentDefinition, const XiResOffset& origin);
  //! A text straight into the node's value (SetValue of XiValue::InitFromString
  //! of ReadText's text), without a value between where the node allows it.
  bool ReadTextInto(const XiResNode& node);
  bool ReadBlob(XiBlob& blob);
  //! Reads count bytes in pieces, appending them to bytes: the buffer grows
  //! only by what has arrived.
  bool ReadPieces(uint32_t count, std::vector<uint8_t>& bytes);

  //! A composite is handed out (false past kMaxDepth) or closed.
  bool EnterLevel();
  void LeaveLevel();
  //! Reports bad input (message 668, code 101) and ends reading.
  bool Fail();
  //! Ends reading after a failed chain read, which the container has reported
  //! to its own sink; a stream reporting elsewhere reports it there too.
  bool ReadFailed();

  XiResBinaryData data_;   //!< the container, for its file name and sink
  XiResBinaryBlock chain_; //!< the chain reader
  uint8_t keepOrigins_;    //!< nodes read keep an origin
  int32_t counter_ = 1;    //!< the next position number
  XiResNodeTypes nodeTypes_; //!< the value types of the nodes this stream reads
  uint8_t schemaMode_;     //!< records are matched to definitions
  int32_t depth_ = 0;      //!< composites open plus expressions being read
  bool failed_ = false;    //!< bad input was met; nothing more is read
  XiResErrorReference nodeReference_; //!< the reference the nodes read share, made on first need
  bool referenceChecked_ = false; //!< nodeReference_ names the file as it is named since the start or seek
  //! The unnamed definitions made so far, by id and kind (PlainDefinition).
  std::unordered_map<uint64_t, XiResBaseProperty> plainDefinitions_;
  //! The definitions PlainDefinition answered last, by a hash of id and kind.
  struct RecentDefinition {
    uint64_t key = 0;
    XiResBasePropertyImp* definition = nullptr; //!< held by plainDefinitions_
  };
  static constexpr uint32_t kRecentDefinitions = 16;
  std::array<RecentDefinition, kRecentDefinitions> recentDefinitions_{};
  //! The header ReadPlainRecords read of a record it does not hold, for the next ReadHeader.
  Header pendingHeader_;
  bool hasPendingHeader_ = false;
};

using XiResBinaryStream = XiHandle<XiResBinaryStreamImp, XiResStream>;
