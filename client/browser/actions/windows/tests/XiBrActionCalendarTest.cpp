// The pop-up calendar in a browser window on the offscreen host: it opens on
// the variable's date (today for a null one), a pick replaces the variable's
// value with that day at midnight, closing it unpicked keeps the value, and it
// is placed where Bind worked it out or below the focus control.
#include "client/browser/actions/windows/XiBrActionArrange.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "core/XiDateTime.h"
#include "host/native/XinGeometry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace xibractioncalendartest {

namespace {

// Builds the tree of statement names, ids and value kinds once, on the first call, and hands out
// the same tree afterwards. The scripts in these tests can use just the names entered here, so a
// new argument needs its entry first.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty calendar = browsertest::AddCompositeProperty(top, "Calendar", 3486);
    browsertest::AddValueProperty(calendar, "Date", 3495, XiResKind::Expression);
    browsertest::AddValueProperty(calendar, "Top", 1513, XiResKind::Short);
    browsertest::AddValueProperty(calendar, "Left", 1514, XiResKind::Short);
    browsertest::AddValueProperty(calendar, "UnderFocus", 3209, XiResKind::Bool);
    return top;
  }();
  return root;
}

//! What the calendar showed when it opened, and where.
struct Opened {
  QDate start;
  QPoint place;
  // Stays false when no calendar came up, so a test can tell that from a calendar with an
  // unexpected date.
  bool seen = false;
};

//! The next pop-up calendar: what it shows is kept, then the answer picks a date or closes it.
std::shared_ptr<Opened> OnNextCalendar(std::function<void(QWidget*, QCalendarWidget*)> answer) {
  // Shared between the caller and the timer's handler, so the record stays valid for whichever of
  // them lasts longer.
  auto opened = std::make_shared<Opened>();
  // Looks every 10 ms until a pop-up holding a calendar is active; other pop-ups are passed over.
  // The timer has no parent and removes itself once it has found one, so this must be called
  // before the action that opens the calendar.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, opened, answer] {
    QWidget* popup = QApplication::activePopupWidget();
    auto* calendar = popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    if (!calendar)
      return;
    // Stopped before the answer runs, so events handled during the answer cannot bring a second
    // tick. It is deleted later because its own signal is still being delivered.
    timer->stop();
    timer->deleteLater();
    opened->seen = true;
    // Date and place are kept before the answer, which may change the selection or close the
    // pop-up.
    opened->start = calendar->selectedDate();
    opened->place = popup->pos();
    answer(popup, calendar);
  });
  timer->start();
  return opened;
}

void Pick(QWidget*, QCalendarWidget* calendar, QDate date) {
  // Selecting a date does not emit activated, so the signal is sent by hand. The selection is set
  // first so that it agrees with the signal's argument.
  calendar->setSelectedDate(date);
  Q_EMIT calendar->activated(date);
}

class XiBrActionCalendarTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    // D starts as a null value that already has the type DateTime, the case in which the calendar
    // has to fall back on today.
    AddApplicationVariable("D", XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::DateTime), true));
  }
  // The result starts as false, so true means that the action reported a pick.
  bool Run(const XiBrWindow& window, const std::string& text) {
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(RunStatementIn(Statements(), window->GetContext(), text, result), XiResActionStatus::Normal);
    return result.AsBool();
  }
  // Written out to the millisecond, so a pick that kept any time of day would not compare equal to
  // midnight.
  std::string Day() const {
    const XiValue value = ApplicationVariable("D");
    if (value->IsNull())
      return "(null)";
    XiString text;
    value.AsDateTime()->Format(text, XiString("YYYY-MM-DD HH:mm:ss.SSS"), false);
    return text.GetText();
  }
  static const char* Form() {
    return "Window { Field { Id( 3 ) Top( 16 ) Left( 16 ) Width( 10 ) Value( Count ) } }";
  }
};

