// COM classes as scripts use them: declared in the text form, constructed
// (the automation object made through the registry), their properties read
// and written, their methods called with each argument type, by-reference
// arguments read back, returned interfaces attached, and every failure
// reported without stopping the script.
#include "script/com/XiResActionCOMFunction.h"
#include "script/com/XiResCOMClass.h"
#include "script/com/XiCOMDispatcher.h"
#include "script/com/tests/AutomationTestSupport.h"
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptHooks.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xirescomclassscripttest {

namespace {

using namespace scripttext;
using namespace automationtest;

//! The text definitions of the test scripts with the COM class declaration added.
class COMScriptDefinition {
public:
  // The constructor builds the grammar of a ComClass block as a tree of properties. The text
  // supplies the names, and the numeric ids are what the class reader goes by, so an id here must
  // match the one used there.
  COMScriptDefinition() {
    const XiResCompositeProperty comClass(new XiResCompositePropertyImp("ComClass", XiResCOMClassDefImp::kId));
    comClass->SetMultiple(true);
    (void)comClass->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)comClass->AddChild(Simple("Identity", XiResCOMClassDefImp::kIdentityId, XiResKind::String), false);
    (void)comClass->AddChild(Simple("Base", 1089, XiResKind::Name), false);
    const XiResCompositeProperty member(new XiResCompositePropertyImp("Member", 1003));
    // A property that may occur several times in its parent has to be marked as multiple; kSheet
    // repeats Member, Method and Argument. Result is left unmarked, since a method has at most
    // one.
    member->SetMultiple(true);
    (void)member->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)member->AddChild(Simple("Type", 1040, XiResKind::Name), false);
    (void)member->AddChild(Simple("Class", 1042, XiResKind::Name), false);
    (void)member->AddChild(Simple("MemberName", XiResCOMVariableImp::kMemberNameId, XiResKind::String), false);
    (void)comClass->AddChild(member, false);
    const XiResCompositeProperty method(new XiResCompositePropertyImp("Method", 1034));
    method->SetMultiple(true);
    (void)method->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)method->AddChild(Simple("MemberName", XiResCOMFunctionDefImp::kMemberNameId, XiResKind::String), false);
    const XiResKeywordProperty invoke(new XiResKeywordPropertyImp("Invoke", XiResCOMFunctionDefImp::kInvokeKindId));
    // Put, Get and Call are the invoke kinds a method may have. Odd is accepted by the grammar but
    // has a number the class reader does not know, which lets a test reach the report made for it.
    for (const auto& [name, number] : std::vector<std::pair<const char*, int32_t>>{
             {"Put", 1790}, {"Get", 1791}, {"Call", 1792}, {"Odd", 1799}})
      (void)invoke->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(name), number)));
    (void)method->AddChild(invoke, false);
    const XiResCompositeProperty argument(new XiResCompositePropertyImp("Argument", 1037));
    argument->SetMultiple(true);
    (void)argument->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)argument->AddChild(Simple("Type", 1040, XiResKind::Name), false);
    (void)argument->AddChild(Simple("Class", 1042, XiResKind::Name), false);
    (void)argument->AddChild(Simple("ByRef", 1038, XiResKind::Bool), false);
    (void)argument->AddChild(Simple("Optional", 1789, XiResKind::Bool), false);
    (void)method->AddChild(argument, false);
    const XiResCompositeProperty result(new XiResCompositePropertyImp("Result", 1036));
    (void)result->AddChild(Simple("Type", 1040, XiResKind::Name), false);
    (void)result->AddChild(Simple("Class", 1042, XiResKind::Name), false);
    (void)method->AddChild(result, false);
    (void)comClass->AddChild(method, false);
    (void)base_.Root()->AddChild(comClass, false);
  }
  const XiResCompositeProperty& Root() const { return base_.Root(); }

private:
  static XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResProperty(new XiResPropertyImp(name, id, kind));
  }
  ScriptTextDefinition base_;
};

