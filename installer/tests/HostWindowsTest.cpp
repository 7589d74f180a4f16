/*
 * Checks the mapping between widgets and HWND values and the window functions that work on it.
 * HandleOf gives a widget its handle, WidgetOf and GetDlgItem lead back to widgets and controls,
 * and EnableWindow and ShowWindow leave a record in Calls when they act. The functions take no
 * HostWindows argument, so a HostWindows object must be alive for them to find a window. Message
 * boxes are recorded or really shown, depending on SetRecordMessageBoxes.
 */
#include "installer/host/HostWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget* AddControl(QWidget* parent, int id) {
  auto* control = new QPushButton(parent);
  control->setProperty(HostWindows::kControlIdProperty, id);
  return control;
}

class HostWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    dialog = std::make_unique<QWidget>();
    AddControl(dialog.get(), 64);
    AddControl(new QWidget(dialog.get()), 65);  // a grandchild: not a control of the dialog
    // Without recording, MessageBoxA would show a modal box and wait for someone to close it.
    windows.SetRecordMessageBoxes(true);
  }

  HostWindows windows;
  std::unique_ptr<QWidget> dialog;
};

TEST_F(HostWindowsTest, FindsOnlyDirectChildControls) {
  HWND handle = windows.HandleOf(dialog.get());
  HWND control = GetDlgItem(handle, 64);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(windows.WidgetOf(control)->property(HostWindows::kControlIdProperty).toInt(), 64);
  EXPECT_EQ(GetDlgItem(handle, 64), control);
  EXPECT_EQ(GetDlgItem(handle, 65), nullptr);
  EXPECT_EQ(GetDlgItem(handle, 999), nullptr);
}

TEST_F(HostWindowsTest, UnknownWindowsAreIgnored) {
  auto gone = std::make_unique<QWidget>();
  AddControl(gone.get(), 64);
  // The handle is taken while the widget lives, so the loop below also tries one whose widget is
  // gone.
  HWND goneHandle = windows.HandleOf(gone.get());
  gone.reset();

  for (HWND window : {HWND(nullptr), reinterpret_cast<HWND>(uintptr_t{0x7FFF0001}), goneHandle}) {
    EXPECT_EQ(windows.WidgetOf(window), nullptr);
    EXPECT_EQ(GetDlgItem(window, 64), nullptr);
    EXPECT_EQ(EnableWindow(window, 0), 0);
    EXPECT_EQ(ShowWindow(window, SW_HIDE), 0);
  }
  EXPECT_TRUE(windows.Calls().empty());
}

TEST_F(HostWindowsTest, HandlesAreNeverReused) {
  auto first = std::make_unique<QWidget>();
  HWND firstHandle = windows.HandleOf(first.get());
  first.reset();
  auto second = std::make_unique<QWidget>();
  HWND secondHandle = windows.HandleOf(second.get());
  EXPECT_NE(firstHandle, secondHandle);
  EXPECT_EQ(windows.WidgetOf(firstHandle), nullptr);
  EXPECT_EQ(windows.WidgetOf(secondHandle), second.get());
  EXPECT_EQ(windows.HandleOf(nullptr), nullptr);
}

TEST_F(HostWindowsTest, AnswerWithThePreviousState) {
  HWND control = GetDlgItem(windows.HandleOf(dialog.get()), 64);
  QWidget* widget = windows.WidgetOf(control);

  EXPECT_EQ(EnableWindow(control, 0), 0);  // was enabled
  // isEnabledTo and isHidden look at the control's state below the dialog; isVisible would be
  // false throughout, because the dialog is not shown.
  EXPECT_FALSE(widget->isEnabledTo(dialog.get()));
  EXPECT_EQ(EnableWindow(control, 1), 1);  // was disabled
  EXPECT_TRUE(widget->isEnabledTo(dialog.get()));

  EXPECT_EQ(ShowWindow(control, SW_HIDE), 1);  // was visible
  EXPECT_TRUE(widget->isHidden());
  EXPECT_EQ(ShowWindow(control, SW_SHOW), 0);  // was hidden
  EXPECT_FALSE(widget->isHidden());

  std::vector<WindowCall> expected = {
      {WindowCall::Function::Enable, 64, false}, {WindowCall::Function::Enable, 64, true},
      {WindowCall::Function::Show, 64, false},   {WindowCall::Function::Show, 64, true}};
  EXPECT_EQ(windows.Calls(), expected);
}

TEST_F(HostWindowsTest, IgnoresShowCommandsOtherThanShowAndHide) {
  HWND control = GetDlgItem(windows.HandleOf(dialog.get()), 64);
  for (int command : {-1, 1, 3, 6, 11})
    EXPECT_EQ(ShowWindow(control, command), 0);
  EXPECT_FALSE(windows.WidgetOf(control)->isHidden());
  EXPECT_TRUE(windows.Calls().empty());
}

TEST_F(HostWindowsTest, RecordsMessageBoxesInsteadOfShowingThem) {
  HWND owner = windows.HandleOf(dialog.get());
  // The byte 0xE9 is one character here and comes back as U+00E9, so the text is not read as
  // UTF-8, where that byte alone would be malformed.
  EXPECT_EQ(MessageBoxA(owner, "Caf\xe9 closed", "Message", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);

  // A null owner gives false in the record's last field, and null texts give empty strings.
  std::vector<MessageBoxRecord> expected = {
      {QString::fromUtf8("Caf\u00e9 closed"), "Message", MB_OK, true},
      {QString(), QString(), MB_OK, false}};
  EXPECT_EQ(windows.MessageBoxes(), expected);
}

// The owner of a shown box is destroyed while the box is up: the box ends with
// it, and the call still answers OK, the box's one button.
TEST(HostWindowsShown, ABoxWhoseOwnerIsDestroyedWhileItIsUpEndsWithIt) {
  // Recording is not switched on, so MessageBoxA opens a real box and runs an event loop in which
  // the timers below fire.
  HostWindows windows;
  QPointer<QWidget> owner(new QWidget());
  owner->show();
  bool endedWithIt = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&owner, &endedWithIt] {
    const QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!owner || !box)
      return;
    delete owner.data();
    // box is a QPointer and turns null the moment the box is deleted, so reading it right after
    // the delete shows that the box went with its owner.
    endedWithIt = box.isNull();
  });
  poll.start(10);
  // A box still up after the deadline is closed.
  QTimer::singleShot(5000, &poll, [] {
    // poll is the context object, so a shot still pending when the test ends is dropped with it.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      box->accept();
  });
  EXPECT_EQ(MessageBoxA(windows.HandleOf(owner), "text", "caption", MB_OK), IDOK);
  EXPECT_TRUE(owner.isNull()) << "no box came up";
  EXPECT_TRUE(endedWithIt) << "the box outlived its owner";
}

TEST(HostWindowsAbsent, FunctionsFindNothing) {
  QWidget dialog;
  HWND handle = nullptr;
  {
    HostWindows windows;
    handle = windows.HandleOf(&dialog);
  }
  EXPECT_EQ(HostWindows::Current(), nullptr);
  // The handle outlives its HostWindows. Its widget still exists, yet the functions find nothing,
  // and MessageBoxA answers 0 instead of IDOK.
  EXPECT_EQ(GetDlgItem(handle, 1), nullptr);
  EXPECT_EQ(EnableWindow(handle, 1), 0);
  EXPECT_EQ(ShowWindow(handle, SW_SHOW), 0);
  EXPECT_EQ(MessageBoxA(handle, "text", "caption", MB_OK), 0);
}

} // namespace
