/*
 * Turns control definitions, met as properties on a resource reader, into live controls. A maker
 * creates a blank control and hands it to MakeResRead with a callback to its ReadProperty, which
 * takes the properties special to that control and, for most types, leaves the rest to
 * ReadResControlProperties. A true result means the property has been dealt with, which includes a
 * bad value that was reported. Containers build children either from factory lists or through the
 * resource-defined interface, which travels along as the itf handle. Properties take effect in the
 * order they are read, so some results depend on what came earlier.
 */
#include "framework/resdef/XiResControls.h"

#include "framework/app/XiApplication.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/resdef/XiResWindow.h"

XI_DEFINE_IDENTITY(XiResButtonContainerImp)
XI_DEFINE_IDENTITY(XiResButtonImp)
XI_DEFINE_IDENTITY(XiResRadioButtonImp)
XI_DEFINE_IDENTITY(XiResCheckBoxImp)
XI_DEFINE_IDENTITY(XiResFormImp)
XI_DEFINE_IDENTITY(XiResTextImp)
XI_DEFINE_IDENTITY(XiResScrollBarImp)
XI_DEFINE_IDENTITY(XiResSliderImp)
XI_DEFINE_IDENTITY(XiResGroupImp)
XI_DEFINE_IDENTITY(XiResSpaceHolderImp)
XI_DEFINE_IDENTITY(XiResRectangleImp)
XI_DEFINE_IDENTITY(XiResLineImp)
XI_DEFINE_IDENTITY(XiResBoxImp)
XI_DEFINE_IDENTITY(XiResLayeredBoxesImp)
XI_DEFINE_IDENTITY(XiResSectionImp)
XI_DEFINE_IDENTITY(XiResHierControlImp)

namespace {

// Property ids, matched against GetPropertyId. Further ids stand as literals in the readers, while
// the numbers next to GetKeyword are values of a property. One keyword can mean different things
// per control: 1748 gives a radio button its bold style but a rectangle style 6.
enum : int32_t {
  kId = 1050,
  kText = 1065,
  kChecked = 1506,
  kStyle = 1551,
  kFont = 1557,
  kOrientation = 1540,
  kPacked = 1717,
  kButtonWidth = 1720,
  kButtonHeight = 1721,
  kDefault = 1543,
  kCancel = 1692,
  kColor10 = 1785,
  kColor11 = 1786,
  kSecondaryId = 1795,
  kScrollBar = 1604,
  kPageStep = 1596,
  kLineStep = 1597,
  kMaximum = 1598,
  kMinimum = 1599,
  kMember = 1569,
  kRightAligned = 1547,
  kCentred = 1743,
  kFixedWidth = 1731,
  kFixedHeight = 1732,
  kMinWidth = 1892,
  kMaxWidth = 1893,
  kMinHeight = 1894,
  kMaxHeight = 1895,
  kBitmap = 1704,
  kMargin = 1595,
  kHorizontalBox = 1884,
  kVerticalBox = 1885,
  kLayeredBoxes = 1898,
  kSpacing = 1880,
  kMinSpacing = 1881,
  kMaxSpacing = 1882,
  kHomogeneous = 1883,
  kGrid = 1905,
  kSectionMember = 1571,
};

// Gives an empty control when itf is not a resource-defined interface, so callers that add
// children test the result first.
XiControl InterfaceControl(const XiHandle<XiImp>& itf) {
  return XiControl(ResInterfaceOf(itf));
}

//! The style keywords radio buttons and check boxes share; false for any other keyword.
template <class BoxButton>
bool ReadBoxButtonStyle(int32_t keyword, BoxButton& button, const XiHandle<XiImp>& itf) {
  // Nothing is changed for an unknown keyword, which lets the caller try its own keywords first
  // and report the failure itself.
  switch (keyword) {
  case 1745: button.SetNative(true); return true;
  case 1747: button.SetButtonLook(true); return true;
  case 1810:
    button.SetButtonLook(true);
    button.SetFlat(true);
    return true;
  case 1845:
    button.SetNative(true);
    button.SetDrawOption(1);
    return true;
  case 1855:
    button.SetNative(true);
    button.CreateLabel(InterfaceControl(itf));
    return true;
  // Joins what 1845 and 1855 do: native look, draw option 1 and a label. The label is the reason
  // the interface has to be passed down to the style readers.
  case 1856:
    button.SetNative(true);
    button.SetDrawOption(1);
    button.CreateLabel(InterfaceControl(itf));
    return true;
  default: return false;
  }
}

//! A font definition applied to the control.
void ReadFontInto(XiResNodeReader& reader, XiControlImp& control) {
  // When ReadResFont returns false, the control keeps the font it had.
  XiFont font;
  if (ReadResFont(reader, font))
    control.SetFont(font);
}

//! A child control made and placed by the interface; empty without a resource-defined interface.
XiControl CreateThroughInterface(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  XiResInterfaceImp* owner = ResInterfaceOf(itf);
  return owner ? owner->CreateChildControl(reader) : XiControl();
}

} // namespace

