// What the message readers of both links share (KRSocketStream.h,
// XiSocketStream.h): the one placeless error reference every node gets, the
// node counter, the limits on nesting and on the items of one message, the
// single report of bad input, and reading a record's value, a composite's
// children, a token tree and an inline call. A form gives how its record head
// and its tags are encoded (its Source, see XiResRecordReader.h, with one
// more primitive, ReadTag) and what it does with a record of an unknown kind.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "resources/binary/XiResRecordReader.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResStream.h"

#include <QByteArray>

#include <cstdint>

class XiLinkStreamImp : public XiResStreamImp {
public:
  //! Composites open at once plus expressions nested at once, at most.
  static constexpr int32_t kMaxDepth = 1000;
  //! Records plus expression nodes of one message, at most.
  static constexpr int32_t kMaxItems = 1000000;

  ~XiLinkStreamImp() override = default;
  XiLinkStreamImp(const XiLinkStreamImp&) = delete;
  XiLinkStreamImp& operator=(const XiLinkStreamImp&) = delete;

  //! False: a message carries values, never source text.
  bool IsSourceText() const override;
  //! The next record; false at the mark that closes the open list, and after bad input.
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override;
  //! One token tree; empty for tag 13 and after bad input.
  XiExpr ReadExpression(const XiResVariableContext& context,
                        const XiResBaseProperty& definition) override;
  //! The one placeless reference every node of the message shares.
  XiResErrorReference MakeReference() override;

  //! Reads one token tree; false on bad input (an empty tree is no failure).
  virtual bool ReadTokenTree(XiExpr& expression) = 0;

  //! True once bad input was met.
  bool HasFailed() const { return failed_; }
  //! The position number the next node gets (starts at 1).
  int32_t GetCounter() const { return counter_; }
  //! The records and expression nodes read so far.
  int32_t GetItemCount() const { return items_; }

protected:
  //! Reads the payload (a copy shares the bytes); failures go to the sink.
  //! The texts are the form's reports past kMaxItems and of a token 11
  //! without its record.
  XiLinkStreamImp(const QByteArray& payload, const XiError& sink, const char* tooManyItems,
                  const char* callWithoutRecord);

  //! Reads one record into node; false at the closing mark or on bad input.
  virtual bool ReadItem(XiResNode& node) = 0;

  //! A record of a known kind after its head: the node and its value.
  template <class Source>
  bool ReadRecordValue(Source& source, int32_t id, XiResKind kind, XiResNode& node) {
    if (kind == XiResKind::Composite && !EnterLevel())
      return false;
    const XiResNode read = MakeRecordNode(id, kind);
    if (!XiResReadRecordValue(source, kind, read))
      return false;
    node = read;
    return true;
  }
  //! One token tree, its tag read by the source's ReadTag.
  template <class Source>
  bool ReadToken(Source& source, XiExpr& expression) {
    expression.Clear();
    if (failed_ || !EnterLevel())
      return false;
    int32_t tag = 0;
    const bool read = source.ReadTag(tag) && CountItem() && XiResReadToken(source, tag, expression);
    LeaveLevel();
    if (!read)
      expression.Clear();
    return read;
  }
  //! A record's node without its value: a new unnamed definition of the id
  //! and kind, the next position number, the message's reference.
  XiResNode MakeRecordNode(int32_t id, XiResKind kind) {
    const XiResBaseProperty definition(new XiResPropertyImp(XiString(), id, kind));
    const XiResNode node = XiResNodeImp::Create(definition, counter_++, false);
    node->SetErrorReference(reference_);
    return node;
  }
  //! Reads children into the node until the mark that closes them.
  bool ReadChildren(const XiResNode& node);
  //! Token 11: one record with its children.
  bool ReadInlineCall(XiExpr& expression);

  bool EnterLevel();
  void LeaveLevel();
  //! Counts one record or expression node; false past kMaxItems.
  bool CountItem();
  //! Reports bad input once and ends reading.
  bool Fail(const char* what);

  QByteArray payload_; //!< shares the socket's bytes
  bool failed_ = false; //!< bad input was met; nothing more is read

private:
  const char* tooManyItems_;      //!< the report past kMaxItems
  const char* callWithoutRecord_; //!< the report of token 11 without its record
  XiResErrorReference reference_; //!< given to every node
  int32_t counter_ = 1;           //!< the next node's position number
  int32_t depth_ = 0;             //!< composites open plus expressions being read
  int32_t items_ = 0;             //!< records and expression nodes read
};
