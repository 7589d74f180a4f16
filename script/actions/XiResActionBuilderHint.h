// The builder-hint functions of scripts: named lists of texts stored at the
// end of a resource's root (element 1849, one 1850 entry per hint holding its
// 1851 name and its 1028 values, as strings).
//
//   1087 hint write  (1851 name, 1028 value, 1050 writer number): appends the
//                    value to the named hint of the resource being written
//   1086 hint read   (1851 name, 1028 variable, 1050 reader number): puts the
//                    value that follows the variable's value into it
//
// Reading starts with the variable set to the empty text and yields the
// hint's values in order, one per call, until a call answers false and makes
// the variable null. When several hints carry the name, the last one is read.
// Both answer false for numbers that name no open writer or reader, unusable
// arguments, a resource without hints or a name no hint carries; neither
// reports anything itself.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionProjectBase.h"

#include <cstdint>

class XiResActionBuilderHintWriteImp : public XiResBooleanActionImp<XiResActionBuilderHintWriteImp> {
  XI_CHAINED_IDENTITY(XiResActionBuilderHintWriteImp,
                      XiResBooleanActionImp<XiResActionBuilderHintWriteImp>)
public:
  static constexpr int32_t kId = 1087;
  XiResActionBuilderHintWriteImp();
  //! Appends the value to the named hint of the writer's resource.
  bool Run(XiExprContextImp& context);
};

class XiResActionBuilderHintReadImp : public XiResBooleanActionImp<XiResActionBuilderHintReadImp> {
  XI_CHAINED_IDENTITY(XiResActionBuilderHintReadImp,
                      XiResBooleanActionImp<XiResActionBuilderHintReadImp>)
public:
  static constexpr int32_t kId = 1086;
  XiResActionBuilderHintReadImp();
  //! Puts the value after the variable's one into the variable.
  bool Run(XiExprContextImp& context);
};