// Each text starts with its own id and then lists its arguments, so an expected line such as "717
// Fail Sheet Sheet is locked" shows which message was chosen and in what order its arguments came.
class COMMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {635, "635 %s"},       {636, "636 %s"},       {711, "711 %s %s"}, {712, "712 %s %s"},
        {714, "714 %s %s"},    {715, "715 %s %s"},    {716, "716 %s %s %s"}, {717, "717 %s %s %s"},
        {718, "718 %s %s"},    {722, "722 %s %s"},    {736, "736 %d %s"},
    };
    // An id without an entry gives an empty string.
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! The sheet class every script declares, with a property of each kind and
//! methods for each way of passing.
constexpr const char* kSheet =
    "ComClass { Name( Sheet ) Identity( \"Test.Sheet\" )\n"
    "  Member { Name( Title ) Type( VarString ) }\n"
    "  Member { Name( n ) MemberName( \"Count\" ) Type( LongInt ) }\n"
    "  Member { Name( Ratio ) Type( Double ) }\n"
    "  Member { Name( Short5 ) MemberName( \"Title\" ) Type( Text5 ) }\n"
    "  Member { Name( Parent ) Class( Sheet ) }\n"
    "  Member { Name( Grid ) Type( Grid ) }\n"
    "  Member { Name( Flag ) Type( Boolean ) }\n"
    "  Member { Name( When ) Type( DateTime ) }\n"
    "  Member { Name( Link ) Class( Sheet ) }\n"
    "  Member { Name( Small ) Type( ShortInt ) }\n"
    "  Method { Name( Kinds ) Argument { Name( i ) Type( ShortInt ) } Argument { Name( f ) Type( Float ) }\n"
    "           Argument { Name( n ) Type( Numeric ) } Argument { Name( t ) Type( Text5 ) }\n"
    "           Argument { Name( o ) Class( Sheet ) } Argument { Name( d ) Type( DateTime ) } }\n"
    "  Method { Name( Stamp ) Result { Type( DateTime ) } }\n"
    "  Method { Name( Add ) Argument { Name( a ) Type( LongInt ) }\n"
    "           Argument { Name( b ) Type( LongInt ) ByRef( TRUE ) } Result { Type( LongInt ) } }\n"
    "  Method { Name( Both ) Argument { Name( x ) Type( Double ) Optional( TRUE ) }\n"
    "           Argument { Name( y ) Type( LongInt ) ByRef( TRUE ) Optional( TRUE ) } }\n"
    "  Method { Name( Flags ) MemberName( \"Flip\" ) Argument { Name( f ) Type( Boolean ) ByRef( TRUE ) }\n"
    "           Argument { Name( d ) Type( DateTime ) ByRef( TRUE ) } Argument { Name( s ) Type( VarString ) } }\n"
    "  Method { Name( Fill ) Argument { Name( g ) Type( Grid ) ByRef( TRUE ) } }\n"
    "  Method { Name( Names ) Argument { Name( g ) Type( Words ) ByRef( TRUE ) } }\n"
    "  Method { Name( Fail ) Result { Type( LongInt ) } }\n"
    "  Method { Name( Mismatch ) }\n"
    "  Method { Name( Nowhere ) }\n"
    "  Method { Name( Child ) Result { Class( Sheet ) } }\n"
    "  Method { Name( Greeting ) Result { Type( LongInt ) } }\n"
    "  Method { Name( Cell ) Invoke( Get ) Argument { Name( row ) Type( LongInt ) } Result { Type( Double ) } }\n"
    "}\n";

