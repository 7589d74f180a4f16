/*
 * Keeps a bitmap's display settings in the object and mirrors them into its XI record while there
 * is one. The setters here store the value first and then write it to the record, so they work
 * before Load as well. Load creates the record from the name and file and writes the stored
 * settings into it. DropRecord and the destructor give the record's use back.
 */
#include "framework/control/XiBitmap.h"

#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"

XI_DEFINE_IDENTITY(XiBitmapImp)

namespace {

int32_t RecordMode(int32_t mode) {
  return mode >= 0 && mode <= 2 ? mode : 0;
}

constexpr int32_t kSystemButtonFace = 2;

} // namespace

XiBitmapImp::XiBitmapImp(XI_BITMAP* record) : record_(xi_bitmap_copy(record)) {}

XiBitmapImp::XiBitmapImp(const XiString& name, const XiString& file, int32_t mode)
    : name_(name), file_(file), mode_(mode) {}

XiBitmapImp::~XiBitmapImp() {
  if (record_)
    xi_bitmap_destroy(record_);
}

int32_t XiBitmapImp::GetWidth() const {
  if (!record_ || !record_->bitmap)
    return 0;
  int16_t width = 0, height = 0;
  xi_bitmap_size_get(record_, &width, &height);
  return width;
}

int32_t XiBitmapImp::GetHeight() const {
  if (!record_ || !record_->bitmap)
    return 0;
  int16_t width = 0, height = 0;
  xi_bitmap_size_get(record_, &width, &height);
  return height;
}

bool XiBitmapImp::DependsOnWindowSize() const { return record_ && xi_bitmap_depends_on_size(record_); }

void XiBitmapImp::SetMode(int32_t mode) {
  mode_ = mode;
  if (record_)
    record_->mode = RecordMode(mode);
}

// Once a record exists its colour is the answer, even when no background was set on this object.
XiColor XiBitmapImp::GetBackgroundColor() const {
  if (record_)
    return XiColor(uint32_t(record_->background_color));
  return backgroundSet_ ? backgroundColor_ : XiColor();
}

void XiBitmapImp::SetBackgroundColor(XiColor color) {
  backgroundSet_ = 1;
  backgroundColor_ = color;
  if (record_)
    record_->background_color = int32_t(color.Value());
}

void XiBitmapImp::SetTransparentColor(XiColor color) {
  transparentSet_ = 1;
  transparentColor_ = color;
  if (record_)
    record_->transparent_color = int32_t(color.Value());
}

// The object keeps the full value but the record holds 16 bits, so an offset must lie within
// -32768 to 32767 to reach the record unchanged.
void XiBitmapImp::SetOffsetH(int32_t offset) {
  offsetH_ = offset;
  if (record_)
    record_->hoffset = int16_t(offset);
}

void XiBitmapImp::SetOffsetV(int32_t offset) {
  offsetV_ = offset;
  if (record_)
    record_->voffset = int16_t(offset);
}

void XiBitmapImp::SetCenterH(bool center) {
  centerH_ = center ? 1 : 0;
  if (record_)
    record_->hcenter = centerH_;
}

void XiBitmapImp::SetCenterV(bool center) {
  centerV_ = center ? 1 : 0;
  if (record_)
    record_->vcenter = centerV_;
}

void XiBitmapImp::DropRecord() {
  if (record_)
    xi_bitmap_destroy(record_);
  // Cleared so that the destructor does not give the same use back again.
  record_ = nullptr;
}

void XiBitmapImp::Load() {
  XI_BITMAP* record = xi_bitmap_create(name_.GetText(), file_.GetText(), RecordMode(mode_), systemBackground_ ? 0 : 1);
  if (!record)
    return;
  record_ = record;
  // A colour set explicitly wins over the system background; with neither, the record keeps the
  // background it was created with.
  if (backgroundSet_)
    record_->background_color = int32_t(backgroundColor_.Value());
  else if (systemBackground_)
    record_->background_color = XinColorSystemGet(kSystemButtonFace);
  if (transparentSet_)
    record_->transparent_color = int32_t(transparentColor_.Value());
  record_->hoffset = int16_t(offsetH_);
  record_->voffset = int16_t(offsetV_);
  record_->hcenter = centerH_;
  record_->vcenter = centerV_;
}
