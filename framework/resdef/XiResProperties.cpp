#include "framework/resdef/XiResProperties.h"

#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "host/native/XinApp.h"
#include "host/services/XinFiles.h"

#include <string>

XI_DEFINE_IDENTITY(XiResBitmapImp)

namespace {

// Property ids of the common control properties.
enum : int32_t {
  kId = 1050,
  kText = 1065,
  kDisabled = 1504,
  kHidden = 1510,
  kTabNext = 1512,
  kTop = 1513,
  kLeft = 1514,
  kBottom = 1515,
  kRight = 1516,
  kFirstColor = 1525,
  kLastColor = 1532,
  kColor8 = 1752,
  kColor9 = 1798,
  kHelpKey = 1722,
  kTop2 = 1727,
  kLeft2 = 1728,
  kBottom2 = 1729,
  kRight2 = 1730,
  kToolTip = 1754,
  kVerticalAlign = 1888,
  kHorizontalAlign = 1889,
  kKeepSpace = 1903,
  kCentre = 1743,
};

// Font definition ids and family keywords.
enum : int32_t {
  kFamily = 1517,
  kSize = 1518,
  kBold = 1523,
  kItalic = 1524,
  kUnderline = 1797,
  kFromDefault = 1543,
};

// Bitmap definition ids.
enum : int32_t {
  kFileName = 1697,
  kNamedByExpression = 1813,
  kDrawMode = 1064,
  kBackground = 1701,
  kTransparent = 1836,
  kOffsetH = 1702,
  kOffsetV = 1703,
  kCenterH = 1667,
  kCenterV = 1668,
  kSystemBackground = 1787,
};

constexpr int32_t kReadErrorCode = 101;

//! The family number of a family keyword, -1 for none. The family numbers 0 to 4 themselves
//! are taken too, as definitions written by this program's earlier font reader give them.
int32_t FamilyOf(int32_t keyword) {
  if (keyword >= 0 && keyword <= 4)
    return keyword;
  switch (keyword) {
  case 1519: return 0;
  case 1520: return 1;
  case 1521: return 2;
  case 1522: return 3;
  case 1536: return 4;
  default: return -1;
  }
}

//! The size scaled by the application's font scale, truncated toward zero to 16 bits.
int32_t Scaled(int32_t size) {
  const XiApplication* application = XiApplication::Instance();
  const double scale = application ? application->GetFontScale() : 1.0;
  return int16_t(static_cast<int32_t>(size * scale));
}

//! Reads an alignment keyword: the first keyword gives 0, the second 1, centre 2; else 602 and -1.
int32_t ReadAlignment(XiResNodeReader& reader, int32_t first, int32_t second) {
  const int32_t keyword = reader.GetKeyword();
  if (keyword == first)
    return 0;
  if (keyword == second)
    return 1;
  if (keyword == kCentre)
    return 2;
  (void)reader.ReportInvalidValue();
  return -1;
}

//! The text of an evaluated expression property, or false when it does not bind.
bool ReadTextExpression(XiResNodeReader& reader, XiString& text) {
  XiValue value;
  if (!EvaluateResExpression(reader, value))
    return false;
  text = value.AsString();
  return true;
}

} // namespace

void SkipResElement(XiResNodeReader& reader) {
  // The walk enters a composite on the call after the one that delivered it.
  if (!reader.IsComposite())
    return;
  if (reader.Next()) {
    reader.SkipRest();
    (void)reader.Next();
  }
}

void ReportResMessage(XiResNodeReader& reader, int32_t messageId) {
  // Taken as it stands: these messages get no arguments, so the text is no format.
  (void)reader.ReportError(CatalogueText(messageId));
}

bool EvaluateResArgument(XiResActionArgument& argument, XiValue& value) {
  const XiHandle<XiResVariableContextImp> scope(new XiResVariableContextImp());
  if (!argument.Bind(*scope))
    return false;
  value = argument.Evaluate(*scope, false);
  return true;
}

bool EvaluateResExpression(XiResNodeReader& reader, XiValue& value) {
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  return EvaluateResArgument(argument, value);
}

XiString ResApplicationName() {
  XiApplication* application = XiApplication::Instance();
  return application ? application->GetApplicationName() : XiString();
}

