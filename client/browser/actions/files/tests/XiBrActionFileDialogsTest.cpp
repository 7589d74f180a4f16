// The file, folder and colour dialog actions offscreen, answered from a timer
// inside the dialog's own loop: what the dialog is given (its folder, file,
// filter, mode and overwrite question), what the variable receives, that a
// cancel leaves it alone, that the current directory is the one from before
// the dialog, and that black is handed back as 0x1000000.
#include "client/browser/actions/files/XiBrActionFileDialogs.h"

#include "client/browser/actions/tests/FileActionSupport.h"
#include "client/browser/actions/tests/ModalBoxSupport.h"
#include "host/tests/XinFileDialogChoice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace xibractionfiledialogstest {

namespace {

using bractiontest::OnNextModal;

// Each dialog test registers its answer with OnNextModal before it runs the statement, because the
// run does not return until the dialog closes. The answers copy what they see into locals, which
// are compared afterwards. Path is PathOf as a QString, for comparison with Qt's own values.
class XiBrActionFileDialogsTest : public fileactiontest::FileActionTest {
protected:
  QString Path(const char* name) const { return QString::fromStdString(PathOf(name)); }
};

TEST_F(XiBrActionFileDialogsTest, AnOpenDialogStartsOnThePathAndHandsBackTheChoice) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  Write("sub/a.txt", "a");
  Write("sub/b.txt", "b");
  Set("Line", XiValue::InitFromText(Path("sub/a.txt").toLocal8Bit().constData()));
  QString folder, title;
  QStringList filters, proposed;
  // Starts as the opposite of the expected mode, so the check fails if the answer did not run.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    folder = dialog->directory().absolutePath();
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    proposed = dialog->selectedFiles();
    mode = dialog->acceptMode();
    (void)QDir::setCurrent(Path("sub")); // where the user went does not stay
    XinChooseInFileDialog(dialog, Path("sub/b.txt"));
    // QFileDialog declares accept() protected while QDialog has it public, so the call goes
    // through the base. It is virtual, and the file dialog's own accept still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  // Read before the dialog opens. The answer then moves the process into "sub", so the last check
  // holds if the action itself puts the directory back.
  const std::string before = QDir::currentPath().toStdString();
  EXPECT_TRUE(RunForFlag("GetFileName { Path( Line ) Title( \"Pick\" ) Filter( \"Texts|*.txt|All|*.*|\" ) "
                         "Open( true ) }"));
  EXPECT_EQ(folder, QDir(Path("sub")).absolutePath());
  EXPECT_EQ(title, "Pick");
  // The filter text is read in pairs of label and pattern: "Texts" with "*.txt", then "All" with
  // "*.*". The closing bar adds no third entry.
  EXPECT_EQ(filters, (QStringList{"Texts (*.txt)", "All (*.*)"}));
  EXPECT_EQ(proposed, QStringList{Path("sub/a.txt")});
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(Text("Line"), PathOf("sub/b.txt"));
  EXPECT_EQ(QDir::currentPath().toStdString(), before);
}

TEST_F(XiBrActionFileDialogsTest, ACancelAnswersFalseAndKeepsTheVariable) {
  Set("Line", XiValue::InitFromText("kept.txt"));
  OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  // Starts true, so a false afterwards was written by the action and is not a leftover. Run hands
  // its answer back through this value although it is declared const.
  const XiValue result = XiValue::InitFromBool(1);
  (void)Run("GetFileName { Path( Line ) }", result);
  EXPECT_FALSE(result.AsBool());
  EXPECT_EQ(Text("Line"), "kept.txt");
}

TEST_F(XiBrActionFileDialogsTest, ABareNameStartsInTheCurrentFolderUnlessAFolderIsGiven) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("other"));
  Set("Line", XiValue::InitFromText("new.txt"));
  QString first, second;
  bool asks = false;
  QString suffix;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    first = dialog->directory().absolutePath();
    // The Qt option is the negative one, so asking is its absence. This first run gives no
    // NoOverwritePrompt and no Open, which yields a save dialog that asks.
    asks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    suffix = dialog->defaultSuffix();
    dialog->reject();
  });
  (void)Run("GetFileName { Path( Line ) DefaultExtension( \"*.log\" ) }");
  EXPECT_EQ(first, QDir::current().absolutePath());
  EXPECT_TRUE(asks) << "a save dialog asks before overwriting without the argument";
  EXPECT_EQ(suffix, "log") << "the part after the dot";
  bool kept = false;
  // The first dialog was rejected, so Line still holds the bare "new.txt" here. What differs in
  // this run is the Folder argument, which moves the start from the current directory to "other".
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    second = dialog->directory().absolutePath();
    kept = dialog->testOption(QFileDialog::DontConfirmOverwrite);
    XinChooseInFileDialog(dialog, Path("other/new.txt"));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_TRUE(RunForFlag("GetFileName { Path( Line ) Folder( \"" + PathOf("other") + "\" ) NoOverwritePrompt( true ) }"));
  EXPECT_EQ(second, Path("other"));
  EXPECT_TRUE(kept);
  EXPECT_EQ(Text("Line"), PathOf("other/new.txt"));
}

