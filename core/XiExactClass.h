// The exact-class test the hot paths share: whether an object is of a class
// itself, not of one derived from it, answered from its table of virtual
// functions once the first object of the class is met.
#pragma once

#include <atomic>
#include <cstring>
#include <type_traits>
#include <typeinfo>

//! The object's table of virtual functions: the first word of a polymorphic
//! object under the GCC and Clang object layout. Only ever compared.
inline const void* XiVirtualTableOf(const void* object) {
  const void* table = nullptr;
  std::memcpy(&table, object, sizeof table);
  return table;
}

//! True when the object is of class T itself, not of a class derived from it. The object comes
//! in as a reference so that a handle's dereference is not an operand of `typeid`.
//! The table of T's objects (seen through Object) is learnt from the first
//! one met, so later answers compare one word instead of the type records:
//! only an object of T itself has that table. Any other table is asked by
//! `typeid`, which also covers a second copy of the table in another image.
//! An object without virtual functions has no table and is asked by `typeid` alone.
template <class T, class Object>
[[gnu::always_inline]] inline bool XiIsOfExactClass(const Object& object) {
  if constexpr (!std::is_polymorphic_v<Object>) {
    return typeid(object) == typeid(T);
  } else {
    static std::atomic<const void*> known{nullptr};
    const void* table = XiVirtualTableOf(&object);
    if (table == known.load(std::memory_order_relaxed))
      return true;
    if (typeid(object) != typeid(T))
      return false;
    known.store(table, std::memory_order_relaxed);
    return true;
  }
}
