// The readers that every resource-defined control shares: the common control
// properties, font definitions and bitmap definitions, and the bitmap whose
// file name is an expression evaluated when the bitmap is used.
//
// Common control properties (ReadResCommonProperties):
//
//   1050 short  id (above 0; else message 673)   1512 short  next in tab order
//   1065 expr   text, evaluated once             1754 expr   tooltip, evaluated once
//   1504 bool   disabled                         1510 bool   hidden
//   1513-1516 short  defined top, left, bottom, right
//   1727-1730 short  second defined top, left, bottom, right
//   1525-1532 long   colours 0 to 7               1752, 1798 long  colours 8, 9
//   1722 string help key                         1903 bool   keeps its place hidden
//   1888 keyword  vertical alignment (1513 top, 1515 bottom, 1743 centre)
//   1889 keyword  horizontal alignment (1514 left, 1516 right, 1743 centre)
//
// Font definitions: 1517 keyword family (1519 to 1536, or 1543: start from
// the program's default font), 1518 short size in points, 1523, 1524, 1797
// bool bold, italic, underline. Bitmap definitions: 1697 file name, 1813
// expression-named bitmap, then drawing mode, colours, offsets, centring and
// the system-background flag, which only act once a bitmap exists.
//
// Bad values are reported through the reader (code 101) and the setting
// keeps its earlier value; reading goes on with the next child.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "xi/XiFont.h"

#include <cstdint>

class XiResVariableContextImp;
class XiVariableList;

//! Messages of the resource-defined controls and windows (code 101).
namespace xi_res_messages {
inline constexpr int32_t kBadId = 673;
inline constexpr int32_t kMixedButtons = 675;
inline constexpr int32_t kExclusiveList = 681;
inline constexpr int32_t kUnframedField = 688;
inline constexpr int32_t kBitmapNotLoaded = 719;
inline constexpr int32_t kNegativeInset = 729;
inline constexpr int32_t kKindNotFramed = 731;
inline constexpr int32_t kOptionConflict = 732;
inline constexpr int32_t kOptionRefused = 742;
inline constexpr int32_t kNoBarsHere = 744;
inline constexpr int32_t kButtonWithoutTag = 760;
inline constexpr int32_t kLabelOnPlacedField = 3127;
} // namespace xi_res_messages

//! Steps through the children of the element the reader stands on, or of the
//! resource's root when the reader stands before its first element, handing each to read.
template <class Read> void ReadResChildren(XiResNodeReader& reader, Read read) {
  if (reader.GetPropertyId() != 0 && !reader.ExpectComposite())
    return;
  while (reader.Next())
    read();
}

//! The common control properties: true when the child's id is one of them
//! (also when its value was bad and reported), false for any other id.
bool ReadResCommonProperties(XiResNodeReader& reader, const XiControl& control);

//! Reads the current child, a composite font definition, into the font; always true.
bool ReadResFontDefinition(XiResNodeReader& reader, XiFont& font);

//! Reads the current child, a composite bitmap definition, into the bitmap.
//! The folder (the application's name) is where bitmap files are searched;
//! loadAtEnd loads the bitmap once its properties are read.
void ReadResBitmap(XiResNodeReader& reader, const XiString& folder, XiBitmap& bitmap, bool loadAtEnd);

//! Steps over the current element and, when it is a composite, all it holds, without a message.
void SkipResElement(XiResNodeReader& reader);

//! Reports the catalogue's message through the reader, code 101.
void ReportResMessage(XiResNodeReader& reader, int32_t messageId);

//! Reads the current child as an expression, binds it in a new empty scope
//! and evaluates it once; false (nothing to use) when binding fails.
bool EvaluateResExpression(XiResNodeReader& reader, XiValue& value);
//! Binds the argument's expression in a new empty scope and evaluates it; false when binding fails.
bool EvaluateResArgument(XiResActionArgument& argument, XiValue& value);

//! The application's name (the bitmap search folder); empty without an application.
XiString ResApplicationName();

//! A bitmap whose name is an expression, evaluated when the bitmap is used.
class XiResBitmapImp : public XiBitmapImp {
  XI_CHAINED_IDENTITY(XiResBitmapImp, XiBitmapImp)
public:
  //! Reads the name expression from the reader's current child; the folder is its file.
  XiResBitmapImp(XiResNodeReader& reader, const XiString& folder);
  ~XiResBitmapImp() override = default;

  //! Binds the expression; a constant one is evaluated and loaded at once. A
  //! failed binding drops the expression and names the bitmap "silly", so no
  //! later evaluation is tried.
  bool Bind(XiExprContextImp& context);
  //! The stored name, else the expression evaluated in the context.
  using XiBitmapImp::GetName;
  XiString GetName(XiExprContextImp& context);
  //! Evaluates a new name when none is stored and loads the bitmap of it
  //! (the name is emptied again so that the next call evaluates anew).
  XI_BITMAP* Update(XiExprContextImp& context);
  //! Whether a change of the listed variables gives the bitmap another name: never with a
  //! stored name (a constant, or a name expression that did not bind).
  bool DependsOn(const XiVariableList& changes, XiExprContextImp& context, XiResVariableContextImp* scope) const;
  const XiExpr& GetExpression() const { return argument_.GetExpression(); }

private:
  //! Loads a bitmap of the name, dropping the record held before.
  void LoadNamed(const XiString& name);

  XiResActionArgument argument_;
  XiString storedName_;
};
