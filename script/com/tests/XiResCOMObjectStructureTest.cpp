// Type-library browsing: descriptions of automation objects built from the
// class information of embeddable objects or from the type library that the
// registry names for the ProgID, and the readable names of automation types.
#include "script/com/XiCOMDispatcher.h"
#include "script/com/XiResCOMObjectStructure.h"
#include "script/com/tests/AutomationTestSupport.h"

#include <gtest/gtest.h>

namespace xirescomobjectstructuretest {

namespace {

using namespace automationtest;

struct TypeNameCase {
  uint16_t type;
  const char* name;
  bool byReference;
};

// Several numbers share a name, as 3, 22 and 23 do. Setting 0x4000 adds the word Reference and
// turns the flag true, so 0x4002 is the name of 2 plus that word. Type 12 already ends in it, so
// 0x400C ends in it twice. The numbers with 0x1000, 0x2000 or 0x8000 set give an empty text and a
// false flag.
const TypeNameCase kTypeNames[] = {
    {0, "Nothing", false},           {1, "SQL Null", false},
    {2, "Short Integer", false},     {0x4002, "Short Integer Reference", true},
    {18, "Short Integer", false},    {3, "Long Integer", false},
    {22, "Long Integer", false},     {23, "Long Integer", false},
    {4, "Float", false},             {5, "Double", false},
    {6, "Numeric", false},           {7, "Date", false},
    {8, "String", false},            {31, "String", false},
    {9, "Unrecognized Type", false}, {11, "Boolean", false},
    {12, "VARIANT Reference", false}, {14, "16 Byte Decimal", false},
    {16, "Character", false},        {21, "64 Bit Integer", false},
    {24, "VOID", false},             {26, "Pointer", false},
    {0x400C, "VARIANT Reference Reference", true},
    {0x2003, "", false},             {0x1003, "", false},
    {0x8003, "", false},
};

class VariantTypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(VariantTypeNameTest, NamesTheTypeAndTellsTheReference) {
  // Starts at the opposite of the expected answer, so a call that leaves the flag unwritten fails
  // the check.
  bool byReference = !GetParam().byReference;
  EXPECT_STREQ(VariantTypeName(GetParam().type, byReference).GetText(), GetParam().name);
  EXPECT_EQ(byReference, GetParam().byReference);
}

INSTANTIATE_TEST_SUITE_P(Types, VariantTypeNameTest, ::testing::ValuesIn(kTypeNames));

TEST(COMObjectStructureTest, TheDisplayNameKeepsLettersUnderscoresAndLaterDigits) {
  XiResCOMObjectStructureImp structure(XiString("Test.Sample"));
  // The leading 1 is dropped because nothing has been kept before it, while 2 and 5 follow letters
  // and stay. Spaces and the point go, which leaves SampleObject25.
  structure.SetNameFromText(XiString("1 Sample Object 2.5"));
  EXPECT_STREQ(structure.GetDisplayName().GetText(), "SampleObject25");
  structure.SetNameFromText(XiString("_x 9"));
  EXPECT_STREQ(structure.GetDisplayName().GetText(), "_x9");
  structure.SetNameFromText(XiString("1 2 . -"));
  EXPECT_STREQ(structure.GetDisplayName().GetText(), "_x9") << "nothing kept keeps the name";
}

TEST(COMObjectStructureTest, FindMethodTakesTheFirstOfTheNameThatSuitsTheKind) {
  XiResCOMObjectStructureImp structure(XiString("Test.Sample"));
  // Two methods with one name and one member id, the put added first. Kind 1 returns the put
  // because it comes first, kind 2 must pass over it to reach the get, and kind 4 returns the put.
  const XiResCOMMethod put(new XiResCOMMethodImp(XiString("Cell"), XiString(), false, false, true, 4, 1));
  const XiResCOMMethod get(new XiResCOMMethodImp(XiString("Cell"), XiString(), false, true, false, 4, 1));
  structure.AddMethod(put);
  structure.AddMethod(get);
  EXPECT_EQ(structure.FindMethod(XiString("Cell"), 1).Get(), put.Get());
  EXPECT_EQ(structure.FindMethod(XiString("Cell"), 2).Get(), get.Get());
  EXPECT_EQ(structure.FindMethod(XiString("Cell"), 4).Get(), put.Get());
  EXPECT_FALSE(structure.FindMethod(XiString("cell"), 1)) << "names compare with case";
}

//! The interface that the tests describe: properties, a get-and-put
//! property, an indexed put, methods with optional and by-reference
//! parameters, and functions that are not described.
std::shared_ptr<XinTypeInfo> SheetInterface() {
  auto info = std::make_shared<XinTypeInfo>();
  info->variables.push_back({{1, kVtI4}, u"Rows"});
  info->variables.push_back({{2, kVtBstr}, u""}); // no name: skipped
  // The first name is the function's own and the rest name its parameters. The lambda holds info
  // by reference, so it must not outlive this function.
  auto function = [&info](int32_t id, uint16_t kind, uint16_t result, std::vector<uint16_t> parameters,
                          std::vector<std::u16string> names, int16_t optional = 0, uint16_t flags = 0) {
    XinTypeInfo::Function entry;
    entry.desc.memberId = id;
    entry.desc.invokeKind = kind;
    entry.desc.resultType = result;
    entry.desc.parameterTypes = std::move(parameters);
    entry.desc.optionalCount = optional;
    entry.desc.functionFlags = flags;
    entry.names = std::move(names);
    info->functions.push_back(entry);
  };
  // Get and put of id 3 take no index, so ExpectSheet finds Title as one member and not among the
  // methods. Cell, with its two indexes, is expected as two methods.
  function(3, kXinPropertyGet, kVtBstr, {}, {u"Title"});
  function(3, kXinPropertyPut, kVtVoid, {kVtBstr}, {u"Title"});
  function(4, kXinPropertyGet, kVtR8, {kVtI4, kVtI4}, {u"Cell", u"row", u"column"});
  // Three parameters with names for only two: the value being put is unnamed here, and ExpectSheet
  // expects it to be called rhs.
  function(4, kXinPropertyPut, kVtVoid, {kVtI4, kVtI4, kVtR8}, {u"Cell", u"row", u"column"});
  // The optional count of 1 is taken from the end of the list: c is optional, b is not. The
  // parameter b also carries kVtByRef, which its type name must show.
  function(5, kXinMethod, kVtI4, {kVtPtr | 0, uint16_t(kVtByRef | kVtI2), kVtUserDefined}, {u"Fill", u"a", u"b", u"c"}, 1);
  // From here on nothing may reach the description, which has three methods in all. The flags 0x40
  // and 0x1 are automation's hidden and restricted marks, and an optional count of -1 marks a
  // variable argument list.
  function(6, kXinMethod, kVtEmpty, {}, {u"Hidden"}, 0, 0x40);
  function(7, kXinMethod, kVtEmpty, {}, {u"Restricted"}, 0, 0x1);
  function(8, kXinMethod, kVtEmpty, {kVtVariant}, {u"Many", u"items"}, -1);
  function(9, kXinMethod, kVtEmpty, {}, {}); // no names: skipped
  XinTypeInfo::Function undescribable;
  undescribable.describable = false;
  info->functions.push_back(undescribable);
  return info;
}

//! A class with the sheet as its default interface, behind an event interface that stops the walk.
std::shared_ptr<XinTypeInfo> SheetClass() {
  auto coclass = std::make_shared<XinTypeInfo>();
  coclass->name = u"Sheet";
  coclass->helpFile = u"sheet.chm";
  coclass->helpContext = 42;
  auto events = std::make_shared<XinTypeInfo>();
  // EventOnly is a marker: if this interface were described, the two members that ExpectSheet
  // looks for would no longer match.
  events->variables.push_back({{1, kVtI4}, u"EventOnly"});
  coclass->implemented.push_back({0, events});        // neither default nor source: passed over
  coclass->implemented.push_back({1, SheetInterface()});
  coclass->implemented.push_back({3, events});        // the event interface ends the walk
  // Carries the same flag value as the sheet interface, so only the end of the walk keeps it out.
  coclass->implemented.push_back({1, events});
  return coclass;
}

// Runs its tests against an empty registry and one FakeObject, and checks afterwards that no fake
// is left alive.
class DescribeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearAutomationRegistry();
    object_ = new FakeObject();
  }
  // The dispatcher is a fixture member and still exists here, so a live count of 0 also shows that
  // it keeps no reference to the object. Clearing the registry drops the creator, which holds a
  // pointer to this fixture.
  void TearDown() override {
    object_->Release();
    ClearAutomationRegistry();
    EXPECT_EQ(FakeObject::Live(), 0);
  }
  //! Registers the sheet class with its library under the file, win32 or win16.
  void RegisterSheet(bool win16) {
    XinAutomationClass entry;
    entry.progId = "Test.Sheet";
    entry.classId = "{5EE7}";
    // The caller of the creator receives a reference of its own, which the tests give back with
    // made->Release(). Without the AddRef that release would use up the fixture's reference.
    entry.creator = [this]() -> XinDispatch* {
      object_->AddRef();
      return object_;
    };
    entry.libraryId = "{11B}";
    entry.libraryFile = "/libraries/sheet.tlb";
    entry.win16 = win16;
    RegisterAutomationClass(entry);
    auto library = std::make_shared<XinTypeLib>();
    library->infos.push_back(SheetClass());
    RegisterTypeLibraryFile("/libraries/sheet.tlb", library);
  }
  // Holds the expectations common to the registry route and the embeddable route. An ASSERT that
  // fails here leaves only this function, so the calling test goes on.
  static void ExpectSheet(const XiResCOMObjectStructureImp& sheet) {
    EXPECT_STREQ(sheet.GetIdentity().GetText(), "Test.Sheet");
    EXPECT_STREQ(sheet.GetTypeName().GetText(), "Sheet");
    EXPECT_STREQ(sheet.GetHelpFile().GetText(), "sheet.chm");
    EXPECT_EQ(sheet.GetHelpContext(), 42);
    ASSERT_EQ(sheet.MemberCount(), 2);
    EXPECT_STREQ(sheet.MemberAt(0)->GetName().GetText(), "Rows");
    EXPECT_STREQ(sheet.MemberAt(0)->GetTypeName().GetText(), "Long Integer");
    EXPECT_STREQ(sheet.MemberAt(1)->GetName().GetText(), "Title");
    EXPECT_STREQ(sheet.MemberAt(1)->GetTypeName().GetText(), "String");
    EXPECT_EQ(sheet.MemberAt(1)->GetType(), kVtBstr);
    ASSERT_EQ(sheet.MethodCount(), 3);
    const XiResCOMMethod& cellGet = sheet.MethodAt(0);
    EXPECT_TRUE(cellGet->IsPropertyGet());
    EXPECT_EQ(cellGet->MemberCount(), 2);
    const XiResCOMMethod& cellPut = sheet.MethodAt(1);
    EXPECT_TRUE(cellPut->IsPropertyPut());
    ASSERT_EQ(cellPut->MemberCount(), 3);
    EXPECT_STREQ(cellPut->MemberAt(2)->GetName().GetText(), "rhs");
    const XiResCOMMethod& fill = sheet.MethodAt(2);
    EXPECT_STREQ(fill->GetName().GetText(), "Fill");
    EXPECT_EQ(fill->GetMemberId(), 5);
    EXPECT_STREQ(fill->GetResultTypeName().GetText(), "Long Integer");
    ASSERT_EQ(fill->MemberCount(), 3);
    EXPECT_STREQ(fill->MemberAt(0)->GetTypeName().GetText(), "Pointer");
    EXPECT_TRUE(fill->MemberAt(1)->IsByReference());
    EXPECT_STREQ(fill->MemberAt(1)->GetTypeName().GetText(), "Short Integer Reference");
    EXPECT_FALSE(fill->MemberAt(1)->IsOptional());
    EXPECT_TRUE(fill->MemberAt(2)->IsOptional());
    EXPECT_EQ(fill->MemberAt(2)->GetType(), kVtUserDefined);
  }

