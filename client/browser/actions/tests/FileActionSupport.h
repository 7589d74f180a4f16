// What the tests of the file and system actions share: the text form of their
// statements (with Do, Break, Abort and Return, and FilesIterate's body holding
// them all), and a fixture on the offscreen host that reads a statement in the
// application's context, binds and runs it there, in a temporary folder of its
// own that is also the current directory while the test runs.
#pragma once

#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include "client/browser/actions/files/XiBrActionPrintFiles.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "framework/console/XiTextWindow.h"
#include "framework/files/XiFsDiskFile.h"
#include "framework/files/XiFsFtpFile.h"
#include "script/actions/XiResActionFlow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fileactiontest {

// An id has meaning only together with its owner: 3058 is File under FileRename and Name under
// FilesIterate, and 3652 is Kind, Directory or WorkingDirectory. The names are free to differ
// because they belong to the text form the tests write.
inline void AddExpression(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  browsertest::AddValueProperty(owner, name, id, XiResKind::Expression);
}

//! A statement whose element's own value is its one expression.
inline void AddOwnValue(const XiResCompositeProperty& statements, const char* name, int32_t id) {
  // Unlike the statements built with AddCompositeProperty, this one has no named parts.
  // SetMultiple lets a script repeat the statement, and SetExpressionMayBeEmpty admits it without
  // a value, which a bare Break or Return needs.
  const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
  definition->SetMultiple(true);
  definition->SetExpressionMayBeEmpty(true);
  (void)statements->AddChild(definition, true);
}

// The property's value is one of the given words, and each word stands for the number paired with
// it: Mode with the word Write reads as 3603. The list is consumed during the call, so a braced
// temporary is fine as the argument.
inline void AddKeywords(const XiResCompositeProperty& owner, const char* name, int32_t id,
                        std::initializer_list<std::pair<const char*, int32_t>> keywords) {
  const XiResKeywordProperty definition(new XiResKeywordPropertyImp(name, id));
  definition->SetMultiple(true);
  for (const auto& [word, number] : keywords)
    (void)definition->AddKeyword(XiResKeyword(new XiResKeywordImp(word, number)));
  (void)owner->AddChild(definition, true);
}

//! A font definition (1557) in the owner: family keywords (Popup names no family), size, the style flags,
//! and Stray, which no font definition knows.
inline void AddFontDefinition(const XiResCompositeProperty& owner) {
  // Both OpenConsole and PrintToConsole call this, so each gets a Font property of its own with
  // the same ids beneath it.
  const XiResCompositeProperty font = browsertest::AddCompositeProperty(owner, "Font", 1557);
  AddKeywords(font, "Family", 1517,
              {{"Modern", 1519}, {"Roman", 1520}, {"Swiss", 1521}, {"Script", 1522}, {"Fixed", 1536},
               {"FromDefault", 1543}, {"Popup", 1744}});
  browsertest::AddValueProperty(font, "Size", 1518, XiResKind::Short);
  // Writing std::pair out deduces const char* and int for each entry, so literals of different
  // lengths still share one type and can stand in one initializer list. The loops over names and
  // ids further down rely on the same thing.
  for (const auto& [name, id] : {std::pair{"Bold", 1523}, std::pair{"Italic", 1524}, std::pair{"Underline", 1797}})
    browsertest::AddValueProperty(font, name, id, XiResKind::Bool);
  browsertest::AddValueProperty(font, "Stray", 1540, XiResKind::Short);
}

