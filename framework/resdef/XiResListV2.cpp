#include "framework/resdef/XiResListV2.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiResListV2Imp)
XI_DEFINE_IDENTITY(XiResColumnV2Imp)

namespace {

constexpr int32_t kColumnElement = 1637;

//! A property that sets one stored flag by its number.
struct FlagSetting {
  int32_t property;
  int32_t setting;
};

constexpr FlagSetting kListFlags[] = {
    {1600, 4},  {1601, 5},  {1603, 6},  {1605, 3},  {1606, 7},  {1607, 8},  {1608, 1},  {1609, 2},
    {1610, 9},  {1640, 13}, {1665, 15}, {1726, 17}, {1739, 18}, {1778, 14}, {1784, 19}, {1796, 20},
    {1827, 16}, {1831, 21},
};

constexpr FlagSetting kListValues[] = {
    {1555, 23}, {1556, 24}, {1611, 10}, {1612, 11}, {1613, 12}, {1795, 22},
};

constexpr FlagSetting kColumnFlags[] = {
    {1547, 2}, {1549, 4}, {1568, 5}, {1616, 6}, {1617, 7}, {1618, 8}, {1657, 1}, {1740, 9}, {1741, 10},
};

XiColor ColourOf(int32_t value) {
  return XiColor(uint32_t(value));
}

void ReadFont(XiResNodeReader& reader, XiFont& target) {
  XiFont font;
  XiFont::GetDefault(&font);
  if (ReadResFont(reader, font) && font)
    target = font;
}

} // namespace

// ---- list ----

void XiResListV2Imp::GrowDefinition(int32_t which, int32_t pixels) {
  XI_OBJ_DEF* def = GetDefinition();
  if (GetXiObject() || !def || def->type != XIT_SELF_DRAWN)
    return;
  const XinRect& pixel = static_cast<XI_SELF_DRAWN_DEF*>(def->v)->pixel_rect;
  if (which == 0)
    SetDefBottom2(pixel.bottom + pixels);
  else
    SetDefRight2(pixel.right + pixels);
}

bool XiResListV2Imp::ApplyFlag(int32_t property, XiResNodeReader& reader) {
  for (const FlagSetting& flag : kListFlags)
    if (flag.property == property) {
      reservedFlag[size_t(flag.setting)] = reader.GetBool() ? 1 : 0;
      return true;
    }
  switch (property) {
  case 1602: headingsHidden = reader.GetBool() ? 1 : 0; return true;
  case 1604: verticalScrollBar = reader.GetBool() ? 1 : 0; return true;
  case 1615: followBottom = followRight = reader.GetBool() ? 1 : 0; return true;
  case 1690: followBottom = reader.GetBool() ? 1 : 0; return true;
  case 1691: followRight = reader.GetBool() ? 1 : 0; return true;
  case 1738: noSelectionColours = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

bool XiResListV2Imp::ApplyNumber(int32_t property, XiResNodeReader& reader) {
  for (const FlagSetting& value : kListValues)
    if (value.property == property) {
      reservedValue[size_t(value.setting)] = reader.GetShort();
      return true;
    }
  switch (property) {
  case 1641: reservedColour[2] = ColourOf(reader.GetLong()); return true;
  case 1750: reservedColour[1] = ColourOf(reader.GetLong()); return true;
  case 1779: reservedColour[3] = ColourOf(reader.GetLong()); return true;
  case 1785: selectedTextColour = ColourOf(reader.GetLong()); return true;
  case 1786: {
    XiValue value;
    if (EvaluateResExpression(reader, value))
      selectedBackColour = ColourOf(value.AsLong());
    return true;
  }
  case 1731:
    horizontalScrollBar = reader.GetShort();
    GrowDefinition(0, horizontalScrollBar);
    return true;
  case 1732:
    reservedValue[25] = reader.GetShort();
    GrowDefinition(1, reservedValue[25]);
    return true;
  case 1737: wrappedLineLimit = reader.GetShort(); return true;
  default: return false;
  }
}

bool XiResListV2Imp::ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf) {
  const int32_t property = reader.GetPropertyId();
  if (property == 1557) {
    XiFont font;
    ReadFont(reader, font);
    if (font)
      SetFont(font);
    return true;
  }
  if (property == kColumnElement) {
    AddColumn(XiCellSource(new XiResColumnV2Imp(reader, owner, itf)));
    return true;
  }
  if (ApplyFlag(property, reader) || ApplyNumber(property, reader))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// ---- column ----

XiResColumnV2Imp::XiResColumnV2Imp(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf)
    : XiCellSourceImp(0) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next())
    if (!ApplyProperty(reader, owner, itf))
      (void)reader.ReportInvalidValue();
}

