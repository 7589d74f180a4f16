// Tests of type and variable declarations: the value-type properties, named
// type definitions read into a scope and the element writer that refuses
// keywords without a name.
#include "resources/text/XiResDeclarations.h"

#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xiresdeclarationstest {

namespace {

using namespace XiResDeclaration;

// Each template starts with its own id, so an expected text such as "602 7 Kind" shows which
// message was raised and what filled its places. An id missing from the map yields an empty
// string, so a new message needs an entry here first.
class Texts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {600, "600 %s"}, {602, "602 %s %s"}, {618, "618 %s %s"}, {625, "625 %s"}, {645, "645 %s"},
        {648, "648"},    {655, "655"},       {682, "682"},       {687, "687"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! A literal, as the expression parser hands constants over.
class Literal : public XiExprImp {
public:
  explicit Literal(const XiValue& value) : value_(value) {}
  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return value_.AsString(); }
  bool IsConstant() const override { return true; }
  // Identity, not value: two literals holding the same number are unequal, and a Clone does not
  // equal its source.
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return value_; }
  XiExpr Clone() const override { return XiExpr(new Literal(value_)); }

private:
  XiValue value_;
};

//! One child of a declaration: property id and value (a keyword by number).
struct Item {
  int32_t id;
  int32_t number;
  const char* text = nullptr; //!< the value of a name child
};

