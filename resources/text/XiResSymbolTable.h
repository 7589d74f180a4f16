// The #define symbols of the text form and the table that holds those of one
// character stream. A symbol is a name, its parameter names (a symbol with
// at least one is function-like) and the tokens of its body. The table keeps
// its symbols ordered by name, compared case-sensitively, so "Max" and "MAX"
// are two symbols; it refuses to replace a symbol that is still locked.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiSkipList.h"
#include "core/XiString.h"
#include "resources/text/XiResToken.h"

#include <cstdint>

class XiResSymbolImp : public XiImp {
  XI_ROOT_IDENTITY(XiResSymbolImp)
public:
  //! No parameters, an empty body, locked.
  explicit XiResSymbolImp(const XiString& name);
  ~XiResSymbolImp() override = default;

  const XiString& GetName() const { return name_; }

  void AddParameter(const XiString& name) { parameters_.Append(name); }
  int32_t ParameterCount() const { return parameters_.Count(); }
  //! The index is not checked: keep it below ParameterCount.
  const XiString& GetParameter(int32_t index) const { return *parameters_.SlotAt(index); }
  //! Function-like symbols have at least one parameter, perhaps an empty-named one.
  bool IsFunctionLike() const { return parameters_.Count() > 0; }

  //! Appends the token itself (shared, not copied).
  void AppendBodyToken(const XiResToken& token) { body_.Append(token); }
  int32_t BodyTokenCount() const { return body_.Count(); }
  //! The index is not checked: keep it below BodyTokenCount.
  const XiResToken& GetBodyToken(int32_t index) const { return *body_.SlotAt(index); }

  bool IsLocked() const { return locked_; }
  void Unlock() { locked_ = false; }

private:
  XiString name_;
  XiStringArray parameters_{10};
  XiResTokenList body_{10};
  bool locked_ = true;
};

using XiResSymbol = XiHandle<XiResSymbolImp>;

class XiResSymbolTableImp : public XiImp {
  XI_ROOT_IDENTITY(XiResSymbolTableImp)
public:
  explicit XiResSymbolTableImp(const XiString& name);
  //! Releases every symbol.
  ~XiResSymbolTableImp() override;
  XiResSymbolTableImp(const XiResSymbolTableImp&) = delete;
  XiResSymbolTableImp& operator=(const XiResSymbolTableImp&) = delete;

  const XiString& GetName() const { return name_; }
  int32_t Count() const { return symbols_.Count(); }

  //! The symbol of exactly this name, or an empty handle.
  XiResSymbol Lookup(const XiString& name) const;
  //! Enters the symbol, replacing an unlocked one of the same name; false,
  //! leaving the table as it was, when a locked one has the name.
  [[nodiscard]] bool Define(const XiResSymbol& symbol);
  //! Removes the symbol of the name, locked or not; false when there is none.
  bool Undefine(const XiString& name);
  //! Unlocks every symbol, so that each name may be defined once more.
  void UnlockAll();

private:
  static int32_t CompareWithSymbol(const void* entry, const void* key);
  static int32_t CompareWithName(const void* entry, const void* key);

  XiString name_;
  //! Entries are XiResSymbolImp pointers, each holding one reference.
  XiSkipList symbols_;
};

using XiResSymbolTable = XiHandle<XiResSymbolTableImp>;