//! The statements of the file and system actions (their ids as the actions register them).
inline const XiResCompositeProperty& FileStatements() {
  // The tree is built by the lambda on the first call and then shared by the tests of the process.
  // A test must therefore not add to it or change it, or the tests that run later would read by
  // other definitions.
  static const XiResCompositeProperty root = [] {
    // These pointers shorten the calls below. A call through them must pass each argument, since
    // default arguments do not work through a function pointer, and giving either function an
    // overload would make the auto ambiguous.
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    // These four ids come from the action classes and follow a change made there. The plain
    // numbers below do not: each has to be kept equal to the id its action registers, or the text
    // would make another action or none.
    for (const auto& [name, id] : {std::pair{"Do", XiResActionDoImp::kId}, std::pair{"Abort", XiResActionAbortImp::kId},
                                   std::pair{"Break", XiResActionBreakImp::kId},
                                   std::pair{"Return", XiResActionReturnImp::kId}})
      AddOwnValue(statements, name, id);
    // Print files and consoles.
    const XiResCompositeProperty open = composite(statements, "OpenPrintFile", 3298);
    AddExpression(open, "File", 3058);
    AddKeywords(open, "Mode", 3496, {{"Read", 3602}, {"Write", 3603}, {"Append", 3604}, {"Other", 3999}});
    value(open, "Binary", 3762, XiResKind::Bool);
    AddOwnValue(statements, "ClosePrintFile", 3299);
    const XiResCompositeProperty print = composite(statements, "PrintToFile", 3300);
    AddExpression(print, "File", 3297);
    AddExpression(print, "Text", 3022);
    const XiResCompositeProperty read = composite(statements, "ReadFromFile", 3605);
    AddExpression(read, "File", 3297);
    AddExpression(read, "Into", 3495);
    const XiResCompositeProperty console = composite(statements, "OpenConsole", 3401);
    for (const auto& [name, id] : {std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515},
                                   std::pair{"Right", 1516}, std::pair{"TopPercent", 1588},
                                   std::pair{"LeftPercent", 1589}, std::pair{"BottomPercent", 1590},
                                   std::pair{"RightPercent", 1591}})
      value(console, name, id, XiResKind::Short);
    AddExpression(console, "Title", 3061);
    for (const auto& [name, id] :
         {std::pair{"Closable", 3066}, std::pair{"VerticalBar", 3067}, std::pair{"HorizontalBar", 3068}})
      value(console, name, id, XiResKind::Bool);
    AddFontDefinition(console);
    AddOwnValue(statements, "CloseConsole", 3399);
    AddOwnValue(statements, "ConsoleShow", 3507);
    const XiResCompositeProperty toConsole = composite(statements, "PrintToConsole", 3400);
    AddExpression(toConsole, "Console", 3398);
    AddExpression(toConsole, "Text", 3022);
    AddFontDefinition(toConsole);
    // File actions.
    const XiResCompositeProperty rename = composite(statements, "FileRename", 3847);
    AddExpression(rename, "File", 3058);
    AddExpression(rename, "To", 3848);
    const XiResCompositeProperty copy = composite(statements, "FileCopy", 3960);
    AddExpression(copy, "File", 3058);
    AddExpression(copy, "To", 3848);
    AddExpression(copy, "Keep", 3959);
    const XiResCompositeProperty attributes = composite(statements, "FileAttributesSet", 3103);
    AddExpression(attributes, "File", 3058);
    AddExpression(attributes, "ReadOnly", 3724);
    (void)composite(statements, "TemporaryFileNameGet", 3939);
    const XiResCompositeProperty activate = composite(statements, "FileActivate", 3049);
    AddExpression(activate, "File", 3058);
    const XiResCompositeProperty iterate = composite(statements, "FilesIterate", 4007);
    for (const auto& [name, id] : {std::pair{"Folder", 3090}, std::pair{"Name", 3058}, std::pair{"Kind", 3652},
                                   std::pair{"Time", 3855}, std::pair{"Size", 3315}, std::pair{"Title", 2125}})
      AddExpression(iterate, name, id);
    value(iterate, "ShowProgress", 3329, XiResKind::Bool);
    // The body includes the list of statements itself instead of a list of its own, so a loop can
    // hold the same statements as the script around it, a further FilesIterate among them.
    const XiResCompositeProperty body = composite(iterate, "Body", 3294);
    (void)body->AddInclude(statements, 0);
    // Directory, file and program actions.
    for (const auto& [name, id] : {std::pair{"PrintFile", 3449}, std::pair{"SetDirectory", 3466},
                                   std::pair{"DeleteFile", 3472}, std::pair{"BrowserNavigate", 3868},
                                   std::pair{"FileExists", 3649}, std::pair{"DirectoryCreate", 3964},
                                   std::pair{"DirectoryDelete", 3979}, std::pair{"AvailableDiskSpace", 3651}})
      AddOwnValue(statements, name, id);
    // Nothing is written inside these, so they are composites without children, while the
    // statements of the loop above carry one expression as their own value.
    for (const auto& [name, id] : {std::pair{"GetDirectory", 3465}, std::pair{"ExecutableNameGet", 3722},
                                   std::pair{"ExecutablePathGet", 3726}, std::pair{"MachineID", 3815}})
      (void)composite(statements, name, id);
    // The id 3649 is a statement of its own (FileExists) and also the Exists part here; the two do
    // not clash because they sit under different owners.
    const XiResCompositeProperty facts = composite(statements, "FileAttributesGet", 3723);
    for (const auto& [name, id] : {std::pair{"File", 3058}, std::pair{"Exists", 3649}, std::pair{"ReadOnly", 3724},
                                   std::pair{"Directory", 3652}, std::pair{"Size", 3315}})
      AddExpression(facts, name, id);
    // System information, shortcuts and help.
    AddKeywords(statements, "AvailableMemory", 3650, {{"PageFile", 3659}, {"Physical", 3660}, {"Other", 3661}});
    // As with AvailableMemory, the keyword is the statement's own value, so the word follows the
    // statement directly and there is no named part to hold it.
    AddKeywords(statements, "SystemColorGet", 3776,
                {{"AppWorkspace", 3777}, {"Window", 3113}, {"ButtonFace", 3778}, {"WindowText", 3783},
                 {"GradientActiveCaption", 3829}, {"Other", 3830}});
    const XiResCompositeProperty screen = composite(statements, "ScreenResolutionGet", 3947);
    AddExpression(screen, "Width", 1555);
    AddExpression(screen, "Height", 1556);
    const XiResCompositeProperty shortcut = composite(statements, "FileSystemShortcutCreate", 3980);
    for (const auto& [name, id] : {std::pair{"Target", 3270}, std::pair{"Arguments", 3981},
                                   std::pair{"WorkingDirectory", 3652}, std::pair{"Link", 3983},
                                   std::pair{"Show", 3982}})
      AddExpression(shortcut, name, id);
    const XiResCompositeProperty help = composite(statements, "Help", 3647);
    AddExpression(help, "File", 3058);
    AddExpression(help, "Keyword", 3656);
    AddExpression(help, "Context", 3657);
    value(help, "HelpOnHelp", 3658, XiResKind::Bool);
    value(help, "UsingHelp", 3309, XiResKind::Bool);
    // Dialogs.
    const XiResCompositeProperty fileName = composite(statements, "GetFileName", 3293);
    // The id 3309 is the Filter expression here but the UsingHelp flag under Help, so neither the
    // name nor the kind can be carried over from one owner to another.
    for (const auto& [name, id] : {std::pair{"Path", 3495}, std::pair{"Title", 3061}, std::pair{"Filter", 3309},
                                   std::pair{"DefaultExtension", 3668}, std::pair{"Folder", 3432},
                                   std::pair{"NoOverwritePrompt", 1910}})
      AddExpression(fileName, name, id);
    value(fileName, "Open", 3292, XiResKind::Bool);
    const XiResCompositeProperty folder = composite(statements, "DialogFolderName", 4006);
    AddExpression(folder, "Folder", 3495);
    AddExpression(folder, "Title", 3054);
    AddExpression(folder, "Root", 3432);
    const XiResCompositeProperty colour = composite(statements, "DialogColor", 3976);
    AddExpression(colour, "Initial", 3974);
    AddExpression(colour, "Color", 3975);
    return statements;
  }();
  return root;
}

