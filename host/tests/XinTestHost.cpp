#include "host/tests/XinTestHost.h"

#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinTestScreen.h"

#include <cstring>

namespace {

int g_argc = 1;
char g_name[] = "host_tests";
char* g_argv[] = {g_name, nullptr};

void Registration(XinSystemSetup* setup) {
  static int32_t rect[4] = {0, 0, 768, 1024};
  setup->initial_rect = rect;
  setup->title = "Host test";
  setup->app_name = "KrHostTest";
  setup->event_handler = XinRecordEvent;
  setup->status_bar = 1;
  setup->workbook_mode = 1;
}

void RegistrationPlain(XinSystemSetup* setup) {
  Registration(setup);
  setup->workbook_mode = 0;
}

} // namespace

QApplication& XinTestApplication() {
  static QApplication* application = XinTestScreenApplication(KR_TEST_DATA_DIR, g_argc, g_argv);
  return *application;
}

::testing::AssertionResult XinGoldenMatch(const QImage& image, const char* name) {
  const QImage shown = image.convertToFormat(QImage::Format_RGB32);
  const QByteArray out = qgetenv("KR_GOLDEN_DIR");
  if (!out.isEmpty()) {
    const QString path = QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name) + ".png";
    if (!shown.save(path))
      return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    return ::testing::AssertionSuccess();
  }
  const QString path = QStringLiteral(KR_TEST_DATA_DIR "/golden/") + QLatin1String(name) + ".png";
  const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
  if (golden.isNull())
    return ::testing::AssertionFailure() << "no golden image " << path.toStdString();
  if (golden.size() != shown.size())
    return ::testing::AssertionFailure() << "size " << shown.width() << "x" << shown.height() << ", golden "
                                         << golden.width() << "x" << golden.height();
  int differing = 0;
  QPoint first;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != golden.pixel(x, y) && differing++ == 0)
        first = QPoint(x, y);
  if (differing == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ from " << path.toStdString() << ", first at ("
                                       << first.x() << ", " << first.y() << ")";
}

std::vector<XinRecordedEvent>& XinRecorded() {
  static std::vector<XinRecordedEvent> events;
  return events;
}

void XinRecordEvent(XinWindow* window, XinEvent* event) {
  XinRecorded().push_back(XinRecordedEvent{window, *event});
}

std::vector<XinEvent> XinRecordedOf(XinWindow* window, bool with_user) {
  std::vector<XinEvent> events;
  for (const XinRecordedEvent& recorded : XinRecorded())
    if (recorded.window == window && (with_user || recorded.event.type != XinEventUser))
      events.push_back(recorded.event);
  return events;
}

XinTestHost::XinTestHost(bool workbook) {
  XinTestApplication();
  XinHostReset();
  XinRecorded().clear();
  app_ = std::make_unique<CROVEDOApp>();
  app_->InitInstance(g_argc, g_argv, workbook ? Registration : RegistrationPlain);
  QCoreApplication::processEvents();
  XinRecorded().clear();
}

XinTestHost::~XinTestHost() {
  app_.reset();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  XinRecorded().clear();
}

XinWindow* XinTestHost::CreateDocked(int32_t border) {
  XinRect rect{0, 0, 200, 160};
  XinWindowDef def = Definition(border, 0, &rect);
  def.dock_side = 4;
  XinWindow* window = nullptr;
  return XinWindowCreate(&window, &def) ? window : nullptr;
}

XinWindowDef XinTestHost::Definition(int32_t border, int32_t mode, XinRect* rect) {
  XinWindowDef def;
  std::memset(&def, 0, sizeof def);
  def.kind = XinDefDocument;
  def.border = border;
  def.mode = mode;
  def.rect = rect;
  def.title = "Window";
  def.visible = 1;
  def.enabled = 1;
  def.caption = 1;
  def.close_box = 1;
  def.back_color = 0xFFFFFF;
  def.handler = XinRecordEvent;
  return def;
}

// The font configuration library keeps caches for the process's life.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
