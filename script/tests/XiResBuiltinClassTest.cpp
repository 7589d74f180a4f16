// Built-in classes: the registry of class kinds, the reading of built-in
// class declarations (name, methods with property-definition parameters,
// constructors) and their reading from a project's script definition.
#include "script/XiResBuiltinClass.h"

#include "core/XiErrorGroup.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/project/XiResProject.h"
#include "script/XiResClassRegistration.h"
#include "script/tests/ClassTestSupport.h"
#include "script/tests/ProjectActionTestSupport.h"
#include "script/tests/ResourceTreeSupport.h"

#include <gtest/gtest.h>

namespace xiresbuiltinclasstest {

namespace {

using namespace classtest;

// The fixture registers a maker for this kind, and the kind also fits the Short child that
// declarations carry it in.
constexpr int32_t kListKind = 1912;
constexpr int32_t kDeclarationId = 77;

//! A built-in class whose objects are plain script objects of it.
class TestListClass : public XiResBuiltInClassDefImp {
public:
  XiValueObject CreateInstance() override { return XiValueObject(new XiResScriptObjectImp(this)); }
  // Copies through the derived type, so a copy still is a TestListClass and creates its instances
  // by the override above.
  XiResClassDef Copy() const override { return XiResClassDef(new TestListClass(*this)); }

