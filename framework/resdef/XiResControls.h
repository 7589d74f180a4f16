// The resource-defined variants of the framework controls: each takes its
// settings from the children of its definition element, one ReadProperty per
// kind, and hands what it does not know to the common control properties
// (XiResProperties.h); a child that neither takes is reported (618) by the
// reading loop. Kinds that make or look up other controls take the interface
// (the object that asks for the control) as well.
//
// Property ids by kind (besides the common ones):
//   button container  1540 orientation, 1717 packed, 1720/1721 button size,
//                     member buttons of one kind (675 for a mixed one)
//   push button       1543 default, 1551 flat, 1557 font, 1692 cancel,
//                     1785/1786 colours 10 and 11, margins, button bitmaps
//   radio button      margins, font, colours, 1506 checked, 1551 style
//   check box         font, 1506 checked, colours, 1795 secondary id,
//                     1065 text numbered by the application's style, 1551 style
//   form              fields of the field kinds
//   scroll bar        1065 caption, 1540 direction, 1596 page, 1597 line,
//                     1598 maximum, 1599 minimum
//   slider            only 1050 id and 1604 its scroll bar
//   group             1569 member ids
//   text              1547 right aligned, 1557 font, 1743 centred
//   space holder      1731/1732 fixed sizes, 1892-1895 limits; takes any id
//   rectangle         1704 bitmap, 1551 style, 1595 margin, 1884/1885/1898 content
//   line              1551 line option
//   box               1880-1882 spacing, 1883 homogeneous, 1905 grid, child controls
//   layered boxes     1884/1885 layers
//   section           1571 member ids (members stand before the section)
//   hierarchy control 1526/1685 colours, 1555/1556 spacing, 1557 font,
//                     1686-1689 insets (729 when negative), 1690/1691/1761/1826 options
#pragma once

#include "core/XiArray.h"
#include "framework/XiResControlFactory.h"
#include "framework/controls/XiBox.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiField.h"
#include "framework/controls/XiGroup.h"
#include "framework/controls/XiLine.h"
#include "framework/controls/XiRectangle.h"
#include "framework/controls/XiScrollBar.h"
#include "framework/controls/XiText.h"
#include "framework/lists/XiHierControl.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiResInterfaceImp;

//! The resource-defined interface among the owner handles a maker is given, or null.
XiResInterfaceImp* ResInterfaceOf(const XiHandle<XiImp>& itf);

//! The reading loop: every child of the element the reader stands on goes to
//! read (600 when the element is not composite; 618 for a refused child).
template <class Read>
void ReadResElement(XiResNodeReader& reader, Read read) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!read())
      (void)reader.ReportUnexpectedProperty();
  }
}

//! A maker's body: takes the handle first, so that the handles taken while
//! reading cannot destroy the control, reads every child through `read` and
//! puts the control into `result`.
template <class Control, class Read>
XiControl& MakeResRead(XiControl& result, XiResNodeReader& reader, Control* made, Read read) {
  const XiHandle<Control, XiControl> control(made);
  ReadResElement(reader, [&] { return read(*control); });
  result = XiControl(control.Get());
  return result;
}

//! The shared button-bitmap properties (1705-1707, 1834, 1835); false for other ids.
bool ReadResButtonBitmaps(XiResNodeReader& reader, XiButtonImp& button);
//! The margin properties (1886, 1887, 1899-1902); false for other ids.
bool ReadResButtonMargins(XiResNodeReader& reader, XiButtonImp& button);

