/*
 * Keeps reference-counted symbols in a skip list ordered by name. Lookup, Define and Undefine
 * search by that same order, and each entry owns one reference: Define takes it, while Undefine
 * and the destructor give it back. A new symbol starts locked, so its name can't be defined again
 * until the symbol is unlocked or removed.
 */
#include "resources/text/XiResSymbolTable.h"

XI_DEFINE_IDENTITY(XiResSymbolImp)
XI_DEFINE_IDENTITY(XiResSymbolTableImp)

XiResSymbolImp::XiResSymbolImp(const XiString& name) : name_(name) {}

XiResSymbolTableImp::XiResSymbolTableImp(const XiString& name) : name_(name) {}

XiResSymbolTableImp::~XiResSymbolTableImp() {
  XiSkipListIter iter(symbols_);
  for (bool more = iter.First(); more; more = iter.Next())
    XiImp::Release(static_cast<XiResSymbolImp*>(iter.Current()));
}

// The key is a symbol here and a bare name in CompareWithName; both must order alike, or Find
// could miss what Insert placed.
int32_t XiResSymbolTableImp::CompareWithSymbol(const void* entry, const void* key) {
  return static_cast<const XiResSymbolImp*>(entry)->GetName().Compare(
      static_cast<const XiResSymbolImp*>(key)->GetName(), 0);
}

int32_t XiResSymbolTableImp::CompareWithName(const void* entry, const void* key) {
  return static_cast<const XiResSymbolImp*>(entry)->GetName().Compare(*static_cast<const XiString*>(key), 0);
}

XiResSymbol XiResSymbolTableImp::Lookup(const XiString& name) const {
  return XiResSymbol(static_cast<XiResSymbolImp*>(symbols_.Find(&name, &CompareWithName)));
}

bool XiResSymbolTableImp::Define(const XiResSymbol& symbol) {
  if (symbol.IsNullHandle())
    return false;
  const XiResSymbol existing = Lookup(symbol->GetName());
  if (existing) {
    if (existing->IsLocked())
      return false;
    (void)Undefine(symbol->GetName()); // known to be there
  }
  if (!symbols_.Insert(symbol.Get(), &CompareWithSymbol))
    return false;
  // The reference is taken after the insertion, so a refused insert leaves the symbol's count
  // unchanged.
  XiImp::AddRef(symbol.Get());
  return true;
}

bool XiResSymbolTableImp::Undefine(const XiString& name) {
  auto* removed = static_cast<XiResSymbolImp*>(symbols_.Remove(&name, &CompareWithName));
  if (!removed)
    return false;
  XiImp::Release(removed);
  return true;
}

void XiResSymbolTableImp::UnlockAll() {
  XiSkipListIter iter(symbols_);
  for (bool more = iter.First(); more; more = iter.Next())
    static_cast<XiResSymbolImp*>(iter.Current())->Unlock();
}
