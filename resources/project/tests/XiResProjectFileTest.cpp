// Binary and text project files: creating, saving, reopening, changing, and
// the failures of damaged files.
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/binary/XiResBinaryFile.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace xiresprojectfiletest {

namespace {

constexpr int32_t kFormId = 60;
constexpr int32_t kValueId = 5;

// A resource tree with one long element.
XiResNode LongTree(int32_t value) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(kValueId, XiResKind::Long));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromLong(value)));
  return writer.GetRoot();
}

// A resource tree with a long element, then a string element of the text.
XiResNode TextTree(const std::string& text) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(kValueId, XiResKind::Long));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromLong(1)));
  EXPECT_TRUE(writer.Begin(kValueId + 1, XiResKind::String));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(text.c_str())));
  return writer.GetRoot();
}

// The value of the resource's first element, -1 when it has none.
int32_t FirstLong(const XiResource& resource) {
  if (!resource.IsSet() || !resource->Next() || resource->GetPropertyId() != kValueId)
    return -1;
  return resource->GetLong();
}

QByteArray ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

void PutWord(QByteArray& bytes, int offset, uint32_t word) {
  for (int shift = 0; shift < 4; ++shift)
    bytes[offset + shift] = static_cast<char>((word >> (8 * shift)) & 0xFF);
}

QByteArray Words(std::initializer_list<uint32_t> words) {
  QByteArray bytes(static_cast<int>(words.size() * 4), '\0');
  int offset = 0;
  for (const uint32_t word : words) {
    PutWord(bytes, offset, word);
    offset += 4;
  }
  return bytes;
}

// A container whose descriptor is one block at offset 12 holding the payload.
QByteArray Container(const QByteArray& payload) {
  const auto total = static_cast<uint32_t>(12 + payload.size());
  return Words({0xB1F1A55A, 0xFFFFFFFF, 12, 0xFFFFFFFF, total, total}) + payload;
}

// The first error a group holds, "" when none.
std::string FirstMessage(const XiErrorGroup& group) {
  return group->EntryCount() > 0 ? group->EntryAt(0)->GetMessage().GetText() : "";
}

class XiResProjectFileTest : public ::testing::Test {
protected:
  // The text form reads values as expressions.
  static void SetUpTestSuite() { InstallExprNodeMakers(); }

  void SetUp() override {
    ClearStringTables();
    ASSERT_TRUE(dir.isValid());
    cwd = QDir::currentPath();
  }
  void TearDown() override { EXPECT_EQ(QDir::currentPath(), cwd); }

  std::string Path(const char* name) const { return dir.path().toStdString() + "/" + name; }

  XiResProject Create(const char* name, const char* version = "1.0", int32_t flag = 1) {
    return XiResProject(new XiResProjectImp(XiString(Path(name).c_str()), sink, XiString(),
                                            XiString(), XiString(), XiString(version), flag));
  }

  XiResProject Open(const char* name, bool writable = true, const char* expected = "1.0",
                    bool allowText = true) {
    return XiResProject(new XiResProjectImp(XiString(Path(name).c_str()), sink, XiString(),
                                            XiString(expected), XiResVariableContext(), writable,
                                            allowText, false));
  }

  // A binary project p.krb holding Form1 (type 60, value 7), saved and closed.
  void MakeFormProject() {
    const XiResProject project = Create("p.krb");
    ASSERT_TRUE(project->AddResourceById(XiString("Form1"), XiString(), kFormId, false,
                                         XiString("c"), XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("Form1"), LongTree(7), XiString("T1"), false));
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  }

  QTemporaryDir dir;
  QString cwd;
  XiErrorGroup sink{new XiErrorGroupImp(0)};
};

TEST_F(XiResProjectFileTest, CreatedProjectHasExactBytes) {
  {
    const XiResProject project = Create("p.krb");
    ASSERT_TRUE(project->AddResourceById(XiString("R"), XiString(), kFormId, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("R"), LongTree(7), XiString("T1"), false));
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(project->IsModified());
  }
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  const QByteArray expected = QByteArray::fromHex(
      // header: magic, no free block, descriptor at 0x21
      "5AA5F1B1" "FFFFFFFF" "21000000"
      // resource R at 12: one block of 21 bytes holding element 5 (long) = 7
      "FFFFFFFF" "15000000" "15000000" "05000000" "06" "07000000"
      // descriptor at 0x21: one block of 74 bytes
      "FFFFFFFF" "4A000000" "4A000000"
      "17000000" "04" "0000"             // ScriptDefinition ""
      "12000000" "04" "0300" "312E30"    // Version "1.0"
      "19000000" "01"                    // Resource {
      "02000000" "02" "0100" "52"        //   Name R
      "1E000000" "06" "0C000000"         //   Offset 12
      "26000000" "04" "0200" "5431"      //   Timestamp T1
      "22000000" "06" "3C000000"         //   ProperyId 60
      "FFFFFFFF" "01");                  // }
  EXPECT_EQ(ReadFile(Path("p.krb")).toHex().toStdString(), expected.toHex().toStdString());
}

TEST_F(XiResProjectFileTest, ReopenedProjectFindsResourcesByQualifiedNameAndType) {
  MakeFormProject();
  const XiResProject project = Open("p");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  ASSERT_TRUE(project->IsBinary());
  EXPECT_STREQ(project->GetFiles().SlotAt(0)->GetText(), Path("p.krb").c_str());
  EXPECT_STREQ(project->GetVersion().GetText(), "1.0");
  EXPECT_EQ(project->GetResourceCount(), 1);
  EXPECT_STREQ(project->GetResourceComment(0).GetText(), "c");
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Main.FORM1"), kFormId, XiString(), false)),
            7);
  EXPECT_EQ(FirstLong(project->GetResource(XiString("form1"), 0, XiString(), false)), 7);
  EXPECT_FALSE(sink.HasError());
  EXPECT_FALSE(project->GetResource(XiString("Form1"), 61, XiString("Menu"), false).IsSet());
  EXPECT_EQ(sink->GetCode(), 101);
}

