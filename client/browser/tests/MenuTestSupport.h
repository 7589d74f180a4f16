// What the tests of the run-time menus share: a project in the text form
// written into a temporary folder (its script definition declares the menu
// bar, the pop-up menu and the application definition that names a menu bar),
// an application started on it, and the reading of a menu resource of the
// project with the application's context as parent.
//
//   MenuBar    Var( v ) Item { ... } Separator { } ToolBar { ... } NoRecord { Tag( t ) Table( n ) }
//   Item       Text( e ) SecondText( e ) Checked( e ) Disabled( e ) Tag( n ) Checkable( b )
//              Group( n ) Separator { } Item { Text( e ) Actions { ... } } Actions { Do( e ) }
//   ToolBar    Name( "bar" ) Button { Tag( n ) Bitmap( "file" ) Actions { ... } } (push buttons, in any order)
//   PopupMenu  as MenuBar, and Value( e ) OnOpen { Do( e ) }
//   Window     Title( "t" ) Top( n ) Left( n ) Bottom( n ) Right( n ) PopupMenu( name ) MenuBar( name )
//              DisableRule { Group( n ) }
//              Field { Id( n ) Top( n ) Left( n ) Width( n ) Value( e ) PopupMenu( name ) }
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/XiBrPopupMenu.h"
#include "core/XiStringTableList.h"
#include "script/tests/ActionTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menutest {

//! Composite and simple property definitions of the script-definition language.
inline std::string Simple(const char* name, int32_t id, const char* type, bool multiple = false) {
  return "Property {\n Name( " + std::string(name) + " )\n Id( " + std::to_string(id) + " )\n Type( " + type +
         " )\n" + (multiple ? " Multiple( True )\n" : "") + "}\n";
}
inline std::string Composite(const char* name, int32_t id, const std::string& children, bool multiple = true) {
  return "Property {\n Name( " + std::string(name) + " )\n Id( " + std::to_string(id) + " )\n Type( Composite )\n" +
         (multiple ? " Multiple( True )\n" : "") + children + "}\n";
}
//! Definitions whose elements share one position: they may stand in any order.
inline std::string Alternatives(const std::string& definitions) { return "Alternatives {\n" + definitions + "}\n"; }

//! The script definition of the test projects.
inline std::string Definition() {
  const std::string actions = Composite("Actions", 3294, Simple("Do", 1002, "Expression", true));
  const std::string subItem =
      Composite("Item", 3010, Simple("Text", 1065, "Expression") + Simple("Tag", 1503, "Short") + actions);
  const std::string item =
      Composite("Item", 3009,
                Simple("Text", 1065, "Expression") + Simple("SecondText", 1762, "Expression") +
                    Simple("Checked", 1506, "Expression") + Simple("Disabled", 1504, "Expression") +
                    Simple("Tag", 1503, "Short") + Simple("Checkable", 1505, "Boolean") +
                    Simple("Group", 3035, "Short", true) + Alternatives(Composite("Separator", 1507, "") + subItem) +
                    actions +
                    Simple("Unknown", 1999, "Short"));
  const std::string button =
      Composite("Button", 1625, Simple("Tag", 1503, "Short") + Simple("Bitmap", 1771, "Text") + actions);
  const std::string toolBar = Composite("ToolBar", 1764, Alternatives(Simple("Name", 1004, "Text") + button));
  const std::string noRecord =
      Composite("NoRecord", 3007, Simple("Tag", 3003, "Short") + Simple("Table", 3008, "Word"));
  const std::string menu = Simple("Var", 1003, "Word", true) + Alternatives(item + Composite("Separator", 1507, "")) +
                           toolBar + noRecord + Composite("View", 3955, Simple("Name", 2011, "Word") + Simple("Table", 2033, "Word")) +
                           Simple("Unknown", 1999, "Short");
  const std::string field = Composite("Field", 3122,
                                      Simple("Id", 1050, "Short") + Simple("Top", 1513, "Short") +
                                          Simple("Left", 1514, "Short") + Simple("Width", 1555, "Short") +
                                          Simple("Value", 3495, "Expression") + Simple("PopupMenu", 3627, "Word"));
  const std::string window =
      Composite("Window", 4000,
                Simple("Title", 1572, "Text") + Simple("Top", 1513, "Short") + Simple("Left", 1514, "Short") +
                    Simple("Bottom", 1515, "Short") + Simple("Right", 1516, "Short") +
                    Simple("PopupMenu", 3627, "Word") + Simple("MenuBar", 3011, "Word") +
                    Composite("DisableRule", 3014, Simple("Group", 3035, "Short", true)) + field,
                false);
  return "Version( \"1.0\" )\n" + window +
         Composite("Application", 3594,
                   Simple("Title", 3062, "Text") + Simple("MenuBar", 3011, "Word") +
                       Simple("FirstWindow", 3488, "Word"),
                   false) +
         Composite("MenuBar", 3010, menu, false) +
         Composite("PopupMenu", 3627,
                   menu + Simple("Value", 3640, "Expression") +
                       Composite("OnOpen", 3074, Simple("Do", 1002, "Expression", true), false),
                   false);
}

