// The actions with which a script adds a resource to an open project and
// writes its content element by element. A writer lives in the writer
// registry (XiResActionProjectHandles.h) between actions; the script holds
// its number.
//
//   id    action                 arguments (property: role)
//   1057  ProjectCreateResource  1048 project, 1004 name, 1046 file name,
//                                1058 resource type, 1059 string-resource flag
//   1052  ProjectWriteResource   1004 name, 1049 writer number (output), 1048 project
//   1053  WriteProperty          1049 writer, 1058 property name, 1050 property id,
//                                1830 value kind, 1028 value, 1876 typed (default TRUE)
//   1866  TextWrite              1049 writer, 1065 raw text line
//   1054  WriteEndComposite      1049 writer, 1058 property name, 1050 property id
//   1055  ProjectWriteDone       1049 writer (1004 and 1048 accepted, unused)
//
// Every action answers TRUE or FALSE into its result and status 0. Only
// ProjectWriteDone stores the resource; the writer is gone afterwards,
// whether the store succeeded or not.
#pragma once

#include "resources/nodes/XiResNodeWriter.h"
#include "resources/project/XiResProject.h"
#include "script/actions/XiResActionProjectBase.h"

#include <cstdint>

class XiResActionProjectCreateResourceImp
    : public XiResBooleanActionImp<XiResActionProjectCreateResourceImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectCreateResourceImp,
                      XiResBooleanActionImp<XiResActionProjectCreateResourceImp>)
public:
  static constexpr int32_t kId = 1057;
  XiResActionProjectCreateResourceImp();
  //! Adds the resource entry to the project.
  bool Run(XiExprContextImp& context);
};

class XiResActionProjectWriteResourceImp
    : public XiResBooleanActionImp<XiResActionProjectWriteResourceImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectWriteResourceImp,
                      XiResBooleanActionImp<XiResActionProjectWriteResourceImp>)
public:
  static constexpr int32_t kId = 1052;
  XiResActionProjectWriteResourceImp();
  //! Starts a writer on a new tree of the resource's definition.
  bool Run(XiExprContextImp& context);
};

class XiResActionWritePropertyImp : public XiResBooleanActionImp<XiResActionWritePropertyImp> {
  XI_CHAINED_IDENTITY(XiResActionWritePropertyImp, XiResBooleanActionImp<XiResActionWritePropertyImp>)
public:
  static constexpr int32_t kId = 1053;
  XiResActionWritePropertyImp();
  //! Begins an element and stores its value. An element that was begun stays
  //! begun when its value fails.
  bool Run(XiExprContextImp& context);

private:
  bool Begin(XiResNodeWriter& writer, XiExprContextImp& context);
  //! A typed value: an expression element parses the text, any other takes
  //! the value. When the context's sink then holds an error (met here or
  //! pending before; a pending one also skips the parse), it is shown through
  //! the action error sink, stays in the context and fails the write.
  bool StoreTyped(XiResNodeWriter& writer, XiResProjectImp& project, XiExprContextImp& context);
  bool StoreExpression(XiResNodeWriter& writer, XiResProjectImp& project,
                       XiExprContextImp& context);
};

class XiResActionTextWriteImp : public XiResBooleanActionImp<XiResActionTextWriteImp> {
  XI_CHAINED_IDENTITY(XiResActionTextWriteImp, XiResBooleanActionImp<XiResActionTextWriteImp>)
public:
  static constexpr int32_t kId = 1866;
  XiResActionTextWriteImp();
  //! Adds a raw text element (1875), written verbatim by the text form.
  bool Run(XiExprContextImp& context);
};

class XiResActionWriteEndCompositeImp
    : public XiResBooleanActionImp<XiResActionWriteEndCompositeImp> {
  XI_CHAINED_IDENTITY(XiResActionWriteEndCompositeImp,
                      XiResBooleanActionImp<XiResActionWriteEndCompositeImp>)
public:
  static constexpr int32_t kId = 1054;
  XiResActionWriteEndCompositeImp();
  //! Closes the open composite (also when the id or name does not match; the
  //! answer then is FALSE).
  bool Run(XiExprContextImp& context);
};

class XiResActionProjectWriteDoneImp : public XiResBooleanActionImp<XiResActionProjectWriteDoneImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectWriteDoneImp,
                      XiResBooleanActionImp<XiResActionProjectWriteDoneImp>)
public:
  static constexpr int32_t kId = 1055;
  XiResActionProjectWriteDoneImp();
  //! Stores the tree into the project and drops the writer either way.
  bool Run(XiExprContextImp& context);

protected:
  //! 1004 and 1048 are accepted and never used.
  bool ReadSetting(XiResNodeReader& reader) override;
};
