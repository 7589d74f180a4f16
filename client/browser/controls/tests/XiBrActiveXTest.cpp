// The run-time ActiveX host in a window: with the platform's layer nothing is
// hosted; with a fake native layer that hosts a control, the object variable
// chooses the class and gets the control's automation interface, handlers are
// checked against the control's events, fired events run the first handler of
// their name with the arguments passed by parameter name, and property
// changes run their actions with the dispatch id.
#include "client/browser/controls/XiBrActiveX.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "platform/XinAutomation.h"
#include "script/com/XiResCOMClass.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace XiBrActiveXTest {

//! The test's Fire statement: above every action id of the system, as the makers are searched by id.
constexpr int32_t kFireId = 90001;

//! Window (4000) with ActiveX (3696): the class text, the object variable, the
//! property change (3700) and event handlers (3941, function definitions).
const XiResCompositeProperty& Definition() {
  // Declared before root because root's lambda fills this set and then includes it twice, in the
  // Actions of PropertyChange and in the Body of Handler, so both accept the same statements.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}, {"Fire", kFireId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty host = composite(window, "ActiveX", XiBrActiveXImp::kTypeId);
    value(host, "Id", 1050, XiResKind::Short);
    value(host, "Class", 1076, XiResKind::String);
    value(host, "Object", 3698, XiResKind::Expression);
    // Known to the definition, so the text parses, but unknown to the control, which therefore has
    // to report it while reading.
    value(host, "Bogus", 1999, XiResKind::Short);
    const XiResCompositeProperty change = composite(host, "PropertyChange", 3700);
    value(change, "DispatchId", 3699, XiResKind::Expression);
    // An extra value inside PropertyChange; the property change test expects no 618 report for it,
    // unlike Bogus directly under ActiveX.
    value(change, "Other", 1999, XiResKind::Short);
    (void)composite(change, "Actions", 3294)->AddInclude(statements, 0);
    const XiResCompositeProperty handler = composite(host, "Handler", 3941);
    // Several handlers may stand in one ActiveX, even under the same name, as the test with two
    // Drop handlers needs.
    handler->SetMultiple(true);
    value(handler, "Name", XiResFunctionDefBaseImp::kNameId, XiResKind::Name);
    const XiResCompositeProperty argument = composite(handler, "Argument", XiResFunctionDefBaseImp::kArgumentId);
    argument->SetMultiple(true);
    value(argument, "Name", XiResArgumentImp::kNameId, XiResKind::Name);
    value(argument, "Type", XiResArgumentImp::kTypeNameId, XiResKind::Name);
    (void)composite(handler, "Body", XiResFunctionDefBaseImp::kBodyId)->AddInclude(statements, 0);
    return top;
  }();
  return root;
}

//! An automation object that answers nothing: the hosted control's interface.
class FakeDispatch : public XinDispatch {
public:
  // Answering nothing is enough, since the tests compare this object's address and look up no name
  // through it.
  XinResult GetIDsOfNames(const char16_t*, uint32_t, int32_t*) override { return kXinUnknownName; }
  XinResult Invoke(int32_t, uint32_t, uint16_t, XinDispParams*, XinVariant*, XinExcepInfo*, uint32_t*) override {
    return kXinUnknownName;
  }
};

//! The fake native layer: every control is hosted, with the events of the table.
class FakeLayer : public XiBrActiveXNative {
public:
  bool HostsControl(const XiActiveXImp&) const override { return true; }
  // Appends the parameter names in table order. False means the control has no such event, which
  // the host turns into report 3259 for a handler of that name.
  bool GetEventParameters(const XiActiveXImp&, const XiString& event, std::vector<XiString>& names) const override {
    const auto found = events.find(event.GetText());
    if (found == events.end())
      return false;
    for (const char* name : found->second)
      names.emplace_back(name);
    return true;
  }
  // The added reference goes to the caller, so the layer's own one, held since creation, is still
  // there for TearDown to release.
  XinDispatch* GetDispatch(const XiActiveXImp&) const override {
    (void)dispatch->AddRef();
    return dispatch;
  }

  std::map<std::string, std::vector<const char*>> events{{"Click", {"x", "y"}}, {"Drop", {"item"}}};
  XinDispatch* dispatch = new FakeDispatch();
};