// The kind is tested before the cast because static_cast does no check of its own. The result is a
// bare pointer, so the caller's handle must keep the interface alive while it is used.
XiResInterfaceImp* ResInterfaceOf(const XiHandle<XiImp>& itf) {
  if (!itf || !itf->IsKindOf(XiResInterfaceImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResInterfaceImp*>(itf.Get());
}

// The switch only picks the setter, and one shared tail reads the bitmap and applies it. An id not
// listed returns false before anything is read, so the caller can offer the same property to
// another reader.
bool ReadResButtonBitmaps(XiResNodeReader& reader, XiButtonImp& button) {
  void (XiButtonImp::*set)(const XiHandle<XiBitmapImp>&) = nullptr;
  switch (reader.GetPropertyId()) {
  case 1705: set = &XiButtonImp::SetBitmap; break;
  case 1706: set = &XiButtonImp::SetBitmapOption1; break;
  case 1707: set = &XiButtonImp::SetBitmapOption2; break;
  case 1834: set = &XiButtonImp::SetBitmapOption3; break;
  case 1835: button.SetAlternateText(reader.GetString()); return true;
  default: return false;
  }
  // The setter is known here, since the other branches have returned. If no bitmap comes back, the
  // button keeps its present one and the property still counts as handled.
  XiBitmap bitmap;
  ReadResBitmap(reader, ResApplicationName(), bitmap, true);
  if (bitmap)
    (button.*set)(bitmap);
  return true;
}

// Slot 0 can be set only through 1899 or 1900, which write all three slots, so a single-slot value
// has to follow them to last. With 1899 as 4 and then 1886 as 9, marginH becomes 4, 9, 4; in the
// reverse order it ends as 4, 4, 4.
bool ReadResButtonMargins(XiResNodeReader& reader, XiButtonImp& button) {
  switch (reader.GetPropertyId()) {
  case 1899: button.marginH[0] = button.marginH[1] = button.marginH[2] = reader.GetShort(); return true;
  case 1886: button.marginH[1] = reader.GetShort(); return true;
  case 1887: button.marginH[2] = reader.GetShort(); return true;
  case 1900: button.marginV[0] = button.marginV[1] = button.marginV[2] = reader.GetShort(); return true;
  case 1901: button.marginV[1] = reader.GetShort(); return true;
  case 1902: button.marginV[2] = reader.GetShort(); return true;
  default: return false;
  }
}

// Button container.

XiResButtonContainerImp::XiResButtonContainerImp() : XiButtonContainerImp(0, XiRect(), 0) {}

bool XiResButtonContainerImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  switch (id) {
  case kOrientation:
    // Four directions are accepted here, whereas a scroll bar knows just 1541 and 1542.
    switch (reader.GetKeyword()) {
    case 1541: SetOrientation(0); break;
    case 1542: SetOrientation(1); break;
    case 1718: SetOrientation(2); break;
    case 1719: SetOrientation(3); break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case kPacked: SetPacked(reader.GetBool()); return true;
  case kButtonWidth: SetButtonWidth(int16_t(reader.GetShort())); return true;
  case kButtonHeight: SetButtonHeight(int16_t(reader.GetShort())); return true;
  default: break;
  }
  // Asking for a factory first keeps two cases apart: an id that is no button type goes to the
  // common properties, while a button type whose maker yields nothing is dropped below and not
  // read again as a property.
  if (!HasResFactory(XiResFactoryList::Buttons, id))
    return ReadResControlProperties(reader, XiControl(this));
  const XiControl made = MakeByType(XiResFactoryList::Buttons, id, reader, XiHandle<XiImp>(this), itf);
  if (!made)
    return true;
  // Comparing with the first child is enough, because each button added here has passed the same
  // test against it. The first child's kind is checked before its cast; the new one is cast
  // directly, so makers in the Buttons list must return XiButtonImp objects.
  const XiControl first = ChildCount() > 0 ? GetChild(0) : XiControl();
  if (first && first->IsKindOf(XiButtonImp::StaticClassId()) &&
      !static_cast<const XiButtonImp&>(*made).IsSameKind(static_cast<const XiButtonImp&>(*first))) {
    // The odd button is reported and left out, and reading of the container goes on.
    ReportResMessage(reader, xi_res_messages::kMixedButtons);
    return true;
  }
  AddChild(made);
  return true;
}

// Push button.

XiResButtonImp::XiResButtonImp() : XiButtonImp(0, XiString(), XiRect()) {}

bool XiResButtonImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kDefault: SetDefault(reader.GetBool()); return true;
  case kStyle:
    // Here the two keywords switch flatness off and on. For radio buttons and check boxes the same
    // numbers select the button look, with 1810 adding flatness.
    switch (reader.GetKeyword()) {
    case 1747: SetFlat(0); break;
    case 1810: SetFlat(1); break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case kFont: ReadFontInto(reader, *this); return true;
  case kCancel: SetCancel(reader.GetBool()); return true;
  // The cast keeps the bit pattern of a negative number, so -1 becomes 0xFFFFFFFF.
  case kColor10: SetColor(10, XiColor(uint32_t(reader.GetLong()))); return true;
  case kColor11: SetColor(11, XiColor(uint32_t(reader.GetLong()))); return true;
  default: break;
  }
  // Both helpers return false without reading when the id is not theirs, so the property reaches
  // the common reader untouched.
  if (ReadResButtonMargins(reader, *this) || ReadResButtonBitmaps(reader, *this))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// Radio button.

XiResRadioButtonImp::XiResRadioButtonImp() : XiRadioButtonImp(0, XiString(), XiRect()) {}

// The two keywords special to radio buttons are handled first and the shared ones go to
// ReadBoxButtonStyle. This method does not touch styleGiven_; ReadStyle does that.
bool XiResRadioButtonImp::ApplyStyle(int32_t keyword, const XiHandle<XiImp>& itf) {
  switch (keyword) {
  case 1746:
    SetNative(false);
    SetButtonLook(false);
    SetBoldStyle(false);
    return true;
  case 1748:
    SetBoldStyle(true);
    SetNative(false);
    return true;
  default: return ReadBoxButtonStyle(keyword, *this, itf);
  }
}

bool XiResRadioButtonImp::ReadStyle(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (!ApplyStyle(reader.GetKeyword(), itf)) {
    (void)reader.ReportInvalidValue();
    return true;
  }
  // Reached only for an accepted keyword, so a rejected one does not count as a given style.
  styleGiven_ = true;
  return true;
}

bool XiResRadioButtonImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kFont: ReadFontInto(reader, *this); return true;
  case kColor10: SetColor(10, XiColor(uint32_t(reader.GetLong()))); return true;
  case kColor11: SetColor(11, XiColor(uint32_t(reader.GetLong()))); return true;
  case kChecked: SetChecked(reader.GetBool()); return true;
  case kStyle: return ReadStyle(reader, itf);
  default: break;
  }
  if (ReadResButtonMargins(reader, *this) || ReadResButtonBitmaps(reader, *this))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// Check box.

XiResCheckBoxImp::XiResCheckBoxImp() : XiCheckBoxImp(0, XiString(), XiRect()) {}

bool XiResCheckBoxImp::ApplyStyle(int32_t keyword, const XiHandle<XiImp>& itf) {
  // The plain check box: both looks that the shared keywords may have turned on are switched off
  // again.
  if (keyword == 1650) {
    SetButtonLook(false);
    SetNative(false);
  } else if (!ReadBoxButtonStyle(keyword, *this, itf)) {
    return false;
  }
  // Set here and not in ReadStyle as for the radio button, so every successful call of ApplyStyle
  // marks the style as given, whoever makes it.
  styleGiven_ = true;
  return true;
}

bool XiResCheckBoxImp::ReadStyle(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (!ApplyStyle(reader.GetKeyword(), itf))
    (void)reader.ReportInvalidValue();
  return true;
}

// Reads the caption and, depending on the application's numbering style, joins the secondary id to
// it. The number is added to the expression before evaluation, not to the finished string. The id
// must already have been read, because a secondary id that follows the text no longer changes the
// caption.
void XiResCheckBoxImp::ReadText(XiResNodeReader& reader) {
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  const XiApplication* application = XiApplication::Instance();
  // With no application object the style is 2, which leaves the caption without a number.
  const int32_t style = application ? application->GetNumberingStyle() : 2;
  const XiExpr text = argument.GetSourceExpression();
  // The value -1 stands for no secondary id. With id 12, style 0 builds 12, then ") ", then the
  // text; style 1 builds the text, then " (", 12 and ")". An argument without a source expression
  // is left as it was read.
  if (secondaryId_ != -1 && text && (style == 0 || style == 1)) {
    const XiExpr number = XiExpr::MakeLiteral(XiValue::InitFromLong(secondaryId_));
    if (style == 0)
      argument.SetExpression(number.MakeAdd(XiExpr::MakeLiteral(XiValue::InitFromText(") "))).MakeAdd(text));
    else
      argument.SetExpression(text.MakeAdd(XiExpr::MakeLiteral(XiValue::InitFromText(" ("))).MakeAdd(number)
                                 .MakeAdd(XiExpr::MakeLiteral(XiValue::InitFromText(")"))));
  }
  XiValue value;
  // If the evaluation fails, the present text stays.
  if (EvaluateResArgument(argument, value))
    SetText(value.AsString());
}

bool XiResCheckBoxImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kFont: ReadFontInto(reader, *this); return true;
  case kChecked: SetChecked(reader.GetBool()); return true;
  case kColor10: SetColor(10, XiColor(uint32_t(reader.GetLong()))); return true;
  case kColor11: SetColor(11, XiColor(uint32_t(reader.GetLong()))); return true;
  case kSecondaryId:
    // The number is also kept in this class because ReadText needs it when the caption is read.
    secondaryId_ = reader.GetShort();
    SetSecondaryId(secondaryId_);
    return true;
  case kText: ReadText(reader); return true;
  case kStyle: return ReadStyle(reader, itf);
  default: break;
  }
  // Margin ids are not tried here as they are for the other two button types; they go on to the
  // common properties.
  if (ReadResButtonBitmaps(reader, *this))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// Form.