  // The maker that the fixture registers. It counts the call before it reads anything, so the
  // counter tells whether the maker ran even if Declare reports an error. The class is returned
  // either way, which is why a second class of the same name still comes back to the caller.
  static XiResBuiltInClassDef Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
    ++made;
    const XiResBuiltInClassDef classDef(new TestListClass());
    classDef->Declare(reader, scope);
    return classDef;
  }
  // Static, so it outlives a single test; SetUp puts it back to 0 for each one.
  static inline int32_t made = 0;
};

using resourcetree::Tree;

// The registered makers are shared by all tests of the process, so the fixture clears them on both
// sides of a test.
class BuiltinClassTest : public ClassTest {
protected:
  void SetUp() override {
    ClassTest::SetUp();
    // Clearing has to come before registering: the first maker registered for a kind is the one
    // used, so one left over from elsewhere would win over this one.
    ClearClassMakers();
    RegisterClassMaker(kListKind, &TestListClass::Make);
    TestListClass::made = 0;
  }
  void TearDown() override {
    ClearClassMakers();
    ClassTest::TearDown();
  }
  //! MakeBuiltInClass on each declaration below the root, in order.
  std::vector<XiResClassDef> Make(const Tree& root) {
    // The reader is kept in a member because a test still passes it to MakeCallAction after Make
    // has returned.
    reader_ = XiResource(new XiResourceImp(root.Node(), readErrors_));
    std::vector<XiResClassDef> made;
    // Each step adds one entry, an empty one where nothing was made, so the index in the result is
    // the index of the declaration: made[1] belongs to the second.
    while (reader_->Next())
      made.push_back(MakeBuiltInClass(*reader_, root_));
    return made;
  }
  //! A declaration of the kind and name with a method "Add" of one parameter
  //! "count" (id 7) and a constructor of the parameter "size" (id 2).
  static void Declaration(Tree& root, int16_t kind, const char* name) {
    Tree declaration = root.Open(kDeclarationId);
    // The kind has to be the first child. A declaration that starts with its name makes no class,
    // even if a registered kind follows.
    declaration.Short(XiResBuiltInClassDefImp::kKindId, kind).Name(XiResBuiltInClassDefImp::kNameId, name);
    Tree method = declaration.Open(XiResBuiltInClassDefImp::kMethodId);
    method.Name(XiResBuiltInClassFunctionDefImp::kNameId, "Add");
    // Child 2 of a parameter holds its name and child 3 its id, so the call schema later finds
    // "count" with id 7. Id 1 is taken there by "this".
    method.Open(XiResBuiltInClassFunctionDefImp::kParameterId).Name(2, "count").Short(3, 7);
    Tree constructor = declaration.Open(XiResBuiltInClassDefImp::kConstructorId);
    constructor.Open(XiResBuiltInClassFunctionDefImp::kParameterId).Name(2, "size").Short(3, 2);
  }
};

TEST_F(BuiltinClassTest, ADeclarationMakesTheRegisteredClass) {
  Tree root = Tree::Root();
  Declaration(root, kListKind, "ObjectList");
  const std::vector<XiResClassDef> made = Make(root);
  // The message is built only when the expectation fails, so front() is not called on the empty
  // list of a passing run.
  EXPECT_TRUE(ReadErrors().empty()) << ReadMessages().front();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(made[0]);
  EXPECT_TRUE(made[0]->IsKindOf(XiResBuiltInClassDefImp::StaticClassId()));
  // The lookup ignores case, and the equal pointers show that the scope holds the very object that
  // was returned, not a copy.
  EXPECT_EQ(root_->FindClass("objectlist").Get(), made[0].Get());

  Class& list = *Class::Of(made[0].Get());
  const XiResFunctionDef add = list.FindMethod("Add");
  ASSERT_TRUE(add);
  auto& method = static_cast<XiResBuiltInClassFunctionDefImp&>(*add);
  // "this" stands in the call schema below but is not counted as an argument.
  EXPECT_EQ(method.GetArgumentCount(), 1);
  const XiResCompositeProperty& schema = method.GetCallSchema();
  ASSERT_TRUE(schema);
  ASSERT_TRUE(schema->FindChild("this", nullptr));
  EXPECT_EQ(schema->FindChild("this", nullptr)->GetId(), 1);
  ASSERT_TRUE(schema->FindChild("count", nullptr));
  EXPECT_EQ(schema->FindChild("count", nullptr)->GetId(), 7);
  EXPECT_FALSE(method.MakeCallAction(*reader_, root_, XiResCallKind::Method));
  EXPECT_TRUE(method.GetOwner());
  // A clone starts without an owner, although the method it was taken from has one. The temporary
  // that Clone returns lives to the end of the full expression, long enough for the reference.
  EXPECT_FALSE(static_cast<const XiResBuiltInClassFunctionDefImp&>(*add->Clone()).GetOwner());

  ASSERT_EQ(list.GetConstructorCount(), 1);
  // The declaration gives its constructor no name; this one is supplied by the reading.
  EXPECT_EQ(std::string(list.GetConstructorAt(0)->GetName().GetText()), "Constructor");
  EXPECT_TRUE(list.GetConstructorAt(0)->GetCallSchema()->FindChild("size", nullptr));
  // "this" of the constructor is the class's own.
  EXPECT_EQ(list.GetConstructorAt(0)->GetLocalScope()->GetVariableAt(0).Get(),
            list.GetThisScope()->GetVariableAt(0).Get());
  EXPECT_TRUE(ScriptObjectOf(list.GetThisScope()->GetVariableAt(0)->GetValue()));

  // A whole-scope copy keeps the class's kind.
  const XiResVariableContext copied(new XiResVariableContextImp(*root_));
  ASSERT_EQ(copied->GetClassCount(), 1);
  EXPECT_TRUE(copied->GetClassAt(0)->IsKindOf(XiResBuiltInClassDefImp::StaticClassId()));
}

TEST_F(BuiltinClassTest, UnknownKindsAndOtherFirstChildrenMakeNothing) {
  Tree root = Tree::Root();
  Declaration(root, 999, "Unknown");
  Tree other = root.Open(kDeclarationId);
  // The kind is registered, but it comes second here. The declaration opened after this one has no
  // children at all.
  other.Name(XiResBuiltInClassDefImp::kNameId, "NoKind").Short(XiResBuiltInClassDefImp::kKindId, kListKind);
  (void)root.Open(kDeclarationId);
  const std::vector<XiResClassDef> made = Make(root);
  ASSERT_EQ(made.size(), 3u);
  for (const XiResClassDef& classDef : made)
    EXPECT_FALSE(classDef);
  // The maker was not even called, which the empty results alone would not show.
  EXPECT_EQ(TestListClass::made, 0);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(root_->GetClassCount(), 0);
}

TEST_F(BuiltinClassTest, ASecondClassOfTheNameIsReportedAndStillMade) {
  Tree root = Tree::Root();
  Declaration(root, kListKind, "ObjectList");
  Declaration(root, kListKind, "OBJECTLIST");
  const std::vector<XiResClassDef> made = Make(root);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[1]);
  // The class that came second is handed back but not entered, so the scope keeps the first one
  // alone.
  EXPECT_EQ(root_->GetClassCount(), 1);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("651 OBJECTLIST"), std::string::npos);
}