TEST_F(XiResProjectFileTest, DescriptionAndBitmapsSurviveASave) {
  {
    const XiResProject project = Create("p.krb");
    project->SetDescription(XiString("the description"));
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(project->AddBitmap(XiString("logo"), XiBlob(new XiBlobImp(5, bytes)),
                                   XiString("T2")));
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(project->IsContentModified());
    EXPECT_EQ(project->IndexOfResource(XiString(XiResProjectImp::kBitmapResourceName)), 0);
  }
  const XiResProject project = Open("p.krb");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_STREQ(project->GetDescription().GetText(), "the description");
  ASSERT_EQ(project->GetBitmapCount(), 1);
  EXPECT_STREQ(project->GetBitmapTimestamp(XiString("logo")).GetText(), "T2");
  const auto bitmap = project->LoadBitmap(XiString("logo"));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(*bitmap, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(project->LoadBitmap(XiString("LOGO")).has_value());
  EXPECT_FALSE(project->RemoveBitmap(XiString("Logo")));
  EXPECT_TRUE(project->RemoveBitmap(XiString("logo")));
}

// The first bitmap of a project makes the bitmap list resource, of type 40,
// after every resource the project already has.
TEST_F(XiResProjectFileTest, FirstBitmapListResourceComesLastWithType40) {
  const XiString listName(XiResProjectImp::kBitmapResourceName);
  {
    const XiResProject project = Create("p.krb");
    ASSERT_TRUE(project->AddResourceById(XiString("Form1"), XiString(), kFormId, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->AddResourceById(XiString("Form2"), XiString(), kFormId, false, XiString(),
                                         XiString()));
    const uint8_t bytes[] = {9};
    ASSERT_TRUE(project->AddBitmap(XiString("logo"), XiBlob(new XiBlobImp(1, bytes)), XiString("T")));
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << FirstMessage(sink);
  }
  const XiResProject project = Open("p.krb");
  ASSERT_FALSE(sink.HasError()) << FirstMessage(sink);
  EXPECT_EQ(project->IndexOfResource(listName), 2);
  XiResBaseProperty definition;
  ASSERT_TRUE(project->FindResourceDefinition(listName, definition));
  EXPECT_EQ(definition->GetId(), 40);
}

TEST_F(XiResProjectFileTest, WriteResourceMarksModifiedSoThatCloseSavesTheNewOffset) {
  MakeFormProject();
  {
    const XiResProject project = Open("p");
    ASSERT_TRUE(project->WriteResource(XiString("Form1"), LongTree(8), XiString("T2"), false));
    EXPECT_TRUE(project->IsModified());
  } // the last handle saves
  const XiResProject project = Open("p");
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Form1"), 0, XiString(), false)), 8);
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  // The old chains went to the free list and the file is sound.
  uint32_t root = 0;
  ASSERT_TRUE(project->GetBinaryFile()->GetRootOffset(root));
  const uint32_t chains[] = {static_cast<uint32_t>(project->GetResources().At(0).offset)};
  EXPECT_NE(project->GetBinaryFile()->GetFreeHead(), XiResBinaryDataImp::kNone);
  EXPECT_TRUE(project->GetBinaryFile()->IsSound(chains));
}

TEST_F(XiResProjectFileTest, FailedWriteKeepsTheOldDataAndFreesThePartialChain) {
  MakeFormProject();
  const XiResProject project = Open("p");
  const int32_t offset = project->GetResources().At(0).offset;
  ASSERT_EQ(project->GetBinaryFile()->GetFreeHead(), XiResBinaryDataImp::kNone);
  // A text longer than the binary form's 16-bit length is refused whole,
  // after the long element before it has gone into a new chain.
  EXPECT_FALSE(project->WriteResource(XiString("Form1"), TextTree(std::string(32768, 'x')),
                                      XiString("T9"), false));
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_EQ(project->GetResources().At(0).offset, offset);
  EXPECT_STREQ(project->GetResources().At(0).timestamp.GetText(), "T1");
  EXPECT_FALSE(project->IsModified());
  // The partial chain went to the free list; the old one is intact.
  EXPECT_NE(project->GetBinaryFile()->GetFreeHead(), XiResBinaryDataImp::kNone);
  const uint32_t chains[] = {static_cast<uint32_t>(offset)};
  EXPECT_TRUE(project->GetBinaryFile()->IsSound(chains));
  sink->Clear();
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Form1"), 0, XiString(), false)), 7);
  // 32,767 bytes still fit.
  EXPECT_TRUE(project->WriteResource(XiString("Form1"), TextTree(std::string(32767, 'x')),
                                     XiString("T9"), false));
}

TEST_F(XiResProjectFileTest, FailedSaveKeepsTheRootAndTheModifiedFlag) {
  MakeFormProject();
  const QByteArray before = ReadFile(Path("p.krb"));
  {
    const XiResProject project = Open("p", false);
    ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
    project->SetDescription(XiString("changed"));
    EXPECT_FALSE(project->Save());
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(sink.HasError());
  } // an error is pending: the destructor does not try again
  EXPECT_EQ(ReadFile(Path("p.krb")), before);
}

TEST_F(XiResProjectFileTest, FailedBitmapListWriteKeepsItsDirtyFlag) {
  {
    const XiResProject project = Create("p.krb");
    const uint8_t bytes[] = {9};
    ASSERT_TRUE(project->AddBitmap(XiString("a"), XiBlob(new XiBlobImp(1, bytes)), XiString()));
    ASSERT_TRUE(project->AddBitmap(XiString("b"), XiBlob(new XiBlobImp(1, bytes)), XiString()));
    ASSERT_TRUE(project->Save());
  }
  const XiResProject project = Open("p", false);
  ASSERT_EQ(project->GetBitmapCount(), 2);
  EXPECT_TRUE(project->RemoveBitmap(XiString("b")));
  EXPECT_FALSE(project->Save());
  EXPECT_TRUE(project->IsContentModified());
  EXPECT_TRUE(project->IsModified());
}

TEST_F(XiResProjectFileTest, AddingRemovingAndRenamingResources) {
  const XiResProject project = Create("p.krb");
  const auto add = [&](const char* name, bool table) {
    return project->AddResource(XiString(name), XiString("sub\\r.res"), XiString("None"), table,
                                XiString(), XiString("forms"));
  };
  ASSERT_TRUE(add("T1", true));
  ASSERT_TRUE(add("Form", false));
  ASSERT_TRUE(project->AddResourceById(XiString("T3"), XiString(), 3, true, XiString(),
                                       XiString()));
  ASSERT_TRUE(add("T2", true));
  const char* order[] = {"T1", "T3", "T2", "Form"};
  for (int32_t index = 0; index < 4; ++index)
    EXPECT_STREQ(project->GetResources().At(index).name.GetText(), order[index]);
  EXPECT_EQ(project->IndexOfResource(XiString("form")), 3);
  EXPECT_STREQ(project->GetResources().At(3).directory.GetText(), "forms/");
  EXPECT_STREQ(project->GetResources().At(3).descriptorFileName.GetText(), "sub/r.res");
  EXPECT_FALSE(add("FORM", false));
  EXPECT_EQ(sink->GetCode(), 103);
  EXPECT_TRUE(project->RenameResource(XiString("form"), XiString("Main")));
  EXPECT_EQ(project->IndexOfResource(XiString("MAIN")), 3);
  EXPECT_TRUE(project->RemoveResource(XiString("t3"), 0));
  EXPECT_EQ(project->IndexOfResource(XiString("Main")), 2);
  sink->Clear();
  EXPECT_FALSE(project->RemoveResource(XiString("t3"), 0));
  EXPECT_EQ(sink->GetCode(), 103);
}

// A binary project's descriptor holds no file name, type name or generator:
// a resource added with them reopens without them.
TEST_F(XiResProjectFileTest, SavedBinaryDescriptorHoldsNoTextFormFields) {
  {
    const XiResProject project = Create("p.krb");
    ASSERT_TRUE(project->AddResource(XiString("Form"), XiString("f.res"), XiString("None"), false,
                                     XiString("wizard"), XiString("forms")));
    ASSERT_TRUE(project->WriteResource(XiString("Form"), LongTree(3), XiString("T1"), false));
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << FirstMessage(sink);
  }
  const XiResProject project = Open("p.krb");
  ASSERT_FALSE(sink.HasError()) << FirstMessage(sink);
  ASSERT_EQ(project->GetResourceCount(), 1);
  const ResourceEntry& entry = project->GetResources().At(0);
  EXPECT_STREQ(entry.name.GetText(), "Form");
  EXPECT_STREQ(entry.fileName.GetText(), "");
  EXPECT_STREQ(entry.generatedBy.GetText(), "");
  EXPECT_STREQ(entry.timestamp.GetText(), "T1");
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Form"), 0, XiString(), false)), 3);
}

TEST_F(XiResProjectFileTest, ReadOnlyProjectRefusesChangesFirst) {
  MakeFormProject();
  const XiResProject project = Open("p", false);
  EXPECT_FALSE(project->AddResourceById(XiString("Form1"), XiString(), 1, false, XiString(),
                                        XiString()));
  EXPECT_EQ(sink->GetCode(), 104);
  EXPECT_FALSE(project->RemoveResource(XiString("Form1"), 0));
  EXPECT_EQ(sink->GetCode(), 104);
}

TEST_F(XiResProjectFileTest, VersionMismatchComesFirstInTheSink) {
  {
    const XiResProject project = Create("p.krb", "2.1");
    ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString(), 1, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->Save());
  }
  // Offset -1 of A is read fine; an unexpected element gives an earlier error.
  const XiResProject project = Open("p", true, "2.2");
  ASSERT_GE(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 105);
  EXPECT_EQ(FirstMessage(sink), "Project '" + Path("p.krb") + "' is version '2.1', but expected version '2.2'");
  EXPECT_STREQ(project->GetVersion().GetText(), "2.2");
}

TEST_F(XiResProjectFileTest, VersionMismatchIsTheOnlyErrorOfAnOtherwiseCleanOpen) {
  ASSERT_TRUE(Create("p.krb", "2.1")->Save());
  {
    const XiResProject project = Open("p", true, "2.2");
    ASSERT_EQ(sink->EntryCount(), 1);
    EXPECT_EQ(sink->EntryAt(0)->GetCode(), 105);
  }
  // A sink of one error keeps the mismatch.
  const XiError single(new XiErrorImp());
  const XiResProject project(new XiResProjectImp(XiString(Path("p").c_str()), single, XiString(),
                                                 XiString("2.2"), XiResVariableContext(), true,
                                                 true, false));
  EXPECT_EQ(single->GetCode(), 105);
  EXPECT_NE(std::string(single->GetMessage().GetText()).find("2.2"), std::string::npos);
}

TEST_F(XiResProjectFileTest, TextProjectOpensBehindTheSameInterface) {
  {
    const XiResProject project = Create("t.krp", "1.0", 0);
    project->SetDescription(XiString("text form"));
    ASSERT_TRUE(project->Save());
  }
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  const XiResProject project = Open("t", true, "3.0");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_FALSE(project->IsBinary());
  EXPECT_STREQ(project->GetDescription().GetText(), "text form");
  EXPECT_STREQ(project->GetVersion().GetText(), "3.0"); // a text project is not version-checked
  EXPECT_STREQ(project->GetFileName().GetText(), "t.krp");
}

TEST_F(XiResProjectFileTest, MissingProjectReportsMessage671) {
  const XiResProject project = Open("none");
  EXPECT_EQ(sink->GetCode(), 102);
  EXPECT_EQ(FirstMessage(sink), "Failed to open project: " + Path("none") + ".");
  EXPECT_EQ(project->GetFiles().Count(), 0);
}

TEST_F(XiResProjectFileTest, NameInAnotherCaseIsFound) {
  MakeFormProject();
  ASSERT_TRUE(QFile::rename(QString::fromStdString(Path("p.krb")),
                            QString::fromStdString(Path("P.KRB"))));
  const XiResProject project = Open("p");
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_EQ(project->GetResourceCount(), 1);
}

// Damaged files: each gives code 101, no crash and no resources beyond what was sound.
TEST_F(XiResProjectFileTest, DamagedFilesGiveClearErrors) {
  const QByteArray name = QByteArray::fromHex("020000000201005200");
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"truncated header", QByteArray::fromHex("5AA5F1B1FFFF")},
      {"bad magic", Words({0x12345678, 0xFFFFFFFF, 0xFFFFFFFF})},
      {"root past the end", Words({0xB1F1A55A, 0xFFFFFFFF, 4000})},
      {"block length past the end",
       Words({0xB1F1A55A, 0xFFFFFFFF, 12, 0xFFFFFFFF, 4000, 4000}) + QByteArray(8, '\0')},
      {"cycle in the chain", Words({0xB1F1A55A, 0xFFFFFFFF, 12, 12, 20, 20, 0})},
      {"unknown record kind", Container(QByteArray::fromHex("120000007700"))},
      {"text longer than the chain", Container(QByteArray::fromHex("1200000004FF7F4142"))},
      {"record cut short", Container(QByteArray::fromHex("1200000006AA"))},
      {"negative text length", Container(QByteArray::fromHex("1200000004FFFF"))},
  };
  for (const auto& row : cases) {
    sink->Clear();
    WriteFile(Path("bad.krb"), row.bytes);
    const XiResProject project = Open("bad.krb", false, "", false);
    EXPECT_EQ(sink->GetCode(), 101) << row.what;
    EXPECT_EQ(project->GetResourceCount(), 0) << row.what;
  }
}

