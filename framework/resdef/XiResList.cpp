/*
 * Applies the children of a list definition, and of the column definitions inside it, to the
 * controls. Each ApplyProperty offers the child's id to a chain of helpers, and the first that
 * returns true has taken it. A helper reads the value only after it has recognised the id, so a
 * refusal leaves the child untouched for the next one. A list also tries the id as a column type,
 * which makes a column and adds it as a child. What is left goes to the common control properties,
 * whose answer is the final one.
 */
#include "framework/resdef/XiResList.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiResListImp)
XI_DEFINE_IDENTITY(XiResColumnImp)

namespace {

// The control keeps its font unless the read succeeds and also yields a valid font.
template <typename Control> void ReadFont(XiResNodeReader& reader, Control& control) {
  XiFont font;
  XiFont::GetDefault(&font);
  if (ReadResFont(reader, font) && font)
    control.SetFont(font);
}

template <typename Control> void ReadBitmap(XiResNodeReader& reader, Control& control) {
  XiBitmap bitmap;
  ReadResBitmap(reader, ResApplicationName(), bitmap, true);
  // Both the handle and the bitmap behind it must be there; otherwise the control keeps what it
  // had.
  if (bitmap && bitmap->GetXiBitmap())
    control.SetBitmap(bitmap);
}

XiColor ColourOf(int32_t value) {
  // The conversion keeps the bit pattern, so a negative number is a valid input: -1 becomes
  // 0xFFFFFFFF.
  return XiColor(uint32_t(value));
}

} // namespace

// ---- list ----

bool XiResListImp::ApplyFlag(int32_t property, XiResNodeReader& reader) {
  // An id means something only within its element: 1604 is the vertical scroll bar here but a text
  // option in a field. The same id may therefore appear in other tables with another effect.
  switch (property) {
  case 1600: SetAttribute(0x200, reader.GetBool()); return true;
  case 1601: SetAttribute(0x400, reader.GetBool()); return true;
  case 1602: SetHeadingsHidden(reader.GetBool()); return true;
  case 1603: SetSingleRow(reader.GetBool()); return true;
  case 1604: SetVerticalScrollBar(reader.GetBool()); return true;
  case 1605: SetOption1605(reader.GetBool()); return true;
  case 1606: SetOption1606(reader.GetBool()); return true;
  case 1607: SetOption1607(reader.GetBool()); return true;
  case 1608: SetOption1608(reader.GetBool()); return true;
  case 1609: SetOption1609(reader.GetBool()); return true;
  case 1610: SetOption1610(reader.GetBool()); return true;
  case 1615: SetResizeWithWindow(reader.GetBool()); return true;
  case 1640: SetOption1640(reader.GetBool()); return true;
  case 1665: SetOption1665(reader.GetBool()); return true;
  case 1726: SetOption1726(reader.GetBool()); return true;
  case 1738: SetNoSelectionColours(reader.GetBool()); return true;
  case 1739: SetOption1739(reader.GetBool()); return true;
  case 1778: SetOption1778(reader.GetBool()); return true;
  case 1784: SetMarkedRecordMode(reader.GetBool()); return true;
  case 1796: SetOption1796(reader.GetBool()); return true;
  case 1827: SetOption1827(reader.GetBool()); return true;
  case 1831: SetOption1831(reader.GetBool()); return true;
  default: return false;
  }
}

bool XiResListImp::ApplyNumber(int32_t property, XiResNodeReader& reader) {
  switch (property) {
  case 1554: {
    // The list has no such width itself; the value goes to the columns added so far. It overwrites
    // a width such a column read for itself, and columns that follow in the definition are not
    // affected.
    const int32_t characters = reader.GetShort();
    for (int32_t index = 0; index < ChildCount(); ++index)
      if (XiColumnImp* column = ColumnAt(index))
        column->SetWidthInCharacters(characters);
    return true;
  }
  case 1555: SetWidth(reader.GetShort()); return true;
  case 1556: SetHeight(reader.GetShort()); return true;
  case 1611: SetFixedColumns(reader.GetShort()); return true;
  case 1612: SetMinimumRowHeight(reader.GetShort()); return true;
  case 1613: SetHeadingHeight(reader.GetShort()); return true;
  case 1731: SetPixelWidth(reader.GetShort()); return true;
  case 1732: SetPixelHeight(reader.GetShort()); return true;
  case 1737: SetLinesPerRow(reader.GetShort()); return true;
  case 1795: SetAlternateId(reader.GetShort()); return true;
  case 1641: SetColour1641(ColourOf(reader.GetLong())); return true;
  case 1750: SetColour1750(ColourOf(reader.GetLong())); return true;
  case 1779: SetColour1779(ColourOf(reader.GetLong())); return true;
  case 1785: SetSelectedTextColour(ColourOf(reader.GetLong())); return true;
  case 1786: {
    XiValue value;
    // This colour may be an expression, unlike the plain number of 1785; if it cannot be
    // evaluated, the old colour stays.
    if (EvaluateResExpression(reader, value))
      SetSelectedBackColour(ColourOf(value.AsLong()));
    return true;
  }
  default: return false;
  }
}

bool XiResListImp::AddColumn(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  // The property id doubles as the type id in the factory's column list, and this list is handed
  // over as the parent.
  const XiControl made = MakeByType(XiResFactoryList::Columns, reader.GetPropertyId(), reader,
                                    XiHandle<XiImp>(this), itf);
  // No control made means that the child was not taken as a column, so the caller goes on to the
  // common properties.
  if (!made)
    return false;
  AddChild(made);
  // Runs after every added column, and only once the column is a child of the list.
  ResolveColumnReference();
  return true;
}

