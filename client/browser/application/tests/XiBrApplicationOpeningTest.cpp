// Opening the application's databases in their four modes, and converting a
// stored shop of schema version 1 to the project's version 2 with the
// questions answered through the test controller.
#include "client/browser/application/tests/ApplicationTestSupport.h"

#include "client/netdb/XiBrNetworkDatabase.h"
#include "script/expr/XiExprIdentifier.h"

#include <QFileInfo>

namespace xibrapplicationopeningtest {

namespace {

using namespace apptest;
using Application = XiBrApplication;

// Opens file databases through the application and checks the answer, the questions asked, the
// error left on the database and what remains on disk. A conversion test first stores a version 1
// shop, puts the conversion resources into the memory project, defines the shop with version 2,
// and then queues an answer and opens. The answer has to be queued before the open, because the
// question is asked and answered inside that call. The parameterized suites take one such path
// once per answer, database kind or text length.
class XiBrApplicationOpeningTest : public ApplicationFixture {};

TEST_F(XiBrApplicationOpeningTest, AnEmptyFirstTextAnswersFalseWithoutTouchingTheDatabase) {
  const XiDbDatabase shop = DefineShop("2", true);
  // The mode would create a missing database, so the absent shop.dat shows that the empty location
  // stops the call before any file is made.
  EXPECT_FALSE(application.OpenDatabase(shop, XiString(), XiString(), XiString(), XiString(), Application::kOpenOrCreate));
  EXPECT_FALSE(shop->GetErrorRef()->HasError());
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/shop.dat"));
}

TEST_F(XiBrApplicationOpeningTest, OpenOrCreateMakesAMissingDatabaseAndShowsTheContextDatabaseOpen) {
  const XiDbDatabase shop = DefineShop("2", true);
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  // An empty handle stands for the context database, which DefineShop has set up; that is why the
  // shop is expected open afterwards although it is not passed.
  ASSERT_TRUE(Open(XiDbDatabase(), Application::kOpenOrCreate)) << shop->GetErrorRef()->GetMessage().GetText();
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_TRUE(application.questions.empty());
  // The recorder writes the group number with + for enabled and - for disabled, so opening enables
  // group 2 and disables group 3, in that order.
  EXPECT_EQ(menu->groups, (std::vector<std::string>{"2+", "3-"}));
}

TEST_F(XiBrApplicationOpeningTest, OpeningAMissingDatabaseFailsWithItsCode) {
  const XiDbDatabase shop = DefineShop("2", true);
  EXPECT_FALSE(Open(shop, Application::kOpenExisting));
  // A conversion blocked by other users leaves 210 as well, so the code alone does not tell the
  // two failures apart.
  EXPECT_EQ(shop->GetErrorRef()->GetCode(), 210);
  EXPECT_FALSE(Open(shop, Application::kOpenWithoutConversion));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/shop.dat"));
}

TEST_F(XiBrApplicationOpeningTest, ReopeningClearsTheGlobalFilterOfEveryTable) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate)) << shop->GetErrorRef()->GetMessage().GetText();
  // The reference is used again after the close and the second open, so the test relies on the
  // shop keeping its table objects through both.
  XiDbTableImp& customers = *shop->FindTable(XiString("Customer"));
  customers.SetRestriction(XiExprIdentifierImp::Make("Customer.Name")); // as the global-filter action leaves it
  ASSERT_TRUE(shop->Close(true));
  ASSERT_TRUE(Open(shop, Application::kOpenExisting)) << shop->GetErrorRef()->GetMessage().GetText();
  EXPECT_FALSE(customers.GetRestriction());
}

TEST_F(XiBrApplicationOpeningTest, ClosingAndRemovingTheDatabasesClosesThemAsClosingDoes) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate)) << shop->GetErrorRef()->GetMessage().GetText();
  // The local handle keeps the shop object alive after the context has dropped it, so its state
  // can still be read. The count of 0 includes the system database that SetUp added.
  EXPECT_TRUE(application.GetContext()->CloseAndRemoveDatabases());
  EXPECT_FALSE(shop->IsOpen());
  EXPECT_TRUE(shop->GetClosingFlag()); // its tables tell their views that they closed
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), 0);
}

struct OverwriteCase {
  const char* name;
  int16_t answer;
  bool opened;
  std::vector<std::string> customers; //!< what the database holds afterwards
};

// The answer is the index of the button: 0 is Cancel, which leaves Ann and Bob stored, and 1 is
// Overwrite, which leaves an open database with no customers.
const OverwriteCase kOverwriteCases[] = {
    {"CancelKeepsTheDatabase", 0, false, {"Ann", "Bob"}},
    {"OverwriteMakesItAfresh", 1, true, {}},
};

