// Menus and tool-bar buttons from a menu definition among the project's
// resources: the window's menu bar with its items, sub-menus, separators and
// accelerators, and the window's tool bars with their buttons. Command tags
// that the definition does not give come from the window's id list, so every
// item and button ends up with a tag that is unique in that list.
//
//   menu        1501 item, 1764 tool bar
//   tool bar    1773 dock side (repeats; 1561 clears), 1774 starting side,
//               1775/1776 position numbers, 1794 switch, 1004 name (the bar
//               is made then, with the values read so far), 1625/1634/1626
//               push, radio and check buttons, 1507 separator
//   item        1065 text, 1762 second text, 1501 sub-item, 1503 tag,
//               1504 disabled, 1505 checkable, 1506 checked, 1507 separator,
//               1805 accelerator { 1806 key, 1807 shift, 1808 control, 1809 alt }
//   button      1762 text, 1765 second text, 1503 tag, 1504 disabled,
//               1506 checked, 1771/1772 bitmap file names
//
// Problems are reported through the reader (code 101) and reading goes on;
// a tool bar whose name is refused gets no buttons.
#pragma once

#include "framework/control/XiIdList.h"
#include "framework/menus/XiMenu.h"
#include "framework/menus/XiToolBarButton.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <functional>

class XiResMenuItemImp : public XiMenuItemImp {
  XI_CHAINED_IDENTITY(XiResMenuItemImp, XiMenuItemImp)
public:
  //! An item read from its definition (the reader stands on it).
  XiResMenuItemImp(XiResNodeReader& reader, XiIdListImp& ids);
  //! A separator: enabled, the next free tag of the list.
  explicit XiResMenuItemImp(XiIdListImp& ids);

protected:
  //! An enabled item with the tag and nothing read, for subclasses that read their own properties.
  explicit XiResMenuItemImp(int32_t tag);
  //! One property of the item; false for an id that is not one of them (the caller reports it).
  bool ReadProperty(XiResNodeReader& reader, XiIdListImp& ids);

private:
  void ReadAccelerator(XiResNodeReader& reader);
};

class XiResToolBarButtonImp : public XiToolBarButtonImp {
  XI_CHAINED_IDENTITY(XiResToolBarButtonImp, XiToolBarButtonImp)
public:
  //! A button of the kind read from its definition (the reader stands on it).
  XiResToolBarButtonImp(XiResNodeReader& reader, int32_t kind, XiIdListImp& ids);

protected:
  //! A push button without a tag yet, for subclasses that read their own properties.
  XiResToolBarButtonImp() = default;
  //! One property of the button; false for an id that is not one of them (the caller reports it).
  bool ReadProperty(XiResNodeReader& reader, XiIdListImp& ids);

private:
  //! A bitmap file name that the native file locator finds; else 602 and empty.
  XiString ReadBitmapName(XiResNodeReader& reader);
};

class XiResMenuImp : public XiMenuImp {
  XI_CHAINED_IDENTITY(XiResMenuImp, XiMenuImp)
public:
  //! An empty menu with the tool-bar defaults.
  explicit XiResMenuImp(const XiString& name);
  //! Also reads the definition's children (the reader stands on the definition,
  //! or before the first element of a resource whose root is the definition).
  XiResMenuImp(const XiString& name, XiResNodeReader& reader, XiIdListImp& ids);
  XiResMenuImp(const XiResMenuImp& other);

  int32_t GetDockSides() const { return dockSides_; }
  int32_t GetPosition() const { return position_; }

protected:
  //! The state of one tool bar's reading: its name once read (empty before,
  //! or when it was refused) and whether a dock side was given since.
  struct ToolBarReading {
    XiString name;
    bool sideGiven = false;
  };
  //! One property of a tool bar other than its buttons (1004 makes the bar);
  //! false for an id that is not one of them.
  bool ReadToolBarProperty(XiResNodeReader& reader, ToolBarReading& reading);
  //! After the tool bar's properties: shows the bar of the name, when there is one.
  void ShowReadToolBar(const ToolBarReading& reading) const;
  //! Makes a button of the kind from the definition the reader stands on.
  using ToolBarButtonMaker = std::function<XiHandle<XiResToolBarButtonImp>(int32_t kind)>;
  //! Reads a tool bar's properties and buttons (each made by the maker, one
  //! without a tag refused), then shows the bar.
  void ReadToolBarButtons(XiResNodeReader& reader, const ToolBarButtonMaker& make);

private:
  void ReadToolBar(XiResNodeReader& reader, XiIdListImp& ids);
  void ResetToolBarValues();

  int32_t dockSides_ = -1;
  int32_t position_ = 1;
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool switch_ = false;
};
