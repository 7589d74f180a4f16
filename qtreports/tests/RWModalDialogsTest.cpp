#include "qtreports/RWModalDialogs.h"

#include "qtreports/KRRW.h"
#include "qtreports/RWColumnEditor.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWFilterEditor.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QTextEdit>

namespace RWModalDialogsTest {

using qtrwtest::ModalSteps;

//! A command of the designer that opens a dialog over the window (or one of its panes).
struct WindowGoneCase {
  const char* name;
  const char* slot;   //!< the window's slot that runs the command
  bool changed;       //!< whether the report counts as changed first (the save question)
  bool onPane;        //!< whether the slot is the current row's first column pane's
};

const WindowGoneCase kWindowGoneCases[] = {
    {"OpenFile", "reportOpen", false, false},
    {"SaveQuestion", "reportNew", true, false},
    {"SaveAs", "reportSaveAs", false, false},
    {"Save", "reportSave", false, false},
    {"Preview", "reportPreview", false, false},
    {"Print", "reportPrint", false, false},
    {"PrintPdf", "reportPrintPDF", false, false},
    {"Settings", "reportSettings", false, false},
    {"LineProperties", "lineProperties", false, false},
    {"PreviewHeaderName", "setPreviewHeader", false, false},
    {"QueryName", "changeQueryName", false, false},
    {"ColumnFont", "setSelFont", false, true},
    {"ColumnColour", "setSelColor", false, true},
};

class RWDesignerGoneTest : public qtrwtest::DesignerReportTest,
                           public ::testing::WithParamInterface<WindowGoneCase> {};

// The designer window is destroyed while the dialog of one of its commands is
// up (a posted close, the end of the program): the dialog ends with it, and the
// command touches nothing of the window afterwards.
TEST_P(RWDesignerGoneTest, ADialogWhoseDesignerIsDestroyedWhileItRunsEndsWithIt) {
  const WindowGoneCase& test = GetParam();
  QPointer<KRRW> window(WindowOnNewDetail());
  window->reportChanged = test.changed;
  QObject* receiver = window.data();
  if (test.onPane)
    receiver = CurrentFirstPane(*window);
  ASSERT_NE(receiver, nullptr);
  bool endedWithIt = false;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QDialog>, [&window, &endedWithIt](QWidget* dialog) {
    const QPointer<QWidget> shown(dialog);
    delete window.data();
    endedWithIt = shown.isNull();
  });
  ASSERT_TRUE(QMetaObject::invokeMethod(receiver, test.slot));
  EXPECT_FALSE(steps.Missed()) << "no dialog came up";
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(endedWithIt) << "the dialog outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Commands, RWDesignerGoneTest, ::testing::ValuesIn(kWindowGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A context menu of the designer: on the window itself or on the current row's first column pane.
struct MenuGoneCase {
  const char* name;
  bool onPane;
};

const MenuGoneCase kMenuGoneCases[] = {{"Window", false}, {"ColumnPane", true}};

class RWDesignerMenuGoneTest : public qtrwtest::DesignerReportTest,
                               public ::testing::WithParamInterface<MenuGoneCase> {};

TEST_P(RWDesignerMenuGoneTest, AContextMenuWhoseDesignerIsDestroyedWhileItIsOpenEndsWithIt) {
  QPointer<KRRW> window(WindowOnNewDetail());
  QWidget* receiver = GetParam().onPane ? static_cast<QWidget*>(CurrentFirstPane(*window)) : window.data();
  ASSERT_NE(receiver, nullptr);
  bool endedWithIt = false;
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, [&window, &endedWithIt](QWidget* menu) {
    const QPointer<QWidget> shown(menu);
    delete window.data();
    endedWithIt = shown.isNull();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), receiver->mapToGlobal(QPoint(5, 5)));
  (void)QApplication::sendEvent(receiver, &event);
  EXPECT_FALSE(steps.Missed()) << "no menu came up";
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(endedWithIt) << "the menu outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Menus, RWDesignerMenuGoneTest, ::testing::ValuesIn(kMenuGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A standard dialog over a window; its answer once the window went during the run.
struct DialogGoneCase {
  const char* name;
  bool (*run)(QWidget* parent); //!< runs the dialog; whether it answered as cancelled
};

const DialogGoneCase kDialogGoneCases[] = {
    {"OpenFile", [](QWidget* parent) { return rwdialogs::OpenFileName(parent, "Open", "*").isEmpty(); }},
    {"SaveFile", [](QWidget* parent) { return rwdialogs::SaveFileName(parent, "Save", "*").isEmpty(); }},
    {"Colour", [](QWidget* parent) { return !rwdialogs::Color(Qt::red, parent).isValid(); }},
    {"Font", [](QWidget* parent) { return !rwdialogs::Font(QFont(), parent).has_value(); }},
    {"Inform",
     [](QWidget* parent) {
       rwdialogs::Inform(parent, "Note", "The window goes while this is up");
       return true;
     }},
    {"Column",
     [](QWidget* parent) {
       QTextEdit column(QStringLiteral("{Orders.Id}"));
       return !RWColumnEditor::editColumn(&column, parent) && column.toPlainText() == "{Orders.Id}";
     }},
    {"Filter",
     [](QWidget* parent) {
       QTextEdit filter(QStringLiteral("{Orders.Id} > 1"));
       return RWFilterEditor::editFilter(&filter, parent) && filter.toPlainText() == "{Orders.Id} > 1";
     }},
};

class RWDialogOwnerGoneTest : public qtrwtest::DesignerReportTest,
                              public ::testing::WithParamInterface<DialogGoneCase> {};

TEST_P(RWDialogOwnerGoneTest, ADialogWhoseParentIsDestroyedWhileItRunsEndsWithItAsCancelled) {
  QPointer<QWidget> parent(new QWidget());
  parent->show();
  bool endedWithIt = false;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QDialog>, [&parent, &endedWithIt](QWidget* dialog) {
    const QPointer<QWidget> shown(dialog);
    delete parent.data();
    endedWithIt = shown.isNull();
  });
  EXPECT_TRUE(GetParam().run(parent));
  EXPECT_FALSE(steps.Missed()) << "no dialog came up";
  EXPECT_TRUE(parent.isNull());
  EXPECT_TRUE(endedWithIt) << "the dialog outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RWDialogOwnerGoneTest, ::testing::ValuesIn(kDialogGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace RWModalDialogsTest
