/*
 * Fills and releases a change notice's node handles, and decides whether a watcher wants a notice.
 */
#include "resources/nodes/XiResNodeUpdate.h"

#include "resources/nodes/XiResNode.h"

XI_DEFINE_IDENTITY(XiResNodeUpdateImp)

XiResNodeUpdateImp::XiResNodeUpdateImp(int32_t code, const XiResNode& node, const XiResNode& other,
                                       const XiResNode& node2)
    : code_(code), code2_(code), node_(node), other_(other), node2_(node2) {}

XiResNodeUpdateImp::~XiResNodeUpdateImp() {
  // The handles go in reverse order of declaration, as implicit member destruction would release
  // them.
  node2_.Clear();
  other_.Clear();
  node_.Clear();
}

bool XiResNodeClientImp::IsUpdating() const { return false; }

// A mode 0 client refuses a default-constructed notice, whose node2 is empty; mode 1 accepts it.
bool XiResNodeClientImp::Wants(const XiResNodeUpdateImp& update) const {
  return clientMode_ == 1 || update.GetNode2().IsSet();
}
