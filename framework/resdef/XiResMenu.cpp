#include "framework/resdef/XiResMenu.h"

#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "host/services/XinFiles.h"

XI_DEFINE_IDENTITY(XiResMenuItemImp)
XI_DEFINE_IDENTITY(XiResToolBarButtonImp)
XI_DEFINE_IDENTITY(XiResMenuImp)

namespace {

enum : int32_t {
  kItem = 1501,
  kToolBar = 1764,
  kText = 1065,
  kSecondText = 1762,
  kButtonSecondText = 1765,
  kTag = 1503,
  kDisabled = 1504,
  kCheckable = 1505,
  kChecked = 1506,
  kSeparator = 1507,
  kAccelerator = 1805,
  kKey = 1806,
  kShift = 1807,
  kControl = 1808,
  kAlt = 1809,
  kDockSide = 1773,
  kStartSide = 1774,
  kFirstNumber = 1775,
  kSecondNumber = 1776,
  kSwitch = 1794,
  kName = 1004,
  kPushButton = 1625,
  kRadioButton = 1634,
  kCheckButton = 1626,
  kFirstBitmap = 1771,
  kSecondBitmap = 1772,
  kNone = 1561,
};

//! A tag read for an item or button: the one held before goes back to the list, the new one is marked.
int32_t ReadTag(XiResNodeReader& reader, XiIdListImp& ids, int32_t held) {
  const int32_t tag = reader.GetShort();
  if (held > 0)
    (void)ids.Release(held);
  // Two equal explicit tags are both kept: the second mark is refused, the tag still set.
  (void)ids.MarkUsed(tag);
  return tag;
}

} // namespace

// Items.

XiResMenuItemImp::XiResMenuItemImp(XiResNodeReader& reader, XiIdListImp& ids)
    : XiMenuItemImp(XiString(), XiString(), 0, true, false, false) {
  ReadResChildren(reader, [&] {
    if (!ReadProperty(reader, ids))
      (void)reader.ReportUnexpectedProperty();
  });
  if (GetTag() == 0)
    SetTag(ids.TakeNextId());
}

XiResMenuItemImp::XiResMenuItemImp(int32_t tag) : XiMenuItemImp(XiString(), XiString(), tag, true, false, false) {}

XiResMenuItemImp::XiResMenuItemImp(XiIdListImp& ids)
    : XiMenuItemImp(XiString(), XiString(), ids.TakeNextId(), true, false, false) {
  SetSeparator(true);
}

void XiResMenuItemImp::ReadAccelerator(XiResNodeReader& reader) {
  int32_t key = 0;
  bool shift = false, control = false, alt = false;
  ReadResChildren(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kKey: key = reader.GetShort(); break;
    case kShift: shift = reader.GetBool(); break;
    case kControl: control = reader.GetBool(); break;
    case kAlt: alt = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  });
  if (key != 0)
    AddAccelerator(key, shift, control, alt);
}

bool XiResMenuItemImp::ReadProperty(XiResNodeReader& reader, XiIdListImp& ids) {
  switch (reader.GetPropertyId()) {
  case kText: SetText(reader.GetString()); return true;
  case kSecondText: SetSecondText(reader.GetString()); return true;
  case kItem: {
    const XiHandle<XiResMenuItemImp> item(new XiResMenuItemImp(reader, ids));
    (void)InsertSubItem(*item, -1);
    return true;
  }
  case kTag: SetTag(ReadTag(reader, ids, GetTag())); return true;
  case kDisabled: SetEnabled(!reader.GetBool()); return true;
  case kCheckable: GetNative()->checkable = reader.GetBool() ? 1 : 0; return true;
  case kChecked: SetChecked(reader.GetBool()); return true;
  case kSeparator: {
    SkipResElement(reader);
    const XiHandle<XiResMenuItemImp> separator(new XiResMenuItemImp(ids));
    (void)InsertSubItem(*separator, -1);
    return true;
  }
  case kAccelerator: ReadAccelerator(reader); return true;
  default: return false;
  }
}

// Tool-bar buttons.

XiResToolBarButtonImp::XiResToolBarButtonImp(XiResNodeReader& reader, int32_t buttonKind, XiIdListImp& ids) {
  kind = buttonKind;
  ReadResChildren(reader, [&] {
    if (!ReadProperty(reader, ids))
      (void)reader.ReportUnexpectedProperty();
  });
  if (tag == -1)
    tag = ids.TakeNextId();
}

XiString XiResToolBarButtonImp::ReadBitmapName(XiResNodeReader& reader) {
  const XiString name = reader.GetString();
  char* path = XinFileLocate(name.GetText(), 1);
  if (!path) {
    (void)reader.ReportInvalidValue();
    return XiString();
  }
  XinMemoryFree(path);
  return name;
}

