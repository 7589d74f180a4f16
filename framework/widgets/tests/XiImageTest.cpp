// The image control: the picture as a blob, its drawing at its own size or
// cut to the control, the context menu's states and commands, and the right
// button's tracking.
#include "framework/widgets/XiImage.h"

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/bitmap/XinDib.h"
#include "host/frame/XIDC.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/tests/XinFileDialogChoice.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace xiimagetest {

namespace {

//! Answers the next file dialog with the action once it shows.
void OnNextDialog(std::function<void(QFileDialog*)> action) {
  // The timer has no parent and outlives this function, because the dialog opens later, inside the
  // command that the test runs next; the callback deletes it when it is done.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The action is captured by value since this function returns before the timer fires. What the
  // action itself refers to must live until the dialog has closed.
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // No file dialog is up yet, so the timer keeps polling.
    if (!dialog)
      return;
    // Stopped before the action runs, so that no further tick can answer the same dialog twice.
    // Deletion is deferred because the timer is still emitting the signal that led here.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

// The colours are written without an alpha byte; Pixel masks that byte away so that they compare
// equal.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

//! A picture of the size, red in its top-left quarter and blue elsewhere, as a DIB blob.
XiBlob Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(kBlue));
  // Integer halves: a 40 x 30 picture is red for x below 20 and y below 15. The tests rely on this
  // border to tell a cut picture from a scaled one.
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width / 2; ++x)
      image.setPixel(x, y, 0xFF000000u | kRed);
  const QByteArray dib = DibFromImage(image);
  return XiBlob(new XiBlobImp(int32_t(dib.size()), dib.constData()));
}

//! The next pop-up menu shown chooses its item of the index.
void ChooseInNextPopup(int index) {
  // Must be called before the menu opens: the zero timer fires from the event loop that runs while
  // the pop-up is tracked.
  QTimer::singleShot(0, [index] {
    QMenu* tracked = XinMenuTrackedGet();
    // A failed assertion leaves just this lambda; the test that queued it goes on.
    ASSERT_NE(tracked, nullptr);
    // The index counts the separator too, in the order that MakeContextMenu gives the items.
    tracked->setActiveAction(tracked->actions().at(index));
    QTest::keyClick(tracked, Qt::Key_Return);
  });
}

//! An image that counts the changes of its picture.
class CountingImageImp : public XiImageImp {
public:
  CountingImageImp() : XiImageImp(40, XiRect(0, 0, 10, 10)) {}
  void PictureChanged() override {
    ++changes;
    // The base still handles the change, so counting alters nothing in how the image behaves.
    XiImageImp::PictureChanged();
  }
  int32_t changes = 0;
};

//! A window that keeps the menu commands that reach it.
class CommandWindowImp : public XiTestWindowImp {
public:
  using XiTestWindowImp::XiTestWindowImp;
  bool OnMenuCommand(XiMenuEvent& event) override {
    // Noted before the base class handles the event, so a command is recorded whether or not it is
    // answered.
    commands.push_back(event.tag);
    return XiTestWindowImp::OnMenuCommand(event);
  }
  std::vector<int32_t> commands;
};

// Tests of drawing and mouse handling place the image in a created window, while tests of the
// picture, the menu and the commands use a bare image without one. A test of the second kind
// leaves window_ null.
class XiImageTest : public ::testing::Test {
protected:
  XiHandle<XiImageImp> MakeImage(bool stretch = false) {
    XiHandle<XiImageImp> image(new XiImageImp(40, XiRect(0, 0, 10, 10)));
    // Set before the window is created, so the first drawing already follows the mode.
    image->SetStretch(stretch);
    (void)Place<XiTestWindowImp>(image);
    return image;
  }
  //! Places the image at 10,10 (100 x 50) in a new window of the kind and creates the window.
  template <class Window>
  Window* Place(const XiHandle<XiImageImp>& image) {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    auto* window = new Window(XiHandle<XiInterfaceImp>(itf_.Get()));
    // The handle keeps the window alive; the raw pointer returned at the end is valid only as long
    // as window_ holds this window.
    window_ = XiHandle<XiTestWindowImp>(window);
    // Top, left, bottom, right: the control covers x from 10 to 109 and y from 10 to 59, which the
    // pixel tests take as its edges.
    image->SetPixelRect(XiRect(10, 10, 60, 110));
    itf_->AddChild(XiControl(image.Get()));
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a pointer.
    EXPECT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
    return window;
  }
  void TearDown() override {
    // Bare-image tests have no window, and a window that is already closed must not be closed
    // again.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    // The clipboard is shared by the tests of the process; a picture left on it would enable Paste
    // in a later one.
    QGuiApplication::clipboard()->clear();
    XiFrameworkTestHost::Pump();
  }
  uint32_t Pixel(int x, int y) {
    // The coordinates are those of the window, not of the control, so the control's first pixel is
    // at 10,10.
    return XinWindowDrawContextGet(window_->GetNativeWindow())->Surface().pixel(x, y) & 0xFFFFFFu;
  }
  // The tag must belong to an item of the menu, as the result of the search is used without a
  // check.
  static bool Enabled(const XiMenu& menu, int32_t tag) { return menu->FindItem(tag)->GetNative()->enabled != 0; }