class XiBrApplicationOverwriteTest : public ApplicationFixture, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(XiBrApplicationOverwriteTest, CreatingAnExistingDatabaseAsksFirst) {
  // The last argument turns the working copy off for this shop.
  const XiDbDatabase shop = DefineShop("2", true, false);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate));
  AddCustomers(*shop, {"Ann", "Bob"});
  ASSERT_TRUE(shop->Close(true));
  application.Answer({GetParam().answer});
  EXPECT_EQ(Open(shop, Application::kOpenCreate), GetParam().opened);
  EXPECT_EQ(application.questions,
            (std::vector<std::string>{"Cancel|Overwrite||Database already exists.  Do you want to overwrite?"}));
  EXPECT_EQ(shop->IsOpen(), GetParam().opened);
  // After Overwrite the shop is open already and the second operand is not evaluated; after Cancel
  // it has to be opened to read what was kept.
  ASSERT_TRUE(shop->IsOpen() || Open(shop, Application::kOpenExisting));
  EXPECT_EQ(Customers(*shop), GetParam().customers);
}

// The test framework builds the test names from these case names, so each must be unique in its
// table and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Answers, XiBrApplicationOverwriteTest, ::testing::ValuesIn(kOverwriteCases),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) { return info.param.name; });

TEST_F(XiBrApplicationOpeningTest, WithoutConversionAnOlderSchemaStaysUnopenedAndUnasked) {
  // The version 1 files are written by a separate database in a context of its own, so the
  // application first meets them when it opens the location.
  StoreVersionOne({"Ann"});
  const XiDbDatabase shop = DefineShop("2", true);
  EXPECT_FALSE(Open(shop, Application::kOpenWithoutConversion));
  EXPECT_EQ(shop->GetErrorRef()->GetCode(), 212);
  EXPECT_TRUE(application.questions.empty());
}

TEST_F(XiBrApplicationOpeningTest, AnOlderSchemaIsNotConvertedWhileOthersRunTheOlderProject) {
  StoreVersionOne({"Ann"});
  const XiDbDatabase shop = DefineShop("2", true);
  // With the older project's files still in place the conversion is refused before the user is
  // asked, hence the empty list of questions.
  application.SetOlderProjectFilesRemoved(false);
  EXPECT_FALSE(Open(shop, Application::kOpenOrCreate));
  EXPECT_EQ(shop->GetErrorRef()->GetCode(), 210);
  // The message has to be checked too, because a missing database also fails with 210.
  EXPECT_NE(std::string(shop->GetErrorRef()->GetMessage().GetText()).find("other users"), std::string::npos);
  EXPECT_TRUE(application.questions.empty());
}

TEST_F(XiBrApplicationOpeningTest, ConvertBringsTheStoredShopToTheNewSchemaKeepingItsRows) {
  StoreVersionOne({"Ann", "Bob"});
  // The shop's definition names ShopConversion, whose single entry names the schema resource
  // ShopVersionOne. That schema carries version 1, the same as the stored files, so it can
  // describe the rows to be converted.
  project->Put("ShopConversion", Conversions(project->definitions, {"ShopVersionOne"}));
  project->Put("ShopVersionOne", ShopSchema(project->definitions, "1", false));
  const XiDbDatabase shop = DefineShop("2", true);
  // Counted after the shop is defined and before it is opened, so that a database added for the
  // older schema and left behind would show as a difference.
  const int32_t databases = application.GetContext()->GetDatabaseCount();
  application.Answer({1});
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate)) << shop->GetErrorRef()->GetMessage().GetText();
  ASSERT_EQ(application.questions.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this compares the three
  // buttons and leaves the wording of the question open.
  EXPECT_EQ(application.questions[0].rfind("Cancel|Convert|Analyze|", 0), 0u);
  EXPECT_STREQ(shop->GetStoredVersion().GetText(), "2");
  EXPECT_EQ(Customers(*shop), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_TRUE(application.analyses.empty());
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), databases); // the stored schema's database went again
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/analyze.txt"));
}

TEST_F(XiBrApplicationOpeningTest, CancellingTheConversionLeavesTheStoredShopAsItWas) {
  StoreVersionOne({"Ann"});
  project->Put("ShopConversion", Conversions(project->definitions, {"ShopVersionOne"}));
  project->Put("ShopVersionOne", ShopSchema(project->definitions, "1", false));
  const XiDbDatabase shop = DefineShop("2", true);
  application.Answer({0});
  EXPECT_FALSE(Open(shop, Application::kOpenOrCreate));
  EXPECT_FALSE(shop->IsOpen());
  // Only one answer was queued, so the check uses the mode that does not ask. Code 212 shows that
  // the files still hold version 1.
  EXPECT_FALSE(Open(shop, Application::kOpenWithoutConversion));
  EXPECT_EQ(shop->GetErrorRef()->GetCode(), 212); // still the older schema
}

