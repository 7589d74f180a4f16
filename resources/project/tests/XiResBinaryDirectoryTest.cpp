// A binary project's descriptor read as records gives the very entries and
// messages that reading it as a tree gives: each descriptor below is opened
// once as records and once as a tree (a node hook makes the project read the
// tree), and the two outcomes must be equal.
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNode.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray Word(uint32_t word) {
  QByteArray bytes(4, '\0');
  for (int shift = 0; shift < 4; ++shift)
    bytes[shift] = static_cast<char>((word >> (8 * shift)) & 0xFF);
  return bytes;
}

QByteArray Head(uint32_t id, int kind) { return Word(id) + QByteArray(1, static_cast<char>(kind)); }

QByteArray Text(uint32_t id, int kind, const QByteArray& text) {
  const auto length = static_cast<uint16_t>(text.size());
  return Head(id, kind) + QByteArray(1, static_cast<char>(length & 0xFF)) +
         QByteArray(1, static_cast<char>(length >> 8)) + text;
}

QByteArray Name(uint32_t id, const char* text) { return Text(id, 2, text); }
QByteArray String(uint32_t id, const char* text) { return Text(id, 4, text); }
QByteArray Long(uint32_t id, int32_t value) { return Head(id, 6) + Word(static_cast<uint32_t>(value)); }
QByteArray End() { return Head(0xFFFFFFFF, 0); }
//! Raw bytes, for records cut short or with a damaged length.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

//! A Resource (25) or StringResource (27) entry as a binary project saves it.
QByteArray Entry(const char* name, int32_t offset, uint32_t element = 25) {
  return Head(element, 1) + Name(2, name) + Long(34, 60) + Long(30, offset) + String(38, "T1") +
         End();
}

//! A container whose descriptor chain starts at offset 12 and holds the
//! payload, cut into blocks laid one after the other at the given places
//! (none: one block).
QByteArray Container(const QByteArray& payload, const std::vector<int32_t>& cuts) {
  std::vector<QByteArray> pieces;
  int32_t from = 0;
  for (const int32_t cut : cuts) {
    pieces.push_back(payload.mid(from, cut - from));
    from = cut;
  }
  pieces.push_back(payload.mid(from));
  QByteArray blocks;
  uint32_t at = 12;
  for (size_t index = 0; index < pieces.size(); ++index) {
    const auto total = static_cast<uint32_t>(12 + pieces[index].size());
    const uint32_t next = index + 1 < pieces.size() ? at + total : 0xFFFFFFFF;
    blocks += Word(next) + Word(total) + Word(total) + pieces[index];
    at += total;
  }
  return Word(0xB1F1A55A) + Word(0xFFFFFFFF) + Word(12) + blocks;
}

//! Entries "E0" ... of the count, at offsets from the first given.
QByteArray Entries(int32_t count, int32_t offset) {
  QByteArray entries;
  for (int32_t index = 0; index < count; ++index)
    entries += Entry(("E" + std::to_string(index)).c_str(), offset + index);
  return entries;
}

struct DescriptorCase {
  const char* what;
  QByteArray payload;
  int32_t entries;             //!< the resources the project lists
  std::vector<int32_t> cuts{}; //!< where the descriptor's blocks end (none: one block)
};

