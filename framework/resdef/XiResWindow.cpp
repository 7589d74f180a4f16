/*
 * Builds a window and its interface from a resource. BuildResWindowFrom makes the pair and
 * ReadResource steps through the elements, offering each to the window's ReadProperty, which
 * passes ids it does not know to the interface; there the id may be an interface property, a child
 * control to create or a common control property. Both classes work on the interface's definition,
 * requested rectangle and option map. Many checks look at what has been read so far, so the order
 * of elements matters, above all that the window kind comes before the options depending on it.
 * Field labels are made last, once the children exist.
 */
#include "framework/resdef/XiResWindow.h"

#include "framework/XiResControlFactory.h"
#include "framework/app/XiApplication.h"
#include "framework/controls/XiField.h"
#include "framework/lists/XiList.h"
#include "framework/resdef/XiResField.h"
#include "framework/resdef/XiResProperties.h"
#include "host/menus/XinToolBars.h"
#include "xi/XiDefs.h"

XI_DEFINE_IDENTITY(XiResInterfaceImp)
XI_DEFINE_IDENTITY(XiResWindowImp)

namespace {

// Window property ids.
enum : int32_t {
  kDisabled = 1504,
  kOption1078 = 1078,
  kHidden = 1510,
  // The four side ids also serve as keywords: SideBit matches them when a docking side is read.
  kTop = 1513,
  kLeft = 1514,
  kBottom = 1515,
  kRight = 1516,
  kPercentTop = 1588,
  kPercentLeft = 1589,
  kPercentBottom = 1590,
  kPercentRight = 1591,
  kOption1570 = 1570,
  kTitle = 1572,
  kKind = 1573,
  kWindowOption = 1708,
  kSwitch = 1581,
  kOption1584 = 1584,
  // 1585 and 1586 are property ids and also keywords of 1802, which sets the two options together.
  kOption1585 = 1585,
  kOption1586 = 1586,
  kFraming = 1802,
  kOption1803 = 1803,
  kResourceFlag = 1639,
  kOption1743 = 1743,
  kToolBar = 1764,
  kDockSides = 1773,
  kDockSide = 1774,
  kDockRow = 1775,
  kDockColumn = 1776,
  kIcon = 1799,
  kOption1800 = 1800,
  kOption1801 = 1801,
  kOption1854 = 1854,
};

// Interface property ids.
enum : int32_t {
  kColour = 1526,
  kFont = 1557,
  kOption1594 = 1594,
  kOption1582 = 1582,
  kOption1583 = 1583,
  kOption1658 = 1658,
  kSecondSize = 1688,
  kFirstSize = 1689,
  kBitmap = 1704,
  kOption1713 = 1713,
  kText1756 = 1756,
  kIgnored = 1763,
  kOption1832 = 1832,
};

// The same keyword stands for no side in docking and for window kind 6 in the table of kinds.
constexpr int32_t kNoneKeyword = 1561;
constexpr int32_t kExtraSideKeyword = 1777;

//! The dock bit of a side keyword; 0 for another keyword.
int32_t SideBit(int32_t keyword, int32_t extraBit) {
  // The sides are separate bits so that they can be combined: top and left give 1 | 4 = 5. The
  // extra keyword's bit depends on the caller, 16 among the permitted sides and 4, the same as
  // left, for the single side.
  switch (keyword) {
  case kTop: return 1;
  case kBottom: return 2;
  case kLeft: return 4;
  case kRight: return 8;
  case kExtraSideKeyword: return extraBit;
  default: return 0;
  }
}

//! A kind of 0 (main) or 1 (document) may carry the framing options.
bool IsFramedKind(int32_t kind) { return kind == 0 || kind == 1; }

} // namespace

// Interface.

XiResInterfaceImp::XiResInterfaceImp() : XiInterfaceImp(0) {
  // The flag holds until a background colour or a bitmap element is read.
  SetDefinitionFlag(true);
  // Option 1584 starts switched on, so a true 1803 is refused until 1584 has been read as false.
  options_[kOption1584] = 1;
}