// Gives each test a small schema, a scope and an error sink. A typical test calls ReadDefinition,
// then compares Types with what reached the scope and Messages with what reached the sink.
// Expression makers and string tables are shared beyond the fixture, so TearDown puts the makers
// back and empties the tables.
class DeclarationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The copy has to be taken before the literal maker is replaced; otherwise TearDown would
    // restore the test's own maker.
    savedMakers_ = XiExprFactory::Makers();
    XiExprFactory::Makers().literal = [](const XiValue& value) { return XiExpr(new Literal(value)); };
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    sink = XiErrorGroup(new XiErrorGroupImp(0));
    scope = XiResVariableContext(new XiResVariableContextImp());
    BuildSchema();
  }
  void TearDown() override {
    ClearStringTables();
    XiExprFactory::Makers() = savedMakers_;
  }

  // The root holds TypeDef and the plain property Loose; Other and Loose stand for properties that
  // a type definition has no use for. Declaration looks its items up in TypeDef, so an id used in
  // a test case has to be added here first.
  void BuildSchema() {
    root = XiResCompositeProperty(new XiResCompositePropertyImp("Root", -1));
    typeDefinition = XiResCompositeProperty(new XiResCompositePropertyImp("TypeDef", 1050));
    const XiResKeywordProperty keyword(new XiResKeywordPropertyImp("Type", kTypeKeywordId));
    // Object is known to the schema but refused by TypeCodeOfKeyword, which gives the tests a
    // valid keyword without a type code.
    const std::vector<std::pair<const char*, int32_t>> keywords = {
        {"String", 1007}, {"ShortInt", 1008}, {"LongInt", 1009}, {"Float", 1010},   {"Double", 1011},
        {"Numeric", 1012}, {"DateTime", 1013}, {"Date", 1014},   {"Time", 1015},    {"Boolean", 1016},
        {"VarString", 1017}, {"Binary", 1066}, {"Object", 1020},
    };
    for (const auto& [name, number] : keywords)
      (void)keyword->AddKeyword(XiResKeyword(new XiResKeywordImp(name, number)));
    (void)typeDefinition->AddChild(keyword, false);
    (void)typeDefinition->AddChild(Simple("Length", kLengthId, XiResKind::Short), false);
    (void)typeDefinition->AddChild(Simple("Scale", kScaleId, XiResKind::Short), false);
    (void)typeDefinition->AddChild(Simple("Dimension", kDimensionId, XiResKind::Short), false);
    (void)typeDefinition->AddChild(Simple("Name", kNameId, XiResKind::Name), false);
    (void)typeDefinition->AddChild(Simple("Other", 1099, XiResKind::Short), false);
    (void)root->AddChild(typeDefinition, false);
    (void)root->AddChild(Simple("Loose", 1098, XiResKind::Short), false);
  }

  static XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResProperty(new XiResPropertyImp(name, id, kind));
  }

  //! A resource whose first element is a type definition with the children in
  //! the order given (by number, so that the arrival order is kept).
  XiResource Declaration(const std::vector<Item>& items) {
    const XiResNode top = XiResNodeImp::Create(root, 1, true);
    const XiResNode element = XiResNodeImp::Create(typeDefinition, 1, false);
    element->SetErrorReference(XiResErrorReference(new XiResFileReferenceImp("types.krr", 1, "")));
    (void)top->AddChild(element, true);
    for (size_t index = 0; index < items.size(); ++index) {
      const Item& item = items[index];
      const XiResBaseProperty definition = typeDefinition->FindChildById(item.id, nullptr);
      // Arrival order is the order given: every child gets the same position.
      const XiResNode child = XiResNodeImp::Create(definition, 1, false);
      if (item.text)
        (void)child->SetValue(XiValue::InitFromText(item.text));
      else
        (void)child->SetValue(XiValue::InitFromLong(item.number));
      child->SetErrorReference(XiResErrorReference(
          new XiResFileReferenceImp("types.krr", static_cast<int32_t>(index) + 2, "")));
      (void)element->AddChild(child, true);
    }
    return XiResource(new XiResourceImp(top, sink));
  }

  //! Reads the declaration's type definition into the scope.
  void ReadDefinition(const std::vector<Item>& items) {
    const XiResource resource = Declaration(items);
    // ReadTypeDefinition expects the resource to stand on the definition already. A failed
    // assertion leaves just this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(resource->Next());
    ReadTypeDefinition(*scope, *resource);
  }

  // Formats each entry as code, colon and text, in the order of the sink. If the node has an error
  // reference, its line and file come between the code and the template's text.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (int32_t index = 0; index < sink->EntryCount(); ++index) {
      const XiError entry = sink->EntryAt(index);
      messages.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
    }
    return messages;
  }

  //! "LongInt", "String(20)", "Array(5)[Array(3)[LongInt]]", with the name first when there is one.
  static std::string Describe(const XiValueType& type) {
    if (!type)
      return "none";
    std::string text = type->GetName().IsEmpty() ? "" : std::string(type->GetName().GetText()) + ":";
    text += GetValueTypeName(type->GetTypeCode(), type).GetText();
    if (type->GetLength() != 0)
      text += "(" + std::to_string(type->GetLength()) + ")";
    // LongInt with scale 2 reads "LongInt.2". For Float and Double the scale is left out, so a
    // test comparing these texts would not notice it.
    if (type->GetScale() != 0 && type->GetTypeCode() != XiTypeCode::Float &&
        type->GetTypeCode() != XiTypeCode::Double)
      text += "." + std::to_string(type->GetScale());
    // An array keeps its size as its length, so each level prints its own bound and then its
    // element, outermost first.
    if (type->GetTypeCode() == XiTypeCode::Array)
      text += "[" + Describe(type->GetElementType()) + "]";
    return text;
  }

  // Probes a fixed list of names, so the result follows this list and not the order of reading,
  // and a type under another name goes unseen. The empty name finds a type stored without one. A
  // test with a new name has to extend the list.
  std::vector<std::string> Types() const {
    std::vector<std::string> types;
    for (const char* name : {"", "Code", "Amount", "Grid", "Flag"}) {
      const XiValueType type = scope->FindType(name);
      if (type)
        types.push_back(Describe(type));
    }
    return types;
  }

  XiErrorGroup sink;
  XiResVariableContext scope;
  XiResCompositeProperty root;
  XiResCompositeProperty typeDefinition;

private:
  XiExprNodeMakers savedMakers_;
};

// ---------------------------------------------------------------- type definitions

struct DefinitionCase {
  const char* title;
  std::vector<Item> items;
  std::vector<std::string> types;    //!< the scope's types afterwards
  std::vector<std::string> messages;
};

class TypeDefinitionTest : public DeclarationTest, public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(TypeDefinitionTest, ReadsIntoTheScope) {
  const DefinitionCase& test = GetParam();
  ReadDefinition(test.items);
  EXPECT_EQ(Types(), test.types) << test.title;
  EXPECT_EQ(Messages(), test.messages) << test.title;
}

