// The self-drawn list and its columns configured from a list resource: each
// applies one property of the resource node the reader stands on. Settings
// that the list itself does not use are stored, so that resources which give
// them read without error.
#pragma once

#include "framework/lists/v2/XiListV2.h"
#include "resources/nodes/XiResource.h"

class XiResListV2Imp : public XiListV2Imp {
  XI_CHAINED_IDENTITY(XiResListV2Imp, XiListV2Imp)
public:
  XiResListV2Imp() : XiListV2Imp(0, XiRect()) {}

  //! True when the property was taken; the common control properties' answer otherwise.
  bool ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf);

private:
  bool ApplyFlag(int32_t property, XiResNodeReader& reader);
  bool ApplyNumber(int32_t property, XiResNodeReader& reader);
  //! Adds the number to the definition's pixel bottom (which 0) or right (which 1).
  void GrowDefinition(int32_t which, int32_t pixels);
};

class XiResColumnV2Imp : public XiCellSourceImp {
  XI_CHAINED_IDENTITY(XiResColumnV2Imp, XiCellSourceImp)
public:
  XiResColumnV2Imp() : XiCellSourceImp(0) {}
  //! Reads every child of the column element; a child not taken is reported (602) and skipped.
  XiResColumnV2Imp(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf);

  //! True when the property was taken, false for an id the column does not handle.
  bool ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf);

private:
  bool ApplyFlag(int32_t property, XiResNodeReader& reader);
  bool ApplyKeyword(int32_t property, XiResNodeReader& reader);
  bool ApplyExpression(int32_t property, XiResNodeReader& reader);
};
