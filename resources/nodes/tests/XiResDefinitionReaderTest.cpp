/*
 * Checks how ReadDefinition turns the elements of a script definition into simple, keyword or
 * composite schema properties. Most tests describe the elements as a tree of El values;
 * DefinitionReading writes that tree with a node writer, reads it back through a XiResource and
 * adds each result to root, which also settles includes by name. Messages gather in sink and
 * mostly carry the line that Write gave to the element, so the expected line numbers depend on the
 * order of elements in a test. The last test starts from text instead, with the parser and the
 * built-in definition schema.
 */
#include "resources/nodes/XiResSchema.h"

#include "core/XiErrorGroup.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"
#include "resources/tests/ResTestSupport.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using restest::CatalogueTexts;

//! One element of a script definition: a named value or a composite.
struct El {
  std::string name;
  // Written only when composite is false; a composite leaves it at its default.
  XiValue value;
  // A vector of the still incomplete El is allowed as a member since C++17.
  std::vector<El> children;
  // Kept apart from children, so that a composite without children is still written as a composite
  // and not as a value.
  bool composite = false;
};

// The type of the second argument picks the overload. A string literal lands here and not at bool,
// because turning an array into a pointer ranks above a conversion to bool; 40 goes to int, true
// to bool, and a braced list of elements to the vector.
El E(const char* name, const char* text) { return El{name, XiValue::InitFromText(text), {}, false}; }
El E(const char* name, int number) { return El{name, XiValue::InitFromLong(number), {}, false}; }
El E(const char* name, bool flag) { return El{name, XiValue::InitFromBool(flag ? 1 : 0), {}, false}; }
El E(const char* name, std::vector<El> children) { return El{name, XiValue(), std::move(children), true}; }

//! A definition element with the given children.
El Property(std::vector<El> children) { return E("Property", std::move(children)); }
// Counts as three elements, and so as three lines, when the line of a later element is worked out.
El Keyword(const char* name, int number) { return E("Keyword", {E("Name", name), E("Id", number)}); }

//! The definition schema the test files are read with, named in English. Every
//! child shares one position, so elements stay in the order they are written.
class DefinitionSchema {
public:
  // Uses EXPECT and not ASSERT for its checks, as ASSERT returns from the function and cannot be
  // used in a constructor. The two composites below are built by their member initialisers before
  // this body runs.
  DefinitionSchema() {
    Add(top, property);
    // A simple element beside the definitions, for the test that hands ReadDefinition something
    // that is no composite.
    Add(top, Simple("Note", 97, XiResKind::String));
    Add(property, Simple("Name", 2, XiResKind::Name));
    Add(property, Simple("Include", 6, XiResKind::Name));
    Add(property, Simple("Id", 3, XiResKind::Short));
    Add(property, Simple("Text", 19, XiResKind::String));
    Add(property, Simple("Text32", 32, XiResKind::String));
    Add(property, Simple("Number44", 44, XiResKind::Short));
    const std::pair<const char*, int32_t> flags[] = {{"Multiple", 5},  {"Required", 20}, {"Option21", 21},
                                                     {"Label", 22},    {"Option35", 35}, {"Hidden", 36},
                                                     {"Stray", 99}};
    // Stray, like Block further down, is known to this schema but not to ReadDefinition. It can
    // therefore be written and read, and the 618 message comes from the definition reader and not
    // from a failed lookup here.
    for (const auto& [name, id] : flags)
      Add(property, Simple(name, id, XiResKind::Bool));
    Add(property, TypeKeywords());
    Add(property, KeywordElement());
    const XiResCompositeProperty block(new XiResCompositePropertyImp("Block", 98));
    Add(block, Simple("Stray", 99, XiResKind::Bool));
    Add(property, block);
    // Definitions nest to any depth through this second "Property" element. It has the same name
    // and id as the outer one and includes the outer one's children, itself among them, so
    // property need not be added as a child of itself.
    const XiResCompositeProperty nested(new XiResCompositePropertyImp("Property", 1));
    EXPECT_TRUE(nested->AddInclude(property, 1));
    Add(property, nested);
    const XiResCompositeProperty group(new XiResCompositePropertyImp("Alternatives", 29));
    // A group offers Include directly and everything else through the include of property. That is
    // how a wrong element such as Name can be written into a group and reach the reader, which
    // then has to report it.
    Add(group, Simple("Include", 6, XiResKind::Name));
    EXPECT_TRUE(group->AddInclude(property, 1));
    Add(property, group);
  }

