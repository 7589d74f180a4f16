// What the tests of the browser windows and their actions share: a window
// resource definition in the text form (the window with its kind, option and
// name switches, close, resize and move scripts, key and user event handlers,
// buttons and fields whose actions are the flow statements and the window
// actions), and a fixture on the offscreen host that reads such windows into
// browser windows, opens them and presses their buttons.
#pragma once

#include "client/browser/actions/windows/XiBrActionCloseWindow.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/controls/XiBrButton.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/XiBrMasterWindow.h"
#include "client/browser/XiBrWindow.h"
#include "script/XiResCallAction.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace windowtest {

//! The statements of the windows' scripts: the flow statements and the window actions.
inline const XiResCompositeProperty& Statements() {
  // The tree is built once, at the first call, and later calls hand out the same one. Nothing
  // inside this initializer may call Statements(), since that would enter the initialization again
  // while it is still running.
  static const XiResCompositeProperty statements = [] {
    // This local handle hides the static of the same name, which is not yet constructed here. The
    // groups below that nest statements must include the local one.
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
    const auto value = &browsertest::AddValueProperty;
    // These statements take one expression and differ just in name and id, so a table is enough.
    // The pairs must deduce to one common type or the braced list does not compile.
    for (const auto& [name, id] : {std::pair{"Do", XiResActionDoImp::kId}, std::pair{"Abort", XiResActionAbortImp::kId},
                                   std::pair{"Status", actiontest::StatusActionImp::kId},
                                   std::pair{"Return", XiResActionReturnImp::kId},
                                   std::pair{"CloseWindow", XiBrActionCloseWindowImp::kId},
                                   std::pair{"CancelWindow", XiBrActionCancelWindowImp::kId}}) {
      // Multiple lets a script repeat the statement, and the empty expression lets it be written
      // with nothing between its parentheses.
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      definition->SetExpressionMayBeEmpty(true);
      (void)statements->AddChild(definition, true);
    }
    // A statement with parts of its own is a composite, written with braces: CloseWindowByName {
    // Name( Tool ) All( true ) }.
    const XiResCompositeProperty byName(
        new XiResCompositePropertyImp("CloseWindowByName", XiBrActionCloseWindowByNameImp::kId));
    byName->SetMultiple(true);
    value(byName, "Name", XiBrActionCloseWindowByNameImp::kNameId, XiResKind::Name);
    value(byName, "All", XiBrActionCloseWindowByNameImp::kCloseAllId, XiResKind::Bool);
    (void)statements->AddChild(byName, true);
    const XiResCompositeProperty visibleSet(new XiResCompositePropertyImp("WindowsVisibleSet", 3807));
    visibleSet->SetMultiple(true);
    value(visibleSet, "Visible", 3164, XiResKind::Expression);
    value(visibleSet, "Window", 3113, XiResKind::Name);
    (void)statements->AddChild(visibleSet, true);
    const XiResCompositeProperty except(new XiResCompositePropertyImp("AllWindowsCloseExcept", 3968));
    except->SetMultiple(true);
    value(except, "Name", 3024, XiResKind::Expression);
    (void)statements->AddChild(except, true);
    // The three opening statements share one shape, so a part added in this loop is accepted by
    // all of them.
    for (const auto& [name, id] : {std::pair{"OpenWindow", 3113}, std::pair{"OpenMaster", 3127},
                                   std::pair{"Detail", 3147}}) {
      const XiResCompositeProperty opening(new XiResCompositePropertyImp(name, id));
      opening->SetMultiple(true);
      // The window to open is given either as a fixed name or, through NameFrom, as an expression
      // worked out by the script.
      value(opening, "Name", 3024, XiResKind::Name);
      value(opening, "NameFrom", 3718, XiResKind::Expression);
      // Both groups include the set that is being built here, so the definition refers to itself:
      // statements can stand inside the groups of an opening statement.
      for (const auto& [group, groupId] : {std::pair{"OnClose", 3160}, std::pair{"OnAccept", 3377}}) {
        const XiResCompositeProperty holder(new XiResCompositePropertyImp(group, groupId));
        holder->SetMultiple(true);
        (void)holder->AddInclude(statements, 0);
        (void)opening->AddChild(holder, true);
      }
      // A row pair names its source and its target. It is multiple, so one opening statement can
      // list several pairs.
      const XiResCompositeProperty acceptRow(new XiResCompositePropertyImp("AcceptRow", 3155));
      acceptRow->SetMultiple(true);
      value(acceptRow, "Source", 3150, XiResKind::Name);
      value(acceptRow, "Target", 3151, XiResKind::Name);
      (void)opening->AddChild(acceptRow, true);
      (void)statements->AddChild(opening, true);
    }
    // The kind travels in the table because AcceptSel takes an expression while the other three
    // take a window's name.
    for (const auto& [name, id, kind] : {std::tuple{"AcceptSel", 3146, XiResKind::Expression},
                                         std::tuple{"CloseDetail", 3161, XiResKind::Name},
                                         std::tuple{"ShowWindow", 3192, XiResKind::Name},
                                         std::tuple{"HideWindow", 3193, XiResKind::Name}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, kind));
      definition->SetMultiple(true);
      definition->SetExpressionMayBeEmpty(true);
      (void)statements->AddChild(definition, true);
    }
    // While gets no condition property here, just nested statements, so a loop in a test script
    // has to be ended by what its body does.
    const XiResCompositeProperty whileStatement(new XiResCompositePropertyImp("While", XiResActionWhileImp::kId));
    whileStatement->SetMultiple(true);
    (void)whileStatement->AddInclude(statements, 0);
    (void)statements->AddChild(whileStatement, true);
    return statements;
  }();
  return statements;
}

