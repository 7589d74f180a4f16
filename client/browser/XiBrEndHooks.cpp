/*
 * Keeps one hook list per stage in a function-local static, made at first use.
 */
#include "client/browser/XiBrEndHooks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::vector<XiBrEndHook>& HooksOf(XiBrEndStage stage) {
  // Sized by kGlobalTables, so that enumerator must stay the last.
  static std::array<std::vector<XiBrEndHook>, static_cast<size_t>(XiBrEndStage::kGlobalTables) + 1> hooks;
  return hooks[static_cast<size_t>(stage)];
}

} // namespace

void XiBrAddEndHook(XiBrEndStage stage, XiBrEndHook hook) {
  std::vector<XiBrEndHook>& hooks = HooksOf(stage);
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
    hooks.push_back(hook);
}

void XiBrRunEndHooks(XiBrEndStage stage) {
  // Walks a copy: a hook that enters another may reallocate the stored list.
  const std::vector<XiBrEndHook> hooks = HooksOf(stage);
  for (const XiBrEndHook hook : hooks)
    hook();
}
