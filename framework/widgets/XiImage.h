// The image control: one bitmap shown inside a window, drawn at its own size
// from the top-left corner (the rest painted grey) or stretched over the
// control. A right click opens a context menu to load a bitmap from a file,
// paste it, clear it, copy it or save it to a file. Applications read and
// write the picture as a blob holding the bitmap's device-independent form.
#pragma once

#include "core/XiBlob.h"
#include "framework/controls/XiSelfDrawn.h"
#include "framework/menus/XiMenu.h"

struct XinBitmap;

//! What the progress callback of a loading bitmap is given.
struct XiImageLoadProgress {
  class XiImageImp* control;
  int64_t progress;
};

class XiImageImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiImageImp, XiSelfDrawnImp)
public:
  //! Commands of the context menu.
  static constexpr int32_t kLoadCommand = 32050, kPasteCommand = 32051, kSaveCommand = 32052,
                           kCopyCommand = 32053, kClearCommand = 32054;
  //! The grey of the area without picture.
  static constexpr int32_t kEmptyColor = 0x808080;

  XiImageImp();
  XiImageImp(int32_t id, const XiRect& rect);
  ~XiImageImp() override;

  bool WantsNativeEvents() const override;
  void Draw(const XiRect& clip) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDown(XiMouseEvent& event) override;

  //! Draws the control; the run-time variant also runs the actions bound to the change.
  virtual void PictureChanged();
  //! Called while a bitmap loads; whether to go on.
  virtual bool OnLoadProgress(const XiImageLoadProgress& record);

  //! The bitmap's device-independent form, or an empty handle without a bitmap.
  XiBlob GetPicture() const;
  //! Replaces the bitmap by one made from the blob's bytes (an empty blob, or bytes that are no
  //! complete device-independent bitmap, clear it) and draws the control.
  void SetPicture(const XiBlob& value);

  //! The context menu for the current state of the control and the clipboard.
  XiMenu MakeContextMenu() const;
  //! Runs a command of the context menu (0 does nothing).
  void RunCommand(int32_t tag);

  void SetKeepAspect(bool keep) { keepAspect_ = keep ? 1 : 0; }
  void SetStretch(bool stretch) { stretch_ = stretch ? 1 : 0; }
  XinBitmap* GetBitmap() const { return bitmap_; }
  bool IsTracking() const { return tracking_ != 0; }

private:
  void PaintEmpty(const XiRect& rect);
  void DestroyBitmap();
  void Load();
  void Save();
  void Paste();

  XinBitmap* bitmap_ = nullptr;
  uint8_t tracking_ = 0;
  uint8_t keepAspect_ = 1;
  uint8_t stretch_ = 0;
};
