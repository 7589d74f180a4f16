// The row argument over the shop: a name that is empty never binds, a row
// known only to the application's context binds there and keeps that context,
// a name that no context knows is reported (2029, code 101) only when asked,
// and a copy of a bound argument starts unbound.
#include "client/browser/XiBrRowArgument.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

namespace XiBrRowArgumentTest {

namespace {

class XiBrRowArgumentTest : public dbactiontest::DatabaseActionTest {
protected:
  //! A current row "Outer" over the customers in the application's context, enclosing the window's.
  void DeclareOuter() {
    outer_ = XiDbRowGroup(new XiDbRowGroupImp(*Customers()));
    outer_->RenameMainRow(XiString("Outer"));
    shop_.application.GetContext()->DeclareVariable(outer_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  XiBrRowArgument Named(const char* name) {
    XiBrRowArgument argument;
    argument.Set(XiString(name), readErrors_);
    return argument;
  }

  XiDbRowGroup outer_;
};

TEST_F(XiBrRowArgumentTest, AnEmptyNameNeverBindsAndNeverReports) {
  OpenShop({"Ann"});
  XiBrRowArgument argument = Named("");
  argument.Bind(window_->GetContext(), true);
  EXPECT_FALSE(argument.GetRowSource());
  EXPECT_FALSE(argument.GetFirstRow());
  EXPECT_FALSE(argument.GetMainRow());
  EXPECT_EQ(argument.GetContext(), nullptr) << "no lookup was made";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrRowArgumentTest, ARowOfTheEnclosingContextBindsInThatContext) {
  OpenShop({"Ann"});
  DeclareOuter();
  XiBrRowArgument inner = Named("customer");
  inner.Bind(window_->GetContext(), true);
  EXPECT_EQ(inner.GetRowSource().Get(), group_.Get()) << "names compare without regard to case";
  EXPECT_EQ(inner.GetContext(), &window_->GetContext());

  XiBrRowArgument argument = Named("Outer");
  argument.Bind(window_->GetContext(), true);
  EXPECT_EQ(argument.GetRowSource().Get(), outer_.Get());
  EXPECT_EQ(argument.GetContext(), shop_.application.GetContext().Get()) << "where the search stopped";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrRowArgumentTest, AnUnknownNameIsReportedOnlyWhenAsked) {
  OpenShop({"Ann"});
  XiBrRowArgument argument = Named("Nobody");
  argument.Bind(window_->GetContext(), false);
  EXPECT_TRUE(ReadErrors().empty());
  argument.Bind(window_->GetContext(), true);
  EXPECT_FALSE(argument.GetRowSource());
  EXPECT_EQ(argument.GetContext(), nullptr) << "the chain was exhausted";
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_EQ(ReadErrors()[0].message, "2029 Nobody");
}

TEST_F(XiBrRowArgumentTest, ACopyOfABoundArgumentStartsUnbound) {
  OpenShop({"Ann"});
  XiBrRowArgument argument = Named("Customer");
  argument.Bind(window_->GetContext(), true);
  ASSERT_TRUE(argument.GetRowSource());
  const XiBrRowArgument copy(argument);
  EXPECT_EQ(std::string(copy.GetName().GetText()), "Customer");
  EXPECT_FALSE(copy.GetRowSource());
  EXPECT_FALSE(copy.GetMainRow()) << "a copy finds no row before it is bound";
  EXPECT_EQ(copy.GetContext(), nullptr);
  XiBrRowArgument bound(copy);
  bound.Bind(window_->GetContext(), true);
  EXPECT_EQ(bound.GetRowSource().Get(), group_.Get());
}

} // namespace

} // namespace XiBrRowArgumentTest
