/*
 * Drives the report preview window through its public calls and checks what it stores, shows and
 * draws. The fixture builds a consumer and a window over one report; most tests then push
 * hand-made output lines into the window, while a few let the consumer run a real report. Lines
 * land in the window's data manager, whose display list, scroll position and visible indexes are
 * compared after keys, wheel turns or buttons. Open must come before the helpers that reach the
 * window. Other tests grab the widget and measure its dark pixels, or follow the help commands
 * into a small help book written to a temporary folder.
 */
#include "reports/preview/XiRwReportPreview.h"

#include "framework/app/XiInterface.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinHelp.h"
#include "host/tests/XinTestChm.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/preview/XiRwPreviewDataManager.h"
#include "reports/preview/XiRwReportPreviewWindow.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace XiRwReportPreviewTest {

using Kind = XiRwOutputLineImp;

//! An output line of the kind and level with one column of the text.
XiRwOutputLine Line(int32_t kind, int16_t level, const char* text = "") {
  XiRwOutputLine line(new XiRwOutputLineImp(kind, level, QFont(), QBrush()));
  // Kinds numbered above kDetail get no column, and their text argument is dropped.
  if (kind <= XiRwOutputLineImp::kDetail) {
    XiRwTokenList tokens(new XiRwTokenListImp());
    tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString(text), 0)));
    line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(300, tokens, 0, QFont(), QColor(Qt::black))));
  }
  return line;
}

class ReportPreviewTest : public ::testing::Test {
protected:
  ReportPreviewTest() {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
  }
  // The window may be null, if the test never opened it, or already closed by the test. The pump
  // comes last so that events left by the close are handled while the host member still lives.
  ~ReportPreviewTest() override {
    if (window && window->IsCreated() && !window->IsClosed())
      (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }

  //! The preview window over a preview consumer of the report, opened.
  void Open() {
    consumer = XiRwReportConsumerImp::Make<XiRwReportPreviewImp>(report);
    window = XiRwReportPreviewWindow(new XiRwReportPreviewWindowImp(report, XiRwReportConsumer(consumer.Get())));
    // Window and consumer refer to each other: the window takes the consumer when it is built, so
    // the consumer can learn its window only afterwards. Both links stand before the preview
    // opens.
    consumer->SetWindow(window.Get());
    ASSERT_TRUE(window->OpenPreview());
    XiFrameworkTestHost::Pump();
  }
  XiRwPreviewDataManagerImp& Data() { return *window->GetDataManager(); }
  //! What the preview window shows once the events are done; a null image without its widget.
  QImage Shot() {
    // Pending layout and paint events are run first, so the grab shows the state after the last
    // line was added.
    XiFrameworkTestHost::Pump();
    XinNativeKind kind{};
    QWidget* widget = XinWindowHostGet(window->GetNativeWindow(), &kind);
    return widget ? widget->grab().toImage() : QImage();
  }
  bool Add(int32_t kind, int16_t level, const char* text = "") { return window->AddLine(Line(kind, level, text)); }
  //! Shrinks the body to the lines of the given count.
  void BodyOfLines(int32_t lines) {
    // The height comes from a sample line at the window's own resolution, so the view holds
    // exactly this many rows whatever the font or dpi. The rectangle takes its bottom before its
    // right: lines * h is the height and 400 the width.
    const int32_t h = Line(XiRwOutputLineImp::kDetail, 0, "x")->GetLineHeight(Data().GetDpi());
    Data().Resize(XiRect(0, 0, lines * h, 400));
  }
  //! A group heading at level 1 and its details at level 2, each record ended.
  void AddGroup(const char* heading, int32_t details) {
    // Lines are numbered as they arrive and an end of record takes no number. After Open,
    // AddGroup("H", 9) fills indexes 0 to 9, and a second such group has its heading at 10 and its
    // details at 11 to 19.
    ASSERT_TRUE(Add(Kind::kDetail, 1, heading));
    for (int32_t at = 0; at < details; ++at) {
      ASSERT_TRUE(Add(Kind::kDetail, 2, "detail"));
      ASSERT_TRUE(Add(Kind::kEndOfRecord, 2));
    }
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 1));
  }

  // The host is declared first and therefore destroyed last, after the window, the consumer and
  // the report.
  XiFrameworkTestHost host;
  rwtest::BoxRecorder boxes;
  // Gives message 810 a text, which the limit tests then find in the recorded error boxes.
  restest::CatalogueTexts texts{{{810, "too many lines"}}};
  XiRwReport report{new XiRwReportImp()};
  XiRwReportPreview consumer;
  XiRwReportPreviewWindow window;
};