  XiResCompositeProperty top{new XiResCompositePropertyImp("Definitions", 0)};
  XiResCompositeProperty property{new XiResCompositePropertyImp("Property", 1)};

private:
  // The true keeps the children at one shared position. The definitions under test are added to
  // root with false.
  static void Add(const XiResBaseProperty& parent, const XiResBaseProperty& child) {
    EXPECT_TRUE(parent->AddChild(child, true));
  }
  static XiResBaseProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResBaseProperty(new XiResPropertyImp(name, id, kind));
  }
  // The words that a Type element may hold, with the numbers the definition reader gets for them.
  // "Unknown" is listed as well, so the schema accepts it and the refusal with 602 is left to the
  // reader.
  static XiResBaseProperty TypeKeywords() {
    const XiResKeywordProperty type(new XiResKeywordPropertyImp("Type", 4));
    const std::pair<const char*, int32_t> keywords[] = {
        {"Composite", 10}, {"NameType", 11}, {"Short", 12},    {"Long", 13},
        {"Double", 31},    {"String", 14},   {"Bool", 15},     {"Unknown", 39},
        {"Expression", 17}, {"OptionalExpression", 33}, {"TextOnly", 16}, {"Argument", 45}};
    for (const auto& [name, number] : keywords)
      EXPECT_TRUE(type->AddKeyword(XiResKeyword(new XiResKeywordImp(name, number))));
    return type;
  }
  // The four children that a keyword definition reads, plus Stray to provoke a 618 message inside
  // a keyword.
  static XiResBaseProperty KeywordElement() {
    const XiResCompositeProperty keyword(new XiResCompositePropertyImp("Keyword", 7));
    Add(keyword, Simple("Name", 2, XiResKind::Name));
    Add(keyword, Simple("Id", 3, XiResKind::Short));
    Add(keyword, Simple("Text", 19, XiResKind::String));
    Add(keyword, Simple("Hidden", 36, XiResKind::Bool));
    Add(keyword, Simple("Stray", 99, XiResKind::Bool));
    return keyword;
  }
};

//! Writes a script definition with the node writer, each element on a line of
//! its own in "defs.krr", and reads it into a schema root the way a script
//! definition is read: each top-level element through ReadDefinition, added to
//! the root, and the pending includes reported at the end.
class DefinitionReading : public ::testing::Test {
protected:
  //! Reads the definitions; answers whether unresolved includes were reported.
  bool Read(const std::vector<El>& elements) {
    // Builds a node tree from the elements, then walks its top level. Each definition is added to
    // root before the next is read, so an include can find composites written earlier at once, and
    // one written later settles the include when it is added. Pending includes must be reported
    // last, when no further definition can settle them. The walk has to use the same sink that
    // Messages reads.
    XiResNodeWriter writer(meta.top);
    int32_t line = 0;
    Write(writer, elements, line);
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    while (reader->Next())
      EXPECT_TRUE(root->AddChild(ReadDefinition(*reader, root), false));
    return root->ReportPendingIncludes();
  }

  //! The definition of that name among the root's children.
  XiResBaseProperty Definition(const char* name) const { return root->FindChild(name, nullptr); }

  XiResCompositeProperty CompositeNamed(const char* name) const {
    // Empty when the definition has turned into another class, which is why tests check the result
    // before they use it.
    return XiResCompositeProperty::Cast(Definition(name));
  }