// Resources read one after another, some kept open while others are read,
// some with origins, each give their own elements, and a damaged one reports
// into the project's sink and spoils none read after it.
TEST_F(XiResProjectFileTest, ResourcesReadInTurnsGiveTheirOwnElements) {
  {
    const XiResProject project = Create("p.krb");
    for (int32_t value = 1; value <= 3; ++value) {
      const XiString name(("Form" + std::to_string(value)).c_str());
      ASSERT_TRUE(project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(name, TextTree(std::string(value * 40, 'a')), XiString(), false));
    }
    ASSERT_TRUE(project->Save());
  }
  const XiResProject project = Open("p", false);
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  const auto text = [](const XiResource& resource) {
    return resource.IsSet() && resource->Next() && resource->Next() ? resource->GetString().GetLength() : -1;
  };
  const XiResource first = project->GetResource(XiString("Form1"), kFormId, XiString(), false);
  const XiResource withOrigins = project->GetResource(XiString("Form2"), kFormId, XiString(), true);
  EXPECT_EQ(text(project->GetResource(XiString("Form3"), kFormId, XiString(), false)), 120);
  EXPECT_EQ(text(first), 40);
  EXPECT_EQ(text(withOrigins), 80);
  project->GetResources().At(1).offset = 1 << 20;
  EXPECT_EQ(text(project->GetResource(XiString("Form2"), kFormId, XiString(), false)), -1);
  EXPECT_EQ(sink->GetCode(), 101);
  sink->Clear();
  EXPECT_EQ(text(project->GetResource(XiString("Form3"), kFormId, XiString(), false)), 120);
  EXPECT_EQ(text(project->GetResource(XiString("Form1"), kFormId, XiString(), false)), 40);
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

TEST_F(XiResProjectFileTest, ProjectsOpenedOneAfterAnotherReadOnlyTheirOwnBytes) {
  // The large arrays of an open (the file's pieces, the directory, the list)
  // reuse the blocks the last open freed: what they read must be this
  // project's alone, also where an earlier, larger project left more.
  const auto write = [this](const char* file, const char* prefix, int32_t count) {
    const XiResProject project = Create(file);
    for (int32_t index = 0; index < count; ++index) {
      const XiString name((prefix + std::to_string(index)).c_str());
      if (!project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()) ||
          !project->WriteResource(name, TextTree(prefix + std::string(index % 50, 'x')), XiString(), false))
        return false;
    }
    return project->Save();
  };
  ASSERT_TRUE(write("large.krb", "Large", 3000));
  ASSERT_TRUE(write("small.krb", "S", 700));
  const auto read = [this](const char* file, const std::string& prefix, int32_t count) {
    const XiResProject project = Open(file, false);
    if (sink.HasError() || project->GetResourceCount() != count)
      return std::string("count ") + std::to_string(project->GetResourceCount());
    for (int32_t index = 0; index < count; ++index) {
      XiString name;
      bool table = false;
      const XiResource resource = project->OpenResourceAt(index, name, table);
      const std::string expected = prefix + std::string(index % 50, 'x');
      if (name.Compare(XiString((prefix + std::to_string(index)).c_str()), 0) != 0 ||
          !resource->Next() || !resource->Next() || expected != resource->GetString().GetText())
        return "resource " + std::to_string(index);
    }
    return std::string();
  };
  EXPECT_EQ(read("large", "Large", 3000), "");
  EXPECT_EQ(read("small", "S", 700), "");
  EXPECT_EQ(read("large", "Large", 3000), "");
  const XiResProject held = Open("small", false);
  EXPECT_EQ(read("large", "Large", 3000), "");
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

TEST_F(XiResProjectFileTest, ReopenedResourcesOfMixedKindsKeepTheirKinds) {
  const std::vector<int32_t> kinds{60, 61, 60, 62, 61, 60};
  {
    const XiResProject project = Create("p.krb");
    for (size_t index = 0; index < kinds.size(); ++index) {
      const XiString name(("R" + std::to_string(index)).c_str());
      ASSERT_TRUE(project->AddResourceById(name, XiString(), kinds[index], false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(name, LongTree(static_cast<int32_t>(index)), XiString(), false));
    }
    ASSERT_TRUE(project->Save());
  }
  const XiResProject project = Open("p", false);
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  ASSERT_EQ(project->GetResourceCount(), static_cast<int32_t>(kinds.size()));
  for (size_t index = 0; index < kinds.size(); ++index) {
    XiString name, fileName, comment, resultType;
    const XiResBaseProperty definition =
        project->GetResourceInfo(static_cast<int32_t>(index), name, fileName, comment, resultType);
    ASSERT_TRUE(definition.IsSet());
    EXPECT_EQ(definition->GetId(), kinds[index]) << name.GetText();
    EXPECT_EQ(FirstLong(project->GetResource(name, kinds[index], XiString(), false)),
              static_cast<int32_t>(index));
    const int32_t other = kinds[index] == 62 ? 60 : 62;
    EXPECT_FALSE(project->GetResource(name, other, XiString("Other"), false).IsSet()) << name.GetText();
    sink->Clear();
  }
}

TEST_F(XiResProjectFileTest, DamagedResourceOffsetIsReportedWhenRead) {
  MakeFormProject();
  const XiResProject project = Open("p");
  project->GetResources().At(0).offset = 1 << 20;
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Form1"), 0, XiString(), false)), -1);
  EXPECT_EQ(sink->GetCode(), 101);
  project->GetResources().At(0).offset = 7; // inside the header
  sink->Clear();
  EXPECT_EQ(FirstLong(project->GetResource(XiString("Form1"), 0, XiString(), false)), -1);
  EXPECT_TRUE(sink.HasError());
}

//! "id:kind=value" per element of the node, children in braces: what a
//! reader must give back of a written tree, binary bytes included.
std::string Shape(const XiResNode& node) {
  std::string shape;
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    shape += (shape.empty() ? "" : " ") + std::to_string(child->GetDefinition()->GetId()) + ":" +
             std::to_string(static_cast<int32_t>(child->GetKind()));
    if (child->GetKind() == XiResKind::Composite) {
      shape += '{' + Shape(child) + '}';
    } else if (child->GetKind() == XiResKind::Expression) {
      shape += "=" + std::string(child->GetExpression()
                                     ? child->GetExpression()->GetTextInStyle(XiExprStyle::Script).GetText()
                                     : "(none)");
    } else if (child->GetKind() == XiResKind::Binary) {
      const XiBlob& blob = child->GetBinary();
      shape += "=" + (blob ? std::string(reinterpret_cast<const char*>(blob->GetData()),
                                         static_cast<size_t>(blob->GetSize()))
                           : std::string("(none)"));
    } else if (child->GetValue()) {
      shape += "=" + std::string(child->GetValue().AsString().GetText());
    }
  }
  return shape;
}

XiResNode AddElement(const XiResNode& parent, int32_t id, XiResKind kind) {
  const XiResBaseProperty definition =
      kind == XiResKind::Composite ? XiResBaseProperty(new XiResCompositePropertyImp(XiString(), id))
                                   : XiResBaseProperty(new XiResPropertyImp(XiString(), id, kind));
  const XiResNode node = XiResNodeImp::Create(definition, parent->ChildCount() + 1, false);
  EXPECT_TRUE(parent->AddChild(node, true));
  return node;
}

XiResNode NewRoot() {
  return XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
}

//! Every kind of element a resource holds, nested composites (one empty) among them.
XiResNode EveryKindTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 10, XiResKind::Name)->SetValue(XiValue::InitFromText("Customer")));
  EXPECT_TRUE(AddElement(root, 11, XiResKind::String)->SetValue(XiValue::InitFromText("a title")));
  EXPECT_TRUE(AddElement(root, 12, XiResKind::Short)->SetValue(XiValue::InitFromShort(-321)));
  EXPECT_TRUE(AddElement(root, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(-7654321)));
  EXPECT_TRUE(AddElement(root, 14, XiResKind::Double)->SetValue(XiValue::InitFromDouble(2.5)));
  EXPECT_TRUE(AddElement(root, 15, XiResKind::Bool)->SetValue(XiValue::InitFromBool(1)));
  const uint8_t bytes[] = {'b', 'i', 'n', 0, 'x'};
  EXPECT_TRUE(AddElement(root, 16, XiResKind::Binary)->SetBinary(XiBlob(new XiBlobImp(5, bytes))));
  EXPECT_TRUE(AddElement(root, 17, XiResKind::Expression)
                  ->SetExpression(XiExprBinaryImp::Make(XiExprOperator::Greater,
                                                        XiExprIdentifierImp::Make(XiString("Total")),
                                                        XiExprValueImp::Make(XiValue::InitFromLong(5)))));
  const XiResNode frame = AddElement(root, 18, XiResKind::Composite);
  EXPECT_TRUE(AddElement(frame, 19, XiResKind::Long)->SetValue(XiValue::InitFromLong(4)));
  (void)AddElement(AddElement(frame, 20, XiResKind::Composite), 21, XiResKind::Composite);
  return root;
}

//! One string element of the text.
XiResNode OneText(const std::string& text) {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 11, XiResKind::String)->SetValue(XiValue::InitFromText(text.c_str())));
  return root;
}

// Reading every resource of a project back, in list order, gives each
// resource's elements as written: every kind, empty resources, texts longer
// than any buffer of the reader, long names, many resources side by side.
TEST_F(XiResProjectFileTest, EveryResourceReadsBackAsWritten) {
  struct Written {
    std::string name;
    XiResNode tree;
  };
  std::vector<Written> written{
      {"Kinds", EveryKindTree()},
      {"Empty", NewRoot()},
      {"LongText", OneText(std::string(20000, 'q') + "end")},
      {std::string(300, 'N'), OneText("long name")},
      {"EmptyText", OneText("")},
  };
  for (int32_t index = 0; index < 400; ++index)
    written.push_back({"Small" + std::to_string(index), OneText(std::string(index % 97, 's'))});
  written.push_back({"EmptyLast", NewRoot()});
  written.push_back({"KindsLast", EveryKindTree()});
  {
    const XiResProject project = Create("p.krb");
    for (const Written& resource : written) {
      const XiString name(resource.name.c_str());
      ASSERT_TRUE(project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(name, resource.tree, XiString(), false)) << resource.name;
    }
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  }
  const XiResProject project = Open("p", false);
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  ASSERT_EQ(project->GetResourceCount(), static_cast<int32_t>(written.size()));
  for (size_t index = 0; index < written.size(); ++index) {
    XiString name;
    bool table = true;
    const XiResource resource = project->OpenResourceAt(static_cast<int32_t>(index), name, table);
    EXPECT_EQ(name.GetText(), written[index].name);
    EXPECT_FALSE(table);
    // A resource without elements has no chain: it reads as none, or as nothing.
    const std::string shape = resource.IsSet() ? Shape(resource->GetRoot()) : "";
    EXPECT_EQ(shape, Shape(written[index].tree)) << written[index].name;
  }
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

//! Every element of the tree with what a reader and a writer see of it:
//! id, kind, position, number, value and the place messages name.
std::string FullShape(const XiResNode& node) {
  std::string shape = std::to_string(node->GetDefinition()->GetId()) + ":" +
                      std::to_string(static_cast<int32_t>(node->GetKind())) + "@" +
                      std::to_string(node->GetPosition()) + "#" + std::to_string(node->GetNumber());
  if (node->GetValue())
    shape += "=" + std::string(node->GetValue().AsString().GetText());
  if (node->GetErrorReference())
    shape += " in " + std::string(node->GetErrorReference()->Describe(XiString("m")).GetText());
  if (node->GetKind() != XiResKind::Composite)
    return shape;
  shape += " {";
  for (int32_t index = 0; index < node->ChildCount(); ++index)
    shape += " " + FullShape(node->ChildAt(index));
  return shape + " }";
}

//! Names, strings, longs and composites only, nested, with the elements the
//! walk steps over (1848) and never gives (1849), an empty composite and an
//! empty text.
XiResNode PlainTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 10, XiResKind::Name)->SetValue(XiValue::InitFromText("Customer")));
  const XiResNode frame = AddElement(root, 18, XiResKind::Composite);
  EXPECT_TRUE(AddElement(frame, 19, XiResKind::Long)->SetValue(XiValue::InitFromLong(-4)));
  const XiResNode transparent = AddElement(frame, XiResourceImp::kTransparentId, XiResKind::Composite);
  EXPECT_TRUE(AddElement(transparent, 11, XiResKind::String)->SetValue(XiValue::InitFromText("inside")));
  (void)AddElement(transparent, 20, XiResKind::Composite);
  const XiResNode hints = AddElement(frame, XiResourceImp::kHintListId, XiResKind::Composite);
  EXPECT_TRUE(AddElement(hints, 12, XiResKind::Long)->SetValue(XiValue::InitFromLong(9)));
  EXPECT_TRUE(AddElement(frame, 11, XiResKind::String)->SetValue(XiValue::InitFromText("")));
  EXPECT_TRUE(AddElement(root, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(2147483647)));
  return root;
}

