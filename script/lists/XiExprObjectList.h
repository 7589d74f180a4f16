// The expression nodes of the calls of ObjectList and ObjectListIter
// (XiResObjectList.h). A call a script writes on a list or a cursor is one of
// these nodes: its first argument is the object the method is called on (for
// a constructor, the object being built), the others the method's arguments
// by their property ids:
//
//   node                                   arguments (id)              result
//   XiExprObjectListConstructImp           list to copy (1912), deferred  Boolean
//   XiExprObjectListAddImp                 object (1911), deferred        Boolean
//   XiExprObjectListReplaceObjectImp       index (1913), object (1911) deferred  Boolean
//   XiExprObjectListDeleteImp              object (1911)                  Boolean
//   XiExprObjectListClearImp               -                              Boolean
//   XiExprObjectListGetObjectImp           index (1913), target (1911)    Boolean
//   XiExprObjectListGetCountImp            -                              LongInt
//   XiExprObjectListIterConstructImp       list (1633), deferred          Boolean
//   XiExprObjectListIterHeadImp            -                              Boolean
//   XiExprObjectListIterNextImp            -                              Boolean
//   XiExprObjectListIterGetCountersImp     -                              String
//   XiExprObjectListIterValidImp           -                              Boolean
//   XiExprObjectListIterGetObjectImp       target (1911)                  Boolean
//
// A deferred argument keeps the values of its evaluation until the list
// operation is done. Method nodes bind their arguments when the expression
// is bound; constructor nodes at their first evaluation. A call with an
// argument missing, or one that failed to bind, yields nothing and does
// nothing. These calls have no SQL or project-file form.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiExprObjectListCallImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprObjectListCallImp, XiExprImp)
public:
  //! Arguments after the object, at most.
  static constexpr int32_t kMaxFurther = 2;

  //! What a node class takes and gives.
  struct Shape {
    XiTypeCode result;                 //!< Boolean, LongInt or String
    int32_t count;                     //!< further arguments, 0 to kMaxFurther
    int32_t ids[kMaxFurther];          //!< their property ids
    bool deferred[kMaxFurther];        //!< evaluated with their values kept until done
    bool constructor;                  //!< bound at the first evaluation
  };

  ~XiExprObjectListCallImp() override = default;

  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  //! No text form: the empty text.
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  //! Only the node itself.
  bool Equals(const XiExpr& other) const override;
  //! Binds every argument; one that fails is cleared. Constructor nodes bind
  //! at their first evaluation instead.
  void Bind(XiExprContextImp& context) override;
  //! True when every argument has an expression.
  bool Check(const XiExprErrorSink& sink) override;
  XiValue Evaluate(XiExprContextImp& context) override;
  //! Not written to project files: false.
  bool Write(XiResOutputImp& output) const override;

  //! Reads the call node: the first child is the object, every further child
  //! goes to the argument of its id (618 for any other id).
  void ReadFrom(XiResNodeReader& reader);
  const XiResActionArgument& GetArgument(int32_t index) const { return arguments_[index]; }

protected:
  explicit XiExprObjectListCallImp(const Shape& shape) : shape_(shape) {}
  //! The copy of Clone: the arguments are copied unbound.
  XiExprObjectListCallImp(const XiExprObjectListCallImp& other);

  //! The step of the node on the object the first argument holds, with the
  //! values of the further arguments; the result's value, or empty when the
  //! object is not of the node's class.
  virtual XiValue Perform(const XiValue& self, const XiValue* values) = 0;

private:
  void BindArguments(XiExprContextImp& context);

  Shape shape_;
  XiResActionArgument arguments_[kMaxFurther + 1]; //!< the object first
  uint8_t unbound_ = 1;                            //!< constructor nodes: not bound yet
};

//! Declares one node class: its Perform and Clone.
#define XI_OBJECT_LIST_NODE(Class)                                                                 \
  class Class : public XiExprObjectListCallImp {                                                   \
    XI_CHAINED_IDENTITY(Class, XiExprObjectListCallImp)                                            \
  public:                                                                                          \
    Class();                                                                                       \
    Class(const Class& other) = default;                                                           \
    ~Class() override = default;                                                                   \
    XiExpr Clone() const override;                                                                 \
                                                                                                   \
  protected:                                                                                       \
    XiValue Perform(const XiValue& self, const XiValue* values) override;                          \
  };

XI_OBJECT_LIST_NODE(XiExprObjectListConstructImp)
XI_OBJECT_LIST_NODE(XiExprObjectListAddImp)
XI_OBJECT_LIST_NODE(XiExprObjectListReplaceObjectImp)
XI_OBJECT_LIST_NODE(XiExprObjectListDeleteImp)
XI_OBJECT_LIST_NODE(XiExprObjectListClearImp)
XI_OBJECT_LIST_NODE(XiExprObjectListGetObjectImp)
XI_OBJECT_LIST_NODE(XiExprObjectListGetCountImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterConstructImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterHeadImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterNextImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterGetCountersImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterValidImp)
XI_OBJECT_LIST_NODE(XiExprObjectListIterGetObjectImp)

#undef XI_OBJECT_LIST_NODE
