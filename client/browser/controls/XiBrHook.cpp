#include "client/browser/controls/XiBrHook.h"

#include "core/BlockPool.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrHookImp)

namespace {

constexpr int32_t kHooksPerChunk = 256;

//! The pool of hook blocks; cleared when the pools are torn down at the end.
BlockPool* hookPool = nullptr;

} // namespace

void* XiBrHookImp::operator new(size_t size) {
  if (!hookPool && !BlockPool::TornDown()) {
    hookPool = new BlockPool(static_cast<uint32_t>(kPooledBytes), kHooksPerChunk);
    hookPool->SetOwnerSlot(&hookPool);
  }
  if (hookPool) {
    if (void* block = hookPool->Allocate(size))
      return block;
  }
  return ::operator new(size);
}

void XiBrHookImp::operator delete(void* block, size_t size) {
  if (!block)
    return;
  if (hookPool && size <= hookPool->BlockSize() && hookPool->Free(block))
    return;
  ::operator delete(block);
}

template <class Call>
void XiBrHookImp::ForEachChild(Call call) const {
  if (!control_)
    return;
  // The control is held for the walk: a child's actions may drop the last other handle.
  const XiControl hold(control_);
  const int32_t count = control_->ChildCount();
  std::vector<XiControl> children;
  children.reserve(static_cast<size_t>(count));
  for (int32_t index = 0; index < count; ++index)
    children.push_back(control_->GetChild(index));
  for (const XiControl& child : children) {
    if (control_->IsTornDown())
      return;
    // A child that an earlier child's actions took out of the tree is no longer visited.
    if (!child || child->IsTornDown() || (!child->GetXiObject() && !child->GetDefinition()))
      continue;
    if (const XiBrHook hook = Of(*child))
      call(*hook);
  }
}

XiBrHook XiBrHookImp::Of(XiControlImp& control) {
  const XiHandle<XiHookImp> hook = control.MakeHook(StaticClassId());
  if (!hook || !hook->IsKindOf(StaticClassId()))
    return XiBrHook();
  return XiBrHook(static_cast<XiBrHookImp*>(hook.Get()));
}

XiDbView XiBrHookImp::FindRow(const XiString& name) {
  XiDbView found;
  ForEachChild([&](XiBrHookImp& hook) {
    if (!found)
      found = hook.FindRow(name);
  });
  return found;
}

void XiBrHookImp::Bind(XiBrContextImp& context) {
  ForEachChild([&](XiBrHookImp& hook) { hook.Bind(context); });
}

void XiBrHookImp::Open() {
  ForEachChild([](XiBrHookImp& hook) { hook.Open(); });
}

void XiBrHookImp::PassDown() {
  ForEachChild([](XiBrHookImp& hook) { hook.PassDown(); });
}

void XiBrHookImp::Refresh(const XiVariableList& changes) {
  ForEachChild([&](XiBrHookImp& hook) { hook.Refresh(changes); });
}

bool XiBrHookImp::CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  bool conflict = false;
  ForEachChild([&](XiBrHookImp& hook) {
    if (hook.CheckRowConflict(current, read, stored))
      conflict = true;
  });
  return conflict;
}

void XiBrHookImp::SaveState(XiResElementWriter& writer) {
  ForEachChild([&](XiBrHookImp& hook) { hook.SaveState(writer); });
}

void XiBrHookImp::RestoreState(XiResNodeReader& reader, int32_t options) {
  ForEachChild([&](XiBrHookImp& hook) { hook.RestoreState(reader, options); });
}

void XiBrHookImp::ChangeFormat(const XiHandle<XiImp>& format) {
  ForEachChild([&](XiBrHookImp& hook) { hook.ChangeFormat(format); });
}

void XiBrHookImp::WriteDescription(XiResElementWriter& writer) {
  ForEachChild([&](XiBrHookImp& hook) { hook.WriteDescription(writer); });
}

void XiBrHookImp::SetContext(XiBrContextImp& context) {
  ForEachChild([&](XiBrHookImp& hook) { hook.SetContext(context); });
}
