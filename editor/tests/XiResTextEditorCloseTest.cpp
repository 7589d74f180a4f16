// Closing a framework window whose text editor holds unsaved changes to a
// file, on the offscreen host: the real question box is answered from a timer
// inside its loop, as a user would, and the window closes only after a save
// that worked or a chosen discard.
#include "editor/XiTextEditorControl.h"

#include "framework/app/XiInterface.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace xirestexteditorclosetest {

namespace {

// The object names of the question box's buttons, first to third, and of the error box's button.
constexpr const char* kFirstButton = "1";
constexpr const char* kSecondButton = "1003";
constexpr const char* kThirdButton = "1000";

//! Answers every modal box that opens, in turn, with the next button of its
//! script and keeps each box's text; a box beyond the script is cancelled
//! with its third button (or its first, when it has one button only) and counted.
class BoxAnswerer {
public:
  explicit BoxAnswerer(std::vector<const char*> buttons) : buttons_(buttons.begin(), buttons.end()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(10);
  }
  const std::vector<std::string>& Texts() const { return texts_; }
  int Unexpected() const { return unexpected_; }

private:
  void Answer() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == last_)
      return;
    last_ = box;
    texts_.push_back(Text(box));
    const char* name = kThirdButton;
    if (!buttons_.empty()) {
      name = buttons_.front();
      buttons_.pop_front();
    } else {
      ++unexpected_;
    }
    auto* button = box->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button || !button->isVisible())
      button = box->findChild<QPushButton*>(QString::fromLatin1(kFirstButton));
    if (button)
      button->click();
  }
  static std::string Text(QWidget* box) {
    if (auto* text = box->findChild<QPlainTextEdit*>(QStringLiteral("1002")))
      return text->toPlainText().toStdString();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("1002")))
      return label->text().toStdString();
    return std::string();
  }

  QTimer timer_;
  std::deque<const char*> buttons_;
  std::vector<std::string> texts_;
  QWidget* last_ = nullptr;
  int unexpected_ = 0;
};

//! The live editor counting its reverts.
class CountingEditorImp : public XiTextEditorControlImp {
public:
  using XiTextEditorControlImp::XiTextEditorControlImp;
  void RevertFile() override { ++reverts; }
  int reverts = 0;
};

class ResTextEditorCloseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    editor_ = XiHandle<CountingEditorImp>(new CountingEditorImp(XiRect(10, 10, 210, 310)));
    editor_->SetId(60);
    itf_->AddChild(XiControl(editor_.Get()));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  //! Writes the text to the file of the name in the test's folder and loads it.
  void LoadFile(const char* name, const std::string& text) {
    path_ = folder_.filePath(QString::fromLatin1(name));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    file.close();
    ASSERT_TRUE(editor_->LoadFile(XiString(path_)));
  }
  //! Types at the start of the text, which marks the buffer modified.
  void Edit() {
    ASSERT_TRUE(Core().buffer->InsertText(XiString("new "), 0, true));
    ASSERT_TRUE(Core().buffer->IsModified());
  }
  std::string OnDisk() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
      return "<missing>";
    return file.readAll().toStdString();
  }
  std::string Text() { return Core().buffer->GetText(0, Core().buffer->GetLength()); }
  XiTextEditorCore& Core() { return editor_->Core(); }
  //! Closes the window as the user does, answering the boxes with the buttons.
  bool CloseAnswering(std::vector<const char*> buttons, BoxAnswerer** answerer = nullptr) {
    answerer_ = std::make_unique<BoxAnswerer>(std::move(buttons));
    if (answerer)
      *answerer = answerer_.get();
    const bool closed = window_->Close(false);
    XiFrameworkTestHost::Pump();
    return closed;
  }

  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  QString path_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
  XiHandle<CountingEditorImp> editor_;
  std::unique_ptr<BoxAnswerer> answerer_;
};