//! Every kind of element but expressions and binary records: keywords,
//! shorts (the least and the most), doubles, bools and text-only elements
//! beside names, strings and longs, at the root and nested.
XiResNode ScalarTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 10, XiResKind::Name)->SetValue(XiValue::InitFromText("Order")));
  EXPECT_TRUE(AddElement(root, 30, XiResKind::Keyword)->SetValue(XiValue::InitFromLong(3)));
  EXPECT_TRUE(AddElement(root, 31, XiResKind::Short)->SetValue(XiValue::InitFromShort(-32768)));
  (void)AddElement(root, 32, XiResKind::TextOnly);
  const XiResNode frame = AddElement(root, 18, XiResKind::Composite);
  EXPECT_TRUE(AddElement(frame, 33, XiResKind::Double)->SetValue(XiValue::InitFromDouble(-2.75)));
  EXPECT_TRUE(AddElement(frame, 34, XiResKind::Bool)->SetValue(XiValue::InitFromBool(1)));
  EXPECT_TRUE(AddElement(frame, 35, XiResKind::Bool)->SetValue(XiValue::InitFromBool(0)));
  EXPECT_TRUE(AddElement(frame, 31, XiResKind::Short)->SetValue(XiValue::InitFromShort(32767)));
  EXPECT_TRUE(AddElement(frame, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(-9)));
  EXPECT_TRUE(AddElement(root, 11, XiResKind::String)->SetValue(XiValue::InitFromText("last")));
  return root;
}

//! The expression Total > 5.
XiExpr TotalAboveFive() {
  return XiExprBinaryImp::Make(XiExprOperator::Greater, XiExprIdentifierImp::Make(XiString("Total")),
                               XiExprValueImp::Make(XiValue::InitFromLong(5)));
}

//! Plain elements with an expression and a binary record two composites
//! deep in the middle, and more plain elements after them at every depth.
XiResNode MiddleExpressionTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 10, XiResKind::Name)->SetValue(XiValue::InitFromText("Grid")));
  const XiResNode frame = AddElement(root, 18, XiResKind::Composite);
  EXPECT_TRUE(AddElement(frame, 19, XiResKind::Long)->SetValue(XiValue::InitFromLong(4)));
  const XiResNode inner = AddElement(frame, 20, XiResKind::Composite);
  EXPECT_TRUE(AddElement(inner, 11, XiResKind::String)->SetValue(XiValue::InitFromText("deep")));
  EXPECT_TRUE(AddElement(inner, 17, XiResKind::Expression)->SetExpression(TotalAboveFive()));
  const uint8_t bytes[] = {'b', 'l', 'o', 'b', '!'};
  EXPECT_TRUE(AddElement(inner, 16, XiResKind::Binary)->SetBinary(XiBlob(new XiBlobImp(5, bytes))));
  EXPECT_TRUE(AddElement(inner, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(1)));
  EXPECT_TRUE(AddElement(frame, 11, XiResKind::String)->SetValue(XiValue::InitFromText("afterExpression")));
  EXPECT_TRUE(AddElement(root, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(7)));
  return root;
}

//! An expression as the first element, plain elements after it.
XiResNode LeadingExpressionTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 17, XiResKind::Expression)->SetExpression(TotalAboveFive()));
  EXPECT_TRUE(AddElement(root, 10, XiResKind::Name)->SetValue(XiValue::InitFromText("Lead")));
  EXPECT_TRUE(AddElement(AddElement(root, 18, XiResKind::Composite), 19, XiResKind::Long)
                  ->SetValue(XiValue::InitFromLong(3)));
  EXPECT_TRUE(AddElement(root, 11, XiResKind::String)->SetValue(XiValue::InitFromText("tail")));
  return root;
}

//! A long, an include of "Leading" and a long.
XiResNode IncludingTree() {
  const XiResNode root = NewRoot();
  EXPECT_TRUE(AddElement(root, 13, XiResKind::Long)->SetValue(XiValue::InitFromLong(5)));
  EXPECT_TRUE(AddElement(root, XiResourceImp::kIncludeId, XiResKind::Name)->SetValue(XiValue::InitFromText("Leading")));
  EXPECT_TRUE(AddElement(root, 19, XiResKind::Long)->SetValue(XiValue::InitFromLong(6)));
  return root;
}

void IgnoreNode(const XiResNode&) {}

//! The resources of the project p.krb, in its order.
constexpr const char* kPlainTestResources[] = {"Plain", "Kinds", "Scalars", "Middle", "Leading", "Including"};
constexpr int32_t kMiddleIndex = 3;
constexpr int32_t kLeadingIndex = 4;
constexpr int32_t kIncludingIndex = 5;

//! A project p.krb of the resources "Plain" (PlainTree), "Kinds" (EveryKindTree),
//! "Scalars" (ScalarTree), "Middle" (MiddleExpressionTree), "Leading"
//! (LeadingExpressionTree) and "Including" (IncludingTree).
class XiResPlainResourceTest : public XiResProjectFileTest {
protected:
  void SetUp() override {
    XiResProjectFileTest::SetUp();
    const XiResProject project = Create("p.krb");
    const XiResNode trees[] = {PlainTree(),           EveryKindTree(), ScalarTree(), MiddleExpressionTree(),
                               LeadingExpressionTree(), IncludingTree()};
    static_assert(std::size(trees) == std::size(kPlainTestResources));
    for (size_t index = 0; index < std::size(trees); ++index) {
      const XiString name(kPlainTestResources[index]);
      ASSERT_TRUE(project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(name, trees[index], XiString(), false));
    }
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  }

  //! The resource at the index as the tree-building read gives it: a node
  //! hook makes every node as it is read.
  XiResource ReadAsTree(const XiResProject& project, int32_t index) {
    project->SetNodeHook(&IgnoreNode);
    XiString name;
    bool table = false;
    XiResource resource = project->OpenResourceAt(index, name, table);
    project->SetNodeHook(nullptr);
    return resource;
  }
  XiResource Read(const XiResProject& project, int32_t index) {
    XiString name;
    bool table = false;
    return project->OpenResourceAt(index, name, table);
  }

  //! "id" per element a walk of the turns gives ("{" after a composite's,
  //! "=value" after a string's or a long's), "-" per end of a list, "!" per report.
  std::string Walk(const XiResource& resource, int32_t turns) {
    std::string walk;
    for (int32_t turn = 0; turn < turns; ++turn) {
      const int32_t reports = sink->EntryCount();
      walk += resource->Next() ? std::to_string(resource->GetPropertyId()) : "-";
      if (resource->IsComposite())
        walk += "{";
      else if (resource->GetPropertyId() == 11)
        walk += "=" + std::string(resource->GetString().GetText());
      else if (resource->GetPropertyId() == 13 || resource->GetPropertyId() == 19)
        walk += "=" + std::to_string(resource->GetLong());
      walk += std::string(static_cast<size_t>(sink->EntryCount() - reports), '!') + " ";
    }
    return walk;
  }
};

