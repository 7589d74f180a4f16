// Edit keys for Qt windows: the focused editor takes the standard edit keys;
// without one the active window's actions with the shortcut are triggered.
#include "framework/XiEditKeys.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class XiEditKeysTest : public ::testing::Test {
protected:
  void SetUp() override {
    (void)XiFrameworkTestApplication();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    line_ = new QLineEdit(QStringLiteral("hello world"));
    text_ = new QTextEdit(QStringLiteral("some text"));
    button_ = new QPushButton(QStringLiteral("b"));
    layout->addWidget(line_);
    layout->addWidget(text_);
    layout->addWidget(button_);
    // Two actions share the copy shortcut, so a count of 2 tells triggering all of them from
    // triggering just the first.
    for (int i = 0; i < 2; ++i) {
      auto* action = new QAction(window_.get());
      action->setShortcut(QKeySequence(QKeySequence::Copy));
      QObject::connect(action, &QAction::triggered, [this] { ++triggered_; });
      window_->addAction(action);
    }
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
  }
  // A failed ASSERT leaves this function but not the calling test, which then goes on with its own
  // checks.
  void Focus(QWidget* widget) {
    widget->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window_->focusWidget(), widget);
    ASSERT_EQ(QApplication::activeWindow(), window_.get());
  }

  // The sole owner: the layout makes the three widgets children of the window, so the plain
  // pointers below are valid as long as it lives.
  std::unique_ptr<QWidget> window_;
  QLineEdit* line_ = nullptr;
  QTextEdit* text_ = nullptr;
  QPushButton* button_ = nullptr;
  int triggered_ = 0;
};

TEST_F(XiEditKeysTest, CopyInALineEditorCopiesItsSelectionAndTriggersNoAction) {
  Focus(line_);
  line_->setSelection(0, 5);
  // A known text goes in first, so "hello", characters 0 to 4 of the line, can only have come from
  // the key.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  SendEditKeyToQt(QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
  EXPECT_EQ(triggered_, 0);
}

TEST_F(XiEditKeysTest, ANonEditKeyInATextEditorDoesNothing) {
  Focus(text_);
  text_->selectAll();
  SendEditKeyToQt(QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(text_->toPlainText(), QStringLiteral("some text"));
  // The same selection is now cut, which shows that the editor did have focus and selected text
  // when Ctrl+Q left it unchanged.
  SendEditKeyToQt(QKeySequence(QKeySequence::Cut));
  EXPECT_EQ(text_->toPlainText(), QString());
  EXPECT_EQ(triggered_, 0);
}

TEST_F(XiEditKeysTest, WithoutAnEditorEveryActionWithTheShortcutIsTriggered) {
  Focus(button_);
  SendEditKeyToQt(QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(triggered_, 2);
  // No action has the paste shortcut, so the count stays at 2.
  SendEditKeyToQt(QKeySequence(QKeySequence::Paste));
  EXPECT_EQ(triggered_, 2);
}

} // namespace