bool ReadResCommonProperties(XiResNodeReader& reader, const XiControl& control) {
  const int32_t id = reader.GetPropertyId();
  if (id >= kFirstColor && id <= kLastColor) {
    control->SetColor(id - kFirstColor, XiColor(uint32_t(reader.GetLong())));
    return true;
  }
  switch (id) {
  case kId: {
    const int32_t value = reader.GetShort();
    if (value > 0)
      control->SetId(value);
    else
      ReportResMessage(reader, xi_res_messages::kBadId);
    return true;
  }
  case kText: {
    XiString text;
    if (ReadTextExpression(reader, text))
      control->SetText(text);
    return true;
  }
  case kToolTip: {
    XiString text;
    if (ReadTextExpression(reader, text))
      control->SetToolTip(text);
    return true;
  }
  case kDisabled: control->SetEnabled(!reader.GetBool()); return true;
  case kHidden: control->SetShown(!reader.GetBool()); return true;
  case kTabNext: control->SetTabNext(reader.GetShort()); return true;
  case kTop: control->SetDefTop(reader.GetShort()); return true;
  case kLeft: control->SetDefLeft(reader.GetShort()); return true;
  case kBottom: control->SetDefBottom(reader.GetShort()); return true;
  case kRight: control->SetDefRight(reader.GetShort()); return true;
  case kTop2: control->SetDefTop2(reader.GetShort()); return true;
  case kLeft2: control->SetDefLeft2(reader.GetShort()); return true;
  case kBottom2: control->SetDefBottom2(reader.GetShort()); return true;
  case kRight2: control->SetDefRight2(reader.GetShort()); return true;
  case kColor8: control->SetColor(8, XiColor(uint32_t(reader.GetLong()))); return true;
  case kColor9: control->SetColor(9, XiColor(uint32_t(reader.GetLong()))); return true;
  case kHelpKey: control->SetHelpKey(reader.GetString()); return true;
  case kVerticalAlign: {
    const int32_t anchor = ReadAlignment(reader, kTop, kBottom);
    if (anchor >= 0)
      control->SetVerticalAnchor(anchor);
    return true;
  }
  case kHorizontalAlign: {
    const int32_t anchor = ReadAlignment(reader, kLeft, kRight);
    if (anchor >= 0)
      control->SetHorizontalAnchor(anchor);
    return true;
  }
  case kKeepSpace: control->SetKeepSpace(reader.GetBool()); return true;
  default: return false;
  }
}

bool ReadResFontDefinition(XiResNodeReader& reader, XiFont& font) {
  int32_t family = 0;
  int32_t size = 0;
  bool bold = false, italic = false, underline = false;
  bool boldGiven = false, italicGiven = false, underlineGiven = false;
  bool fromDefault = false;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kFamily: {
        const int32_t keyword = reader.GetKeyword();
        if (keyword == kFromDefault)
          fromDefault = true;
        else if (FamilyOf(keyword) >= 0)
          family = FamilyOf(keyword);
        break;
      }
      case kSize: size = reader.GetShort(); break;
      case kBold: bold = reader.GetBool(), boldGiven = true; break;
      case kItalic: italic = reader.GetBool(), italicGiven = true; break;
      case kUnderline: underline = reader.GetBool(), underlineGiven = true; break;
      default:
        (void)reader.ReportInvalidValue();
        SkipResElement(reader);
        break;
      }
    }
  }
  if (!fromDefault) {
    if (family != 0 && size == 0)
      size = 10;
    XiFont::Get(&font, family, Scaled(size), bold, italic, underline);
    return true;
  }
  XiFont::GetDefault(&font);
  const XiFontImp* base = static_cast<const XiFontImp*>(font.GetImp());
  const int32_t defaultSize = base ? base->GetSize() : 0;
  const int32_t finalSize = size != 0 ? Scaled(size) : defaultSize;
  const bool finalBold = boldGiven ? bold : (base && base->IsBold());
  const bool finalItalic = italicGiven ? italic : (base && base->IsItalic());
  const bool finalUnderline = underlineGiven ? underline : (base && base->IsUnderline());
  const int32_t baseFamily = base ? base->GetFamily() : 0;
  XiFont::Get(&font, baseFamily, finalSize, finalBold, finalItalic, finalUnderline);
  return true;
}

namespace {

//! True when the native file locator finds the name in the folder (the located path is freed).
bool Locate(const XiString& name, const XiString& folder) {
  XinFileSearchFolderSet(folder.GetText());
  char* path = XinFileLocate(name.GetText(), 1);
  if (!path)
    return false;
  XinMemoryFree(path);
  return true;
}

} // namespace

