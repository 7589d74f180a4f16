// The test server serving the binary projects of a folder: a resource of
// every value kind travels to the client's project cache and arrives as it
// was written, a call by name too; the project's bitmaps are served as
// bitmaps, not its bitmap list as a resource; its folders are its file
// packages; a resource that cannot be served is left out with its reason
// while the others are served; a folder that is missing or holds a damaged
// project is refused with its reason.
#include "tools/appserver/KRAppServerProjectFiles.h"

#include "client/cache/KRSocketProject.h"
#include "client/cache/tests/CacheTestSupport.h"
#include "client/link/KRClientSocket.h"
#include "client/link/KRSocketOutput.h"
#include "client/link/tests/LinkTestSupport.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "script/expr/XiExprFunctionCall.h"
#include "tools/appserver/KRAppServerRecords.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace krappserverprojectfilestest {

namespace {

using namespace linktest;

constexpr int32_t kWindowType = 3113;

//! A window-like resource with an element of every plain value kind and a nested composite.
XiResNode WindowRoot() {
  XiResNodeWriter writer = NewMessage();
  Value(writer, 1572, XiResKind::String, XiValue::InitFromText("Customers"));
  Value(writer, 1588, XiResKind::Short, XiValue::InitFromShort(5));
  Value(writer, 1600, XiResKind::Keyword, XiValue::InitFromLong(3));
  Value(writer, 1601, XiResKind::Long, XiValue::InitFromLong(70000));
  Value(writer, 1602, XiResKind::Double, XiValue::InitFromDouble(2.5));
  Value(writer, 1603, XiResKind::Bool, XiValue::InitFromBool(1));
  EXPECT_TRUE(writer.Begin(1604, XiResKind::Composite));
  Value(writer, 1605, XiResKind::Name, XiValue::InitFromText("Inner"));
  EXPECT_TRUE(writer.End(1604));
  return writer.GetRoot();
}

//! Each element as "id:kind=value", children in braces.
std::string Describe(const XiResNode& node) {
  std::string text;
  for (int32_t index = 0; node && index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    text += std::to_string(child->GetDefinition()->GetId()) + ":" +
            std::to_string(static_cast<int32_t>(child->GetDefinition()->GetKind()));
    if (child->ChildCount() > 0)
      text += "{" + Describe(child) + "}";
    else if (child->GetValue())
      text += std::string("=") + child->GetValue().AsString().GetText();
    text += " ";
  }
  return text;
}

//! A resource whose one element holds a call by name, Max(first: 2), or,
//! inline, the call node itself (element 3000).
XiResNode CallRoot(bool inlineCall = false) {
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp("Max", inlineCall ? 3000 : -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  const XiResBaseProperty argument(new XiResPropertyImp("first", 1, XiResKind::Expression));
  (void)callDefinition->AddChild(argument, false);
  const XiResNode node = XiResNodeImp::Create(argument, 1, false);
  EXPECT_TRUE(node->SetExpression(XiExprFactory::MakeLiteral(XiValue::InitFromLong(2))));
  EXPECT_TRUE(call->AddChild(node, true));
  XiResNodeWriter writer = NewMessage();
  EXPECT_TRUE(writer.Begin(1610, XiResKind::Expression));
  EXPECT_TRUE(writer.SetExpression(XiExprFactory::MakeCallByName(XiString("Max"), call, inlineCall)));
  return writer.GetRoot();
}

//! The root's elements as the Qt link carries them.
QByteArray LinkStream(const XiResNode& root) {
  QByteArray stream;
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareLinkStream(out);
  const KRSocketOutputHandle output(new KRSocketOutput(out, XiError(new XiErrorImp())));
  EXPECT_TRUE(root->Write(output, false, false));
  EXPECT_TRUE(output->EndComposite());
  return stream;
}

class KRAppServerProjectFilesTest : public cachetest::ServedProjectTest {
protected:
  void SetUp() override {
    ServedProjectTest::SetUp();
    socket.SetLogFile(cache.filePath("client.log"));
  }

  void TearDown() override {
    XiExprGenericFunctionImp::Install(); // a test takes the maker away
    ServedProjectTest::TearDown();
  }

  //! Writes "app.krb" with the window resource "Customers" and the resources given.
  void WriteProject(const std::vector<std::pair<const char*, XiResNode>>& more = {}, bool withBitmap = false,
                    const char* unwritten = nullptr) {
    const XiErrorGroup sink(new XiErrorGroupImp(0));
    const XiResProject project(new XiResProjectImp(XiString(folder.filePath("app.krb").toLocal8Bit().constData()), sink,
                                                   XiString(), XiString(), XiString(), XiString("1"), 1));
    std::vector<std::pair<const char*, XiResNode>> resources{{"Customers", WindowRoot()}};
    resources.insert(resources.end(), more.begin(), more.end());
    for (const auto& [name, root] : resources) {
      ASSERT_TRUE(project->AddResourceById(XiString(name), XiString(), kWindowType, false, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(XiString(name), root, XiString("1"), false));
    }
    if (unwritten) {
      ASSERT_TRUE(project->AddResourceById(XiString(unwritten), XiString(), kWindowType, false, XiString(), XiString()));
    }
    if (withBitmap) {
      const XiBlob bytes(new XiBlobImp(15, "BM bitmap bytes"));
      ASSERT_TRUE(project->AddBitmap(XiString("logo"), bytes, XiString("1")));
    }
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << sink->EntryAt(0)->GetMessage().GetText();
  }

  //! The cache of the application "app" fetched from a server of the options; empty when the server
  //! did not start or the socket did not connect.
  XiResProject Fetch(bool refresh) {
    options.projectFolder = folder.path();
    if (!server.Start(options) ||
        !socket.ConnectToServer("127.0.0.1", server.GetPort(), "app", errors))
      return XiResProject();
    return XiResProject(
        new KRSocketProjectImp(&socket, errors, QString(), QString(), XiResVariableContext(), "app", refresh, cache.path()));
  }

  const KRAppServerResource* Served(const char* name) const {
    for (const KRAppServerResource& resource : options.resources) {
      if (resource.name.compare(name, Qt::CaseInsensitive) == 0)
        return &resource;
    }
    return nullptr;
  }

  KRAppServerThread server;
  KRClientSocket socket{nullptr};
};

TEST_F(KRAppServerProjectFilesTest, AResourceOfEveryValueKindArrivesInTheCacheAsItWasWritten) {
  WriteProject();
  QString error;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  ASSERT_EQ(options.resources.size(), 1u);
  EXPECT_EQ(options.resources[0].name, "Customers");
  EXPECT_EQ(options.resources[0].type, kWindowType);
  const XiResProject project = Fetch(true);
  ASSERT_TRUE(project.IsSet());
  ASSERT_FALSE(errors.HasError()) << errors->GetMessage().GetText();
  const XiResource fetched = project->GetResource(XiString("Customers"), 0, XiString(), true);
  ASSERT_TRUE(fetched.IsSet());
  EXPECT_EQ(Describe(fetched->GetRoot()), Describe(WindowRoot()));
}

TEST_F(KRAppServerProjectFilesTest, TheProjectsBitmapsAreServedAsBitmapsAndNotItsBitmapList) {
  WriteProject({}, true);
  QString error;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  EXPECT_EQ(Served(XiResProjectImp::kBitmapResourceName), nullptr);
  ASSERT_EQ(options.bitmaps.size(), 1u);
  EXPECT_EQ(options.bitmaps[0].name, "logo");
  EXPECT_EQ(options.bitmaps[0].bytes, "BM bitmap bytes");
  XiResProject project = Fetch(false);
  ASSERT_TRUE(project.IsSet());
  // The small bitmaps of the start bring it into the cache, and a second
  // start, which lists it as cached, keeps it: the server drops only what it lacks.
  for (int start = 0; start < 2; ++start) {
    if (start > 0)
      project = XiResProject(new KRSocketProjectImp(&socket, errors, QString(), QString(), XiResVariableContext(),
                                                    "app", false, cache.path()));
    const std::optional<std::vector<uint8_t>> logo = project->LoadBitmap(XiString("logo"));
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(std::string(logo->begin(), logo->end()), "BM bitmap bytes");
  }
  EXPECT_EQ(server.CountRequests(4548), 2);
  EXPECT_EQ(server.CountRequests(4501), 0);
}

TEST_F(KRAppServerProjectFilesTest, ACallByNameIsServedByteEqual) {
  WriteProject({{"Compute", CallRoot()}});
  const QByteArray written = LinkStream(CallRoot());
  // The server's program installs nothing of its own: the folder's reader must.
  XiExprFactory::Makers().callByName = nullptr;
  QString error;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  const KRAppServerResource* served = Served("Compute");
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(krappserver::WriteQtRecords(served->content), written);
}

// An inline call (tag 11) goes with its call node: in the Qt form as it was
// written, and in the archive form as the records of that node.
TEST_F(KRAppServerProjectFilesTest, AnInlineCallIsServedInBothForms) {
  WriteProject({{"Compute", CallRoot(true)}});
  const QByteArray written = LinkStream(CallRoot(true));
  QString error;
  QStringList skipped;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error, &skipped)) << error.toStdString();
  EXPECT_TRUE(skipped.isEmpty()) << skipped.join('|').toStdString();
  const KRAppServerResource* served = Served("Compute");
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(krappserver::WriteQtRecords(served->content), written);
  // The archive's element 1610: its id, kind 9 (expression), tag 11, then the call node's record (3000, composite).
  const QByteArray archive = krappserver::WriteArchiveRecords(served->content);
  const QByteArray head("\x4a\x06\x00\x00\x09\x0b\xb8\x0b\x00\x00\x01", 11);
  EXPECT_TRUE(archive.startsWith(head)) << archive.toHex().toStdString();
}

TEST_F(KRAppServerProjectFilesTest, AResourceThatWasNeverWrittenIsLeftOutWithItsReason) {
  WriteProject({}, false, "Orders");
  QString error;
  QStringList skipped;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error, &skipped)) << error.toStdString();
  EXPECT_NE(Served("Customers"), nullptr);
  EXPECT_EQ(Served("Orders"), nullptr);
  EXPECT_EQ(skipped, QStringList{"app.krb: resource Orders: it is empty or was never written"});
}

