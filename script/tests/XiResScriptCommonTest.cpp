// The script layer's exact-class test: it answers by the object's own class,
// whichever classes it has met before and through whichever base it is asked.
#include "script/XiResScriptCommon.h"

#include "core/XiResVariableContext.h"

#include <gtest/gtest.h>

namespace xiresscriptcommontest {

namespace {

//! An application's scope class, derived without an identity of its own.
class ApplicationScope : public XiResVariableContextImp {};

//! A class derived from that one in turn.
class InnerApplicationScope : public ApplicationScope {};

//! Two classes without virtual functions whose first word is zero.
struct FirstWordZero {
  void* first = nullptr;
};
struct OtherFirstWordZero {
  void* first = nullptr;
};

} // namespace

TEST(XiResScriptCommon, AnExactClassTestAnswersByTheObjectsOwnClassWhicheverIsMetFirst) {
  const XiResVariableContext plain(new XiResVariableContextImp());
  const XiResVariableContext application(new ApplicationScope());
  const XiResVariableContext inner(new InnerApplicationScope());
  // A derived class first, then the class itself, then the derived classes again.
  EXPECT_FALSE(XiIsOfExactClass<XiResVariableContextImp>(*application));
  EXPECT_TRUE(XiIsOfExactClass<XiResVariableContextImp>(*plain));
  EXPECT_TRUE(XiIsOfExactClass<XiResVariableContextImp>(*plain));
  EXPECT_FALSE(XiIsOfExactClass<XiResVariableContextImp>(*application));
  EXPECT_FALSE(XiIsOfExactClass<XiResVariableContextImp>(*inner));
  // The derived class itself, met after its own derived class.
  EXPECT_FALSE(XiIsOfExactClass<ApplicationScope>(*inner));
  EXPECT_TRUE(XiIsOfExactClass<ApplicationScope>(*application));
  EXPECT_FALSE(XiIsOfExactClass<ApplicationScope>(*inner));
  EXPECT_FALSE(XiIsOfExactClass<ApplicationScope>(*plain));
  // Asked through a base of the scope class.
  const XiExprContextImp& asContext = *application;
  EXPECT_FALSE(XiIsOfExactClass<XiResVariableContextImp>(asContext));
  const XiExprContextImp& plainAsContext = *plain;
  EXPECT_TRUE(XiIsOfExactClass<XiResVariableContextImp>(plainAsContext));
}

TEST(XiResScriptCommon, AnObjectWithoutVirtualFunctionsIsToldByItsStaticClass) {
  // Their first words are alike, and tell nothing of their class.
  EXPECT_FALSE(XiIsOfExactClass<FirstWordZero>(OtherFirstWordZero{}));
  EXPECT_TRUE(XiIsOfExactClass<FirstWordZero>(FirstWordZero{}));
  EXPECT_FALSE(XiIsOfExactClass<FirstWordZero>(OtherFirstWordZero{}));
}

} // namespace xiresscriptcommontest