  // Declared first, so the host is constructed before the interface and the window and destroyed
  // after them.
  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiImageTest, AnEmptyControlHasNoPictureAndAnEmptyValueClearsIt) {
  const XiHandle<XiImageImp> image(new XiImageImp);
  EXPECT_FALSE(image->GetPicture());
  image->SetPicture(Picture(8, 6));
  ASSERT_NE(image->GetBitmap(), nullptr);
  const XiBlob back = image->GetPicture();
  ASSERT_TRUE(back);
  // A DIB header alone takes 40 bytes, so a larger blob carries more than the header.
  EXPECT_GT(back->GetSize(), 40);
  image->SetPicture(XiBlob());
  EXPECT_EQ(image->GetBitmap(), nullptr);
  EXPECT_FALSE(image->GetPicture());
}

TEST_F(XiImageTest, BytesThatAreNoWholeBitmapClearThePictureAndReadNothingBeyondThem) {
  const XiHandle<XiImageImp> image(new XiImageImp);
  const XiBlob whole = Picture(8, 6);
  // A good picture is set first, so that the null bitmap after the shortened blob proves a
  // clearing and not just an empty start.
  image->SetPicture(whole);
  ASSERT_NE(image->GetBitmap(), nullptr);
  // The header promises more rows than the blob holds.
  const XiBlob cut(new XiBlobImp(whole->GetSize() - 8, whole->GetData()));
  image->SetPicture(cut);
  EXPECT_EQ(image->GetBitmap(), nullptr);
  // Twenty bytes are not even a complete header, so the sizes in it must not be relied on.
  const XiBlob header(new XiBlobImp(20, whole->GetData()));
  image->SetPicture(header);
  EXPECT_EQ(image->GetBitmap(), nullptr);
  // The bytes after the first three are zero: the blob is long enough for a header, but its
  // content describes no bitmap.
  const uint8_t noise[64] = {1, 2, 3};
  image->SetPicture(XiBlob(new XiBlobImp(64, noise)));
  EXPECT_EQ(image->GetBitmap(), nullptr);
}

TEST_F(XiImageTest, ASmallerBitmapIsDrawnAtItsSizeAndTheStripsAroundItGrey) {
  const XiHandle<XiImageImp> image = MakeImage();
  // The 40 x 30 picture covers x 10 to 49 and y 10 to 39 of the window, which leaves 100 - 40 = 60
  // pixels at the right and 50 - 30 = 20 below.
  image->SetPicture(Picture(40, 30));
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(49, 39), kBlue) << "the bitmap's last pixel";
  EXPECT_EQ(Pixel(70, 20), kGrey) << "the strip of 60 pixels to the right";
  EXPECT_EQ(Pixel(109, 59), kGrey);
  EXPECT_EQ(Pixel(20, 50), kGrey) << "the strip of 20 pixels below";
  EXPECT_NE(Pixel(111, 30), kGrey) << "nothing outside the control";
}

TEST_F(XiImageTest, ALargerBitmapShowsOnlyItsTopLeftPart) {
  const XiHandle<XiImageImp> image = MakeImage();
  image->SetPicture(Picture(200, 100));
  // The red quarter is 100 x 50: it covers the whole control.
  EXPECT_EQ(Pixel(10, 10), kRed);
  // The control's last pixel is still red. Had the picture been scaled down to fit, its blue part
  // would be here.
  EXPECT_EQ(Pixel(109, 59), kRed);
  EXPECT_NE(Pixel(111, 30), kRed);
}

TEST_F(XiImageTest, AStretchedBitmapCoversTheControl) {
  const XiHandle<XiImageImp> image = MakeImage(true);
  // Scaled to 100 x 50, the red quarter covers x 10 to 59 and y 10 to 34. The points checked keep
  // clear of that border, where scaling may blend the colours.
  image->SetPicture(Picture(40, 30));
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(Pixel(105, 55), kBlue);
  EXPECT_EQ(Pixel(100, 20), kBlue) << "no grey strip";
}