TEST_F(ReportPreviewTest, TheWindowIsLaidOutBelowItsMainWindowWithItsStripOfControls) {
  // The main window is measured before the preview opens, because the size the preview asks for is
  // derived from it, 50 less each way.
  XinRect main{};
  XinWindowRectGet(XinMainWindowGet(), &main);
  Open();
  const XiRect asked = window->GetInterface()->GetRequestedRect();
  EXPECT_EQ(asked.Width(), main.right - main.left - 50);
  EXPECT_EQ(asked.Height(), main.bottom - main.top - 50);
  // The window lays itself out for the size the frame gave it.
  const int32_t W = window->GetWidth(), H = window->GetHeight();
  EXPECT_EQ(window->GetTitle(), XiString("Report Preview"));
  EXPECT_EQ(window->NextControlId(), 408) << "the controls took 400 to 407";
  // Both buttons are 100 wide and 32 high and end 4 above the bottom edge, inside the strip of 40
  // that the body leaves free below.
  const XiRect cancel = window->GetCancelButton()->GetRect();
  const XiRect close = window->GetCloseButton()->GetRect();
  EXPECT_EQ(cancel.left, 10);
  EXPECT_EQ(cancel.right, 110);
  EXPECT_EQ(close.left, 150);
  EXPECT_EQ(close.right, 250);
  EXPECT_EQ(cancel.top, H - 36);
  EXPECT_EQ(cancel.bottom, H - 4);
  EXPECT_TRUE(window->GetScrollLockBox()->IsChecked());
  // Without header and footer the body takes the whole height above the bar and the strip.
  const XiRect body = Data().GetViewRect();
  EXPECT_EQ(body.top, 0);
  EXPECT_EQ(body.bottom, H - 40 - XinMetricGet(2));
  EXPECT_EQ(body.right, W - XinMetricGet(3));

  // The size event is handed over directly, without resizing the real window, so the layout must
  // follow the event's numbers: the buttons now start at H - 60 - 36.
  XiSizeEvent size;
  size.width = W - 100;
  size.height = H - 60;
  (void)window->OnSize(size);
  EXPECT_EQ(window->GetCancelButton()->GetRect().top, H - 60 - 36) << "the buttons follow the bottom edge";
  EXPECT_EQ(window->GetCloseButton()->GetRect().bottom, H - 60 - 4);
}

TEST_F(ReportPreviewTest, AGroupHeadingClosesAfterItsDetails) {
  Open();
  AddGroup("H", 2);
  // Closing entries appear when a following line arrives, not at the end of record itself. This
  // line at level 1 closes the last detail and then the heading.
  ASSERT_TRUE(Add(Kind::kDetail, 1, "next"));
  using Entry = XiRwPreviewDataManagerImp::DisplayEntry;
  const std::vector<Entry>& list = Data().GetDisplayList();
  // Type 0 is the line itself and type 1 its closing. Detail 1 closes when detail 2 arrives;
  // "next" closes the innermost first, detail 2 and then heading 0, and stays open itself, so it
  // has no entry of type 1.
  const std::vector<std::pair<int32_t, int32_t>> want{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 1}, {3, 0}};
  ASSERT_EQ(list.size(), want.size());
  for (size_t at = 0; at < want.size(); ++at) {
    EXPECT_EQ(list[at].index, want[at].first) << at;
    EXPECT_EQ(list[at].type, want[at].second) << at;
  }
}

