// The run-time tree of a window: the resource-defined hierarchy control
// placed in a browser window, with the nodes that know their tree.
//
//   XiBrTreeImp            reads the hierarchy control's properties and the
//                          common ones; when its window opens (the browser
//                          hook's Open) it runs its fill operation, OnFilled,
//                          which the trees of other kinds extend
//   XiBrTreeAbstractNodeImp a node whose line starts with its expand box (the
//                          line control), whose "has children" flag follows
//                          the node's children whenever they change
//   XiBrTreeActionNodeImp  a node with an action group of its own, bound in
//                          the window's evaluation context
//
// A node keeps its tree as the hierarchy node's plain control pointer: the
// tree owns its nodes from the root down. Main thread only.
#pragma once

#include "framework/lists/XiHierNode.h"
#include "framework/lists/XiNodeElements.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionGroup.h"

class XiBrContextImp;
class XiBrInterfaceImp;

class XiBrTreeImp : public XiResHierControlImp {
  XI_CHAINED_IDENTITY(XiBrTreeImp, XiResHierControlImp)
public:
  XiBrTreeImp() = default;
  ~XiBrTreeImp() override = default;

  //! The hierarchy control's properties, then the common ones; false for any other id.
  bool ReadProperty(XiResNodeReader& reader) { return XiResHierControlImp::ReadProperty(reader); }
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! Tab and Shift+Tab are the interface layer's, and without a current node no key is
  //! used: both are answered true at once, leaving the anchor and the view alone.
  bool OnChar(const XiControl& target, XiCharEvent& event) override;

  //! Builds the tree's content in its interface's context; the plain tree has
  //! none of its own and only lays its lines out again.
  virtual void OnFilled();

  //! The browser interface the tree sits in, and its evaluation context; null before it is placed.
  XiBrInterfaceImp* GetBrInterface();
  XiBrContextImp* GetEvaluationContext();
};
using XiBrTree = XiHandle<XiBrTreeImp, XiControl>;

class XiBrTreeAbstractNodeImp : public XiHierNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeAbstractNodeImp, XiHierNodeImp)
public:
  //! A node of the tree (isRoot false for every node the application adds).
  XiBrTreeAbstractNodeImp(XiBrTreeImp* tree, bool isRoot);
  ~XiBrTreeAbstractNodeImp() override;

  bool AddChild(const XiHierNode& node) override;
  bool InsertChildAfter(const XiHierNode& after, const XiHierNode& node) override;
  bool RemoveChild(const XiHierNode& node) override;
  void RemoveAllChildren() override;

  //! Builds the node's line; the plain node's line is its expand box alone.
  virtual void BuildElements();
  //! Refreshes the node's children: the line control's flag follows them.
  virtual void Update();
  //! The node's line must be measured and laid out again.
  void MarkChanged();

  XiBrTreeImp* GetTree() const;
  //! A new counted handle to the expand box that the node keeps for its line.
  XiHandle<XiNodeExpandBoxElementImp, XiNodeElement> LineControl() const;
  //! Empties the line and puts the line control back as its first element.
  void StartLine();
  //! Sets the line control's flag to whether the node has at least one child.
  void UpdateChildFlag();

private:
  XiNodeExpandBoxElementImp* lineControl_ = nullptr;
};

class XiBrTreeActionNodeImp : public XiBrTreeAbstractNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeActionNodeImp, XiBrTreeAbstractNodeImp)
public:
  XiBrTreeActionNodeImp(XiBrTreeImp* tree, bool isRoot) : XiBrTreeAbstractNodeImp(tree, isRoot) {}
  ~XiBrTreeActionNodeImp() override;

  //! Binds the node's actions in the context.
  virtual void Bind(XiBrContextImp& context);
  void SetActions(const XiResActionGroup& actions) { actions_ = actions; }
  const XiResActionGroup& GetActions() const { return actions_; }

private:
  XiResActionGroup actions_;
};