// The fixture runs whole scripts against one fake sheet. SetUp installs the hooks, types and
// registry entry, Run reads and executes the script, and the tests then compare variables,
// reported messages and the calls recorded by sheet_.
class COMScriptTest : public ScriptTextTest {
protected:
  void SetUp() override {
    ScriptTextTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<COMMessages>());
    XiResActionValueAssignImp::Register();
    XiResScriptClassDefImp::Install();
    InstallCOMClasses();
    // The types must be in the root scope before Run reads kSheet, because its members and
    // arguments refer to them by name.
    ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamedString("Text5", 5)));
    ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed("DateTime", XiTypeCode::DateTime, 0)));
    ASSERT_TRUE(root_->AddType(ArrayType("Grid", XiTypeCode::ShortInt)));
    for (const auto& [name, code] : std::vector<std::pair<const char*, XiTypeCode>>{
             {"ShortInt", XiTypeCode::ShortInt}, {"Float", XiTypeCode::Float}, {"Numeric", XiTypeCode::Numeric}})
      ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed(name, code, 0)));
    ASSERT_TRUE(root_->AddType(ArrayType("Words", XiTypeCode::VarString)));
    // These three variables exist in every script, so the tests use r, k and m without declaring
    // them.
    for (const char* counter : {"r", "k", "m"})
      Declare(counter, 0);
    ClearAutomationRegistry();
    sheet_ = MakeSheet();
    RegisterSheet(sheet_);
  }
  void TearDown() override {
    // Statements, variables and the root scope go first because script instances hold references
    // to automation objects. With any of them left, the live count at the end would not reach
    // zero.
    statements_.clear();
    root_->ClearVariables();
    root_ = XiResVariableContext();
    sheet_->Release();
    ClearAutomationRegistry();
    // SetUp installed the script hooks in a global table. An empty table is put back so that later
    // tests in the same program do not run with them.
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    ScriptTextTest::TearDown();
    EXPECT_EQ(FakeObject::Live(), 0) << "every automation object released";
  }

  //! An Array type of two Arrays of three elements of the code.
  static XiValueType ArrayType(const char* name, XiTypeCode code) {
    const XiValueType row = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    row->SetElementType(XiValueTypeImp::InitOfCode(code));
    // Each value of this type is 2 rows of 3 elements, nested in the way the dispatcher turns into
    // a two-dimensional array.
    row->SetLength(3);
    const XiValueType grid = XiValueTypeImp::InitNamed(name, XiTypeCode::Array, 0);
    grid->SetElementType(row);
    grid->SetLength(2);
    return grid;
  }

  //! The sheet's class with a type library that describes its by-reference
  //! parameters as pointers, as type libraries do.
  static void RegisterSheet(FakeObject* sheet) {
    XinAutomationClass entry;
    entry.progId = "Test.Sheet";
    entry.classId = "{5EE7}";
    // Each creation returns the same sheet with one more reference, which the creator's caller
    // owns. Two Sheet variables in a script therefore start out on the same object, and
    // sheet_->calls records the calls of both.
    entry.creator = [sheet]() -> XinDispatch* {
      sheet->AddRef();
      return sheet;
    };
    entry.libraryId = "{11B}";
    // The path must equal the one given to RegisterTypeLibraryFile below, as it is the link
    // between the class and its description.
    entry.libraryFile = "/libraries/sheet.tlb";
    RegisterAutomationClass(entry);
    auto iface = std::make_shared<XinTypeInfo>();
    // The names begin with the method's own name, followed by one per parameter. The optional
    // count says how many parameters a caller may leave out.
    auto method = [&iface](int32_t id, std::vector<uint16_t> parameters, std::vector<std::u16string> names,
                           int16_t optional) {
      XinTypeInfo::Function function;
      function.desc.memberId = id;
      function.desc.parameterTypes = std::move(parameters);
      function.desc.optionalCount = optional;
      function.names = std::move(names);
      iface->functions.push_back(function);
    };
    method(1, {kVtI4, kVtPtr}, {u"Add", u"a", u"b"}, 0);
    // The second parameter is described as a pointer, so the long pushed for y becomes a
    // by-reference cell. Both parameters are optional, which lets a script leave out x and still
    // pass y.
    method(2, {kVtR8, kVtPtr}, {u"Both", u"x", u"y"}, 2);
    auto coclass = std::make_shared<XinTypeInfo>();
    coclass->implemented.push_back({1, iface});
    auto library = std::make_shared<XinTypeLib>();
    library->infos.push_back(coclass);
    RegisterTypeLibraryFile("/libraries/sheet.tlb", library);
  }

  // The caller owns the one reference of the returned object. Nowhere, although declared in
  // kSheet, is given no member here, and the test of failed calls relies on that.
  static FakeObject* MakeSheet() {
    auto* sheet = new FakeObject();
    sheet->AddProperty("Title", automationtest::Text("Budget"));
    sheet->AddProperty("Count", automationtest::Long(3));
    XinVariant ratio;
    ratio.vt = kVtR8;
    ratio.dblVal = 0.25;
    sheet->AddProperty("Ratio", ratio);
    sheet->Add("Add", [](uint16_t, XinDispParams& params, XinVariant* result, XinExcepInfo*) {
      // Arguments arrive last first: rgvarg[0] is b, by reference, and rgvarg[1] is a, by value.
      // Any other form is refused, so a successful Add also proves how the arguments were passed.
      if (params.cArgs != 2 || params.rgvarg[0].vt != (kVtByRef | kVtI4) || params.rgvarg[1].vt != kVtI4)
        return kXinTypeMismatch;
      // The sum is taken before b is overwritten. With a = 2 and b = 5 the result is 7 and b comes
      // back as 10; in the other order the result would be 12.
      if (result)
        *result = automationtest::Long(params.rgvarg[1].lVal + *params.rgvarg[0].plVal);
      *params.rgvarg[0].plVal = 10;
      return kXinOk;
    });
    sheet->Add("Both", [](uint16_t, XinDispParams& params, XinVariant*, XinExcepInfo*) {
      // The value changes only if it came by reference, so a script variable that grows by 100
      // shows both the passing and the reading back.
      if (params.rgvarg[0].vt == (kVtByRef | kVtI4))
        *params.rgvarg[0].plVal += 100;
      return kXinOk;
    });
    sheet->Add("Flip", [](uint16_t, XinDispParams& params, XinVariant*, XinExcepInfo*) {
      // In reverse order these are the text, the date by reference and the Boolean by reference.
      // The Boolean is switched between 0 and -1, automation's false and true, and adding 1.0 to
      // the date moves it by one day.
      if (params.cArgs != 3 || params.rgvarg[2].vt != (kVtByRef | kVtBool) ||
          params.rgvarg[1].vt != (kVtByRef | kVtDate) || params.rgvarg[0].vt != kVtBstr)
        return kXinTypeMismatch;
      *params.rgvarg[2].pboolVal = *params.rgvarg[2].pboolVal == -1 ? 0 : -1;
      *params.rgvarg[1].pdblVal += 1.0;
      return kXinOk;
    });
    sheet->Add("Fill", [](uint16_t, XinDispParams& params, XinVariant*, XinExcepInfo*) {
      // The array is expected as a plain array cell, without the by-reference flag, even though
      // kSheet declares the argument ByRef.
      return params.rgvarg[0].vt == (kVtArray | kVtInt) && params.rgvarg[0].parray->counts.size() == 2
                 ? kXinOk
                 : kXinTypeMismatch;
    });
    // This member would accept a call, so if an array of texts were ever sent, the call would show
    // up in the record instead of failing here.
    sheet->Add("Names", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinOk; });
    sheet->Add("Kinds", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinOk; });
    sheet->Add("Link", [](uint16_t flags, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      if (flags == kXinPropertyGet && result) {
        result->vt = kVtDispatch;
        result->pdispVal = new FakeObject(); // the result's reference passes to the caller
      }
      return kXinOk;
    });
    sheet->Add("Parent", [](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      // Each read makes a new object. Its Count of 55 differs from the sheet's 3, so a test can
      // tell which object answered.
      auto* parent = new FakeObject();
      parent->AddProperty("Count", automationtest::Long(55));
      result->vt = kVtDispatch;
      result->pdispVal = parent;
      return kXinOk;
    });
    // These members accept a put and leave the result of a get empty, so the scripts write them
    // and do not read them.
    for (const char* name : {"Flag", "When", "Small"})
      sheet->Add(name, [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinOk; });
    sheet->Add("Stamp", [](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      result->vt = kVtDate;
      result->date = 36526.75; // 2000-01-01 18:00
      return kXinOk;
    });
    // Fail supplies a text of its own in the exception record, whereas Mismatch below returns a
    // bare code and leaves the text to be derived from it.
    sheet->Add("Fail", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo* exception) {
      return Raise(exception, "Sheet is locked");
    });
    sheet->Add("Mismatch", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinTypeMismatch; });
    sheet->Add("Child", [](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      // The child has Title and Count but no Ratio, so reading Ratio through it exercises a
      // property that the class declares and the object lacks.
      auto* child = new FakeObject();
      child->AddProperty("Title", automationtest::Text("Child sheet"));
      child->AddProperty("Count", automationtest::Long(77));
      result->vt = kVtDispatch;
      result->pdispVal = child;
      return kXinOk;
    });
    sheet->Add("Greeting", [](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      *result = automationtest::Text("hello"); // a text where a number is wanted
      return kXinOk;
    });
    sheet->Add("Cell", [](uint16_t flags, XinDispParams& params, XinVariant* result, XinExcepInfo*) {
      // The member answers just a property get with one index, so it also checks that Invoke( Get
      // ) reaches the object as such. Row 4 gives 4 * 1.5 = 6.
      if (flags != kXinPropertyGet || params.cArgs != 1)
        return kXinBadParameterCount;
      result->vt = kVtR8;
      result->dblVal = params.rgvarg[0].lVal * 1.5;
      return kXinOk;
    });
    return sheet;
  }

  XiResource Parse(const char* text) {
    // The grammar is built once, at the first use, and then shared by all tests, which is possible
    // because parsing takes it as const.
    static const COMScriptDefinition definition;
    return ParseText(definition.Root(), text);
  }
  //! Declares the classes of the text in the root scope.
  void DeclareClasses(const char* text) {
    reader_ = Parse(text);
    // Every block of a class text must be a definition; anything else is a failure here, while Run
    // also accepts statements.
    while (reader_->Next())
      EXPECT_TRUE(DeclareScriptDefinition(*reader_, root_));
  }
  //! Loads the sheet class, then the script (the reader takes the statements
  //! before the COM classes: the classes are read first, apart), starts the
  //! root's variables and runs the statements.
  bool Run(const std::string& script, const char* classes = "") {
    DeclareClasses(kSheet);
    DeclareClasses(classes);
    reader_ = Parse(script.c_str());
    while (reader_->Next()) {
      // A block that is not a definition is tried as a statement. Statements are only collected
      // here, as they can refer to variables and classes declared further down.
      if (DeclareScriptDefinition(*reader_, root_))
        continue;
      const XiResAction action = FindActionMaker(*reader_, root_);
      if (action)
        statements_.push_back(action);
    }
    // Binding waits until all declarations have been read, and comes before the variables are
    // started, so that names are resolved by the time a statement runs.
    root_->PropagateToChildren(root_);
    for (const XiResAction& action : statements_)
      action->Bind(*root_);
    EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadMessages());
    // A script with read errors is not run. The false result stops the calling test through its
    // ASSERT_TRUE before it looks at variables that may not exist.
    if (!ReadErrors().empty())
      return false;
    // Starting the variables carries out their Construction, so creation failures are reported
    // here, ahead of anything the statements report. The result of Run does not reflect either;
    // the tests look at ActionMessages for that.
    root_->InitialiseVariables();
    (void)RunLoaded();
    return true;
  }
  XiResCOMObjectImp* SheetOf(const char* name) const { return COMObjectOf(root_->FindVariable(name)->GetValue()); }
  std::string TextOf(const char* name) const {
    // Returning std::string copies the characters while the temporary value that GetText points
    // into still exists.
    return root_->FindVariable(name)->GetValue().AsString().GetText();
  }
  double DoubleOf(const char* name) const { return root_->FindVariable(name)->GetValue().AsDouble(); }
  //! The calls the sheet received, by member name.
  std::vector<std::string> Calls() const {
    // An entry joins the member's name and the invoke flags: "Fill/1" is a method call and
    // "Cell/2" a property get.
    std::vector<std::string> names;
    for (const SeenCall& call : sheet_->calls)
      names.push_back(call.member + "/" + std::to_string(call.flags));
    return names;
  }

  FakeObject* sheet_ = nullptr;
};

