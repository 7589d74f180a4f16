// The run-time form: the resource form with a browser hook, so that the
// window's hook calls reach the form's fields, and a control added to a form
// that already runs is opened at once like those that were there when the
// window opened. Forms are made for the form resource type (3117) and by the
// browser interface for the fields placed on it.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"
#include "resources/nodes/XiResource.h"

class XiBrFormImp : public XiResFormImp {
  XI_CHAINED_IDENTITY(XiBrFormImp, XiResFormImp)
public:
  XiBrFormImp() = default;
  ~XiBrFormImp() override = default;

  //! Enters the maker under the form's resource type in the main list (not among a form's children).
  static void Register(int32_t controlTypeId);
  //! The maker: a form read from the element the reader stands on.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  void AddChild(const XiControl& child) override;
};

class XiBrFormHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrFormHookImp, XiBrHookImp)
public:
  explicit XiBrFormHookImp(XiBrFormImp* form) : XiBrHookImp(form) {}
};

//! Whether adding the child to the parent creates it (the parent is created, the child is not).
bool XiBrAddCreatesChild(const XiControlImp& parent, const XiControl& child);
//! After such an add: the child's browser hook (when it has one) gets Open.
void XiBrOpenAddedChild(const XiControl& child);