  // The parent must exist in root, as it is used unchecked. The child may also come from an
  // include; its position is then the one it has within the parent. A child that is not found
  // fails the test and leaves -1.
  int32_t PositionIn(const char* parent, const char* child) const {
    int32_t position = -1;
    EXPECT_TRUE(Definition(parent)->FindChild(child, &position)) << parent << "." << child;
    return position;
  }

  std::vector<std::string> Messages() const { return restest::Entries(sink); }

  static std::string At(int32_t line, const std::string& message) {
    return "101: Error in line " + std::to_string(line) + " of file defs.krr: " + message;
  }

  // Each text is its own number followed by its arguments, so an expected message such as "618
  // Stray Keyword" checks which text was chosen and in which order the arguments went in. It is
  // the first member, hence built before and destroyed after the schema, the sink and root.
  CatalogueTexts texts{{{600, "600 %s"},
                        {602, "602 %s %s"},
                        {604, "604 %s %s"},
                        {618, "618 %s %s"},
                        {619, "619 %s"},
                        {625, "625 %s"}}};
  DefinitionSchema meta;
  XiErrorGroup sink{new XiErrorGroupImp(0)};
  // Every definition ends up here, and it is also passed to ReadDefinition, so that includes at
  // any depth are looked up among its children.
  XiResCompositeProperty root{new XiResCompositePropertyImp()};

private:
  // Returns void because ASSERT needs that. A failed ASSERT leaves only the current level of the
  // recursion; the callers carry on.
  static void Write(XiResNodeWriter& writer, const std::vector<El>& elements, int32_t& line) {
    for (const El& element : elements) {
      ASSERT_TRUE(writer.BeginByName(element.name.c_str())) << element.name;
      writer.GetCurrent()->SetErrorReference(
          XiResErrorReference(new XiResFileReferenceImp("defs.krr", ++line, XiString())));
      if (!element.composite) {
        // The value completes a simple element, so no EndByName follows for it.
        ASSERT_TRUE(writer.AddValue(element.value)) << element.name;
        continue;
      }
      Write(writer, element.children, line);
      (void)writer.EndByName(element.name.c_str()); // closes the composite whatever it answers
    }
  }
};

TEST_F(DefinitionReading, NameIdAndTypeStringGiveASimpleStringProperty) {
  EXPECT_FALSE(Read({Property({E("Name", "Caption"), E("Id", 40), E("Type", "String")})}));
  // Looked up in lower case on purpose: names are found whatever their case, while GetName keeps
  // the spelling of the definition.
  const XiResBaseProperty caption = Definition("caption");
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->IsKindOf(XiResPropertyImp::StaticClassId()));
  EXPECT_EQ(caption->GetKind(), XiResKind::String);
  EXPECT_EQ(caption->GetId(), 40);
  EXPECT_STREQ(caption->GetName().GetText(), "Caption");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

struct TypeCase {
  // The word given to Type; the remaining fields are what the finished property must answer.
  const char* keyword;
  XiResKind kind;
  bool composite;
  bool expressionMayBeEmpty;
  bool argumentRequired;
};

// Lets GoogleTest print the keyword of a failing case instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TypeCase& typeCase) { return out << typeCase.keyword; }

// Adds only the parameter interface, because DefinitionReading already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class TypeKeyword : public DefinitionReading, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeKeyword, GivesTheKindAndFlags) {
  const TypeCase& param = GetParam();
  (void)Read({Property({E("Name", "Field"), E("Id", 40), E("Type", param.keyword)})});
  const XiResBaseProperty field = Definition("Field");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->GetKind(), param.kind);
  // A definition is either composite or simple here, so the two class checks must give opposite
  // answers.
  EXPECT_EQ(field->IsKindOf(XiResCompositePropertyImp::StaticClassId()), param.composite);
  EXPECT_EQ(field->IsKindOf(XiResPropertyImp::StaticClassId()), !param.composite);
  EXPECT_EQ(field->IsExpressionMayBeEmpty(), param.expressionMayBeEmpty);
  EXPECT_EQ(field->IsArgumentRequired(), param.argumentRequired);
  EXPECT_EQ(field->GetId(), 40) << "the replacement keeps the id";
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

