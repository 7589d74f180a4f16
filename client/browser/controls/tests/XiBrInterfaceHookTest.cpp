// The browser interface answering its window's hook: a refresh with changes
// follows them in the title and the window's rules before the controls take
// them, and a refresh without changes only passes the empty list on; the
// description keeps its elements inside the composite it is written into.
// And the window's messages, which name the window that the opening action
// names.
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "framework/controls/XiRectangle.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace XiBrInterfaceHookTest {

//! Window (4000) with its title expression.
const XiResCompositeProperty& Definition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    browsertest::AddValueProperty(window, "TitleText", 3061, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! A window rule that notes each time the window applies its rules.
class NotedRuleImp : public XiBrChangeImp {
public:
  explicit NotedRuleImp(std::string& log) : log_(log) {}
  void ApplyToWindow(XiWindowImp&, XiExprContextImp&) override { log_ += "rules "; }
  XiBrChange Clone() const override { return XiBrChange(new NotedRuleImp(log_)); }

private:
  std::string& log_;
};

class XiBrInterfaceHookTest : public controlstest::ControlsTest {
protected:
  //! The window of the text, read and not opened.
  XiBrInterfaceImp& Read(const std::string& text) {
    reader_ = ParseText(Definition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    window = XiBrInterfaceImp::BuildWindow(*reader_);
    return Interface();
  }
  //! The window of the text with the probe among its controls, read and opened.
  XiBrInterfaceImp& OpenWithProbe(const std::string& text) {
    Read(text);
    Interface().AddChild(XiControl(new controlstest::RefreshedRectangle([this] { log += "controls "; })));
    Interface().AddRule(XiBrChange(new NotedRuleImp(log)));
    return OpenBuilt("Ada", "Paris");
  }

  std::string log;
};

//! Whether the refresh names the changed row, and what it does.
struct RefreshCase {
  const char* name;
  bool changed;
  const char* log;   //!< the window's rules and the controls, in the order they took the refresh
  const char* title; //!< the title afterwards (the name was "Ada" when the window opened)
};

const RefreshCase kRefreshCases[] = {
    {"WithChangesTheTitleAndTheRulesGoBeforeTheControls", true, "rules controls ", "Customer Bea"},
    {"WithoutChangesOnlyTheControlsTakeTheEmptyList", false, "controls ", "Customer Ada"},
};

class XiBrInterfaceRefreshCaseTest : public XiBrInterfaceHookTest,
                                     public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(XiBrInterfaceRefreshCaseTest, TheRefreshFollowsItsChanges) {
  const RefreshCase& test = GetParam();
  OpenWithProbe("Window { TableReference( Shop.Customers ) TitleText( \"Customer \" + Customers.Name ) }");
  ASSERT_STREQ(Interface().GetText().GetText(), "Customer Ada");
  SetColumn("Name", "Bea");
  log.clear();
  Interface().Refresh(test.changed ? RowChanged() : XiVariableList());
  EXPECT_EQ(log, test.log);
  EXPECT_STREQ(Interface().GetText().GetText(), test.title);
  EXPECT_FALSE(Interface().IsLayoutPending());
}

INSTANTIATE_TEST_SUITE_P(Changes, XiBrInterfaceRefreshCaseTest, ::testing::ValuesIn(kRefreshCases),
                         [](const ::testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

TEST_F(XiBrInterfaceHookTest, TheDescriptionsElementsStayInTheCompositeItIsWrittenInto) {
  Read("Window { }");
  Interface().SetWindowOption(1);
  const XiResCompositeProperty described(new XiResCompositePropertyImp("Described", 7000));
  browsertest::AddValueProperty(described, "Name", 1812, XiResKind::String);
  browsertest::AddValueProperty(described, "Option", 1708, XiResKind::Long);
  browsertest::AddValueProperty(described, "Kind", 1573, XiResKind::Long);
  XiResNodeWriter writer{XiResBaseProperty(described.Get())};
  EXPECT_TRUE(Interface().WriteDescription(writer));
  const XiResNode root = writer.GetRoot();
  ASSERT_EQ(root->ChildCount(), 3);
  const std::pair<int32_t, int64_t> expected[] = {{1708, 1710}, {1573, 1520}}; // option 1; kind 1, a document window
  EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), 1812);
  for (int32_t index = 1; index < 3; ++index) {
    const auto& [id, keyword] = expected[index - 1];
    EXPECT_EQ(root->ChildAt(index)->GetDefinition()->GetId(), id);
    EXPECT_EQ(root->ChildAt(index)->GetValue().AsLong(), keyword);
  }
}

//! A message of the window, with or without an opening action that names the window.
struct WindowMessageCase {
  const char* name;
  bool named;
  std::function<void(XiBrInterfaceImp&)> report;
  const char* text;
};

const WindowMessageCase kWindowMessageCases[] = {
    {"ADuplicateId", false, [](XiBrInterfaceImp& itf) { itf.OnDuplicateId(5); }, "3065 5"},
    {"ADuplicateIdNamed", true, [](XiBrInterfaceImp& itf) { itf.OnDuplicateId(5); }, "3073 5 Pick"},
    {"AnUnknownNextControl", false, [](XiBrInterfaceImp& itf) { itf.OnTabNextUnknown(5, 6); }, "3093 5 6"},
    {"AnUnknownNextControlNamed", true, [](XiBrInterfaceImp& itf) { itf.OnTabNextUnknown(5, 6); }, "3092 5 6 Pick"},
    {"ANextControlThatIsTheWindow", false, [](XiBrInterfaceImp& itf) { itf.OnTabNextIsRoot(5, 6); }, "3105 5 6"},
    {"ANextControlThatIsTheWindowNamed", true, [](XiBrInterfaceImp& itf) { itf.OnTabNextIsRoot(5, 6); },
     "3106 5 6 Pick"},
};

class XiBrInterfaceMessageTest : public XiBrInterfaceHookTest,
                                 public ::testing::WithParamInterface<WindowMessageCase> {};

TEST_P(XiBrInterfaceMessageTest, IsReportedToTheApplicationWithCode101) {
  const WindowMessageCase& test = GetParam();
  const restest::CatalogueTexts texts({{3065, "3065 %d"},
                                       {3073, "3073 %d %s"},
                                       {3093, "3093 %d %d"},
                                       {3092, "3092 %d %d %s"},
                                       {3105, "3105 %d %d"},
                                       {3106, "3106 %d %d %s"}});
  const XiHandle<actiontest::RecordingSinkImp> sink(new actiontest::RecordingSinkImp());
  application_->SetErrorSink(XiError(sink.Get()));
  XiBrInterfaceImp& itf = Read("Window { }");
  if (test.named)
    itf.SetOpeningAction(XiResAction(new XiBrActionWindowImp(XiString("Pick"))));
  test.report(itf);
  ASSERT_EQ(sink->reports.size(), 1U);
  EXPECT_EQ(sink->reports[0].code, 101);
  EXPECT_EQ(sink->reports[0].message, test.text);
}

INSTANTIATE_TEST_SUITE_P(Messages, XiBrInterfaceMessageTest, ::testing::ValuesIn(kWindowMessageCases),
                         [](const ::testing::TestParamInfo<WindowMessageCase>& info) { return info.param.name; });

} // namespace XiBrInterfaceHookTest