TEST_F(ReportPreviewTest, AHeadingStaysHeldWhileItsDetailsScrollPast) {
  Open();
  BodyOfLines(3);
  // Following is switched off so that the lines added below do not move the view.
  window->GetDataManager()->SetFollowEnd(false);
  AddGroup("H", 9);
  AddGroup("second heading", 9);
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  // HandleKey returns false for a key it has taken. Key 307 brings the view back to the first
  // line.
  ASSERT_TRUE(window->HandleKey(307) == false);
  EXPECT_EQ(Data().VisibleIndexes().front(), 0);
  for (int32_t step = 0; step < 5; ++step) {
    // Each step moves one line down. Heading 0 keeps the first of the three rows while details
    // pass in the other two, so the last index shown must grow past step + 1.
    EXPECT_FALSE(window->HandleKey(302));
    const std::vector<int32_t> shown = Data().VisibleIndexes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0) << "the heading stays held at step " << step;
    EXPECT_GT(shown.back(), step + 1) << "the details move on";
  }
  (void)window->HandleKey(308);
  const std::vector<int32_t> end = Data().VisibleIndexes();
  EXPECT_EQ(end.back(), 19);
  EXPECT_EQ(end.front(), 10) << "the next heading released the first and is held itself";
}

TEST_F(ReportPreviewTest, WhileFollowingARunningReportTheBarDoesNothingButKeysScroll) {
  Open();
  BodyOfLines(3);
  for (int32_t at = 0; at < 12; ++at) {
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 1));
  }
  // Nothing has ended the report, so it still counts as running, and following is on by default.
  // The position is kept for comparison, because its exact value does not matter here.
  const int32_t followed = Data().GetTopIndex();
  EXPECT_GT(followed, 5) << "the view follows the end";
  // The bar event is ignored while the view follows a running report, whereas the keys below do
  // move it.
  Data().VerticalScrollEvent(5, 0);
  EXPECT_EQ(Data().GetTopIndex(), followed);
  EXPECT_FALSE(window->HandleKey(307));
  EXPECT_EQ(Data().GetTopIndex(), 0);
  XiMouseEvent wheel;
  // One notch of -120 sends one down key, since the wheel preference stands at its default of one
  // line.
  wheel.extra = -120;
  (void)window->OnMouseWheel(wheel);
  EXPECT_EQ(Data().GetTopIndex(), 1) << "the wheel sends the down key";
  EXPECT_TRUE(window->HandleKey(303)) << "the right arrow is not taken";
  EXPECT_EQ(Data().GetTopIndex(), 1);
}

TEST_F(ReportPreviewTest, TheVerticalBarFollowsTheLinesShown) {
  Open();
  BodyOfLines(3);
  for (int32_t at = 0; at < 30; ++at) {
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 1));
  }
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  XinWindow* bar = window->GetVerticalBar();
  ASSERT_NE(bar, nullptr);
  // Starting at -1 makes a range call that fills in nothing fail the checks below.
  int32_t minimum = -1, maximum = -1;
  XinScrollBarRangeGet(bar, 2, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  // The range counts report lines, not display entries: 30 lines give 0 to 29, although closing
  // entries make the display list longer.
  EXPECT_EQ(maximum, 29);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 2), Data().GetFirstShownIndex());
  EXPECT_EQ(Data().VisibleIndexes().back(), 29);
  EXPECT_EQ(XinScrollBarProportionGet(bar, 2), Data().GetVerticalPage());
  (void)window->HandleKey(307);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 2), 0);
}

TEST_F(ReportPreviewTest, HeldLinesTakeAtMostThreeQuartersOfAFullView) {
  Open();
  BodyOfLines(4);
  Data().SetFollowEnd(false);
  for (int16_t level = 1; level <= 4; ++level)
    ASSERT_TRUE(Add(Kind::kDetail, level, "heading"));
  for (int32_t at = 0; at < 16; ++at) {
    ASSERT_TRUE(Add(Kind::kDetail, 5, "detail"));
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 5));
  }
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  (void)window->HandleKey(307);
  EXPECT_EQ(Data().VisibleIndexes(), (std::vector<int32_t>{0, 1, 2, 3}));
  (void)window->HandleKey(302);
  EXPECT_EQ(Data().GetHeldCount(), 4) << "the four headings are open above the first detail";
  EXPECT_EQ(Data().GetTopIndex(), 5);
  // Two held lines reach half of the four-line view; a third would reach three quarters.
  EXPECT_EQ(Data().VisibleIndexes(), (std::vector<int32_t>{2, 3, 5, 6}));
  EXPECT_EQ(Data().GetFirstShownIndex(), 3);
}

