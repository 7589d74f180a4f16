/*
 * Drives report column panes the way a user would, with right clicks, drags and double clicks on a
 * shown splitter, and then reads back the texts, fonts, alignment and focus. Menus and dialogs run
 * modally inside the event that opens them, so a test first queues its answers in ModalSteps, then
 * sends the event, and finally checks that no step was missed. The fixture builds three panes and
 * offers helpers for these gestures, while free functions supply the finders and actions that the
 * steps use. Results are checked after the modal loop has ended.
 */
#include "qtreports/RWColumnEditor.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "qtreports/tests/QtReportsTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>

#include <memory>
#include <string>
#include <vector>

namespace RWDtlEditTest {

using qtrwtest::ModalSteps;

//! The open pop-up menu with the title; null until it shows.
ModalSteps::Find MenuTitled(const char* title) {
  // The lambda keeps the pointer, not a copy of the text, so the title must outlive the queued
  // steps; string literals do. Another menu still being the active popup gives null, the same as
  // no popup at all.
  return [title]() -> QWidget* {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->title() == QLatin1String(title) ? menu : nullptr;
  };
}

//! Clicks the menu's entry with the text; closes the menu when it has none.
ModalSteps::Act ClickEntry(const char* text) {
  // The text is compared with its mnemonic, so "&Fields" matches and "Fields" does not.
  return [text](QWidget* window) {
    auto* menu = static_cast<QMenu*>(window);
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String(text))
        return QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // Reached only when no entry matched. An open menu would keep its modal loop running, and the
    // event that opened it would not return.
    menu->close();
  };
}

// Flattens one menu level into comparable strings: "-" for a separator, the title in brackets for
// a submenu, otherwise the entry text with its ampersand. The Alignment submenu thus reads
// "[Alignment]", and its own entries need a second call.
std::vector<std::string> Entries(const QMenu& menu) {
  std::vector<std::string> entries;
  for (const QAction* action : menu.actions())
    entries.push_back(action->isSeparator() ? "-"
                      : action->menu()      ? "[" + action->menu()->title().toStdString() + "]"
                                            : action->text().toStdString());
  return entries;
}

//! A shown splitter of detail column panes, as a detail row editor holds them.
class RWDtlEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    qtrwtest::Application();
    splitter = std::make_unique<QSplitter>();
    for (const char* text : {"a", "b", "c"}) {
      auto* pane = new RWDtlEdit();
      // The count is read before the pane is added, so the sizes are 9, 10 and 11 points. Distinct
      // sizes let a test tell which pane a font came from. The font is set before the text so that
      // the text is inserted with it.
      pane->setCurrentFont(QFont(QStringLiteral("Liberation Sans"), 9 + int(splitter->count())));
      pane->setText(QLatin1String(text));
      // The splitter becomes the parent and owner of the pane, which is why nothing here deletes
      // the raw pointer.
      splitter->addWidget(pane);
    }
    splitter->resize(600, 60);
    splitter->show();
    splitter->activateWindow();
    // Focus checks need an active window. A fatal failure in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(splitter.get()));
  }
  // Looks the position up in the splitter at each call, so after an insert or delete the same
  // index can mean another pane. An index past the end gives null.
  RWDtlEdit* Pane(int at) const { return qobject_cast<RWDtlEdit*>(splitter->widget(at)); }
  // Joins the texts in splitter order with "|", so an empty pane shows as two bars side by side:
  // "a|b||c" is four panes.
  std::string Texts() const {
    std::string texts;
    for (int at = 0; at < splitter->count(); ++at)
      texts += (at ? "|" : "") + Pane(at)->toPlainText().toStdString();
    return texts;
  }
  //! Right-clicks the pane; its menu runs modally, answered by the steps.
  static void RightClick(RWDtlEdit& pane) {
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
    // The event goes to the viewport, where a scroll area receives its mouse input. sendEvent is
    // synchronous and returns only once the menu has closed.
    QApplication::sendEvent(pane.viewport(), &event);
  }
  //! The pane the window gives the focus to. The window's own focus child is read, not the
  //! application's focus widget: offscreen, the closing menu can leave no window active.
  QWidget* FocusPane() const { return splitter->focusWidget(); }
  //! Runs one entry of the pane's menu (a "Sub/Entry" path goes through a submenu).
  static void Command(RWDtlEdit& pane, const char* entry, const char* submenu = nullptr) {
    // Queued before the right click, because that call blocks while the menu is open. With a
    // submenu, the second step waits for a popup with that title, since the parent menu stays the
    // active popup until the submenu shows.
    ModalSteps steps;
    if (submenu)
      steps.Then(qtrwtest::PopupMenu, ClickEntry(submenu)).Then(MenuTitled(submenu), ClickEntry(entry));
    else
      steps.Then(qtrwtest::PopupMenu, ClickEntry(entry));
    RightClick(pane);
    EXPECT_FALSE(steps.Missed()) << entry;
  }
  //! Sends a drag of the mime data into the pane and, when taken, its drop.
  static bool Drop(RWDtlEdit& pane, const QMimeData& data) {
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane.viewport(), &enter);
    // A refused drag ends here without a drop being sent, as in a real drag. False therefore means
    // that either the drag or the drop was not accepted.
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane.viewport(), &drop);
    return drop.isAccepted();
  }
  static void CursorToEnd(RWDtlEdit& pane) {
    // textCursor() returns a copy, so moving it has no effect on the pane until it is set back.
    QTextCursor cursor = pane.textCursor();
    cursor.movePosition(QTextCursor::End);
    pane.setTextCursor(cursor);
  }

  std::unique_ptr<QSplitter> splitter;
};

