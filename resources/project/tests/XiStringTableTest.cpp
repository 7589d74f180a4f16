#include "resources/project/XiStringTable.h"

#include "core/XiErrorGroup.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResParse.h"
#include "resources/tests/ResTestSupport.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace xistringtabletest {

namespace {

using restest::CatalogueTexts;

//! The source the tables read their texts again from: sought to a text
//! origin, it reads a Text node holding what is written for that offset now.
//! An offset without an entry cannot be read; one holding nullopt gives a node
//! without a value.
class TextSource : public XiResStreamImp {
public:
  //! Records the text under a new offset and answers the offset.
  int32_t Add(std::optional<std::string> text) {
    texts[next_] = std::move(text);
    return next_++;
  }

  bool SeekOrigin(const XiResOffset& origin) override {
    const XiHandle<XiResOffsetTextImp> text = XiHandle<XiResOffsetTextImp>::Cast(origin);
    // An origin of another kind leaves -1 here, which has no entry in the map, so a read after a
    // failed seek fails as well instead of repeating the previous text.
    sought_ = text ? text->GetOffset() : -1;
    return text.IsSet();
  }

  bool ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node) override {
    // Counted before the outcome is known, so failed reads are part of the totals the tests
    // expect.
    ++reads;
    // A nested read may seek elsewhere; this one reads where it was sought.
    const int32_t offset = sought_;
    // The hook runs while the lookup that caused this read is still under way, which is how the
    // tests nest one lookup in another. It comes before the entry is searched, so a change it
    // makes to the texts shows in this read.
    if (duringRead)
      duringRead();
    const auto found = texts.find(offset);
    if (found == texts.end()) {
      node.Clear();
      return false;
    }
    // The two properties differ only in their kind. For nullopt the read still succeeds, but the
    // node is left without a value, which is a different case from an offset that has no entry.
    node = XiResNodeImp::Create(found->second ? text_ : noValue_, 1, false);
    if (found->second) {
      EXPECT_TRUE(node->SetValue(XiValue::InitFromText(found->second->c_str())));
    }
    return true;
  }

  std::map<int32_t, std::optional<std::string>> texts;
  std::function<void()> duringRead;
  int32_t reads = 0;

private:
  // Offsets count up over the life of the source, not per table: two tables with one text each get
  // 100 and 101, and -1 is not among them.
  int32_t next_ = 100;
  int32_t sought_ = -1;
  XiResBaseProperty text_{new XiResPropertyImp("Text", 28, XiResKind::String)};
  XiResBaseProperty noValue_{new XiResPropertyImp("Text", 28, XiResKind::TextOnly)};
};

//! Writes a string-table resource with the node writer, each element on a
//! line of its own in "strings.krr"; Text elements get origins in the source.
class TableWriter {
public:
  explicit TableWriter(const XiHandle<TextSource>& source) : source_(source) {}

  void BeginString() { Begin(XiStringTable::kStringId, XiResKind::Composite); }
  void EndString() { (void)writer_.End(XiStringTable::kStringId); } // closes whatever it answers
  void BeginOther(int32_t propertyId) { Begin(propertyId, XiResKind::Composite); }
  void EndOther(int32_t propertyId) { (void)writer_.End(propertyId); }

  void Id(int32_t id) { Value(XiStringTable::kIdId, XiResKind::Short, XiValue::InitFromLong(id)); }
  //! A simple element of another property.
  void Other(int32_t propertyId) { Value(propertyId, XiResKind::Bool, XiValue::InitFromBool(1)); }
  void Element(int32_t propertyId, XiResKind kind, const char* text) {
    Value(propertyId, kind, XiValue::InitFromText(text));
  }

  //! A Text element whose origin reads it again from the source; answers
  //! the origin's offset.
  int32_t Text(std::optional<std::string> text) {
    // The element is written before the text is moved into the source on the next line; afterwards
    // the argument no longer holds it. A nullopt is written as an empty text, so only the later
    // read from the source sees a missing value.
    TextWithoutOrigin(text ? text->c_str() : "");
    const int32_t offset = source_->Add(std::move(text));
    const XiResOffset origin(new XiResOffsetTextImp(offset));
    origin->SetDefinition(writer_.GetOpen()->GetDefinition());
    origin->SetStream(XiResStream(source_.Get()));
    // The current element is still the Text just written, so the origin has to be set before
    // another element begins.
    writer_.GetCurrent()->SetOrigin(origin);
    return offset;
  }
  void TextWithoutOrigin(const char* text) { Element(XiStringTable::kTextId, XiResKind::String, text); }