TEST_F(ReportPreviewTest, PageDownPutsTheLastLineShownAtTheTop) {
  Open();
  BodyOfLines(3);
  Data().SetFollowEnd(false);
  for (int32_t at = 0; at < 30; ++at) {
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 1));
  }
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  (void)window->HandleKey(307);
  EXPECT_FALSE(window->HandleKey(306));
  EXPECT_EQ(Data().VisibleIndexes(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_FALSE(window->HandleKey(306));
  EXPECT_EQ(Data().VisibleIndexes().front(), 4);
  EXPECT_FALSE(window->HandleKey(305));
  EXPECT_EQ(Data().VisibleIndexes().back(), 4) << "page up brings the top line to the bottom";
}

//! The wheel preference, set back to its default of one line when the case ends.
class WheelPreference {
public:
  // The preference is global to the process, so a changed value would reach later tests. The
  // destructor also runs when an assertion leaves the scope early.
  explicit WheelPreference(intptr_t lines) { xi_set_pref(XI_PREF_WHEEL_ROWS, lines); }
  ~WheelPreference() { xi_set_pref(XI_PREF_WHEEL_ROWS, 1); }
  // A copy would set the preference back when it dies, while the first object is still in use.
  WheelPreference(const WheelPreference&) = delete;
  WheelPreference& operator=(const WheelPreference&) = delete;
};

TEST_F(ReportPreviewTest, TheWheelSendsAsManyLineKeysAsItsPreferenceSays) {
  Open();
  BodyOfLines(3);
  Data().SetFollowEnd(false);
  for (int32_t at = 0; at < 20; ++at) {
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
    ASSERT_TRUE(Add(Kind::kEndOfRecord, 1));
  }
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  (void)window->HandleKey(307);
  struct Case {
    intptr_t lines;
    int32_t delta;
    int32_t first; //!< the first line shown after the turn
  };
  const Case cases[] = {{3, -120, 3}, {0, -120, 3}, {2, 120, 1}, {1, 0, 1}};
  for (const Case& step : cases) {
    const WheelPreference preference(step.lines);
    XiMouseEvent wheel;
    wheel.extra = step.delta;
    // The event counts as handled even when the view does not move, as in the second and fourth
    // cases.
    EXPECT_TRUE(window->OnMouseWheel(wheel));
    EXPECT_EQ(Data().VisibleIndexes().front(), step.first) << step.lines << " lines, delta " << step.delta;
  }
}

TEST_F(ReportPreviewTest, TheHeaderBandShowsAtOnceAndKeepsItsHeaderAtTheStart) {
  Open();
  ASSERT_TRUE(Add(Kind::kPageHeader, 0, "Header"));
  const XiRwOutputLineViewer& header = Data().GetHeaderViewer();
  ASSERT_TRUE(header);
  // The handle is kept so that the last check can compare the line object itself and not just its
  // text.
  const XiRwOutputLine shown = header->GetLine();
  EXPECT_EQ(shown->GetColumnText(0), XiString("Header"));
  EXPECT_GT(window->GetHeaderHeight(), 0) << "the band is laid out above the body";
  EXPECT_EQ(Data().GetViewRect().top, window->GetHeaderHeight());
  for (int32_t at = 0; at < 5; ++at)
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
  ASSERT_TRUE(Add(Kind::kPageBreak, 0));
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  (void)window->HandleKey(307);
  EXPECT_EQ(header->GetLine().Get(), shown.Get()) << "never the empty first header again";
}

TEST_F(ReportPreviewTest, APageBreakChangesNothing) {
  Open();
  ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
  const int32_t entries = Data().GetDisplayCount();
  // A page break adds neither a display entry nor a line, so both counts stay as they were.
  ASSERT_TRUE(Add(Kind::kPageBreak, 0));
  EXPECT_EQ(Data().GetDisplayCount(), entries);
  EXPECT_EQ(Data().GetLineCount(), 1);
}

TEST_F(ReportPreviewTest, CancelStopsTheRunAndSaysSoEvenAfterTheEnd) {
  Open();
  ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
  (void)window->OnButton(XiControl(window->GetCancelButton().Get()));
  EXPECT_STREQ(window->GetStatusControl()->GetText().GetText(), "Report Cancelled.");
  EXPECT_TRUE(Data().IsStopRequested());
  // A line that arrives after the cancel is refused, and a second press leaves the status text as
  // it is.
  EXPECT_FALSE(Add(Kind::kDetail, 1, "refused"));
  (void)window->OnButton(XiControl(window->GetCancelButton().Get()));
  EXPECT_STREQ(window->GetStatusControl()->GetText().GetText(), "Report Cancelled.");
}

TEST_F(ReportPreviewTest, ScrollLockSwitchesFollowingTheEnd) {
  Open();
  // The lock starts out checked. Passing the box to OnButton stands for a click, which must switch
  // both the box and the manager's flag.
  const XiControl box(window->GetScrollLockBox().Get());
  (void)window->OnButton(box);
  EXPECT_FALSE(Data().IsFollowingEnd());
  EXPECT_FALSE(window->GetScrollLockBox()->IsChecked());
  (void)window->OnButton(box);
  EXPECT_TRUE(Data().IsFollowingEnd());
}

TEST_F(ReportPreviewTest, ANarrowWindowScrollsThePageAcross) {
  // The width must be set before Open, since the window is built from the report. It is in
  // hundredths of an inch: 2000 at 96 dpi makes a page 1920 pixels wide.
  report->SetLineWidth(2000);
  Open();
  const XiRwPreviewDataManagerImp& data = Data();
  EXPECT_EQ(data.GetPageWidth(), data.GetDpi() * 2000 / 100);
  EXPECT_EQ(data.GetHorizontalPage(), data.GetViewRect().Width());
  // Code 2 moves 40 pixels to the right and code 1 moves 40 back. Code 5 goes to the position
  // given, here far beyond the page, and stops at the page width less the visible width.
  EXPECT_FALSE(Data().HorizontalScroll(2, 0));
  EXPECT_EQ(data.GetHorizontalOffset(), 40);
  (void)Data().HorizontalScroll(5, 100000);
  EXPECT_EQ(data.GetHorizontalOffset(), data.GetPageWidth() - data.GetHorizontalPage());
  (void)Data().HorizontalScroll(1, 0);
  EXPECT_EQ(data.GetHorizontalOffset(), data.GetPageWidth() - data.GetHorizontalPage() - 40);
}

TEST_F(ReportPreviewTest, TheStatusCountsSpooledLinesAndTheEnd) {
  Open();
  for (int32_t at = 0; at < 20; ++at)
    ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
  EXPECT_STREQ(window->GetStatusControl()->GetText().GetText(), "Spooling line 20");
  // The end of the report replaces the spooling count in the status and ends the running state.
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  EXPECT_STREQ(window->GetStatusControl()->GetText().GetText(), "Report Finished.");
  EXPECT_FALSE(Data().IsRunning());
}

TEST_F(ReportPreviewTest, TheLineAfterTheLimitIsRefusedWithMessage810) {
  Open();
  // No end of record is sent, so no closing entries are added and the line count itself reaches
  // the limit. With them the display list would fill up first, as in the next test.
  for (int32_t at = 0; at < XiRwPreviewDataManagerImp::kLineLimit; ++at)
    ASSERT_TRUE(window->AddLine(Line(Kind::kDetail, 1, "line"))) << at;
  EXPECT_FALSE(Add(Kind::kDetail, 1, "one too many"));
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "too many lines");
  EXPECT_EQ(Data().GetLineCount(), XiRwPreviewDataManagerImp::kLineLimit) << "the lines received stay";
}