// An option never set reads as 0, the same as one set to 0, and asking does not add an entry to
// the map.
int32_t XiResInterfaceImp::GetOption(int32_t id) const {
  const auto found = options_.find(id);
  return found == options_.end() ? 0 : found->second;
}

XiControl XiResInterfaceImp::NewForm() { return XiControl(new XiFormImp(0)); }

// Called on the first field that needs it, so an interface without such fields gets no default
// form.
void XiResInterfaceImp::MakeDefaultForm() {
  defaultForm_ = NewForm();
  AddChild(defaultForm_);
}

// Without a definition the lookup is made with a null native window; ReadPercentage allows for an
// empty result.
XiWindow XiResInterfaceImp::GetParentWindow() {
  const XI_INTERFACE_DEF* def = InterfaceDefinition();
  return XiWindowImp::ForNative(def ? def->parent_window : nullptr);
}

XiControl XiResInterfaceImp::MakeControl(XiResNodeReader& reader) {
  const XiHandle<XiImp> self(this);
  // The property id doubles as the control type, and the interface passes itself for both handles.
  return MakeByType(XiResFactoryList::Main, reader.GetPropertyId(), reader, self, self);
}

// Creates the control for the current element and files it: fields go into a form, other controls
// directly under the interface. An empty result means that no control was made, and ReadProperty
// then tries the common properties.
XiControl XiResInterfaceImp::CreateChildControl(XiResNodeReader& reader) {
  const XiControl control = MakeControl(reader);
  if (!control)
    return control;
  if (!control->IsKindOf(XiFieldImp::StaticClassId())) {
    // A list that resizes with the window is changed back and message 681 reported. The option is
    // looked at when the list is read, so 1594 has to come before the list to have this effect.
    if (GetOption(kOption1594) && control->IsKindOf(XiListImp::StaticClassId())) {
      XiListImp& list = static_cast<XiListImp&>(*control);
      if (list.GetResizeWithWindow()) {
        list.SetResizeWithWindow(false);
        ReportResMessage(reader, xi_res_messages::kExclusiveList);
      }
    }
    AddChild(control);
    return control;
  }
  // Remembered in reading order, whichever form the field goes into, for MakeFieldLabels.
  fields_.push_back(control);
  const XiApplication* application = XiApplication::Instance();
  if (application && application->GetOneFormPerField()) {
    const XiControl form = NewForm();
    form->AddChild(control);
    AddChild(form);
    return control;
  }
  if (!defaultForm_)
    MakeDefaultForm();
  defaultForm_->AddChild(control);
  return control;
}

void XiResInterfaceImp::MakeFieldLabels() {
  // A field of this interface's forms is also met by the walk that follows, so MakeLabel has to
  // bear a second call on the same field.
  for (const XiControl& field : fields_) {
    if (field->IsKindOf(XiResFieldImp::StaticClassId()))
      static_cast<XiResFieldImp&>(*field).MakeLabel(XiControl(this));
  }
  // The fields of the window's other forms (those of its sections) get theirs too.
  MakeHeldFieldLabels(*this);
}

void XiResInterfaceImp::MakeHeldFieldLabels(XiControlImp& holder) {
  // The count is asked anew on each pass, so the loop keeps to it should making a label change the
  // children.
  for (int32_t index = 0; index < holder.ChildCount(); ++index) {
    const XiControl child = holder.GetChild(index);
    if (!child)
      continue;
    // The label is made for this interface, not for the holder being walked. The walk goes down
    // into forms only, to any depth; fields inside other containers are not reached by it.
    if (child->IsKindOf(XiResFieldImp::StaticClassId()))
      static_cast<XiResFieldImp&>(*child).MakeLabel(XiControl(this));
    else if (child->IsKindOf(XiFormImp::StaticClassId()))
      MakeHeldFieldLabels(*child);
  }
}

void XiResInterfaceImp::ReadFramingOptions(XiResNodeReader& reader) {
  // The option is switched on before the element is checked, so it holds even when the element is
  // empty or not a composite.
  options_[kOption1594] = 1;
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kOption1582 || id == kOption1583)
      options_[id] = reader.GetBool() ? 1 : 0;
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