//! A script object that counts the live ones.
class TracedObject : public XiValueObjectImp {
public:
  // A clone is built through this constructor too and counts as one more live object, so the count
  // tells that something is still held, not which instance.
  TracedObject() { ++live; }
  ~TracedObject() override { --live; }
  int32_t CompareObject(const XiValueObjectImp&, int32_t) const override { return 2; }
  void CopyFromValue(const XiValueImp&) override {}
  XiValueObject CloneObject() const override { return XiValueObject(new TracedObject()); }
  void AdjustHolds(bool) override {}

  static inline int32_t live = 0;
};

//! Fire( n ): the host fires Click again with x = n while fewer than two calls run (an event from
//! inside its own handler).
class FireActionImp : public XiResActionImp {
public:
  static constexpr int32_t kId = kFireId;

  explicit FireActionImp(int32_t number) : number_(number) {}
  // The argument is evaluated once, when the action is made from the reader, not each time it
  // runs: Fire( 2 ) keeps 2, and an absent expression gives 0.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext&) {
    const XiExpr expression = reader.GetExpression();
    const XiExprContext context(new XiExprContextImp(kNullsFirst));
    return XiResAction(new FireActionImp(expression ? static_cast<int32_t>(expression->Evaluate(*context).AsLong()) : 0));
  }
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override;
  XiResAction Clone() const override { return XiResAction(new FireActionImp(number_)); }

  // Static because the reader makes the actions and has no way to hand them the test's control. A
  // test sets it after Open, and TearDown clears it so that the next test starts without a host.
  static inline XiBrActiveXImp* host = nullptr;
  static inline int32_t depth = 0;

private:
  int32_t number_;
};

XiActiveXParameter Long(const char* name, int32_t number) {
  XiActiveXParameter parameter{};
  parameter.name = name;
  parameter.type = 3;
  parameter.longValue = number;
  return parameter;
}

// The first call finds depth 0, raises it to 1 and fires Click. The handler then runs again inside
// that call, reaches Fire once more, finds depth 1 and returns at once. So one outer event causes
// exactly one nested event and the recursion ends.
XiResActionStatus FireActionImp::Execute(XiExprContextImp&, const XiValue&) {
  if (!host || depth >= 1)
    return XiResActionStatus::Normal;
  ++depth;
  // The record only points at x, so x has to live until OnActiveXEvent returns.
  XiActiveXParameter x = Long("x", number_);
  XiActiveXEventRecord record{XiActiveXParams(&x, 1), XiString("Click")};
  host->OnActiveXEvent(&record);
  --depth;
  return XiResActionStatus::Normal;
}

class XiBrActiveXTest : public boundtest::BoundControlsTest {
protected:
  void SetUp() override {
    BoundControlsTest::SetUp();
    // The maker has to be known before a window is read, because reading a Fire statement looks it
    // up by this id.
    RegisterActionMaker(FireActionImp::kId, &FireActionImp::Make);
    // Reports sent to the application's sink are collected here and counted by AppReported; the
    // tests count those of the window's reading with Reported.
    application_->SetErrorSink(appErrors_);
    const XiBrContext& scope = application_->GetContext();
    // Handler arguments give their types by name, so LongInt and Object must be in the
    // application's scope before a handler that uses them is read.
    ASSERT_TRUE(scope->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0)));
    ASSERT_TRUE(scope->AddType(XiValueTypeImp::InitNamed("Object", XiTypeCode::Object, 0)));
    const XiValueType objectType = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
    // Host starts as a null of object type, so a test can put a COM object or any other object
    // into it before the window opens.
    AddVariable("Host", XiValue::InitNullOfType(objectType, true));
  }
  // The static host pointer and the installed layer are dropped first, as layer_ is a member and
  // dies with the fixture. The layer's reference to the dispatch object goes last, so that object
  // outlives the base tear-down.
  void TearDown() override {
    FireActionImp::host = nullptr;
    XiBrActiveXNative::Install(nullptr);
    BoundControlsTest::TearDown();
    layer_.dispatch->Release();
  }
  void RegisterKinds() override {
    BoundControlsTest::RegisterKinds();
    XiBrActiveXImp::Register(XiBrActiveXImp::kTypeId);
  }
  // The layer is installed before the window opens, because hosting, the check of the handlers and
  // the connection of the object have happened by the time Open returns. With fake false the
  // platform's own layer stays in place.
  void Open(const std::string& text, bool fake = true) {
    if (fake)
      XiBrActiveXNative::Install(&layer_);
    (void)OpenWindow("Window { ActiveX { Id( 5 ) " + text + " } }", "Paris", Definition());
  }
  XiBrActiveXImp& Host() const { return ControlOf<XiBrActiveXImp>(5); }
  // The vector is taken by value and lives through the call, since the record refers to its
  // elements without copying them.
  void Fire(const char* name, std::vector<XiActiveXParameter> parameters) {
    XiActiveXEventRecord record{XiActiveXParams(parameters.data(), static_cast<int32_t>(parameters.size())),
                                XiString(name)};
    Host().OnActiveXEvent(&record);
  }
  //! The object variable holding a COM object of the class name.
  XiResCOMObjectImp& SetHostObject(const char* className) {
    // Tests call this before Open, so that the object's class name is there when the host picks
    // its class.
    auto* object = new XiResCOMObjectImp(nullptr, XiString(className), 0);
    Variable("Host")->SetObjectValue(XiValueObject(object));
    return *object;
  }
  int32_t AppReported(const char* number) const {
    int32_t count = 0;
    for (const actiontest::Report& report : appErrorsImp_->reports)
      count += report.code == 101 && report.message.find(number) != std::string::npos ? 1 : 0;
    return count;
  }
  std::string AppMessages() const {
    std::string all;
    for (const actiontest::Report& report : appErrorsImp_->reports)
      all += report.message + "\n";
    return all;
  }

  FakeLayer layer_;
  // Must be declared before appErrors_, which is built from it and takes ownership; the plain
  // pointer stays for reading the recorded reports.
  actiontest::RecordingSinkImp* appErrorsImp_ = new actiontest::RecordingSinkImp();
  XiError appErrors_{appErrorsImp_};
};

