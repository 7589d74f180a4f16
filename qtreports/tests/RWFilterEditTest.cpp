/*
 * Drives a filter text edit, its modal dialog and the "&Fields" menu entry with simulated mouse,
 * key, drag and menu events. A menu or dialog blocks its caller, so a test queues the answers in a
 * ModalSteps object first, then sends the event, and checks Missed() afterwards to be sure the
 * answers ran. One fixture shows a lone edit for drops, its menu and text round trips. The other
 * puts edits inside a designer window and watches whether its TableFields dock gets shown.
 */
#include "qtreports/KRRW.h"
#include "qtreports/RWColumnEditor.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWFilterEdit.h"
#include "qtreports/RWFilterEditor.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

namespace RWFilterEditTest {

using qtrwtest::ModalSteps;

//! Right-clicks the widget (a text edit's viewport or a dialog); its menu
//! runs modally, answered by steps made before.
void RightClick(QWidget& widget) {
  const QPoint at(5, 5);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
  // sendEvent delivers at once, so the menu opens and closes inside this call and its answer must
  // already be queued.
  QApplication::sendEvent(&widget, &event);
}

QAction* Entry(QWidget* window, const char* text) {
  // The match is exact and includes the mnemonic mark: "&Fields" is found, "Fields" is not.
  for (QAction* action : static_cast<QMenu*>(window)->actions())
    if (action->text() == QLatin1String(text))
      return action;
  return nullptr;
}

//! Clicks the menu's entry with the text; closes the menu when it has none.
ModalSteps::Act ClickEntry(const char* text) {
  // The act keeps the pointer, not a copy of the text, so pass a string that outlives the steps,
  // such as a literal.
  return [text](QWidget* window) {
    auto* menu = static_cast<QMenu*>(window);
    if (QAction* action = Entry(window, text))
      return QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // Without this a missing entry would leave the menu's modal loop running and the test hanging.
    menu->close();
  };
}

class RWFilterEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Qt needs the application object before the first widget is built.
    qtrwtest::Application();
    edit = std::make_unique<RWFilterEdit>();
    edit->resize(300, 80);
    edit->show();
    edit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
  }
  //! Double-clicks the edit; the dialog it opens is answered by the act.
  void DoubleClick(const std::function<void(RWFilterEditor&)>& act) {
    // The act may be held by reference because it runs inside the double click below, before this
    // method returns.
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<RWFilterEditor>,
               [&act](QWidget* window) { act(*static_cast<RWFilterEditor*>(window)); });
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    // If no dialog came up, the expectations inside the act never ran; this check turns that into
    // a failure.
    EXPECT_FALSE(steps.Missed());
  }

  std::unique_ptr<RWFilterEdit> edit;
};

