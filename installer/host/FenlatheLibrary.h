// The installer plug-in as the setup host loads it: an opened shared library and its two entries.
#pragma once

#include "installer/SetupInterface.h"

#include <QString>

class FenlatheLibrary {
public:
  FenlatheLibrary() = default;
  //! Closes the library when it is open.
  ~FenlatheLibrary();
  FenlatheLibrary(const FenlatheLibrary&) = delete;
  FenlatheLibrary& operator=(const FenlatheLibrary&) = delete;

  //! Opens the library at `path` and finds both entries; on failure says why in `error` and
  //! stays closed. Opening a second library closes the first.
  [[nodiscard]] bool Load(const QString& path, QString* error);
  void Unload();

  bool IsLoaded() const { return handle_ != nullptr; }
  //! Both null while no library is open.
  AdvancedEntryFunction AdvancedEntry() const { return advancedEntry_; }
  OnMessageFunction OnMessage() const { return onMessage_; }

private:
  void* handle_ = nullptr;
  AdvancedEntryFunction advancedEntry_ = nullptr;
  OnMessageFunction onMessage_ = nullptr;
};