class XiResButtonContainerImp : public XiButtonContainerImp {
  XI_CHAINED_IDENTITY(XiResButtonContainerImp, XiButtonContainerImp)
public:
  XiResButtonContainerImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResButtonImp : public XiButtonImp {
  XI_CHAINED_IDENTITY(XiResButtonImp, XiButtonImp)
public:
  XiResButtonImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResRadioButtonImp : public XiRadioButtonImp {
  XI_CHAINED_IDENTITY(XiResRadioButtonImp, XiRadioButtonImp)
public:
  XiResRadioButtonImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  bool IsStyleGiven() const { return styleGiven_; }
  //! Applies a style keyword (1745 to 1856); false, changing nothing, for any other.
  bool ApplyStyle(int32_t keyword, const XiHandle<XiImp>& itf);

private:
  bool ReadStyle(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  bool styleGiven_ = false;
};

class XiResCheckBoxImp : public XiCheckBoxImp {
  XI_CHAINED_IDENTITY(XiResCheckBoxImp, XiCheckBoxImp)
public:
  XiResCheckBoxImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  bool IsStyleGiven() const { return styleGiven_; }
  //! Applies a style keyword (1650 to 1856) and marks the style given; false, changing nothing, for any other.
  bool ApplyStyle(int32_t keyword, const XiHandle<XiImp>& itf);
  int32_t GetSecondaryId() const { return secondaryId_; }

private:
  bool ReadStyle(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  void ReadText(XiResNodeReader& reader);
  bool styleGiven_ = false;
  int32_t secondaryId_ = -1;
};

class XiResFormImp : public XiFormImp {
  XI_CHAINED_IDENTITY(XiResFormImp, XiFormImp)
public:
  XiResFormImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResTextImp : public XiTextImp {
  XI_CHAINED_IDENTITY(XiResTextImp, XiTextImp)
public:
  XiResTextImp();
  //! A text read from the element the reader stands on (the scroll bar's caption).
  static XiControl Make(XiResNodeReader& reader);
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResScrollBarImp : public XiScrollBarImp {
  XI_CHAINED_IDENTITY(XiResScrollBarImp, XiScrollBarImp)
public:
  XiResScrollBarImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf);
};

class XiResSliderImp : public XiSliderImp {
  XI_CHAINED_IDENTITY(XiResSliderImp, XiSliderImp)
public:
  XiResSliderImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf);
};

class XiResGroupImp : public XiGroupImp {
  XI_CHAINED_IDENTITY(XiResGroupImp, XiGroupImp)
public:
  XiResGroupImp();
  bool ReadProperty(XiResNodeReader& reader);
  //! Where each member id was read, for a report of a member that is not found.
  const XiTypedArray<XiError>& MemberOrigins() const { return origins_; }

private:
  XiTypedArray<XiError> origins_{10};
};

class XiResSpaceHolderImp : public XiSpaceHolderImp {
  XI_CHAINED_IDENTITY(XiResSpaceHolderImp, XiSpaceHolderImp)
public:
  XiResSpaceHolderImp();
  //! Takes every child: ids outside its table are ignored without a message.
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResRectangleImp : public XiRectangleImp {
  XI_CHAINED_IDENTITY(XiResRectangleImp, XiRectangleImp)
public:
  XiResRectangleImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResLineImp : public XiLineImp {
  XI_CHAINED_IDENTITY(XiResLineImp, XiLineImp)
public:
  XiResLineImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResBoxImp : public XiBoxImp {
  XI_CHAINED_IDENTITY(XiResBoxImp, XiBoxImp)
public:
  explicit XiResBoxImp(bool horizontal);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResLayeredBoxesImp : public XiLayeredBoxesImp {
  XI_CHAINED_IDENTITY(XiResLayeredBoxesImp, XiLayeredBoxesImp)
public:
  XiResLayeredBoxesImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResSectionImp : public XiSectionImp {
  XI_CHAINED_IDENTITY(XiResSectionImp, XiSectionImp)
public:
  XiResSectionImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResHierControlImp : public XiHierControlImp {
  XI_CHAINED_IDENTITY(XiResHierControlImp, XiHierControlImp)
public:
  XiResHierControlImp();
  bool ReadProperty(XiResNodeReader& reader);

private:
  //! A negative margin is refused with message 729 and the margin keeps its value.
  void ReadMargin(XiResNodeReader& reader, int32_t side);
};

// The makers of the kinds that are registered with their resource-defined class.
XiControl& MakeResButtonContainer(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResButton(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResRadioButton(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResCheckBox(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResForm(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResText(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResScrollBar(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResSlider(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResGroup(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResSpaceHolder(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResRectangle(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResLine(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResHorizontalBox(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResVerticalBox(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResLayeredBoxes(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);

// The registration routines of the kinds registered with their resource-defined class: each
// registers its maker under the type id that start-up passes (1604, 1630, 1896).
void RegisterResScrollBar(int32_t controlTypeId);
void RegisterResLine(int32_t controlTypeId);
void RegisterResSpaceHolder(int32_t controlTypeId);
