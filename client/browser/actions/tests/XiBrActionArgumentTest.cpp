// The argument holders of the browser actions: a value naming a control by
// id, a list control taken by id, by default or from the opener, and the
// views of a filter and a view named alone, with their reports and their
// unbound copies.
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/browse/XiBrFieldFilter.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actiontest::ScriptBuilder;

//! A control with an id and children of its own, without a native object.
class TestControl : public XiControlImp {
  // Chains the class's identity to its base, which is what lets an argument ask for controls of a
  // class by StaticClassId. Each class declared this way needs its XI_DEFINE_IDENTITY below.
  XI_CHAINED_IDENTITY(TestControl, XiControlImp)
public:
  explicit TestControl(int32_t id) : XiControlImp(nullptr), id_(id) {}
  int32_t GetId() const override { return id_; }
  int32_t ChildCount() const override { return static_cast<int32_t>(children.size()); }
  // The index is not checked, so callers must keep it from 0 to below ChildCount.
  XiControl GetChild(int32_t index) const override { return children[static_cast<size_t>(index)]; }
  // Searches depth first: the control itself, then each child with everything beneath it. With
  // equal ids the first in that order wins, and an empty handle means that none matched.
  XiControl FindControl(int32_t id) override {
    if (id == id_)
      return XiControl(this);
    for (const XiControl& child : children)
      if (XiControl found = child->FindControl(id))
        return found;
    return XiControl();
  }
  // Public so that a test can nest controls directly. The handles keep the children alive as long
  // as their parent.
  std::vector<XiControl> children;

private:
  int32_t id_;
};

// Adds nothing but an identity of its own. The tests ask for TestList::StaticClassId, so a
// TestList is accepted and a plain TestControl with the same id is refused.
class TestList : public TestControl {
  XI_CHAINED_IDENTITY(TestList, TestControl)
public:
  using TestControl::TestControl;
};

XI_DEFINE_IDENTITY(TestControl)
XI_DEFINE_IDENTITY(TestList)

//! A window interface whose controls are test controls, opened by an action
//! that may supply a list and a filter.
class TestInterface : public XiBrInterfaceImp {
public:
  int32_t ChildCount() const override { return static_cast<int32_t>(children.size()); }
  XiControl GetChild(int32_t index) const override { return children[static_cast<size_t>(index)]; }
  // The window has no id to compare, so the search starts with its children and goes down through
  // their own FindControl.
  XiControl FindControl(int32_t id) override {
    for (const XiControl& child : children)
      if (XiControl found = child->FindControl(id))
        return found;
    return XiControl();
  }
  // A borrowed pointer: openerList must keep holding the control while an argument uses it. Left
  // empty, it stands for a window whose opener supplied no list.
  XiControlImp* GetOpeningActionList() const override { return openerList.Get(); }
  const XiDbViewListImp* GetOpeningActionFilter() const override { return openerFilter.Get(); }

  std::vector<XiControl> children;
  XiControl openerList;
  XiDbViewList openerFilter;
};

// The view has a name and nothing else, which is enough because the arguments find views by name.
XiDbView NamedView(const char* name) {
  const XiDbView view(new XiDbViewImp());
  view->SetName(name);
  return view;
}

class XiBrActionArgumentTest : public bractiontest::BrowserActionTest {
protected:
  XiControl Add(XiControlImp* control) {
    // The handle takes over the new control before anything else happens, and the window then
    // holds a second one, so callers may pass a bare new and ignore the result.
    const XiControl handle(control);
    window_->children.push_back(handle);
    return handle;
  }
  //! The list argument's reports go to the read sink.
  XiBrListArgument ListWithId(int32_t id) {
    // Builds an element with a single Short value, reads it back through a reader and returns the
    // argument unbound. Returning by value loses nothing, since a copy keeps the id and gives up
    // only the bound control.
    XiBrListArgument list(readErrors_);
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(XiBrListArgument::kListId, XiResKind::Short));
    // The id is stored as a Short, so a test must choose one that fits in 16 bits.
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(id))));
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    list.ReadFromNode(*reader_);
    return list;
  }
  // Joins code and message with a space: code 101 with the message "3018 12" becomes "101 3018
  // 12", where 3018 is the message's number and 12 the control's id.
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const actiontest::Report& report : ReadErrors())
      texts.push_back(std::to_string(report.code) + " " + report.message);
    return texts;
  }

  // Held by a handle because the tests pass the bare pointer to Bind and also wrap it in a new
  // XiControl, which must not end the window's life.
  XiHandle<TestInterface> window_{new TestInterface()};
};