// The caret stands after "a = " while the drop lands at (1, 1), near the start of the text.
// Inserting at the mouse position would put the field before or inside "a = ".
TEST_F(RWFilterEditTest, ADropGoesInAtTheCaretWhereverItIsReleased) {
  edit->setPlainText(QStringLiteral("a = "));
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  QMimeData data;
  data.setText(QStringLiteral("{Orders.Total}"));
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(edit->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(edit->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("a = {Orders.Total}"));
}

TEST_F(RWFilterEditTest, ADragWithoutPlainTextIsRefused) {
  // The widget does take drops in general, so the refusal below is due to the data's format.
  EXPECT_TRUE(edit->acceptDrops());
  QMimeData data;
  data.setData(QStringLiteral("application/rpt_line"), QByteArray("1"));
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(edit->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(RWFilterEditTest, TheMenuIsTheStandardTextMenuWithFields) {
  std::string last;
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, [&last](QWidget* window) {
    // The text is copied out while the menu is open, since its actions may be gone once it closes.
    last = static_cast<QMenu*>(window)->actions().back()->text().toStdString();
    window->close();
  });
  RightClick(*edit->viewport());
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(last, "&Fields");
}

struct TextCase {
  const char* text;
};

class RWFilterEditTextTest : public RWFilterEditTest, public ::testing::WithParamInterface<TextCase> {};

// Text that looks like markup must pass both ways unchanged: "a<b>c" is shown as it is, and typing
// " <i>" at its end gives "a<b>c <i>". Loading or returning it as HTML would swallow the tags.
TEST_P(RWFilterEditTextTest, TheDialogShowsAndReturnsTheTextAsPlainText) {
  const QString text = QString::fromLatin1(GetParam().text);
  edit->setPlainText(text);
  DoubleClick([&text](RWFilterEditor& dialog) {
    EXPECT_EQ(dialog.filterText->toPlainText(), text);
    dialog.filterText->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.filterText, QStringLiteral(" <i>"));
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(edit->toPlainText(), text + QStringLiteral(" <i>"));
}

// Covers a stray tag, a full HTML opening, a line break and empty text, which comes back as just "
// <i>".
const TextCase kTextCases[] = {
    {"a<b>c"},
    {"<!DOCTYPE html><p>x</p>"},
    {"Orders.Total > 10\nand Orders.Paid"},
    {""},
};
INSTANTIATE_TEST_SUITE_P(Texts, RWFilterEditTextTest, ::testing::ValuesIn(kTextCases));

TEST_F(RWFilterEditTest, CancellingTheDialogKeepsTheText) {
  edit->setPlainText(QStringLiteral("x > 1"));
  DoubleClick([](RWFilterEditor& dialog) {
    dialog.filterText->selectAll();
    QTest::keyClicks(dialog.filterText, QStringLiteral("changed"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("x > 1"));
}

TEST_F(RWFilterEditTest, TheDialogHasItsTitleLabelAndFieldsMenu) {
  DoubleClick([](RWFilterEditor& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Column Editor"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("RWFilterEditor"));
    EXPECT_EQ(dialog.size(), QSize(455, 316));
    EXPECT_EQ(dialog.label_3->text(), QStringLiteral("Filter / Script:"));
    EXPECT_EQ(dialog.label_3->buddy(), dialog.filterText);
    EXPECT_EQ(dialog.filterText->geometry(), QRect(30, 30, 401, 241));
    std::string tip;
    // A second set of steps answers the menu while the outer step is still inside the dialog's
    // act.
    ModalSteps steps;
    steps.Then(qtrwtest::PopupMenu, [&tip](QWidget* window) {
      const QAction* last = static_cast<QMenu*>(window)->actions().back();
      tip = last->text().toStdString() + "|" + last->statusTip().toStdString();
      window->close();
    });
    RightClick(dialog);
    EXPECT_FALSE(steps.Missed());
    EXPECT_EQ(tip, "&Fields|Show table fields");
    // Ends the dialog's modal loop, so that the double click can return.
    dialog.reject();
  });
}

//! The editors' "&Fields" entries reach the designer window above their row
//! editor frame, as the layout tree holds it.
class RWEditorFieldsTest : public qtrwtest::DesignerReportTest {
protected:
  void SetUp() override {
    window = WindowOnNewDetail();
    ASSERT_EQ(XiRwLineKindOf(TreeModel::lineOf(window->view->currentIndex())), XiRwLineKind::Detail);
    // Parenting the frame to the view's viewport puts the window among its ancestors, and the
    // window then owns the frame and the edits placed in it.
    frame = new QFrame(window->view->viewport());
    // The dock starts hidden, so finding it shown later proves that the entry worked.
    window->TableFields->hide();
  }
  // The QPointer is null if the window is already gone, and deleting null does nothing.
  void TearDown() override { delete window.data(); }
  //! Runs "&Fields" from the dialog the double click on the edit opens.
  static void FieldsOfDialog(QTextEdit& edit) {
    ModalSteps steps;
    // Accepts whichever modal widget is active, because the filter edit and the column pane share
    // this helper.
    steps.Then([] { return QApplication::activeModalWidget(); }, [](QWidget* dialog) {
      ModalSteps inner;
      inner.Then(qtrwtest::PopupMenu, ClickEntry("&Fields"));
      RightClick(*dialog);
      EXPECT_FALSE(inner.Missed());
      static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(steps.Missed());
  }
  static void FieldsOfMenu(QTextEdit& edit) {
    ModalSteps steps;
    steps.Then(qtrwtest::PopupMenu, ClickEntry("&Fields"));
    RightClick(*edit.viewport());
    EXPECT_FALSE(steps.Missed());
  }

  QPointer<KRRW> window;
  QFrame* frame = nullptr;
};

TEST_F(RWEditorFieldsTest, AFilterEditAndItsDialogShowTheFieldsDock) {
  auto* edit = new RWFilterEdit(frame);
  FieldsOfMenu(*edit);
  EXPECT_FALSE(window->TableFields->isHidden());
  // Hidden again, so that the dialog's entry has to show the dock by itself.
  window->TableFields->hide();
  FieldsOfDialog(*edit);
  EXPECT_FALSE(window->TableFields->isHidden());
}

TEST_F(RWEditorFieldsTest, AColumnPaneAndItsDialogShowTheFieldsDock) {
  // Here a splitter stands between pane and frame, one parent more than for the filter edit.
  auto* splitter = new QSplitter(frame);
  auto* pane = new RWDtlEdit(splitter);
  splitter->addWidget(pane);
  FieldsOfMenu(*pane);
  EXPECT_FALSE(window->TableFields->isHidden());
  window->TableFields->hide();
  FieldsOfDialog(*pane);
  EXPECT_FALSE(window->TableFields->isHidden());
}

TEST_F(RWEditorFieldsTest, AnEditWithoutTheWindowAboveDoesNothing) {
  // This edit has no parent, so no designer window can be reached from it, although one is open.
  RWFilterEdit loose;
  FieldsOfMenu(loose);
  EXPECT_TRUE(window->TableFields->isHidden());
}

} // namespace RWFilterEditTest