//! One resource of a test project: its name, its kind's name and its text.
struct Resource {
  std::string name;
  std::string kind;
  std::string text;
};

//! The application on the project of the folder; it notes how often it was asked to end.
class MenuApplication : public XiBrApplication {
public:
  //! Errors flushed to the normal sink are kept as lines, not shown.
  explicit MenuApplication(const std::string& project) {
    projectName = XiString(project.c_str());
    normalErrorSink = XiError(shown.Get());
  }
  void RequestApplicationEnd() override { ++quits; }
  //! The test suite's side of the start, set by the tests.
  using XiBrApplication::testMode;
  using XiBrApplication::testSuiteMenuBarName;
  using XiBrApplication::testSuitePopupMenuName;
  using XiBrApplication::testSuiteProject;
  XiHandle<actiontest::RecordingSinkImp> shown{new actiontest::RecordingSinkImp()};
  int quits = 0;
};

//! Writes a project of the resources, starts an application on it and reads its menus.
class MenuFixture : public actiontest::ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    ClearStringTables();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    XiBrMenuImp::ClearCurrentMenu(XiBrMenu());
    application.reset();
    ClearStringTables();
    ActionTest::TearDown();
  }

  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
  }
  //! The project of the application definition's text and the resources, started.
  void Start(const std::string& definition, const std::vector<Resource>& resources) {
    QFile words(KR_SAMPLES_FOLDER "/orders/strings.res");
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    Write("strings.res", words.readAll().toStdString() +
                             "String {\n Id( 528 )\n Text( \"Alternatives\" )\n}\n"
                             "String {\n Id( 3082 )\n Text( \"A second action for the menu tag %d.\" )\n}\n");
    Write("menus.krr", Definition());
    Write("application.res", definition);
    std::string project = "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n"
                          " ResourceType( Strings )\n}\nScriptDefinition( \"menus.krr\" )\n"
                          "Resource {\n Name( Application )\n FileName( \"application.res\" )\n"
                          " ResourceType( Application )\n}\n";
    for (const Resource& resource : resources) {
      Write(resource.name + ".res", resource.text);
      project += "Resource {\n Name( " + resource.name + " )\n FileName( \"" + resource.name + ".res\" )\n" +
                 " ResourceType( " + resource.kind + " )\n}\n";
    }
    Write("menus.krp", project);
    application = std::make_unique<MenuApplication>(Path("menus"));
    application->Start(nullptr);
    ASSERT_TRUE(application->GetMainProject());
    ASSERT_EQ(Errors(), "");
  }
  //! The menu bar "Main" of the text, read with the application's context as parent.
  XiBrMenuImp& ReadMenu(const std::string& text) {
    Start("Title( \"Menus\" )\n", {{"Main", "MenuBar", text}});
    const XiResource reader = application->GetMainProject()->GetResource(XiString("Main"), 3010,
                                                                        XiString("MenuBar"), true);
    EXPECT_TRUE(reader);
    menu = XiBrMenu(new XiBrMenuImp(XiString("Main"), *reader, Scope(), XiBrMenuImp::kWindowFirstId));
    return *menu;
  }
  //! The pop-up menu "Context" of the text, its tags from the first id.
  XiBrPopupMenuImp& ReadPopup(const std::string& text, int32_t firstId) {
    Start("Title( \"Menus\" )\n", {{"Context", "PopupMenu", text}});
    const XiResource reader = application->GetMainProject()->GetResource(XiString("Context"), 3627,
                                                                        XiString("PopupMenu"), true);
    EXPECT_TRUE(reader);
    popup = XiBrPopupMenu(new XiBrPopupMenuImp(XiString("Context"), *reader, Scope(), firstId));
    return *popup;
  }
  XiResVariableContext Scope() const { return XiResVariableContext(application->GetContext().Get()); }
  //! A LongInt variable of the application's context holding the number.
  actiontest::TestVariable& DeclareGlobal(const char* name, int32_t number) {
    auto* variable = new actiontest::TestVariable(name, TypeOfCode(XiTypeCode::LongInt));
    variable->SetValue(XiValue::InitFromLong(number));
    EXPECT_TRUE(application->GetContext()->AddVariable(XiResVariable(variable)));
    return *variable;
  }
  int32_t GlobalValue(const char* name) const {
    const XiResVariable variable = application->GetContext()->FindVariable(name);
    return variable ? variable->GetValue().AsLong() : -1;
  }
  //! The collected errors, one "code: text" line each.
  std::string Errors() const {
    std::string text;
    const XiErrorGroup& group = application->GetCollectedErrors();
    for (int32_t index = 0; index < group->EntryCount(); ++index)
      text += std::to_string(group->EntryAt(index)->GetCode()) + ": " +
              group->EntryAt(index)->GetMessage().GetText() + "\n";
    return text;
  }
  XinMenuItem& Item(int32_t index) const { return menu->GetNative()->items[index]; }

  QTemporaryDir dir;
  std::unique_ptr<MenuApplication> application;
  XiBrMenu menu;
  XiBrPopupMenu popup;
};

} // namespace menutest