TEST_F(ResTextEditorCloseTest, CancelKeepsTheWindowOpenAndTheChangesInPlace) {
  LoadFile("notes.txt", "old\n");
  Edit();
  BoxAnswerer* boxes = nullptr;
  EXPECT_FALSE(CloseAnswering({kThirdButton}, &boxes));
  EXPECT_FALSE(window_->IsClosed());
  ASSERT_EQ(boxes->Texts().size(), 1u);
  EXPECT_NE(boxes->Texts()[0].find(path_.toStdString()), std::string::npos) << boxes->Texts()[0];
  EXPECT_EQ(Text(), "new old\n");
  EXPECT_TRUE(Core().buffer->IsModified());
  EXPECT_EQ(OnDisk(), "old\n");
  EXPECT_EQ(editor_->reverts, 0);
}

TEST_F(ResTextEditorCloseTest, SaveWritesTheFileAndCloses) {
  LoadFile("notes.txt", "old\n");
  Edit();
  BoxAnswerer* boxes = nullptr;
  EXPECT_TRUE(CloseAnswering({kFirstButton}, &boxes));
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_EQ(boxes->Texts().size(), 1u);
  EXPECT_EQ(OnDisk(), "new old\n");
}

TEST_F(ResTextEditorCloseTest, DiscardRevertsAndClosesWithoutWriting) {
  LoadFile("notes.txt", "old\n");
  Edit();
  EXPECT_TRUE(CloseAnswering({kSecondButton}));
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_EQ(editor_->reverts, 1);
  EXPECT_EQ(OnDisk(), "old\n");
}

TEST_F(ResTextEditorCloseTest, AFailedSaveShowsTheErrorAndKeepsTheWindowOpen) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("gone")));
  LoadFile("gone/notes.txt", "old\n");
  Edit();
  ASSERT_TRUE(QDir(folder_.filePath(QStringLiteral("gone"))).removeRecursively());
  BoxAnswerer* boxes = nullptr;
  EXPECT_FALSE(CloseAnswering({kFirstButton, kFirstButton}, &boxes));
  EXPECT_FALSE(window_->IsClosed());
  ASSERT_EQ(boxes->Texts().size(), 2u);
  EXPECT_NE(boxes->Texts()[1].find(path_.toStdString()), std::string::npos) << boxes->Texts()[1];
  EXPECT_EQ(boxes->Unexpected(), 0);
  EXPECT_EQ(Text(), "new old\n");
  EXPECT_TRUE(Core().buffer->IsModified());
}

TEST_F(ResTextEditorCloseTest, AFileNameWithAPerCentSignIsShownAsItIs) {
  LoadFile("100%s done.txt", "old\n");
  Edit();
  BoxAnswerer* boxes = nullptr;
  EXPECT_FALSE(CloseAnswering({kThirdButton}, &boxes));
  ASSERT_EQ(boxes->Texts().size(), 1u);
  EXPECT_NE(boxes->Texts()[0].find("100%s done.txt"), std::string::npos) << boxes->Texts()[0];
}

// The closes that ask nothing: each closes at once and shows no box.
enum class Quiet { NoFileName, Unmodified, NotToBeAsked, Forced };

class ResTextEditorQuietCloseTest : public ResTextEditorCloseTest, public ::testing::WithParamInterface<Quiet> {};

TEST_P(ResTextEditorQuietCloseTest, ClosesWithoutAsking) {
  const Quiet quiet = GetParam();
  if (quiet != Quiet::NoFileName)
    LoadFile("notes.txt", "old\n");
  if (quiet != Quiet::Unmodified)
    Edit();
  if (quiet == Quiet::NotToBeAsked)
    Core().buffer->SetAskToSave(false);
  answerer_ = std::make_unique<BoxAnswerer>(std::vector<const char*>{});
  EXPECT_TRUE(window_->Close(quiet == Quiet::Forced));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_TRUE(answerer_->Texts().empty());
  EXPECT_EQ(editor_->reverts, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResTextEditorQuietCloseTest,
                         ::testing::Values(Quiet::NoFileName, Quiet::Unmodified, Quiet::NotToBeAsked, Quiet::Forced));

TEST_F(ResTextEditorCloseTest, TheEditorWithoutALivePartHasNothingToSave) {
  const XiHandle<XiResTextEditorImp> editor(new XiResTextEditorImp());
  EXPECT_FALSE(editor->SaveFile());
  editor->RevertFile();
  EXPECT_TRUE(editor->CanClose(false));
}

} // namespace

} // namespace xirestexteditorclosetest
