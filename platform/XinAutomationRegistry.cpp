/*
 * Keeps one process-wide registry in a function-local static and answers calls in the style of the
 * Windows registry and COM from it. Registration fills three maps: keys by path, creators by class
 * id and type libraries by file path. A caller turns a ProgID into a class id, binds the component
 * library, fetches its creation entry and calls it, which runs the creator stored under that class
 * id. Key handles carry only a path, so each read looks the key up afresh.
 */
#include "platform/XinAutomationRegistry.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

struct Key {
  // Unset means the key exists without a default value, which queries report as not found; an
  // empty text still counts as a value.
  std::optional<std::string> value;
  std::vector<std::string> children; //!< subkey names in the order made
};

struct Registry {
  std::map<std::string, Key> keys;                      //!< by lower-case path; "" is the root
  std::map<std::string, XinAutomationCreator> creators; //!< by lower-case class id
  // Looked up by the exact path, so case counts here, unlike in the two maps above.
  std::map<std::string, std::shared_ptr<const XinTypeLib>> files;
  bool libraryMissing = false;
};

// Built on first use, so registrations from other static initialisers find it ready. Its address
// never changes and doubles as the component library's handle.
Registry& State() {
  static Registry registry;
  return registry;
}

std::string Lower(const std::string& text) {
  std::string lower(text);
  // tolower is undefined for negative values, so characters above 127 must pass through unsigned
  // char first.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// An empty side adds no separator, so the root's empty path and an absent subkey need no special
// case: "" and "CLSID" give "CLSID".
std::string Join(const std::string& parent, const std::string& child) {
  if (parent.empty())
    return child;
  if (child.empty())
    return parent;
  return parent + "\\" + child;
}

std::string Narrow(const char16_t* text) {
  return text ? QString::fromUtf16(text).toLatin1().toStdString() : std::string();
}

//! Makes the key and every parent of it, linking each to its parent.
Key& MakeKey(const std::string& path) {
  Registry& registry = State();
  std::string parent;
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further separator find gives npos, which min cuts to the path's length. For "A\B"
    // the rounds take "A" (start 0, end 1) and "B" (start 2, end 3); start then becomes 4 and the
    // loop ends.
    const size_t end = std::min(path.find('\\', start), path.size());
    const std::string name = path.substr(start, end - start);
    const std::string full = Join(parent, name);
    // The first round creates the root here. The reference survives the insertion below because
    // map nodes do not move.
    Key& parentKey = registry.keys[Lower(parent)];
    // Linking only new keys keeps a repeated path, in whatever case, from listing a child twice;
    // the list keeps the spelling used first.
    if (registry.keys.find(Lower(full)) == registry.keys.end())
      parentKey.children.push_back(name);
    (void)registry.keys[Lower(full)];
    parent = full;
    start = end + 1;
  }
  return registry.keys[Lower(path)];
}

const Key* FindKey(const std::string& path) {
  const auto found = State().keys.find(Lower(path));
  return found == State().keys.end() ? nullptr : &found->second;
}

// Null for a null handle, which callers test. The root's handle is a fixed number and points to no
// string, so it must be caught before the cast.
const std::string* PathOf(XinRegistryKey key) {
  static const std::string root;
  if (key == kXinClassesRoot)
    return &root;
  return static_cast<const std::string*>(key);
}

// The closing zero needs room too: "Word" takes 5 bytes, so a size of 4 gives more-data and leaves
// the buffer untouched.
int32_t CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (!buffer || text.size() + 1 > size)
    return kXinRegistryMoreData;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return kXinRegistryOk;
}

XinResult CreateInstanceEx(const std::string& classId, XinDispatch* outer, uint32_t, const XinServerInfo* server,
                           uint32_t count, XinMultiQi* results) {
  if (outer || count == 0 || !results)
    return kXinFail;
  // Tested before the class lookup, so a named server gives this status even for an unregistered
  // class. A null or empty name means this machine.
  if (server && server->name && server->name[0] != u'\0')
    return kXinServerUnavailable;
  const auto found = State().creators.find(Lower(classId));
  if (found == State().creators.end() || !found->second)
    return kXinClassNotRegistered;
  XinDispatch* object = found->second();
  if (!object)
    return kXinFail;
  XinResult status = kXinOk;
  // A refused interface does not stop the loop: later entries are still filled and the last
  // failure is returned, so each entry's own result tells what was obtained.
  for (uint32_t index = 0; index < count; ++index) {
    results[index].result = object->QueryInterface(results[index].iid, &results[index].object);
    if (XinFailed(results[index].result))
      status = results[index].result;
  }
  // Gives back the creator's reference, leaving the object to the interfaces handed out above.
  object->Release();
  return status;
}

//! The system's texts of the codes this layer gives.
const std::map<XinResult, const char*>& SystemTexts() {
  static const std::map<XinResult, const char*> texts = {
      {kXinNoInterface, "No such interface supported\r\n"},
      {kXinFail, "Unspecified error\r\n"},
      {kXinClassNotRegistered, "Class not registered\r\n"},
      {kXinInvalidClassString, "Invalid class string\r\n"},
      {kXinServerUnavailable, "The RPC server is unavailable.\r\n"},
      {kXinUnknownInterface, "Unknown interface.\r\n"},
      {kXinMemberNotFound, "Member not found.\r\n"},
      {kXinParameterNotFound, "Parameter not found.\r\n"},
      {kXinTypeMismatch, "Type mismatch.\r\n"},
      {kXinUnknownName, "Unknown name.\r\n"},
      {kXinException, "Exception occurred.\r\n"},
      {kXinBadParameterCount, "Invalid number of parameters.\r\n"},
  };
  return texts;
}

} // namespace