  //! A whole definition; answers the offset of its text.
  int32_t String(int32_t id, std::optional<std::string> text) {
    BeginString();
    Id(id);
    const int32_t offset = Text(std::move(text));
    EndString();
    return offset;
  }

  XiResource Reader(const XiError& sink) const { return XiResource(new XiResourceImp(writer_.GetRoot(), sink)); }

private:
  void Begin(int32_t propertyId, XiResKind kind) {
    // The ASSERT macros return from the enclosing function without a value, so this helper and the
    // one below have to be void.
    ASSERT_TRUE(writer_.Begin(propertyId, kind));
    writer_.GetCurrent()->SetErrorReference(
        XiResErrorReference(new XiResFileReferenceImp("strings.krr", ++line_, XiString())));
  }
  void Value(int32_t propertyId, XiResKind kind, const XiValue& value) {
    Begin(propertyId, kind);
    ASSERT_TRUE(writer_.AddValue(value));
  }

  XiHandle<TextSource> source_;
  XiResNodeWriter writer_{XiResCompositeProperty(new XiResCompositePropertyImp("Strings", 0))};
  int32_t line_ = 0;
};

std::string Message(int32_t id) {
  XiString text;
  GetString(text, id);
  return text.GetText();
}

//! A report about the element on that line, as the group keeps it.
std::string At(int32_t line, const std::string& message) {
  // The line is the number the writer gave the element, counted from 1 for each new writer.
  return "101: Error in line " + std::to_string(line) + " of file strings.krr: " + message;
}

class StringTableReading : public ::testing::Test {
protected:
  //! Adds a table read from what the writer wrote; the next table starts afresh.
  void AddTable() {
    const XiResource reader = tables.Reader(sink);
    AddStringTable(*reader);
    // A new writer starts with an empty tree and numbers its lines from 1 again. The source is
    // carried over, so the origins of tables added earlier can still be read.
    tables = TableWriter(source);
  }

  std::vector<std::string> Messages() const { return restest::Entries(sink); }

  // First, so that the catalogue is emptied before the tables go in and after they go.
  CatalogueTexts texts{{{600, "600 %s"}, {618, "618 %s %s"}, {625, "625 %s"}}};
  XiHandle<TextSource> source{new TextSource()};
  // Built from the source, so it has to be declared after it: members are initialised in the order
  // of their declaration.
  TableWriter tables{source};
  XiErrorGroup sink{new XiErrorGroupImp(0)};
};