XiResFormImp::XiResFormImp() : XiFormImp(0) {}

bool XiResFormImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  // An id counts as a field only if the Fields list has a factory for it; any other is a property
  // of the form itself.
  if (!HasResFactory(XiResFactoryList::Fields, id))
    return ReadResControlProperties(reader, XiControl(this));
  const XiControl field = MakeByType(XiResFactoryList::Fields, id, reader, XiHandle<XiImp>(this), itf);
  // A field that could not be made is left out, and its property still counts as handled so that
  // the common reader does not see it.
  if (field)
    AddChild(field);
  return true;
}

// Text.

XiResTextImp::XiResTextImp() : XiTextImp(0, XiRect(), "") {}

// The text reader uses neither parent nor interface, so empty handles will do. MakeResText returns
// a reference, and returning by value copies the handle before the local one is gone.
XiControl XiResTextImp::Make(XiResNodeReader& reader) {
  XiControl result;
  return MakeResText(result, reader, XiHandle<XiImp>(), XiHandle<XiImp>());
}

bool XiResTextImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kRightAligned: SetAttribute(16, reader.GetBool()); return true;
  case kFont: ReadFontInto(reader, *this); return true;
  case kCentred: SetAttribute(65536, reader.GetBool()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Scroll bar.

XiResScrollBarImp::XiResScrollBarImp() : XiScrollBarImp(0, XiRect(), true) {}

bool XiResScrollBarImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kText: {
    // The caption is read as a full text control of its own. The bar knows it as companion, while
    // the interface, if there is one, gets it as a child next to the other controls.
    const XiControl caption = XiResTextImp::Make(reader);
    SetCompanion(caption);
    if (const XiControl owner = InterfaceControl(itf))
      owner->AddChild(caption);
    return true;
  }
  case kOrientation:
    switch (reader.GetKeyword()) {
    case 1541: SetHorizontal(true); break;
    case 1542: SetHorizontal(false); break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case kPageStep: SetPageStep(reader.GetShort()); return true;
  case kLineStep: SetLineStep(reader.GetShort()); return true;
  // Each bound arrives as a separate property, so the other one is taken from the control as it
  // stands. After a minimum of 10, a maximum of 50 passes 10 and 50 to SetRange.
  case kMaximum: SetRange(GetMinimum(), reader.GetShort()); return true;
  case kMinimum: SetRange(reader.GetShort(), GetMaximum()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Slider.

XiResSliderImp::XiResSliderImp() : XiSliderImp(0) {}

// Only the id and the scroll bar are understood. The common control properties are not tried, and
// any other id is handed back as not handled.
bool XiResSliderImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kId: SetId(reader.GetShort()); return true;
  case kScrollBar: {
    XiControl bar;
    (void)MakeResScrollBar(bar, reader, parent, itf);
    // MakeResScrollBar creates a XiResScrollBarImp, which derives from XiScrollBarImp, so the cast
    // needs no kind test. A change to what that maker builds has to keep this true.
    SetScrollBar(XiHandle<XiScrollBarImp>(static_cast<XiScrollBarImp*>(bar.Get())));
    if (const XiControl owner = InterfaceControl(itf))
      owner->AddChild(bar);
    return true;
  }
  default: return false;
  }
}

// Group.

XiResGroupImp::XiResGroupImp() : XiGroupImp(0) {}

bool XiResGroupImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kMember)
    return ReadResControlProperties(reader, XiControl(this));
  // Only the number is stored and no control is looked up, so a group may name members that are
  // defined after it. A section, in contrast, needs its members to be there already.
  AddMember(reader.GetShort());
  // Taken while the reader still stands on this member, one entry per member property and in the
  // same order as the ids.
  origins_.Append(reader.MakeError());
  return true;
}