const TypeCase kAllKnownCases[] = {
    TypeCase{"Composite", XiResKind::Composite, true, false, false},
    TypeCase{"NameType", XiResKind::Name, false, false, false},
    TypeCase{"Short", XiResKind::Short, false, false, false},
    TypeCase{"Long", XiResKind::Long, false, false, false},
    TypeCase{"String", XiResKind::String, false, false, false},
    TypeCase{"Bool", XiResKind::Bool, false, false, false},
    TypeCase{"TextOnly", XiResKind::TextOnly, false, false, false},
    TypeCase{"Expression", XiResKind::Expression, false, false, false},
    TypeCase{"Double", XiResKind::Double, false, false, false},
    TypeCase{"OptionalExpression", XiResKind::Expression, false, true, false},
    TypeCase{"Argument", XiResKind::Expression, false, false, true}};

INSTANTIATE_TEST_SUITE_P(
    AllKnown, TypeKeyword,
    ::testing::ValuesIn(kAllKnownCases));

TEST_F(DefinitionReading, UnknownTypeKeywordIsRefusedWith602AndTheKindStays) {
  (void)Read({Property({E("Name", "Field"), E("Type", "Long"), E("Type", "Unknown")})});
  EXPECT_EQ(Definition("Field")->GetKind(), XiResKind::Long);
  EXPECT_EQ(Messages(), std::vector<std::string>{At(4, "602 Unknown Type")});
}