//! A filter text without "|" and the file type it gives.
struct TypeCase {
  const char* text;
  const char* type;
};

// A leading "*." or "." is dropped from "*.txt" and ".csv", but "*.html" stays whole, as do texts
// with no leading dot or star. An empty text gives an empty type.
const TypeCase kTypeCases[] = {
    {"*.txt", "txt"}, {".csv", "csv"}, {"*.html", "*.html"}, {"doc", "doc"}, {"a.b", "a.b"}, {"", ""},
};

class XiBrActionFileTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(XiBrActionFileTypeTest, TheTypeTheFilterGives) {
  EXPECT_EQ(XiBrActionGetFileNameImp::FileType(GetParam().text), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Filters, XiBrActionFileTypeTest, ::testing::ValuesIn(kTypeCases));

TEST_F(XiBrActionFileDialogsTest, AFileTypeBuildsTheFilter) {
  QStringList filters;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    dialog->reject();
  });
  (void)Run("GetFileName { Filter( \"*.txt\" ) Open( true ) }");
  // A single text without a bar still makes one complete entry, with "*.txt" as both the label and
  // the pattern.
  EXPECT_EQ(filters, QStringList{"*.txt (*.txt)"});
}

TEST_F(XiBrActionFileDialogsTest, AFolderIsChosenBelowTheRoot) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("root/inner"));
  QString shown;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    shown = dialog->directory().absolutePath();
    XinChooseInFileDialog(dialog, Path("root/inner"));
    static_cast<QDialog*>(dialog)->accept();
  });
  // Folder names the variable that receives the choice, while Root is a plain path, and the dialog
  // opens on that root.
  EXPECT_TRUE(RunForFlag("DialogFolderName { Folder( Line ) Title( \"Where\" ) Root( \"" + PathOf("root") + "\" ) }"));
  EXPECT_EQ(shown, Path("root"));
  EXPECT_EQ(Text("Line"), PathOf("root/inner"));
  // Replaces the path chosen above, so the check after the cancel cannot pass on the earlier
  // result.
  Set("Line", XiValue::InitFromText("kept"));
  OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(RunForFlag("DialogFolderName { Folder( Line ) }"));
  EXPECT_EQ(Text("Line"), "kept");
}

//! A colour dialog's start and choice.
struct ColorCase {
  const char* name;
  int64_t initial;
  uint32_t shown;  //!< the colour the dialog starts on
  uint32_t chosen; //!< the colour the user picks
  int32_t given;   //!< what the variable receives
};

// Black is 0 as a plain colour, so it comes back with the bit above the 24 colour bits set:
// 0x000000 becomes 0x1000000. The same value as a start shows black again. Other colours pass
// unchanged, with no swap of red and blue: 0xFF0000 picked is 0xFF0000 received.
const ColorCase kColorCases[] = {
    {"BlackComesBackAsAFlag", 0x123456, 0x123456, 0x000000, 0x1000000},
    {"AFlaggedBlackStartsOnBlack", 0x1000000, 0x000000, 0xFF0000, 0xFF0000},
    {"MinusOneStartsOnWhite", -1, 0xFFFFFF, 0x00FF00, 0x00FF00},
};

// The base fixture is already a gtest Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class XiBrActionDialogColorTest : public XiBrActionFileDialogsTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(XiBrActionDialogColorTest, TheStartAndTheChoice) {
  // 1 is the start colour of no case, so an answer that did not run shows up as a mismatch.
  uint32_t shown = 1;
  const uint32_t chosen = GetParam().chosen;
  OnNextModal<QColorDialog>([&shown, chosen](QColorDialog* dialog) {
    // rgb() carries the alpha in its top byte, 0xFF for an opaque colour. The mask leaves the 24
    // bits the table lists.
    shown = dialog->currentColor().rgb() & 0xFFFFFF;
    dialog->setCurrentColor(QColor(QRgb(chosen)));
    dialog->accept();
  });
  // The start colour is written into the statement in decimal, so 0x123456 appears as 1193046 and
  // white's case as -1.
  EXPECT_TRUE(RunForFlag("DialogColor { Initial( " + std::to_string(GetParam().initial) + " ) Color( Count ) }"));
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_EQ(Number("Count"), GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(Colours, XiBrActionDialogColorTest, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionFileDialogsTest, ACancelledColourLeavesTheVariable) {
  // A value no colour case produces, so a cancel that wrote a colour, black's flag included, would
  // be noticed.
  Set("Count", XiValue::InitFromLong(42));
  OnNextModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
  const XiValue result = XiValue::InitFromBool(1);
  (void)Run("DialogColor { Color( Count ) }", result);
  EXPECT_FALSE(result.AsBool());
  EXPECT_EQ(Number("Count"), 42);
}

} // namespace

} // namespace xibractionfiledialogstest