// Space holder.

XiResSpaceHolderImp::XiResSpaceHolderImp() : XiSpaceHolderImp(0) {}

// A fixed size writes the preferred, least and greatest value together, and a later limit changes
// its own field alone. A fixed width of 20 followed by a maximum of 50 leaves 20 preferred, 20
// least and 50 greatest. Common control properties are not read; anything else is skipped as an
// element.
bool XiResSpaceHolderImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kFixedWidth: preferredWidth = minWidth = maxWidth = reader.GetShort(); break;
  case kFixedHeight: preferredHeight = minHeight = maxHeight = reader.GetShort(); break;
  case kMinWidth: minWidth = reader.GetShort(); break;
  case kMaxWidth: maxWidth = reader.GetShort(); break;
  case kMinHeight: minHeight = reader.GetShort(); break;
  case kMaxHeight: maxHeight = reader.GetShort(); break;
  default: SkipResElement(reader); break;
  }
  return true;
}

// Rectangle.

XiResRectangleImp::XiResRectangleImp() : XiRectangleImp(0, XiRect()) {}

bool XiResRectangleImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kBitmap: {
    XiBitmap bitmap;
    ReadResBitmap(reader, ResApplicationName(), bitmap, true);
    if (bitmap)
      SetBitmap(bitmap);
    return true;
  }
  case kStyle: {
    // Pairs of keyword and style number. The keywords are not consecutive, so the style is looked
    // up here and cannot be computed from the keyword.
    static constexpr int32_t kStyles[][2] = {{1558, 0}, {1559, 1}, {1560, 2}, {1683, 3},
                                             {1684, 4}, {1833, 5}, {1748, 6}};
    const int32_t keyword = reader.GetKeyword();
    for (const auto& [word, style] : kStyles) {
      if (word == keyword) {
        SetStyle(style);
        return true;
      }
    }
    (void)reader.ReportInvalidValue();
    return true;
  }
  case kMargin: SetMargin(reader.GetShort()); return true;
  case kHorizontalBox:
  case kVerticalBox:
  case kLayeredBoxes: {
    const XiControl content = CreateThroughInterface(reader, itf);
    // A box can be made only by a resource-defined interface. Without one, or when it makes
    // nothing, the property is returned as not handled, unlike a bitmap that yields nothing.
    if (!content)
      return false;
    SetContent(content);
    return true;
  }
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Line.