TEST_F(BuiltinClassTest, TheFirstRegisteredMakerOfAKindIsUsed) {
  // SetUp has already registered a maker for this kind, so this one is the second and fails the
  // test if it ever runs.
  RegisterClassMaker(kListKind, [](XiResNodeReader&, const XiResVariableContext&) {
    ADD_FAILURE() << "the second maker of a kind was used";
    return XiResBuiltInClassDef();
  });
  Tree root = Tree::Root();
  Declaration(root, kListKind, "ObjectList");
  EXPECT_TRUE(Make(root)[0]);
  EXPECT_EQ(TestListClass::made, 1);
}

// Script definitions -------------------------------------------------------------------

//! Text projects whose script definition, the binary definition project
//! "defs", declares the built-in class "Widget" (with a method "Ping") of the
//! registered kind before a property definition "Form" and the version; the
//! script layer is installed.
class ScriptDefinitionClassTest : public BuiltinClassTest {
protected:
  static constexpr int32_t kFormId = 5000;
  static constexpr int32_t kClassElementId = 51;

  void SetUp() override {
    BuiltinClassTest::SetUp();
    InstallScriptLayer();
    // The definition project must be on disk before a test calls Create, which refers to it by
    // name.
    ASSERT_TRUE(WriteDefinitions());
  }
  void TearDown() override {
    SetClassDefinitionReader(nullptr);
    BuiltinClassTest::TearDown();
  }

