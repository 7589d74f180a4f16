// Saving without loss: a child process that saves in a loop is killed (SIGKILL)
// at a table of moments, or runs into its file-size limit; afterwards every
// file opens, the container is sound and every resource reads back whole, as
// the last completed save or the one under way left it.
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResOutputText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xiresprojectsavesafetytest {

namespace {

constexpr int32_t kFormId = 60;
constexpr int32_t kVersionId = 5;
constexpr int32_t kTextId = 6;
constexpr int kResources = 24;

std::string ResourceName(int index) { return "Form" + std::to_string(index); }

//! The text of resource `index` at version `version`: lengths vary, so that
//! chains of one save take and split blocks that another save freed.
std::string Payload(int index, int version) {
  const int length = 20 + ((index * 37 + version * 53) % 23) * 40;
  std::string text;
  while (static_cast<int>(text.size()) < length)
    text += std::to_string(index) + ":" + std::to_string(version) + ";";
  return text;
}

XiResNode Tree(int index, int version) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(kVersionId, XiResKind::Long));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromLong(version)));
  EXPECT_TRUE(writer.Begin(kTextId, XiResKind::String));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(Payload(index, version).c_str())));
  return writer.GetRoot();
}

//! The version the resource holds, checked whole; -1 when it is not one.
int ReadVersion(XiResProjectImp& project, int index) {
  const XiResource resource =
      project.GetResource(XiString(ResourceName(index).c_str()), 0, XiString(), false);
  if (!resource.IsSet() || !resource->Next() || resource->GetPropertyId() != kVersionId)
    return -1;
  const int version = resource->GetLong();
  if (!resource->Next() || resource->GetPropertyId() != kTextId ||
      resource->GetString().GetText() != Payload(index, version))
    return -1;
  return version;
}

XiResProject OpenProject(const std::string& path, const XiError& sink, bool writable) {
  return XiResProject(new XiResProjectImp(XiString(path.c_str()), sink, XiString(),
                                          XiString("1.0"), XiResVariableContext(), writable, false,
                                          false));
}

//! Writes every resource at the version and saves; false at the first failure.
bool SaveVersion(XiResProjectImp& project, int version, int count = kResources) {
  const XiString timestamp("20240101000000000");
  for (int index = 0; index < count; ++index) {
    if (!project.WriteResource(XiString(ResourceName(index).c_str()), Tree(index, version),
                               timestamp, false))
      return false;
  }
  return project.Save();
}

//! The text form of the tree of resource 0 at the version, written to the path.
bool WriteText(const std::string& path, int version, const XiError& sink) {
  XiResOutputTextImp* text =
      new XiResOutputTextImp(XiString(path.c_str()), sink, XiResOutputTextImp::kCreate);
  const XiResOutput writer(text);
  const bool written = Tree(0, version)->Write(writer, false, false);
  return text->Finish() && written;
}

QByteArray ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Messages(const XiErrorGroup& group) {
  std::string text;
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    text += std::string(group->EntryAt(index)->GetMessage().GetText()) + "\n";
  return text;
}

//! The little-endian word at the offset of the bytes.
uint32_t WordAt(const QByteArray& bytes, uint64_t offset) {
  uint32_t value = 0;
  for (int shift = 0; shift < 4; ++shift)
    value |= uint32_t{static_cast<uint8_t>(bytes[static_cast<qsizetype>(offset) + shift])}
             << (8 * shift);
  return value;
}

//! The container's header and free list as the file holds them, for a
//! failure message: each free block's offset and size, and which earlier
//! free block it overlaps.
std::string DescribeFreeList(const std::string& path) {
  const QByteArray bytes = ReadFile(path);
  const auto size = static_cast<uint64_t>(bytes.size());
  const auto word = [&bytes](uint64_t offset) { return WordAt(bytes, offset); };
  std::ostringstream text;
  text << "file of " << size << " bytes";
  if (size < 12)
    return text.str();
  text << ", root " << word(8) << ", free list:";
  std::map<uint32_t, uint64_t> seen; // offset -> end
  uint32_t block = word(4);
  for (int count = 0; block != 0xFFFFFFFF && count < 400; ++count) {
    if (uint64_t{block} + 12 > size) {
      text << " " << block << " (outside the file)";
      return text.str();
    }
    const uint64_t end = uint64_t{block} + word(uint64_t{block} + 4);
    text << " " << block << "+" << (end - block);
    const auto after = seen.lower_bound(block);
    if (after != seen.end() && after->first < end)
      text << " (overlaps " << after->first << ")";
    if (after != seen.begin() && std::prev(after)->second > block)
      text << " (overlaps " << std::prev(after)->first << ")";
    seen.emplace(block, end);
    block = word(block);
  }
  return text.str();
}

