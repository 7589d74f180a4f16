// The automation registry: this platform's stand-in for the classes root of
// the system registry, the class factories of the component model and the
// type-library files, all in process.
//
// Keys are paths below the classes root ("Word.Document\CLSID"), compared
// without regard to case; each key may hold a default value and has its
// subkeys in the order they were made. RegisterAutomationClass writes what
// the component model's registration writes for a class:
//   <ProgID>\CLSID                    = {class id}
//   Interface\{class id}\TypeLib      = {library id}     (when a library is named)
//   TypeLib\{library id}\<version>\<locale>\win32 = <file path>
// and keeps the creator under the class id. Creating an object of a class
// that is not registered fails as the component model does, so objects of
// the original platform ("Excel.Application" and the like) cannot be made.
// Only in-process servers exist: a creation on another machine fails with
// "The RPC server is unavailable.".
//
// Everything here runs on the thread that runs scripts; nothing is locked.
#pragma once

#include "platform/XinAutomation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

//! Makes a new object (count 1 for the caller); null when it cannot.
using XinAutomationCreator = std::function<XinDispatch*()>;

//! What a class registration writes; empty texts leave their keys out.
struct XinAutomationClass {
  std::string progId;
  std::string classId;
  XinAutomationCreator creator;
  std::string libraryId;          //!< the type library of the class; empty for none
  std::string libraryVersion = "1.0";
  std::string libraryLocale = "0";
  std::string libraryFile;        //!< the file the library is registered under
  bool win16 = false;             //!< the path goes under "win16" instead of "win32"
};

//! Writes the class's keys and keeps its creator.
void RegisterAutomationClass(const XinAutomationClass& entry);
//! Makes the key and its parents; sets its default value when one is given.
void SetAutomationRegistryValue(const std::string& key, const std::string* value);
//! Makes the library loadable from the path (LoadTypeLib).
void RegisterTypeLibraryFile(const std::string& path, const std::shared_ptr<const XinTypeLib>& library);
//! Forgets every key, creator and library file.
void ClearAutomationRegistry();
//! Makes binding the component library fail (true) or work again.
void SetAutomationLibraryMissing(bool missing);

// The calls of the component model ------------------------------------------------------------

//! The class id text of a ProgID ("<ProgID>\CLSID"); kXinInvalidClassString when none.
XinResult CLSIDFromProgID(const char16_t* progId, std::string& classId);

//! The server of a remote creation.
struct XinServerInfo {
  const char16_t* name = nullptr;
};
//! One interface asked of a creation and what came back.
struct XinMultiQi {
  const char* iid = kIidUnknown;
  XinDispatch* object = nullptr;
  XinResult result = kXinOk;
};
//! The creation entry: context 21 asks for in-process, local and remote
//! servers; a server other than none names another machine.
using XinCreateInstanceEx = XinResult (*)(const std::string& classId, XinDispatch* outer, uint32_t context,
                                          const XinServerInfo* server, uint32_t count, XinMultiQi* results);

//! The component library by its name ("ole32.dll"); null when it cannot be bound.
void* XinLoadAutomationLibrary(const char* name);
//! An entry of the library by name ("CoCreateInstanceEx"); null when there is none.
void* XinAutomationProcAddress(void* library, const char* name);
void XinFreeAutomationLibrary(void* library);

//! The library of a path registered with RegisterTypeLibraryFile.
XinResult LoadTypeLib(const char16_t* path, std::shared_ptr<const XinTypeLib>& library);

//! Registry keys below the classes root, opened with read access.
using XinRegistryKey = void*;
inline const XinRegistryKey kXinClassesRoot = reinterpret_cast<XinRegistryKey>(0x80000000u);
inline constexpr uint32_t kXinKeyRead = 0x20019;
inline constexpr int32_t kXinRegistryOk = 0;
inline constexpr int32_t kXinRegistryNotFound = 2;
inline constexpr int32_t kXinRegistryNoMoreItems = 259;
inline constexpr int32_t kXinRegistryMoreData = 234;

int32_t RegOpenKeyExA(XinRegistryKey parent, const char* subKey, uint32_t options, uint32_t access,
                      XinRegistryKey* key);
//! The default value of the subkey (or of the key itself for a null or empty
//! subkey) into the buffer; size in: the buffer's size, out: the bytes written with the zero.
int32_t RegQueryValueA(XinRegistryKey key, const char* subKey, char* buffer, int32_t* size);
//! The name of subkey i into the buffer of the size.
int32_t RegEnumKeyA(XinRegistryKey key, uint32_t index, char* buffer, uint32_t size);
int32_t RegCloseKey(XinRegistryKey key);

//! The system's message text of a status code, with its line end; false when there is none.
bool FormatMessageA(XinResult code, std::string& text);
