// The abstract bases of a script object and of its class. Values of type code
// Object hold an XiValueObjectImp; their types point at an XiValueObjectDefImp.
// The script layer gives the concrete classes and their further operations;
// the value code only needs the operations declared here.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiValueImp;
class XiValueObjectImp;
using XiValueObject = XiHandle<XiValueObjectImp>;

class XiValueObjectImp : public XiImp {
  XI_ROOT_IDENTITY(XiValueObjectImp)
public:
  ~XiValueObjectImp() override = default;

  //! -1, 0, 1, or 2 when the objects do not compare; null modes as for values.
  virtual int32_t CompareObject(const XiValueObjectImp& other, int32_t nullMode) const = 0;
  //! Copies another Object value into this object.
  virtual void CopyFromValue(const XiValueImp& value) = 0;
  //! A new object equal to this one.
  virtual XiValueObject CloneObject() const = 0;
  //! Adds (flag set) or removes one hold, passing the flag on to the objects
  //! that this object's members hold.
  virtual void AdjustHolds(bool flag) = 0;

  //! Holding adjusts the members before counting, releasing counts first, so a
  //! hold followed by a release leaves holdCount where it was.
  void SetHeld(bool flag);

  int32_t GetHoldCount() const { return holdCount_; }
  bool IsHeld() const { return held_ != 0; }
  uint8_t GetLayerFlag() const { return layerFlag_; }
  void SetLayerFlag(uint8_t flag) { layerFlag_ = flag; }
  //! Non-zero while the script-object layer walks this object; copies refuse a
  //! busy object so that a cycle of objects does not copy forever.
  uintptr_t GetBusyMarker() const { return busyMarker_; }
  void SetBusyMarker(uintptr_t marker) { busyMarker_ = marker; }

private:
  int32_t holdCount_ = 0;   //!< holds on this object
  uint8_t layerFlag_ = 0;   //!< kept for the script-object layer
  uintptr_t busyMarker_ = 0; //!< pointer-sized word, non-zero while walked
  uint8_t held_ = 0;        //!< the last SetHeld flag
};

class XiValueObjectDefImp : public XiImp {
  XI_ROOT_IDENTITY(XiValueObjectDefImp)
public:
  ~XiValueObjectDefImp() override = default;

  //! The class's name.
  virtual void GetName(XiString& name) const = 0;
  //! Storage size of an instance: the size of an Object value type.
  virtual int32_t GetInstanceSize() const = 0;
  //! A new object of the class.
  virtual XiValueObject CreateInstance() = 0;
};

using XiValueObjectDef = XiHandle<XiValueObjectDefImp>;