TEST_F(StringTableReading, LoadedTextsAnswerGetString) {
  tables.String(5, "five");
  tables.String(6, "%d files");
  AddTable();
  EXPECT_EQ(XiStringTableList::Catalogue().Count(), 2);
  EXPECT_EQ(Message(5), "five");
  XiString text;
  EXPECT_STREQ(GetString(text, 6, 3).GetText(), "3 files");
  EXPECT_EQ(Message(9), "String #9");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(StringTableReading, TheTextIsReadAgainAtEveryLookup) {
  const int32_t offset = tables.String(5, "before");
  AddTable();
  EXPECT_EQ(Message(5), "before");
  source->texts[offset] = "after";
  EXPECT_EQ(Message(5), "after");
  // One read for each lookup and none for loading. This source does not override
  // GetContentVersion, so nothing tells the table that a text it has read still holds.
  EXPECT_EQ(source->reads, 2);
}

//! A source whose texts change only when it counts a change.
class CountedTextSource : public TextSource {
public:
  // Answering true says that the source keeps a count; the tests move the count by hand, so they
  // can also change a text without announcing it.
  bool GetContentVersion(uint64_t& counted) const override {
    counted = version;
    return true;
  }
  uint64_t version = 0;
};

TEST_F(StringTableReading, ACountedSourceIsReadAgainOnlyAfterItsCountMoves) {
  const XiHandle<CountedTextSource> counted(new CountedTextSource());
  // The writer takes a handle of the base type; both handles refer to the same object, so the
  // overridden count is still the one used.
  TableWriter writer{XiHandle<TextSource>(counted.Get())};
  const int32_t five = writer.String(5, "before");
  (void)writer.String(6, "six");
  XiStringTable* table = AddStringTable(*writer.Reader(sink));
  EXPECT_EQ(Message(5), "before");
  counted->texts[five] = "after";
  EXPECT_EQ(Message(5), "before"); // the count stands: the text read is kept
  EXPECT_EQ(counted->reads, 1);
  counted->version = 1;
  EXPECT_EQ(Message(5), "after");
  EXPECT_EQ(Message(5), "after");
  EXPECT_EQ(Message(6), "six");
  // One read at count 0, then one each for 5 and 6 at count 1; the repeated lookup of 5 is
  // answered from the kept text.
  EXPECT_EQ(counted->reads, 3);
  // A text that cannot be read is not kept: it is tried at every lookup.
  counted->texts.erase(five);
  counted->version = 2;
  EXPECT_EQ(Message(5), "String #5");
  EXPECT_EQ(Message(5), "String #5");
  // Both failed lookups went to the source, taking the total from 3 to 5.
  EXPECT_EQ(counted->reads, 5);
  // Detaching reads only the texts not kept at the present count.
  counted->texts[five] = "back";
  // Neither text is kept at count 2: 5 could not be read, and 6 was last read at count 1.
  // Detaching reads both, so the total goes from 5 to 7, and afterwards changes in the source no
  // longer reach the table.
  table->Detach();
  EXPECT_EQ(counted->reads, 7);
  counted->texts[five] = "gone";
  EXPECT_EQ(Message(5), "back");
  EXPECT_EQ(Message(6), "six");
  EXPECT_EQ(counted->reads, 7);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// A kept text was checked as a format when it was kept: a text that turns
// into a format when its container changes is formatted again, an empty kept
// text falls through to the next table, and the default text stands in for it.
TEST_F(StringTableReading, AKeptTextIsFormattedAsItReadsAtThePresentCount) {
  const XiHandle<CountedTextSource> counted(new CountedTextSource());
  TableWriter writer{XiHandle<TextSource>(counted.Get())};
  const int32_t five = writer.String(5, "plain");
  const int32_t six = writer.String(6, "");
  (void)AddStringTable(*writer.Reader(sink));
  // This table reads from the fixture's own source, so its reads are not part of the count checked
  // at the end.
  tables.String(6, "six from the next table");
  AddTable();
  XiString text;
  EXPECT_STREQ(GetString(text, 5, 42).GetText(), "plain");
  EXPECT_STREQ(GetString(text, 5, 42).GetText(), "plain");
  EXPECT_STREQ(GetStringDefault(text, 5, "default %d", 42).GetText(), "plain");
  EXPECT_STREQ(GetString(text, 6).GetText(), "six from the next table");
  counted->texts[five] = "%d items";
  counted->texts[six] = "now six";
  counted->version = 1;
  EXPECT_STREQ(GetString(text, 5, 42).GetText(), "42 items");
  EXPECT_STREQ(GetStringDefault(text, 5, "default %d", 7).GetText(), "7 items");
  EXPECT_STREQ(GetString(text, 6).GetText(), "now six");
  counted->texts[five] = "";
  counted->version = 2;
  EXPECT_STREQ(GetString(text, 5).GetText(), "String #5");
  EXPECT_STREQ(GetStringDefault(text, 5, "default %d", 7).GetText(), "default 7");
  // Two reads at count 0, two at count 1 and one at count 2. An empty text is kept like any other,
  // so the second lookup of 5 at count 2 reads nothing, unlike a text that could not be read.
  EXPECT_EQ(counted->reads, 5);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Ids that agree in their low bits, far apart or negative, each find their
// own entry; ids between them find none.
TEST_F(StringTableReading, IdsSharingTheirLowBitsAreAllFound) {
  // Each step starts at -32768, and the search keeps such shared ids from being added twice. A
  // second definition would be reported as a duplicate, and the final check expects no reports.
  std::vector<int32_t> ids;
  for (int32_t step : {1024, 4096, 8192})
    for (int32_t id = -32768; id <= 32767 - step; id += step)
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
  for (const int32_t id : ids)
    (void)tables.String(id, "text " + std::to_string(id));
  AddTable();
  for (const int32_t id : ids) {
    ASSERT_EQ(Message(id), "text " + std::to_string(id));
    // The neighbour is expected to be missing only if it was not written itself. For -32768 that
    // is -32767, which has to answer "String #-32767".
    if (std::find(ids.begin(), ids.end(), id + 1) == ids.end()) {
      ASSERT_EQ(Message(id + 1), "String #" + std::to_string(id + 1));
    }
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// One resource to write, with the exact list of reports from loading it and the messages that ids
// give afterwards.
struct DefinitionCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(TableWriter&)> write;
  std::vector<std::string> messages; //!< "line: text" with the place prefixed, or as reported
  std::vector<std::pair<int32_t, std::string>> lookups;
};

// GoogleTest prints a parameter with this operator when a test fails; without it the output would
// be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DefinitionCase& definitionCase) {
  return out << definitionCase.name;
}

const DefinitionCase kDefinitionCases[] = {
    {"IdWithoutText",
     [](TableWriter& w) {
       w.BeginString();
       w.Id(7);
       w.EndString();
     },
     {At(1, "Incomplete string property.")},
     {{7, "String #7"}}},
    {"TextWithoutId",
     [](TableWriter& w) {
       w.BeginString();
       (void)w.Text("seven");
       w.EndString();
     },
     {At(1, "Incomplete string property.")},
     {{-1, "String #-1"}}},
    {"DuplicateIdKeepsTheFirst",
     [](TableWriter& w) {
       (void)w.String(7, "first");
       (void)w.String(7, "second");
     },
     {At(4, "Duplicate string ID: 7")},
     {{7, "first"}}},
    {"InvalidPropertyIsReportedAndSkipped",
     [](TableWriter& w) {
       w.BeginString();
       w.Id(7);
       w.Other(99);
       (void)w.Text("seven");
       w.EndString();
     },
     {At(3, "Invalid property in string definition.")},
     {{7, "seven"}}},
    {"InvalidCompositePropertyIsSteppedOverWhole",
     [](TableWriter& w) {
       w.BeginString();
       w.Id(7);
       w.BeginOther(98);
       w.Other(99);
       w.BeginOther(97);
       w.Other(96);
       w.EndOther(97);
       w.EndOther(98);
       (void)w.Text("seven");
       w.EndString();
       (void)w.String(8, "eight");
     },
     {At(3, "Invalid property in string definition.")},
     {{7, "seven"}, {8, "eight"}}},
    {"RepeatedChildrenOverwrite",
     [](TableWriter& w) {
       w.BeginString();
       w.Id(3);
       (void)w.Text("three");
       // The definition is stored when it ends, with the last id and the last text seen, so 3 is
       // not defined and nothing is reported.
       w.Id(4);
       (void)w.Text("four");
       w.EndString();
     },
     {},
     {{3, "String #3"}, {4, "four"}}},
    {"UnexpectedElementAtTheTableLevel",
     [](TableWriter& w) {
       w.Other(99);
       (void)w.String(5, "five");
     },
     {At(1, "618 number 99 Strings")},
     {{5, "five"}}},
    {"UnexpectedCompositeAtTheTableLevelIsSteppedOver",
     [](TableWriter& w) {
       // The String inside the unknown element is well formed but is skipped along with it, so 5
       // stays undefined.
       w.BeginOther(98);
       (void)w.String(5, "inside");
       w.EndOther(98);
       (void)w.String(6, "six");
     },
     {At(1, "618 number 98 Strings")},
     {{5, "String #5"}, {6, "six"}}},
    {"StringElementThatIsNoComposite",
     [](TableWriter& w) {
       // Gives two reports for the same line: one for the wrong kind, and one because no id and
       // text came out of it. The next definition loads as usual.
       w.Element(XiStringTable::kStringId, XiResKind::String, "loose");
       (void)w.String(6, "six");
     },
     {At(1, "600 number 14"), At(1, "Incomplete string property.")},
     {{6, "six"}}},
    {"IdOfAnotherKindReadsAsZero",
     [](TableWriter& w) {
       w.BeginString();
       // The wrong kind is reported, but the definition is not dropped: the id counts as 0, and
       // the text is found under that number.
       w.Element(XiStringTable::kIdId, XiResKind::String, "seven");
       (void)w.Text("zero");
       w.EndString();
     },
     {At(2, "625 number 3")},
     {{0, "zero"}}},
};

class StringDefinition : public StringTableReading,
                         public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(StringDefinition, IsReportedAndSkippedOrDefined) {
  GetParam().write(tables);
  AddTable();
  // The whole list is compared, so an extra report or another order fails the case too.
  EXPECT_EQ(Messages(), GetParam().messages);
  for (const auto& [id, text] : GetParam().lookups)
    EXPECT_EQ(Message(id), text) << "id " << id;
}

INSTANTIATE_TEST_SUITE_P(Cases, StringDefinition, ::testing::ValuesIn(kDefinitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Looks an id up in a table whenever something is reported.
class LookupOnReport : public XiErrorImp {
public:
  LookupOnReport(XiStringTable& table, int32_t id) : table_(table), id_(id) {}
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    // Reports arrive while the table's Load is still running, so this lookup sees the table in the
    // middle of loading.
    answers.push_back(table_.Lookup(id_).GetText());
    loading.push_back(table_.IsLoading());
    return true;
  }

  std::vector<std::string> answers;
  std::vector<bool> loading;

private:
  XiStringTable& table_;
  int32_t id_;
};

TEST_F(StringTableReading, ALookupWhileTheTableIsLoadingAnswersEmpty) {
  tables.String(7, "seven");
  // String 8 lacks its text, which forces a report after string 7 has been read; the spy's lookup
  // of 7 therefore shows that even a finished definition is withheld until loading ends.
  tables.BeginString();
  tables.Id(8);
  tables.EndString();
  // Kept out of the catalogue, so the lookups ask this table alone. It is declared before the spy,
  // which holds a reference to it.
  XiStringTable table;
  const XiHandle<LookupOnReport> spy(new LookupOnReport(table, 7));
  const XiResource reader = tables.Reader(XiError(spy.Get()));
  table.Load(*reader);
  EXPECT_EQ(spy->answers, std::vector<std::string>{""});
  EXPECT_EQ(spy->loading, std::vector<bool>{true});
  EXPECT_FALSE(table.IsLoading());
  EXPECT_STREQ(table.Lookup(7).GetText(), "seven");
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(StringTableReading, ALookupNestedInTheSameTableFallsThroughToStringNumber) {
  tables.String(7, "outer");
  AddTable();
  std::vector<std::string> nested;
  // Set after the table is added. The guard alone would not end a recursion, since the entry is
  // pushed only after the inner Message returns; the nested lookup ends because the table already
  // being read answers nothing.
  source->duringRead = [&] {
    if (nested.empty())
      nested.push_back(Message(7));
  };
  EXPECT_EQ(Message(7), "outer");
  EXPECT_EQ(nested, std::vector<std::string>{"String #7"});
}

TEST_F(StringTableReading, ALookupNestedInOneTableIsAnsweredByTheNext) {
  tables.String(7, "first table");
  AddTable();
  tables.String(7, "second table");
  AddTable();
  std::vector<std::string> nested;
  // Both tables read from the same source, so the nested lookup triggers the hook again when it
  // reads the second table. Without this flag that read would start a further lookup.
  bool busy = false;
  source->duringRead = [&] {
    if (busy)
      return;
    busy = true;
    nested.push_back(Message(7));
  };
  // The nested read moves the source from offset 100 to 101. The outer read still gives its own
  // text because it copied its offset before running the hook.
  EXPECT_EQ(Message(7), "first table");
  EXPECT_EQ(nested, std::vector<std::string>{"second table"});
}

TEST_F(StringTableReading, ATextThatCannotBeReadAgainIsEmptyAndLaterLookupsWork) {
  const int32_t seven = tables.String(7, "seven");
  tables.String(8, "eight");
  const int32_t nine = tables.String(9, std::nullopt);
  AddTable();
  const auto saved = source->texts[seven];
  source->texts.erase(seven);
  EXPECT_EQ(Message(7), "String #7");
  EXPECT_EQ(Message(8), "eight");
  EXPECT_EQ(Message(9), "String #9") << "a node without a value, offset " << nine;
  // The text is found again without reloading the table, so a failed read must not mark the entry
  // as lost.
  source->texts[seven] = saved;
  EXPECT_EQ(Message(7), "seven");
}

TEST_F(StringTableReading, ATextWithoutAnOriginIsEmptyAndALaterTableAnswers) {
  tables.BeginString();
  tables.Id(7);
  tables.TextWithoutOrigin("kept nowhere");
  tables.EndString();
  AddTable();
  EXPECT_EQ(Message(7), "String #7");
  tables.String(7, "from the later table");
  AddTable();
  EXPECT_EQ(Message(7), "from the later table");
  // The single read belongs to the later table; a text without an origin gives the first table
  // nothing to read.
  EXPECT_EQ(source->reads, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(StringTableReading, TheEarlierTableWinsUnlessItsTextIsEmpty) {
  tables.String(5, "first");
  tables.String(6, "");
  AddTable();
  tables.String(5, "second");
  tables.String(6, "six");
  AddTable();
  EXPECT_EQ(Message(5), "first");
  EXPECT_EQ(Message(6), "six");
}

TEST_F(StringTableReading, ManyIdsInAnyOrderAreAllFound) {
  std::vector<int32_t> ids(600);
  std::iota(ids.begin(), ids.end(), -300);
  // The fixed seed gives the same order on every run with the same standard library, so a failure
  // can be repeated.
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  for (const int32_t id : ids)
    (void)tables.String(id, "text " + std::to_string(id));
  // The ends of the signed 16-bit range, added after the loop that writes the numbered texts
  // because they get texts of their own.
  ids.push_back(-32768);
  ids.push_back(32767);
  (void)tables.String(-32768, "lowest");
  (void)tables.String(32767, "highest");
  AddTable();
  for (const int32_t id : ids) {
    const std::string expected =
        id == -32768 ? "lowest" : id == 32767 ? "highest" : "text " + std::to_string(id);
    ASSERT_EQ(Message(id), expected);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

//! A string-table resource in the text form, read through the parse state
//! with origins kept, from a file or from a string.
class StringTableFromText : public ::testing::Test {
protected:
  static constexpr const char* kText = "String {\n"
                                       "  Id( 5 )\n"
                                       "  Text( \"five\" )\n"
                                       "}\n"
                                       "String { Id( 6 ) Text( \"%d files\" ) }\n"
                                       "String { Id( 5 ) Text( \"again\" ) }\n";

  void Load(const XiResCharStream& text) {
    const XiResCompositeProperty schema = StringTableSchema();
    const XiResBaseProperty strings = schema->FindChild("Strings", nullptr);
    // Stops the loading here if the schema has no such property, before the handle is passed on to
    // the resource.
    ASSERT_TRUE(strings);
    const XiResStream parse(new XiResParseImp(text, sink, true));
    const XiResource resource(new XiResourceImp(parse, strings, XiResVariableContext(new XiResVariableContextImp()),
                                                sink, nullptr, true, true));
    AddStringTable(*resource);
  }

  const CatalogueTexts texts{std::map<int32_t, std::string>{}};
  const restest::FakeExprMakers makers;
  const XiErrorGroup sink{new XiErrorGroupImp(0)};
};

TEST_F(StringTableFromText, AnswersTextsReadAgainFromTheFileAtEveryLookup) {
  const restest::TempFile file("strings");
  {
    // The inner block closes the file, so all bytes are written out before the parser opens it.
    std::ofstream out(file.Path(), std::ios::binary);
    out << kText;
  }
  Load(XiResCharStream(new XiResFileStreamImp(file.Path().c_str(), "", sink, nullptr, "")));
  EXPECT_EQ(Message(5), "five");
  XiString formatted;
  EXPECT_STREQ(GetString(formatted, 6, 12).GetText(), "12 files");
  EXPECT_THAT(restest::Entries(sink),
              ::testing::ElementsAre(::testing::AllOf(::testing::HasSubstr("line 6 of file"),
                                                      ::testing::EndsWith("Duplicate string ID: 5"))));
  {
    // The same bytes but one word, so every origin still points where it did.
    std::fstream inPlace(file.Path(), std::ios::binary | std::ios::in | std::ios::out);
    // The word starts at byte 28: 9 bytes for the first line, 10 for the second, and 9 before it
    // on the third. The file is opened for reading as well as writing, which keeps the existing
    // bytes instead of emptying it.
    inPlace.seekp(static_cast<std::streamoff>(std::string(kText).find("five")));
    inPlace << "FIVE";
  }
  EXPECT_EQ(Message(5), "FIVE");
  EXPECT_STREQ(GetString(formatted, 6, 2).GetText(), "2 files");
}

TEST_F(StringTableFromText, ASourceThatKeepsNoOriginsGivesEmptyTexts) {
  Load(XiResCharStream(new XiResStringStreamImp(kText, sink)));
  EXPECT_EQ(XiStringTableList::Catalogue().Count(), 2);
  // Both definitions were loaded, but their texts have no place to be read from again, so the
  // lookups fall back to the number.
  EXPECT_EQ(Message(5), "String #5");
  EXPECT_EQ(Message(6), "String #6");
}

} // namespace

}  // namespace xistringtabletest
