#include "client/browser/XiBrHook.h"

#include <new>
#include <vector>

XI_DEFINE_IDENTITY(XiBrHookImp)

namespace {

// A walk keeps only a few hooks alive at once (one per level of the tree), so
// freed blocks go onto a short last-in-first-out list and the next hook takes
// the block the last one left: no search, no lock (everything runs on the main thread).
struct FreeBlock {
  FreeBlock* next;
};
constexpr int32_t kMaxFreeBlocks = 64;
FreeBlock* freeBlocks = nullptr;
int32_t freeCount = 0;

} // namespace

void* XiBrHookImp::operator new(size_t size) {
  if (size > kPooledBytes)
    return ::operator new(size);
  if (FreeBlock* block = freeBlocks) {
    freeBlocks = block->next;
    --freeCount;
    return block;
  }
  return ::operator new(kPooledBytes);
}

void XiBrHookImp::operator delete(void* block, size_t size) {
  if (!block)
    return;
  if (size > kPooledBytes || freeCount >= kMaxFreeBlocks) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = freeBlocks;
  freeBlocks = free;
  ++freeCount;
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