TEST_F(COMScriptTest, ConstructingCreatesTheObjectAndPropertiesGetAndPut) {
  // The first two statements read Title and Count, so the put of Title is call 2 and the put of
  // Count call 3. Construction itself makes no call. The variable k then gets 12 because each read
  // asks the object again.
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( t ) Type( VarString ) }\n"
                  "Object { Name( d ) Type( Double ) }\n"
                  "Do( t = s.Title )\nDo( r = s.n )\n"
                  "Do( s.Title = \"Plan\" )\nDo( s.n = 12 )\nDo( s.Ratio = 0.5 )\n"
                  "Do( k = s.n )\nDo( d = s.Ratio )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  ASSERT_NE(SheetOf("s"), nullptr);
  EXPECT_EQ(SheetOf("s")->GetInterface(), sheet_);
  EXPECT_EQ(TextOf("t"), "Budget");
  EXPECT_EQ(ValueOf("r"), 3);
  EXPECT_EQ(ValueOf("k"), 12);
  EXPECT_EQ(DoubleOf("d"), 0.5);
  ASSERT_GE(sheet_->calls.size(), 4u);
  const SeenCall& put = sheet_->calls[2];
  // The recorded names are those of the object: Title is used as declared, while n travels under
  // its MemberName, Count.
  EXPECT_EQ(put.member, "Title");
  EXPECT_EQ(put.flags, kXinPropertyPut);
  ASSERT_EQ(put.cells.size(), 1u);
  EXPECT_EQ(put.cells[0].text, "Plan");
  EXPECT_EQ(put.named, std::vector<int32_t>{-3});
  EXPECT_EQ(sheet_->calls[3].cells[0].vt, kVtI4);
}

