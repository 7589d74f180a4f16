/*
 * Tests the file and folder choosers, the record they share with the caller and the filter strings
 * they take. A test arms OnNextDialog and then makes the blocking call; inside the dialog's loop
 * the action reads its settings or makes a choice, and accepts or rejects it. The record brings
 * the starting folder in and carries the chosen path out, so the tests compare it after each kind
 * of answer. The filter strings are checked without opening a dialog.
 */
#include "host/services/XinFileDialogs.h"

#include "host/native/XinApp.h"
#include "host/tests/XinFileDialogChoice.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

void OnNextDialog(std::function<void(QFileDialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    // The cast gives null for no window as well as for one of another kind, so the timer keeps
    // polling until a file dialog is up.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    // Stopped before the action, which may take long enough in a loop of its own for the timer to
    // fire again.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

struct FilterCase {
  const char* filter;
  QStringList names;
};

// A filter is a run of label and pattern pairs split by bars. Semicolons between patterns become
// spaces, and patterns already in the label's brackets are not shown twice: "All Project files
// (*.krb, *.krp)" becomes "All Project files (*.krb *.krp)". A label without patterns, such as
// "Odd|", gives no entry.
const FilterCase kFilterCases[] = {
    {"*.txt|*.txt||", {QStringLiteral("*.txt (*.txt)")}},
    {"Text|*.txt;*.log|All|*.*||", {QStringLiteral("Text (*.txt *.log)"), QStringLiteral("All (*.*)")}},
    {"", {}},
    {"Odd|", {}},
    {"Project files (*.krb)|*.krb||", {QStringLiteral("Project files (*.krb)")}},
    {"All Project files (*.krb, *.krp)|*.krb;*.krp||", {QStringLiteral("All Project files (*.krb *.krp)")}},
};

class XinFileFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(XinFileFilterTest, BecomesNameFilters) {
  EXPECT_EQ(XinFileFilterNames(GetParam().filter), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Cases, XinFileFilterTest, ::testing::ValuesIn(kFilterCases));

class XinFileDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Cleared so that fields a test does not set are empty or null.
    std::memset(&spec_, 0, sizeof spec_);
    Put(spec_.directory, folder_.path().toLocal8Bit());
    QFile file(folder_.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Copies at most N - 1 characters and relies on the cleared record for the terminator.
  template <size_t N>
  static void Put(char (&field)[N], const QByteArray& text) {
    std::strncpy(field, text.constData(), N - 1);
  }

  XinTestHost host_;
  QTemporaryDir folder_;
  XinFileSpec spec_;
};

TEST_F(XinFileDialogsTest, WithoutRecordTheAnswerIsAnError) {
  EXPECT_EQ(XinDialogFile("Open", nullptr, 0), kXinDialogFailed);
}

// With no filter given, the extension "txt" alone makes the entry "*.txt (*.txt)". After the
// choice the name holds the full path, and the directory holds the folder with a slash at its end.
TEST_F(XinFileDialogsTest, ExtensionAloneOffersItsFilterAndTheChosenPathFillsTheRecord) {
  spec_.extension = "txt";
  QStringList filters;
  QString title;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  OnNextDialog([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    title = dialog->windowTitle();
    mode = dialog->fileMode();
    XinChooseInFileDialog(dialog, folder_.filePath(QStringLiteral("a.txt")));
    // Called through QDialog because QFileDialog declares its own accept as protected.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(XinDialogFile("Open a text", &spec_, 0), kXinDialogChosen);
  EXPECT_EQ(filters, QStringList{QStringLiteral("*.txt (*.txt)")});
  EXPECT_EQ(title, QStringLiteral("Open a text"));
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
  EXPECT_EQ(QString::fromLocal8Bit(spec_.name), folder_.filePath(QStringLiteral("a.txt")));
  EXPECT_EQ(QString::fromLocal8Bit(spec_.directory), folder_.path() + QLatin1Char('/'));
}

TEST_F(XinFileDialogsTest, CancellingLeavesTheRecordUnchanged) {
  Put(spec_.name, "proposed.txt");
  // Taken after the proposed name is set, so the comparison also shows that the proposal survives
  // a cancel.
  const XinFileSpec before = spec_;
  OnNextDialog([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(XinDialogFile(nullptr, &spec_, 1), kXinDialogCancelled);
  EXPECT_EQ(std::memcmp(&before, &spec_, sizeof spec_), 0);
}

// The last argument selects saving (1) or opening (0). Opening must not ask about overwriting,
// saving must, and saving with keep_without_asking set must not.
TEST_F(XinFileDialogsTest, OnlySavingAsksBeforeOverwriting) {
  bool openSkipsAsking = false, saveAsks = false, keptSkipsAsking = false;
  QString suffix;
  OnNextDialog([&](QFileDialog* dialog) {
    openSkipsAsking = dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->reject();
  });
  XinDialogFile(nullptr, &spec_, 0);
  spec_.default_extension = "log";
  OnNextDialog([&](QFileDialog* dialog) {
    saveAsks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    suffix = dialog->defaultSuffix();
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->reject();
  });
  XinDialogFile(nullptr, &spec_, 1);
  spec_.keep_without_asking = 1;
  OnNextDialog([&](QFileDialog* dialog) {
    keptSkipsAsking = dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->reject();
  });
  XinDialogFile(nullptr, &spec_, 1);
  EXPECT_TRUE(openSkipsAsking);
  EXPECT_TRUE(saveAsks);
  EXPECT_TRUE(keptSkipsAsking);
  EXPECT_EQ(suffix, QStringLiteral("log"));
}

TEST_F(XinFileDialogsTest, PathLongerThanTheRecordIsACancelAndChangesNothing) {
  QString deep = folder_.path();
  // Each step adds 41 characters until the folder alone is longer than 260, so the chosen path
  // cannot fit into the record.
  while (deep.size() <= 260)
    deep += QLatin1Char('/') + QString(40, QLatin1Char('d'));
  ASSERT_TRUE(QDir().mkpath(deep));
  const XinFileSpec before = spec_;
  OnNextDialog([&](QFileDialog* dialog) {
    dialog->setDirectory(deep);
    XinChooseInFileDialog(dialog, deep + QStringLiteral("/new.txt"));
    static_cast<QDialog*>(dialog)->accept();
  });
  // The dialog itself was accepted; the answer is a cancel because of the length alone.
  EXPECT_EQ(XinDialogFile(nullptr, &spec_, 1), kXinDialogCancelled);
  EXPECT_EQ(std::memcmp(&before, &spec_, sizeof spec_), 0);
}

TEST_F(XinFileDialogsTest, FolderIsChosenAtOrBelowTheStartingFolder) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
  bool refusedOutside = false;
  OnNextDialog([&](QFileDialog* dialog) {
    XinChooseInFileDialog(dialog, QDir::rootPath());
    dialog->setDirectory(QDir::rootPath());
    static_cast<QDialog*>(dialog)->accept();
    // The root lies above the starting folder, so accepting it must leave the dialog open; the
    // folder "sub" chosen next is accepted.
    refusedOutside = dialog->isVisible();
    dialog->setDirectory(folder_.filePath(QStringLiteral("sub")));
    XinChooseInFileDialog(dialog, folder_.filePath(QStringLiteral("sub")));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(XinDialogFolder("Pick", &spec_), kXinDialogChosen);
  EXPECT_TRUE(refusedOutside);
  EXPECT_EQ(QString::fromLocal8Bit(spec_.directory), folder_.filePath(QStringLiteral("sub")));
  OnNextDialog([](QFileDialog* dialog) { dialog->reject(); });
  // The record now starts at "sub", and cancelling must leave it there.
  EXPECT_EQ(XinDialogFolder("Pick", &spec_), kXinDialogCancelled);
  EXPECT_EQ(QString::fromLocal8Bit(spec_.directory), folder_.filePath(QStringLiteral("sub")));
}

TEST(XinImageFileFilterTest, ListsTheReadableFormatsAndLeavesIconsOutForSaving) {
  char* loading = XinImageFileFilterGet(1);
  char* saving = XinImageFileFilterGet(0);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(saving, nullptr);
  // Copied before the originals are freed. Both strings belong to the caller, who gives them back
  // with XinMemoryFree.
  const QByteArray load(loading), store(saving);
  XinMemoryFree(loading);
  XinMemoryFree(saving);
  EXPECT_TRUE(load.startsWith("All Image Files|"));
  EXPECT_TRUE(load.endsWith("||"));
  EXPECT_TRUE(load.contains("PNG|*.png|"));
  EXPECT_TRUE(load.contains("*.bmp"));
  EXPECT_TRUE(store.contains("*.png"));
  EXPECT_FALSE(store.contains("*.ico"));
  // The first 16 characters are the label and the space after it; the list of patterns behind them
  // depends on the formats and is not compared.
  EXPECT_EQ(XinFileFilterNames(load.constData()).first().left(16), QStringLiteral("All Image Files "));
}

} // namespace