enum class Form { Binary, Text };

//! How a child process ended, and the text it gave.
struct ChildResult {
  bool exited = false; //!< it exited, with code, rather than dying of signal
  int code = -1;
  int signal = 0;
  std::string text;
};

//! Runs the body in a child process, which exits with the body's result;
//! the text the body gives comes back through a pipe.
ChildResult RunInChild(const std::function<int(std::string&)>& body) {
  ChildResult result;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0)
    return result;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string text;
    const int code = body(text);
    (void)!::write(pipeEnds[1], text.data(), text.size());
    ::_exit(code);
  }
  ::close(pipeEnds[1]);
  char buffer[512];
  for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    result.text.append(buffer, static_cast<size_t>(count));
  ::close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child)
    return result;
  result.exited = WIFEXITED(status);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

//! One kill point: which form is saved, and how long after the first save
//! began the child is killed (plus a random part of up to a millisecond).
struct KillPoint {
  Form form;
  int microseconds;
};

void PrintTo(const KillPoint& point, std::ostream* out) {
  *out << (point.form == Form::Binary ? "binary " : "text ") << point.microseconds << " us";
}

const KillPoint kKillPoints[] = {
    {Form::Binary, 0},      {Form::Binary, 300},    {Form::Binary, 700},
    {Form::Binary, 1100},   {Form::Binary, 1600},   {Form::Binary, 2300},
    {Form::Binary, 3100},   {Form::Binary, 4000},   {Form::Binary, 5200},
    {Form::Binary, 6500},   {Form::Binary, 8000},   {Form::Binary, 10000},
    {Form::Binary, 12500},  {Form::Binary, 15000},  {Form::Binary, 18000},
    {Form::Binary, 22000},  {Form::Binary, 27000},  {Form::Binary, 33000},
    {Form::Binary, 41000},  {Form::Binary, 50000},  {Form::Binary, 64000},
    {Form::Binary, 80000},  {Form::Text, 0},        {Form::Text, 500},
    {Form::Text, 1500},     {Form::Text, 4000},     {Form::Text, 9000},
    {Form::Text, 20000},
};

class SaveSafetyFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ClearStringTables();
    ASSERT_TRUE(dir.isValid());
  }

  std::string Path(const char* name) const { return dir.path().toStdString() + "/" + name; }

  //! The stored project opens without a message, is sound and holds every
  //! resource whole at the version.
  static void ExpectStoredVersion(const std::string& path, int count, int version) {
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(path, group, false);
    ASSERT_EQ(group->EntryCount(), 0) << Messages(group);
    EXPECT_TRUE(project->GetBinaryFile()->IsSound(project->StoredChains()));
    for (int index = 0; index < count; ++index)
      EXPECT_EQ(ReadVersion(*project, index), version) << ResourceName(index);
  }

  //! p.krb with every resource at version 0, saved and closed.
  void MakeProject(int count = kResources) {
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project(new XiResProjectImp(XiString(Path("p.krb").c_str()), group,
                                                   XiString(), XiString(), XiString(),
                                                   XiString("1.0"), 1));
    for (int index = 0; index < count; ++index)
      ASSERT_TRUE(project->AddResourceById(XiString(ResourceName(index).c_str()), XiString(),
                                           kFormId, false, XiString(), XiString()));
    ASSERT_TRUE(SaveVersion(*project, 0, count)) << Messages(group);
  }

  //! Saves version 1, 2, ... until killed, announcing each version on the
  //! pipe before its save begins.
  [[noreturn]] static void SaveLoop(Form form, const std::string& path, int announce) {
    const XiError sink(new XiErrorGroupImp(0));
    const XiResProject project =
        form == Form::Binary ? OpenProject(path, sink, true) : XiResProject();
    for (int version = 1;; ++version) {
      if (::write(announce, &version, sizeof version) != sizeof version)
        ::_exit(2);
      const bool saved =
          form == Form::Binary ? SaveVersion(*project, version) : WriteText(path, version, sink);
      if (!saved)
        ::_exit(3);
    }
  }

  //! Forks the saving child, kills it at the point and answers the last
  //! version it announced (0 when none).
  int RunAndKill(const KillPoint& point, const std::string& path) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      SaveLoop(point.form, path, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    EXPECT_GT(child, 0);
    int version = 0;
    int announced = 0;
    // The clock starts when the first save begins.
    if (::read(pipeEnds[0], &announced, sizeof announced) == sizeof announced)
      version = announced;
    std::mt19937 random(std::random_device{}());
    const int jitter = std::uniform_int_distribution<int>(0, 1000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(point.microseconds + jitter));
    EXPECT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    while (::read(pipeEnds[0], &announced, sizeof announced) == sizeof announced)
      version = announced;
    ::close(pipeEnds[0]);
    return version;
  }

  QTemporaryDir dir;
};