  //! Writes "defs.krb", a binary definition project holding the definition.
  bool WriteDefinitions() const {
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    // A plain value takes one Begin and one AddValue; only the composites below are closed by End.
    const auto add = [&writer](int32_t id, XiResKind valueKind, const XiValue& value) {
      return writer.Begin(id, valueKind) && writer.AddValue(value);
    };
    // The chain runs in order and stops at the first step that fails. The class stands ahead of
    // "Form" and the version, so finding those two later proves that the reader got past the
    // class, whether it was made or stepped over.
    const bool built =
        writer.Begin(kClassElementId, XiResKind::Composite) &&
        add(XiResBuiltInClassDefImp::kKindId, XiResKind::Short, XiValue::InitFromShort(kListKind)) &&
        add(XiResBuiltInClassDefImp::kNameId, XiResKind::Name, XiValue::InitFromText("Widget")) &&
        writer.Begin(XiResBuiltInClassDefImp::kMethodId, XiResKind::Composite) &&
        add(XiResBuiltInClassFunctionDefImp::kNameId, XiResKind::Name, XiValue::InitFromText("Ping")) &&
        writer.End(XiResBuiltInClassDefImp::kMethodId) && writer.End(kClassElementId) &&
        writer.Begin(1, XiResKind::Composite) &&
        add(2, XiResKind::Name, XiValue::InitFromText("Form")) &&
        add(3, XiResKind::Short, XiValue::InitFromShort(kFormId)) &&
        add(4, XiResKind::Keyword, XiValue::InitFromLong(10)) && writer.End(1) &&
        add(18, XiResKind::String, XiValue::InitFromText("1.0"));
    // A sink of its own keeps errors of writing the definitions apart from those the tests look
    // for in sink_.
    const XiError sink(new XiErrorGroupImp(0));
    const XiResProject defs(new XiResProjectImp(XiString(folder_.File("defs.krb").c_str()), sink,
                                                XiString(), XiString(), XiString(), XiString(), 1));
    const XiString name("ScriptDefinition");
    // The checks are ordered: an incomplete tree is never written, the resource is added before it
    // is written, and the sink is asked last so that it also covers Save.
    return built && defs->AddResourceById(name, XiString(), 1, false, XiString(), XiString()) &&
           defs->WriteResource(name, writer.GetRoot(), XiString(), false) && defs->Save() &&
           !sink->HasError();
  }
  //! A new text project "main.krp" that names "defs" as its script definition.
  XiResProject Create() const {
    return XiResProject(new XiResProjectImp(XiString(folder_.File("main.krp").c_str()), sink_,
                                            XiString(), XiString("defs"), XiString(), XiString("1.0"), 0));
  }
  //! The built-in class of the scope, with the rest of the definition read.
  static void ExpectWidgetIn(const XiResVariableContext& scope, const XiResProject& project) {
    const XiResClassDef widget = scope->FindClass("widget");
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->IsKindOf(XiResBuiltInClassDefImp::StaticClassId()));
    EXPECT_TRUE(Class::Of(widget.Get())->FindMethod("Ping"));
    // The reader left the declaration where the definition goes on.
    EXPECT_TRUE(project->GetSchema()->FindChild(XiString("Form"), nullptr));
    EXPECT_STREQ(project->GetScriptDefinitionVersion().GetText(), "1.0");
  }

  projecttest::TempFolder folder_;
  // Shared by the created and the reopened project, so an error of either one remains visible in
  // later checks.
  XiError sink_{new XiErrorGroupImp(0)};
};

TEST_F(ScriptDefinitionClassTest, ADeclaredBuiltInClassEntersTheOutermostScope) {
  {
    // The inner block releases the created project before the saved one is opened.
    const XiResProject created = Create();
    ASSERT_FALSE(sink_->HasError()) << sink_->GetMessage().GetText();
    EXPECT_EQ(TestListClass::made, 1);
    // No parent scope was given here, so the project's own scope is the outermost and receives the
    // class.
    ExpectWidgetIn(created->GetVariables(), created);
    ASSERT_TRUE(created->Save());
  }
  // Opened below two scopes, the class goes to the upper one only.
  const XiResVariableContext outermost(new XiResVariableContextImp());
  const XiResVariableContext parent(new XiResVariableContextImp());
  // Linked before the project opens, which gives the chain project, parent, outermost.
  parent->SetParent(outermost);
  const XiResProject opened(new XiResProjectImp(XiString(folder_.File("main").c_str()), sink_,
                                                XiString(), XiString(), parent, false, true, false));
  ASSERT_FALSE(sink_->HasError()) << sink_->GetMessage().GetText();
  ExpectWidgetIn(outermost, opened);
  // FindClass looks in its own scope only: the class is in the parent of this scope and still is
  // not found from here.
  EXPECT_FALSE(parent->FindClass("widget"));
  EXPECT_FALSE(opened->GetVariables()->FindClass("widget"));
}

TEST_F(ScriptDefinitionClassTest, AnUnregisteredKindIsSteppedOverSilently) {
  // The definition file was already written by SetUp and still declares the kind; only its maker
  // is gone.
  ClearClassMakers();
  const XiResProject created = Create();
  EXPECT_FALSE(sink_->HasError()) << sink_->GetMessage().GetText();
  EXPECT_EQ(TestListClass::made, 0);
  EXPECT_FALSE(created->GetVariables()->FindClass("widget"));
  EXPECT_TRUE(created->GetSchema()->FindChild(XiString("Form"), nullptr));
  EXPECT_STREQ(created->GetScriptDefinitionVersion().GetText(), "1.0");
}

} // namespace

}  // namespace xiresbuiltinclasstest