// Control 12 exists but is neither a browser list nor a TestList, so Bind and BindControl each
// report 3018 for it. No control has the id 13, which gives 3017 instead. Binding thus reports
// anew each time.
TEST_F(XiBrActionArgumentTest, AListIdNamingAnotherControlIsReportedAndStaysUnbound) {
  (void)Add(new TestControl(12));
  XiBrListArgument list = ListWithId(12);
  EXPECT_EQ(list.GetId(), 12);
  list.Bind(window_.Get());
  EXPECT_EQ(list.GetList(), nullptr);
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), nullptr);
  XiBrListArgument missing = ListWithId(13);
  missing.Bind(window_.Get());
  EXPECT_EQ(Reports(), (std::vector<std::string>{"101 3018 12", "101 3018 12", "101 3017 13"}));
}

TEST_F(XiBrActionArgumentTest, AListByIdIsFoundAnywhereAndACopyIsUnbound) {
  const XiControl group = Add(new TestControl(1));
  auto* nested = new TestList(20);
  // The cast is valid because the control behind the handle was created as a TestControl just
  // above.
  static_cast<TestControl&>(*group).children.push_back(XiControl(nested));
  XiBrListArgument list = ListWithId(20);
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), nested);
  // The copy must look up its control again. It keeps the id 20 to do so, but not the pointer,
  // which belongs to the window the original was bound in.
  const XiBrListArgument copy(list);
  EXPECT_EQ(copy.GetList(), nullptr);
  EXPECT_EQ(copy.GetId(), 20);
  EXPECT_TRUE(ReadErrors().empty());
}

// Searching by default looks at direct children, unlike the search by id, which goes down into
// groups. The first binding finds only a group and reports 3039. The second has lists 6 and 7 to
// choose from, takes 6 because it was added first, and reports nothing.
TEST_F(XiBrActionArgumentTest, WithoutAnIdTheFirstDirectListIsTakenNeverANestedOne) {
  const XiControl group = Add(new TestControl(1));
  static_cast<TestControl&>(*group).children.push_back(XiControl(new TestList(5)));
  XiBrListArgument list(readErrors_);
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), nullptr); // the list inside the group is not a direct child
  const XiControl first = Add(new TestList(6));
  (void)Add(new TestList(7));
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), first.Get());
  EXPECT_EQ(Reports(), std::vector<std::string>{"101 3039"});
}

// Taking the opener's list is noted with 3040 at each binding, even when it succeeds. The second
// control is no TestList, so 3018 follows, with -1 as the id because none was read.
TEST_F(XiBrActionArgumentTest, TheOpenersListIsTakenAndNotedUnlessTheDefaultFlagIsSet) {
  window_->openerList = XiControl(new TestList(9));
  XiBrListArgument list(readErrors_);
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), window_->openerList.Get());
  window_->openerList = XiControl(new TestControl(9));
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  // Binding again has to drop the list found before; keeping it would leave the argument on a
  // control the opener no longer supplies.
  EXPECT_EQ(list.GetList(), nullptr);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"101 3040", "101 3040", "101 3018 -1"}));
}

TEST_F(XiBrActionArgumentTest, AValueFindsTheControlOfItsIdAndReportsAMissingOne) {
  const XiControl button = Add(new TestControl(4));
  XiBrValueArgument value;
  ScriptBuilder script;
  script.Expr(3000, Long(4));
  reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
  ASSERT_TRUE(reader_->Next());
  value.ReadFrom(*reader_);
  // The value is an expression, so it is bound to a context before FindControl evaluates it there
  // to get the id 4.
  value.Bind(*root_);
  EXPECT_EQ(value.FindControl(XiControl(window_.Get()), *root_).Get(), button.Get());
  // An argument that was read from nothing looks for the id 0. No control has it, and the failure
  // goes to the action errors of the run, not to the read errors.
  XiBrValueArgument absent;
  EXPECT_FALSE(absent.FindControl(XiControl(window_.Get()), *root_));
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].message, "3002 0");
}

