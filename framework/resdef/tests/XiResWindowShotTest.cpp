// A window built from its resource, shown and captured: the picture is
// compared with a golden image of our own build (framework/tests/data/golden),
// allowing a small difference per pixel and a few differing pixels, since
// text rendering may move by a shade. KR_GOLDEN_DIR=<folder> writes the
// picture there instead, to make a new golden image.
#include "framework/resdef/XiResWindow.h"

#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinNativeWindows.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Largest difference of one colour channel that still counts as equal: 24 passes, 25 does not.
constexpr int kChannelTolerance = 24;
// Share of the pixels that may differ by more than that. A picture of 320 by 180 has 57600 pixels,
// so 288 may differ.
constexpr double kDifferingShare = 0.005;

::testing::AssertionResult MatchesGolden(const QImage& picture, const char* name) {
  // Both pictures are brought to one format, so that a different depth or alpha channel in the
  // file plays no part.
  const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
  const QByteArray out = qgetenv("KR_GOLDEN_DIR");
  // An unset and an empty variable both lead to the comparison. When the picture is written
  // instead, success means that it was saved, not that it matched. The folder must exist, as save
  // does not create it.
  if (!out.isEmpty()) {
    const QString path = QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name) + ".png";
    return shown.save(path) ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << "cannot write " << path.toStdString();
  }
  const QString path = QStringLiteral(KR_TEST_DATA_DIR "/golden/") + QLatin1String(name) + ".png";
  const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
  // A file that cannot be read gives a null image, and converting that gives null again, so one
  // check after the conversion is enough.
  if (golden.isNull())
    return ::testing::AssertionFailure() << "no golden image " << path.toStdString();
  // Must come before the loop, which reads both pictures at the same coordinates.
  if (golden.size() != shown.size())
    return ::testing::AssertionFailure() << "size " << shown.width() << "x" << shown.height() << ", golden "
                                         << golden.width() << "x" << golden.height();
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb a = shown.pixel(x, y), b = golden.pixel(x, y);
      // The worst channel decides: (200, 100, 50) against (200, 130, 50) gives 30 and counts as
      // differing.
      const int delta = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
      if (delta > kChannelTolerance)
        ++differing;
    }
  }
  const int allowed = static_cast<int>(shown.width() * shown.height() * kDifferingShare);
  if (differing <= allowed)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ from " << path.toStdString() << " (allowed "
                                       << allowed << ")";
}

TEST(ResWindowShot, ABuiltWindowLooksAsItsGoldenImage) {
  // Declared first, so that it is destroyed after the window and the resource.
  XiFrameworkTestHost host;
  ClearResClassFactories();
  RegisterControlKinds();
  const XiError sink(new resdeftest::RecordingSink());
  const XiResource resource = resdeftest::ReadText(
      "Window { Title( \"Customer\" ) Kind( Document ) Top( 40 ) Left( 40 ) Bottom( 220 ) Right( 360 )"
      " Static { Id( 1 ) Text( \"Customer number\" ) Top( 8 ) Left( 8 ) Bottom( 16 ) Right( 120 ) }"
      " Field { Id( 2 ) Top( 8 ) Left( 130 ) Width( 80 ) }"
      " CheckBox { Id( 3 ) Text( \"Paid\" ) Top( 24 ) Left( 8 ) Bottom( 34 ) Right( 120 ) }"
      " Frame { Id( 4 ) Top( 40 ) Left( 8 ) Bottom( 64 ) Right( 200 ) }"
      " Button { Id( 5 ) Text( \"OK\" ) Default( True ) Top( 72 ) Left( 8 ) Bottom( 84 ) Right( 60 ) }"
      " Button { Id( 6 ) Text( \"Cancel\" ) Top( 72 ) Left( 70 ) Bottom( 84 ) Right( 122 ) } }",
      sink);
  const XiResWindow window = BuildResWindowFrom(*resource);
  ASSERT_TRUE(window->CreateWindow());
  // Lets waiting events run, so that the window has been laid out before it is captured.
  for (int i = 0; i < 5; ++i)
    XiFrameworkTestHost::Pump();
  XinNativeKind kind{};
  QWidget* widget = XinWindowHostGet(window->GetNativeWindow(), &kind);
  ASSERT_NE(widget, nullptr);
  // EXPECT, not ASSERT, so that the window is still closed after a mismatch.
  EXPECT_TRUE(MatchesGolden(widget->grab().toImage(), "res_window"));
  (void)window->Close(true);
  // Events left by the closing are handled while the host still exists.
  XiFrameworkTestHost::Pump();
}

} // namespace
