// Resource node trees for tests, built node by node: composites of any
// property id and values of each kind under them.
#pragma once

#include "core/XiExpr.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace resourcetree {

class Tree {
public:
  explicit Tree(const XiResNode& node) : node_(node) {}
  //! A composite root to add the elements under.
  static Tree Root() {
    return Tree(XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true));
  }
  //! A new composite child of the id.
  Tree Open(int32_t id) {
    const XiResCompositeProperty definition(new XiResCompositePropertyImp("Composite", id));
    return Add(XiResNodeImp::Create(definition, 0, false));
  }
  Tree& Value(int32_t id, XiResKind kind, const XiValue& value) {
    const XiResProperty definition(new XiResPropertyImp("Value", id, kind));
    const XiResNode child = XiResNodeImp::Create(definition, 0, false);
    EXPECT_TRUE(child->SetValue(value));
    (void)Add(child);
    return *this;
  }
  Tree& Name(int32_t id, const char* text) { return Value(id, XiResKind::Name, XiValue::InitFromText(text)); }
  Tree& Short(int32_t id, int16_t number) { return Value(id, XiResKind::Short, XiValue::InitFromShort(number)); }
  Tree& Long(int32_t id, int32_t number) { return Value(id, XiResKind::Long, XiValue::InitFromLong(number)); }
  Tree& Bool(int32_t id, bool flag) { return Value(id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0)); }
  Tree& Keyword(int32_t id, int32_t number) { return Value(id, XiResKind::Keyword, XiValue::InitFromLong(number)); }
  //! An expression element; an empty expression gives an element without one.
  Tree& Expression(int32_t id, const XiExpr& expression) {
    const XiResProperty definition(new XiResPropertyImp("Expression", id, XiResKind::Expression));
    const XiResNode child = XiResNodeImp::Create(definition, 0, false);
    if (expression) {
      EXPECT_TRUE(child->SetExpression(expression));
    }
    (void)Add(child);
    return *this;
  }
  const XiResNode& Node() const { return node_; }

private:
  Tree Add(const XiResNode& child) {
    EXPECT_TRUE(node_->AddChild(child, true));
    return Tree(child);
  }
  XiResNode node_;
};

} // namespace resourcetree