// A resource of names, strings, longs and composites is read without a node:
// the walk and its values come from the records, and the tree, once asked
// for, is the one the tree-building read makes, node for node.
TEST_F(XiResPlainResourceTest, PlainResourceMakesItsTreeOnlyWhenAskedAndTheSameTree) {
  const XiResProject project = Open("p", false);
  const XiResource plain = Read(project, 0);
  ASSERT_TRUE(plain.IsSet());
  EXPECT_TRUE(plain->HoldsRecords());
  EXPECT_EQ(Walk(plain, 3), "10 18{ 19=-4 ");
  EXPECT_TRUE(plain->HoldsRecords()); // names, strings and longs are read from the records
  const XiResource tree = ReadAsTree(project, 0);
  ASSERT_TRUE(tree.IsSet());
  EXPECT_FALSE(tree->HoldsRecords());
  EXPECT_EQ(FullShape(plain->GetRoot()), FullShape(tree->GetRoot()));
  EXPECT_FALSE(plain->HoldsRecords());
  // A resource of other kinds is read as a tree at once.
  const XiResource kinds = Read(project, 1);
  ASSERT_TRUE(kinds.IsSet());
  EXPECT_FALSE(kinds->HoldsRecords());
  EXPECT_EQ(FullShape(kinds->GetRoot()), FullShape(ReadAsTree(project, 1)->GetRoot()));
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

//! "id=value" per element of a walk to the root's end, each value taken by
//! its kind, "-" per end of a list; whether every value came from the records.
std::string ScalarWalk(const XiResource& resource, bool& fromRecords) {
  constexpr int32_t kTurns = 13; // ScalarTree's elements and its two lists' ends
  std::string walk;
  fromRecords = true;
  for (int32_t turn = 0; turn < kTurns; ++turn) {
    if (!resource->Next()) {
      walk += "- ";
      continue;
    }
    const int32_t id = resource->GetPropertyId();
    walk += std::to_string(id);
    switch (id) {
    case 10: walk += "=" + std::string(resource->GetName().GetText()); break;
    case 11: walk += "=" + std::string(resource->GetString().GetText()); break;
    case 13: walk += "=" + std::to_string(resource->GetLong()); break;
    case 30: walk += "=" + std::to_string(resource->GetKeyword()); break;
    case 31: walk += "=" + std::to_string(resource->GetShort()); break;
    case 33: walk += "=" + std::to_string(resource->GetDouble()); break;
    case 34:
    case 35: walk += resource->GetBool() ? "=true" : "=false"; break;
    default: break;
    }
    fromRecords = fromRecords && resource->HoldsRecords();
    walk += " ";
  }
  return walk;
}

// Keywords, shorts, doubles, bools and text-only elements are read as records
// too: their walk and values are the tree's, taken without a node, and the
// tree made of them is the tree-building read's, node for node.
TEST_F(XiResPlainResourceTest, ScalarKindsAreReadAsRecordsWithTheTreesValues) {
  const XiResProject project = Open("p", false);
  const XiResource tree = ReadAsTree(project, 2);
  ASSERT_TRUE(tree.IsSet());
  bool fromRecords = false;
  const std::string expected = ScalarWalk(tree, fromRecords);
  EXPECT_EQ(expected, "10=Order 30=3 31=-32768 32 18 33=-2.750000 34=true 35=false 31=32767 13=-9 - 11=last - ");
  const XiResource plain = Read(project, 2);
  ASSERT_TRUE(plain.IsSet());
  EXPECT_TRUE(plain->HoldsRecords());
  EXPECT_EQ(ScalarWalk(plain, fromRecords), expected);
  EXPECT_TRUE(fromRecords);
  const XiResource again = Read(project, 2);
  EXPECT_EQ(FullShape(again->GetRoot()), FullShape(ReadAsTree(project, 2)->GetRoot()));
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

// Asking for the tree at any turn of a walk leaves the walk where it was:
// the elements, the ends of lists and the report after the root's end
// (message 621) come as in a walk of the tree from the start.
TEST_F(XiResPlainResourceTest, TreeAskedForInTheMiddleOfAWalkGoesOnWhereTheWalkStood) {
  const XiResProject project = Open("p", false);
  constexpr int32_t kTurns = 13;
  const XiResource tree = ReadAsTree(project, 0);
  sink->Clear();
  const std::string expected = Walk(tree, kTurns);
  EXPECT_EQ(expected, "10 18{ 19=-4 11=inside 20{ - - 11= - 13=2147483647 - -! -! ");
  // The tree is asked for before the turn (at kTurns: never, until the walk leaves the root).
  for (int32_t treeBefore = 0; treeBefore <= kTurns; ++treeBefore) {
    sink->Clear();
    const XiResource plain = Read(project, 0);
    std::string walk;
    for (int32_t turn = 0; turn < kTurns; ++turn) {
      if (turn == treeBefore)
        (void)plain->GetRoot();
      walk += Walk(plain, 1);
    }
    EXPECT_EQ(walk, expected) << "tree before turn " << treeBefore;
    EXPECT_FALSE(plain->HoldsRecords()) << "tree before turn " << treeBefore;
  }
}

// A tree made of the records and changed is written, saved and read again
// as changed; one written back unchanged gives the file's bytes again (an
// include kept as an element, not expanded).
TEST_F(XiResPlainResourceTest, TreeOfRecordsChangedSavedAndReadAgainKeepsTheChange) {
  const QByteArray original = ReadFile(Path("p.krb"));
  {
    const XiResProject project = Open("p", false);
    project->SetIncludesAllowed(false);
    const XiResProject copy = Create("copy.krb");
    int32_t index = 0;
    for (const char* written : kPlainTestResources) {
      const XiString name(written);
      ASSERT_TRUE(copy->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()));
      ASSERT_TRUE(copy->WriteResource(name, Read(project, index++)->GetRoot(), XiString(), false));
    }
    ASSERT_TRUE(copy->Save());
  }
  EXPECT_EQ(ReadFile(Path("copy.krb")).toHex().toStdString(), original.toHex().toStdString());
  {
    const XiResProject project = Open("p");
    const XiResource plain = Read(project, 0);
    ASSERT_TRUE(plain->Next() && plain->Next() && plain->Next());
    ASSERT_EQ(plain->GetPropertyId(), 19);
    ASSERT_TRUE(plain->GetCurrent()->SetValue(XiValue::InitFromLong(77)));
    ASSERT_TRUE(project->WriteResource(XiString("Plain"), plain->GetRoot(), XiString(), false));
    ASSERT_TRUE(project->Save());
  }
  const XiResProject project = Open("p", false);
  const XiResource again = Read(project, 0);
  EXPECT_EQ(Walk(again, 3), "10 18{ 19=77 ");
  EXPECT_EQ(FullShape(again->GetRoot()), FullShape(ReadAsTree(project, 0)->GetRoot()));
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

//! Every message the group holds, one a line.
std::string Messages(const XiErrorGroup& group) {
  std::string messages;
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    messages += std::string(group->EntryAt(index)->GetMessage().GetText()) + "\n";
  return messages;
}

// A plain resource damaged in its records reports as the tree-building read
// does, once, and keeps the same elements read before the damage.
TEST_F(XiResPlainResourceTest, DamagedPlainResourceReportsAndKeepsWhatTheTreeReadKeeps) {
  int offset = 0;
  {
    const XiResProject project = Open("p", false);
    offset = project->GetResources().At(0).offset;
    ASSERT_GT(offset, 0);
  }
  const QByteArray whole = ReadFile(Path("p.krb"));
  constexpr int kFirstRecord = 12; // after the block's header
  constexpr int kSecondRecord = kFirstRecord + 5 + 2 + 8; // after Name 10 "Customer"
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"unknown kind of the first record", QByteArray(whole).replace(offset + kFirstRecord + 4, 1, "\x77", 1)},
      {"unknown kind of a later record", QByteArray(whole).replace(offset + kSecondRecord + 4, 1, "\x77", 1)},
      {"text longer than the chain", QByteArray(whole).replace(offset + kFirstRecord + 5, 2, "\xFF\x7F", 2)},
      {"next block past the end", QByteArray(whole).replace(offset, 4, "\xF0\xFF\xFF\x7F", 4)},
  };
  for (const auto& row : cases) {
    WriteFile(Path("bad.krb"), row.bytes);
    sink->Clear();
    const XiResProject treeProject = Open("bad", false);
    const XiResource tree = ReadAsTree(treeProject, 0);
    const std::string treeMessages = Messages(sink);
    sink->Clear();
    const XiResProject project = Open("bad", false);
    const XiResource plain = Read(project, 0);
    EXPECT_EQ(Messages(sink), treeMessages) << row.what;
    EXPECT_EQ(sink->GetCode(), 101) << row.what;
    ASSERT_EQ(plain.IsSet(), tree.IsSet()) << row.what;
    if (tree.IsSet()) {
      EXPECT_EQ(FullShape(plain->GetRoot()), FullShape(tree->GetRoot())) << row.what;
    }
    EXPECT_EQ(ReadFile(Path("bad.krb")), row.bytes) << row.what;
  }
}

// What stops the plain read of a damaged resource stays with it: the sound
// resources read after it are still read as records, without a report, and
// the damaged one reports again, as often as it is read.
TEST_F(XiResPlainResourceTest, DamageOfOneResourceLeavesTheNextReadPlainAndReportsAtEveryRead) {
  int offset = 0;
  {
    const XiResProject project = Open("p", false);
    offset = project->GetResources().At(0).offset;
    ASSERT_GT(offset, 0);
  }
  constexpr int kSecondRecord = 12 + 5 + 2 + 8; // after the block's header and Name 10 "Customer"
  WriteFile(Path("bad.krb"), QByteArray(ReadFile(Path("p.krb"))).replace(offset + kSecondRecord + 4, 1, "\x77", 1));
  sink->Clear();
  const XiResProject project = Open("bad", false);
  for (int pass = 1; pass <= 2; ++pass) {
    (void)Read(project, 0);
    EXPECT_EQ(sink->GetCode(), 101) << pass;
    const int32_t reports = sink->EntryCount();
    EXPECT_GT(reports, 0) << pass;
    sink->Clear();
    const XiResource scalars = Read(project, 2);
    ASSERT_TRUE(scalars.IsSet()) << pass;
    EXPECT_TRUE(scalars->HoldsRecords()) << pass;
    EXPECT_EQ(FullShape(scalars->GetRoot()), FullShape(ReadAsTree(project, 2)->GetRoot())) << pass;
    EXPECT_EQ(sink->EntryCount(), 0) << pass;
  }
}

