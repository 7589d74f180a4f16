// The statement trace switched on every open database around the running
// script (the window's and the application's), the trace file made owner-only,
// and value domains turned into number domains with their fill characters.
#include "client/browser/actions/database/XiBrActionDatabaseSettings.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "host/services/XinTrace.h"

#include <QFile>


namespace XiBrActionDatabaseSettingsTest {

namespace {

using Domain = XiBrActionDomainStringAsNumberImp;

// The tests build an action from nodes with defs_, run it in the window's context and read the
// effect back from the database, the domain or the trace file, not from the action.
class XiBrActionDatabaseSettingsTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Text 646 is cut down to its number and argument, so that a report can be compared as a
    // whole, for example "646 Elsewhere.Code".
    dbactiontest::InstallTexts({{646, "646 %s"}});
    XinTraceReset();
  }
  void TearDown() override {
    // local_ was constructed on the window's context, so it is released before the base fixture
    // takes its own objects down.
    local_.Clear();
    XinTraceReset();
    dbactiontest::DatabaseActionTest::TearDown();
  }
  //! A database of the window's own context.
  void AddLocal() {
    local_ = XiDbDatabase(new XiDbDatabaseImp());
    local_->ConstructBase(XiString("Local"), &window_->GetContext(), 0);
  }
  XiResAction DebugAction(bool flag) { return MakeBound(defs_.Bool(XiBrActionDatabaseDebugImp::kId, flag)); }
  //! A domain of the shop: String of the length, or VarString for a length of 0.
  XiDbDomain AddDomain(const char* name, int32_t length) {
    const XiDbDomain domain = length > 0 ? XiDbDomain(new XiDbDomainImp(XiString(name), length))
                                         : XiDbDomain(new XiDbDomainImp(XiString(name), false));
    EXPECT_TRUE(database_->AddDomain(domain));
    return domain;
  }
  XiResAction DomainAction(const char* name, const char* fill) {
    std::vector<XiResNode> children = {ExprNode(Domain::kDomainId, Text(name))};
    // A null fill leaves the child out, while "" still adds one with an empty text; the cases need
    // both forms, and both end in zeros.
    if (fill)
      children.push_back(ExprNode(Domain::kFillId, Text(fill)));
    return MakeBound(defs_.Composite(Domain::kId, children));
  }
  static std::string Template(const XiDbDomain& domain) {
    XiString text;
    // The "(none)" marks a domain without a template, which keeps it apart from a template that is
    // there but empty.
    return domain->GetNumberPadding(text) ? text.GetText() : "(none)";
  }

  XiDbDatabase local_;
};

TEST_F(XiBrActionDatabaseSettingsTest, TheTraceGoesOnForTheWindowsAndTheApplicationsDatabases) {
  AddLocal();
  ASSERT_FALSE(database_->GetTraceStatements());
  (void)Run(DebugAction(true));
  EXPECT_TRUE(local_->GetTraceStatements()) << "the window's own database";
  EXPECT_TRUE(database_->GetTraceStatements()) << "and the enclosing application's";
  (void)Run(DebugAction(false));
  EXPECT_FALSE(local_->GetTraceStatements());
  EXPECT_FALSE(database_->GetTraceStatements());
}

TEST_F(XiBrActionDatabaseSettingsTest, TheTraceFileIsMadeForItsOwnerOnly) {
  ASSERT_FALSE(QFile::exists("DEBUG.TXT"));
  (void)Run(DebugAction(false));
  // The run with false has to come first: once a run with true has made the file, its absence can
  // no longer be checked.
  EXPECT_FALSE(QFile::exists("DEBUG.TXT")) << "switching the trace off makes no file";
  (void)Run(DebugAction(true));
  ASSERT_TRUE(QFile::exists("DEBUG.TXT"));
  // The mask keeps just the read and write bits of group and others, so the owner's own bits do
  // not affect the comparison.
  EXPECT_EQ(QFile::permissions("DEBUG.TXT") & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
}

// Execute gets root_ instead of the window's context, and the shop's flag, off at the start, must
// still be off.
TEST_F(XiBrActionDatabaseSettingsTest, OutsideABrowserContextNothingChanges) {
  (void)DebugAction(true)->Execute(*root_, XiValue());
  EXPECT_FALSE(database_->GetTraceStatements());
}

struct DomainCase {
  int32_t length; //!< 0: VarString
  const char* fill; //!< null: no fill argument
  const char* expected;
};

class XiBrActionDomainNumberTest : public XiBrActionDatabaseSettingsTest,
                                   public ::testing::WithParamInterface<DomainCase> {};

// The template repeats the first fill character up to the domain's length, but at most ten times:
// length 6 with "*x" gives six stars, length 14 with a blank gives ten blanks. A VarString gives
// ten as well, and a missing or empty fill means "0". The byte 0x80 is not taken as a fill, so
// that domain stays unconverted.
const DomainCase kDomainCases[] = {{6, nullptr, "000000"}, {6, "*x", "******"},  {0, nullptr, "0000000000"},
                                   {14, " ", "          "}, {6, "", "000000"},     {3, "\x80", "(none)"}};

TEST_P(XiBrActionDomainNumberTest, TheDomainBecomesLongIntWithAFilledTemplate) {
  const XiDbDomain domain = AddDomain("Code", GetParam().length);
  (void)Run(DomainAction("Shop.Code", GetParam().fill));
  EXPECT_EQ(Template(domain), GetParam().expected);
  // Type and template change together or not at all: where no template is expected, the type must
  // not have become LongInt either, and even then no error is reported.
  const bool converted = std::string(GetParam().expected) != "(none)";
  EXPECT_EQ(domain->GetTypeCode() == XiTypeCode::LongInt, converted);
  EXPECT_TRUE(ReadErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Domains, XiBrActionDomainNumberTest, ::testing::ValuesIn(kDomainCases));

TEST_F(XiBrActionDatabaseSettingsTest, ADomainOfADatabaseThatIsNotThereIsReportedWithTheWholeName) {
  (void)AddDomain("Code", 6);
  (void)Run(DomainAction("Shop.Code", nullptr));
  EXPECT_TRUE(ReadErrors().empty()) << "a qualified name of the shop finds it";
  (void)Run(DomainAction("Elsewhere.Code", nullptr));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{106, "646 Elsewhere.Code"}));
  (void)Run(DomainAction("", nullptr));
  // The reports add up over the test, so a size that is still 1 means that the empty name added
  // none to the one from "Elsewhere.Code".
  EXPECT_EQ(ReadErrors().size(), 1u) << "an empty name changes nothing, silently";
}

} // namespace

} // namespace XiBrActionDatabaseSettingsTest
