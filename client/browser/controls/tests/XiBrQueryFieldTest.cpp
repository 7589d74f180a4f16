// The query field: its name is the field name the form filter searches, the
// name is checked in the window's context when the window binds, then in the
// views of the action that opened the window (a name that binds nowhere is
// reported with its place and the field stays usable), its
// hook asks for no leave check, and it describes its typed text.
#include "client/browser/controls/XiBrQueryField.h"
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/controls/tests/RunTimeControlsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrQueryFieldTest {

using controlstest::ControlsTest;

constexpr const char* kQueryWindow = "Window { TableReference( Shop.Customers )"
                                     " QueryField { Id( 8 ) Name( Customers.City ) Prompt { Text( \"City\" ) } } }";

class XiBrQueryFieldTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    XiBrQueryFieldImp::Register(XiBrQueryFieldImp::kTypeId);
    application_->SetErrorSink(XiError(sink.Get()));
  }
  XiBrQueryFieldImp& QueryOf(int32_t id) const {
    const XiControl control = window->GetInterface()->FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(XiBrQueryFieldImp::StaticClassId())) << "no query field " << id;
    return static_cast<XiBrQueryFieldImp&>(*control);
  }

  XiHandle<actiontest::RecordingSinkImp> sink{new actiontest::RecordingSinkImp()};
};

TEST_F(XiBrQueryFieldTest, TheQueryNameIsTheFieldNameAndAKnownNameReportsNothing) {
  Open(kQueryWindow);
  XiBrQueryFieldImp& field = QueryOf(8);
  EXPECT_STREQ(field.GetFieldName().GetText(), "Customers.City");
  EXPECT_TRUE(sink->reports.empty()) << sink->reports.front();
  EXPECT_STREQ(field.GetText().GetText(), "") << "a query field shows no value";
}

TEST_F(XiBrQueryFieldTest, ANameThatBindsNowhereIsReportedOnceWithItsPlaceAndTheFieldStays) {
  Open("Window { TableReference( Shop.Customers ) QueryField { Id( 8 ) Name( Customers.Town ) } }");
  ASSERT_EQ(sink->reports.size(), 1U);
  EXPECT_EQ(sink->reports[0].code, XiBrQueryFieldImp::kCodeUnknownName);
  EXPECT_FALSE(sink->reports[0].message.empty()) << "the binding's own message";
  XiBrQueryFieldImp& field = QueryOf(8);
  field.SetText(XiString("Paris"));
  EXPECT_STREQ(field.GetText().GetText(), "Paris");
}

//! A window action whose filter holds the views given.
class ViewsActionImp : public XiBrActionWindowImp {
public:
  void AddView(const XiDbView& view) { GetFilterArgument().AddView(view); }
};

//! A query name of a search window opened by an action over Customers, then Orders, and the reports it gives.
struct OpeningViewCase {
  const char* name;
  const char* queryName;
  size_t reports;
};

const OpeningViewCase kOpeningViewCases[] = {
    {"ANameOfTheSecondViewBindsThere", "Orders.Total", 0},
    {"ANameOfNoViewIsReported", "Orders.Town", 1},
};

class XiBrQueryFieldOpeningViewTest : public XiBrQueryFieldTest,
                                      public ::testing::WithParamInterface<OpeningViewCase> {};

TEST_P(XiBrQueryFieldOpeningViewTest, TheNameIsLookedUpInTheViewsOfTheOpeningAction) {
  const XiHandle<XiDbMemoryTableImp> orders(new XiDbMemoryTableImp(XiString("Orders"), shop.Get()));
  (void)orders->AddField(controlstest::Field("Total", XiTypeCode::LongInt), true);
  const XiHandle<ViewsActionImp> opening(new ViewsActionImp());
  opening->AddView(XiDbView(new XiDbViewImp(*customers)));
  opening->AddView(XiDbView(new XiDbViewImp(*orders)));
  Build("Window { TableReference( Shop.Customers ) QueryField { Id( 8 ) Name( " + std::string(GetParam().queryName) +
        " ) } }");
  Interface().SetOpeningAction(XiResAction(opening.Get()));
  OpenBuilt("Ada", "Paris");
  EXPECT_EQ(sink->reports.size(), GetParam().reports) << (sink->reports.empty() ? "" : sink->reports[0].message);
  Interface().SetOpeningAction(XiResAction()); // its views go before the table of the second
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrQueryFieldOpeningViewTest, ::testing::ValuesIn(kOpeningViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrQueryFieldTest, AChildTheFieldDoesNotKnowIsReportedAndReadingGoesOn) {
  Build("Window { TableReference( Shop.Customers ) QueryField { Bogus( 1 ) Id( 8 ) Name( Customers.City ) } }");
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos) << ReadErrors()[0];
  EXPECT_STREQ(QueryOf(8).GetFieldName().GetText(), "Customers.City");
}

TEST_F(XiBrQueryFieldTest, ItsHookAsksNoLeaveCheckAndDescribesTheTypedText) {
  Open(kQueryWindow);
  XiBrQueryFieldImp& field = QueryOf(8);
  field.SetText(XiString("Par*"));
  field.OnChanged(XiControl(&field));
  const XiBrHook hook = XiBrHookImp::Of(field);
  ASSERT_TRUE(hook && hook->IsKindOf(XiBrQueryFieldHookImp::StaticClassId()));
  EXPECT_FALSE(hook->WantsLeaveCheck());
  runtimetest::LoggingWriter writer;
  hook->WriteDescription(writer);
  EXPECT_EQ(writer.log, (std::vector<std::string>{"begin 3282", "begin 1050", "value 8", "begin 1028",
                                                  "value Par*", "begin 1562", "value City",
                                                  "end 3282"}));
}

} // namespace XiBrQueryFieldTest