TEST_F(DefinitionReading, EveryBasePropertyIsRead) {
  (void)Read({Property({E("Name", "Field"), E("Id", 41), E("Text", "second"), E("Hidden", true),
                        E("Multiple", true), E("Required", true), E("Option21", true),
                        E("Label", true), E("Text32", "third"), E("Option35", true),
                        E("Number44", 7), E("Type", "Bool")})});
  // Type was written last, so all the values checked here were read before it and have to survive
  // the change of kind.
  const XiResBaseProperty field = Definition("Field");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->GetId(), 41);
  EXPECT_STREQ(field->GetText().GetText(), "second");
  EXPECT_TRUE(field->IsHidden());
  EXPECT_TRUE(field->IsMultiple());
  EXPECT_TRUE(field->IsRequired());
  EXPECT_TRUE(field->GetOption21());
  EXPECT_TRUE(field->IsLabel());
  EXPECT_STREQ(field->GetText32().GetText(), "third");
  EXPECT_TRUE(field->GetOption35());
  EXPECT_EQ(field->GetNumber44(), 7);
  EXPECT_EQ(field->GetKind(), XiResKind::Bool);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, KeywordElementsMakeAKeywordPropertyWhateverTheTypeSaidBefore) {
  (void)Read({Property({E("Name", "Align"), E("Id", 42), E("Type", "String"), E("Multiple", true),
                        Keyword("Left", 1), Keyword("Right", 2)})});
  const XiResBaseProperty align = Definition("Align");
  ASSERT_TRUE(align);
  EXPECT_TRUE(align->IsKindOf(XiResKeywordPropertyImp::StaticClassId()));
  EXPECT_EQ(align->GetKind(), XiResKind::Keyword);
  EXPECT_EQ(align->GetId(), 42);
  EXPECT_TRUE(align->IsMultiple()) << "kept by the replacement";
  // The keyword is found in another case than it was written in.
  EXPECT_EQ(align->GetKeywordNumber("right"), 2);
  // 1 is the number of Left, the keyword written first.
  EXPECT_EQ(align->GetDefaultKeywordNumber(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, TypeAfterAKeywordElementIsUnexpected) {
  (void)Read({Property({E("Name", "Align"), Keyword("Left", 1), E("Type", "Composite")})});
  EXPECT_EQ(Definition("Align")->GetKind(), XiResKind::Keyword);
  EXPECT_EQ(Messages(), std::vector<std::string>{At(6, "618 Type Property")});
}

TEST_F(DefinitionReading, KeywordElementReadsItsFourPropertiesAndReportsOthers) {
  (void)Read({Property({E("Name", "Align"),
                        E("Keyword", {E("Name", "Left"), E("Id", 1), E("Text", "to the left"),
                                      E("Hidden", true), E("Stray", true)}),
                        Keyword("Right", 2), Keyword("LEFT", 3)})});
  const XiResBaseProperty align = Definition("Align");
  ASSERT_TRUE(align);
  const XiResKeyword left = align->FindKeyword("left");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetId(), 1) << "a repeated keyword name keeps the first";
  EXPECT_STREQ(left->GetText().GetText(), "to the left");
  EXPECT_TRUE(left->IsHidden());
  XiStringArray names(10);
  align->CollectKeywordNames(names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_STREQ(names.SlotAt(0)->GetText(), "Right");
  EXPECT_EQ(Messages(), std::vector<std::string>{At(8, "618 Stray Keyword")});
}

TEST_F(DefinitionReading, ChildDefinitionsMakeACompositeNumberedInOrder) {
  (void)Read({Property({E("Name", "Form"), E("Id", 50),
                        Property({E("Name", "Title"), E("Id", 51), E("Type", "String")}),
                        Property({E("Name", "Width"), E("Id", 52), E("Type", "Short")}),
                        E("Type", "Composite")})});
  const XiResCompositeProperty form = CompositeNamed("Form");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->GetId(), 50);
  // Type Composite comes after the children here. It agrees with what the definition has already
  // become, so it neither drops them nor gives a message.
  EXPECT_EQ(form->CountChildren(), 2);
  EXPECT_EQ(PositionIn("Form", "Title"), 1);
  EXPECT_EQ(PositionIn("Form", "Width"), 2);
  EXPECT_EQ(form->FindChild("width", nullptr)->GetKind(), XiResKind::Short);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, CompositeTypeOtherThanCompositeIsReportedWithoutAPlace) {
  (void)Read({Property({E("Name", "Form"), E("Type", "Composite"), E("Type", "String")})});
  const XiResCompositeProperty form = CompositeNamed("Form");
  ASSERT_TRUE(form) << "the definition stays a composite";
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 600 Type"});
}

TEST_F(DefinitionReading, AKeywordElementAfterChildDefinitionsDropsTheChildren) {
  (void)Read({Property({E("Name", "Mixed"), E("Required", true), Property({E("Name", "Child")}),
                        Keyword("Only", 1)}),
              Property({E("Name", "Other"), Keyword("Gone", 1), Property({E("Name", "Kept")})})});
  // The later sort of element wins in both directions, and without a message: a keyword after
  // children gives a keyword property, children after a keyword give a composite. Values common to
  // both, such as Required, are carried over.
  const XiResBaseProperty mixed = Definition("Mixed");
  EXPECT_TRUE(mixed->IsKindOf(XiResKeywordPropertyImp::StaticClassId()));
  EXPECT_TRUE(mixed->IsRequired());
  EXPECT_FALSE(mixed->FindChild("Child", nullptr));
  EXPECT_EQ(mixed->GetKeywordNumber("Only"), 1);
  const XiResBaseProperty other = Definition("Other");
  EXPECT_TRUE(other->IsKindOf(XiResCompositePropertyImp::StaticClassId()));
  EXPECT_FALSE(other->FindKeyword("Gone"));
  EXPECT_TRUE(other->FindChild("Kept", nullptr));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, AlternativesShareOnePositionAndTheNextDefinitionTakesTheNext) {
  (void)Read({Property({E("Name", "Form"), Property({E("Name", "Head")}),
                        E("Alternatives", {Property({E("Name", "Red")}), Property({E("Name", "Green")}),
                                           Property({E("Name", "Blue")})}),
                        Property({E("Name", "Tail")})})});
  // Head takes 1, the whole group takes 2 however many definitions it holds, and Tail continues
  // with 3, which leaves 4 as the next free position.
  EXPECT_EQ(PositionIn("Form", "Head"), 1);
  EXPECT_EQ(PositionIn("Form", "Red"), 2);
  EXPECT_EQ(PositionIn("Form", "Green"), 2);
  EXPECT_EQ(PositionIn("Form", "Blue"), 2);
  EXPECT_EQ(PositionIn("Form", "Tail"), 3);
  EXPECT_EQ(CompositeNamed("Form")->GetNextPosition(), 4);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, AnIncludeInAGroupSharesItsPosition) {
  (void)Read({Property({E("Name", "Base"), Property({E("Name", "X")}), Property({E("Name", "Y")})}),
              Property({E("Name", "Form"), Property({E("Name", "Head")}),
                        E("Alternatives", {E("Include", "Base"), Property({E("Name", "Other")})}),
                        Property({E("Name", "Tail")})})});
  EXPECT_EQ(CompositeNamed("Form")->IncludeCount(), 1);
  EXPECT_EQ(PositionIn("Form", "Other"), 2);
  EXPECT_EQ(PositionIn("Form", "X"), 2) << "include position 2 + inner 1 - 1";
  // Y is second in Base, so 2 + 2 - 1 = 3. Tail has 3 as well, since an include moves the next
  // position on by one only, whatever the number of children it brings in.
  EXPECT_EQ(PositionIn("Form", "Y"), 3);
  EXPECT_EQ(PositionIn("Form", "Tail"), 3);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, AnythingButDefinitionsAndIncludesInAGroupIsUnexpected) {
  (void)Read({Property({E("Name", "Form"), E("Alternatives", {E("Name", "Wrong"), Property({E("Name", "Red")})})})});
  // The Name inside the group must not rename the definition around it.
  EXPECT_STREQ(Definition("Form")->GetName().GetText(), "Form");
  // The refused element uses up no position, so Red still gets the first.
  EXPECT_EQ(PositionIn("Form", "Red"), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{At(4, "618 Name Alternatives")});
}

TEST_F(DefinitionReading, IncludeOfAnEarlierCompositeIsMadeAtOnce) {
  (void)Read({Property({E("Name", "Base"), Property({E("Name", "X")}), Property({E("Name", "Y")})}),
              Property({E("Name", "Form"), Property({E("Name", "Head")}), E("Include", "base"),
                        Property({E("Name", "Tail")})})});
  const XiResCompositeProperty form = CompositeNamed("Form");
  ASSERT_TRUE(form);
  // The include names "base" while the definition is called "Base"; the lookup ignores case.
  EXPECT_EQ(form->IncludeCount(), 1);
  EXPECT_EQ(PositionIn("Form", "Head"), 1);
  EXPECT_EQ(PositionIn("Form", "X"), 2);
  EXPECT_EQ(PositionIn("Form", "Tail"), 3);
  // The composite was already in root, so the include never had to wait.
  EXPECT_EQ(root->PendingIncludeCount(), 0);
}

TEST_F(DefinitionReading, IncludeOfALaterCompositeIsResolvedWhenItIsAdded) {
  // False means that nothing was left to report: adding Later to root settled the include that
  // Form was waiting for.
  EXPECT_FALSE(Read({Property({E("Name", "Form"), E("Include", "Later"), Property({E("Name", "Tail")})}),
                     Property({E("Name", "Later"), Property({E("Name", "X")})})}));
  const XiResCompositeProperty form = CompositeNamed("Form");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->IncludeCount(), 1);
  EXPECT_EQ(PositionIn("Form", "X"), 1);
  // The include holds position 1 from the moment it is read, even though its target is not known
  // yet. Otherwise Tail would have taken 1 and X would come after it.
  EXPECT_EQ(PositionIn("Form", "Tail"), 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, IncludeOfANestedDefinitionIsResolvedByTheRoot) {
  (void)Read({Property({E("Name", "Form"), Property({E("Name", "Panel"), E("Include", "Later")})}),
              Property({E("Name", "Later"), Property({E("Name", "X")})})});
  // Panel never becomes a child of root itself. Its include is still settled when Later is added
  // to root, because ReadDefinition was given root for the nested definitions too.
  const XiResBaseProperty panel = Definition("Form")->FindChild("Panel", nullptr);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->FindChild("X", nullptr));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DefinitionReading, IncludeNeverDefinedIsReportedOnceWith604) {
  EXPECT_TRUE(Read({Property({E("Name", "Form"), E("Include", "Missing")}),
                    Property({E("Name", "Other"), Property({E("Name", "Missing2")})})}));
  // The arguments are the missing name and then the composite that asked for it. Like 600, the
  // message has no place.
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 604 Missing Form"});
  EXPECT_EQ(root->PendingIncludeCount(), 0);
  EXPECT_FALSE(root->ReportPendingIncludes()) << "every record was removed";
  // The second call found no records, so it added no entry.
  EXPECT_EQ(sink->EntryCount(), 1);
}