bool XiResInterfaceImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  switch (id) {
  case kColour:
    SetColor(1, XiColor(uint32_t(reader.GetLong())));
    SetDefinitionFlag(false);
    return true;
  case kFont: {
    XiFont font;
    // Starts from the program's default font rather than an empty one, so traits the definition
    // leaves out can keep the default's values.
    XiFont::GetDefault(&font);
    if (ReadResFont(reader, font))
      SetFont(font);
    return true;
  }
  case kOption1594: ReadFramingOptions(reader); return true;
  case kOption1658: options_[id] = reader.GetBool() ? 1 : 0; return true;
  case kSecondSize:
  case kFirstSize:
  case kOption1713:
  case kOption1832: options_[id] = reader.GetShort(); return true;
  case kBitmap: {
    XiBitmap bitmap;
    ReadResBitmap(reader, ResApplicationName(), bitmap, true);
    if (bitmap)
      SetBitmap(bitmap);
    // The flag is cleared even when no bitmap came of the element.
    SetDefinitionFlag(false);
    return true;
  }
  case kText1756: SetDefinitionText(reader.GetString()); return true;
  case kIgnored: SkipResElement(reader); return true;
  case kIcon: SetIconName(reader.GetString()); return true;
  default: break;
  }
  // Control types are tried before the common properties, so an id that creates a control never
  // reaches them.
  if (CreateChildControl(reader))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// Window.

XiResWindowImp::XiResWindowImp(const XiResInterface& itf) : XiWindowImp(XiHandle<XiInterfaceImp>(itf.Get())) {}

bool XiResWindowImp::CreateWindow() { return Create(); }

// Turns a percentage of the parent's client area into an edge of the requested rectangle,
// corrected by the frame. The frame depends on the window kind, and at the top on option 1801 too,
// so both have to be read earlier.
bool XiResWindowImp::ReadPercentage(XiResNodeReader& reader, int32_t id) {
  XiResInterfaceImp& itf = ResInterface();
  const int32_t value = reader.GetShort();
  const XiWindow parent = itf.GetParentWindow();
  const XiRect client = parent ? parent->GetClientRect() : XiRect();
  const int32_t kind = itf.GetWindowKind();
  const int32_t height = client.bottom - client.top;
  const int32_t width = client.right - client.left;
  XiRect rect = itf.GetRequestedRect();
  switch (id) {
  case kPercentTop:
    // Multiplying before dividing keeps the precision: 25 percent of 333 is 8325 / 100 = 83, where
    // 25 / 100 first would give 0. The bottom is set along with the top, so a bottom has to be
    // read after it.
    rect.top = rect.bottom = client.top + FrameHeight(kind, itf.GetOption(kOption1801) != 0) + value * height / 100;
    break;
  case kPercentLeft: rect.left = rect.right = client.left + FrameWidth(kind) + value * width / 100; break;
  case kPercentBottom: rect.bottom = value * height / 100 - FrameWidth2(kind); break;
  default: rect.right = value * width / 100 - FrameWidth(kind); break;
  }
  itf.SetRequestedRect(rect);
  return true;
}

bool XiResWindowImp::ReadDocking(XiResNodeReader& reader, int32_t id) {
  XI_INTERFACE_DEF* def = ResInterface().InterfaceDefinition();
  switch (id) {
  case kDockSides: {
    const int32_t keyword = reader.GetKeyword();
    if (!def)
      return true;
    // No side is stored as 0, which differs from a negative value, meaning that no sides have been
    // given yet.
    if (keyword == kNoneKeyword) {
      def->dock_sides = 0;
      return true;
    }
    const int32_t bit = SideBit(keyword, 16);
    // The first side replaces a negative value, since or-ing a bit into -1 would leave -1; later
    // ones are added. Top and then right give 1 and then 1 | 8 = 9.
    if (bit != 0)
      def->dock_sides = def->dock_sides < 0 ? bit : (def->dock_sides | bit);
    return true;
  }
  case kDockSide: {
    const int32_t keyword = reader.GetKeyword();
    if (!def)
      return true;
    const int32_t side = keyword == kNoneKeyword ? 0 : SideBit(keyword, 4);
    // A keyword that is neither a side nor none leaves the definition as it was, without a
    // message.
    if (keyword != kNoneKeyword && side == 0)
      return true;
    def->dock_side = side;
    // A chosen side is also permitted when a list of sides exists: sides 1 and a chosen bottom
    // give 3. A negative value stays, so that choosing a side does not start a list.
    if (def->dock_sides >= 0)
      def->dock_sides |= side;
    return true;
  }
  case kDockRow:
    if (def)
      def->dock_row = reader.GetShort();
    return true;
  default:
    if (def)
      def->dock_column = reader.GetShort();
    return true;
  }
}