XiResLineImp::XiResLineImp() : XiLineImp(0, XiPoint(), XiPoint()) {}

bool XiResLineImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kStyle)
    return ReadResControlProperties(reader, XiControl(this));
  // These two keywords also appear in the rectangle's table as styles 3 and 4; for a line they
  // choose between the two values of one option.
  switch (reader.GetKeyword()) {
  case 1683: SetLineOption(false); break;
  case 1684: SetLineOption(true); break;
  default: (void)reader.ReportInvalidValue(); break;
  }
  return true;
}

// Box.

XiResBoxImp::XiResBoxImp(bool horizontal) : XiBoxImp(0, horizontal) {}

bool XiResBoxImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kSpacing: SetSpacing(reader.GetShort()); return true;
  case kMinSpacing: SetMinimumSpacing(reader.GetShort()); return true;
  case kMaxSpacing: SetMaximumSpacing(reader.GetShort()); return true;
  case kHomogeneous: SetHomogeneous(reader.GetBool()); return true;
  case kGrid: SetGrid(reader.GetBool()); return true;
  default: break;
  }
  // Any composite property not matched above is first offered to the interface as a child. If no
  // control comes of it, the same property goes on to the common reader, while simple values go
  // there directly.
  if (reader.IsComposite()) {
    if (const XiControl made = CreateThroughInterface(reader, itf)) {
      XiResInterfaceImp* owner = ResInterfaceOf(itf);
      // The box receives what ResolvePart returns, which need not be the control just made. The
      // owner cannot be null here, because CreateThroughInterface gives a control only when there
      // is one.
      AddChild(made->ResolvePart(XiHandle<XiInterfaceImp>(owner)));
      return true;
    }
  }
  return ReadResControlProperties(reader, XiControl(this));
}