bool XiResColumnV2Imp::ApplyFlag(int32_t property, XiResNodeReader& reader) {
  for (const FlagSetting& entry : kColumnFlags)
    if (entry.property == property) {
      flag[size_t(entry.setting)] = reader.GetBool() ? 1 : 0;
      return true;
    }
  switch (property) {
  case 1504: active = reader.GetBool() ? 0 : 1; return true;
  case 1510: visible = reader.GetBool() ? 0 : 1; return true;
  case 1545: selectOnEdit = reader.GetBool() ? 1 : 0; return true;
  case 1619: centredHeading = reader.GetBool() ? 1 : 0; return true;
  case 1666: wordWrap = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

bool XiResColumnV2Imp::ApplyKeyword(int32_t property, XiResNodeReader& reader) {
  struct Choice {
    int32_t keyword, value;
  };
  static constexpr Choice kPair[] = {{1558, 0}, {1559, 1}, {1621, 2}};
  static constexpr Choice kPlacement[] = {{1694, 0}, {1696, 1}, {1695, 2}, {1715, 3}};
  static constexpr Choice kAlignment[] = {{1513, 0}, {1515, 1}, {1743, 2}};
  auto pick = [&reader](const auto& choices, int32_t& field) {
    const int32_t keyword = reader.GetKeyword();
    for (const Choice& entry : choices)
      if (entry.keyword == keyword) {
        field = entry.value;
        return true;
      }
    (void)reader.ReportInvalidValue();
    return true;
  };
  switch (property) {
  case 1551: return pick(kPair, choice[1]);
  case 1622: return pick(kPair, choice[2]);
  case 1693: return pick(kPlacement, choice[0]);
  case 1852: return pick(kPlacement, choice[3]);
  case 1742: return pick(kAlignment, verticalAlignment);
  default: return false;
  }
}

bool XiResColumnV2Imp::ApplyExpression(int32_t property, XiResNodeReader& reader) {
  if (property != 1065 && property != 1548 && property != 1653 && property != 1654 && property != 1754)
    return false;
  XiValue value;
  if (!EvaluateResExpression(reader, value))
    return true;
  switch (property) {
  case 1065: heading = value.AsString(); break;
  case 1548: flag[3] = value.AsBool() ? 1 : 0; break;
  case 1653: colour[1] = ColourOf(value.AsLong()); break;
  case 1654: colour[2] = ColourOf(value.AsLong()); break;
  default: text[2] = value.AsString(); break;
  }
  return true;
}

bool XiResColumnV2Imp::ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  const int32_t property = reader.GetPropertyId();
  switch (property) {
  case 1050: id = reader.GetShort(); return true;
  case 1554: setting[6] = reader.GetShort(); return true;
  case 1555: setting[1] = setting[2] = reader.GetShort(); return true;
  case 1722: text[1] = reader.GetString(); return true;
  case 1731: width = reader.GetShort(); return true;
  case 1857: setting[4] = reader.GetShort(); return true;
  case 1858: setting[3] = reader.GetShort(); return true;
  case 1623: ReadFont(reader, cellFont); return true;
  case 1704: {
    XiBitmap read;
    ReadResBitmap(reader, ResApplicationName(), read, true);
    if (read && read->GetXiBitmap())
      bitmap = read;
    return true;
  }
  default: break;
  }
  return ApplyKeyword(property, reader) || ApplyFlag(property, reader) || ApplyExpression(property, reader);
}