TEST_F(COMScriptTest, AStringPropertyKeepsItsDeclaredLength) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( t ) Type( VarString ) }\n"
                  "Do( t = s.Short5 )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // Short5 reads the same Title as before, but its type holds 5 characters, so the 6 of "Budget"
  // are cut.
  EXPECT_EQ(TextOf("t"), "Budge");
}

TEST_F(COMScriptTest, MethodsPassByValueAndByReferenceAndReadBack) {
  // a is sent by value and b by reference, so the variable k is both input and output: r = 2 + 5 =
  // 7, and then k takes the 10 the object wrote.
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Do( k = 5 )\nDo( r = s.Add { a( 2 ) b( k ) } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  EXPECT_EQ(ValueOf("r"), 7);
  EXPECT_EQ(ValueOf("k"), 10);
}

TEST_F(COMScriptTest, AnOmittedOptionalArgumentGoesAsMissingAndTheNextStillReadsBack) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Do( k = 1 )\nDo( s.Both { y( k ) } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // The omitted x still occupies a slot, which reading back has to step over. Otherwise k would be
  // read from the slot of x instead of getting 1 + 100 = 101.
  EXPECT_EQ(ValueOf("k"), 101);
  const SeenCall& call = sheet_->calls.back();
  ASSERT_EQ(call.cells.size(), 2u);
  EXPECT_EQ(call.cells[1].vt, kVtError);
  EXPECT_EQ(static_cast<uint32_t>(call.cells[1].cell.scode), 0x80020004u);
}

TEST_F(COMScriptTest, BooleansDatesAndTextsGoOutAndComeBack) {
  // In f( f ) the outer name is the method's argument and the inner one the script's variable. The
  // variable starts as FALSE, so TRUE afterwards can only come from the object.
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( f ) Type( Boolean ) }\n"
                  "Object { Name( d ) Type( DateTime ) }\n"
                  "Do( f = FALSE )\n"
                  "Do( s.Flags { f( f ) d( d ) s( \"label\" ) } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  EXPECT_TRUE(root_->FindVariable("f")->GetValue().AsBool());
  // A new date-time variable starts at 1900-01-01; the object moved it by one day.
  EXPECT_STREQ(root_->FindVariable("d")->GetValue().AsDateTime()->ToCompactText().GetText(), "19000102000000000");
  EXPECT_EQ(sheet_->calls.back().member, "Flip");
  EXPECT_EQ(sheet_->calls.back().cells[0].text, "label");
}