// The digits of Other show which argument went where: x = 3 and y = 4 give 34, while swapped
// arguments would give 43.
constexpr const char* kClick =
    "Handler { Name( Click ) Argument { Name( x ) Type( LongInt ) } Argument { Name( y ) Type( LongInt ) }"
    " Body { Do( Other = x * 10 + y ) } }";

TEST_F(XiBrActiveXTest, ThePlatformHostsNothingSoNoHandlerIsCheckedAndNoObjectConnected) {
  XiResCOMObjectImp& object = SetHostObject("Shapes.Circle");
  Open(std::string("Class( \"Shapes.Square\" ) Object( Host ) ") + kClick +
           " Handler { Name( Missing ) Body { Do( Other = 1 ) } }",
       false);
  // Nothing is hosted, yet the object variable's class still replaces the Class text. The handler
  // for an unknown event goes unreported and the COM object gets no interface.
  EXPECT_EQ(Host().GetContainerWindow(), nullptr);
  EXPECT_STREQ(Host().GetProgId().GetText(), "Shapes.Circle");
  EXPECT_EQ(AppReported("3259"), 0);
  EXPECT_EQ(object.GetInterface(), nullptr);
}

TEST_F(XiBrActiveXTest, AFiredEventRunsItsHandlerWithTheArgumentsByParameterName) {
  Open(kClick);
  EXPECT_EQ(AppReported("32"), 0) << AppMessages();
  // The arguments come in the opposite order to the parameters, so 34 proves matching by name; by
  // position it would be 43.
  Fire("Click", {Long("y", 4), Long("x", 3)});
  EXPECT_EQ(Variable("Other").AsLong(), 34);
  Fire("click", {Long("x", 9), Long("y", 9)}); // names compare case-sensitively
  EXPECT_EQ(Variable("Other").AsLong(), 34);
  // y still holds 4 from the first event, so the result is 5 * 10 + 4 = 54.
  Fire("Click", {Long("x", 5)}); // a parameter without its argument keeps its value
  EXPECT_EQ(Variable("Other").AsLong(), 54);
}

TEST_F(XiBrActiveXTest, AnEventFiredFromInsideItsHandlerRunsInACopyOfTheHandlersVariables) {
  Open("Handler { Name( Click ) Argument { Name( x ) Type( LongInt ) }"
       " Body { Do( Other = Other * 10 + x ) Fire( 2 ) Do( Done = Done * 10 + x ) } }");
  // Set after Open, as the control does not exist earlier.
  FireActionImp::host = &Host();
  // The outer call sets Other to 1, then Fire( 2 ) runs the inner call: Other = 1 * 10 + 2 = 12
  // and Done = 0 * 10 + 2 = 2. Back in the outer call, Done = 2 * 10 + 1 = 21. With shared
  // variables x would still be 2 there and Done would end as 22.
  Fire("Click", {Long("x", 1)});
  EXPECT_EQ(Variable("Other").AsLong(), 12);
  EXPECT_EQ(Variable("Done").AsLong(), 21); // the outer call kept its own x
}