TEST_F(XiImageTest, TheMenuEnablesWhatTheControlAndTheClipboardAllow) {
  const XiHandle<XiImageImp> image(new XiImageImp);
  // Cleared before the menu is made, because the state of Paste depends on the clipboard at that
  // moment.
  QGuiApplication::clipboard()->clear();
  XiMenu menu = image->MakeContextMenu();
  // Six counts the separator at index 3 as an item.
  ASSERT_EQ(menu->GetNative()->count, 6);
  EXPECT_STREQ(menu->GetNative()->items[0].text, "Load File...");
  EXPECT_STREQ(menu->GetNative()->items[0].text2, "Load bitmap from a file.");
  EXPECT_EQ(menu->GetNative()->items[3].separator, 1);
  EXPECT_STREQ(menu->GetNative()->items[5].text, "Save As...");
  EXPECT_TRUE(Enabled(menu, XiImageImp::kLoadCommand));
  EXPECT_FALSE(Enabled(menu, XiImageImp::kPasteCommand));
  EXPECT_FALSE(Enabled(menu, XiImageImp::kClearCommand));
  EXPECT_FALSE(Enabled(menu, XiImageImp::kCopyCommand));
  EXPECT_FALSE(Enabled(menu, XiImageImp::kSaveCommand));
  image->SetPicture(Picture(8, 6));
  image->RunCommand(XiImageImp::kCopyCommand);
  // The states are set when a menu is made, so a new one is needed to see the effect of the
  // picture and the copy.
  menu = image->MakeContextMenu();
  EXPECT_TRUE(Enabled(menu, XiImageImp::kPasteCommand));
  EXPECT_TRUE(Enabled(menu, XiImageImp::kClearCommand));
  EXPECT_TRUE(Enabled(menu, XiImageImp::kCopyCommand));
  EXPECT_TRUE(Enabled(menu, XiImageImp::kSaveCommand));
}

TEST_F(XiImageTest, CopyClearAndPasteGoThroughTheClipboard) {
  const XiHandle<XiImageImp> image(new XiImageImp);
  image->SetPicture(Picture(8, 6));
  image->RunCommand(XiImageImp::kCopyCommand);
  ASSERT_TRUE(XinClipboardFormatAvailable(1));
  image->RunCommand(XiImageImp::kClearCommand);
  EXPECT_EQ(image->GetBitmap(), nullptr);
  // Tag 0 belongs to none of the commands; the paste after it must still find the copied picture
  // on the clipboard.
  image->RunCommand(0);
  image->RunCommand(XiImageImp::kPasteCommand);
  ASSERT_NE(image->GetBitmap(), nullptr);
  int16_t width = 0, height = 0;
  (void)XinBitmapDibSizeGet(image->GetBitmap(), &width, &height);
  // The size shows that the pasted bitmap is the 8 x 6 picture that was copied before the clear.
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 6);
}

