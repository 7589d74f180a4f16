/*
 * Pins that a variable list finds its members by object identity and can tell whether an
 * expression refers to one of them. UsesVariable stands in for a real expression: the list passes
 * itself to the node's DependsOn, which asks back whether the list holds its variable's value. The
 * counter in the node proves that this happens without evaluating anything.
 */
#include "core/XiVariableList.h"

#include "core/XiExprTextInfo.h"

#include <gtest/gtest.h>

namespace {

// A node that uses one variable: DependsOn answers 2 when the list holds its
// variable's value, and counts how often it was evaluated.
class UsesVariable : public XiExprImp {
public:
  explicit UsesVariable(const XiVariable& variable) : variable_(variable) {}
  XiExprType GetTypeCode() const override { return XiExprType::LongInt; }
  XiString BuildText(XiExprTextInfoImp&) override { return variable_->GetName(); }
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp&,
                    XiResVariableContextImp*) override {
    // Compares the address of the value object, so equal contents in another object do not count.
    return list.ContainsValueOf(variable_->GetValue().Get()) ? 2 : 0;
  }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override {
    ++evaluations;
    return variable_->GetValue();
  }
  XiExpr Clone() const override { return XiExpr(new UsesVariable(variable_)); }

  // Public so that the test can read it through the bare pointer it keeps.
  int evaluations = 0;

private:
  XiVariable variable_;
};

XiVariable LongVariable(const char* name) {
  return XiVariable(new XiVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
}

TEST(XiVariableList, ContainsTheVeryVariable) {
  const XiVariable a = LongVariable("a");
  // Same name and type, but another object, which the list must not take for the first.
  const XiVariable alsoA = LongVariable("a");
  XiVariableList list;
  list.Append(a);
  EXPECT_TRUE(list.Contains(a.Get()));
  EXPECT_FALSE(list.Contains(alsoA.Get()));
  EXPECT_FALSE(list.Contains(nullptr));
}

TEST(XiVariableList, MatchesAVariableSharingTheValue) {
  const XiVariable a = LongVariable("a");
  // Both variables now hold one value object, so the search by value finds it while the search by
  // variable does not.
  const XiVariable shared = XiVariableImp::InitWithValue("b", a->GetValue());
  XiVariableList list;
  list.Append(shared);
  EXPECT_TRUE(list.ContainsValueOf(a->GetValue().Get()));
  EXPECT_FALSE(list.ContainsValueOf(LongVariable("c")->GetValue().Get()));
  EXPECT_FALSE(list.Contains(a.Get()));
}

TEST(XiVariableList, CopyHoldsTheSameVariables) {
  const XiVariable a = LongVariable("a");
  XiVariableList list;
  list.Append(a);
  const XiVariableList copy(list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.At(0).Get(), a.Get());
}

TEST(XiVariableList, ReferencesAskTheExpressionWithoutEvaluating) {
  const XiVariable a = LongVariable("a");
  const XiVariable b = LongVariable("b");
  auto* node = new UsesVariable(a);
  // The handle owns the node from here on; the bare pointer is valid only as long as it lives.
  const XiExpr expression(node);
  XiExprContextImp context(1);
  XiVariableList changed;
  // An empty expression refers to nothing and must not be dereferenced.
  EXPECT_FALSE(changed.IsReferencedBy(XiExpr(), context));
  EXPECT_EQ(XiVariableList::ReferenceKind(changed, XiExpr(), context, nullptr), 0);
  changed.Append(b);
  EXPECT_FALSE(changed.IsReferencedBy(expression, context));
  changed.Append(a);
  EXPECT_TRUE(changed.IsReferencedBy(expression, context));
  // The 2 is the node's own DependsOn answer, passed through unchanged.
  EXPECT_EQ(XiVariableList::ReferenceKind(changed, expression, context, nullptr), 2);
  EXPECT_EQ(node->evaluations, 0);
}

} // namespace
