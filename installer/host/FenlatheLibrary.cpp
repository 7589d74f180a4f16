#include "installer/host/FenlatheLibrary.h"

#include <dlfcn.h>

namespace {

QString LastLoaderError() {
  const char* text = dlerror();
  return text ? QString::fromLocal8Bit(text) : QString();
}

void Report(QString* error, const QString& text) {
  if (error)
    *error = text;
}

} // namespace

FenlatheLibrary::~FenlatheLibrary() { Unload(); }

bool FenlatheLibrary::Load(const QString& path, QString* error) {
  Unload();
  // The loader takes an empty name for the running program itself.
  if (path.isEmpty()) {
    Report(error, QStringLiteral("no plug-in path given"));
    return false;
  }
  // Binding every symbol now makes a missing window function fail the load instead of the first
  // message; local binding keeps the plug-in's own symbols out of the process's scope.
  void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Report(error, QStringLiteral("cannot open %1: %2").arg(path, LastLoaderError()));
    return false;
  }
  auto advancedEntry = reinterpret_cast<AdvancedEntryFunction>(dlsym(handle, "AdvancedEntry"));
  auto onMessage = reinterpret_cast<OnMessageFunction>(dlsym(handle, "OnMessage"));
  if (!advancedEntry || !onMessage) {
    Report(error, QStringLiteral("%1 lacks \"AdvancedEntry\" or \"OnMessage\"").arg(path));
    (void)dlclose(handle);  // nothing of it was used
    return false;
  }
  handle_ = handle;
  advancedEntry_ = advancedEntry;
  onMessage_ = onMessage;
  return true;
}

void FenlatheLibrary::Unload() {
  if (!handle_)
    return;
  (void)dlclose(handle_);  // a library that stays mapped is harmless here
  handle_ = nullptr;
  advancedEntry_ = nullptr;
  onMessage_ = nullptr;
}
