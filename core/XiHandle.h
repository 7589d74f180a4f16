// Counted handles: one-word values that each own one reference to an XiImp.
//
// XiHandleBase holds the pointer; a typed handle XiHandle<T, Base> adds no
// fields and offers the object with its own type. Typed handles stack (Base
// may be another typed handle). A copy adds one reference, the destructor
// releases one, assignment adds the new reference before releasing the old.
#pragma once

#include "core/XiImp.h"

#include <utility>

class XiHandleBase : public XiBaseObject {
public:
  XiHandleBase() noexcept = default;
  XiHandleBase(XiImp* object) noexcept : object_(object) { XiImp::AddRef(object_); }
  XiHandleBase(const XiHandleBase& other) noexcept : object_(other.object_) {
    XiImp::AddRef(object_);
  }
  XiHandleBase(XiHandleBase&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~XiHandleBase() { XiImp::Release(object_); }

  XiHandleBase& operator=(const XiHandleBase& other) noexcept { return Assign(other); }
  XiHandleBase& operator=(XiHandleBase&& other) noexcept {
    if (this != &other) {
      XiImp* old = object_;
      object_ = std::exchange(other.object_, nullptr);
      XiImp::Release(old);
    }
    return *this;
  }

  //! Adds the other's reference first, so self-assignment and objects kept alive
  //! only by the one being released survive.
  XiHandleBase& Assign(const XiHandleBase& other) noexcept {
    XiImp* incoming = other.object_;
    XiImp::AddRef(incoming);
    XiImp* old = object_;
    object_ = incoming;
    XiImp::Release(old);
    return *this;
  }

  //! Lets go of the object; the handle is empty afterwards.
  void Clear() noexcept {
    XiImp* old = std::exchange(object_, nullptr);
    XiImp::Release(old);
  }

  XiImp* GetImp() const noexcept { return object_; }
  bool IsNullHandle() const noexcept { return object_ == nullptr; }
  bool IsSet() const noexcept { return object_ != nullptr; }
  bool IsNull(bool flag) const noexcept { return (object_ == nullptr) != flag; }
  bool IsNotNull(bool flag) const noexcept { return (object_ != nullptr) != flag; }
  bool Equals(const XiHandleBase& other) const noexcept { return object_ == other.object_; }
  bool NotEquals(const XiHandleBase& other) const noexcept { return object_ != other.object_; }
  bool NotEqualsObject(const XiImp* object) const noexcept { return object_ != object; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

protected:
  XiImp* object_ = nullptr;
};

template <class T, class Base = XiHandleBase>
class XiHandle : public Base {
public:
  XiHandle() noexcept = default;
  XiHandle(T* object) noexcept : Base(object) {}

  //! The object, not tested for null: test IsSet first where it may be empty.
  T* Get() const noexcept { return static_cast<T*>(this->object_); }
  T* operator->() const noexcept { return Get(); }
  T& operator*() const noexcept { return *Get(); }

  //! A checked down-cast: the object when it answers IsKindOf for T, else empty.
  static XiHandle Cast(const XiHandleBase& handle) noexcept {
    XiImp* object = handle.GetImp();
    if (!object || !object->IsKindOf(T::StaticClassId()))
      return XiHandle();
    return XiHandle(static_cast<T*>(object));
  }
};