TEST_F(ReportPreviewTest, APlainListStopsWhenItsDisplayEntriesReachTheLimit) {
  Open();
  Data().SetFollowEnd(false);
  bool taken = true;
  int32_t details = 0;
  while (taken && details < XiRwPreviewDataManagerImp::kLineLimit) {
    // A refused detail is not counted and no end of record follows it, so the refusal raises a
    // single message box.
    taken = Add(Kind::kDetail, 1, "line");
    details += taken ? 1 : 0;
    taken = taken && Add(Kind::kEndOfRecord, 1);
  }
  // Every detail line after the first closes the one before it: two entries a line.
  EXPECT_EQ(details, 8001);
  EXPECT_EQ(Data().GetLineCount(), 8001);
  // A line has its own entry and a closing one, except the last, which is still open: 2 * 8001 - 1
  // = 16001.
  EXPECT_EQ(Data().GetDisplayCount(), 16001);
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "too many lines");
}

TEST_F(ReportPreviewTest, ClosingTheWindowClearsItsDataAndRefusesLines) {
  Open();
  ASSERT_TRUE(Add(Kind::kDetail, 1, "line"));
  ASSERT_TRUE(window->Close(false));
  // The window handle keeps the data manager reachable after the close, so its cleared state can
  // still be read and a late line is refused.
  EXPECT_TRUE(Data().IsCancelled());
  EXPECT_EQ(Data().GetLineCount(), 0);
  EXPECT_FALSE(Add(Kind::kDetail, 1, "late"));
}