//! A script of statements alone (for actions read on their own).
inline const XiResCompositeProperty& StatementsRoot() {
  // The extra root lets ReadStatement parse a bare statement, with no Window element around it. It
  // is built once, like the set it wraps.
  static const XiResCompositeProperty root = browsertest::MakeScriptRoot(Statements());
  return root;
}

//! The window definition: Window (4000) and its statements.
inline const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty root = [] {
    // Taking the set first makes sure that it is complete before a window group includes it. The
    // reference stays good because it names a static.
    const XiResCompositeProperty& statements = Statements();
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // Adds a group that accepts the whole statement set. The window's script hooks and action
    // lists go through this helper, so a statement added to Statements() becomes usable in them
    // without a change here.
    const auto holding = [&](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      const XiResCompositeProperty group = composite(owner, name, id);
      (void)group->AddInclude(statements, 0);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    // The Title and the four edges that ReadWindow writes into a window are not added to the
    // window below, so they have to come with this shared definition.
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    // A keyword property accepts just the listed words, and the id paired with a word is what
    // stands for it once the text is read.
    const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", 1573));
    for (const auto& [name, id] : {std::pair{"Main", 1580}, std::pair{"Document", 1520}, std::pair{"Dialog", 1011},
                                   std::pair{"Tool", 1744}, std::pair{"Frame", 1587}, std::pair{"Plain", 1804}})
      (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    (void)window->AddChild(kind, false);
    const XiResKeywordProperty option(new XiResKeywordPropertyImp("Option", 1708));
    for (const auto& [name, id] : {std::pair{"None", 1709}, std::pair{"Modal", 1710}, std::pair{"Modeless", 1579},
                                   std::pair{"Centered", 1711}, std::pair{"Dependent", 1863}})
      (void)option->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    (void)window->AddChild(option, false);
    value(window, "NoMenuBar", 3012, XiResKind::Bool);
    value(window, "SingleDetail", 3162, XiResKind::Bool);
    value(window, "DropDown", 3209, XiResKind::Bool);
    const XiResCompositeProperty detail = composite(window, "DetailWindow", 3018);
    value(detail, "Name", 3024, XiResKind::Name);
    holding(detail, "OnClose", 3160);
    value(window, "Reuse", 1639, XiResKind::Bool);
    // The five hooks from here to OnOpen have the same shape and are told apart by their ids
    // alone.
    holding(window, "CloseActions", 3271);
    holding(window, "Resized", 3670);
    holding(window, "Moved", 3735);
    holding(window, "OnHide", 3953);
    holding(window, "OnOpen", 3074);
    // Source and Target are expressions here, although AcceptRow uses the same two ids, 3150 and
    // 3151, for names. The owner decides the kind.
    const XiResCompositeProperty copyField = composite(window, "CopyField", 3154);
    value(copyField, "Source", 3150, XiResKind::Expression);
    value(copyField, "Target", 3151, XiResKind::Expression);
    value(copyField, "Once", 3489, XiResKind::Bool);
    const XiResCompositeProperty variable = composite(window, "Variable", 1003);
    value(variable, "Name", 1004, XiResKind::Name);
    value(variable, "TypeName", 1040, XiResKind::Name);
    // The words Top and Left carry 1513 and 1514, the ids that buttons and fields use for their
    // positions. Here they are choices of one property and not values.
    const XiResKeywordProperty dockSide(new XiResKeywordPropertyImp("DockSide", 1774));
    for (const auto& [name, id] : {std::pair{"Top", 1513}, std::pair{"Left", 1514}})
      (void)dockSide->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    (void)window->AddChild(dockSide, false);
    const XiResCompositeProperty key = composite(window, "KeyHandler", 3732);
    const XiResCompositeProperty keys = composite(key, "Keys", 3788);
    value(keys, "Code", 3737, XiResKind::Short);
    // With may be repeated, so one code can be bound under several modifiers: Keys { Code( 13 )
    // With( Plain ) With( Shift ) }.
    const XiResKeywordProperty modifier(new XiResKeywordPropertyImp("With", 3496));
    modifier->SetMultiple(true);
    for (const auto& [name, id] : {std::pair{"Plain", 3789}, std::pair{"Control", 3790}, std::pair{"Shift", 3791},
                                   std::pair{"ShiftControl", 3792}, std::pair{"Any", 3793}})
      (void)modifier->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    (void)keys->AddChild(modifier, true);
    // Key, Control and Shift are expressions of the handler itself and lie outside Keys, where the
    // fixed code and its modifiers are given.
    value(key, "Key", 3729, XiResKind::Expression);
    value(key, "Control", 3730, XiResKind::Expression);
    value(key, "Shift", 3731, XiResKind::Expression);
    holding(key, "Actions", 3294);
    const XiResCompositeProperty user = composite(window, "UserEvent", 3852);
    value(user, "Event", 3579, XiResKind::Short);
    value(user, "Text", 3851, XiResKind::Expression);
    holding(user, "Actions", 3294);
    // A rule ties a control to a menu entry by number. Tag has the id 3003 here, in MenuText and
    // in MenuAction alike.
    const XiResCompositeProperty rule = composite(window, "EnableRule", 3013);
    value(rule, "Control", 3004, XiResKind::Short);
    value(rule, "Tag", 3003, XiResKind::Short);
    const XiResCompositeProperty text = composite(window, "MenuText", 3006);
    value(text, "Text", 3000, XiResKind::Expression);
    value(text, "Tag", 3003, XiResKind::Short);
    const XiResCompositeProperty menuAction = composite(window, "MenuAction", 3015);
    value(menuAction, "Tag", 3003, XiResKind::Short);
    holding(menuAction, "Actions", 3294);
    // Id is the number that Press looks the button up by, so it should be unique within a window's
    // text.
    const XiResCompositeProperty button = composite(window, "Button", 3115);
    value(button, "Id", 1050, XiResKind::Short);
    value(button, "Top", 1513, XiResKind::Short);
    value(button, "Left", 1514, XiResKind::Short);
    value(button, "Bottom", 1515, XiResKind::Short);
    value(button, "Right", 1516, XiResKind::Short);
    value(button, "Text", 1065, XiResKind::Expression);
    holding(button, "Actions", 3294);
    // Unlike Button, this one has no Actions group: it names a detail window in place of a script.
    const XiResCompositeProperty detailButton = composite(window, "DetailButton", 3197);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
      value(detailButton, name, id, XiResKind::Short);
    value(detailButton, "DetailWindow", 3196, XiResKind::Name);
    // A field is placed by its top left corner and a width; it has no Bottom or Right to set.
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    value(field, "Id", 1050, XiResKind::Short);
    value(field, "Top", 1513, XiResKind::Short);
    value(field, "Left", 1514, XiResKind::Short);
    value(field, "Width", 1555, XiResKind::Short);
    value(field, "Value", 3495, XiResKind::Expression);
    const XiResCompositeProperty animation = composite(window, "Animation", 1767);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
      value(animation, name, id, XiResKind::Short);
    value(animation, "File", 1046, XiResKind::String);
    value(animation, "Repeat", 1766, XiResKind::Bool);
    // Section fields reuse the id 3122 of the window's own fields but accept no Value, so a Value
    // written in one is outside this definition.
    const XiResCompositeProperty section = composite(window, "Section", 3112);
    value(section, "Name", 3024, XiResKind::String);
    value(section, "Layer", 3025, XiResKind::Short);
    const XiResCompositeProperty sectionField = composite(section, "Field", 3122);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Width", 1555}})
      value(sectionField, name, id, XiResKind::Short);
    return top;
  }();
  return root;
}

//! A project that serves window resources written in the text form, each as a
//! reader standing on its window element; a name it lacks, or one of another
//! element, gives no resource.
class WindowProject : public XiResProjectImp {
public:
  //! The windows read by the definition (the window tests' by default), their faults reported to the sink.
  explicit WindowProject(const XiResCompositeProperty& definition = WindowDefinition(),
                         const XiError& readSink = XiError(new XiErrorImp()))
      : XiResProjectImp(XiError(new XiErrorImp())), sink(readSink), definition_(definition) {}
  //! The resource of the name and element: "Window { ... }".
  void Add(const std::string& name, int32_t element, const std::string& text) { windows_[Key(name)] = {element, text}; }
  // One id is wrapped in an array so that both lookups share Find. The two unnamed arguments play
  // no part in the result.
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString&, bool) override {
    const int32_t ids[] = {typeId};
    return Find(name, ids);
  }
  XiResource GetResourceOfTypes(const XiString& name, std::span<const int32_t> typeIds, const XiString&,
                                bool) override {
    return Find(name, typeIds);
  }
  // Public so that a test can inspect the faults of its windows. It is shared by the reads of this
  // project, so faults of several resources gather in it, apart from the separate error object
  // given to the base class.
  XiError sink;

private:
  // Lower-casing makes the lookup ignore case: "Main" and "MAIN" are one entry, and a second Add
  // under either replaces the first. The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  static std::string Key(const std::string& name) {
    std::string key;
    for (const char c : name)
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  }
  // Parses the text anew at each successful lookup and caches nothing, so two callers asking for
  // one name never share a reader's position.
  XiResource Find(const XiString& name, std::span<const int32_t> typeIds) {
    const auto found = windows_.find(Key(name.GetText()));
    // The end check has to come first, since the second test dereferences the entry. A window
    // added as element 4000 but asked for with 1011 alone counts as not found.
    if (found == windows_.end() ||
        std::find(typeIds.begin(), typeIds.end(), found->second.first) == typeIds.end())
      return XiResource();
    const XiResVariableContext scope(new XiResVariableContextImp());
    // The stream is given a pointer into the text stored in the map, which stays put as long as
    // Add does not replace that entry.
    const XiResCharStream chars(new XiResStringStreamImp(found->second.second.c_str(), sink));
    const XiResStream stream(new XiResParseImp(chars, sink, false));
    const XiResource parsed(new XiResourceImp(stream, definition_, scope, sink, nullptr, true, true));
    // A second resource over the parsed root starts ahead of the window element, and the Next
    // below moves onto it. A text without an element fails there and gives an empty resource.
    const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
    if (!reader->Next())
      return XiResource();
    return reader;
  }
  XiResCompositeProperty definition_;
  // From the lower-cased name to the element id and the text of the window.
  std::map<std::string, std::pair<int32_t, std::string>> windows_;
};

