// The resource-defined list and list column: each applies one property of a
// resource node (the reader's current child) through the setters of the list
// or the column, in the order in which the node holds them. A list's child
// elements that the column makers know become its columns.
#pragma once

#include "framework/lists/XiList.h"
#include "resources/nodes/XiResource.h"

class XiResListImp : public XiListImp {
  XI_CHAINED_IDENTITY(XiResListImp, XiListImp)
public:
  XiResListImp() : XiListImp(0, 0, 0, 0) {}
  ~XiResListImp() override = default;

  //! True when the property was taken; the common control properties' answer otherwise.
  //! The owners go to the column makers.
  bool ApplyProperty(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& itf);

private:
  bool ApplyFlag(int32_t property, XiResNodeReader& reader);
  bool ApplyNumber(int32_t property, XiResNodeReader& reader);
  bool AddColumn(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResColumnImp : public XiColumnImp {
  XI_CHAINED_IDENTITY(XiResColumnImp, XiColumnImp)
public:
  XiResColumnImp() : XiColumnImp(0, 0, 0, "") {}
  //! A column of the id, widths and heading whose properties a resource sets.
  XiResColumnImp(int32_t id, int32_t width, int32_t secondWidth, const char* heading)
      : XiColumnImp(id, width, secondWidth, heading) {}
  explicit XiResColumnImp(const XiColumnImp& other) : XiColumnImp(other) {}
  ~XiResColumnImp() override = default;

  //! True when the property was taken; the common control properties' answer otherwise.
  bool ApplyProperty(XiResNodeReader& reader);

private:
  bool ApplyFlag(int32_t property, XiResNodeReader& reader);
  bool ApplyKeyword(int32_t property, XiResNodeReader& reader);
};
