#include "host/tests/XinTestHost.h"

#include "host/native/XinHostState.h"

#include <QStyleFactory>
#include <QTemporaryDir>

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
  static QApplication* application = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
      qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KR_TEST_DATA_DIR "/screen.json");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Qt's own dialogs keep their history and colours in the user's settings: tests keep them
    // in a folder of their own.
    static QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    auto* app = new QApplication(g_argc, g_argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return app;
  }();
  return *application;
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