// The order of the steps decides who gets an id that several could take: the list's own numbers
// and flags come before column types, and column types before the common properties. An id added
// to an earlier table hides a column type registered under the same number. The parent handle is
// not used.
bool XiResListImp::ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>& itf) {
  const int32_t property = reader.GetPropertyId();
  switch (property) {
  case 1557: ReadFont(reader, *this); return true;
  case 1918: ReadBitmap(reader, *this); return true;
  default: break;
  }
  if (ApplyNumber(property, reader))
    return true;
  if (ApplyFlag(property, reader))
    return true;
  if (AddColumn(reader, itf))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}

// ---- column ----

bool XiResColumnImp::ApplyFlag(int32_t property, XiResNodeReader& reader) {
  switch (property) {
  case 1545: SetAttribute(0x4, reader.GetBool()); return true;
  case 1546: SetAttribute(0x8, reader.GetBool()); return true;
  case 1547: SetAttribute(0x10, reader.GetBool()); return true; // right-aligned cells, as for fields
  case 1549: SetAttribute(0x800, reader.GetBool()); return true;
  case 1568: SetAttribute(0x80, reader.GetBool()); return true;
  case 1616: SetAttribute(0x1000, reader.GetBool()); return true;
  case 1617: SetAttribute(0x8000, reader.GetBool()); return true;
  case 1618:
    // With an adornment present the value is neither read nor applied, but the child still counts
    // as taken. The result depends on the adornment kind at the moment this child is read.
    if (GetAdornmentKind() == 0)
      SetAttribute(0x4000, reader.GetBool());
    return true;
  case 1619: SetHeadingCentred(reader.GetBool()); return true;
  case 1620: SetOption1620(reader.GetBool()); return true;
  case 1657: SetOption1657(reader.GetBool()); return true;
  case 1666: SetMultiLine(reader.GetBool()); return true;
  case 1740: SetOption1740(reader.GetBool()); return true;
  case 1741: SetOption1741(reader.GetBool()); return true;
  default: return false;
  }
}

// Turns keywords into the small numbers the setters expect, by way of a table for each group of
// properties. For 1693 with keyword 1695 the placement table gives 2, so
// SetHeadingBitmapPlacement(2) is called.
bool XiResColumnImp::ApplyKeyword(int32_t property, XiResNodeReader& reader) {
  struct Choice {
    int32_t keyword, value;
  };
  static constexpr Choice kPair[] = {{1558, 0}, {1559, 1}, {1621, 2}};
  // The values do not follow the order of the keywords: 1696 is 1 and 1695 is 2.
  static constexpr Choice kPlacement[] = {{1694, 0}, {1696, 1}, {1695, 2}, {1715, 3}};
  static constexpr Choice kAlignment[] = {{1513, 0}, {1515, 1}, {1743, 2}};
  // Returns true for an unknown keyword as well, after reporting it: the property was recognised,
  // only its value was wrong. Returning false would pass the child on to the flags and the common
  // properties.
  auto pick = [&reader](const auto& choices, auto apply) {
    const int32_t keyword = reader.GetKeyword();
    for (const Choice& choice : choices)
      if (choice.keyword == keyword) {
        apply(choice.value);
        return true;
      }
    (void)reader.ReportInvalidValue();
    return true;
  };
  switch (property) {
  case 1551: return pick(kPair, [this](int32_t v) { SetOption1551(v); });
  case 1622: return pick(kPair, [this](int32_t v) { SetOption1622(v); });
  case 1693: return pick(kPlacement, [this](int32_t v) { SetHeadingBitmapPlacement(v); });
  case 1852: return pick(kPlacement, [this](int32_t v) { SetOption1852(v); });
  case 1742: return pick(kAlignment, [this](int32_t v) { SetVerticalAlignment(v); });
  default: return false;
  }
}

bool XiResColumnImp::ApplyProperty(XiResNodeReader& reader) {
  const int32_t property = reader.GetPropertyId();
  switch (property) {
  case 1538: SetValue1538(reader.GetShort()); return true;
  case 1539: SetValue1539(reader.GetShort()); return true;
  case 1554: SetWidthInCharacters(reader.GetShort()); return true;
  case 1555: {
    const int32_t width = reader.GetShort();
    SetWidth(width);
    SetCharacterWidths(width);
    return true;
  }
  case 1570: SetIcon(reader.GetShort()); return true;
  case 1731: SetPixelWidth(reader.GetShort()); return true;
  case 1857: SetMaximumWidth(reader.GetShort()); return true;
  case 1858: SetMinimumWidth(reader.GetShort()); return true;
  case 1623: ReadFont(reader, *this); return true;
  case 1704: ReadBitmap(reader, *this); return true;
  // These three take expressions and share one evaluation. If it fails, the column keeps its
  // setting and the child counts as taken; otherwise the id selects whether the result is used as
  // a truth value or as a colour.
  case 1548:
  case 1653:
  case 1654: {
    XiValue value;
    if (!EvaluateResExpression(reader, value))
      return true;
    if (property == 1548)
      SetOption1548(value.AsBool());
    else if (property == 1653)
      SetColour1653(ColourOf(value.AsLong()));
    else
      SetColour1654(ColourOf(value.AsLong()));
    return true;
  }
  default: break;
  }
  // Keywords and flags have no id in common, so these two steps could trade places; the common
  // properties must stay last, as their result is returned as it is.
  if (ApplyKeyword(property, reader))
    return true;
  if (ApplyFlag(property, reader))
    return true;
  return ReadResControlProperties(reader, XiControl(this));
}