TEST_F(COMScriptTest, IntegerArraysGoAsSafeArraysAndTextArraysAreRefused) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( g ) Type( Grid ) }\n"
                  "Object { Name( w ) Type( Words ) }\n"
                  "Do( s.Fill { g( g ) } )\nDo( s.Names { g( w ) } )\n"));
  // The array of short integers is sent, while the array of texts is refused before the object is
  // called. The refusal is a message and not a stop.
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 736 1 Names"});
  EXPECT_EQ(Calls().back(), "Fill/1") << "the refused call is not made";
}

TEST_F(COMScriptTest, FailedCallsAreReportedWithTheirTextsAndGiveNull) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Do( r = 5 )\nDo( r = s.Fail { } )\n"
                  "Do( s.Mismatch { } )\nDo( s.Nowhere { } )\n"
                  "Do( k = 4 )\nDo( k = s.Greeting { } )\n"));
  // There are four ways to fail: an exception with its own text, a failure code turned into a
  // text, a member the object does not have, and a result that does not fit the declared type. The
  // last two carry no text. All four appear, so the script went on after each.
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"106: 717 Fail Sheet Sheet is locked",
                                                          "106: 717 Mismatch Sheet Type mismatch.",
                                                          "106: 715 Nowhere Sheet",
                                                          "106: 711 Greeting Sheet"}));
}

TEST_F(COMScriptTest, AReturnedInterfaceIsAttachedToTheResultObject) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( c ) Construction( Sheet { } ) }\n"
                  "Do( c = s.Child { } )\nDo( r = c.n )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // Before the assignment c stands on the shared sheet, whose Count is 3. The 77 shows that c now
  // reads from the returned child.
  EXPECT_EQ(ValueOf("r"), 77);
  ASSERT_NE(SheetOf("c"), nullptr);
  EXPECT_NE(SheetOf("c")->GetInterface(), sheet_);
}

TEST_F(COMScriptTest, AGetMethodIsCalledAsAPropertyGetWithItsIndexes) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( d ) Type( Double ) }\n"
                  "Do( d = s.Cell { row( 4 ) } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  EXPECT_EQ(DoubleOf("d"), 6.0);
  EXPECT_EQ(Calls().back(), "Cell/2");
}

TEST_F(COMScriptTest, AnUnregisteredProgIdIsReportedAndPropertiesStayPlain) {
  // SetUp has already registered the sheet, so the registry is emptied again before the script
  // constructs it.
  ClearAutomationRegistry();
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Do( s.n = 9 )\nDo( r = s.n )\nDo( k = 3 )\nDo( k = s.Add { a( 1 ) b( k ) } )\n"));
  // The failed construction is reported once. After that the instance works without an interface:
  // n keeps the 9 as an ordinary member would, and the call to Add adds no second message.
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 722 Test.Sheet Sheet"});
  EXPECT_EQ(ValueOf("r"), 9);
  EXPECT_EQ(ValueOf("k"), 0) << "a call without interface gives null";
  EXPECT_TRUE(sheet_->calls.empty());
}

TEST_F(COMScriptTest, ACreationThatFailsReportsTheFailuresText) {
  XinAutomationClass broken;
  broken.progId = "Test.Sheet";
  broken.classId = "{5EE7}";
  broken.creator = []() -> XinDispatch* { return nullptr; };
  // Registering the same program id again takes the place of the entry made in SetUp, so the
  // script reaches this creator, which returns null.
  RegisterAutomationClass(broken);
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"));
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 718 Test.Sheet Unspecified error"});
}