TEST_F(RWDtlEditTest, APaneIsAPlainDropTakingEditorWithoutScrollBars) {
  const RWDtlEdit& pane = *Pane(0);
  // Without its own meta-object the class would report the name of its base here, and qobject_cast
  // in Pane() could not tell it from that base.
  EXPECT_STREQ(pane.metaObject()->className(), "RWDtlEdit");
  EXPECT_TRUE(pane.acceptDrops());
  EXPECT_TRUE(pane.isUndoRedoEnabled());
  EXPECT_EQ(pane.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(pane.textInteractionFlags(), Qt::TextEditorInteraction);
  EXPECT_EQ(pane.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(pane.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(RWDtlEditTest, TheContextMenuHoldsTheColumnCommandsAndChecksTheAlignment) {
  // Justified text should tick "&Wrap", the third entry, which gives the checks false, false,
  // true, false below.
  Pane(1)->setAlignment(Qt::AlignJustify);
  std::vector<std::string> main, alignment;
  std::vector<std::string> shortcuts;
  std::vector<bool> checked;
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, [&](QWidget* window) {
    auto* menu = static_cast<QMenu*>(window);
    // The entries are copied out while the menu is open, so the checks after the right click need
    // no menu object.
    main = Entries(*menu);
    for (const QAction* action : menu->actions())
      if (action->menu()) {
        alignment = Entries(*action->menu());
        for (const QAction* entry : action->menu()->actions()) {
          shortcuts.push_back(entry->shortcut().toString().toStdString());
          checked.push_back(entry->isChecked());
        }
      }
    menu->close();
  });
  RightClick(*Pane(1));
  EXPECT_FALSE(steps.Missed());
  // Guards the iterator arithmetic on the next line. Only the last eight entries are compared, so
  // entries ahead of them may vary.
  ASSERT_GE(main.size(), 8u);
  const std::vector<std::string> tail(main.end() - 8, main.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"[Alignment]", "-", "&Set Font", "&Set Text Color", "-", "&Insert Column",
                                            "&Delete Column", "&Fields"}));
  EXPECT_EQ(alignment, (std::vector<std::string>{"&Left Align", "&Right Align", "&Wrap", "&Center"}));
  EXPECT_EQ(shortcuts, (std::vector<std::string>{"Ctrl+L", "Ctrl+R", "Ctrl+W", "Ctrl+E"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true, false}));
}

struct AlignCase {
  const char* entry;
  Qt::Alignment alignment;
};

class RWDtlEditAlignTest : public RWDtlEditTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(RWDtlEditAlignTest, TheAlignmentEntriesAlignTheCursorParagraph) {
  // The pane starts with an alignment other than the expected one: right, or left when right is
  // the target. An entry that did nothing would then fail, even "&Left Align".
  Pane(0)->setAlignment(Qt::AlignRight);
  if (GetParam().alignment == Qt::AlignRight)
    Pane(0)->setAlignment(Qt::AlignLeft);
  Command(*Pane(0), GetParam().entry, "Alignment");
  EXPECT_EQ(Pane(0)->alignment(), GetParam().alignment);
}

// The comparison takes the whole flag value. Qt::AlignCenter combines horizontal and vertical
// centring, so a pane that stored only AlignHCenter would not match.
const AlignCase kAlignCases[] = {
    {"&Left Align", Qt::AlignLeft},
    {"&Right Align", Qt::AlignRight},
    {"&Wrap", Qt::AlignJustify},
    {"&Center", Qt::AlignCenter},
};
INSTANTIATE_TEST_SUITE_P(Entries, RWDtlEditAlignTest, ::testing::ValuesIn(kAlignCases));

TEST_F(RWDtlEditTest, InsertColumnPutsAnEmptyPaneWithTheFontRightAfterAndFocusesIt) {
  // Pane 1 has 10 points while its neighbours have 9 and 11, so a font taken from the wrong pane
  // would show.
  const QFont font = Pane(1)->currentFont();
  Command(*Pane(1), "&Insert Column");
  ASSERT_EQ(splitter->count(), 4);
  EXPECT_EQ(Texts(), "a|b||c");
  EXPECT_EQ(Pane(2)->currentFont(), font);
  EXPECT_EQ(FocusPane(), Pane(2));
}

TEST_F(RWDtlEditTest, DeleteColumnFocusesTheNextPaneOfTheFirstAndThePreviousOfTheOthers) {
  // The command destroys the pane, and a QPointer turns null when that happens, where a raw
  // pointer would dangle.
  QPointer<RWDtlEdit> first = Pane(0);
  Command(*first, "&Delete Column");
  EXPECT_EQ(Texts(), "b|c");
  EXPECT_EQ(FocusPane(), Pane(0));
  // Waiting runs the event loop, so a deletion deferred to a later event also counts.
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
  // After the first deletion the order is "b|c", so index 1 is now c, and the focus must go back
  // to b.
  Command(*Pane(1), "&Delete Column");
  EXPECT_EQ(Texts(), "b");
  EXPECT_EQ(FocusPane(), Pane(0));
}

TEST_F(RWDtlEditTest, DeletingTheOnlyPaneKeepsIt) {
  // Deleting from the back keeps the lower index valid. With pane 1 deleted first, c would move to
  // index 1, Pane(2) would be null, and two panes would remain.
  delete Pane(2);
  delete Pane(1);
  Command(*Pane(0), "&Delete Column");
  EXPECT_EQ(Texts(), "a");
}

TEST_F(RWDtlEditTest, AFieldDropGoesInBracesAtTheCursorUnlessTheLineHoldsABrace) {
  QMimeData field;
  field.setText(QStringLiteral("Orders.Total"));
  Pane(0)->setPlainText(QStringLiteral("Sum "));
  CursorToEnd(*Pane(0));
  // Drop() aims at point (2, 2), near the start of the text, yet the field is expected after "Sum
  // ". The insertion follows the text cursor, not the mouse position.
  EXPECT_TRUE(Drop(*Pane(0), field));
  EXPECT_EQ(Pane(0)->toPlainText(), QStringLiteral("Sum {Orders.Total}"));

  // The line already has an opening brace, so the name goes in bare, giving "{ Orders.Total"
  // rather than a nested pair.
  Pane(1)->setPlainText(QStringLiteral("{ "));
  CursorToEnd(*Pane(1));
  EXPECT_TRUE(Drop(*Pane(1), field));
  EXPECT_EQ(Pane(1)->toPlainText(), QStringLiteral("{ Orders.Total"));

  QMimeData empty;
  empty.setText(QString());
  Pane(2)->clear();
  EXPECT_TRUE(Drop(*Pane(2), empty));
  EXPECT_EQ(Pane(2)->toPlainText(), QStringLiteral("{}"));
}

TEST_F(RWDtlEditTest, ADragWithoutPlainTextIsRefused) {
  QMimeData data;
  // Only a custom format is set, so the data has no plain text. Drop() must stop at the drag enter
  // event.
  data.setData(QStringLiteral("application/rpt_line"), QByteArray("1"));
  EXPECT_FALSE(Drop(*Pane(0), data));
  EXPECT_EQ(Pane(0)->toPlainText(), QStringLiteral("a"));
}

TEST_F(RWDtlEditTest, SetFontGivesTheWholeTextTheFontAndClearsTheSelection) {
  RWDtlEdit& pane = *Pane(0);
  pane.setPlainText(QStringLiteral("one two"));
  const QFont chosen(QStringLiteral("Liberation Serif"), 15);
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, ClickEntry("&Set Font")).Then(qtrwtest::Modal<QFontDialog>, [&](QWidget* window) {
    auto* dialog = static_cast<QFontDialog*>(window);
    dialog->setCurrentFont(chosen);
    dialog->accept();
  });
  RightClick(pane);
  EXPECT_FALSE(steps.Missed());
  EXPECT_FALSE(pane.textCursor().hasSelection());
  // "one two" has seven characters, so position 7 is the end of the text.
  EXPECT_EQ(pane.textCursor().position(), 7);
  QTextCursor start(pane.document());
  // A cursor's charFormat() describes the character before it, so one step forward reads the
  // format of the first letter. That shows the font reached the start of the text and not just the
  // cursor's place.
  start.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(start.charFormat().font().family(), chosen.family());
  EXPECT_EQ(start.charFormat().font().pointSize(), 15);
  EXPECT_EQ(pane.currentFont().pointSize(), 15);
}