// A null value leaves a default value set earlier in place.
void SetAutomationRegistryValue(const std::string& key, const std::string* value) {
  Key& made = MakeKey(key);
  if (value)
    made.value = *value;
}

void RegisterAutomationClass(const XinAutomationClass& entry) {
  if (!entry.classId.empty()) {
    SetAutomationRegistryValue(Join(entry.progId, "CLSID"), &entry.classId);
    // Registering the same class id again, in any case, replaces its creator.
    State().creators[Lower(entry.classId)] = entry.creator;
  } else {
    SetAutomationRegistryValue(entry.progId, nullptr);
  }
  if (entry.libraryId.empty())
    return;
  SetAutomationRegistryValue("Interface\\" + Join(entry.classId, "TypeLib"), &entry.libraryId);
  const std::string locale = "TypeLib\\" + entry.libraryId + "\\" + entry.libraryVersion + "\\" + entry.libraryLocale;
  SetAutomationRegistryValue(Join(locale, entry.win16 ? "win16" : "win32"), &entry.libraryFile);
}

void RegisterTypeLibraryFile(const std::string& path, const std::shared_ptr<const XinTypeLib>& library) {
  State().files[path] = library;
}

// The missing-library switch goes back to false as well. Key handles still open keep their own
// path text and must still be closed.
void ClearAutomationRegistry() { State() = Registry(); }

void SetAutomationLibraryMissing(bool missing) { State().libraryMissing = missing; }

XinResult CLSIDFromProgID(const char16_t* progId, std::string& classId) {
  const std::string name = Narrow(progId);
  // An empty name must stop here, since Join would otherwise look up a top-level "CLSID" key.
  const Key* key = name.empty() ? nullptr : FindKey(Join(name, "CLSID"));
  if (!key || !key->value)
    return kXinInvalidClassString;
  classId = *key->value;
  return kXinOk;
}

void* XinLoadAutomationLibrary(const char* name) {
  if (State().libraryMissing || !name || Lower(name) != "ole32.dll")
    return nullptr;
  return &State();
}

void* XinAutomationProcAddress(void* library, const char* name) {
  if (library != &State() || !name || std::strcmp(name, "CoCreateInstanceEx") != 0)
    return nullptr;
  return reinterpret_cast<void*>(&CreateInstanceEx);
}

// Nothing to release: the handle is the address of the static registry.
void XinFreeAutomationLibrary(void*) {}

XinResult LoadTypeLib(const char16_t* path, std::shared_ptr<const XinTypeLib>& library) {
  const auto found = State().files.find(Narrow(path));
  if (found == State().files.end() || !found->second)
    return kXinLibraryNotRegistered;
  library = found->second;
  return kXinOk;
}

// The new handle owns a heap copy of the path, which RegCloseKey frees. The root itself can be
// opened only once some key has been made.
int32_t RegOpenKeyExA(XinRegistryKey parent, const char* subKey, uint32_t, uint32_t, XinRegistryKey* key) {
  const std::string* base = PathOf(parent);
  if (!base || !key)
    return kXinRegistryNotFound;
  const std::string path = Join(*base, subKey ? subKey : "");
  if (!FindKey(path))
    return kXinRegistryNotFound;
  *key = new std::string(path);
  return kXinRegistryOk;
}

int32_t RegQueryValueA(XinRegistryKey key, const char* subKey, char* buffer, int32_t* size) {
  const std::string* base = PathOf(key);
  const Key* found = base ? FindKey(Join(*base, subKey ? subKey : "")) : nullptr;
  if (!found || !found->value || !size)
    return kXinRegistryNotFound;
  // A negative size is raised to 0 first; cast directly, -1 would become a huge buffer size.
  const int32_t status = CopyOut(*found->value, buffer, static_cast<uint32_t>(std::max(*size, 0)));
  if (status == kXinRegistryOk)
    *size = static_cast<int32_t>(found->value->size() + 1);
  return status;
}

// Children are only ever appended, so an index keeps its name while keys are added; callers count
// up from 0 until no-more-items.
int32_t RegEnumKeyA(XinRegistryKey key, uint32_t index, char* buffer, uint32_t size) {
  const std::string* base = PathOf(key);
  const Key* found = base ? FindKey(*base) : nullptr;
  if (!found)
    return kXinRegistryNotFound;
  if (index >= found->children.size())
    return kXinRegistryNoMoreItems;
  return CopyOut(found->children[index], buffer, size);
}

int32_t RegCloseKey(XinRegistryKey key) {
  // The root's handle was never allocated and must not reach delete; an opened key may be closed
  // only once.
  if (key != kXinClassesRoot)
    delete static_cast<std::string*>(key);
  return kXinRegistryOk;
}

bool FormatMessageA(XinResult code, std::string& text) {
  const auto found = SystemTexts().find(code);
  if (found == SystemTexts().end())
    return false;
  text = found->second;
  return true;
}