// Layered boxes.

XiResLayeredBoxesImp::XiResLayeredBoxesImp() : XiLayeredBoxesImp(0) {}

bool XiResLayeredBoxesImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  // Only horizontal and vertical boxes can be layers; layered boxes inside layered boxes are not
  // taken as a layer here.
  if (id != kHorizontalBox && id != kVerticalBox)
    return ReadResControlProperties(reader, XiControl(this));
  const XiControl made = CreateThroughInterface(reader, itf);
  if (!made)
    return false;
  const XiControl part = made->ResolvePart(XiHandle<XiInterfaceImp>(ResInterfaceOf(itf)));
  // The kind is tested on the resolved part, not on the control that was made, since the part is
  // what gets cast and added. A part that is no box adds no layer, yet the property counts as
  // handled.
  if (part && part->IsKindOf(XiBoxImp::StaticClassId()))
    AddLayer(XiHandle<XiBoxImp>(static_cast<XiBoxImp*>(part.Get())));
  return true;
}

// Section.

XiResSectionImp::XiResSectionImp() : XiSectionImp(0) {}

bool XiResSectionImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (reader.GetPropertyId() != kSectionMember)
    return ReadResControlProperties(reader, XiControl(this));
  // With no resource-defined interface there is nothing to search, so every member then ends up
  // reported as invalid.
  XiResInterfaceImp* owner = ResInterfaceOf(itf);
  const XiControl member = owner ? owner->FindControl(reader.GetShort()) : XiControl();
  // A member id that names no control read so far cannot join: it is reported, not added.
  if (member)
    AddChild(member);
  else
    (void)reader.ReportInvalidValue();
  return true;
}

// Hierarchy control.

XiResHierControlImp::XiResHierControlImp() : XiHierControlImp(0, XiRect(0, 0, 0, 0)) {}