// The type is built child by child in the order given. A type keyword starts afresh and drops an
// earlier length or name, so a name before it leaves the type unnamed. A bad child is reported and
// skipped: -4 followed by 4 still ends as String(4). A fault of the whole type, such as a String
// without length, keeps it out of the scope. The first Dimension becomes the outermost array.
const DefinitionCase kTypeDefinitionCases[] = {
    DefinitionCase{"keyword, length, name",
                   {{kTypeKeywordId, 1007}, {kLengthId, 20}, {kNameId, 0, "Code"}},
                   {"Code:String(20)"},
                   {}},
    DefinitionCase{"a name before the keyword is ignored",
                   {{kNameId, 0, "Code"}, {kTypeKeywordId, 1007}, {kLengthId, 20}},
                   {"String(20)"},
                   {}},
    DefinitionCase{"String without length",
                   {{kTypeKeywordId, 1007}, {kNameId, 0, "Code"}},
                   {},
                   {"101: Error in line 1 of file types.krr: 682"}},
    DefinitionCase{"VarString with length",
                   {{kTypeKeywordId, 1017}, {kLengthId, 10}, {kNameId, 0, "Code"}},
                   {},
                   {"101: Error in line 1 of file types.krr: 687"}},
    DefinitionCase{"length before any keyword",
                   {{kLengthId, 8}, {kTypeKeywordId, 1009}, {kNameId, 0, "Amount"}},
                   {"Amount:LongInt"},
                   {"101: Error in line 2 of file types.krr: 648"}},
    DefinitionCase{"the keyword drops what came before",
                   {{kTypeKeywordId, 1009}, {kLengthId, 9}, {kTypeKeywordId, 1009}, {kNameId, 0, "Amount"}},
                   {"Amount:LongInt"},
                   {}},
    DefinitionCase{"scale",
                   {{kTypeKeywordId, 1009}, {kScaleId, 2}, {kNameId, 0, "Amount"}},
                   {"Amount:LongInt.2"},
                   {}},
    DefinitionCase{"three dimensions",
                   {{kTypeKeywordId, 1009},
                    {kDimensionId, 5},
                    {kDimensionId, 3},
                    {kDimensionId, 2},
                    {kNameId, 0, "Grid"}},
                   {"Grid:Array(5)[Array(3)[Array(2)[LongInt]]]"},
                   {}},
    DefinitionCase{"a dimension of 0",
                   {{kTypeKeywordId, 1009}, {kDimensionId, 0}, {kNameId, 0, "Amount"}},
                   {"Amount:LongInt"},
                   {"101: Error in line 3 of file types.krr: 602 \"0\" Dimension"}},
    DefinitionCase{"a negative length",
                   {{kTypeKeywordId, 1007}, {kLengthId, -4}, {kLengthId, 4}, {kNameId, 0, "Code"}},
                   {"Code:String(4)"},
                   {"101: Error in line 3 of file types.krr: 602 \"-4\" Length"}},
    DefinitionCase{"a keyword without a type code",
                   {{kTypeKeywordId, 1020}, {kTypeKeywordId, 1016}, {kNameId, 0, "Flag"}},
                   {"Flag:Boolean"},
                   {"101: Error in line 2 of file types.krr: 602 Object Type"}},
    DefinitionCase{"an unexpected property",
                   {{kTypeKeywordId, 1016}, {1099, 1}, {kNameId, 0, "Flag"}},
                   {"Flag:Boolean"},
                   {"101: Error in line 3 of file types.krr: 618 Other TypeDef"}},
    DefinitionCase{"no type at all", {{kNameId, 0, "Code"}}, {}, {}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeDefinitionTest,
    ::testing::ValuesIn(kTypeDefinitionCases));

// Gives a child the id of the type keyword but the plain kind Short. As a keyword 1007 would mean
// String, yet no type may reach the scope. The node has no error reference, so its messages carry
// no line or file.
TEST_F(DeclarationTest, TypeKeywordOfAnotherKindIsRefused) {
  const XiResource resource = Declaration({});
  const XiResNode element = resource->GetRoot()->ChildAt(0);
  const XiResNode wrong = XiResNodeImp::Create(Simple("Type", kTypeKeywordId, XiResKind::Short), 1, false);
  (void)wrong->SetValue(XiValue::InitFromLong(1007));
  (void)element->AddChild(wrong, true);
  ASSERT_TRUE(resource->Next());
  ReadTypeDefinition(*scope, *resource);
  EXPECT_EQ(scope->GetTypeCount(), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: 625 Type", "101: 602 \"1007\" Type"}));
}

// Both reads share the scope, and the names differ just in case. The later LongInt must not
// replace the String(5), and the message gives the spelling that was refused.
TEST_F(DeclarationTest, DuplicateNameInOtherCaseKeepsTheFirst) {
  ReadDefinition({{kTypeKeywordId, 1007}, {kLengthId, 5}, {kNameId, 0, "Code"}});
  ReadDefinition({{kTypeKeywordId, 1009}, {kNameId, 0, "CODE"}});
  EXPECT_EQ(Types(), std::vector<std::string>{"Code:String(5)"});
  ASSERT_EQ(Messages().size(), 1u);
  // The text "645 CODE" has eight characters, so this compares the end of the message and leaves
  // out its line and file.
  EXPECT_EQ(Messages()[0].substr(Messages()[0].size() - 8), "645 CODE");
}