// Expressions are read as records too; a resource holding a binary record or
// an include reads as records up to it and as a tree from there on. The tree,
// the walk, the values and the expressions are the tree-building read's,
// wherever the expression stands (two composites deep before a binary record,
// first of all, or first in an included resource).
TEST_F(XiResPlainResourceTest, ResourceWithAnExpressionReadsOnFromItAsTheTreeReadDoes) {
  const XiResProject project = Open("p", false);
  const struct {
    int32_t index;
    int32_t turns;
    const char* walk;
  } cases[] = {
      {kMiddleIndex, 13, "10 18{ 19=4 20{ 11=deep 17 16 13=1 - 11=afterExpression - 13=7 - "},
      {kLeadingIndex, 7, "17 10 18{ 19=3 - 11=tail - "},
      {kIncludingIndex, 9, "13=5 17 10 18{ 19=3 - 11=tail 19=6 - "},
  };
  for (const auto& row : cases) {
    const XiResource tree = ReadAsTree(project, row.index);
    ASSERT_TRUE(tree.IsSet()) << kPlainTestResources[row.index];
    const XiResource read = Read(project, row.index);
    ASSERT_TRUE(read.IsSet()) << kPlainTestResources[row.index];
    EXPECT_EQ(FullShape(read->GetRoot()), FullShape(tree->GetRoot())) << kPlainTestResources[row.index];
    EXPECT_EQ(Walk(read, row.turns), row.walk) << kPlainTestResources[row.index];
    EXPECT_EQ(Walk(tree, row.turns), row.walk) << kPlainTestResources[row.index];
  }
  // The expression standing first is taken from the records, and is the tree's.
  const XiResource leading = Read(project, kLeadingIndex);
  ASSERT_TRUE(leading->Next());
  ASSERT_EQ(leading->GetPropertyId(), 17);
  const XiExpr expression = leading->GetExpression();
  EXPECT_TRUE(expression.IsSet());
  EXPECT_TRUE(leading->HoldsRecords());
  EXPECT_EQ(expression.Get(), leading->GetRoot()->ChildAt(0)->GetExpression().Get());
  EXPECT_EQ(FullShape(leading->GetRoot()), FullShape(ReadAsTree(project, kLeadingIndex)->GetRoot()));
  // The binary record after the expression ends the records.
  EXPECT_FALSE(Read(project, kMiddleIndex)->HoldsRecords());
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

// Damage in an expression of a resource, or after a binary record (two
// composites deep) the tree reader goes on from, is reported as the
// tree-building read reports it, once, and the elements before it are kept,
// those read as records among them.
TEST_F(XiResPlainResourceTest, DamageAfterAnExpressionReportsOnceAndKeepsWhatCameBefore) {
  const QByteArray whole = ReadFile(Path("p.krb"));
  // The texts "deep" (just before the expression) and "afterExpression"
  // stand once in the file, each after its record's 5-byte header and 2-byte length.
  const int deep = static_cast<int>(whole.indexOf("deep"));
  const int after = static_cast<int>(whole.indexOf("afterExpression"));
  ASSERT_GT(deep, 0);
  ASSERT_GT(after, deep);
  const int blob = static_cast<int>(whole.indexOf("blob!"));
  ASSERT_GT(blob, deep);
  ASSERT_GT(after, blob);
  const int expressionTag = deep + 4 + 5; // the tag after the expression record's header
  const int afterKind = after - 2 - 1;    // the kind in the header of the string after the composite
  const int afterBlobKind = blob + 5 + 4; // the kind in the header of the long after the binary record
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"unknown tag of the expression", QByteArray(whole).replace(expressionTag, 1, "\x77", 1)},
      {"unknown kind after the binary record", QByteArray(whole).replace(afterBlobKind, 1, "\x77", 1)},
      {"unknown kind a composite further out", QByteArray(whole).replace(afterKind, 1, "\x77", 1)},
      {"text a composite further out longer than the chain", QByteArray(whole).replace(after - 2, 2, "\xFF\x7F", 2)},
  };
  for (const auto& row : cases) {
    WriteFile(Path("bad.krb"), row.bytes);
    sink->Clear();
    const XiResProject treeProject = Open("bad", false);
    const XiResource tree = ReadAsTree(treeProject, kMiddleIndex);
    const std::string treeMessages = Messages(sink);
    EXPECT_EQ(sink->EntryCount(), 1) << row.what << ": " << treeMessages;
    sink->Clear();
    const XiResProject project = Open("bad", false);
    const XiResource read = Read(project, kMiddleIndex);
    EXPECT_EQ(Messages(sink), treeMessages) << row.what;
    EXPECT_EQ(sink->GetCode(), 101) << row.what;
    ASSERT_TRUE(tree.IsSet()) << row.what;
    ASSERT_TRUE(read.IsSet()) << row.what;
    const std::string shape = FullShape(read->GetRoot());
    EXPECT_EQ(shape, FullShape(tree->GetRoot())) << row.what;
    EXPECT_NE(shape.find("=Grid"), std::string::npos) << row.what << ": " << shape;
    EXPECT_NE(shape.find("=deep"), std::string::npos) << row.what << ": " << shape;
    // The resources after the damaged one read whole.
    EXPECT_EQ(FullShape(Read(project, kLeadingIndex)->GetRoot()),
              FullShape(ReadAsTree(treeProject, kLeadingIndex)->GetRoot())) << row.what;
  }
}

// A project file cut short or damaged in one resource opens read-only with a
// clear report (code 101), every resource it still reads is its own as
// written, a damaged resource spoils no other, and no byte of the file changes.
TEST_F(XiResProjectFileTest, DamagedProjectReportsAndGivesOnlyWhatWasWritten) {
  constexpr int32_t kCount = 60;
  constexpr int32_t kDamaged = 30;
  const auto text = [](int32_t index) { return std::string(static_cast<size_t>(index * 37 % 300), 'c') + "#"; };
  {
    const XiResProject project = Create("whole.krb");
    for (int32_t index = 0; index < kCount; ++index) {
      const XiString name(("Form" + std::to_string(index)).c_str());
      ASSERT_TRUE(project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(name, TextTree(text(index)), XiString(), false));
    }
    ASSERT_TRUE(project->Save());
  }
  const QByteArray whole = ReadFile(Path("whole.krb"));
  ASSERT_GT(whole.size(), 4096);
  int offset = 0; // the first block of resource kDamaged's chain
  {
    const XiResProject project = Open("whole", false, "1.0", false);
    ASSERT_EQ(project->GetResourceCount(), kCount);
    offset = project->GetResources().At(kDamaged).offset;
    ASSERT_GT(offset, 0);
  }
  constexpr int kRecord = 12; // the first record after the block's header
  const struct {
    const char* what;
    QByteArray bytes;
    int32_t read; //!< resources that still read whole
  } cases[] = {
      {"cut to the file header", whole.left(12), 0},
      {"cut to a half", whole.left(whole.size() / 2), 0},
      {"cut by the last byte", whole.left(whole.size() - 1), 0},
      {"unknown record kind", QByteArray(whole).replace(offset + kRecord + 4, 1, "\x77", 1), kCount - 1},
      {"next block past the end", QByteArray(whole).replace(offset, 4, "\xF0\xFF\xFF\x7F", 4), kCount - 1},
      {"text longer than the chain",
       QByteArray(whole).replace(offset + kRecord + 9 + 5, 2, "\xFF\x7F", 2), kCount - 1},
  };
  for (const auto& row : cases) {
    sink->Clear();
    WriteFile(Path("bad.krb"), row.bytes);
    const XiResProject project = Open("bad", false, "1.0", false);
    int32_t read = 0;
    for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
      XiString name;
      bool table = false;
      const XiResource resource = project->OpenResourceAt(index, name, table);
      if (!resource.IsSet() || !resource->Next() || !resource->Next())
        continue;
      EXPECT_EQ(resource->GetString().GetText(), text(std::atoi(name.GetText() + 4))) << row.what;
      ++read;
    }
    EXPECT_EQ(sink->GetCode(), 101) << row.what << ": " << sink->GetMessage().GetText();
    EXPECT_EQ(read, row.read) << row.what;
    EXPECT_EQ(ReadFile(Path("bad.krb")), row.bytes) << row.what;
  }
}

TEST_F(XiResProjectFileTest, BitmapOfAnImpossibleSizeAllocatesNothing) {
  {
    const XiResProject project = Create("p.krb");
    const uint8_t bytes[] = {1, 2};
    ASSERT_TRUE(project->AddBitmap(XiString("b"), XiBlob(new XiBlobImp(2, bytes)), XiString()));
    ASSERT_TRUE(project->Save());
  }
  // The bitmap list keeps the size as a long after the offset: make it huge.
  QByteArray bytes = ReadFile(Path("p.krb"));
  const int at = bytes.indexOf(QByteArray::fromHex("2A0000000602000000"));
  ASSERT_GT(at, 0);
  PutWord(bytes, at + 5, 0x7FFFFFF0);
  WriteFile(Path("p.krb"), bytes);
  const XiResProject project = Open("p");
  ASSERT_EQ(project->GetBitmapCount(), 1);
  EXPECT_FALSE(project->LoadBitmap(XiString("b")).has_value());
  EXPECT_FALSE(project->LoadBitmapBlob(XiString("b")).IsSet());
}

} // namespace

namespace {

// A script definition: the version and one composite definition "Form" (60).
XiResNode DefinitionTree(const char* version) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  if (version) {
    (void)writer.Begin(18, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromText(version));
  }
  (void)writer.Begin(1, XiResKind::Composite);
  (void)writer.Begin(2, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromText("Form"));
  (void)writer.Begin(3, XiResKind::Short);
  (void)writer.AddValue(XiValue::InitFromShort(kFormId));
  (void)writer.Begin(4, XiResKind::Keyword);
  (void)writer.AddValue(XiValue::InitFromLong(10)); // composite
  (void)writer.End(1);
  return writer.GetRoot();
}

// A definition (element 1) of the name and id; a composite when the id is
// kFormId, else a long.
void AddDefinition(XiResNodeWriter& writer, const char* name, int16_t id) {
  (void)writer.Begin(1, XiResKind::Composite);
  (void)writer.Begin(2, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromText(name));
  (void)writer.Begin(3, XiResKind::Short);
  (void)writer.AddValue(XiValue::InitFromShort(id));
  (void)writer.Begin(4, XiResKind::Keyword);
  (void)writer.AddValue(XiValue::InitFromLong(id == kFormId ? 10 : 13)); // composite or long
  (void)writer.End(1);
}

// An additions element (8): its name child (9) before or after one definition.
void AddAdditions(XiResNodeWriter& writer, const char* target, bool nameFirst, const char* name,
                  int16_t id) {
  const auto named = [&] {
    (void)writer.Begin(9, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText(target));
  };
  (void)writer.Begin(8, XiResKind::Composite);
  if (nameFirst)
    named();
  AddDefinition(writer, name, id);
  if (!nameFirst)
    named();
  (void)writer.End(8);
}

class XiResScriptDefinitionTest : public XiResProjectFileTest {
protected:
  // defs.krb holding "ScriptDefinition" and, with a table, a string table too.
  void MakeDefinitions(const char* version, bool withTable) {
    const XiResProject defs = Create("defs.krb");
    ASSERT_TRUE(defs->AddResourceById(XiString("ScriptDefinition"), XiString(), 1, false,
                                      XiString(), XiString()));
    ASSERT_TRUE(defs->WriteResource(XiString("ScriptDefinition"), DefinitionTree(version),
                                    XiString(), false));
    if (withTable) {
      ASSERT_TRUE(defs->AddResourceById(XiString("Strings"), XiString(), 2, true, XiString(),
                                        XiString()));
    }
    ASSERT_TRUE(defs->Save());
  }