const DescriptorCase kCases[] = {
    {"plain entries and tables",
     String(23, "") + String(18, "1.0") + Entry("A", -1, 27) + Entry("B", 100) + Entry("C", 200), 3},
    {"a comment, a result type and a file name",
     Head(25, 1) + Name(2, "A") + String(46, "note") + Name(47, "None") + String(26, "a.res") + End(), 1},
    {"a second resource of a name", Entry("A", 1) + Entry("a", 2) + Entry("B", 3), 2},
    // The listing looks ahead at the names of later entries: a repeated name
    // must be found however far apart, wherever the name stands in its entry.
    {"a second resource of a name far behind the first",
     Entry("Form1", 1) + Entries(20, 10) + Entry("FORM1", 2) + Entry("B", 3), 22},
    {"names of accented letters in either case",
     Entry("\xC4rger", 1) + Entries(9, 10) + Entry("\xE4rger", 2) + Entry("\xC4RGER", 3), 10},
    {"a name after the other elements of its entry",
     Entries(9, 10) + Head(25, 1) + Long(34, 60) + Long(30, 5) + Name(2, "e3") + End(), 9},
    {"a name stored as a string ahead of the listing",
     Entries(9, 10) + Head(25, 1) + String(2, "Z") + End() + Entry("Z", 1), 11},
    {"an entry of two names keeps the last",
     Head(25, 1) + Name(2, "A") + Name(2, "B") + End() + Entry("b", 1) + Entry("a", 2), 2},
    // So many entries that the listing fetches index slots ahead: the names
    // near the end, where nothing is fetched ahead any more, count as well.
    {"repeated names in a directory whose index outgrows the cache",
     Entries(20000, 10) + Head(25, 1) + Name(2, "X") + Name(2, "e19990") + End() +
         Head(25, 1) + Name(2, "e7") + Name(2, "Y") + End() + Entry("E7", 1) + Entry("y", 2),
     20001},
    {"an unexpected element in an entry", Head(25, 1) + Name(2, "A") + Long(99, 1) + End(), 1},
    {"a name stored as a long", Head(25, 1) + Long(2, 5) + End() + Entry("B", 1), 2},
    {"a resource type the schema lacks", Head(25, 1) + Name(1, "Form") + Name(2, "A") + End(), 1},
    {"a result type the schema lacks", Head(25, 1) + Name(2, "A") + Name(47, "Form") + End(), 1},
    {"an unknown top-level composite", Head(99, 1) + Long(1, 1) + End() + Entry("A", 1), 1},
    {"a version stored as a composite ends the walk",
     Entry("A", 1) + Head(18, 1) + Long(2, 1) + End() + Entry("B", 2), 1},
    {"a resource that is no composite", String(25, "A") + Entry("B", 1), 2},
    {"a nested composite", Head(25, 1) + Name(2, "A") + Head(5, 1) + End() + End() + Entry("B", 1), 2},
    {"an end record before the last entry", Entry("A", 1) + End() + Entry("B", 2), 1},
    {"a text holding a zero byte",
     Head(25, 1) + Text(2, 2, QByteArray("A\0B", 3)) + End() + Entry("C", 1), 2},
    {"an entry cut short", Entry("A", 1) + Head(25, 1) + Name(2, "B"), 2},
    {"a script definition that is not there", String(23, "nothere") + Entry("A", 1), 0},
    {"an empty descriptor block", QByteArray(), 0},
    {"blocks whose boundaries fall inside records", Entry("A", 1) + Entry("B", 2), 2, {3, 40, 41}},
    {"an empty block between two entries", Entry("A", 1) + Entry("B", 2), 2, {45, 45}},
    {"an empty block inside a record's head", Entry("A", 1) + Entry("B", 2), 0, {2, 2}},
    {"a last block left empty", Entry("A", 1) + Entry("B", 2), 2, {90}},
    // Damage the check meets before anything is decoded: what the elements
    // before it did must not be done twice, nor reported twice.
    {"an entry cut inside a long",
     Entry("A", 1) + Head(25, 1) + Name(2, "B") + Head(30, 6) + Hex("0500"), 2},
    {"an entry cut inside a record's head", Entry("A", 1) + Head(25, 1) + Name(2, "B") + Hex("1E00"), 2},
    {"an entry cut inside a text's length", Entry("A", 1) + Head(25, 1) + Head(2, 2) + Hex("05"), 2},
    {"a text length past the chain's end",
     Entry("A", 1) + Head(25, 1) + Head(2, 2) + Hex("C80042") + Long(30, 1) + End(), 2},
    {"a top-level text length past the chain's end", Entry("A", 1) + Head(18, 4) + Hex("0A00322E"), 1},
    {"a text length above 32767", Entry("A", 1) + Head(25, 1) + Head(2, 2) + Hex("0080") + End(), 2},
    {"a text that crosses two block boundaries", Entry("A", 1) + Entry("Bcdefgh", 2), 2, {58, 60}},
    {"a missing script definition before a cut entry",
     String(23, "nothere") + Entry("A", 1) + Head(25, 1) + Head(2, 2) + Hex("09004142"), 0},
    {"a second resource of a name before a cut entry",
     Entry("A", 1) + Entry("a", 2) + Head(25, 1) + Name(2, "B") + Head(30, 6), 2},
    {"a version before a text length past the chain's end",
     String(18, "2.0") + Entry("A", 1) + Head(46, 4) + Hex("FF0078"), 1},
};

//! What an open gives: every entry's fields and every report, as text.
std::string Outcome(const XiResProject& project, const XiErrorGroup& sink) {
  std::string text;
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    const ResourceEntry& entry = project->GetResources().At(index);
    text += std::string(entry.name.GetText()) + "|" + std::to_string(entry.isStringTable) + "|" +
            std::to_string(entry.definition->GetId()) + "|" + entry.definition->GetName().GetText() +
            "|" + std::to_string(entry.offset) + "|" + entry.timestamp.GetText() + "|" +
            entry.comment.GetText() + "|" + entry.resultType.GetText() + "|" +
            entry.fileName.GetText() + "|" + entry.generatedBy.GetText() + "\n";
  }
  for (int32_t index = 0; index < sink->EntryCount(); ++index)
    text += std::to_string(sink->EntryAt(index)->GetCode()) + ": " +
            sink->EntryAt(index)->GetMessage().GetText() + "\n";
  return text;
}

void NoHook(const XiResNode&) {}

class XiResBinaryDirectoryTest : public ::testing::TestWithParam<DescriptorCase> {
protected:
  void SetUp() override {
    ClearStringTables();
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.path() + "/d.krb");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = Container(GetParam().payload, GetParam().cuts);
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  //! Opens the project read-only, through the tree form when asked.
  std::string Open(bool asTree, int32_t& entries) {
    const XiErrorGroup sink(new XiErrorGroupImp(0));
    const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
    if (asTree)
      XiResNodeImp::SetNodeHook(&NoHook);
    const XiResProject project(new XiResProjectImp(
        XiString((dir.path() + "/d.krb").toStdString().c_str()), sink, XiString(), XiString(),
        XiResVariableContext(), false, false, false));
    XiResNodeImp::SetNodeHook(saved);
    entries = project->GetResourceCount();
    return Outcome(project, sink);
  }

  QTemporaryDir dir;
};

TEST_P(XiResBinaryDirectoryTest, RecordsGiveWhatTheTreeGives) {
  int32_t asRecords = 0;
  int32_t asTree = 0;
  const std::string records = Open(false, asRecords);
  EXPECT_EQ(records, Open(true, asTree));
  EXPECT_EQ(asRecords, GetParam().entries) << records;
}

INSTANTIATE_TEST_SUITE_P(Descriptors, XiResBinaryDirectoryTest, ::testing::ValuesIn(kCases));

} // namespace
