// Rows that act on a browser window itself during playback: a modal browser
// window that a replayed event opens hands itself over to the playback as it
// is created (the rows after the one that opened it drive it, the row that
// closes it ends that nested run, and the outer run goes on with the row after
// that one), and a folder-tab row selects its tab in the window's folder tabs.
#include "recorder/tests/RecorderTestSupport.h"

#include "client/browser/controls/XiBrFolderTabs.h"
#include "host/menus/XinTabs.h"
#include "host/native/XinGeometry.h"

#include <QTimer>

#include <functional>
#include <string>
#include <utility>

namespace recordermodaltest {

using recordertest::RecorderTest;
using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

constexpr int32_t kOpenDialogTag = 4242;

//! The characters that reached a window while a test played back, with the window's title.
std::vector<std::string> g_typed;
//! Opens the modal window; set by the test.
std::function<void()> g_openDialog;

//! The recorder that opens the modal window when the main window gets the menu command, as an
//! application's menu would, and notes the characters its windows get during a playback.
class ModalRecorder : public XiBrTestRecorderImp {
public:
  using XiBrTestRecorderImp::XiBrTestRecorderImp;
  void RecordNativeEvent(XinWindow* window, const XinEvent& event) override {
    if (IsPlayingBack() && event.type == XinEventMenuCommand && event.command.command == kOpenDialogTag &&
        g_openDialog) {
      const std::function<void()> open = std::exchange(g_openDialog, nullptr); // once
      open();
    }
    if (IsPlayingBack() && event.type == XinEventChar) {
      const XiWindow framework = XiWindowImp::FindByNativeWindow(window);
      g_typed.push_back((framework ? framework->GetTitle().GetText() : "main") + std::string(":") +
                        static_cast<char>(event.key.key));
    }
    XiBrTestRecorderImp::RecordNativeEvent(window, event);
  }
};

XiBrTestController MakeModalRecorder(XiBrApplication& application) {
  return XiBrTestController(new ModalRecorder(application));
}

class ModalPlaybackTest : public RecorderTest {
protected:
  void SetUp() override {
    RecorderTest::SetUp();
    g_typed.clear();
    (void)XiBrTestControllerImp::SetMaker(&MakeModalRecorder);
  }
  void TearDown() override {
    g_openDialog = nullptr;
    XiBrTestRecorderImp::Register();
    RecorderTest::TearDown();
  }

  //! A browser window of the title with the window option that makes it modal, opened.
  XiBrWindow OpenModal(const char* title) {
    static const XiResCompositeProperty definition = [] {
      const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
      const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
      browsertest::AddValueProperty(window, "Title", 1572, XiResKind::String);
      for (const auto& [name, id] : {std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515},
                                     std::pair{"Right", 1516}})
        browsertest::AddValueProperty(window, name, id, XiResKind::Short);
      const XiResKeywordProperty option(new XiResKeywordPropertyImp("Option", 1708));
      for (const auto& [name, id] : {std::pair{"None", 1709}, std::pair{"Centered", 1711}})
        (void)option->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
      (void)window->AddChild(option, false);
      return top;
    }();
    const std::string text = std::string("Window {\n Title( \"") + title +
                             "\" )\n Top( 20 )\n Left( 20 )\n Bottom( 120 )\n Right( 220 )\n Option( Centered )\n}\n";
    const XiResVariableContext scope(new XiResVariableContextImp());
    const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink_));
    const XiResStream stream(new XiResParseImp(chars, sink_, false));
    const XiResource parsed(new XiResourceImp(stream, definition, scope, sink_, nullptr, true, true));
    readers_.emplace_back(new XiResourceImp(parsed->GetRoot(), sink_));
    EXPECT_TRUE(readers_.back()->Next());
    const XiBrWindow window =
        XiBrWindowImp::Read(*readers_.back(), XiWindow(), XiString(title), XiResAction(), XiResAction());
    windows_.push_back(window);
    EXPECT_EQ(window->GetInterface()->GetWindowOption(), 3);
    (void)window->OpenWindow();
    return window;
  }
  //! A row of the type for the window of the name and instance, its numbers set.
  void AddRow(int32_t type, const char* window, int32_t instance,
              std::initializer_list<std::pair<int32_t, int32_t>> numbers) {
    const R::EventRows rows = recorder_->PrepareEventRows(XinMainWindowGet(), false);
    const XiBrTestTable& events = recorder_->GetTables().events;
    ASSERT_TRUE(events.Set(*rows.event, T::kEventType, type));
    ASSERT_TRUE(events.Set(*rows.event, T::kEventWindow, window));
    ASSERT_TRUE(events.Set(*rows.event, T::kEventWindowInstance, instance));
    for (const auto& [column, number] : numbers)
      ASSERT_TRUE(events.Set(*rows.event, column, number));
    ASSERT_TRUE(recorder_->InsertEventRows(rows));
  }
};

