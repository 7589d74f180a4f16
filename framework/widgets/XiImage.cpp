#include "framework/widgets/XiImage.h"

#include "framework/app/XiWindow.h"
#include "framework/widgets/XiAnimation.h"
#include "host/bitmap/XinDib.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinFiles.h"

#include <cstring>
#include <vector>

XI_DEFINE_IDENTITY(XiImageImp)

namespace {

//! The clipboard's picture format: a device-independent bitmap.
constexpr int32_t kPictureFormat = 1;

bool Meets(const XiRect& a, const XiRect& b) {
  XinRect common{};
  return XinRectIntersect(&common, &a, &b) && !XinRectEmpty(common);
}

int32_t Progress(void* data, int64_t size) {
  auto* control = static_cast<XiImageImp*>(data);
  return control->OnLoadProgress(XiImageLoadProgress{control, size}) ? 1 : 0;
}

int16_t ClipboardProgress(const XinClipboardCheckRecord* record) {
  auto* control = reinterpret_cast<XiImageImp*>(record->data);
  return control->OnLoadProgress(XiImageLoadProgress{control, record->image_size}) ? 1 : 0;
}

XiMenuItem MenuItem(const char* text, const char* tip, int32_t tag, bool enabled) {
  XiMenuItem item(new XiMenuItemImp(XiString(text), XiString(tip), tag, true, false, false));
  item->SetEnabled(enabled);
  return item;
}

//! Asks for an image file through the file dialog, to save it or else to load it, with the image
//! filter for that, keeping the current folder the dialog may move; true when one was chosen.
bool AskImageFile(const char* title, bool save, XinFileSpec& choice) {
  char* filter = XinImageFileFilterGet(save ? 0 : 1);
  choice.filter = filter;
  choice.default_extension = "bmp";
  char current[kXinFolderBufferSize] = {};
  const bool saved = XinDirectoryCurrentGet(current) != 0;
  const int16_t answer = XinDialogFile(title, &choice, save ? 1 : 0);
  if (saved)
    (void)XinDirectoryCurrentSet(current); // the dialog may have moved the current folder
  XinMemoryFree(filter);
  choice.filter = nullptr;
  return answer == kXinDialogChosen;
}

} // namespace

XiImageImp::XiImageImp() : XiSelfDrawnImp(0, XiRect()) {}

XiImageImp::XiImageImp(int32_t id, const XiRect& rect) : XiSelfDrawnImp(id, rect) {}

XiImageImp::~XiImageImp() {
  DestroyBitmap();
}

bool XiImageImp::WantsNativeEvents() const {
  return true;
}

void XiImageImp::DestroyBitmap() {
  if (bitmap_)
    XinBitmapDestroy(bitmap_);
  bitmap_ = nullptr;
}

void XiImageImp::PaintEmpty(const XiRect& rect) {
  // A solid grey brush under an invisible pen, clipped to the area: the area is filled grey.
  XinWindow* window = GetNativeWindow();
  const XinPen pen{1, 0, int32_t(0x80000000u)};
  const XinBrush brush{1, kEmptyColor};
  XinWindowPenSet(window, &pen);
  XinWindowBrushSet(window, &brush);
  XinWindowClipSet(window, &rect);
  XinWindowRectDraw(window, &rect);
}

void XiImageImp::Draw(const XiRect& clip) {
  XinWindow* window = GetNativeWindow();
  if (!window || !GetXiObject() || !IsShown())
    return;
  XiRect r = GetRect();
  if (!Meets(r, clip))
    return;
  if (!bitmap_) {
    PaintEmpty(r);
    return;
  }
  int16_t w16 = 0, h16 = 0;
  (void)XinBitmapDibSizeGet(bitmap_, &w16, &h16);
  const int32_t w = w16, h = h16;
  const int32_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
  XinRect source{0, 0, h, w};
  if (!stretch_) {
    if (w < width) {
      PaintEmpty(XiRect(r.top, r.left + w, r.bottom, r.right));
      r.right = r.left + w;
    } else {
      source.right = width;
    }
    if (h < height) {
      PaintEmpty(XiRect(r.top + h, r.left, r.bottom, r.right));
      r.bottom = r.top + h;
    } else {
      source.bottom = height;
    }
  }
  XinWindowClipSet(window, &r);
  XinWindowBitmapDraw(window, bitmap_, &r, &source, -1);
}

void XiImageImp::CalcSize(const XiHandle<XiWindowImp>&) {}

void XiImageImp::Layout(const XiRect& rect, bool) {
  if (!keepAspect_) {
    SetLayoutRect(rect);
    return;
  }
  // A preferred size of 0 has no aspect: the offered rectangle stays.
  SetLayoutRect(XiAspectFit(rect, preferredWidth, preferredHeight, GetVerticalAnchor(), GetHorizontalAnchor()));
}