  FakeObject* object_ = nullptr;
  XiCOMDispatcher dispatcher_;
};

TEST_F(DescribeTest, AnObjectIsDescribedFromItsRegisteredLibrary) {
  RegisterSheet(false);
  XiString error;
  // Creating the object also describes it: no DescribeObject call is made before the description
  // is read.
  XinDispatch* made = dispatcher_.CreateObject("Test.Sheet", error, "");
  ASSERT_EQ(made, object_);
  ASSERT_TRUE(dispatcher_.GetDescription());
  EXPECT_TRUE(dispatcher_.IsDescriptionInForce());
  EXPECT_TRUE(dispatcher_.GetDescription()->GetDisplayName().IsEmpty());
  ExpectSheet(*dispatcher_.GetDescription());
  made->Release();
}

TEST_F(DescribeTest, ALibraryRegisteredOnlyUnderWin16IsStillRead) {
  RegisterSheet(true);
  char path[260];
  ASSERT_TRUE(dispatcher_.FindTypeLibraryFile("Test.Sheet", path));
  EXPECT_STREQ(path, "/libraries/sheet.tlb");
  const XiResCOMObjectStructure described = dispatcher_.DescribeObject(object_, "Test.Sheet");
  ASSERT_TRUE(described);
  ExpectSheet(*described);
}

