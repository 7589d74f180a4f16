// The root of the framework's classes: reference-counted objects with run-time class ids.
//
// Every counted framework object derives from XiImp. It carries a plain 32-bit
// reference count and three virtual operations, always first and in this order:
// the destructor, ClassId and IsKindOf. Kind tests go through XiClassId words
// numbered once at start-up, never through the language's RTTI.
//
// A class declares its identity in one of four forms:
//   XI_ROOT_IDENTITY(Class)          answers IsKindOf for its own id only;
//   XI_CHAINED_IDENTITY(Class, Base) answers for its own id, else asks Base's
//                                    own IsKindOf directly (not virtually);
//   nothing                          inherits the base's identity unchanged;
//   nothing, abstract                leaves both operations pure.
// Each form needs XI_DEFINE_IDENTITY(Class) once in the class's source file.
#pragma once

#include <cstdint>

class XiBaseObject {};

class XiClassId {
public:
  constexpr XiClassId() = default;
  constexpr explicit XiClassId(uint32_t word) : word_(word) {}

  //! Takes the next number of the global class counter (1, 2, 3, ...).
  static XiClassId InitNext();
  //! How many class ids have been numbered so far.
  static uint32_t Count();

  constexpr uint32_t Word() const { return word_; }
  constexpr bool Equals(XiClassId other) const { return word_ == other.word_; }
  constexpr bool operator==(const XiClassId&) const = default;

private:
  uint32_t word_ = 0;
};

class XiImp : public XiBaseObject {
public:
  XiImp() = default;
  //! A copy starts with count 0: the count is never copied.
  XiImp(const XiImp&) : XiBaseObject() {}
  XiImp& operator=(const XiImp&) { return *this; }
  virtual ~XiImp() = default;

  virtual XiClassId ClassId() const = 0;
  virtual bool IsKindOf(XiClassId id) const = 0;

  //! Both do nothing on a null object; the release that reaches 0 destroys it.
  static void AddRef(XiImp* object) {
    if (object)
      ++object->count_;
  }
  static void Release(XiImp* object) {
    if (object && --object->count_ == 0)
      delete object;
  }

  int32_t ReferenceCount() const { return count_; }

private:
  int32_t count_ = 0;
};

//! Runs one class's identity numbering during static initialisation, so every
//! linked class has its id before main; a class asked earlier is numbered then.
struct XiClassIdRegistrar {
  explicit XiClassIdRegistrar(XiClassId (*staticClassId)()) { (void)staticClassId(); }
};

#define XI_ROOT_IDENTITY(Class)                                                                    \
public:                                                                                            \
  static XiClassId StaticClassId();                                                                \
  XiClassId ClassId() const override { return StaticClassId(); }                                   \
  bool IsKindOf(XiClassId id) const override { return id.Equals(StaticClassId()); }

#define XI_CHAINED_IDENTITY(Class, IdentityBase)                                                   \
public:                                                                                            \
  static XiClassId StaticClassId();                                                                \
  XiClassId ClassId() const override { return StaticClassId(); }                                   \
  bool IsKindOf(XiClassId id) const override {                                                     \
    return id.Equals(StaticClassId()) || IdentityBase::IsKindOf(id);                               \
  }

#define XI_DEFINE_IDENTITY(Class)                                                                  \
  XiClassId Class::StaticClassId() {                                                               \
    static const XiClassId id = XiClassId::InitNext();                                             \
    return id;                                                                                     \
  }                                                                                                \
  static const XiClassIdRegistrar xiClassIdRegistrar_##Class(&Class::StaticClassId);