TEST_F(ModalPlaybackTest, TheRowsAfterTheOneThatOpenedAModalWindowDriveItUntilTheRowThatClosesIt) {
  StartSuite();
  application_->EnterTestMode();
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventMenuCommand, R::kMainWindowName, -1, {{T::kEventMenuTag, kOpenDialogTag}});
  AddRow(R::kEventCharacter, "Dialog", 1, {{T::kEventKey, 'm'}});
  AddRow(R::kEventCloseRequest, "Dialog", 1, {});
  AddRow(R::kEventCharacter, R::kMainWindowName, -1, {{T::kEventKey, 'z'}});
  recorder_->EndRecording();
  XiBrWindow dialog;
  bool closedByTheTest = false;
  // Should the playback not close the window, the test does, so that its modal loop ends.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    const XiWindow open = XiWindowImp::FindByTitleN(XiString("Dialog"), 1);
    if (open && !open->IsClosed()) {
      closedByTheTest = true;
      (void)open->Close(true);
    }
  });
  g_openDialog = [&] {
    guard.start(3000);
    dialog = OpenModal("Dialog");
  };
  EXPECT_FALSE(recorder_->StartPlayback(*Cycles().front()));
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(closedByTheTest);
  EXPECT_TRUE(dialog->IsClosed());
  EXPECT_EQ(g_typed, (std::vector<std::string>{"Dialog:m", "main:z"}));
  EXPECT_EQ(recorder_->GetSkippedRowCount(), 0);
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
}

TEST_F(ModalPlaybackTest, AModalWindowOpenedWhileNothingPlaysBackIsNotHandedOver) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventCharacter, "Dialog", 1, {{T::kEventKey, 'm'}});
  recorder_->EndRecording();
  ASSERT_TRUE(recorder_->OpenPlayback(*Cycles().front())); // a cursor, but the controller is idle
  bool closed = false;
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    closed = true;
    XiWindowImp::CloseByTitle(XiString("Dialog"), true);
  });
  closer.start(200);
  const XiBrWindow dialog = OpenModal("Dialog");
  EXPECT_TRUE(closed); // the modal loop ran until the timer closed it
  EXPECT_TRUE(g_typed.empty());
  recorder_->ClosePlayback();
}

TEST_F(ModalPlaybackTest, AFolderTabRowSelectsItsTabAndOneNamingAnotherControlDoesNothing) {
  XiBrFolderTabsImp::Register(XiBrFolderTabsImp::kTypeId);
  StartSuite();
  static const XiResCompositeProperty definition = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
    browsertest::AddValueProperty(window, "Title", 1572, XiResKind::String);
    const XiResCompositeProperty tabs = browsertest::AddCompositeProperty(window, "FolderTabs", 1770);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
      browsertest::AddValueProperty(tabs, name, id, XiResKind::Short);
    const XiResCompositeProperty tab = browsertest::AddCompositeProperty(tabs, "Tab", 1769);
    browsertest::AddValueProperty(tab, "Id", 1050, XiResKind::Short);
    browsertest::AddValueProperty(tab, "Text", 1065, XiResKind::String);
    return top;
  }();
  const char* text = "Window { Title( \"Tabs\" ) FolderTabs { Id( 50 ) Top( 5 ) Left( 5 ) Bottom( 150 ) Right( 300 )"
                     " Tab { Id( 51 ) Text( \"A\" ) } Tab { Id( 52 ) Text( \"B\" ) } } }";
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream chars(new XiResStringStreamImp(text, sink_));
  const XiResStream stream(new XiResParseImp(chars, sink_, false));
  const XiResource parsed(new XiResourceImp(stream, definition, scope, sink_, nullptr, true, true));
  readers_.emplace_back(new XiResourceImp(parsed->GetRoot(), sink_));
  ASSERT_TRUE(readers_.back()->Next());
  const XiBrWindow window =
      XiBrWindowImp::Read(*readers_.back(), XiWindow(), XiString("Tabs"), XiResAction(), XiResAction());
  windows_.push_back(window);
  ASSERT_TRUE(window->OpenWindow());
  browsertest::Pump();
  const XiControl control = window->GetInterface()->FindControl(50);
  ASSERT_TRUE(control && control->IsKindOf(XiFolderTabsImp::StaticClassId()));
  auto& tabs = static_cast<XiFolderTabsImp&>(*control);
  XinWindow* native = tabs.GetNativeWindow();
  ASSERT_NE(XinTabControlSelectedGet(native, tabs.GetTabRecord()), 52);
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventFolderTab, "Tabs", 1, {{T::kEventControlID, 99}, {T::kEventControlTabID, 51}});
  AddRow(R::kEventFolderTab, "Tabs", 1, {{T::kEventControlID, 50}, {T::kEventControlTabID, 52}});
  AddRow(R::kEventFolderTab, R::kMainWindowName, -1, {{T::kEventControlID, 50}, {T::kEventControlTabID, 51}});
  recorder_->EndRecording();
  EXPECT_FALSE(recorder_->StartPlayback(*Cycles().front()));
  browsertest::Pump();
  EXPECT_EQ(XinTabControlSelectedGet(native, tabs.GetTabRecord()), 52);
  EXPECT_EQ(recorder_->GetSkippedRowCount(), 0);
  EXPECT_TRUE(lines_->lines.empty()) << lines_->lines.front();
}

} // namespace recordermodaltest