// Loose has no children to read, so the reader has to report it by name and leave the scope empty.
TEST_F(DeclarationTest, DefinitionMustBeAComposite) {
  const XiResNode top = XiResNodeImp::Create(root, 1, true);
  const XiResNode loose = XiResNodeImp::Create(root->FindChildById(1098, nullptr), 2, false);
  (void)loose->SetValue(XiValue::InitFromLong(1));
  (void)top->AddChild(loose, true);
  const XiResource resource(new XiResourceImp(top, sink));
  ASSERT_TRUE(resource->Next());
  ReadTypeDefinition(*scope, *resource);
  EXPECT_EQ(scope->GetTypeCount(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 600 Loose"});
}

// ReadTypeDefinition must consume the definition with its children and no more. The caller's next
// step then lands on the sibling Loose, and the one after that finds the end.
TEST_F(DeclarationTest, ReadingGoesOnAfterTheDefinition) {
  const XiResource resource = Declaration({{kTypeKeywordId, 1016}, {kNameId, 0, "Flag"}});
  const XiResNode loose = XiResNodeImp::Create(root->FindChildById(1098, nullptr), 2, false);
  (void)resource->GetRoot()->AddChild(loose, true);
  ASSERT_TRUE(resource->Next());
  ReadTypeDefinition(*scope, *resource);
  ASSERT_TRUE(resource->Next());
  EXPECT_EQ(resource->GetPropertyId(), 1098);
  EXPECT_FALSE(resource->Next());
}

// ReadValueTypeProperty answers false for a property that is not its own and reports nothing.
// ReadTypeDefinition, given the same property 1099, reports it with message 618.
TEST_F(DeclarationTest, OtherPropertiesAreLeftToTheCaller) {
  const XiResource resource = Declaration({{1099, 1}});
  ASSERT_TRUE(resource->Next());
  ASSERT_TRUE(resource->Next());
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Date);
  // Comparing the object itself shows that the type was not even replaced by an equal one.
  const XiValueTypeImp* before = type.Get();
  EXPECT_FALSE(ReadValueTypeProperty(*resource, type));
  EXPECT_EQ(type.Get(), before);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DeclarationTest, EveryKeywordGivesItsTypeCode) {
  const std::vector<std::pair<int32_t, XiTypeCode>> table = {
      {1007, XiTypeCode::String},   {1008, XiTypeCode::ShortInt}, {1009, XiTypeCode::LongInt},
      {1010, XiTypeCode::Float},    {1011, XiTypeCode::Double},   {1012, XiTypeCode::Numeric},
      {1013, XiTypeCode::DateTime}, {1014, XiTypeCode::Date},     {1015, XiTypeCode::Time},
      {1016, XiTypeCode::Boolean},  {1017, XiTypeCode::VarString}, {1066, XiTypeCode::Binary},
  };
  for (const auto& [keyword, code] : table) {
    XiTypeCode found = XiTypeCode::Open;
    EXPECT_TRUE(TypeCodeOfKeyword(keyword, found)) << keyword;
    EXPECT_EQ(found, code) << keyword;
  }
  XiTypeCode untouched = XiTypeCode::Open;
  // Numbers just outside 1007 to 1017 and on both sides of 1066, together with 0 and the Object
  // keyword. On refusal the output must keep its value, which is why one variable serves the whole
  // loop.
  for (const int32_t keyword : {0, 1006, 1018, 1020, 1065, 1067}) {
    EXPECT_FALSE(TypeCodeOfKeyword(keyword, untouched)) << keyword;
    EXPECT_EQ(untouched, XiTypeCode::Open);
  }
}

// Here the definition passes through the character stream, the parser and the resource instead of
// being built from nodes by hand, and it must end up in the scope in the same way.
TEST_F(DeclarationTest, DefinitionReadFromTheTextForm) {
  const XiResStringStream text(
      new XiResStringStreamImp("TypeDef {\n  Type( String )\n  Length( 12 )\n  Name( Code )\n}\n", sink));
  const XiResStream parse(new XiResParseImp(XiResCharStream(text.Get()), sink, false));
  const XiResource resource(new XiResourceImp(parse, root, scope, sink, nullptr, false, true));
  ASSERT_TRUE(resource->Next());
  ReadTypeDefinition(*scope, *resource);
  EXPECT_EQ(Types(), std::vector<std::string>{"Code:String(12)"});
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// ---------------------------------------------------------------- writing

class DeclarationWriterTest : public DeclarationTest {
protected:
  void SetUp() override {
    // The base has to run first: it creates the root to which Holder is added, and GoogleTest
    // calls just the most derived SetUp.
    DeclarationTest::SetUp();
    holder = XiResCompositeProperty(new XiResCompositePropertyImp("Holder", 1003));
    const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", 1028));
    (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp("Plain", 1)));
    (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp("Fancy", 2)));
    (void)holder->AddChild(kind, false);
    (void)holder->AddChild(Simple("Name", kNameId, XiResKind::Name), false);
    (void)root->AddChild(holder, false);
  }

  //! Writes one value into the Kind element; the stored number or -1.
  int32_t WriteKind(const XiValue& value, bool& accepted) {
    // A new node writer for each call, so a value stored earlier cannot be mistaken for the result
    // of this one.
    XiResNodeWriter nodes(root);
    XiResDeclarationWriter writer(nodes, sink);
    EXPECT_TRUE(writer.BeginById(1003));
    EXPECT_TRUE(writer.BeginById(1028));
    accepted = writer.AddValue(value);
    (void)writer.End(1003);
    const XiResNode element = nodes.GetRoot()->ChildAt(0)->FindChildById(1028);
    // A missing element, a missing value and a null value count as nothing stored. None of the
    // tests writes -1, so it cannot be confused with a stored number.
    return element && element->GetValue() && !element->GetValue()->IsNull() ? element->GetValue().AsLong() : -1;
  }

  XiResCompositeProperty holder;
};