TEST_F(RWDtlEditTest, SetTextColorColoursTheWholeTextAndKeepsItSelected) {
  RWDtlEdit& pane = *Pane(0);
  pane.setPlainText(QStringLiteral("one two"));
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, ClickEntry("&Set Text Color")).Then(qtrwtest::Modal<QColorDialog>, [](QWidget* window) {
    auto* dialog = static_cast<QColorDialog*>(window);
    dialog->setCurrentColor(QColor(200, 10, 20));
    dialog->accept();
  });
  RightClick(pane);
  EXPECT_FALSE(steps.Missed());
  // Unlike the font command, which drops the selection, the colour command leaves all the text
  // selected.
  EXPECT_EQ(pane.textCursor().selectedText(), QStringLiteral("one two"));
  EXPECT_EQ(pane.textColor(), QColor(200, 10, 20));
}

TEST_F(RWDtlEditTest, CancelledFontAndColourDialogsChangeNothing) {
  RWDtlEdit& pane = *Pane(1);
  const QFont font = pane.currentFont();
  const QColor color = pane.textColor();
  for (const char* entry : {"&Set Font", "&Set Text Color"}) {
    ModalSteps steps;
    // The finder accepts whichever dialog is modal, so the same step serves both the font and the
    // colour dialog.
    steps.Then(qtrwtest::PopupMenu, ClickEntry(entry)).Then([] { return QApplication::activeModalWidget(); },
                                                            qtrwtest::PressEscape);
    RightClick(pane);
    EXPECT_FALSE(steps.Missed()) << entry;
  }
  EXPECT_EQ(pane.currentFont(), font);
  EXPECT_EQ(pane.textColor(), color);
  EXPECT_FALSE(pane.textCursor().hasSelection());
}