TEST_F(KRAppServerProjectFilesTest, TheFoldersOfTheProjectFolderAreItsFilePackages) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("forms"));
  ASSERT_TRUE(QDir(folder.path()).mkdir(".hidden"));
  QString error;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  const std::vector<std::pair<QByteArray, QByteArray>> expected{{"forms", "forms/"}};
  EXPECT_EQ(options.packages, expected);
}

TEST_F(KRAppServerProjectFilesTest, ADamagedProjectIsRefusedWithItsName) {
  QFile file(folder.filePath("broken.krb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("not a project at all"), 20);
  file.close();
  QString error;
  EXPECT_FALSE(LoadProjectFolder(folder.path(), options, error));
  EXPECT_TRUE(error.startsWith("broken.krb: ")) << error.toStdString();
  EXPECT_TRUE(options.resources.empty());
}

TEST_F(KRAppServerProjectFilesTest, AnEmptyProjectFileNamesAnApplicationWithoutResources) {
  QFile file(folder.filePath("app.krb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QString error;
  EXPECT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  EXPECT_TRUE(options.resources.empty());
}

TEST_F(KRAppServerProjectFilesTest, AMissingFolderIsRefused) {
  QString error;
  EXPECT_FALSE(LoadProjectFolder(folder.filePath("none"), options, error));
  EXPECT_FALSE(error.isEmpty());
}

} // namespace

}  // namespace krappserverprojectfilestest