  XiResProject CreateUsing(const char* definition, const char* expectedVersion = "") {
    return XiResProject(new XiResProjectImp(XiString(Path("main.krb").c_str()), sink, XiString(),
                                            XiString(definition), XiString(expectedVersion),
                                            XiString("1.0"), 1));
  }
};

TEST_F(XiResScriptDefinitionTest, BinaryDefinitionProjectFillsTheSchema) {
  MakeDefinitions("1.0", false);
  const XiResProject project = CreateUsing("defs.krb");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  const XiResBaseProperty form = project->GetSchema()->FindChild(XiString("form"), nullptr);
  ASSERT_TRUE(form.IsSet());
  EXPECT_EQ(form->GetId(), kFormId);
  EXPECT_EQ(form->GetKind(), XiResKind::Composite);
  EXPECT_STREQ(project->GetScriptDefinitionVersion().GetText(), "1.0");
  // A definition project holding only its definition is not kept.
  EXPECT_FALSE(project->GetDefinitionProject().IsSet());
  ASSERT_TRUE(project->AddResource(XiString("F"), XiString(), XiString("Form"), false, XiString(),
                                   XiString()));
  XiResBaseProperty definition;
  ASSERT_TRUE(project->FindResourceDefinition(XiString("F"), definition));
  EXPECT_EQ(definition->GetId(), kFormId);
}

// Definitions in an additions element join the composite its name child
// names only when that name came first and names a composite (else 603).
TEST_F(XiResScriptDefinitionTest, AdditionsJoinOnlyTheCompositeNamedBeforeThem) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(18, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromText("1.0"));
  AddDefinition(writer, "Form", kFormId);
  AddAdditions(writer, "Form", true, "Height", 7);
  AddAdditions(writer, "Form", false, "Early", 8);
  AddAdditions(writer, "Nowhere", true, "Lost", 9);
  {
    const XiResProject defs = Create("defs.krb");
    ASSERT_TRUE(defs->AddResourceById(XiString("ScriptDefinition"), XiString(), 1, false,
                                      XiString(), XiString()));
    ASSERT_TRUE(defs->WriteResource(XiString("ScriptDefinition"), writer.GetRoot(), XiString(), false));
    ASSERT_TRUE(defs->Save());
  }
  const XiResProject project = CreateUsing("defs");
  const XiResCompositeProperty form =
      XiResCompositeProperty::Cast(project->GetSchema()->FindChild(XiString("Form"), nullptr));
  ASSERT_TRUE(form.IsSet());
  const XiResBaseProperty height = form->FindChild(XiString("Height"), nullptr);
  ASSERT_TRUE(height.IsSet());
  EXPECT_EQ(height->GetId(), 7);
  EXPECT_EQ(height->GetKind(), XiResKind::Long);
  for (const char* dropped : {"Early", "Lost"}) {
    EXPECT_FALSE(form->FindChild(XiString(dropped), nullptr).IsSet()) << dropped;
    EXPECT_FALSE(project->GetSchema()->FindChild(XiString(dropped), nullptr).IsSet()) << dropped;
  }
  ASSERT_EQ(sink->EntryCount(), 1) << FirstMessage(sink);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  EXPECT_NE(sink->EntryAt(0)->GetMessage().Find("String #603"), nullptr) << FirstMessage(sink);
}

TEST_F(XiResScriptDefinitionTest, VersionsAreChecked) {
  const struct {
    const char* version;
    const char* expected;
    const char* message;
  } cases[] = {{"1.0", "2.0", "String #617"}, {nullptr, "", "String #616"}};
  for (const auto& row : cases) {
    sink->Clear();
    MakeDefinitions(row.version, false);
    const XiResProject project = CreateUsing("defs", row.expected);
    EXPECT_EQ(sink->GetCode(), 101);
    EXPECT_NE(sink->GetMessage().Find(row.message), nullptr) << sink->GetMessage().GetText();
    // The definition is read all the same.
    EXPECT_TRUE(project->GetSchema()->FindChild(XiString("Form"), nullptr).IsSet());
  }
}

TEST_F(XiResScriptDefinitionTest, DefinitionProjectWithTablesIsKeptAndProbedPrivately) {
  MakeDefinitions("1.0", true);
  const XiResProject project = CreateUsing("defs");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  ASSERT_TRUE(project->GetDefinitionProject().IsSet());
  ASSERT_TRUE(project->AddResourceById(XiString("Local"), XiString(), 2, true, XiString(),
                                       XiString()));
  (void)sink->Report(101, XiString("earlier"));
  XiString name;
  bool table = false;
  (void)project->OpenResourceAt(project->IndexOfResource(XiString("Local")), name, table);
  // The lookup in the definition project missed; the earlier error stays.
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(FirstMessage(sink), "earlier");
}

TEST_F(XiResScriptDefinitionTest, MissingDefinitionSkipsTheRestOfTheDescriptor) {
  {
    const XiResProject project = CreateUsing("nothere");
    EXPECT_FALSE(project->GetSchema()->FindChild(XiString("Form"), nullptr).IsSet());
    ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString(), 1, false, XiString(),
                                         XiString()));
    sink->Clear();
    ASSERT_TRUE(project->Save());
  }
  const XiResProject project = Open("main");
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(sink->GetMessage().Find("Could not find script definition 'nothere'."), nullptr)
      << sink->GetMessage().GetText();
  EXPECT_EQ(project->GetResourceCount(), 0);
}

TEST_F(XiResScriptDefinitionTest, ADefinitionNamingItselfIsRefusedInsteadOfOpenedWithoutEnd) {
  // In another letter case the name finds the same file through the lookup
  // that ignores case, though no file has that name.
  for (const char* self : {"main", "Main", "MAIN"}) {
    {
      const XiResProject project = CreateUsing(self);
      ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString(), 1, false, XiString(),
                                           XiString()));
      sink->Clear();
      ASSERT_TRUE(project->Save());
    }
    sink->Clear();
    // Opened for reading, as its definition would be opened again.
    const XiResProject project = Open("main", false);
    EXPECT_EQ(sink->GetCode(), 101) << self;
    const std::string message = std::string("Could not find script definition '") + self + "'.";
    EXPECT_NE(sink->GetMessage().Find(message.c_str()), nullptr) << sink->GetMessage().GetText();
  }
}

TEST_F(XiResProjectFileTest, TextDescriptorElements) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  WriteFile(Path("t.krp"), "IncludePath( \"sub; missing;\" )\n"
                           "Resource {\n Name( Form1 )\n FileName( \"f.res\" )\n}\n"
                           "Resource {\n Name( FORM1 )\n}\n"
                           "StringResource {\n Name( Strings )\n}\n"
                           "ApplicationName( \"app\" )\n");
  const XiResProject project = Open("t.krp", true, "");
  std::vector<std::string> messages;
  for (int32_t index = 0; index < sink->EntryCount(); ++index)
    messages.push_back(sink->EntryAt(index)->GetMessage().GetText());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find("Invalid directory name 'missing'."), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("Invalid directory name ''."), std::string::npos) << messages[1];
  EXPECT_NE(messages[2].find("String #665"), std::string::npos) << messages[2];
  EXPECT_EQ(sink->EntryAt(2)->GetCode(), 101);
  EXPECT_STREQ(project->GetIncludePath().GetText(), "sub; missing;");
  EXPECT_STREQ(project->GetApplicationName().GetText(), "app");
  ASSERT_EQ(project->GetResourceCount(), 2);
  XiResBaseProperty definition;
  ASSERT_TRUE(project->FindResourceDefinition(XiString("form1"), definition));
  EXPECT_STREQ(definition->GetName().GetText(), "dummy");
  EXPECT_EQ(definition->GetId(), -1);
  XiString fileName;
  ASSERT_TRUE(project->FindResourceFileName(XiString("Form1"), fileName));
  EXPECT_STREQ(fileName.GetText(), "f.res");
  const int32_t strings = project->IndexOfResource(XiString("strings"));
  ASSERT_GE(strings, 0);
  EXPECT_TRUE(project->GetResources().At(strings).isStringTable);
}

TEST_F(XiResProjectFileTest, RemovingATextResourceDeletesItsFileOnlyWhenAsked) {
  {
    const XiResProject project = Create("t.krp", "1.0", 0);
    ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString("a.res"), 1, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->AddResourceById(XiString("B"), XiString("b.res"), 1, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("A"), LongTree(1), XiString(), false));
    ASSERT_TRUE(project->WriteResource(XiString("B"), LongTree(2), XiString(), false));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(Path("a.res"))));
    EXPECT_TRUE(project->RemoveResource(XiString("a"), 0));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("a.res"))));
    EXPECT_TRUE(project->RemoveResource(XiString("b"), 1));
    // The saved descriptor still names it: the file goes once one without it is saved.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("b.res"))));
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("b.res"))));
    EXPECT_FALSE(sink.HasError());
    ASSERT_TRUE(project->AddResourceById(XiString("C"), XiString("c.res"), 1, false, XiString(),
                                         XiString()));
    EXPECT_TRUE(project->RemoveResource(XiString("C"), 1)); // the file never existed
    EXPECT_FALSE(sink.HasError());
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(sink->GetCode(), 108);
    sink->Clear();
  }
}

TEST_F(XiResProjectFileTest, ATextResourceRemovedAndAddedAgainBeforeTheSaveKeepsItsFile) {
  const XiResProject project = Create("t.krp", "1.0", 0);
  ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString("a.res"), 1, false, XiString(),
                                       XiString()));
  ASSERT_TRUE(project->WriteResource(XiString("A"), LongTree(1), XiString(), false));
  ASSERT_TRUE(project->Save());
  EXPECT_TRUE(project->RemoveResource(XiString("A"), 1));
  ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString("a.res"), 1, false, XiString(),
                                       XiString()));
  ASSERT_TRUE(project->Save());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("a.res"))));
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
}

TEST_F(XiResProjectFileTest, AProcessStoppedAfterRemovingATextResourceLeavesTheProjectWhole) {
  WriteFile(Path("t.krp"), "Resource {\n Name( A )\n FileName( \"a.res\" )\n}\n");
  WriteFile(Path("a.res"), "1\n");
  const pid_t child = ::fork();
  if (child == 0) {
    const XiResProject project = Open("t.krp");
    // Stopped before the save: no destructor runs.
    ::_exit(project->RemoveResource(XiString("A"), 1) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The stored descriptor names the file, and the file is there.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("a.res"))));
}