TEST_F(DescribeTest, TheLastVersionAndTheFirstLocaleAreTaken) {
  RegisterSheet(false);
  // Version 2.0 is chosen over 0.9, and within it locale 9, set before 409, so the path found is
  // new.tlb.
  const std::string older = "/libraries/old.tlb";
  SetAutomationRegistryValue("TypeLib\\{11B}\\0.9\\0\\win32", &older);
  const std::string newer = "/libraries/new.tlb";
  SetAutomationRegistryValue("TypeLib\\{11B}\\2.0\\9\\win32", &newer);
  const std::string other = "/libraries/other.tlb";
  SetAutomationRegistryValue("TypeLib\\{11B}\\2.0\\409\\win32", &other);
  char path[260];
  ASSERT_TRUE(dispatcher_.FindTypeLibraryFile("Test.Sheet", path));
  EXPECT_STREQ(path, "/libraries/new.tlb");
  EXPECT_FALSE(dispatcher_.LoadRegisteredTypeLibrary("Test.Sheet")) << "the file holds no library";
}

TEST_F(DescribeTest, AMissingKeyGivesNoDescriptionAndNoFailure) {
  SetAutomationRegistryValue("Test.NoClass", nullptr); // a ProgID without a "CLSID" subkey
  char path[260];
  EXPECT_FALSE(dispatcher_.FindTypeLibraryFile("Test.NoClass", path));
  EXPECT_FALSE(dispatcher_.DescribeObject(object_, "Test.NoClass"));
  EXPECT_FALSE(dispatcher_.IsDescriptionInForce());
  // Creation must still succeed and leave the error text empty, since a description is an extra to
  // the object.
  RegisterFake("Test.Plain", "{9}", object_); // a class without a library
  XiString error;
  XinDispatch* made = dispatcher_.CreateObject("Test.Plain", error, "");
  ASSERT_EQ(made, object_);
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_FALSE(dispatcher_.GetDescription());
  EXPECT_FALSE(dispatcher_.IsDescriptionInForce());
  made->Release();
  EXPECT_FALSE(dispatcher_.DescribeObject(nullptr, "Test.Plain"));
}

TEST_F(DescribeTest, AnEmbeddableObjectIsDescribedFromItsClassInformation) {
  // Nothing is registered in this test, so the description can only come from the class
  // information set here. The display text is filtered as by SetNameFromText, which drops the
  // leading 1.
  object_->SetEmbeddable(u"1 Sample Sheet 2.5", SheetClass());
  const XiResCOMObjectStructure described = dispatcher_.DescribeObject(object_, "Test.Sheet");
  ASSERT_TRUE(described);
  EXPECT_TRUE(dispatcher_.IsDescriptionInForce());
  EXPECT_STREQ(described->GetDisplayName().GetText(), "SampleSheet25");
  ExpectSheet(*described);
  // An embeddable object that names no class information has no description.
  FakeObject* bare = new FakeObject();
  bare->SetEmbeddable(u"Bare", nullptr);
  EXPECT_FALSE(dispatcher_.DescribeObject(bare, "Test.Bare"));
  // A describe call that fails also ends the description in force from the call before, while the
  // handle described still holds its own.
  EXPECT_FALSE(dispatcher_.IsDescriptionInForce());
  bare->Release();
}

} // namespace

}  // namespace xirescomobjectstructuretest