TEST_F(XiBrActionArgumentTest, AListReadsItsIdAndDefaultFlagAndSkipsAnUnknownChild) {
  const XiControl first = Add(new TestList(6));
  const XiControl chosen = Add(new TestList(8));
  bractiontest::ActionElement element(3000);
  // The unknown child 1999 stands between the two known ones on purpose: the id 8 after it is read
  // only if the reader skips it and goes on.
  element.Bool(XiBrListArgument::kDefaultId, true).Short(1999, 4).Short(XiBrListArgument::kListId, 8);
  reader_ = element.Reader(readErrors_);
  XiBrListArgument list;
  list.ReadProperties(*reader_);
  EXPECT_EQ(list.GetId(), 8);
  EXPECT_TRUE(list.GetDefault());
  // Checked before anything is bound, so the count covers reading alone. Comparing rfind from
  // position 0 with 0 tests that the message starts with "618 ".
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].message.rfind("618 ", 0), 0u) << ReadErrors()[0].message;
  list.Bind(window_.Get()); // a browser list is wanted: a test list is not one
  EXPECT_EQ(list.GetList(), nullptr);
  // Both an id and the default flag are set here, and the id decides: list 8 is taken although 6
  // is the first direct list.
  list.BindControl(window_.Get(), TestList::StaticClassId(), XiBrListArgument::kMsgNotAList);
  EXPECT_EQ(list.GetList(), chosen.Get());
  EXPECT_NE(list.GetList(), first.Get());
}

TEST_F(XiBrActionArgumentTest, AValueReportsThroughItsElement) {
  XiBrValueArgument value;
  ScriptBuilder script;
  script.Expr(3000, Long(4)).At(12);
  reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
  ASSERT_TRUE(reader_->Next());
  value.ReadFrom(*reader_);
  value.ReportError(XiString("no such field"));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("no such field"), std::string::npos);
  EXPECT_NE(ReadErrors()[0].message.find("12"), std::string::npos) << ReadErrors()[0].message; // the element's line
  const XiBrValueArgument copy(value);
  copy.ReportError(XiString("again")); // the copy shares the reference
  EXPECT_EQ(ReadErrors().size(), 2u);
}

class XiBrFilterArgumentTest : public XiBrActionArgumentTest {
protected:
  //! A filter naming the views.
  void Read(XiBrFilterArgument& filter, std::initializer_list<const char*> names) {
    // Each name becomes an element of its own, and the loop below hands them to the filter one at
    // a time, so the filter gathers the names in the order given.
    ScriptBuilder script;
    for (const char* name : names)
      script.Name(1, name);
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    while (reader_->Next())
      filter.ReadFromNode(*reader_);
  }
};

// The missing name leaves no gap: although it was read second, Orders gets index 0 and the count
// is 1. Names match whatever their case, and an index past the end gives an empty handle.
TEST_F(XiBrFilterArgumentTest, ANameWithoutAViewIsReportedAndTheOthersKept) {
  window_->GetContext().AddViewEntry(NamedView("Orders"));
  XiBrFilterArgument filter;
  Read(filter, {"Missing", "orders"});
  filter.Bind(window_->GetContext());
  ASSERT_EQ(filter.GetViewCount(), 1);
  EXPECT_EQ(filter.GetView(0)->GetName(), XiString("Orders"));
  EXPECT_TRUE(filter.GetViewHandle("ORDERS"));
  EXPECT_FALSE(filter.GetView(1));
  EXPECT_EQ(Reports(), std::vector<std::string>{"101 2029 Missing"});
}