void XiResWindowImp::ReadToolBarName(XiResNodeReader& reader) {
  XiResInterfaceImp& itf = ResInterface();
  const XiString name = reader.GetString();
  const int32_t kind = itf.GetWindowKind();
  const int32_t option = itf.GetWindowOption();
  // Kinds 0, 1 and 4 remain, provided the window option is neither 1 nor 3. Both are taken as read
  // so far, so a later change of kind does not undo a name already accepted.
  if (kind == 2 || kind == 3 || kind == 5 || kind == 6 || option == 1 || option == 3) {
    ReportResMessage(reader, xi_res_messages::kNoBarsHere);
    return;
  }
  // An empty name is refused before the tool bar is looked up.
  if (name.IsEmpty() || !XinToolBarGet(name.GetText())) {
    (void)reader.ReportInvalidValue();
    return;
  }
  itf.AppendText(name);
}

bool XiResWindowImp::ReadProperty(XiResNodeReader& reader) {
  XiResInterfaceImp& itf = ResInterface();
  XI_INTERFACE_DEF* def = itf.InterfaceDefinition();
  const int32_t id = reader.GetPropertyId();
  const int32_t kind = itf.GetWindowKind();
  // A working copy: the four side cases change it and leave the switch by break, so that it is
  // written back at the end. The other cases return and leave the rectangle to the methods they
  // call.
  XiRect rect = itf.GetRequestedRect();
  switch (id) {
  case kDisabled: {
    const bool value = reader.GetBool();
    if (def)
      def->enabled = value ? 0 : 1;
    return true;
  }
  case kHidden: {
    const bool value = reader.GetBool();
    // Kept both as the starting state and as the present one, the second inverted.
    itf.SetStartHidden(value);
    itf.SetShown(!value);
    return true;
  }
  case kOption1078:
  case kOption1743:
  case kOption1586:
  case kOption1800:
  case kOption1801:
  case kOption1854: itf.SetOption(id, reader.GetBool() ? 1 : 0); return true;
  // The top also moves the bottom, leaving no height until a bottom follows: top 40 and then
  // bottom 240 give a height of 200, while the reverse order ends with both at 40. Left and right
  // work alike.
  case kTop: rect.top = rect.bottom = reader.GetShort(); break;
  case kLeft: rect.left = rect.right = reader.GetShort(); break;
  case kBottom: rect.bottom = reader.GetShort(); break;
  case kRight: rect.right = reader.GetShort(); break;
  case kPercentTop:
  case kPercentLeft:
  case kPercentBottom:
  case kPercentRight: return ReadPercentage(reader, id);
  case kOption1570: itf.SetOption(id, reader.GetShort()); return true;
  case kTitle: itf.SetTitle(reader.GetString()); return true;
  case kKind: {
    // Pairs of keyword and window kind; a keyword not listed is reported and the earlier kind
    // stays.
    static constexpr int32_t kKinds[][2] = {{1580, 0}, {1520, 1}, {1011, 2}, {1744, 3},
                                            {1587, 4}, {1804, 5}, {1561, 6}};
    const int32_t keyword = reader.GetKeyword();
    for (const auto& [word, value] : kKinds) {
      if (word == keyword) {
        itf.SetWindowKind(value);
        return true;
      }
    }
    (void)reader.ReportInvalidValue();
    return true;
  }
  case kWindowOption: {
    static constexpr int32_t kChoices[][2] = {{1709, 0}, {1710, 1}, {1579, 2}, {1711, 3}, {1863, 4}};
    const int32_t keyword = reader.GetKeyword();
    for (const auto& [word, value] : kChoices) {
      if (word == keyword) {
        itf.SetWindowOption(value);
        return true;
      }
    }
    (void)reader.ReportInvalidValue();
    return true;
  }
  case kSwitch: {
    const bool value = reader.GetBool();
    // Switching off is accepted for every kind; only switching on needs a framed one.
    if (value && !IsFramedKind(kind))
      ReportResMessage(reader, xi_res_messages::kKindNotFramed);
    else
      itf.SetDefinitionSwitch(value);
    return true;
  }
  case kOption1584: {
    const bool value = reader.GetBool();
    // Options 1584 and 1803 exclude each other. For a window of kind 1, 1584 false and then 1803
    // true are accepted; after that 1584 is refused with message 732, even with the value false.
    if (!IsFramedKind(kind))
      ReportResMessage(reader, xi_res_messages::kKindNotFramed);
    else if (itf.GetOption(kOption1803))
      ReportResMessage(reader, xi_res_messages::kOptionConflict);
    else
      itf.SetOption(id, value ? 1 : 0);
    return true;
  }
  case kOption1585: {
    const bool value = reader.GetBool();
    if (!IsFramedKind(kind))
      ReportResMessage(reader, xi_res_messages::kKindNotFramed);
    else
      itf.SetOption(id, value ? 1 : 0);
    return true;
  }
  case kFraming: {
    const int32_t keyword = reader.GetKeyword();
    // Options 1585 and 1586 are set as a pair, so at most one is on afterwards; 1558 clears both.
    // Other keywords change nothing and are not reported.
    if (keyword == 1558) {
      itf.SetOption(kOption1585, 0);
      itf.SetOption(kOption1586, 0);
    } else if (keyword == kOption1585) {
      if (!IsFramedKind(kind)) {
        ReportResMessage(reader, xi_res_messages::kKindNotFramed);
        return true;
      }
      itf.SetOption(kOption1585, 1);
      itf.SetOption(kOption1586, 0);
    } else if (keyword == kOption1586) {
      itf.SetOption(kOption1585, 0);
      itf.SetOption(kOption1586, 1);
    }
    return true;
  }
  case kOption1803: {
    const bool value = reader.GetBool();
    // Switching on needs kind 1 and option 1584 already off; switching off is accepted at any
    // time.
    if (value && (kind != 1 || itf.GetOption(kOption1584)))
      ReportResMessage(reader, xi_res_messages::kOptionRefused);
    else
      itf.SetOption(id, value ? 1 : 0);
    return true;
  }
  case kResourceFlag: SetResourceFlag(reader.GetBool()); return true;
  case kToolBar: ReadToolBarName(reader); return true;
  case kDockSides:
  case kDockSide:
  case kDockRow:
  case kDockColumn: return ReadDocking(reader, id);
  case kIcon: itf.SetIconName(reader.GetString()); return true;
  default: return itf.ReadProperty(reader);
  }
  itf.SetRequestedRect(rect);
  return true;
}

void XiResWindowImp::ReadResource(XiResNodeReader& reader) {
  // Holds a reference to the window for the whole read, so that handles made and dropped meanwhile
  // cannot be the last one.
  const XiWindow hold(this);
  // An id of 0 means that the reader stands before its first element, where there is no composite
  // to check.
  const bool atRoot = reader.GetPropertyId() == 0;
  if (!atRoot && !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
  }
  // Labels wait until the whole resource is read, because a field's form and later siblings may
  // not exist before. An element that is not a composite returns above and gets none.
  ResInterface().MakeFieldLabels();
}

XiResWindow BuildResWindowFrom(XiResNodeReader& reader) {
  // The interface comes first because the window is constructed around it.
  const XiResInterface itf(new XiResInterfaceImp());
  const XiResWindow window(new XiResWindowImp(itf));
  window->ReadResource(reader);
  return window;
}

XiResWindow BuildResWindow(XiResProjectImp& project, const XiString& name) {
  const XiResource resource = project.GetResource(name, 0, XiString(), true);
  // An unknown name gives an empty window handle, which the caller has to test.
  if (!resource)
    return XiResWindow();
  return BuildResWindowFrom(*resource);
}