// The two halves build on each other: the first pick, a leap day, is the date on which the second
// calendar must open. That one is closed with Escape, which must give false and leave D alone.
TEST_F(XiBrActionCalendarTest, ANullDateOpensOnTodayAndAPickIsMidnightOfThatDay) {
  const XiBrWindow window = OpenWindow("Dates", Form());
  const auto opened = OnNextCalendar([](QWidget* popup, QCalendarWidget* calendar) {
    Pick(popup, calendar, QDate(2024, 2, 29));
  });
  EXPECT_TRUE(Run(window, "Calendar { Date( D ) Top( 8 ) Left( 16 ) }"));
  ASSERT_TRUE(opened->seen);
  EXPECT_EQ(opened->start, QDate::currentDate());
  EXPECT_EQ(Day(), "2024-02-29 00:00:00.000");

  const auto again = OnNextCalendar([](QWidget* popup, QCalendarWidget*) { QTest::keyClick(popup, Qt::Key_Escape); });
  EXPECT_FALSE(Run(window, "Calendar { Date( D ) }"));
  ASSERT_TRUE(again->seen);
  EXPECT_EQ(again->start, QDate(2024, 2, 29)) << "it opens on the variable's date";
  EXPECT_EQ(Day(), "2024-02-29 00:00:00.000") << "closed without a pick: the value stays";
}

TEST_F(XiBrActionCalendarTest, ThePlaceIsFixedAtBindOrTakenBelowTheFocusControl) {
  const XiBrWindow window = OpenWindow("Placed", Form());
  reader_ = ParseText(Statements(), "Calendar { Date( D ) Top( 8 ) Left( 16 ) }");
  ASSERT_TRUE(reader_->Next());
  const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  ASSERT_TRUE(action);
  action->Bind(window->GetContext());
  // The cast is unchecked and relies on the text above naming a Calendar statement.
  const auto& calendar = static_cast<const XiBrActionCalendarImp&>(*action);
  // Points are written vertical first: Top 8 and Left 16 become {8, 16}. The form units are turned
  // into window pixels and then moved to screen coordinates, and the action must have this place
  // after Bind alone, without being executed.
  XinPoint expected = window->GetInterface()->FormUnitsToPixels(XiPoint(XinPoint{8, 16}));
  XinWindowPointsTranslate(window->GetNativeWindow(), XinScreenWindowGet(), &expected, 1);
  EXPECT_EQ(calendar.GetScreenY(), expected.v);
  EXPECT_EQ(calendar.GetScreenX(), expected.h);

  // The field must have the focus before the second action runs, since that action takes its place
  // from it.
  ASSERT_TRUE(ControlOf(window, 3)->SetFocus(0));
  reader_ = ParseText(Statements(), "Calendar { Date( D ) UnderFocus( True ) }");
  ASSERT_TRUE(reader_->Next());
  const XiResAction under = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  ASSERT_TRUE(under);
  under->Bind(window->GetContext());
  const auto opened = OnNextCalendar([](QWidget* popup, QCalendarWidget* calendar) {
    Pick(popup, calendar, QDate(2023, 1, 31));
  });
  const XiValue result = XiValue::InitFromBool(0);
  EXPECT_EQ(under->Execute(window->GetContext(), result), XiResActionStatus::Normal);
  EXPECT_TRUE(result.AsBool());
  ASSERT_TRUE(opened->seen);
  const XiRect rect = ControlOf(window, 3)->GetRect();
  // The lower left corner of the field, again vertical first, moved from the window to the screen
  // like the place above.
  XinPoint below{rect.bottom, rect.left};
  XinWindowPointsTranslate(window->GetNativeWindow(), XinScreenWindowGet(), &below, 1);
  const auto& placed = static_cast<const XiBrActionCalendarImp&>(*under);
  EXPECT_EQ(placed.GetScreenY(), below.v) << "just below the focus control";
  EXPECT_EQ(placed.GetScreenX(), below.h);
  EXPECT_EQ(Day(), "2023-01-31 00:00:00.000");
}

// No answer is arranged, as no calendar may open. The first run has a date but no window and must
// turn the result from true to false; the second has a window but no Date. D is still null at the
// end.
TEST_F(XiBrActionCalendarTest, WithoutAWindowOrADateNothingOpens) {
  const XiValue result = XiValue::InitFromBool(1);
  EXPECT_EQ(RunStatementIn(Statements(), *application_->GetContext(), "Calendar { Date( D ) }", result),
            XiResActionStatus::Normal);
  EXPECT_FALSE(result.AsBool());
  const XiBrWindow window = OpenWindow("Empty", Form());
  EXPECT_FALSE(Run(window, "Calendar { Top( 8 ) }"));
  EXPECT_EQ(Day(), "(null)");
}

} // namespace

} // namespace xibractioncalendartest