// A process stopped after it wrote new resource files and before its save:
// the stored descriptor names none of them, and the next writable open
// removes them; a file that was there before the write, and the files the
// descriptor names, stay. A save leaves nothing beside the project's files.
TEST_F(XiResProjectFileTest, FilesThatNoStoredDescriptorNamesAreRemovedByTheNextOpenForWriting) {
  WriteFile(Path("t.krp"), "Resource {\n Name( A )\n FileName( \"a.res\" )\n}\n");
  WriteFile(Path("a.res"), "1\n");
  WriteFile(Path("notes.res"), "the user's own\n");
  const pid_t child = ::fork();
  if (child == 0) {
    const XiResProject project = Open("t.krp");
    bool written = true;
    for (const char* name : {"B", "C", "N"}) {
      const std::string file = name == std::string("N") ? "notes.res" : std::string(name) + ".res";
      written = written && project->AddResourceById(XiString(name), XiString(file.c_str()), 1, false, XiString(),
                                                    XiString()) &&
                project->WriteResource(XiString(name), LongTree(2), XiString(), false);
    }
    // Stopped before the save: no destructor runs.
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(Path("B.res"))));
  {
    const XiResProject project = Open("t.krp", false);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("B.res")))); // reading changes nothing
  }
  {
    const XiResProject project = Open("t.krp");
    EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
    ASSERT_TRUE(project->AddResourceById(XiString("D"), XiString("d.res"), 1, false, XiString(), XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("D"), LongTree(3), XiString(), false));
    ASSERT_TRUE(project->Save());
  }
  const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files.join(' ').toStdString(), "a.res d.res notes.res t.krp");
  EXPECT_EQ(ReadFile(Path("a.res")), QByteArray("1\n"));
}

//! A saved project in either form, opened read-only.
struct ReadOnlyCase {
  const char* file;     //!< the project file
  const char* resource; //!< the file its resource is kept in (none in the binary form)
};

class XiResReadOnlyProjectTest : public XiResProjectFileTest,
                                 public ::testing::WithParamInterface<ReadOnlyCase> {};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.file; }

const ReadOnlyCase kReadOnlyCases[] = {{"p.krb", nullptr}, {"t.krp", "a.res"}};

TEST_P(XiResReadOnlyProjectTest, WritesAndSavesAnswerFalseAndChangeNoByte) {
  const ReadOnlyCase c = GetParam();
  if (c.resource) {
    WriteFile(Path(c.file), "Resource {\n Name( A )\n FileName( \"a.res\" )\n}\n");
    WriteFile(Path(c.resource), "1\n");
  } else {
    const XiResProject project = Create(c.file);
    ASSERT_TRUE(project->AddResourceById(XiString("A"), XiString(), 1, false, XiString(),
                                         XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("A"), LongTree(1), XiString(), false));
    ASSERT_TRUE(project->Save());
  }
  const QByteArray project = ReadFile(Path(c.file));
  const QByteArray resource = c.resource ? ReadFile(Path(c.resource)) : QByteArray();
  {
    const XiResProject opened = Open(c.file, false);
    ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
    EXPECT_FALSE(opened->WriteResource(XiString("A"), LongTree(2), XiString(), false));
    EXPECT_EQ(sink->GetCode(), 104);
    opened->SetApplicationName(XiString("app"));
    EXPECT_FALSE(opened->Save());
    EXPECT_FALSE(opened->AddBitmap(XiString("b"), XiBlob(new XiBlobImp(3, "abc")), XiString()));
    sink->Clear();
  }
  EXPECT_EQ(ReadFile(Path(c.file)), project);
  if (c.resource) {
    EXPECT_EQ(ReadFile(Path(c.resource)), resource);
  }
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText(); // closing saves nothing
}

INSTANTIATE_TEST_SUITE_P(Forms, XiResReadOnlyProjectTest, ::testing::ValuesIn(kReadOnlyCases));

TEST_F(XiResProjectFileTest, OpeningATextProjectForWritingRemovesStaleTemporaryFiles) {
  WriteFile(Path("t.krp"), "Resource {\n Name( A )\n FileName( \"a.res\" )\n}\n");
  WriteFile(Path("a.res"), "1\n");
  // What a writer killed before its commit leaves: its process has ended.
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string stale = Path("a.res") + ".krtmp." + std::to_string(child) + ".Xy12Zw";
  WriteFile(stale, "half");
  {
    const XiResProject project = Open("t.krp", false);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(stale))); // reading changes nothing
  }
  const XiResProject project = Open("t.krp");
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(stale)));
  EXPECT_EQ(ReadFile(Path("a.res")), QByteArray("1\n"));
}

TEST_F(XiResProjectFileTest, OpeningAProjectWithoutBitmapsTellsTheLogNothing) {
  MakeFormProject();
  const XiErrorGroup log(new XiErrorGroupImp(0));
  XiErrorImp::SetGlobalSink(log);
  for (const bool writable : {false, true}) {
    const XiResProject project = Open("p", writable);
    EXPECT_EQ(project->GetBitmapCount(), 0);
  }
  XiErrorImp::SetGlobalSink(XiError());
  EXPECT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_EQ(log->EntryCount(), 0) << log->EntryAt(0)->GetMessage().GetText();
}

//! An empty project file, opened by its name with or without the text form.
struct EmptyFileCase {
  const char* file;
  const char* name;
  bool allowText;
};

void PrintTo(const EmptyFileCase& c, std::ostream* out) {
  *out << c.name << (c.allowText ? " with the text form" : "");
}

class XiResEmptyProjectFileTest : public XiResProjectFileTest,
                                  public ::testing::WithParamInterface<EmptyFileCase> {};

const EmptyFileCase kEmptyFileCases[] = {
    {"p.krb", "p", true}, {"p.krb", "p", false}, {"t.krp", "t.krp", true}, {"p.krb", "p.krb", true}};

TEST_P(XiResEmptyProjectFileTest, IsReportedAsDamaged) {
  const EmptyFileCase c = GetParam();
  WriteFile(Path(c.file), QByteArray());
  const XiResProject project = Open(c.name, true, "", c.allowText);
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(sink->GetMessage().Find("Binary resource is invalid"), nullptr)
      << sink->GetMessage().GetText();
  EXPECT_EQ(project->GetResourceCount(), 0);
  EXPECT_EQ(QFileInfo(QString::fromStdString(Path(c.file))).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, XiResEmptyProjectFileTest, ::testing::ValuesIn(kEmptyFileCases));

TEST_F(XiResProjectFileTest, TextProjectIsNotTriedWhenTheTextFormIsRefused) {
  WriteFile(Path("t.krp"), "ApplicationName( \"app\" )\n");
  const XiResProject project = Open("t.krp", true, "", false);
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(sink->GetMessage().Find("Binary resource is invalid"), nullptr)
      << sink->GetMessage().GetText();
}

} // namespace

namespace {

TEST_F(XiResProjectFileTest, TimestampsComeFromTheEntryOrTheFile) {
  MakeFormProject();
  {
    const XiResProject project = Open("p");
    EXPECT_STREQ(project->GetResourceTimestamp(XiString("form1")).GetText(), "T1");
    EXPECT_STREQ(project->GetResourceTimestamp(XiString("none")).GetText(), "");
  }
  const XiResProject text = Create("t.krp", "1.0", 0);
  ASSERT_TRUE(text->AddResourceById(XiString("A"), XiString("a.res"), 1, false, XiString(),
                                    XiString()));
  EXPECT_STREQ(text->GetResourceTimestamp(XiString("A")).GetText(), ""); // no file yet
  ASSERT_TRUE(text->WriteResource(XiString("A"), LongTree(1), XiString(), false));
  const std::string stamp = text->GetResourceTimestamp(XiString("A")).GetText();
  EXPECT_EQ(stamp.size(), 17u) << stamp;
  EXPECT_EQ(stamp.substr(14), "000");
}

TEST_F(XiResProjectFileTest, IncludedDescriptorFilesAreListed) {
  WriteFile(Path("t.krp"), "#include \"extra.inc\"\nVersion( \"1\" )\n");
  WriteFile(Path("extra.inc"), "ApplicationName( \"app\" )\n");
  const XiResProject project = Open("t.krp", true, "");
  ASSERT_FALSE(sink.HasError()) << sink->GetMessage().GetText();
  EXPECT_STREQ(project->GetApplicationName().GetText(), "app");
  ASSERT_EQ(project->GetFiles().Count(), 2);
  EXPECT_NE(std::string(project->GetFiles().SlotAt(0)->GetText()).find("extra.inc"),
            std::string::npos);
  EXPECT_STREQ(project->GetFiles().SlotAt(1)->GetText(), Path("t.krp").c_str());
}

} // namespace

namespace {

TEST_F(XiResProjectFileTest, IncludePathIsAcceptedOnlyWhenEveryDirectoryExists) {
  MakeFormProject();
  ASSERT_TRUE(QDir(dir.path()).mkdir("lib"));
  const XiResProject project = Open("p");
  ASSERT_FALSE(project->IsModified());
  EXPECT_FALSE(project->SetIncludePath(XiString((Path("lib") + ";" + Path("gone")).c_str())));
  EXPECT_FALSE(project->IsModified());
  EXPECT_TRUE(project->SetIncludePath(XiString(Path("lib").c_str())));
  EXPECT_TRUE(project->IsModified());
  EXPECT_STREQ(project->GetIncludePath().GetText(), Path("lib").c_str());
}

TEST_F(XiResProjectFileTest, IncludePathWithAnEmptyEntryIsRefused) {
  MakeFormProject();
  ASSERT_TRUE(QDir(dir.path()).mkdir("lib"));
  const XiResProject project = Open("p");
  const std::string lib = Path("lib");
  for (const std::string& list : {lib + ";", ";" + lib, lib + ";;" + lib, std::string(";")}) {
    EXPECT_FALSE(project->SetIncludePath(XiString(list.c_str()))) << list;
    EXPECT_FALSE(project->IsModified()) << list;
  }
  EXPECT_TRUE(project->SetIncludePath(XiString((lib + ";" + lib).c_str())));
}

} // namespace

}  // namespace xiresprojectfiletest