TEST_F(COMScriptTest, AnArrayPropertyIsRefusedAndBecomesNull) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( g ) Type( Grid ) }\n"));
  // The member is fetched and set directly, without a script statement in between, so the one
  // message can only come from the property's own put. The array is turned away before any call to
  // the object, and the property is left null.
  const XiResVariable grid = SheetOf("s")->FindMember("Grid");
  ASSERT_TRUE(grid);
  (void)grid->SetValue(root_->FindVariable("g")->GetValue());
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 714 Grid Sheet"});
  EXPECT_TRUE(grid->GetValue()->IsNull());
  EXPECT_TRUE(sheet_->calls.empty());
}

TEST_F(COMScriptTest, APropertyTheObjectHasNotIsReported) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( c ) Construction( Sheet { } ) }\n"
                  "Do( c = s.Child { } )\nDo( m = c.Ratio )\n"));
  // The class declares Ratio, so the script reads without errors; the lack shows only when the
  // child object is asked for it.
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 714 Ratio Sheet"});
}

TEST_F(COMScriptTest, InstancesAssignedFromOneAnotherShareTheInterface) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( c ) Construction( Sheet { } ) }\n"
                  "Do( c = s )\n"));
  ASSERT_NE(SheetOf("c"), nullptr);
  // Assignment shares the holder itself and not merely the interface pointer. The count on the
  // sheet therefore stays the same when s is destroyed, and the object goes with the last instance
  // that uses the holder.
  EXPECT_EQ(SheetOf("c")->GetHolder().Get(), SheetOf("s")->GetHolder().Get());
  const uint32_t held = sheet_->GetRefCount();
  SheetOf("s")->Destroy();
  EXPECT_EQ(sheet_->GetRefCount(), held) << "the other instance keeps the object";
  EXPECT_EQ(SheetOf("c")->GetInterface(), sheet_);
  // COM instances have no order or equality: even one compared with itself is not comparable. A
  // clone starts without an interface and does not share the holder.
  EXPECT_EQ(SheetOf("c")->CompareObject(*SheetOf("c"), 1), kNotComparable);
  const XiValueObject clone = SheetOf("c")->CloneObject();
  EXPECT_FALSE(static_cast<XiResCOMObjectImp&>(*clone).GetInterface());
}

TEST_F(COMScriptTest, DuplicateMembersAndUnknownInvokeKindsAreReportedWhenRead) {
  // The text is read without Run, which treats read errors as failures. Names differing only in
  // case, a and A or M and m, count as duplicates.
  reader_ = Parse("ComClass { Name( Twice ) Member { Name( a ) Type( LongInt ) } Member { Name( A ) Type( LongInt ) }\n"
                  "  Method { Name( M ) } Method { Name( m ) } Method { Name( K ) Invoke( Odd ) } }\n");
  ASSERT_TRUE(reader_->Next());
  ASSERT_TRUE(DeclareScriptDefinition(*reader_, root_));
  std::vector<std::string> messages = ReadMessages();
  ASSERT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
  EXPECT_NE(messages[0].find("635 A"), std::string::npos);
  EXPECT_NE(messages[1].find("636 m"), std::string::npos);
  const XiResClassDef found = root_->FindClass("Twice");
  ASSERT_TRUE(found && found->IsKindOf(XiResCOMClassDefImp::StaticClassId()));
  // The class is still declared in spite of the messages, with the first of the two members kept.
  EXPECT_EQ(static_cast<XiResCOMClassDefImp&>(*found).GetCOMVariableCount(), 1);
  EXPECT_TRUE(static_cast<XiResCOMClassDefImp&>(*found).GetIdentity().IsEmpty());
}