TEST_F(DeclarationWriterTest, KeywordByNumberWithAName) {
  bool accepted = false;
  EXPECT_EQ(WriteKind(XiValue::InitFromLong(2), accepted), 2);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(Messages().empty());
}

// The name is found without regard to case, and what gets stored is the keyword's number, here 2
// for Fancy.
TEST_F(DeclarationWriterTest, KeywordByName) {
  bool accepted = false;
  EXPECT_EQ(WriteKind(XiValue::InitFromString("fancy"), accepted), 2);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(Messages().empty());
}

struct RefusedKeyword {
  XiValue value;
  const char* message;
};

TEST_F(DeclarationWriterTest, KeywordsWithoutANameAreRefused) {
  // 65538 is 65536 + 2, so its low 16 bits equal the number of Fancy; a check that narrowed the
  // value to 16 bits first would accept it. The other entries are two numbers and a name that Kind
  // does not define.
  const std::vector<RefusedKeyword> cases = {
      {XiValue::InitFromLong(7), "101: 602 7 Kind"},
      {XiValue::InitFromLong(65538), "101: 602 65538 Kind"},
      {XiValue::InitFromLong(0), "101: 602 0 Kind"},
      {XiValue::InitFromString("Nowhere"), "101: 602 Nowhere Kind"},
  };
  for (const RefusedKeyword& refused : cases) {
    // The rounds share one sink; without this the second round would find two messages.
    sink->Clear();
    bool accepted = true;
    EXPECT_EQ(WriteKind(refused.value, accepted), -1) << refused.message;
    EXPECT_FALSE(accepted) << refused.message;
    EXPECT_EQ(Messages(), std::vector<std::string>{refused.message});
  }
}

// The value of a property without keywords reaches the tree as given. An unknown id is refused by
// BeginById without an entry in the sink, and the writer remains usable afterwards.
TEST_F(DeclarationWriterTest, OtherElementsPassThrough) {
  XiResNodeWriter nodes(root);
  XiResDeclarationWriter writer(nodes, sink);
  EXPECT_TRUE(writer.BeginById(1003));
  EXPECT_TRUE(writer.BeginById(kNameId));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromString("Total")));
  EXPECT_FALSE(writer.BeginById(4711));
  // Closes Holder by its id although Name inside it was not ended on its own.
  EXPECT_TRUE(writer.End(1003));
  const XiResNode name = nodes.GetRoot()->ChildAt(0)->FindChildById(kNameId);
  ASSERT_TRUE(name);
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Total");
  EXPECT_TRUE(Messages().empty());
}

} // namespace

}  // namespace xiresdeclarationstest
