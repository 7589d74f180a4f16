// Change notices of resource node trees: the record a changing node operation
// posts, and the base of the objects that watch a node.
//
// Change codes: 1 a child was inserted, 2 a child was removed, 3 the node's
// value, expression, binary data or text changed (and, as seen from an
// ancestor, any change below it), 4 the tree is being closed, 6 notices were
// resumed after a suspension. A notice passed up to a parent arrives there
// with code 3 and node2 the child it came through; node and code2 keep the
// values it was posted with.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiResNodeImp;
using XiResNode = XiHandle<XiResNodeImp>;

//! The change codes a notice carries.
enum XiResChangeCode : int32_t {
  kResChildInserted = 1,
  kResChildRemoved = 2,
  kResNodeChanged = 3,
  kResTreeClosing = 4,
  kResNoticesResumed = 6,
};

class XiResNodeUpdateImp : public XiImp {
  XI_ROOT_IDENTITY(XiResNodeUpdateImp)
public:
  //! Code 0, flags 1, no nodes.
  XiResNodeUpdateImp() = default;
  //! A notice as its producer posts it: code2 equal to code.
  XiResNodeUpdateImp(int32_t code, const XiResNode& node, const XiResNode& other, const XiResNode& node2);
  ~XiResNodeUpdateImp() override;

  //! The change as the receiving node sees it.
  int32_t GetCode() const { return code_; }
  void SetCode(int32_t code) { code_ = code; }
  //! The change as it was posted at the node concerned.
  int32_t GetCode2() const { return code2_; }
  void SetCode2(int32_t code) { code2_ = code; }
  int32_t GetFlag() const { return flag_; }
  void SetFlag(int32_t flag) { flag_ = flag; }
  int32_t GetFlag2() const { return flag2_; }
  void SetFlag2(int32_t flag) { flag2_ = flag; }
  //! The node concerned (for an insertion or removal: the child).
  const XiResNode& GetNode() const { return node_; }
  void SetNode(const XiResNode& node) { node_ = node; }
  //! For a removal, the node the child was removed from.
  const XiResNode& GetOther() const { return other_; }
  void SetOther(const XiResNode& other) { other_ = other; }
  //! The node the notice comes from: the node concerned, then at each
  //! ancestor the child it was passed up through.
  const XiResNode& GetNode2() const { return node2_; }
  void SetNode2(const XiResNode& node) { node2_ = node; }

private:
  int32_t code_ = 0;
  int32_t code2_ = 0;
  int32_t flag_ = 1;
  XiResNode node_;
  int32_t flag2_ = 1;
  XiResNode other_;
  XiResNode node2_;
};

using XiResNodeUpdate = XiHandle<XiResNodeUpdateImp>;

//! A watcher of a node; it learns of every change at or below that node.
//! Subclasses declare their own identity.
class XiResNodeClientImp : public XiImp {
public:
  //! Mode 1 is told of every notice; any other only of notices that carry node2.
  explicit XiResNodeClientImp(int32_t clientMode) : clientMode_(clientMode) {}
  ~XiResNodeClientImp() override = default;

  //! A notice at the node the client is registered with.
  virtual void NodeChanged(const XiResNode& node, const XiResNodeUpdate& update) = 0;
  //! The watcher forgets its target.
  virtual void Detach() = 0;
  //! The watched node is being destroyed.
  virtual void NodeDestroyed() = 0;
  //! False unless a subclass says otherwise.
  virtual bool IsUpdating() const;

  int32_t GetClientMode() const { return clientMode_; }
  //! Whether the client is to be told of this notice.
  bool Wants(const XiResNodeUpdateImp& update) const;

private:
  int32_t clientMode_;
};

using XiResNodeClient = XiHandle<XiResNodeClientImp>;
