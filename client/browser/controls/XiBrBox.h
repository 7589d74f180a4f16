// The run-time layout containers: boxes (1884 with the framework's direction
// flag set, 1885 with it clear) and layered boxes (1898), whose layers are
// boxes of which one is shown at a time. Their controls are made by the
// interface's control maker, which also places each in the interface's own
// tree, so the hook walk reaches them from the interface: neither container
// makes a browser hook, which keeps the walk from reaching them twice. Layout
// and drawing are the framework's.
#pragma once

#include "framework/resdef/XiResControls.h"

#include <cstdint>

class XiBrBoxImp : public XiResBoxImp {
  XI_CHAINED_IDENTITY(XiBrBoxImp, XiResBoxImp)
public:
  static constexpr int32_t kSetTypeId = 1884;
  static constexpr int32_t kClearTypeId = 1885;

  explicit XiBrBoxImp(bool flag) : XiResBoxImp(flag) {}
  ~XiBrBoxImp() override = default;

  //! Enter the makers under 1884 (flag set) and 1885 (flag clear) in the main list.
  static void RegisterSet();
  static void RegisterClear();
  static XiControl& CreateSet(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                              const XiHandle<XiImp>& itf);
  static XiControl& CreateClear(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                                const XiHandle<XiImp>& itf);
  //! A child the interface's control maker makes joins as its layout item (a control kind
  //! wins over a box property of the same id); any other child is the framework box's.
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiBrLayeredBoxesImp : public XiResLayeredBoxesImp {
  XI_CHAINED_IDENTITY(XiBrLayeredBoxesImp, XiResLayeredBoxesImp)
public:
  static constexpr int32_t kTypeId = 1898;

  XiBrLayeredBoxesImp() = default;
  ~XiBrLayeredBoxesImp() override = default;

  static void Register();
  static XiControl& Create(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                           const XiHandle<XiImp>& itf);
  //! A box child (1884, 1885) becomes a layer; one that cannot be made is reported here,
  //! once. Other children are the framework's.
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};