// With SetInherit the opener's Customers takes index 0 and the filter's own Orders moves to 1. The
// second Bind must rebuild this list and not append to it, which would give four views.
TEST_F(XiBrFilterArgumentTest, BindingTwiceKeepsTheIndexesAndTheOpenersViewsComeFirst) {
  window_->GetContext().AddViewEntry(NamedView("Orders"));
  window_->openerFilter = XiDbViewList(new XiDbViewListImp());
  window_->openerFilter->Add(NamedView("Customers"));
  XiBrFilterArgument filter;
  filter.SetInherit(true);
  Read(filter, {"Orders"});
  filter.Bind(window_->GetContext());
  filter.Bind(window_->GetContext()); // a window binds its scripts each time it is created
  ASSERT_EQ(filter.GetViewCount(), 2);
  EXPECT_EQ(filter.GetView(0)->GetName(), XiString("Customers"));
  EXPECT_EQ(filter.GetView(1)->GetName(), XiString("Orders"));
  const XiBrFilterArgument copy(filter);
  EXPECT_EQ(copy.GetViewCount(), 0); // unbound
  // One name and not two: Customers came from the opener at binding and was not read as a name of
  // the filter.
  EXPECT_EQ(copy.GetNameCount(), 1);
}

// The filter is bound in a plain variable context that has no window. Stock is known to its parent
// alone, so finding it proves that the search climbs the chain of contexts.
TEST_F(XiBrFilterArgumentTest, OutsideAWindowTheEnclosingContextsAreSearched) {
  const XiBrContext outer(new XiBrContextImp());
  outer->AddViewEntry(NamedView("Stock"));
  const XiResVariableContext inner(new XiResVariableContextImp());
  inner->SetParent(XiResVariableContext(outer.Get()));
  XiBrFilterArgument filter;
  Read(filter, {"Stock"});
  filter.Bind(*inner);
  EXPECT_EQ(filter.GetViewCount(), 1);
  EXPECT_TRUE(ReadErrors().empty());
}

class XiBrViewNameArgumentTest : public XiBrActionArgumentTest {
protected:
  //! A view-name argument naming the view.
  XiBrViewNameArgument Named(const char* name) {
    ScriptBuilder script;
    script.Name(1, name);
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    XiBrViewNameArgument argument;
    argument.ReadFromNode(*reader_);
    // Returned before binding, so each test chooses the context and whether a missing view is
    // reported.
    return argument;
  }
  //! The window was opened by an action given these views.
  void OpenedWith(std::initializer_list<XiDbView> views) {
    // A new list replaces one from an earlier call, so calls do not add up.
    window_->openerFilter = XiDbViewList(new XiDbViewListImp());
    for (const XiDbView& view : views)
      window_->openerFilter->Add(view);
  }
};

// Two different views are called Orders, one in the window's context and one given by the opener,
// and the context's wins. Stock is known from the opener alone and is found there as the second
// choice.
TEST_F(XiBrViewNameArgumentTest, TheCurrentRowsComeFirstThenTheOpenersViews) {
  const XiDbView current = NamedView("Orders");
  const XiDbView givenOrders = NamedView("Orders");
  const XiDbView givenStock = NamedView("Stock");
  window_->GetContext().AddViewEntry(current);
  OpenedWith({givenOrders, givenStock});
  struct Case {
    const char* name;
    // Points to the handles declared above, which outlive the loop.
    const XiDbView* expected;
  };
  for (const Case& test : {Case{"orders", &current}, Case{"STOCK", &givenStock}}) {
    XiBrViewNameArgument argument = Named(test.name);
    EXPECT_TRUE(argument.Bind(window_->GetContext(), true)) << test.name;
    // Compares the objects and not their names, since both views named Orders would pass a
    // comparison by name.
    EXPECT_EQ(argument.GetView().Get(), test.expected->Get()) << test.name;
  }
  EXPECT_TRUE(Reports().empty());
}

// Bind returns false in both calls, and its second argument decides whether 2029 is reported. A
// caller passing false has to act on the returned value, as nothing else shows the failure.
TEST_F(XiBrViewNameArgumentTest, ANameNeitherHasIsReportedOnlyWhenAsked) {
  OpenedWith({NamedView("Stock")});
  XiBrViewNameArgument argument = Named("Missing");
  EXPECT_FALSE(argument.Bind(window_->GetContext(), false));
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(argument.Bind(window_->GetContext(), true));
  EXPECT_FALSE(argument.GetView());
  EXPECT_EQ(Reports(), std::vector<std::string>{"101 2029 Missing"});
}

} // namespace