void ReadResBitmap(XiResNodeReader& reader, const XiString& folder, XiBitmap& bitmap, bool loadAtEnd) {
  if (!reader.IsComposite())
    return;
  (void)reader.ExpectComposite();
  bool load = loadAtEnd;
  bool made = false;
  XiError origin;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kFileName) {
      const XiString name = reader.GetString();
      if (!Locate(name, folder)) {
        (void)reader.ReportInvalidValue();
        reader.SkipRest();
        load = false;
        continue;
      }
      bitmap = XiBitmap(new XiBitmapImp(name, folder, 0));
      made = true;
      origin = reader.MakeError();
      continue;
    }
    if (id == kNamedByExpression) {
      bitmap = XiBitmap(new XiResBitmapImp(reader, folder));
      load = false;
      continue;
    }
    const bool exists = static_cast<bool>(bitmap);
    switch (id) {
    case kDrawMode: {
      if (!exists)
        break;
      const int32_t keyword = reader.GetKeyword();
      if (keyword == 1558)
        bitmap->SetMode(0);
      else if (keyword == 1699)
        bitmap->SetMode(1);
      else if (keyword == 1700)
        bitmap->SetMode(2);
      else
        (void)reader.ReportInvalidValue();
      break;
    }
    case kBackground: {
      XiValue value;
      if (exists && EvaluateResExpression(reader, value))
        bitmap->SetBackgroundColor(XiColor(uint32_t(value.AsLong())));
      break;
    }
    case kTransparent:
      if (exists)
        bitmap->SetTransparentColor(XiColor(uint32_t(reader.GetLong())));
      break;
    case kOffsetH:
      if (exists)
        bitmap->SetOffsetH(reader.GetShort());
      break;
    case kOffsetV:
      if (exists)
        bitmap->SetOffsetV(reader.GetShort());
      break;
    case kCenterH:
      if (exists)
        bitmap->SetCenterH(reader.GetBool());
      break;
    case kCenterV:
      if (exists)
        bitmap->SetCenterV(reader.GetBool());
      break;
    case kSystemBackground:
      if (exists)
        bitmap->SetSystemBackground(reader.GetBool());
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  if (!load || !made || !bitmap)
    return;
  bitmap->Load();
  if (bitmap->GetXiBitmap())
    return;
  // The catalogue's text comes with the project: its first "%s" takes the name, and nothing
  // else of it is read as a format.
  std::string text(CatalogueText(xi_res_messages::kBitmapNotLoaded).GetText());
  const size_t at = text.find("%s");
  if (at != std::string::npos)
    text.replace(at, 2, bitmap->GetName().GetText());
  if (origin)
    (void)origin->Report(kReadErrorCode, XiString(text.c_str()));
  bitmap = XiBitmap();
}

XiResBitmapImp::XiResBitmapImp(XiResNodeReader& reader, const XiString& folder) : XiBitmapImp(XiString(), folder, 0) {
  argument_.ReadFrom(reader);
}

void XiResBitmapImp::LoadNamed(const XiString& name) {
  DropRecord();
  SetName(name);
  Load();
}

bool XiResBitmapImp::Bind(XiExprContextImp& context) {
  if (!argument_.Bind(context)) {
    argument_.SetExpression(XiExpr());
    storedName_ = XiString("silly");
    return false;
  }
  const XiExpr& expression = argument_.GetExpression();
  if (expression && expression->IsConstant()) {
    const XiValue value = argument_.Evaluate(context, false);
    storedName_ = value.AsString();
    LoadNamed(storedName_);
  }
  return true;
}

XiString XiResBitmapImp::GetName(XiExprContextImp& context) {
  if (!storedName_.IsEmpty())
    return storedName_;
  if (!argument_.GetExpression())
    return XiString();
  const XiValue value = argument_.Evaluate(context, false);
  return value.AsString();
}

XI_BITMAP* XiResBitmapImp::Update(XiExprContextImp& context) {
  if (storedName_.IsEmpty() && argument_.GetExpression()) {
    const XiValue value = argument_.Evaluate(context, false);
    const XiString name = value.AsString();
    if (!name.IsEmpty())
      LoadNamed(name);
  }
  return GetXiBitmap();
}

bool XiResBitmapImp::DependsOn(const XiVariableList& changes, XiExprContextImp& context,
                               XiResVariableContextImp* scope) const {
  return storedName_.IsEmpty() && argument_.DependsOn(changes, context, scope) != 0;
}
