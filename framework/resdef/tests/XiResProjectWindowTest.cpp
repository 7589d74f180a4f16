// The entry that the client's running application uses: a window resource
// of a project, read from its file in the text form, built into a window
// and created with its controls.
#include "framework/resdef/XiResWindow.h"

#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "resources/project/XiResResourceList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up a project whose resource list holds one window, "Customers". The resource's file is
// written by the test that needs it, after SetUp, and BuildResWindow then finds it by the entry's
// name.
class ResProjectWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    resdeftest::InstallResourceServices();
    // Emptied first so that records left by another test cannot win over the regular makers, which
    // the window's children need.
    ClearResClassFactories();
    RegisterControlKinds();
    // No file of this name is written. The path places the project in the temporary folder, where
    // WriteFile also puts the resource files.
    const QByteArray path = folder_.filePath("sample.krp").toLocal8Bit();
    project_ = XiResProject(new XiResProjectImp(XiString(path.constData()), sink_, XiString(), XiString(),
                                                XiString(), XiString("1.0")));
    // The schema's Window element goes with the entry as its definition, so without it the
    // resource could not be entered in the list.
    XiResBaseProperty window = resdeftest::WindowSchema()->FindChild(XiString("Window"), nullptr);
    ASSERT_TRUE(window);
    project_->GetResources().Append(std::make_unique<ResourceEntry>(XiString("Customers"), XiString("customers.res"),
                                                                   window, false, XiString()));
  }
  // The file is closed when the method ends, so its text is on disk before the window is read. A
  // failing ASSERT leaves only this method, not the calling test.
  void WriteFile(const char* name, const char* text) {
    QFile file(folder_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(text), 0);
  }

  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  resdeftest::RecordingSink* sinkImp_ = new resdeftest::RecordingSink();
  XiError sink_{sinkImp_};
  XiResProject project_;
};

TEST_F(ResProjectWindowTest, AProjectsWindowResourceBuildsAndCreatesItsWindow) {
  // The file has no enclosing Window element: title, kind and controls stand directly at the root,
  // whose children the window's reading loop takes.
  WriteFile("customers.res", "Title( \"Customers\" )\r\nKind( Document )\r\n"
                             "Button { Id( 5 ) Text( \"Close\" ) Top( 8 ) Left( 8 ) Bottom( 20 ) Right( 60 ) }\r\n"
                             "Field { Id( 6 ) Top( 24 ) Left( 80 ) Width( 12 ) Label { Text( \"Name\" ) } }\r\n");
  const XiResWindow window = BuildResWindow(*project_, XiString("Customers"));
  // Here the list of reports may be empty even on failure, so front() is guarded.
  ASSERT_TRUE(window) << (sinkImp_->reports.empty() ? "" : sinkImp_->reports.front());
  EXPECT_TRUE(sinkImp_->reports.empty()) << sinkImp_->reports.front();
  XiResInterfaceImp& itf = window->ResInterface();
  EXPECT_STREQ(itf.InterfaceDefinition()->title, "Customers");
  // The field with id 6 is not counted, because it sits in the default form. Its label, made once
  // the window is read, is added to the interface itself.
  ASSERT_EQ(itf.ChildCount(), 3) << "the button, the default form and the field's label";
  ASSERT_TRUE(window->CreateWindow());
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window->IsCreated());
  // Child 0 is the button, first in the file. A native object behind it shows that creating the
  // window also created its controls.
  EXPECT_NE(itf.GetChild(0)->GetXiObject(), nullptr);
  (void)window->Close(true);
  // Lets the events of the closing run while the window's handle and the host still exist.
  XiFrameworkTestHost::Pump();
}

TEST_F(ResProjectWindowTest, AMissingResourceGivesNoWindow) {
  // The project has a resource, but none of this name, so the result must be an empty handle and
  // not a window without controls.
  EXPECT_FALSE(BuildResWindow(*project_, XiString("Nowhere")));
  EXPECT_FALSE(sinkImp_->reports.empty()) << "the project reports the missing resource";
}

} // namespace
