// The test server serving the binary projects of a folder: a resource of
// every value kind travels to the client's project cache and arrives as it
// was written; a folder that is missing or holds a damaged project is
// refused with its reason.
#include "tools/appserver/KRAppServerProjectFiles.h"

#include "client/cache/KRSocketProject.h"
#include "client/cache/tests/CacheTestSupport.h"
#include "client/link/KRClientSocket.h"
#include "client/link/tests/LinkTestSupport.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace linktest;

constexpr int32_t kWindowType = 3113;

void Value(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiValue& value) {
  ASSERT_TRUE(writer.Begin(id, kind));
  ASSERT_TRUE(writer.AddValue(value));
}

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

class KRAppServerProjectFilesTest : public cachetest::ServedProjectTest {
protected:
  //! Writes "app.krb" with the window resource "Customers".
  void WriteProject() {
    const XiErrorGroup sink(new XiErrorGroupImp(0));
    const XiResProject project(new XiResProjectImp(XiString(folder.filePath("app.krb").toLocal8Bit().constData()), sink,
                                                   XiString(), XiString(), XiString(), XiString("1"), 1));
    ASSERT_TRUE(project->AddResourceById(XiString("Customers"), XiString(), kWindowType, false, XiString(), XiString()));
    ASSERT_TRUE(project->WriteResource(XiString("Customers"), WindowRoot(), XiString("1"), false));
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << sink->EntryAt(0)->GetMessage().GetText();
  }
};

TEST_F(KRAppServerProjectFilesTest, AResourceOfEveryValueKindArrivesInTheCacheAsItWasWritten) {
  WriteProject();
  QString error;
  ASSERT_TRUE(LoadProjectFolder(folder.path(), options, error)) << error.toStdString();
  ASSERT_EQ(options.resources.size(), 1u);
  EXPECT_EQ(options.resources[0].name, "Customers");
  EXPECT_EQ(options.resources[0].type, kWindowType);
  options.projectFolder = folder.path();

  KRAppServerThread server;
  ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
  KRClientSocket socket(nullptr);
  socket.SetLogFile(cache.filePath("client.log"));
  ASSERT_TRUE(socket.ConnectToServer("127.0.0.1", server.GetPort(), "app", errors));
  KRSocketProjectImp project(&socket, errors, QString(), QString(), XiResVariableContext(), "app", true, cache.path());
  ASSERT_FALSE(errors.HasError()) << errors->GetMessage().GetText();
  const XiResource fetched = project.GetResource(XiString("Customers"), 0, XiString(), true);
  ASSERT_TRUE(fetched.IsSet());
  EXPECT_EQ(Describe(fetched->GetRoot()), Describe(WindowRoot()));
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