struct AnalyzeCase {
  const char* name;
  bool goOn;
};

// The flag is both the answer of the analysis window and the expected result: going on converts
// and opens the shop, cancelling leaves it closed.
const AnalyzeCase kAnalyzeCases[] = {{"ContinueConverts", true}, {"CancelConvertsNothing", false}};

class XiBrApplicationAnalyzeTest : public ApplicationFixture, public ::testing::WithParamInterface<AnalyzeCase> {};

TEST_P(XiBrApplicationAnalyzeTest, AnalyzeShowsWhatTheConversionWillDo) {
  StoreVersionOne({"Ann"});
  project->Put("ShopConversion", Conversions(project->definitions, {"ShopVersionOne"}));
  project->Put("ShopVersionOne", ShopSchema(project->definitions, "1", false));
  const XiDbDatabase shop = DefineShop("2", true);
  // Index 2 is the third button, Analyze, which leads to the analysis window and not straight to
  // the conversion.
  application.Answer({2});
  application.analysisAnswer = GetParam().goOn;
  EXPECT_EQ(Open(shop, Application::kOpenOrCreate), GetParam().goOn);
  ASSERT_EQ(application.analyses.size(), 1u);
  // Version 2 differs from version 1 only by the field Score, so Id and Name, present in both, are
  // not mentioned.
  EXPECT_EQ(application.analyses[0],
            "\nConversions for table 'Customer':\nAdding field 'Score'.\n");
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/analyze.txt")); // a short analysis is only shown
  EXPECT_EQ(shop->IsOpen(), GetParam().goOn);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrApplicationAnalyzeTest, ::testing::ValuesIn(kAnalyzeCases),
                         [](const ::testing::TestParamInfo<AnalyzeCase>& info) { return info.param.name; });

TEST_F(XiBrApplicationOpeningTest, WithoutADefinitionForTheStoredVersionTheConversionIsRefused) {
  StoreVersionOne({"Ann"});
  // Neither entry fits the stored version 1: the first leads to a schema of version 0, the second
  // to a resource that was never put into the project.
  project->Put("ShopConversion", Conversions(project->definitions, {"ShopVersionZero", "ShopMissing"}));
  project->Put("ShopVersionZero", ShopSchema(project->definitions, "0", false));
  const XiDbDatabase shop = DefineShop("2", true);
  const int32_t databases = application.GetContext()->GetDatabaseCount();
  application.Answer({1});
  EXPECT_FALSE(Open(shop, Application::kOpenOrCreate));
  ASSERT_EQ(application.shownErrors.size(), 1u);
  // The text looked for is the stored version, for which no definition was found.
  EXPECT_NE(application.shownErrors[0].find("1"), std::string::npos);
  EXPECT_FALSE(shop->IsOpen());
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), databases); // the older schema's database went again
}

TEST_F(XiBrApplicationOpeningTest, ADefinitionSkippedForItsMissingSchemaIsShownAndAnotherStillConverts) {
  StoreVersionOne({"Ann", "Bob"});
  // The fitting definition comes first and the one without a schema second; the second must be
  // reported without stopping the conversion by the first.
  project->Put("ShopConversion", Conversions(project->definitions, {"ShopVersionOne", "ShopMissing"}));
  project->Put("ShopVersionOne", ShopSchema(project->definitions, "1", false));
  const XiDbDatabase shop = DefineShop("2", true);
  application.Answer({1});
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate)) << shop->GetErrorRef()->GetMessage().GetText();
  EXPECT_EQ(Customers(*shop), (std::vector<std::string>{"Ann", "Bob"}));
  // The project reports a missing resource into the application's collected errors, while this
  // group is its normal sink. Finding the entry here shows that it was passed on, and only once.
  ASSERT_EQ(shown->EntryCount(), 1) << "the missing schema is reported apart";
  EXPECT_NE(std::string(shown->EntryAt(0)->GetMessage().GetText()).find("ShopMissing"), std::string::npos);
}

TEST_F(XiBrApplicationOpeningTest, WithoutConversionDefinitionsTheConversionIsRefused) {
  StoreVersionOne({"Ann"});
  // The definition names ShopConversion, but no such resource was put into the project, so the
  // conversion fails even though the user agrees to it.
  const XiDbDatabase shop = DefineShop("2", true);
  application.Answer({1});
  EXPECT_FALSE(Open(shop, Application::kOpenOrCreate));
  EXPECT_FALSE(dbtest::Entries(shown).empty()); // the missing resource reached the normal sink
}

struct FormatCase {
  const char* name;
  int16_t answer;
};