class XiResProjectSaveSafetyTest : public SaveSafetyFixture,
                                   public ::testing::WithParamInterface<KillPoint> {};

TEST_P(XiResProjectSaveSafetyTest, KilledSaveLeavesTheOldOrTheNewVersion) {
  const KillPoint point = GetParam();
  if (point.form == Form::Text) {
    const std::string path = Path("t.res");
    ASSERT_TRUE(WriteText(path, 0, XiError(new XiErrorGroupImp(0))));
    const int last = RunAndKill(point, path);
    const QByteArray stored = ReadFile(path);
    ASSERT_TRUE(WriteText(Path("old.res"), std::max(last - 1, 0), XiError(new XiErrorImp)));
    ASSERT_TRUE(WriteText(Path("new.res"), last, XiError(new XiErrorImp)));
    EXPECT_TRUE(stored == ReadFile(Path("old.res")) || stored == ReadFile(Path("new.res")))
        << "version " << last << " left " << stored.size() << " bytes";
    // The next write of the file removes the temporary file the killed one left.
    ASSERT_TRUE(WriteText(path, last + 1, XiError(new XiErrorImp)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(" ").toStdString(),
              "new.res old.res t.res");
    return;
  }
  MakeProject();
  const int last = RunAndKill(point, Path("p.krb"));
  const XiErrorGroup group(new XiErrorGroupImp(0));
  {
    const XiResProject project = OpenProject(Path("p.krb"), group, false);
    ASSERT_EQ(group->EntryCount(), 0) << Messages(group);
    ASSERT_TRUE(project->GetBinaryFile()->IsSound(project->StoredChains()))
        << "killed in the save of version " << last << ": " << DescribeFreeList(Path("p.krb"));
    const int first = ReadVersion(*project, 0);
    EXPECT_TRUE(first == last || first == std::max(last - 1, 0)) << first << " after " << last;
    // One descriptor names every resource: all of one save.
    for (int index = 1; index < kResources; ++index)
      EXPECT_EQ(ReadVersion(*project, index), first) << ResourceName(index);
  }
  // Opened for writing it needs no repair, and the next save loses nothing.
  const XiResProject project = OpenProject(Path("p.krb"), group, true);
  ASSERT_EQ(group->EntryCount(), 0) << Messages(group);
  ASSERT_TRUE(SaveVersion(*project, 1000)) << Messages(group);
  for (int index = 0; index < kResources; ++index)
    EXPECT_EQ(ReadVersion(*project, index), 1000) << ResourceName(index);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, XiResProjectSaveSafetyTest, ::testing::ValuesIn(kKillPoints));

// ---------------------------------------------------------------- disk full

//! A save that runs into the file-size limit (RLIMIT_FSIZE, set in a child
//! process) fails with the write's own message and leaves the old version.
struct DiskFullCase {
  Form form;
  const char* message; //!< what the report must contain
};

void PrintTo(const DiskFullCase& c, std::ostream* out) {
  *out << (c.form == Form::Binary ? "binary" : "text");
}

const DiskFullCase kDiskFullCases[] = {
    {Form::Binary, "Could not write binary resource"},
    {Form::Text, "Could not write file"},
};

class XiResProjectDiskFullTest : public SaveSafetyFixture,
                                 public ::testing::WithParamInterface<DiskFullCase> {
protected:
  //! In a child: limits the file size to what the file has now, saves version
  //! 1 and gives what the sink holds. 0 when the save failed and the process
  //! lived on.
  static int SaveUnderLimit(Form form, const std::string& path, std::string& messages) {
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project =
        form == Form::Binary ? OpenProject(path, group, true) : XiResProject();
    const rlimit limit{static_cast<rlim_t>(ReadFile(path).size()), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 4;
    const bool saved =
        form == Form::Binary ? SaveVersion(*project, 1) : WriteText(path, 1, group);
    messages = Messages(group);
    return saved ? 5 : 0;
  }
};

TEST_P(XiResProjectDiskFullTest, FullDiskFailsTheSaveAndKeepsTheOldVersion) {
  const DiskFullCase c = GetParam();
  const std::string path = c.form == Form::Binary ? Path("p.krb") : Path("t.res");
  if (c.form == Form::Binary) {
    MakeProject();
  } else {
    ASSERT_TRUE(WriteText(path, 0, XiError(new XiErrorImp)));
  }
  const QByteArray before = ReadFile(path);
  const ChildResult child =
      RunInChild([&](std::string& messages) { return SaveUnderLimit(c.form, path, messages); });
  ASSERT_TRUE(child.exited) << "the child died of signal " << child.signal;
  const std::string& messages = child.text;
  EXPECT_EQ(child.code, 0) << messages;
  EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
  EXPECT_NE(messages.find("The disk is full"), std::string::npos) << messages;
  EXPECT_EQ(messages.find("Could not read"), std::string::npos) << messages;
  if (c.form == Form::Text) {
    EXPECT_EQ(ReadFile(path), before);
    return;
  }
  ExpectStoredVersion(path, kResources, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, XiResProjectDiskFullTest, ::testing::ValuesIn(kDiskFullCases));

// ---------------------------------------------------------------- after a full disk

//! A project of many resources rewritten under a file-size limit: the limit
//! lets the file grow by a share of what one save of every resource takes.
struct LimitCase {
  int percent; //!< growth allowed, in percent of the file's size after the first save
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << "+" << c.percent << "%"; }

const LimitCase kLimitCases[] = {{1}, {10}, {25}, {50}, {75}, {85}, {90}, {95}, {100}};

constexpr int kManyResources = 300;

class XiResProjectAfterFullDiskTest : public SaveSafetyFixture,
                                      public ::testing::WithParamInterface<LimitCase> {
protected:
  //! Checks, in a child, what a save under the limit leaves and what the saves
  //! after it give; the first fault found is written to the pipe.
  static std::string RunUnderLimit(const std::string& path, int percent) {
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(path, group, true);
    if (group->EntryCount() != 0)
      return "open: " + Messages(group);
    const rlim_t size = static_cast<rlim_t>(ReadFile(path).size());
    const rlimit limit{size + size * static_cast<rlim_t>(percent) / 100, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return "setrlimit";
    if (SaveVersion(*project, 1, kManyResources))
      return "the save under the limit answered true";
    // What the disk holds is the old save, whole and sound.
    if (!project->GetBinaryFile()->IsSound(project->StoredChains()))
      return "unsound after the failed save: " + Messages(group);
    const std::string copy = path + ".copy";
    QFile::remove(QString::fromStdString(copy));
    if (!QFile::copy(QString::fromStdString(path), QString::fromStdString(copy)))
      return "copy";
    {
      const XiErrorGroup copyGroup(new XiErrorGroupImp(0));
      const XiResProject stored = OpenProject(copy, copyGroup, false);
      if (copyGroup->EntryCount() != 0)
        return "the stored file: " + Messages(copyGroup);
      if (!stored->GetBinaryFile()->IsSound(stored->StoredChains()))
        return "the stored file is not sound";
      for (int index = 0; index < kManyResources; ++index) {
        if (ReadVersion(*stored, index) != 0)
          return "the stored file lost " + ResourceName(index);
      }
    }
    const rlimit lifted{RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &lifted) != 0)
      return "setrlimit";
    group->Clear();
    for (int version = 2; version <= 3; ++version) {
      if (!SaveVersion(*project, version, kManyResources))
        return "save " + std::to_string(version) + ": " + Messages(group);
      for (int index = 0; index < kManyResources; ++index) {
        if (ReadVersion(*project, index) != version)
          return ResourceName(index) + " after save " + std::to_string(version) + ": " +
                 std::to_string(ReadVersion(*project, index)) + " " + Messages(group);
      }
      if (!project->GetBinaryFile()->IsSound(project->StoredChains()))
        return "unsound after save " + std::to_string(version);
    }
    return std::string();
  }
};

TEST_P(XiResProjectAfterFullDiskTest, FailedSaveLosesNothingAndLaterSavesKeepTheNewest) {
  MakeProject(kManyResources);
  const std::string path = Path("p.krb");
  const ChildResult child = RunInChild([&](std::string& fault) {
    fault = RunUnderLimit(path, GetParam().percent);
    return fault.empty() ? 0 : 1;
  });
  ASSERT_TRUE(child.exited) << "the child died of signal " << child.signal;
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(child.text, "");
  ExpectStoredVersion(path, kManyResources, 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, XiResProjectAfterFullDiskTest, ::testing::ValuesIn(kLimitCases));

// ---------------------------------------------------------------- growth

//! How many times the live data the file may grow to: a save needs room for
//! the new chains beside the old ones, which it frees only at its end.
constexpr int kGrowthFactor = 4;
constexpr char kBitmapBytes[] = "bitmap bytes that must survive every save";

class XiResProjectGrowthTest : public SaveSafetyFixture {
protected:
  //! The bytes the stored resources and descriptor take, headers included.
  static qint64 LiveBytes(const std::string& path) {
    const XiResProject project = OpenProject(path, XiError(new XiErrorImp), false);
    std::vector<uint32_t> chains = project->StoredChains();
    uint32_t root = 0;
    EXPECT_TRUE(project->GetBinaryFile()->GetRootOffset(root));
    chains.push_back(root);
    const QByteArray bytes = ReadFile(path);
    qint64 total = 0;
    const auto word = [&bytes](uint32_t offset) { return WordAt(bytes, offset); };
    for (uint32_t first : chains) {
      for (uint32_t block = first; block != 0xFFFFFFFF; block = word(block))
        total += word(block + 4);
    }
    return total;
  }
};

TEST_F(XiResProjectGrowthTest, SavesKilledBeforeTheirEndLeaveNoSpaceThatIsNeverUsedAgain) {
  MakeProject();
  const std::string path = Path("p.krb");
  {
    // A bitmap's chain is named by the bitmap list only: it is kept too.
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(path, group, true);
    ASSERT_TRUE(project->AddBitmap(XiString("b"),
                                   XiBlob(new XiBlobImp(sizeof kBitmapBytes - 1, kBitmapBytes)),
                                   XiString()));
    ASSERT_TRUE(project->Save()) << Messages(group);
  }
  for (int round = 1; round <= 12; ++round) {
    // Every resource written anew, then the process stops before the save.
    const ChildResult child = RunInChild([&](std::string&) {
      const XiResProject project = OpenProject(path, XiError(new XiErrorImp), true);
      for (int index = 0; index < kResources; ++index)
        (void)project->WriteResource(XiString(ResourceName(index).c_str()), Tree(index, round),
                                     XiString(), false);
      project->ClearModified(); // as when killed: the descriptor is not saved
      return 0;
    });
    ASSERT_TRUE(child.exited);
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(path, group, true);
    ASSERT_TRUE(SaveVersion(*project, round)) << Messages(group);
    ASSERT_TRUE(project->GetBinaryFile()->IsSound(project->StoredChains()));
  }
  EXPECT_LE(ReadFile(path).size(), kGrowthFactor * LiveBytes(path));
  const XiResProject project = OpenProject(path, XiError(new XiErrorImp), false);
  for (int index = 0; index < kResources; ++index)
    EXPECT_EQ(ReadVersion(*project, index), 12) << ResourceName(index);
  const std::optional<std::vector<uint8_t>> bitmap = project->LoadBitmap(XiString("b"));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(std::string(bitmap->begin(), bitmap->end()), std::string(kBitmapBytes));
}

TEST_F(XiResProjectGrowthTest, ManySavesInOneSessionStayWithinABoundOfTheLiveData) {
  MakeProject();
  const std::string path = Path("p.krb");
  {
    const XiErrorGroup group(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(path, group, true);
    for (int version = 1; version <= 150; ++version)
      ASSERT_TRUE(SaveVersion(*project, version)) << Messages(group);
    ASSERT_TRUE(project->GetBinaryFile()->IsSound(project->StoredChains()));
  }
  EXPECT_LE(ReadFile(path).size(), kGrowthFactor * LiveBytes(path));
}

// ---------------------------------------------------------------- unsound files

//! A damage laid into a saved project before it is opened for writing.
struct UnsoundCase {
  const char* name;
  bool freeHeadOnFirstChain; //!< the free list starts on Form0's chain, else Form1's chain runs into it
  bool writable;             //!< the project opens for writing (repaired) or not (refused)
};

void PrintTo(const UnsoundCase& c, std::ostream* out) { *out << c.name; }

const UnsoundCase kUnsoundCases[] = {
    {"free list overlapping a stored chain is cut", true, true},
    {"stored chains overlapping refuse writing", false, false},
};

class XiResProjectUnsoundTest : public SaveSafetyFixture,
                                public ::testing::WithParamInterface<UnsoundCase> {
protected:
  void TearDown() override { XiErrorImp::SetGlobalSink(XiError()); }
};

void PutWord(const std::string& path, uint32_t offset, uint32_t word) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek(offset));
  char bytes[4];
  for (int shift = 0; shift < 4; ++shift)
    bytes[shift] = static_cast<char>(word >> (8 * shift));
  ASSERT_EQ(file.write(bytes, 4), 4);
}

TEST_P(XiResProjectUnsoundTest, OpeningForWritingRepairsTheFreeListOrRefuses) {
  const UnsoundCase c = GetParam();
  MakeProject();
  const std::string path = Path("p.krb");
  uint32_t first = 0;
  uint32_t second = 0;
  {
    const XiResProject project = OpenProject(path, XiError(new XiErrorImp), false);
    first = static_cast<uint32_t>(project->GetResources().At(0).offset);
    second = static_cast<uint32_t>(project->GetResources().At(1).offset);
  }
  if (c.freeHeadOnFirstChain)
    PutWord(path, 4, first);
  else
    PutWord(path, second, first); // Form1's first block goes on into Form0's chain
  const XiErrorGroup log(new XiErrorGroupImp(0));
  XiErrorImp::SetGlobalSink(log);
  const XiErrorGroup group(new XiErrorGroupImp(0));
  const XiResProject project = OpenProject(path, group, true);
  EXPECT_EQ(project->IsWritable(), c.writable);
  if (c.writable) {
    EXPECT_EQ(group->EntryCount(), 0) << Messages(group);
    EXPECT_NE(Messages(log).find("was cut"), std::string::npos) << Messages(log);
    EXPECT_TRUE(project->GetBinaryFile()->IsSound(project->StoredChains()));
    ASSERT_TRUE(SaveVersion(*project, 1)) << Messages(group);
    for (int index = 0; index < kResources; ++index)
      EXPECT_EQ(ReadVersion(*project, index), 1) << ResourceName(index);
    return;
  }
  EXPECT_NE(Messages(group).find("cannot be opened for writing"), std::string::npos)
      << Messages(group);
  EXPECT_FALSE(project->AddResourceById(XiString("New"), XiString(), kFormId, false, XiString(),
                                        XiString()));
  // Writes and saves are refused too, and the file keeps every byte.
  const QByteArray before = ReadFile(path);
  for (int version = 1; version <= 3; ++version) {
    EXPECT_FALSE(SaveVersion(*project, version));
    // The save after the refused write stored nothing of it.
    group->Clear();
    EXPECT_FALSE(project->Save());
    EXPECT_NE(Messages(group).find("String #754"), std::string::npos) << Messages(group);
    project->SetApplicationName(XiString("marks the project modified"));
    EXPECT_FALSE(project->Save());
    EXPECT_FALSE(project->AddBitmap(XiString("b"), XiBlob(new XiBlobImp(3, "abc")), XiString()));
  }
  EXPECT_NE(Messages(group).find("String #754"), std::string::npos) << Messages(group);
  EXPECT_EQ(ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Damages, XiResProjectUnsoundTest, ::testing::ValuesIn(kUnsoundCases));

} // namespace

}  // namespace xiresprojectsavesafetytest
