// The logo: a bitmap file drawn at the top right of the graph area, at its
// own size on the screen and twice as wide and three times as high when
// printing; no file or a file that does not load draws nothing.
#include "graphs/XiBgObject.h"

#include "graphs/tests/XiBgGraphTestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kLogoLeft = 0xCC0000u;  // the left half of the bitmap
constexpr uint32_t kLogoRight = 0x0000CCu; // the right half

//! A 12 x 8 bitmap file, its left half one colour and its right half another, and a graph whose area
//! has its top at row 10 and its right edge at column 380.
class XiBgLogoTest : public XiBgWindowTest {
protected:
  void SetUp() override {
    XiBgWindowTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(kLogoRight));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x)
        image.setPixel(x, y, 0xFF000000u | kLogoLeft);
    logoPath_ = folder_.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(image.save(logoPath_, "BMP"));
    graph_.areaTop = 10;
    graph_.areaRight = 380;
    Clear();
  }
  void ShowLogo(const QString& path) {
    graph_.SetLogoFile(XiString(path.toLocal8Bit().constData()));
    graph_.DrawLogo(Window());
  }
  //! The number of pixels of the window that are not white.
  int32_t Painted() {
    int32_t count = 0;
    for (int32_t v = 0; v < 300; ++v)
      for (int32_t h = 0; h < 400; ++h)
        count += Pixel(h, v) != 0xFFFFFFu;
    return count;
  }

  QTemporaryDir folder_;
  QString logoPath_;
  XiBgTestGraphImp graph_{&owner_};
};

struct LogoSizeCase {
  uint8_t printing;
  int32_t width;
  int32_t height;
};

class XiBgLogoSizeTest : public XiBgLogoTest, public ::testing::WithParamInterface<LogoSizeCase> {};

// The box ends four pixels inside the area's top and right edges: (14, 376 - width, 14 + height, 376).
TEST_P(XiBgLogoSizeTest, TheLogoIsStretchedIntoItsBoxFourPixelsInsideTheTopRight) {
  const LogoSizeCase& c = GetParam();
  graph_.printing = c.printing;
  ShowLogo(logoPath_);
  const int32_t left = 376 - c.width, middle = left + c.width / 2, bottom = 14 + c.height;
  EXPECT_EQ(Pixel(left, 14), kLogoLeft);
  EXPECT_EQ(Pixel(middle - 1, bottom - 1), kLogoLeft);
  EXPECT_EQ(Pixel(middle, 14), kLogoRight);
  EXPECT_EQ(Pixel(375, bottom - 1), kLogoRight);
  EXPECT_EQ(Painted(), c.width * c.height) << "nothing outside the box";
}

// On the screen the bitmap's own 12 x 8; printing twice as wide and three times as high.
const LogoSizeCase kLogoSizeCases[] = {{0, 12, 8}, {1, 24, 24}};
INSTANTIATE_TEST_SUITE_P(ScreenAndPrint, XiBgLogoSizeTest, ::testing::ValuesIn(kLogoSizeCases));

TEST_F(XiBgLogoTest, NoFileOrOneThatDoesNotLoadDrawsNothing) {
  ShowLogo(QString());
  EXPECT_EQ(Painted(), 0);
  ShowLogo(folder_.filePath(QStringLiteral("missing.bmp")));
  EXPECT_EQ(Painted(), 0);
  QFile broken(folder_.filePath(QStringLiteral("broken.bmp")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("BM not a bitmap");
  broken.close();
  ShowLogo(broken.fileName());
  EXPECT_EQ(Painted(), 0);
}

} // namespace
