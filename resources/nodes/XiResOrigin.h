// Node origins: where a node was read, so that the same node can be read again
// later from its source (the message catalogue's string tables read their
// texts this way at every lookup). The stream that read the node makes the
// origin and stores itself in it; the reader stores the parent definition.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResStream.h"

#include <cstdint>

class XiResNodeImp;
using XiResNode = XiHandle<XiResNodeImp>;

//! The base of the origins; only its subclasses are made.
class XiResOffsetImp : public XiImp {
  XI_ROOT_IDENTITY(XiResOffsetImp)
public:
  ~XiResOffsetImp() override = default;

  //! Seeks the stream back to this origin (its answer is not looked at) and
  //! reads one node under the definition in a new, empty scope; empty when
  //! the stream reads none or the origin has no stream.
  virtual XiResNode ReadNode();

  const XiResBaseProperty& GetDefinition() const { return definition_; }
  void SetDefinition(const XiResBaseProperty& definition) { definition_ = definition; }
  const XiResStream& GetStream() const { return stream_; }
  void SetStream(const XiResStream& stream) { stream_ = stream; }

protected:
  XiResOffsetImp() = default;

private:
  XiResBaseProperty definition_; //!< the composite the node stands under
  XiResStream stream_;           //!< the stream that read the node
};

//! A byte position in a text source.
class XiResOffsetTextImp : public XiResOffsetImp {
  XI_CHAINED_IDENTITY(XiResOffsetTextImp, XiResOffsetImp)
public:
  explicit XiResOffsetTextImp(int32_t offset) : offset_(offset) {}
  ~XiResOffsetTextImp() override = default;

  int32_t GetOffset() const { return offset_; }

private:
  int32_t offset_; //!< byte position of the node in the source file
};

//! A position of the binary reader: its first block, current block and the
//! position inside that block.
class XiResOffsetBinaryImp : public XiResOffsetImp {
  XI_CHAINED_IDENTITY(XiResOffsetBinaryImp, XiResOffsetImp)
public:
  XiResOffsetBinaryImp(int32_t firstBlock, int32_t currentBlock, int32_t position)
      : firstBlock_(firstBlock), currentBlock_(currentBlock), position_(position) {}
  ~XiResOffsetBinaryImp() override = default;

  int32_t GetFirstBlock() const { return firstBlock_; }
  int32_t GetCurrentBlock() const { return currentBlock_; }
  int32_t GetPosition() const { return position_; }

private:
  int32_t firstBlock_;
  int32_t currentBlock_;
  int32_t position_;
};