TEST_F(ReportPreviewTest, TheMenusCloseClosesTheWindowAndHelpChangesNothing) {
  Open();
  XiMenuEvent help;
  help.tag = XiRwReportWindowImp::kHelpContentsCommand;
  (void)window->OnMenuCommand(help);
  EXPECT_FALSE(window->IsClosed()) << "help opens beside the window";
  XiMenuEvent close;
  close.tag = XiRwReportPreviewWindowImp::kCloseCommand;
  (void)window->OnMenuCommand(close);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_TRUE(Data().IsCancelled());
}

//! A compiled help book with contents, a keyword index holding "Preview",
//! made the report windows' help file for the fixture's lifetime.
class ReportHelpTest : public ReportPreviewTest {
protected:
  ReportHelpTest() {
    xintestchm::ChmWriter chm;
    chm.Add("/toc.hhc", xintestchm::Sitemap({{"Reports", "start.htm"}}));
    // The keyword index gives each keyword a page of its own, so the page shown tells which
    // keyword was looked up.
    chm.Add("/index.hhk", xintestchm::Sitemap({{"Designer", "designer.htm"}, {"Preview", "preview.htm"}}));
    chm.Add("/start.htm", "<html><body>Reports</body></html>");
    chm.Add("/designer.htm", "<html><body>Designer</body></html>");
    chm.Add("/preview.htm", "<html><body>Preview</body></html>");
    const QString path = folder.filePath(QStringLiteral("ReportWriter.chm"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(chm.Bytes()) > 0);
    // The file is closed before its path is handed over, so that its bytes are written out by the
    // time the help viewer reads it.
    file.close();
    XiRwReportWindowImp::SetHelpFile(XiString(path.toLocal8Bit().constData()));
  }
  ~ReportHelpTest() override {
    // The viewer is shut down first, while the book still exists: the temporary folder is a member
    // and is removed only after this body.
    XinHelpExit();
    XiRwReportWindowImp::SetHelpFile(before);
  }
  void Command(int32_t tag) {
    XiMenuEvent event;
    event.tag = tag;
    (void)window->OnMenuCommand(event);
  }

  // This initialiser runs before the constructor body sets the new name, so it holds the earlier
  // help file for the destructor to put back.
  XiString before = XiRwReportWindowImp::GetHelpFile();
  QTemporaryDir folder;
};

TEST_F(ReportHelpTest, TheHelpCommandsShowTheContentsAndTheKeywordSearchOfTheReportHelpFile) {
  Open();
  Command(XiRwReportWindowImp::kHelpContentsCommand);
  // The viewer is fetched after the first command has opened it; the search command must then turn
  // the same viewer to its index.
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(viewer->IndexShown());
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/start.htm"))) << viewer->Page().toStdString();
  Command(XiRwReportWindowImp::kHelpSearchCommand);
  EXPECT_TRUE(viewer->IndexShown());
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(ReportHelpTest, HelpOverThePreviewShowsItsKeyword) {
  Open();
  (void)window->OnHelp();
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  // The keyword Preview leads to preview.htm in the index, not to the start page that the contents
  // command opens.
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/preview.htm"))) << viewer->Page().toStdString();
}

TEST(ReportHelpFile, ANameWithAFolderIsUsedAsItStands) {
  const XiString before = XiRwReportWindowImp::GetHelpFile();
  XiRwReportWindowImp::SetHelpFile(XiString("C:\\Help\\ReportWriter.hlp"));
  EXPECT_EQ(XiRwReportWindowImp::CompleteHelpFile(), XiString("C:\\Help\\ReportWriter.hlp"));
  // The help file name is shared by the report windows, so the earlier value is put back for the
  // tests that follow.
  XiRwReportWindowImp::SetHelpFile(before);
}

//! A report of the body lines, with a page header.
void AddBodies(XiRwReportImp& report, int32_t count) {
  XiRwReportLineGroupImp& group = report.LineGroup();
  for (int32_t at = 0; at < count; ++at) {
    XiRwReportLine line;
    // Inserts before the group's last line, which stays last. With n lines the new one lands at n
    // - 1; the count is then n + 1, so Count() - 2 names the line just added and the next follows
    // it in order.
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText("Body line"));
  }
}

TEST_F(ReportPreviewTest, RunPreviewShowsTheWholeReportAndEndsAtItsEnd) {
  AddBodies(*report, 30);
  Open();
  consumer->RunPreview();
  EXPECT_EQ(Data().GetLineCount(), 30);
  EXPECT_FALSE(Data().IsRunning());
  EXPECT_EQ(Data().VisibleIndexes().back(), 29);
  EXPECT_FALSE(window->IsClosed());
  EXPECT_EQ(consumer->GetWindow().Get(), window.Get());
}

TEST_F(ReportPreviewTest, ARunThatDoesNotStartClosesThePreviewWindow) {
  AddBodies(*report, 1);
  XiRwReportLineGroupImp& group = report->LineGroup();
  // The last line added by AddBodies sits just before the group's closing line; the kind check
  // confirms that the place is right.
  auto& detail = static_cast<XiRwReportDetailImp&>(*group.LineAt(group.Count() - 2));
  ASSERT_EQ(detail.GetKind(), XiRwReportLineImp::kDetail);
  // The brace is never closed, so the expression cannot be compiled. The text must be set before
  // Open makes the consumer, because the run is already refused at that point.
  detail.SetProperty(0, XiValue::InitFromText("{1 +"));
  Open();
  ASSERT_FALSE(consumer->IsRunStarted());
  consumer->RunPreview();
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(Data().GetLineCount(), 0);
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"Expression missing closing }"});
}