TEST_F(COMScriptTest, AClassWithoutIdentityMakesNoObjectAndReportsNothing) {
  ASSERT_TRUE(Run("Object { Name( p ) Construction( Plain { } ) }\n"
                  "Do( p.v = 4 )\nDo( r = p.v )\n",
                  "ComClass { Name( Plain ) Member { Name( v ) Type( LongInt ) } }\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // Without an Identity there is nothing to create, so the member simply stores its value and the
  // instance has no interface. That is a permitted form and not an error.
  EXPECT_EQ(ValueOf("r"), 4);
  EXPECT_FALSE(COMObjectOf(root_->FindVariable("p")->GetValue())->GetInterface());
}

TEST_F(COMScriptTest, AnObjectNamedAfterAnotherMachineIsNotMade) {
  // The empty script just loads the Sheet class and starts the scope. The instance is then made by
  // hand, because the machine name is passed to Construct directly.
  ASSERT_TRUE(Run(""));
  const XiResClassDef sheet = root_->FindClass("Sheet");
  ASSERT_TRUE(sheet);
  const XiValueObject made = sheet->CreateInstance();
  auto& instance = static_cast<XiResCOMObjectImp&>(*made);
  instance.Construct(XiExpr(), XiString("far.example"));
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"106: 718 Test.Sheet The RPC server is unavailable."});
  EXPECT_FALSE(instance.GetInterface());
  // A failed Construct leaves the instance without an interface but usable, so a second attempt on
  // it succeeds.
  instance.Construct(XiExpr(), XiString());
  EXPECT_EQ(instance.GetInterface(), sheet_) << "an empty name is this machine";
  // The interface is given up before TearDown counts the live objects.
  instance.Destroy();
}

TEST_F(COMScriptTest, EveryDeclaredTypeGoesAsItsAutomationType) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( c ) Class( Sheet ) }\n"
                  "Do( s.Kinds { i( 3 ) f( 1.5 ) n( 2.25 ) t( \"abcdefg\" ) o( s ) d( s.Stamp { } ) } )\n"
                  "Do( s.Flag = TRUE )\nDo( s.When = s.Stamp { } )\nDo( s.Small = 7 )\n"
                  "Do( s.Link = c )\nDo( s.Link = s )\n"));
  // The second put: s holds itself through Link, and the copy goes no further.
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  std::vector<SeenCall> calls;
  for (const SeenCall& call : sheet_->calls) {
    // Property reads and the nested calls to Stamp are left out. What remains is Kinds, the puts
    // of Flag, When and Small, and the put of Link to s; the put of c, which has a class but no
    // construction, makes no call.
    if (call.flags != kXinPropertyGet && call.member != "Stamp")
      calls.push_back(call);
  }
  ASSERT_EQ(calls.size(), 5u) << "the put of an object without interface makes no call";
  const std::vector<SeenCell>& cells = calls[0].cells;
  ASSERT_EQ(cells.size(), 6u);
  // The six cells are again in reverse, so i is cell 5 and d is cell 0. Numeric has no automation
  // type of its own here and goes as a double, like the Ratio property.
  EXPECT_EQ(cells[5].vt, kVtI2);
  EXPECT_EQ(cells[5].cell.iVal, 3);
  EXPECT_EQ(cells[4].vt, kVtR4);
  EXPECT_EQ(cells[4].cell.fltVal, 1.5f);
  EXPECT_EQ(cells[3].vt, kVtR8);
  EXPECT_EQ(cells[2].vt, kVtBstr);
  EXPECT_EQ(cells[1].vt, kVtDispatch);
  // The instance s is sent as the interface it holds, not as a copy of the object.
  EXPECT_EQ(cells[1].cell.pdispVal, sheet_);
  EXPECT_EQ(cells[0].vt, kVtDate);
  EXPECT_EQ(cells[0].cell.date, 36526.75);
  EXPECT_EQ(calls[1].cells[0].vt, kVtBool);
  EXPECT_EQ(calls[1].cells[0].cell.boolVal, -1);
  EXPECT_EQ(calls[2].cells[0].vt, kVtDate);
  EXPECT_EQ(calls[3].cells[0].vt, kVtI2);
  EXPECT_EQ(calls[4].member, "Link");
  EXPECT_EQ(calls[4].cells[0].vt, kVtDispatch);
}

TEST_F(COMScriptTest, ADateResultComesBackIntoADateVariable) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( d ) Type( DateTime ) }\n"
                  "Do( d = s.Stamp { } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // The fraction .75 of a day is 18 hours, and the date part 36526 is 2000-01-01.
  EXPECT_STREQ(root_->FindVariable("d")->GetValue().AsDateTime()->ToCompactText().GetText(), "20000101180000000");
}

TEST_F(COMScriptTest, AnObjectPropertyGivesAnInstanceHoldingTheReturnedInterface) {
  ASSERT_TRUE(Run("Object { Name( s ) Construction( Sheet { } ) }\n"
                  "Object { Name( p ) Construction( Sheet { } ) }\n"
                  "Do( p = s.Parent )\nDo( r = p.n )\nDo( k = s.Parent.n )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // p was constructed on the sheet and now stands on the object that Parent returned, hence 55 and
  // not 3. The second form reads n through an unnamed instance, whose object must be released
  // again for the live count to reach zero.
  EXPECT_EQ(ValueOf("r"), 55);
  EXPECT_EQ(ValueOf("k"), 55);
}

} // namespace

}  // namespace xirescomclassscripttest
