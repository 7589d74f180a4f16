#include "client/browser/trees/XiBrTree.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrHook.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "host/contract/XinContract.h"

XI_DEFINE_IDENTITY(XiBrTreeImp)
XI_DEFINE_IDENTITY(XiBrTreeAbstractNodeImp)
XI_DEFINE_IDENTITY(XiBrTreeActionNodeImp)

namespace {

//! The tree's hook: the window's opening fills the tree.
class XiBrTreeHookImp : public XiBrKindHookImp<XiBrTreeImp> {
public:
  using XiBrKindHookImp::XiBrKindHookImp;
  void Open() override { Owner().OnFilled(); }
};

} // namespace

// ---- the tree

XiHandle<XiHookImp> XiBrTreeImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrTreeHookImp(this));
  return XiResHierControlImp::MakeHook(hookClass);
}

bool XiBrTreeImp::OnChar(const XiControl& target, XiCharEvent& event) {
  if (event.code == XinKeyTab || event.code == XinKeyBackTab || !GetCurrentNode())
    return true;
  return XiResHierControlImp::OnChar(target, event);
}

void XiBrTreeImp::OnFilled() { Invalidate(true); }

XiBrInterfaceImp* XiBrTreeImp::GetBrInterface() { return XiBrInterfaceOf(*this); }

XiBrContextImp* XiBrTreeImp::GetEvaluationContext() { return XiBrContextOf(*this); }

// ---- the abstract node

XiBrTreeAbstractNodeImp::XiBrTreeAbstractNodeImp(XiBrTreeImp* tree, bool isRoot) : XiHierNodeImp(tree, isRoot) {
  const XiNodeElement box(new XiNodeExpandBoxElementImp(this));
  lineControl_ = static_cast<XiNodeExpandBoxElementImp*>(box.Get());
  AddElement(box);
}

XiBrTreeAbstractNodeImp::~XiBrTreeAbstractNodeImp() { lineControl_ = nullptr; }

XiBrTreeImp* XiBrTreeAbstractNodeImp::GetTree() const { return static_cast<XiBrTreeImp*>(GetControl()); }

XiHandle<XiNodeExpandBoxElementImp, XiNodeElement> XiBrTreeAbstractNodeImp::LineControl() const {
  return XiHandle<XiNodeExpandBoxElementImp, XiNodeElement>(lineControl_);
}

void XiBrTreeAbstractNodeImp::StartLine() {
  const XiNodeElement box = LineControl();
  ClearElements();
  AddElement(box);
}

void XiBrTreeAbstractNodeImp::UpdateChildFlag() {
  if (const auto box = LineControl())
    box->SetHasChildren(!Children().empty());
}

bool XiBrTreeAbstractNodeImp::AddChild(const XiHierNode& node) {
  const bool added = XiHierNodeImp::AddChild(node);
  UpdateChildFlag();
  return added;
}

bool XiBrTreeAbstractNodeImp::InsertChildAfter(const XiHierNode& after, const XiHierNode& node) {
  const bool added = XiHierNodeImp::InsertChildAfter(after, node);
  UpdateChildFlag();
  return added;
}

bool XiBrTreeAbstractNodeImp::RemoveChild(const XiHierNode& node) {
  const bool removed = XiHierNodeImp::RemoveChild(node);
  UpdateChildFlag();
  return removed;
}

void XiBrTreeAbstractNodeImp::RemoveAllChildren() {
  XiHierNodeImp::RemoveAllChildren();
  UpdateChildFlag();
  MarkLayoutDirty();
}

void XiBrTreeAbstractNodeImp::BuildElements() {
  StartLine();
  UpdateChildFlag();
}

void XiBrTreeAbstractNodeImp::Update() {
  UpdateChildFlag();
  MarkChanged();
}

void XiBrTreeAbstractNodeImp::MarkChanged() {
  for (const XiNodeElement& element : Elements())
    element->SetNeedsMeasure(true);
  MarkLayoutDirty();
}

// ---- the action node

XiBrTreeActionNodeImp::~XiBrTreeActionNodeImp() { actions_.Clear(); }

void XiBrTreeActionNodeImp::Bind(XiBrContextImp& context) { actions_.BindIfSet(context); }