const FormatCase kFormatCases[] = {
    {"CancelConvertsNothing", 0},
    // The conversion library of the older format does not exist on this platform: the conversion fails.
    {"ConvertFailsWithoutTheLibrary", 1},
};

class XiBrApplicationFormatTest : public ApplicationFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(XiBrApplicationFormatTest, FilesOfAnOlderFormatAreConvertedOnlyWhenTheUserAgrees) {
  // All four files get the same foreign content. Each QFile closes at the end of its round, so the
  // bytes are on disk before the shop is opened.
  for (const char* extension : {".dat", ".def", ".idx", ".inf"}) {
    QFile file(dir.path() + "/shop" + extension);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("older format, not the store's"), 29);
  }
  const XiDbDatabase shop = DefineShop("2", true);
  // Opened directly, without the application, to obtain code 213 and its message; the application
  // is expected to use that same message as its question.
  ASSERT_FALSE(shop->Open(Location(), XiString(), XiString(), XiString()));
  ASSERT_EQ(shop->GetErrorRef()->GetCode(), 213) << shop->GetErrorRef()->GetMessage().GetText();
  // Copied into a string of its own, since the next open works on the same error object.
  const std::string question = shop->GetErrorRef()->GetMessage().GetText();
  application.Answer({GetParam().answer});
  EXPECT_FALSE(Open(shop, XiBrApplication::kOpenOrCreate));
  // The empty third part means that no Analyze button is offered, unlike in the question about an
  // older schema.
  EXPECT_EQ(application.questions, (std::vector<std::string>{"Cancel|Convert||" + question}));
  EXPECT_FALSE(shop->IsOpen());
  QFile original(dir.path() + "/shop.dat");
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll().toStdString(), "older format, not the store's"); // nothing is lost
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrApplicationFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

//! A database whose open always finds the stored schema older.
template <class Base> class OlderSchema : public Base {
public:
  // Fails with 212 without looking at the location, so neither stored files nor a server are
  // needed. ReportError needs the "this->" because the base class is a template parameter.
  bool Open(const XiString&, const XiString&, const XiString&, const XiString&) override {
    this->ReportError(212, XiString("older schema"));
    return false;
  }
};

struct NetworkCase {
  const char* name;
  bool network;
  int32_t code; //!< the code the failed open leaves
};

const NetworkCase kNetworkCases[] = {
    // A database of this program goes on to the conversion, which other users block here.
    {"OwnDatabaseGoesOnToTheConversion", false, 210},
    {"NetworkDatabaseIsNeverConverted", true, 212},
};

class XiBrNetworkOpeningTest : public ApplicationFixture, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(XiBrNetworkOpeningTest, AnOlderSchemaOfTheServerStaysTheServers) {
  // Both branches build the same handle type, which the conditional operator needs because the two
  // database classes differ.
  const XiDbDatabase database = GetParam().network ? XiDbDatabase(new OlderSchema<XiBrNetworkDatabaseImp>())
                                                   : XiDbDatabase(new OlderSchema<XiDbCDM2DatabaseImp>());
  // Makes the two paths distinguishable: a database that reaches the conversion is blocked there
  // and ends with 210, while one that never gets there keeps the 212 of its open.
  application.SetOlderProjectFilesRemoved(false);
  EXPECT_FALSE(Open(database, XiBrApplication::kOpenOrCreate));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), GetParam().code);
  EXPECT_TRUE(application.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiBrNetworkOpeningTest, ::testing::ValuesIn(kNetworkCases),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

struct AnalysisFileCase {
  const char* name;
  size_t length;
  bool written;
};

// The limit itself still counts as short: 1000 characters are not written, 1001 are.
const AnalysisFileCase kAnalysisFileCases[] = {
    {"AtTheThresholdOnlyShown", 1000, false},
    {"PastTheThresholdAlsoWritten", 1001, true},
};

class XiBrAnalysisFileTest : public ApplicationFixture, public ::testing::WithParamInterface<AnalysisFileCase> {};

TEST_P(XiBrAnalysisFileTest, ALongAnalysisGoesToTheFile) {
  const std::string text(GetParam().length, 'a');
  // The file name is relative, so the file lands in the fixture's temporary folder only because
  // SetUp made that the current folder.
  EXPECT_EQ(XiBrSchemaConversion::WriteLongAnalysis(XiString(text.c_str())), GetParam().written);
  QFile file(dir.path() + "/analyze.txt");
  EXPECT_EQ(file.exists(), GetParam().written);
  if (GetParam().written) {
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), text);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, XiBrAnalysisFileTest, ::testing::ValuesIn(kAnalysisFileCases),
                         [](const ::testing::TestParamInfo<AnalysisFileCase>& info) { return info.param.name; });

} // namespace

}  // namespace xibrapplicationopeningtest
