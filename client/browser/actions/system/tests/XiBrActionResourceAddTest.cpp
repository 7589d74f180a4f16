// ResourceAdd on the main project of a started application: the project's
// refusal is handed on to the script once and leaves it unmodified, a
// constant permanence is taken when bound, and without all three texts the
// project is not asked. On a project opened for changes an entry for the run
// only leaves it unmodified and a permanent one marks it; a name it holds
// already and a type its schema lacks are refused.
#include "client/browser/actions/system/XiBrActionResourceAdd.h"

#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/tests/MenuTestSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xibractionresourceaddtest {

namespace {

//! ResourceAdd { Name( e ) File( e ) Type( e ) Permanent( e ) }
const XiResCompositeProperty& Definition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty add = browsertest::AddCompositeProperty(top, "ResourceAdd", 3719);
    for (const auto& [name, id] : {std::pair{"Name", 3024}, std::pair{"File", 3058}, std::pair{"Type", 3721},
                                   std::pair{"Permanent", 3720}})
      browsertest::AddValueProperty(add, name, id, XiResKind::Expression);
    return top;
  }();
  return root;
}

class XiBrActionResourceAddTest : public menutest::MenuFixture {
protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Start("Title( \"Resources\" )\n", {});
    RegisterBrowserActions();
  }
  XiResAction ReadBoundAction(const char* text) {
    reader_ = ParseText(Definition(), text);
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, root_);
    if (action)
      action->Bind(*root_);
    return action;
  }
  //! The statement's answer, its result preset to the opposite.
  bool Add(const char* text, bool preset = true) {
    const XiResAction action = ReadBoundAction(text);
    EXPECT_TRUE(action) << text;
    const XiValue added = XiValue::InitFromBool(preset ? 1 : 0);
    if (action) {
      EXPECT_EQ(action->Execute(*root_, added), XiResActionStatus::Normal);
    }
    return added.AsBool();
  }
  XiResProjectImp& Project() const { return *application->GetMainProject(); }
  //! The application's project opened again for changes, in place as its main project.
  void OpenForChanges() {
    const XiResProject project(new XiResProjectImp(XiString(Path("menus.krp").c_str()), XiError(new XiErrorImp()),
                                                   XiString(), XiString(), XiResVariableContext(root_.Get()), true,
                                                   true, false));
    ASSERT_FALSE(project->GetErrorSink()->HasError()) << project->GetErrorSink()->GetMessage().GetText();
    windowtest::MainProjectSetter::Set(*application, project);
  }
};

TEST_F(XiBrActionResourceAddTest, AnEntryForTheRunOnlyLeavesTheProjectUnmodified) {
  OpenForChanges();
  ASSERT_FALSE(Project().IsModified());
  EXPECT_TRUE(Add("ResourceAdd { Name( \"Extra\" ) File( \"extra.res\" ) Type( \"Application\" ) }", false));
  EXPECT_TRUE(ActionErrors().empty());
  EXPECT_GE(Project().IndexOfResource(XiString("Extra")), 0);
  EXPECT_FALSE(Project().IsModified()) << "not written back with the project";
  EXPECT_TRUE(Add("ResourceAdd { Name( \"Kept\" ) File( \"kept.res\" ) Type( \"Application\" ) Permanent( 1 ) }",
                  false));
  EXPECT_TRUE(Project().IsModified());
}

TEST_F(XiBrActionResourceAddTest, ANameHeldAlreadyOrATypeTheSchemaLacksIsRefused) {
  OpenForChanges();
  EXPECT_FALSE(Add("ResourceAdd { Name( \"application\" ) File( \"again.res\" ) Type( \"Application\" ) }"));
  EXPECT_FALSE(Add("ResourceAdd { Name( \"Odd\" ) File( \"odd.res\" ) Type( \"NoSuchType\" ) }"));
  ASSERT_EQ(ActionErrors().size(), 2U);
  for (const auto& report : ActionErrors())
    EXPECT_EQ(report.code, 103) << report.message;
  EXPECT_LT(Project().IndexOfResource(XiString("Odd")), 0);
  EXPECT_FALSE(Project().IsModified());
}

TEST_F(XiBrActionResourceAddTest, TheRefusalOfTheProjectIsHandedOnAndItStaysUnmodified) {
  // The application opens its main project for reading only: the project refuses new entries.
  ASSERT_FALSE(Project().IsModified());
  EXPECT_FALSE(Add("ResourceAdd { Name( \"Extra\" ) File( \"extra.res\" ) Type( \"Application\" ) }"));
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 104);
  EXPECT_FALSE(Project().IsModified());
  EXPECT_FALSE(Project().GetErrorSink()->HasError()) << "handed on once";
}

TEST_F(XiBrActionResourceAddTest, AConstantPermanenceIsTakenWhenBound) {
  const XiResAction constant =
      ReadBoundAction("ResourceAdd { Name( \"Kept\" ) File( \"kept.res\" ) Type( \"Application\" ) Permanent( 1 == 1 ) }");
  ASSERT_TRUE(constant);
  EXPECT_TRUE(static_cast<XiBrActionResourceAddImp&>(*constant).IsPermanent());
  const XiResAction plain = ReadBoundAction("ResourceAdd { Name( \"Kept\" ) }");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(static_cast<XiBrActionResourceAddImp&>(*plain).IsPermanent());
}

TEST_F(XiBrActionResourceAddTest, WithoutAllThreeTextsNothingIsTried) {
  EXPECT_FALSE(Add("ResourceAdd { Name( \"Half\" ) Type( \"Application\" ) }"));
  EXPECT_FALSE(Add("ResourceAdd { File( \"half.res\" ) Type( \"Application\" ) }"));
  EXPECT_TRUE(ActionErrors().empty()) << "the project was not asked";
}

} // namespace

} // namespace xibractionresourceaddtest
