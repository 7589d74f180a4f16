/*
 * Checks the lookup from an error code to its text and the modal box that reports an error. A
 * parameterized suite compares XinErrorTextGet with fixed strings, two plain tests walk and swap
 * the table behind it, and the last two run XinErrorReport itself. XinErrorReport returns only
 * once its box has ended, so those tests queue EndLater first: its timer fires in the box's event
 * loop, records what is shown and then ends the box.
 */
#include "host/native/XinApp.h"

#include "host/services/CXinGenDialog.h"
#include "host/tests/XinTestHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xinerrortextstest {

namespace {

struct TextCase {
  int32_t code;
  const char* text;
};

const TextCase kTextCases[] = {
    {1000, "Error: Problem 1000"},
    {1002, "Error: XI_TEXT internal error"},
    {20010, "Non-column object sent to xi_column_set_pixel_width"},
    {20024, "Invalidate object passed to xi_scroll_rec"},
    {20090, "create_window returned NULL"},
    {20095, "XinAppSystemSetupInit was not provided."},
    {20201, "Out of memory"},
    {20921, "lm_focus_cell_set called when list does not have focus"},
    {30101, "Internal focus error"},
    {30209, "lm_start_edit: Internal error, called with focus not poperly set"},
    // Codes without a text, the warnings among them, and the closing code itself.
    {18117, "XIN Error 18117"},
    {20014, "XIN Error 20014"},
    {30301, "XIN Error 30301"},
    {0, "XIN Error 0"},
    {-1, "XIN Error -1"},
};

class XinErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(XinErrorTextTest, CodeReadsItsTextOrTheFallback) {
  EXPECT_STREQ(XinErrorTextGet(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, XinErrorTextTest, ::testing::ValuesIn(kTextCases));

// The row with code 0 stops the loop. Starting from 0 with a strict comparison means the first
// code must be positive and no code may appear twice. Adding a text to the table means changing
// the 79 here.
TEST(XinErrorTextTableTest, HoldsSeventyNineTextsInRisingOrderClosedByCodeZero) {
  int count = 0;
  int32_t previous = 0;
  for (const XinErrorText* row = kXinErrorTexts; row->code != 0; ++row, ++count) {
    EXPECT_GT(row->code, previous) << "row " << count;
    previous = row->code;
  }
  EXPECT_EQ(count, 79);
}

TEST(XinErrorTextTableTest, NullRestoresTheLayersOwnTable) {
  static const XinErrorText table[] = {{20095, "other"}, {0, nullptr}};
  XinErrorTextTableSet(table);
  EXPECT_STREQ(XinErrorTextGet(20095), "other");
  // The table is shared by the whole process. Without this call later tests would read "other" for
  // 20095, which the report test below expects in its own wording.
  XinErrorTextTableSet(nullptr);
  EXPECT_STREQ(XinErrorTextGet(20095), "XinAppSystemSetupInit was not provided.");
}

// What the report's box showed, and the key or button that ended it.
struct Seen {
  std::string text;
  std::vector<std::string> buttons;
};

// The pointer is kept until the timer fires, so seen must still be alive then. With a button the
// key is ignored, and the button's text must match exactly.
void EndLater(Seen* seen, int key, const char* button) {
  QTimer::singleShot(0, [seen, key, button] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    seen->text = modal->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText().toStdString();
    for (QAbstractButton* shown : modal->findChildren<QAbstractButton*>())
      if (shown->isVisibleTo(modal))
        seen->buttons.push_back(shown->text().toStdString());
    if (button) {
      for (QAbstractButton* shown : modal->findChildren<QAbstractButton*>())
        if (shown->text() == QLatin1String(button))
          shown->click();
      return;
    }
    // Sent straight to the box, so the result does not depend on which child has the focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(modal, &press);
  });
}

TEST(XinErrorReportTextTest, WarningAsksWithItsTextAndContinueOrTerminate) {
  XinTestApplication();
  Seen seen;
  EndLater(&seen, 0, "Terminate");
  EXPECT_EQ(XinErrorReport(20095, 0, 0), 1);
  EXPECT_EQ(seen.text, "XinAppSystemSetupInit was not provided.");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Continue", "Terminate"}));
}

TEST(XinErrorReportTextTest, EnterAndEscGoOn) {
  XinTestApplication();
  // Both keys must give 0, against the 1 that Terminate gives above.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    Seen seen;
    EndLater(&seen, key, nullptr);
    EXPECT_EQ(XinErrorReport(18117, 0, 0), 0) << key;
    EXPECT_EQ(seen.text, "XIN Error 18117");
  }
}

} // namespace

}  // namespace xinerrortextstest