TEST_F(ReportPreviewTest, AWindowClosedWhileTheRunTakesALineClosesOnceTheRunStopped) {
  AddBodies(*report, 200);
  Open();
  // The timer fires only when events are processed, which next happens inside RunPreview, so the
  // close arrives in the middle of the run. The window must be closed by the time the call
  // returns, and stopping this way shows no error box.
  QTimer::singleShot(0, [this] { (void)window->Close(false); });
  consumer->RunPreview();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_TRUE(Data().IsCancelled());
  EXPECT_TRUE(boxes.errors.empty());
}

//! Dark pixels of the image in the rows from top to bottom (exclusive).
int32_t DarkPixels(const QImage& image, int32_t top, int32_t bottom, int32_t right) {
  int32_t dark = 0;
  // Rows and columns are clamped to the image, so a band reaching past its edge counts what is
  // there and reads no pixel outside.
  for (int32_t y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
    for (int32_t x = 0; x < std::min(right, image.width()); ++x)
      dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  return dark;
}

TEST_F(ReportPreviewTest, TheBodyAndTheHeaderBandAreDrawn) {
  Open();
  ASSERT_TRUE(Add(Kind::kPageHeader, 0, "HEADER TEXT"));
  for (int32_t at = 0; at < 3; ++at)
    ASSERT_TRUE(Add(Kind::kDetail, 1, "Body line of the preview"));
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  const QImage shot = Shot();
  ASSERT_FALSE(shot.isNull());
  if (qEnvironmentVariableIsSet("KR_PREVIEW_SHOT"))
    (void)shot.save(qEnvironmentVariable("KR_PREVIEW_SHOT"));
  const int32_t header = window->GetHeaderHeight();
  // The sample line gives the height of one row, from which the bands of rows below the header are
  // worked out.
  const int32_t line = Line(Kind::kDetail, 0, "x")->GetLineHeight(Data().GetDpi());
  ASSERT_GT(header, 0);
  EXPECT_GT(DarkPixels(shot, 0, header, 300), 20) << "the header band shows its line";
  EXPECT_GT(DarkPixels(shot, header, header + 3 * line, 300), 60) << "three body lines are drawn";
  // Three lines fill the rows up to header + 3 * line. The check starts one row further down, so
  // small overhangs of the last line do not count.
  EXPECT_EQ(DarkPixels(shot, header + 4 * line, header + 8 * line, 300), 0) << "below them the page is empty";
}

//! The leftmost and rightmost dark columns of the image between the rows and
//! the columns given (right exclusive); {-1, -1} without ink there.
std::pair<int32_t, int32_t> InkSpan(const QImage& image, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  std::pair<int32_t, int32_t> span{-1, -1};
  for (int32_t y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
    for (int32_t x = std::max(0, left); x < std::min(right, image.width()); ++x) {
      if (qGray(image.pixel(x, y)) >= 100)
        continue;
      // The first dark pixel sets the left end and later ones can only widen the span: ink at
      // columns 9 and then 5 gives {5, 9}.
      span.first = span.first < 0 ? x : std::min(span.first, x);
      span.second = std::max(span.second, x);
    }
  return span;
}

TEST_F(ReportPreviewTest, ABandDrawsRightAndCentredColumnsAtTheirPlaces) {
  Open();
  // Built by hand because Line makes a single column, and this band needs three, aligned left,
  // right and centred in that order.
  XiRwOutputLine header(new XiRwOutputLineImp(Kind::kPageHeader, 0, QFont(), QBrush()));
  for (int32_t alignment : {0, 1, 2}) {
    XiRwTokenList tokens(new XiRwTokenListImp());
    tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString("MMM"), 0)));
    header->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(200, tokens, alignment, QFont(), QColor(Qt::black))));
  }
  ASSERT_TRUE(window->AddLine(header));
  ASSERT_TRUE(Add(Kind::kEndOfReport, 0));
  const QImage shot = Shot();
  ASSERT_FALSE(shot.isNull());
  const int32_t band = window->GetHeaderHeight();
  ASSERT_GT(band, 0);
  const int32_t dpi = Data().GetDpi();
  // The columns are two inches wide each, so at 96 dpi their borders lie at 192, 384 and 576.
  const int32_t x1 = XiRwScaleHundredths(dpi, 200);
  const int32_t x2 = XiRwScaleHundredths(dpi, 400);
  const int32_t x3 = XiRwScaleHundredths(dpi, 600);
  const auto left = InkSpan(shot, 0, band, 0, x1);
  const auto right = InkSpan(shot, 0, band, x1, x2);
  const auto centred = InkSpan(shot, 0, band, x2, x3);
  // A span of -1 means that no ink was found; the widths and middles below would be meaningless
  // then, so the test stops here.
  ASSERT_GE(left.first, 0);
  ASSERT_GE(right.first, 0);
  ASSERT_GE(centred.first, 0);
  const int32_t width = left.second - left.first;
  EXPECT_LE(left.first, 3) << "a left column starts at its left edge";
  // Right: the text ends one unit left of the next column's start.
  EXPECT_LE(right.second, x2 - 1);
  // At 96 dpi the right-hand text must end between 379 and 383. The slack of a few pixels allows
  // for the blank edge inside the last letter.
  EXPECT_GE(right.second, x2 - 5);
  EXPECT_NEAR(right.second - right.first, width, 1) << "the same text, the same width";
  // Centred: (x0 + x1 - 1 - width) / 2 puts the text's middle at the column's.
  EXPECT_NEAR((centred.first + centred.second) / 2, (x2 + x3 - 1) / 2, 3);
}

} // namespace XiRwReportPreviewTest