TEST_F(XiBrActiveXTest, OnlyTheFirstHandlerOfANameRunsAndOneWithoutParametersGetsNothing) {
  Open("Handler { Name( Drop ) Body { Do( Other = Other + 1 ) } }"
       " Handler { Name( Drop ) Body { Do( Done = 1 ) } }");
  // The first handler declares no argument, so item is passed over and the body still runs. The
  // second one is kept and counted but never reached, which leaves Done at 0.
  Fire("Drop", {Long("item", 7)});
  EXPECT_EQ(Variable("Other").AsLong(), 1);
  EXPECT_EQ(Variable("Done").AsLong(), 0);
  EXPECT_EQ(Host().GetHandlerCount(), 2);
}

TEST_F(XiBrActiveXTest, HandlersNamingNoEventOrNoEventParameterAreReportedAndStay) {
  Open("Handler { Name( Missing ) Body { Do( Other = 1 ) } }"
       " Handler { Name( Click ) Argument { Name( x ) Type( LongInt ) } Argument { Name( z ) Type( LongInt ) }"
       " Body { Do( Other = x + z ) } }");
  EXPECT_EQ(AppReported("3259"), 1) << AppMessages();
  EXPECT_EQ(AppReported("3260"), 1) << AppMessages();
  // The reported handler still runs: x gets 2, y has no argument to go to and z stays 0, so Other
  // is 2 + 0.
  Fire("Click", {Long("x", 2), Long("y", 5)});
  EXPECT_EQ(Variable("Other").AsLong(), 2); // z received nothing: it kept 0
}

TEST_F(XiBrActiveXTest, APropertyChangeGivesItsDispatchIdAndRunsTheActions) {
  Open("PropertyChange { DispatchId( Choice ) Other( 1 ) Actions { Do( Done = Choice + 1 ) } }");
  EXPECT_EQ(Reported("618 "), 0);
  XiActiveXPropertyNotice notice{-602};
  // The id is stored through the DispatchId expression before the actions run: Choice becomes
  // -602, then Done = -602 + 1 = -601. In the other order Done would be 1.
  Host().OnActiveXProperty(&notice);
  EXPECT_EQ(Variable("Choice").AsLong(), -602);
  EXPECT_EQ(Variable("Done").AsLong(), -601);
}

TEST_F(XiBrActiveXTest, AnUnknownChildIsReportedOnce) {
  Open("Bogus( 1 )");
  EXPECT_EQ(Reported("618 "), 1);
}

TEST_F(XiBrActiveXTest, TheObjectVariablesCOMClassIsHostedAndGetsTheControlsInterface) {
  XiResCOMObjectImp& object = SetHostObject("Shapes.Circle");
  Open("Class( \"Shapes.Square\" ) Object( Host )");
  // The class of the object in the variable wins over the Class text.
  EXPECT_STREQ(Host().GetProgId().GetText(), "Shapes.Circle");
  EXPECT_EQ(object.GetInterface(), layer_.dispatch);
}

TEST_F(XiBrActiveXTest, AnObjectThatIsNoCOMObjectLeavesTheClassAndTheVariable) {
  Variable("Host")->SetObjectValue(XiValueObject(new TracedObject()));
  // Taken before the window opens, so the comparison at the end shows that the very same object is
  // still in the variable, not a replacement.
  const XiValueObjectImp* before = Variable("Host")->GetObjectValue().Get();
  Open("Class( \"Shapes.Square\" ) Object( Host )");
  EXPECT_STREQ(Host().GetProgId().GetText(), "Shapes.Square");
  EXPECT_EQ(Variable("Host")->GetObjectValue().Get(), before);
}

TEST_F(XiBrActiveXTest, AnObjectArgumentStaysValidInTheParameterAfterTheCall) {
  Open("Handler { Name( Drop ) Argument { Name( item ) Type( Object ) } Body { Do( Other = 1 ) } }");
  // The baseline for the count: inside the block it is one higher, and after the block it would
  // fall back if the handler's parameter had no hold of its own.
  const int32_t before = TracedObject::live;
  {
    XiValueObject dropped(new TracedObject());
    XiActiveXParameter parameter{};
    parameter.name = "item";
    parameter.type = 12;
    parameter.object = dropped.Get();
    Fire("Drop", {parameter});
  } // the native layer lets go of its object
  EXPECT_EQ(Variable("Other").AsLong(), 1);
  EXPECT_EQ(TracedObject::live, before + 1); // the parameter the script keeps holds it
}

} // namespace XiBrActiveXTest