bool XiImageImp::OnMouseUp(XiMouseEvent& event) {
  if (!tracking_)
    return false;
  tracking_ = 0;
  XinWindowMouseRelease();
  const XiRect rect = GetRect();
  if (!IsEnabled() || !XinRectPointContained(&rect, &event.point))
    return true;
  XinWindow* window = GetNativeWindow();
  XinPoint at = event.point;
  XinWindowPointsTranslate(window, XinScreenWindowGet(), &at, 1);
  const XiMenu menu = MakeContextMenu();
  RunCommand(XinWindowPopupMenu(window, menu->GetNative(), at));
  return true;
}

bool XiImageImp::OnMouseDown(XiMouseEvent& event) {
  const XiRect rect = GetRect();
  if (!IsShown() || !XinRectPointContained(&rect, &event.point))
    return false;
  if (event.button == 1) {
    tracking_ = 1;
    XinWindowMouseTrap(GetNativeWindow(), 0);
  }
  return true;
}

void XiImageImp::PictureChanged() {
  Draw(GetRect());
}

bool XiImageImp::OnLoadProgress(const XiImageLoadProgress&) {
  return true;
}

XiBlob XiImageImp::GetPicture() const {
  if (!bitmap_)
    return XiBlob();
  int16_t width = 0, height = 0;
  const int32_t size = XinBitmapDibSizeGet(bitmap_, &width, &height);
  if (size <= 0)
    return XiBlob();
  XiBlob blob(new XiBlobImp);
  blob->Resize(size);
  XinBitmapDibWrite(bitmap_, size, blob->GetData());
  return blob;
}

void XiImageImp::SetPicture(const XiBlob& value) {
  const bool had = bitmap_ != nullptr;
  DestroyBitmap();
  if (value && value->GetSize() > 0 && DibIsWhole(value->GetData(), value->GetSize()))
    bitmap_ = XinBitmapFromDib(0, value->GetData());
  if (bitmap_ || had)
    XiImageImp::PictureChanged();
}

XiMenu XiImageImp::MakeContextMenu() const {
  const bool picture = bitmap_ != nullptr;
  XiMenu menu(new XiMenuImp(XiString()));
  (void)menu->InsertItem(*MenuItem("Load File...", "Load bitmap from a file.", kLoadCommand, true), -1);
  (void)menu->InsertItem(*MenuItem("Paste", "Paste bitmap from clipboard.", kPasteCommand,
                                   XinClipboardFormatAvailable(kPictureFormat) != 0),
                         -1);
  (void)menu->InsertItem(*MenuItem("Clear", "Clear bitmap.", kClearCommand, picture), -1);
  XiMenuItem separator(new XiMenuItemImp(XiString(), XiString(), 0, true, false, false));
  separator->SetSeparator(true);
  (void)menu->InsertItem(*separator, -1);
  (void)menu->InsertItem(*MenuItem("Copy", "Copy bitmap to clipboard.", kCopyCommand, picture), -1);
  (void)menu->InsertItem(*MenuItem("Save As...", "Save bitmap to a file.", kSaveCommand, picture), -1);
  return menu;
}

void XiImageImp::Load() {
  XinFileSpec choice{};
  if (!AskImageFile("Select Image", false, choice))
    return;
  DestroyBitmap();
  bitmap_ = XinBitmapLoad(choice.name, nullptr, 1, &Progress, this);
  PictureChanged();
}

void XiImageImp::Save() {
  if (!bitmap_)
    return;
  XinFileSpec choice{};
  if (AskImageFile("Save As", true, choice))
    (void)XinBitmapSave(bitmap_, choice.name, 0); // a failed save leaves the picture as it is
}

void XiImageImp::Paste() {
  if (!XinClipboardFormatAvailable(kPictureFormat))
    return;
  DestroyBitmap();
  // The native clipboard hands a picture out as a new bitmap of the caller's.
  int32_t size = 0;
  bitmap_ = static_cast<XinBitmap*>(
      XinClipboardGet(kPictureFormat, &size, &ClipboardProgress, reinterpret_cast<intptr_t>(this)));
  PictureChanged();
}

void XiImageImp::RunCommand(int32_t tag) {
  switch (tag) {
  case kLoadCommand: Load(); break;
  case kPasteCommand: Paste(); break;
  case kSaveCommand: Save(); break;
  case kCopyCommand:
    // The native clipboard takes a picture as the bitmap itself (in its device-independent form).
    if (bitmap_) {
      int16_t width = 0, height = 0;
      XinClipboardPut(kPictureFormat, XinBitmapDibSizeGet(bitmap_, &width, &height), bitmap_);
    }
    break;
  case kClearCommand:
    DestroyBitmap();
    PictureChanged();
    break;
  default: break;
  }
}