//! The file actions read and run in the application's context, in a temporary current folder.
class FileActionTest : public windowtest::WindowTest {
protected:
  // The base fixture comes first because it supplies the application whose context receives the
  // variables below. A failing ASSERT leaves SetUp at once, so the steps after it do not run.
  void SetUp() override {
    WindowTest::SetUp();
    XiFsDiskFileImp::RegisterScheme();
    XiFsFtpFileImp::RegisterScheme();
    // The catalogue takes ownership of the table, which makes the few messages it knows appear as
    // their own numbers, so tests can compare them without depending on wording.
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    ASSERT_TRUE(dir_.isValid());
    // Must be read before setCurrent changes it, since TearDown returns to this folder.
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // Statements under test can name these variables as targets or operands. Size starts at -1 so
    // that a test can tell a stored 0, such as the size of an empty file, from a variable that was
    // not written.
    AddVariable("Line", XiValue::InitFromText(""));
    AddVariable("Flag", XiValue::InitFromBool(0));
    AddVariable("Other", XiValue::InitFromBool(0));
    AddVariable("Size", XiValue::InitFromLong(-1));
  }
  // Undoes SetUp in roughly the reverse order. Print files are closed and the current folder is
  // left before dir_ is destroyed, because some platforms refuse to delete a folder that is
  // current or holds open files. The schemes go after the files that may use them, and the base
  // fixture goes last.
  void TearDown() override {
    PrintFileRegistry::CloseAll();
    ConsoleRegistry::CloseAll();
    CloseAllConsoles();
    (void)QDir::setCurrent(previous_);
    XiFsClearSchemes();
    WindowTest::TearDown();
  }