void XiResHierControlImp::ReadMargin(XiResNodeReader& reader, int32_t side) {
  const int32_t pixels = reader.GetShort();
  // A negative inset is reported and the margin of that side stays unchanged; zero is accepted.
  if (pixels < 0) {
    ReportResMessage(reader, xi_res_messages::kNegativeInset);
    return;
  }
  SetMargin(side, pixels);
}

bool XiResHierControlImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case 1526: SetColor(1, XiColor(uint32_t(reader.GetLong()))); return true;
  case 1555: SetWidthInChars(reader.GetShort()); return true;
  case 1556: SetHeightInLines(reader.GetShort()); return true;
  case kFont: ReadFontInto(reader, *this); return true;
  case 1685: SetFrameColor(XiColor(uint32_t(reader.GetLong()))); return true;
  // The side is the property id less 1686, so 1686 to 1689 give sides 0 to 3.
  case 1686: ReadMargin(reader, 0); return true;
  case 1687: ReadMargin(reader, 1); return true;
  case 1688: ReadMargin(reader, 2); return true;
  case 1689: ReadMargin(reader, 3); return true;
  case 1690: SetFollowParentHeight(reader.GetBool()); return true;
  case 1691: SetFollowParentWidth(reader.GetBool()); return true;
  case 1761: SetNoRangeSelection(reader.GetBool()); return true;
  case 1826: SetToggleOnTextClick(reader.GetBool()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Makers.

XiControl& MakeResButtonContainer(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                  const XiHandle<XiImp>& itf) {
  // All makers share one signature so that they can be registered by function pointer; parameters
  // a control has no use for stay unnamed. The callback captures reader and itf by reference, so
  // it must not be kept beyond this call.
  return MakeResRead(result, reader, new XiResButtonContainerImp(),
                     [&](XiResButtonContainerImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResButton(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResButtonImp(), [&](XiResButtonImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResRadioButton(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResRadioButtonImp(),
                     [&](XiResRadioButtonImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResCheckBox(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                           const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResCheckBoxImp(),
                     [&](XiResCheckBoxImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResForm(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResFormImp(), [&](XiResFormImp& c) { return c.ReadProperty(reader, itf); });
}

// XiResTextImp::Make calls this with empty handles, so text reading must not come to rely on a
// parent or an interface unless that call changes too.
XiControl& MakeResText(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResTextImp(), [&](XiResTextImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResScrollBar(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                            const XiHandle<XiImp>& itf) {
  // The parent is passed on, but XiResScrollBarImp::ReadProperty leaves it unused; the interface
  // is what the caption needs.
  return MakeResRead(result, reader, new XiResScrollBarImp(),
                     [&](XiResScrollBarImp& c) { return c.ReadProperty(reader, parent, itf); });
}

XiControl& MakeResSlider(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf) {
  // Here the parent is used: the slider hands it on to the maker of its scroll bar.
  return MakeResRead(result, reader, new XiResSliderImp(),
                     [&](XiResSliderImp& c) { return c.ReadProperty(reader, parent, itf); });
}

XiControl& MakeResGroup(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResGroupImp(), [&](XiResGroupImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResSpaceHolder(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResSpaceHolderImp(),
                     [&](XiResSpaceHolderImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResRectangle(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                            const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResRectangleImp(),
                     [&](XiResRectangleImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResLine(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResLineImp(), [&](XiResLineImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResHorizontalBox(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                const XiHandle<XiImp>& itf) {
  // Both box directions share one class, and the constructor argument alone tells them apart.
  return MakeResRead(result, reader, new XiResBoxImp(true),
                     [&](XiResBoxImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResVerticalBox(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResBoxImp(false),
                     [&](XiResBoxImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResLayeredBoxes(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                               const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResLayeredBoxesImp(),
                     [&](XiResLayeredBoxesImp& c) { return c.ReadProperty(reader, itf); });
}

// The caller chooses the type id under which the maker is registered. It is separate from the
// property ids listed at the top.
void RegisterResScrollBar(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResScrollBar); }
void RegisterResLine(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResLine); }
void RegisterResSpaceHolder(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResSpaceHolder); }
