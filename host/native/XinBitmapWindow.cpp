/*
 * Gives a hidden window a bitmap to draw into, and saves such bitmaps or pictures of ordinary
 * windows to files. The draw context paints straight into the image owned by the window's bitmap,
 * so the image has to outlive that link. Both save paths end in XinBitmapSave, which also turns
 * away null images.
 */
#include "host/native/XinBitmapWindow.h"

#include "host/frame/XIDC.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrint.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinWindowRecord.h"

#include <QPainter>
#include <QWidget>

XinWindow* XinBitmapWindowCreate(int32_t width, int32_t height) {
  XinWindow* window = XinPrintHostCreate();
  if (!window)
    return nullptr;
  // The drawing goes into the bitmap; a bitmap that cannot be made still gives the window.
  auto* bitmap = new XinBitmap{QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32), nullptr};
  bitmap->image.fill(Qt::white);
  window->bitmap = bitmap;
  XIDC* dc = XinWindowDrawContextGet(window);
  // The context keeps a pointer to this image, which stays valid because the bitmap is on the heap
  // and belongs to the window.
  if (dc && !bitmap->image.isNull())
    dc->SetDevice(&bitmap->image);
  return window;
}

int16_t XinBitmapWindowSave(XinWindow* window, const char* file, int32_t resolution) {
  if (!window || !window->host || !window->bitmap)
    return 0;
  return XinBitmapSave(window->bitmap, file, resolution);
}

void XinBitmapWindowDestroy(XinWindow* window) {
  if (!window || !window->bitmap)
    return;
  // The context lets go of the image before the bitmap is deleted; otherwise it would point at
  // freed memory.
  if (XIDC* dc = XinWindowDrawContextGet(window))
    dc->SetDevice(nullptr);
  XinBitmapDestroy(window->bitmap);
  // With the field null, a second call returns at the check above.
  window->bitmap = nullptr;
  XinMessagePost(window->host, XinMessage::DestroyRequest);
}

int16_t XinWindowSnapshotSave(XinWindow* window, const char* file, const XinRect* source, const XinRect* target) {
  if (!window || !file || !source || !target)
    return 0;
  QWidget* host = XinWindowHostGet(window, nullptr);
  if (!host)
    return 0;
  // The target moves to the origin: only its width and height count.
  const int width = target->right - target->left, height = target->bottom - target->top;
  // A target from 40 to 140 gives a width of 100. A zero or negative extent gives a null image,
  // which skips the drawing and makes the save return 0.
  XinBitmap bitmap{QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32), nullptr};
  if (!bitmap.image.isNull()) {
    bitmap.image.fill(Qt::white);
    const QRect part(source->left, source->top, source->right - source->left, source->bottom - source->top);
    // The window's client area: the MDI client's for the main window.
    QWidget* client = window->core && window->core->Surface() ? window->core->Surface() : host;
    // Qt renders the widget into a pixmap here, so windows lying on top of it do not appear in the
    // picture.
    const QImage shown = client->grab(part).toImage();
    QPainter painter(&bitmap.image);
    painter.drawImage(QRect(0, 0, width, height), shown);
  }
  return XinBitmapSave(&bitmap, file, 0);
}