TEST_F(XiImageTest, SaveAsWritesTheFileAndLoadFileReadsItBackKeepingTheCurrentFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("saved.bmp"));
  // Kept for comparison, since choosing a file in another folder must not move the process's
  // current folder there.
  const QString before = QDir::currentPath();
  const XiHandle<XiImageImp> image(new XiImageImp);
  image->SetPicture(Picture(12, 10));
  QString title;
  // Queued before the command, which returns only after its dialog has closed. For the same reason
  // the lambda may refer to the local title and path.
  OnNextDialog([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    XinChooseInFileDialog(dialog, path);
    // accept is protected in QFileDialog but public in QDialog, hence the cast; the call is
    // virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  image->RunCommand(XiImageImp::kSaveCommand);
  EXPECT_EQ(title, QStringLiteral("Save As"));
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(QDir::currentPath(), before);
  // Cleared so that the 12 x 10 bitmap found after loading can only have come from the file.
  image->RunCommand(XiImageImp::kClearCommand);
  ASSERT_EQ(image->GetBitmap(), nullptr);
  OnNextDialog([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    XinChooseInFileDialog(dialog, path);
    static_cast<QDialog*>(dialog)->accept();
  });
  image->RunCommand(XiImageImp::kLoadCommand);
  EXPECT_EQ(title, QStringLiteral("Select Image"));
  ASSERT_NE(image->GetBitmap(), nullptr);
  int16_t width = 0, height = 0;
  (void)XinBitmapDibSizeGet(image->GetBitmap(), &width, &height);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(QDir::currentPath(), before);
  OnNextDialog([](QFileDialog* dialog) { dialog->reject(); });
  image->RunCommand(XiImageImp::kLoadCommand);
  EXPECT_NE(image->GetBitmap(), nullptr) << "a cancelled dialog keeps the picture";
}

TEST_F(XiImageTest, ARightReleaseOutsideAfterAPressInsideShowsNoMenuButEndsTracking) {
  const XiHandle<XiImageImp> image = MakeImage();
  XiMouseEvent press;
  press.point = XiPoint(XinPoint{20, 20});
  // Button 1 is the right one; the event left at its default further down stands for the left
  // button.
  press.button = 1;
  EXPECT_TRUE(image->OnMouseDown(press));
  EXPECT_TRUE(image->IsTracking());
  XiMouseEvent release;
  // Beyond the control's right edge at 110 and its bottom edge at 60, whichever coordinate comes
  // first.
  release.point = XiPoint(XinPoint{200, 300});
  release.button = 1;
  EXPECT_TRUE(image->OnMouseUp(release));
  EXPECT_FALSE(image->IsTracking());
  // The first release ended the tracking, so the same event is now refused.
  EXPECT_FALSE(image->OnMouseUp(release)) << "no tracking: not answered";
  XiMouseEvent left;
  left.point = XiPoint(XinPoint{20, 20});
  // A left press inside is answered as well, so the return value alone does not tell whether
  // tracking began.
  EXPECT_TRUE(image->OnMouseDown(left));
  EXPECT_FALSE(image->IsTracking()) << "the left button does not track";
  XiMouseEvent outside;
  outside.point = XiPoint(XinPoint{200, 300});
  EXPECT_FALSE(image->OnMouseDown(outside));
}

TEST_F(XiImageTest, AChoiceOfTheMenuRunsItsCommandOnceThoughTheWindowIsGivenItToo) {
  const XiHandle<CountingImageImp> image(new CountingImageImp);
  // Both handles refer to the same object; the typed one is kept to read the counter.
  CommandWindowImp* window = Place<CommandWindowImp>(XiHandle<XiImageImp>(image.Get()));
  // A window with a menu of its own: the pop-up delivers the choice to it, not to the main window.
  XinMenu* bar = XinMenuCreate(nullptr);
  XinWindowMenuSet(window->GetNativeWindow(), bar, 0);
  XinMenuFree(bar);
  image->SetPicture(Picture(8, 6));
  // The focus control that takes native events is handed the window's commands.
  ASSERT_TRUE(image->SetFocus(0));
  XiFrameworkTestHost::Pump();
  ASSERT_EQ(itf_->GetFocusControl().Get(), image.Get());
  // Taken after the picture was set, so the difference below covers the menu's command alone.
  const int32_t before = image->changes;
  XiMouseEvent press;
  press.point = XiPoint(XinPoint{20, 20});
  press.button = 1;
  ASSERT_TRUE(image->OnMouseDown(press));
  // Index 2 comes after Load File and Paste. The choice is queued first because the release opens
  // the pop-up and waits in it.
  ChooseInNextPopup(2); // "Clear"
  // The press event serves as the release too: same button, and a point inside the control, so the
  // menu opens.
  EXPECT_TRUE(image->OnMouseUp(press));
  // Commands still queued for the window arrive here; a second run of the clear would therefore be
  // counted before the checks.
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(image->GetBitmap(), nullptr);
  EXPECT_EQ(image->changes - before, 1) << "a clear run twice changes the picture twice";
  EXPECT_EQ(window->commands, std::vector<int32_t>{XiImageImp::kClearCommand})
      << "the pop-up also hands the window the choice";
}

TEST_F(XiImageTest, KeepAspectFitsThePreferredSizeAndAZeroSizeKeepsTheRectangle) {
  const XiHandle<XiImageImp> image(new XiImageImp);
  // Both preferred sizes are still 0, which gives no ratio to keep, so the full width of 100
  // remains.
  image->Layout(XiRect(0, 0, 40, 100), false);
  EXPECT_EQ(image->GetLayoutRect().right, 100);
  image->preferredWidth = 20;
  image->preferredHeight = 10;
  image->SetHorizontalAnchor(2);
  // The preferred 20 x 10 grows by 4, the smaller of 100 / 20 = 5 and 40 / 10 = 4, to 80 x 40.
  // Anchor 2 splits the 20 pixels left over, so the picture runs from 10 to 90.
  image->Layout(XiRect(0, 0, 40, 100), false);
  EXPECT_EQ(image->GetLayoutRect().left, 10);
  EXPECT_EQ(image->GetLayoutRect().right, 90);
  EXPECT_EQ(image->GetLayoutRect().bottom, 40);
}

} // namespace

}  // namespace xiimagetest