  //! The action of the statement's text, read in the application's context.
  XiResAction ReadFileStatement(const char* text) {
    // The reader is kept in a member, so it outlives this call along with the action made from it.
    // Parsing again replaces it.
    reader_ = ParseText(FileStatements(), text);
    // Next moves to the first statement, and that one alone becomes the action. Statements after
    // it in the same text are not run, so a sequence has to be nested in a body or given in
    // several calls.
    const bool found = reader_->Next();
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The first
    // read error is added to the text, so a misspelt statement shows its reason.
    EXPECT_TRUE(found) << text << (ReadErrors().empty() ? std::string() : " " + ReadErrors()[0].message);
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! The statement read, bound and run in the application's context with the result value.
  XiResActionStatus Run(const std::string& text, const XiValue& result = XiValue()) {
    const XiResAction action = ReadFileStatement(text.c_str());
    EXPECT_TRUE(action) << text;
    // The failure has already been recorded above. Abort is merely a value to return, so a test
    // that expects Abort still fails when its statement could not be read.
    if (!action)
      return XiResActionStatus::Abort;
    // Binding has to come before Execute, since it connects the action to the variables and other
    // objects of the context it runs in.
    action->Bind(*application_->GetContext());
    const XiResActionStatus status = action->Execute(*application_->GetContext(), result);
    // Events are pumped after the status is taken and before the caller looks at anything, so
    // checks in a test see the state after pending events were handled.
    browsertest::Pump();
    return status;
  }
  //! Run with a Boolean result, answered.
  bool RunForFlag(const std::string& text) {
    // The result is const but still receives the answer: XiValue is a handle, and the action
    // writes to the value behind it. It starts false, so an action that leaves it alone cannot be
    // told from one that answers false.
    const XiValue result = XiValue::InitFromBool(0);
    (void)Run(text, result);
    return result.AsBool();
  }
  //! Run with a LongInt result, answered.
  int32_t RunForNumber(const std::string& text) {
    // The start value marks an untouched result: -7 means the action wrote nothing. A null result
    // is answered as 0, so a test that must tell null from 0 should call Run with its own value.
    const XiValue result = XiValue::InitFromLong(-7);
    (void)Run(text, result);
    return result->IsNull() ? 0 : result.AsLong();
  }
  //! Run with a text result, answered.
  std::string RunForText(const std::string& text) {
    // The start text shows up in the answer when the action wrote nothing, which keeps that case
    // apart from an empty text.
    const XiValue result = XiValue::InitFromText("(untouched)");
    (void)Run(text, result);
    return result.AsString().GetText();
  }
  //! Puts a number into the application variable of the name.
  void Set(const char* name, const XiValue& value) {
    (void)application_->GetContext()->FindVariable(XiString(name))->SetValue(value);
  }
  //! The path of a name in the test's folder.
  std::string PathOf(const std::string& name) const { return (dir_.path() + "/").toStdString() + name; }
  //! A file of the test's folder with the bytes.
  void Write(const std::string& name, const std::string& bytes) const {
    // WriteOnly empties a file that already exists, so a second Write replaces the contents. The
    // size is passed along, so bytes of zero are kept. A failing ASSERT leaves this helper but
    // does not stop the test that called it.
    QFile file(QString::fromStdString(PathOf(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
  }
  std::string Contents(const std::string& name) const {
    QFile file(QString::fromStdString(PathOf(name)));
    // A file that cannot be opened gives "<missing>", whereas an empty file gives an empty text,
    // so one comparison covers both presence and contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }
  // A directory of the name counts too, so this also serves for checking created and deleted
  // folders.
  bool Exists(const std::string& name) const { return QFile::exists(QString::fromStdString(PathOf(name))); }
  //! The messages of the action errors reported so far.
  std::vector<std::string> ActionMessages() const {
    // The messages keep the order of reporting and drop the codes; a test that needs the code has
    // to read ActionErrors itself.
    std::vector<std::string> messages;
    for (const auto& report : ActionErrors())
      messages.push_back(report.message);
    return messages;
  }

  // The folder and its contents are removed when the fixture object is destroyed, which happens
  // after TearDown has left it.
  QTemporaryDir dir_;

private:
  class Texts : public XiStringTableBase {
  public:
    XiString Lookup(int32_t id) override {
      static const std::map<int32_t, const char*> texts = {{3035, "3035"}, {3069, "3069"}, {3070, "3070"}};
      const auto found = texts.find(id);
      // An id outside the map gives an empty text. A test that wants to check another message by
      // number has to add its id here.
      return found == texts.end() ? XiString() : XiString(found->second);
    }
  };

  QString previous_;
};

} // namespace fileactiontest