//! Double-clicks the pane; the column editor it opens is answered by the act.
void DoubleClick(RWDtlEdit& pane, const std::function<void(RWColumnEditor&)>& act) {
  ModalSteps steps;
  // The act is held by reference, which is sound because the steps end with this function. The act
  // must close the dialog itself, by OK, reject or Escape, or the double click does not return.
  steps.Then(qtrwtest::Modal<RWColumnEditor>, [&act](QWidget* window) { act(*static_cast<RWColumnEditor*>(window)); });
  QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(steps.Missed());
}

void PressOk(RWColumnEditor& dialog) {
  // A real click on the button also exercises the link from the button box to the dialog, which
  // calling accept() would bypass.
  QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TEST_F(RWDtlEditTest, TheColumnEditorFormHasItsWidgetsTextsAndRanges) {
  DoubleClick(*Pane(0), [](RWColumnEditor& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Column Editor"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("RWColumnEditor"));
    EXPECT_EQ(dialog.size(), QSize(455, 316));
    EXPECT_EQ(dialog.columnText->geometry(), QRect(30, 150, 401, 121));
    EXPECT_EQ(dialog.fontComboBox->geometry(), QRect(130, 50, 151, 20));
    EXPECT_EQ(dialog.label_3->text(), QStringLiteral("Report Column:"));
    EXPECT_EQ(dialog.label_3->buddy(), dialog.columnText);
    QStringList entries;
    for (int at = 0; at < dialog.colAlign->count(); ++at)
      entries << dialog.colAlign->itemText(at);
    EXPECT_EQ(entries, (QStringList{"Left", "Right", "Center", "Wrap"}));
    EXPECT_EQ(dialog.fontSize->minimum(), 6);
    EXPECT_EQ(dialog.fontSize->maximum(), 48);
    dialog.reject();
  });
}

TEST_F(RWDtlEditTest, TheColumnEditorLoadsThePaneAndWritesItsChoicesBackOnOk) {
  RWDtlEdit& pane = *Pane(0);
  QFont bold(QStringLiteral("Liberation Sans"), 12);
  bold.setBold(true);
  pane.setCurrentFont(bold);
  pane.setPlainText(QStringLiteral("{Orders.Total}"));
  // Alignment belongs to the paragraph, so it is set after the text that replaces the paragraph,
  // while the font is set before the text so that the text takes it.
  pane.setAlignment(Qt::AlignJustify);
  DoubleClick(pane, [](RWColumnEditor& dialog) {
    EXPECT_EQ(dialog.columnText->toPlainText(), QStringLiteral("{Orders.Total}"));
    EXPECT_EQ(dialog.colAlign->currentText(), QStringLiteral("Wrap"));
    EXPECT_EQ(dialog.fontComboBox->currentText(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(dialog.fontBold->isChecked());
    EXPECT_FALSE(dialog.fontItalics->isChecked());
    EXPECT_EQ(dialog.fontSize->value(), 12);
    // Bold was loaded as checked, so this click turns it off, while the next one turns underline
    // on. Both directions of a toggle are written back.
    QTest::mouseClick(dialog.fontBold, Qt::LeftButton);
    QTest::mouseClick(dialog.fontUnderline, Qt::LeftButton);
    // Index 2 is "Center" in this box, whose order is Left, Right, Center, Wrap. The pane's menu
    // has Wrap third instead, so indexes cannot be shared between the two.
    dialog.colAlign->setCurrentIndex(2);
    // Selecting the old value first makes the typed "10" replace the 12 instead of being added to
    // it.
    dialog.fontSize->selectAll();
    QTest::keyClicks(dialog.fontSize, QStringLiteral("10"));
    dialog.columnText->selectAll();
    // Typed markup must come back letter for letter. If the pane took it as rich text,
    // toPlainText() would give just "x".
    QTest::keyClicks(dialog.columnText, QStringLiteral("<b>x</b>"));
    PressOk(dialog);
  });
  EXPECT_EQ(pane.toPlainText(), QStringLiteral("<b>x</b>"));
  EXPECT_EQ(pane.alignment(), Qt::AlignCenter);
  EXPECT_FALSE(pane.currentFont().bold());
  EXPECT_TRUE(pane.currentFont().underline());
  EXPECT_EQ(pane.currentFont().pointSize(), 10);
  EXPECT_EQ(pane.currentFont().family(), QStringLiteral("Liberation Sans"));
}

TEST_F(RWDtlEditTest, TheColumnEditorKeepsAStoredFamilyTheFontBoxLacks) {
  RWDtlEdit& pane = *Pane(0);
  pane.setCurrentFont(QFont(QStringLiteral("Arial"), 10));
  pane.setPlainText(QStringLiteral("x"));
  DoubleClick(pane, [](RWColumnEditor& dialog) {
    // No entry is selected when the box does not list the family, so this expects a system without
    // Arial. OK must then leave the family alone; family() returns the requested name, not that of
    // a substitute font.
    EXPECT_EQ(dialog.fontComboBox->currentIndex(), -1);
    PressOk(dialog);
  });
  EXPECT_EQ(pane.currentFont().family(), QStringLiteral("Arial"));
}

TEST_F(RWDtlEditTest, CancellingTheColumnEditorLeavesThePane) {
  RWDtlEdit& pane = *Pane(0);
  pane.setAlignment(Qt::AlignRight);
  DoubleClick(pane, [](RWColumnEditor& dialog) {
    // Text and alignment are both changed before Escape, so an edit written through early would
    // show up in the pane.
    dialog.columnText->selectAll();
    QTest::keyClicks(dialog.columnText, QStringLiteral("changed"));
    dialog.colAlign->setCurrentIndex(0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(pane.toPlainText(), QStringLiteral("a"));
  EXPECT_EQ(pane.alignment(), Qt::AlignRight);
}

TEST_F(RWDtlEditTest, TheColumnEditorMenuOutsideTheTextAddsFields) {
  DoubleClick(*Pane(0), [](RWColumnEditor& dialog) {
    std::vector<std::string> entries;
    // A second set of steps, nested in the act that answers the dialog, because the menu opens its
    // own modal loop on top of the dialog's.
    ModalSteps steps;
    steps.Then(qtrwtest::PopupMenu, [&entries](QWidget* window) {
      entries = Entries(*static_cast<QMenu*>(window));
      for (const QAction* action : static_cast<QMenu*>(window)->actions())
        if (action->text() == QStringLiteral("&Fields")) {
          EXPECT_EQ(action->statusTip(), QStringLiteral("Show table fields"));
        }
      window->close();
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, dialog.mapToGlobal(at));
    // Sent to the dialog itself rather than to its text box, so it is the form's own menu that
    // opens.
    QApplication::sendEvent(&dialog, &event);
    EXPECT_FALSE(steps.Missed());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "&Fields");
    dialog.reject();
  });
}

} // namespace RWDtlEditTest
