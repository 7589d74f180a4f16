// The framework's bitmap: a named picture (a resource name and a file name)
// with its display settings, bound to a use-counted XI bitmap record that
// holds the native bitmap. The object holds one use of its record.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"

#include <cstdint>

struct XI_BITMAP;

class XiBitmapImp : public XiImp {
  XI_ROOT_IDENTITY(XiBitmapImp)
public:
  XiBitmapImp() = default;
  //! Binds an existing record (one more use); all settings 0.
  explicit XiBitmapImp(XI_BITMAP* record);
  //! Settings only: no record until Load.
  XiBitmapImp(const XiString& name, const XiString& file, int32_t mode);
  ~XiBitmapImp() override;
  XiBitmapImp(const XiBitmapImp&) = delete;
  XiBitmapImp& operator=(const XiBitmapImp&) = delete;

  virtual XI_BITMAP* GetXiBitmap() const { return record_; }

  //! The native bitmap's size (16-bit values, sign-extended); 0 without one.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int32_t GetMode() const { return mode_; }
  //! Whether the record's drawing changes with the window's size (stretched,
  //! or placed and centred); false without a record or an image.
  bool DependsOnWindowSize() const;
  //! Any mode is kept here; the record takes 0, 1 and 2, other values as 0.
  void SetMode(int32_t mode);
  XiColor GetBackgroundColor() const;
  void SetBackgroundColor(XiColor color);
  void SetTransparentColor(XiColor color);
  void SetOffsetH(int32_t offset);
  void SetOffsetV(int32_t offset);
  void SetCenterH(bool center);
  void SetCenterV(bool center);
  //! Takes effect at the next Load.
  void SetSystemBackground(bool on) { systemBackground_ = on ? 1 : 0; }
  //! Loads the record from the name and file; a failed load leaves none. A record bound before
  //! is not dropped: callers that load again release it first.
  void Load();

  //! A new name for the next Load.
  void SetName(const XiString& name) { name_ = name; }
  //! Gives up the record's use (the next Load binds a new one).
  void DropRecord();

  const XiString& GetName() const { return name_; }
  const XiString& GetFile() const { return file_; }

private:
  XI_BITMAP* record_ = nullptr;
  XiString name_;
  XiString file_;
  int32_t mode_ = 0;
  uint8_t systemBackground_ = 0;
  uint8_t backgroundSet_ = 0;
  XiColor backgroundColor_;
  uint8_t transparentSet_ = 0;
  XiColor transparentColor_;
  int32_t offsetH_ = 0;
  int32_t offsetV_ = 0;
  uint8_t centerH_ = 0;
  uint8_t centerV_ = 0;
};
using XiBitmap = XiHandle<XiBitmapImp>;
