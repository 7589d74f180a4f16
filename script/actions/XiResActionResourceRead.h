// The actions with which a script reads a resource of an open project element
// by element. A reader lives in the reader registry
// (XiResActionProjectHandles.h) between actions; the script holds its number.
//
//   id    action               arguments (property: role)
//   1814  ProjectReadResource  1004 name, 1823 reader number (output), 1048 project
//   ...   PropertyRead         1823 reader, 1058 name or error text (output),
//                              1050 property id (output), 1830 kind (output),
//                              1862 child name, 1081 child id
//   1822  ProjectReadDone      1823 reader, 1048 project (optional guard)
//
// The property reads differ in the kind they ask for, which fixes their result type:
//
//   1815 step (-1, Boolean)   1859 name (2)        1821 keyword (3, ShortInt)
//   1816 string (4)           1817 short (5)       1818 long (6, LongInt)
//   1820 double (7)           1819 Boolean (8)     1861 expression (9)
//   1860 value as text (11)   1904 any kind (12)   (the texts as VarString)
//
// The step read moves the reader (into a composite, else to the next child;
// FALSE at the end of a composite) and reports the element's id, name and
// kind; every other read leaves the reader where it is and reads the current
// element, or the last of its children with the given name or id. A read of
// the wrong kind reports message 752 to the action error sink and gives null.
#pragma once

#include "script/actions/XiResActionProjectBase.h"

#include <cstdint>

//! The requested kinds of the property reads that are no element kind.
inline constexpr int32_t kReadStep = -1;
inline constexpr int32_t kReadValueAsText = 11;
inline constexpr int32_t kReadAnyKind = 12;

//! The kind's name in messages (catalogue texts; "Unknown" for binary and
//! numbers that are no kind).
XiString ValueKindName(int32_t kind);

class XiResActionProjectReadResourceImp
    : public XiResBooleanActionImp<XiResActionProjectReadResourceImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectReadResourceImp,
                      XiResBooleanActionImp<XiResActionProjectReadResourceImp>)
public:
  static constexpr int32_t kId = 1814;
  XiResActionProjectReadResourceImp();
  //! Opens a reader on the resource's root.
  bool Run(XiExprContextImp& context);
};

class XiResActionPropertyReadImp : public XiResActionProjectBaseImp {
  XI_CHAINED_IDENTITY(XiResActionPropertyReadImp, XiResActionProjectBaseImp)
public:
  //! The registrations and the kind each asks for, in ascending id order.
  struct Registration {
    int32_t id;
    int32_t kind;
  };
  static constexpr Registration kRegistrations[] = {
      {1815, kReadStep}, {1816, 4}, {1817, 5}, {1818, 6}, {1819, 8},
      {1820, 7},         {1821, 3}, {1859, 2}, {1860, kReadValueAsText},
      {1861, 9},         {1904, kReadAnyKind},
  };

  //! A read of the requested kind; its result type follows from the kind.
  explicit XiResActionPropertyReadImp(int32_t kind);
  XiResActionPropertyReadImp(const XiResActionPropertyReadImp& other) = default;
  ~XiResActionPropertyReadImp() override = default;

  //! The maker for the registration at the index of kRegistrations.
  template <int32_t Index>
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext&) {
    auto* action = new XiResActionPropertyReadImp(kRegistrations[Index].kind);
    const XiResAction handle(action);
    action->ReadArguments(reader);
    return handle;
  }

  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  int32_t GetKind() const { return kind_; }

private:
  //! The element read: the current one, or a child found by name or id; empty
  //! when a look-up was asked and found nothing.
  XiResNode SelectElement(XiResNodeReader& reader, XiExprContextImp& context, bool& found);
  void Step(XiResNodeReader& reader, XiExprContextImp& context, const XiValue& result);
  void ReadValue(const XiResNode& element, const XiValue& result);
  //! Writes into the output argument when it is usable.
  void Output(int32_t propertyId, XiExprContextImp& context, const XiValue& value);

  int32_t kind_; //!< the requested kind: -1 step, 0 to 9, 11 or 12
};

class XiResActionProjectReadDoneImp : public XiResBooleanActionImp<XiResActionProjectReadDoneImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectReadDoneImp,
                      XiResBooleanActionImp<XiResActionProjectReadDoneImp>)
public:
  static constexpr int32_t kId = 1822;
  XiResActionProjectReadDoneImp();
  //! Drops the reader.
  bool Run(XiExprContextImp& context);
};