bool XiResToolBarButtonImp::ReadProperty(XiResNodeReader& reader, XiIdListImp& ids) {
  switch (reader.GetPropertyId()) {
  case kSecondText: firstText = reader.GetString(); return true;
  case kButtonSecondText: secondText = reader.GetString(); return true;
  case kTag: tag = ReadTag(reader, ids, tag); return true;
  case kDisabled: enabled = !reader.GetBool(); return true;
  case kChecked: checked = reader.GetBool(); return true;
  case kFirstBitmap: firstBitmap = ReadBitmapName(reader); return true;
  case kSecondBitmap: secondBitmap = ReadBitmapName(reader); return true;
  default: return false;
  }
}

// Menus.

XiResMenuImp::XiResMenuImp(const XiString& name) : XiMenuImp(name) {}

XiResMenuImp::XiResMenuImp(const XiResMenuImp& other)
    : XiMenuImp(other), dockSides_(other.dockSides_), position_(other.position_), x_(other.x_), y_(other.y_),
      switch_(other.switch_) {}

XiResMenuImp::XiResMenuImp(const XiString& name, XiResNodeReader& reader, XiIdListImp& ids) : XiMenuImp(name) {
  ReadResChildren(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kItem: {
      const XiHandle<XiResMenuItemImp> item(new XiResMenuItemImp(reader, ids));
      (void)InsertItem(*item, -1);
      return;
    }
    case kToolBar: ReadToolBar(reader, ids); return;
    default: (void)reader.ReportUnexpectedProperty(); return;
    }
  });
}

void XiResMenuImp::ResetToolBarValues() {
  dockSides_ = -1;
  position_ = 1;
  switch_ = false;
}

bool XiResMenuImp::ReadToolBarProperty(XiResNodeReader& reader, ToolBarReading& reading) {
  switch (reader.GetPropertyId()) {
  case kDockSide: {
    const int32_t keyword = reader.GetKeyword();
    if (!reading.sideGiven || dockSides_ < 0)
      dockSides_ = 0;
    reading.sideGiven = true;
    switch (keyword) {
    case 1513: dockSides_ |= 1; break;
    case 1515: dockSides_ |= 2; break;
    case 1514: dockSides_ |= 4; break;
    case 1516: dockSides_ |= 8; break;
    case 1777: dockSides_ |= 16; break;
    case kNone: dockSides_ = 0; break;
    default: break;
    }
    return true;
  }
  case kStartSide:
    switch (reader.GetKeyword()) {
    case 1514: position_ = 4; break;
    case 1515: position_ = 2; break;
    case 1516: position_ = 8; break;
    case kNone: position_ = 0; break;
    default: position_ = 1; break;
    }
    return true;
  case kFirstNumber: x_ = reader.GetShort(); return true;
  case kSecondNumber: y_ = reader.GetShort(); return true;
  case kSwitch: switch_ = reader.GetBool(); return true;
  case kName:
    reading.name = reader.GetString();
    if (!AddToolBar(reading.name, dockSides_, position_, x_, y_, switch_)) {
      reading.name = XiString();
      (void)reader.ReportInvalidValue();
    }
    ResetToolBarValues();
    reading.sideGiven = false;
    return true;
  case kSeparator: {
    SkipResElement(reader);
    if (reading.name.IsEmpty())
      return true;
    XiToolBarButtonImp separator;
    separator.tag = 0;
    separator.kind = kXinButtonSeparator;
    (void)AddToolBarButton(reading.name, separator);
    return true;
  }
  default: return false;
  }
}

void XiResMenuImp::ShowReadToolBar(const ToolBarReading& reading) const {
  if (!reading.name.IsEmpty())
    XinToolBarShow(reading.name.GetText(), 1, position_);
}

void XiResMenuImp::ReadToolBar(XiResNodeReader& reader, XiIdListImp& ids) {
  ReadToolBarButtons(reader, [&](int32_t kind) {
    return XiHandle<XiResToolBarButtonImp>(new XiResToolBarButtonImp(reader, kind, ids));
  });
}

void XiResMenuImp::ReadToolBarButtons(XiResNodeReader& reader, const ToolBarButtonMaker& make) {
  ToolBarReading reading;
  ReadResChildren(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    if (id != kPushButton && id != kRadioButton && id != kCheckButton) {
      if (!ReadToolBarProperty(reader, reading))
        (void)reader.ReportUnexpectedProperty();
      return;
    }
    const int32_t kind = id == kPushButton ? kXinButtonPlain : id == kRadioButton ? kXinButtonRadio : kXinButtonCheck;
    const XiHandle<XiResToolBarButtonImp> button = make(kind);
    if (button->tag == 0)
      ReportResMessage(reader, xi_res_messages::kButtonWithoutTag);
    else if (!reading.name.IsEmpty())
      (void)AddToolBarButton(reading.name, *button);
  });
  ShowReadToolBar(reading);
}