//! Every browser window still open goes, forced.
inline void CloseBrowserWindows() {
  // The windows are gathered before one is closed, because closing changes the chain that the
  // iterator walks. The handles also keep them alive until the second loop is done.
  std::vector<XiWindow> open;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next())
    open.emplace_back(iter.Current());
  // Closing one window can close others that depend on it, so the closed state is asked again just
  // before each close.
  for (const XiWindow& window : open)
    if (XiBrWindowOf(window.Get()) && !window->IsClosed())
      (void)window->Close(true);
  browsertest::Pump();
}

//! The browser window open now of the name (the last in chain order); null when none.
inline XiBrWindowImp* OpenBrowserWindowNamed(const char* name) {
  // The walk does not stop at a match, so a later window of the same title replaces an earlier
  // one. The result is a plain pointer that does not keep the window alive.
  XiBrWindowImp* last = nullptr;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next())
    if (XiBrWindowImp* window = XiBrWindowOf(iter.Current()))
      if (!window->IsClosed() && window->GetTitle().Compare(XiString(name), 1) == 0)
        last = window;
  return last;
}

//! Puts a project in place as the application's main project (the member the application's start fills).
class MainProjectSetter : public XiBrApplication {
public:
  static void Set(XiBrApplication& application, const XiResProject& project) {
    // The member is named through this derived class, which is what grants access to a protected
    // member. The resulting pointer then applies to an XiBrApplication that is not a
    // MainProjectSetter, so the class never needs an object.
    XiResProject XiBrApplication::*member = &MainProjectSetter::mainProject;
    application.*member = project;
  }
};