TEST_F(DefinitionReading, IncludeOfANameThatIsNoCompositeStaysPending) {
  EXPECT_TRUE(Read({Property({E("Name", "Plain"), E("Type", "String")}),
                    Property({E("Name", "Form"), E("Include", "Plain")})}));
  // Plain exists but is a simple property without children to include. Its arrival does not settle
  // the include, which ends in the same 604 as a name that was never defined.
  EXPECT_EQ(CompositeNamed("Form")->IncludeCount(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 604 Plain Form"});
}

TEST_F(DefinitionReading, UnknownElementsAreReportedAndTheirContentSteppedOver) {
  (void)Read({Property({E("Name", "Field"), E("Stray", true), E("Block", {E("Stray", true)}),
                        E("Type", "Long")})});
  EXPECT_EQ(Definition("Field")->GetKind(), XiResKind::Long);
  EXPECT_EQ(Messages(), (std::vector<std::string>{At(3, "618 Stray Property"),
                                                  At(4, "618 Block Property")}));
}

TEST_F(DefinitionReading, ADefinitionElementThatIsNoCompositeGivesAnEmptyDefinition) {
  XiResNodeWriter writer(meta.top);
  ASSERT_TRUE(writer.BeginByName("Note"));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("loose")));
  const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  ASSERT_TRUE(reader->Next());
  const XiResBaseProperty definition = ReadDefinition(*reader, root);
  // Even for a wrong element the answer is a usable property and not null, so a reading loop can
  // add it without a check. It has the values of a definition in which nothing was set: TextOnly
  // and id -1.
  ASSERT_TRUE(definition);
  EXPECT_TRUE(definition->IsKindOf(XiResPropertyImp::StaticClassId()));
  EXPECT_EQ(definition->GetKind(), XiResKind::TextOnly);
  EXPECT_EQ(definition->GetId(), -1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 600 Note"});
  EXPECT_FALSE(reader->Next()) << "the walk goes on after the element";
}

TEST_F(DefinitionReading, AValueOfAnotherKindIsReportedAndReadAsItsDefault) {
  XiResNodeWriter writer(meta.top);
  ASSERT_TRUE(writer.BeginByName("Property"));
  // Opens the element by id instead of by name, to give it a kind other than the schema's: 3 is
  // Id, declared as Short, and it gets a string here.
  ASSERT_TRUE(writer.Begin(3, XiResKind::String));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("seven")));
  const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  ASSERT_TRUE(reader->Next());
  const XiResBaseProperty definition = ReadDefinition(*reader, root);
  // 0 is the default of a number, not the -1 of a definition without an Id: the element was read,
  // only its value could not be used. The nodes got no error reference, so the message names no
  // place.
  EXPECT_EQ(definition->GetId(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 625 number 3"});
}

//! The words of the built-in definition schema, and the messages with their arguments.
const std::map<int32_t, std::string> kDefinitionWords = {
    {500, "Property"}, {501, "Name"},     {502, "Id"},        {503, "Type"},
    {504, "Multiple"}, {505, "Include"},  {506, "Keyword"},   {507, "Group"},
    {508, "Member"},   {509, "Composite"}, {510, "NameType"}, {511, "Short"},
    {512, "Long"},     {513, "String"},   {514, "Bool"},      {515, "TextOnly"},
    {516, "Unknown"},  {521, "Expression"}, {522, "Version"}, {523, "Text"},
    {524, "Required"}, {525, "Option21"}, {527, "Label"},     {528, "Alternatives"},
    {529, "Double"},   {532, "Text32"},   {533, "OptionalExpression"}, {534, "Option35"},
    {535, "Hidden"},   {536, "Argument"}, {537, "Number44"},  {539, "Class"},
    {540, "Members"},  {541, "Methods"},  {600, "600 %s"},    {602, "602 %s %s"},
    {604, "604 %s %s"}, {618, "618 %s %s"}};

//! A script definition in the text form, read with the built-in definition
//! schema: definitions, a later include, keywords and a refused type.
TEST(DefinitionReadingFromText, BuildsTheSchemaTheTextDescribes) {
  // Stays in place for the whole test and is declared before the schema, so the words are there
  // when ScriptDefinitionSchema is called and while the text is read.
  const CatalogueTexts texts{kDefinitionWords};
  const restest::FakeExprMakers makers;
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const XiResCompositeProperty definitionSchema = ScriptDefinitionSchema();
  // Form includes Later before it is defined, Align becomes a keyword property without any Type,
  // and Odd has a type that is refused.
  const XiResCharStream text(new XiResStringStreamImp(
      "Property {\n"
      "  Name( Form ) Id( 50 )\n"
      "  Property { Name( Title ) Id( 51 ) Type( String ) Required( 1 ) }\n"
      "  Include( Later )\n"
      "}\n"
      "Property { Name( Later ) Property { Name( X ) Id( 61 ) Type( OptionalExpression ) } }\n"
      "Property { Name( Align ) Id( 70 ) Keyword { Name( Left ) Id( 1 ) } Keyword { Name( Right ) Id( 2 ) } }\n"
      "Property { Name( Odd ) Type( Unknown ) }\n",
      sink));
  // The reading goes through three layers that all report to the same sink: characters, the
  // parser, and the resource that matches the elements against the definition schema.
  const XiResStream parse(new XiResParseImp(text, sink, false));
  const XiResource reader(new XiResourceImp(parse, definitionSchema,
                                            XiResVariableContext(new XiResVariableContextImp()), sink,
                                            nullptr, true, true));
  const XiResCompositeProperty root(new XiResCompositePropertyImp());
  while (reader->Next())
    EXPECT_TRUE(root->AddChild(ReadDefinition(*reader, root), false));
  // The include in Form was settled when Later was added in the loop, so nothing is pending.
  EXPECT_FALSE(root->ReportPendingIncludes());

  const XiResCompositeProperty form = XiResCompositeProperty::Cast(root->FindChild("Form", nullptr));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->GetId(), 50);
  // Filled anew by each of the two FindChild calls below, so it has to be checked before the next
  // one.
  int32_t position = 0;
  const XiResBaseProperty title = form->FindChild("Title", &position);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetKind(), XiResKind::String);
  EXPECT_TRUE(title->IsRequired());
  EXPECT_EQ(position, 1);
  const XiResBaseProperty x = form->FindChild("X", &position);
  ASSERT_TRUE(x) << "found through the include of Later";
  // Title has 1 and the include 2; X is first in Later, which gives 2 + 1 - 1 = 2.
  EXPECT_EQ(position, 2);
  EXPECT_TRUE(x->IsExpressionMayBeEmpty());
  const XiResBaseProperty align = root->FindChild("Align", nullptr);
  ASSERT_TRUE(align);
  EXPECT_EQ(align->GetKind(), XiResKind::Keyword);
  EXPECT_EQ(align->GetKeywordNumber("Right"), 2);
  // The refused type leaves the kind that a definition without a Type has.
  EXPECT_EQ(root->FindChild("Odd", nullptr)->GetKind(), XiResKind::TextOnly);
  // A string stream keeps no places: the message comes without one.
  EXPECT_EQ(restest::Entries(sink), std::vector<std::string>{"101: 602 Unknown Type"});
}

} // namespace
