// The message catalogue the client loads with the sample: every message number
// that the code can report has a text there. The numbers are gathered from the
// sources at test time (the folder CMake passes), so a message added to the
// code without a text fails here:
//   - constants whose name says they hold a message number (k...Message...,
//     k...Msg...), constants of a namespace of messages and tables of message
//     texts (k...Texts[], k...Messages[]);
//   - the number handed to the catalogue's helpers (GetString, GetStringDefault,
//     CatalogueText, ReportMessage, a reader's Report and ReportAt with a
//     default text), written as a number or as a constant of the file.
// The default texts the code gives a number (GetStringDefault) are gathered the
// same way: one number takes the same arguments wherever it is reported.
#include "client/browser/XiBrApplication.h"

#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiStringTableList.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xibrmessagecataloguetest {

namespace {

//! The constants a source text names with a number, each with the first value it is given.
QHash<QString, int32_t> ConstantsOf(const QString& text) {
  static const QRegularExpression constant(QStringLiteral(R"(\b(k\w+)\s*=\s*(\d+)\b)"));
  QHash<QString, int32_t> constants;
  for (auto match = constant.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    if (!constants.contains(found.captured(1)))
      constants.insert(found.captured(1), found.captured(2).toInt());
  }
  return constants;
}

//! The number an argument of a helper names: a number, or a constant of the file or, named once, of the
//! sources; -1 for none of them.
int32_t NumberOf(const QString& argument, const QHash<QString, int32_t>& localConstants,
                 const QHash<QString, int32_t>& globalConstants) {
  const QString name = argument.section(QStringLiteral("::"), -1);
  bool isNumber = false;
  const int32_t value = name.toInt(&isNumber);
  if (isNumber)
    return value;
  return localConstants.value(name, globalConstants.value(name, -1));
}

//! The message numbers one source text uses.
std::set<int32_t> MessageNumbersOf(const QString& text, const QHash<QString, int32_t>& globalConstants) {
  static const QRegularExpression constant(QStringLiteral(R"(\b(k\w+)\s*=\s*(\d+)\b)"));
  static const QRegularExpression messageConstant(
      QStringLiteral(R"(\bconstexpr\s+(?:int32_t|int|int16_t|uint32_t)\s+(k\w*(?:Message|Msg)\w*)\s*=\s*(\d+)\s*;)"));
  // Such a name that ends in "Id" is a property's or a control's (but kMsg...Id is a message about an
  // id), one of kMax or kMin a limit.
  static const QRegularExpression notAMessage(QStringLiteral(R"(^(?!kMsg)\w*Id$|^kMax|^kMin)"));
  static const QRegularExpression messageNamespace(QStringLiteral(R"(namespace\s+\w*messages\s*\{([^}]*)\})"));
  static const QRegularExpression table(QStringLiteral(R"(\bk\w*(?:Texts|Messages)\[\]\s*=\s*\{([\d,\s]+)\})"));
  static const QRegularExpression number(QStringLiteral(R"(\d+)"));
  static const QRegularExpression helper(QStringLiteral(
      R"(\b(?:GetStringDefault|GetString|ReportMessage)\(\s*[^,()]+,\s*([\w:]+)|\bCatalogueText\(\s*([\w:]+)\s*\))"));
  static const QRegularExpression report(QStringLiteral(
      R"(\bReport\(\s*[^,()]+,\s*([\w:]+)\s*,\s*(?:"|k\w*(?:Default|Text)|nullptr)|\bReportAt\(\s*[^,()]+,\s*[^,()]+,\s*([\w:]+)\s*,\s*(?:"|k\w*(?:Default|Text)|nullptr))"));
  std::set<int32_t> numbers;
  const QHash<QString, int32_t> localConstants = ConstantsOf(text);
  for (auto match = messageConstant.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    if (!notAMessage.match(found.captured(1)).hasMatch())
      numbers.insert(found.captured(2).toInt());
  }
  for (auto match = messageNamespace.globalMatch(text); match.hasNext();) {
    const QString body = match.next().captured(1);
    for (auto inner = constant.globalMatch(body); inner.hasNext();)
      numbers.insert(inner.next().captured(2).toInt());
  }
  for (auto match = table.globalMatch(text); match.hasNext();) {
    const QString list = match.next().captured(1);
    for (auto inner = number.globalMatch(list); inner.hasNext();)
      numbers.insert(inner.next().captured(0).toInt());
  }
  const auto add = [&](const QString& argument) {
    if (const int32_t value = NumberOf(argument, localConstants, globalConstants); value >= 0)
      numbers.insert(value);
  };
  for (const QRegularExpression* call : {&helper, &report}) {
    for (auto match = call->globalMatch(text); match.hasNext();) {
      const auto found = match.next();
      add(found.captured(1).isEmpty() ? found.captured(2) : found.captured(1));
    }
  }
  return numbers;
}

//! The program's sources below the folder: its headers and sources, without tests, fuzz targets and benchmarks.
std::vector<QString> SourceTexts(const QString& folder) {
  static const QRegularExpression skipped(QStringLiteral(R"((^|/)(tests|fuzz|bench|build[^/]*|\.git)/)"));
  std::vector<QString> texts;
  QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (skipped.match(path.mid(folder.size())).hasMatch())
      continue;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
      texts.push_back(QString::fromUtf8(file.readAll()));
  }
  return texts;
}

//! The constants named with one value in all the texts; a name of several values is left to its file.
QHash<QString, int32_t> ConstantsOfTheSources(const std::vector<QString>& texts) {
  static const QRegularExpression constant(QStringLiteral(R"(\b(k\w+)\s*=\s*(\d+)\b)"));
  QHash<QString, int32_t> named;
  QHash<QString, bool> several;
  for (const QString& text : texts) {
    for (auto match = constant.globalMatch(text); match.hasNext();) {
      const auto found = match.next();
      const int32_t value = found.captured(2).toInt();
      if (named.contains(found.captured(1)) && named.value(found.captured(1)) != value)
        several.insert(found.captured(1), true);
      named.insert(found.captured(1), value);
    }
  }
  for (auto entry = several.cbegin(); entry != several.cend(); ++entry)
    named.remove(entry.key());
  return named;
}

//! Every message number the sources use.
std::set<int32_t> MessageNumbersOfTheSources(const QString& folder) {
  const std::vector<QString> texts = SourceTexts(folder);
  const QHash<QString, int32_t> named = ConstantsOfTheSources(texts);
  std::set<int32_t> numbers;
  for (const QString& text : texts)
    numbers.merge(MessageNumbersOf(text, named));
  return numbers;
}

//! The default texts a source text gives its messages (the text of GetStringDefault), by number.
std::multimap<int32_t, QString> DefaultTextsOf(const QString& text, const QHash<QString, int32_t>& globalConstants) {
  static const QRegularExpression call(
      QStringLiteral(R"re(\bGetStringDefault\(\s*[^,()]+,\s*([\w:]+)\s*,\s*"((?:[^"\\]|\\.)*)")re"));
  const QHash<QString, int32_t> localConstants = ConstantsOf(text);
  std::multimap<int32_t, QString> texts;
  for (auto match = call.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    if (const int32_t number = NumberOf(found.captured(1), localConstants, globalConstants); number >= 0)
      texts.emplace(number, found.captured(2));
  }
  return texts;
}

struct ScanCase {
  const char* name;
  const char* source;
  std::set<int32_t> numbers;
};

class MessageScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MessageScanTest, FindsTheNumbersASourceUses) {
  EXPECT_EQ(MessageNumbersOf(QString::fromUtf8(GetParam().source), {{QStringLiteral("kShared"), 4321}}),
            GetParam().numbers);
}

const ScanCase kScanCases[] = {
    {"MessageConstant", "static constexpr int32_t kMsgNoTable = 2007;", {2007}},
    {"NamedMessageConstant", "constexpr int32_t kFileChangedMessage = 3129;", {3129}},
    {"OtherConstant", "constexpr int32_t kCodeOpen = 206;", {}},
    {"PropertyIdNamedAfterAMessage", "static constexpr int32_t kMessageId = 3073;", {}},
    {"MessageAboutAnId", "static constexpr int32_t kMsgDuplicateId = 3065;", {3065}},
    {"LimitNamedAfterMessages", "static constexpr int kMaxMessages = 1000;", {}},
    {"MessagesNamespace", "namespace xi_res_messages {\ninline constexpr int32_t kBadId = 673;\n}", {673}},
    {"TextTable", "static constexpr int32_t kNameTexts[] = {515, 509};", {515, 509}},
    {"LiteralArgument", "GetString(text, 604, name);", {604}},
    {"DefaultText", "GetStringDefault(text, 605, \"Could not open file\");", {605}},
    {"ConstantOfTheFile", "constexpr int32_t kBitmap = 719;\nGetString(text, kBitmap, name);", {719}},
    {"ConstantOfTheSources", "CatalogueText(kShared)", {4321}},
    {"ReaderReport", "Report(109, 560, nullptr);", {560}},
    {"ReaderReportAt", "ReportAt(reference, 109, 611, \"End of file\");", {611}},
    {"ReaderReportAtWithANamedText",
     "constexpr int32_t kNameExpected = 615;\nReportAt(reference, 101, kNameExpected, kNameExpectedText);",
     {615}},
    {"ReportWithoutNumber", "sink->Report(101, text);", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MessageScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageDefaultTextScanTest, FindsTheDefaultTextsASourceGives) {
  const std::multimap<int32_t, QString> expected = {
      {605, QStringLiteral(R"(Could not open file \"%s\".)")},
      {719, QStringLiteral("No bitmap %s.")},
      {4321, QStringLiteral("Shared.")}};
  EXPECT_EQ(DefaultTextsOf(QStringLiteral("GetStringDefault(text, 605, \"Could not open file \\\"%s\\\".\", name);\n"
                                          "constexpr int32_t kBitmap = 719;\n"
                                          "GetStringDefault(text, kBitmap, \"No bitmap %s.\", name);\n"
                                          "GetStringDefault(text, Owner::kShared, \"Shared.\");\n"
                                          "GetString(text, 606, name);"),
                           {{QStringLiteral("kShared"), 4321}}),
            expected);
}

//! The sample's project opened as the client opens it, whose string tables fill the catalogue.
class CatalogueApplication : public XiBrApplication {
public:
  CatalogueApplication() { projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders"); }
};

class XiBrMessageCatalogueTest : public browsertest::ControlKindsTest {
protected:
  void SetUp() override {
    browsertest::ControlKindsTest::SetUp();
    application = std::make_unique<CatalogueApplication>();
    application->Start(nullptr);
    ASSERT_TRUE(application->GetMainProject());
  }
  void TearDown() override {
    application.reset();
    browsertest::ControlKindsTest::TearDown();
  }

  browsertest::SampleFolder sampleFolder; // the sample's database is made in it
  std::unique_ptr<CatalogueApplication> application;
};

//! Texts an application gives only when it wants them: the question before a window with an
//! invalid entry closes is asked only where the application's own catalogue has it.
const std::set<int32_t> kOptionalTexts = {3129};

TEST_F(XiBrMessageCatalogueTest, EveryMessageNumberOfTheCodeHasAText) {
  const std::set<int32_t> numbers = MessageNumbersOfTheSources(QStringLiteral(KR_SOURCE_FOLDER));
  // The scan found the code's messages, not an empty folder.
  ASSERT_GT(numbers.size(), 500u);
  std::string missing;
  for (const int32_t number : numbers) {
    if (!kOptionalTexts.count(number) && XiStringTableList::Catalogue().Lookup(number).IsEmpty())
      missing += " " + std::to_string(number);
  }
  EXPECT_TRUE(missing.empty()) << "no text for the messages" << missing;
}

struct TextCase {
  int32_t number;
  const char* argument;
  const char* text;
};

class XiBrMessageTextTest : public XiBrMessageCatalogueTest, public ::testing::WithParamInterface<TextCase> {};

// What the sample's user met as "String #<number>": each reads as a sentence, its argument in place.
TEST_P(XiBrMessageTextTest, ReadsAsASentenceWithItsArgument) {
  XiString text;
  EXPECT_STREQ(GetString(text, GetParam().number, GetParam().argument).GetText(), GetParam().text);
}

const TextCase kTextCases[] = {
    {2057, "CustomerKey", "The key CustomerKey has no value: the record is not stored."},
    {2056, "CustomerOrders", "Other records depend on this one (CustomerOrders): it is not deleted."},
    {602, "", "The value is not allowed here."},
    {785, "orders.rpt", "The report orders.rpt could not be printed."},
    {3241, "",
     "The entry's bitmaps are missing or differ in size from those of the bar's first entry: the entry is left out."},
};

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMessageTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::to_string(info.param.number); });

//! The printf conversions of a text, in order ("%%" is none).
QStringList ConversionsOf(const QString& text) {
  static const QRegularExpression conversion(QStringLiteral(R"(%(?:%|l?[sdcx]))"));
  QStringList found;
  for (auto match = conversion.globalMatch(text); match.hasNext();) {
    const QString taken = match.next().captured(0);
    if (taken != QStringLiteral("%%"))
      found.append(taken);
  }
  return found;
}

struct ArgumentCase {
  int32_t number;
  std::vector<const char*> passed; //!< the conversions of the arguments the message is reported with
};

class XiBrMessageArgumentTest : public XiBrMessageCatalogueTest, public ::testing::WithParamInterface<ArgumentCase> {};

// A text that takes more arguments than its message passes reads past them; one that takes fewer drops what
// the message says. Each case is a message whose arguments are known, with them in the order they are passed.
TEST_P(XiBrMessageArgumentTest, TakesTheArgumentsItsMessagePasses) {
  QStringList passed;
  for (const char* conversion : GetParam().passed)
    passed.append(QString::fromLatin1(conversion));
  const QString text = QString::fromLocal8Bit(XiStringTableList::Catalogue().Lookup(GetParam().number).GetText());
  EXPECT_EQ(ConversionsOf(text), passed) << text.toStdString();
}

const ArgumentCase kArgumentCases[] = {
    {554, {"%x", "%c"}},             // the illegal character's code, the character
    {614, {}},                       // a closing parenthesis expected
    {617, {"%s", "%s", "%s"}},       // the definition's file, the version read, the version expected
    {624, {"%s", "%s"}},             // the word, the property
    {639, {}},                       // a condition that is not Boolean
    {640, {"%s", "%s"}},             // the two branches' types
    {654, {"%s", "%s"}},             // the member, the class
    {684, {"%ld"}},                  // the array's dimensions
    {736, {"%d", "%s"}},             // the argument's position, the function
    {752, {"%s", "%s", "%s"}},       // the kind asked, the element, the kind it holds
    {785, {"%s"}},                   // the report file that was not printed
    {789, {"%d", "%s"}},             // the keyword's number, its definition
    {803, {"%s"}},                   // the report file
    {837, {"%s", "%s", "%s"}},       // the query, its table, the passed view's table
    {2013, {"%s", "%s"}},            // the text, the owner table
    {2025, {}},                      // a database folder that holds no database
    {2029, {}},                      // reported with and without the name
    {2054, {"%c"}},                  // the refused character
    {2062, {"%d", "%s"}},            // the item's position, its parent
    {2130, {"%c", "%s"}},            // the refused character, the value
    {3017, {"%d"}},                  // the control's id
    {3099, {"%s", "%s"}},            // the dropped rows' table, the accepting one
    {3273, {}},                      // a place neither on the title bar nor on a tab
};

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMessageArgumentTest, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::to_string(info.param.number); });

// One number is one message: the default texts the code gives a number wherever it reports it take the same
// arguments, or a catalogue's text for the number reads wrong at one of the places.
TEST(XiBrMessageDefaultTextTest, EveryNumberTakesTheSameArgumentsWhereverItIsGiven) {
  const std::vector<QString> sources = SourceTexts(QStringLiteral(KR_SOURCE_FOLDER));
  const QHash<QString, int32_t> named = ConstantsOfTheSources(sources);
  std::multimap<int32_t, QString> texts;
  for (const QString& source : sources)
    texts.merge(DefaultTextsOf(source, named));
  // The scan found the code's default texts, not an empty folder.
  ASSERT_GT(texts.size(), 30u);
  std::string differing;
  for (auto first = texts.cbegin(); first != texts.cend(); first = texts.upper_bound(first->first)) {
    const auto [begin, end] = texts.equal_range(first->first);
    for (auto other = std::next(begin); other != end; ++other) {
      if (ConversionsOf(other->second) != ConversionsOf(begin->second))
        differing += "\n  " + std::to_string(first->first) + ": \"" + begin->second.toStdString() + "\" and \"" +
                     other->second.toStdString() + "\"";
    }
  }
  EXPECT_TRUE(differing.empty()) << "numbers given texts of different arguments:" << differing;
}

//! Texts that are names, not sentences: the words of the script definition, button labels, the
//! error tables' table and column names, the import items' descriptions and the recorder's and
//! progress windows' status texts; and the texts the system gives as they stand.
bool IsNameOrGivenText(int32_t number) {
  static const std::set<int32_t> named = {749,  750,  751,  756,  777,  2000, 2001, 2036, 2060, 2061, 2062,
                                          2063, 2064, 2065, 2066, 2067, 2068, 2069, 2071, 2072, 2073, 2074,
                                          2075, 2076, 2077, 2078, 2079, 2086, 3004, 3010, 3011, 3019, 3020,
                                          3021, 3022, 3023, 3024, 3025, 3144, 3145, 3146, 554,  611,  615,  628,
                                          999};
  return (number >= 500 && number <= 541) || named.count(number) > 0;
}

// Every other text of the shipped catalogue is a sentence: at least four words, ended as a sentence or by
// the text it quotes. A bare label named after what the message is about ("No table.") is none.
TEST(XiBrMessageCatalogueFileTest, EveryMessageTextIsASentence) {
  QFile file(QStringLiteral(KR_SAMPLES_FOLDER "/orders/messages.res"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(file.readAll());
  static const QRegularExpression entry(QStringLiteral(R"re(Id\(\s*(\d+)\s*\)\s*Text\(\s*"((?:[^"\\]|\\.)*)"\s*\))re"));
  static const QRegularExpression ending(QStringLiteral(R"(([.:?)]|%s|%d)$)"));
  int32_t count = 0;
  std::string labels;
  for (auto match = entry.globalMatch(content); match.hasNext();) {
    const auto found = match.next();
    ++count;
    const int32_t number = found.captured(1).toInt();
    const QString text = found.captured(2);
    if (IsNameOrGivenText(number))
      continue;
    if (text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 4 || !ending.match(text).hasMatch())
      labels += "\n  " + std::to_string(number) + " \"" + text.toStdString() + "\"";
  }
  EXPECT_GT(count, 500);
  EXPECT_TRUE(labels.empty()) << "texts that are labels, not sentences:" << labels;
}

} // namespace

} // namespace xibrmessagecataloguetest