//! On the offscreen host with the application of the controls' tests (its
//! questions answered with answer): the browser's actions and control kinds
//! registered, the application variables Count and Seen, windows read from
//! the text form into browser windows.
class WindowTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterBrowserActions();
    // Done after the registration, so that this maker is the one that stands for Return.
    ReplaceActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make);
    // The run-time kinds first: the first record of an id is the one used.
    ClearResClassFactories();
    // Swapping these two calls would let the second set win wherever both register the same id.
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    // Starting at 0 tells an untouched variable from a missing one, for which Number gives -1.
    for (const char* name : {"Count", "Seen", "Shifted", "Controlled"})
      AddVariable(name, XiValue::InitFromLong(0));
    AddVariable("Said", XiValue::InitFromText(""));
  }
  void TearDown() override {
    // Reaches just the windows that ReadWindow recorded. One that a script opened is not in the
    // list; CloseOpenWindows covers those.
    for (const XiBrWindow& window : windows_)
      if (!window->IsClosed())
        (void)window->Close(true);
    // Events left by the closing are handled while windows_ still holds the windows. The handles
    // go next, before the base class takes its fixture down.
    browsertest::Pump();
    windows_.clear();
    // The factory is set apart from a single fixture, so one that a test installed is taken out
    // here and does not reach the next test.
    SetActionGroupFactory(nullptr);
    ControlsTest::TearDown();
  }

  void AddVariable(const char* name, const XiValue& value) {
    // A failed assertion leaves this helper alone; the calling SetUp or test carries on.
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), value)), true));
  }
  // A variable that really holds -1 looks the same as a missing one, so tests should not use that
  // value as a result.
  int32_t Number(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString(name));
    return variable ? variable->GetValue().AsLong() : -1;
  }
  std::string Text(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString(name));
    // The text is copied into the returned string within this expression, while the temporary
    // value it comes from still exists.
    return variable ? variable->GetValue().AsString().GetText() : "<none>";
  }

  //! The window of the name read from the text ("Window { ... }", placed here), not yet open.
  XiBrWindow ReadWindow(const std::string& name, std::string text, const XiWindow& parent = XiWindow(),
                        const XiResAction& closeScript = XiResAction()) {
    const std::string opening = "Window {";
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The spacing counts: "Window{" fails it.
    EXPECT_EQ(text.rfind(opening, 0), 0U);
    // The title and edges go right behind the brace, ahead of the test's own content, giving a
    // window 190 high and 390 wide. The name is pasted between quotes as it is, so it must not
    // contain a quote.
    text.insert(opening.size(), " Title( \"" + name + "\" ) Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 )");
    // The reader is a member, so the parsed text outlives this call. The next ReadWindow or
    // ReadStatement replaces it.
    reader_ = ParseText(WindowDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    // The name given here is the same as the title in the text, which is what lets the searches by
    // title find the window. The empty action before closeScript leaves that script unset.
    const XiBrWindow window =
        XiBrWindowImp::Read(*reader_, parent, XiString(name.c_str()), XiResAction(), closeScript);
    windows_.push_back(window);
    return window;
  }
  //! ReadWindow, then opened.
  XiBrWindow OpenWindow(const std::string& name, const std::string& text, const XiWindow& parent = XiWindow(),
                        const XiResAction& closeScript = XiResAction()) {
    const XiBrWindow window = ReadWindow(name, text, parent, closeScript);
    // A failed opening is reported but does not stop the helper: the window is still returned, so
    // a test may go on with one that is not open.
    EXPECT_TRUE(window->OpenWindow()) << name;
    browsertest::Pump();
    return window;
  }
  //! Every browser window still open goes, forced.
  static void CloseOpenWindows() { CloseBrowserWindows(); }
  //! The window opened now of the name (the last in chain order); empty when none.
  static XiBrWindowImp* OpenWindowNamed(const char* name) { return OpenBrowserWindowNamed(name); }
  //! The number of open windows of the name.
  static int32_t CountOpen(const char* name) {
    int32_t count = 0;
    // Positions count from 1 and the first miss ends the loop: with two such windows, 1 and 2 are
    // found, 3 is not, and the count is 2. Unlike OpenWindowNamed, nothing here filters for
    // browser windows.
    for (int32_t n = 1; XiWindowImp::FindByTitleN(XiString(name), n); ++n)
      ++count;
    return count;
  }
  //! The action of the first statement of the text, read in the application's context.
  XiResAction ReadStatement(const char* text) {
    reader_ = ParseText(StatementsRoot(), text);
    EXPECT_TRUE(reader_->Next());
    // The new handle wraps the application's own context object, so the action works on the
    // variables that Number and Text read. Next is called once, hence just the first statement is
    // used.
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! Presses the window's button of the id as the user does.
  static void Press(const XiBrWindow& window, int32_t id) {
    const XiControl button = window->GetInterface()->FindControl(id);
    // Checked before the press, so a wrong id or another kind of control fails the test with its
    // number. The assertion returns from Press alone, and the test continues without the press.
    ASSERT_TRUE(button && button->IsKindOf(XiBrButtonImp::StaticClassId())) << "no button " << id;
    // The handler is called directly with the button as its own sender, with no mouse event
    // involved. Pumping afterwards lets the effects of the actions settle before the test looks at
    // them.
    button->OnButton(button);
    browsertest::Pump();
  }

  // Holds what ReadWindow made, opened or not, until TearDown, so a test can still ask a closed
  // window about its state.
  std::vector<XiBrWindow> windows_;
};

} // namespace windowtest
