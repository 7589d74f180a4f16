// The automation layer's stand-ins: the classes root with its keys and
// values, class creation through the component library's entry, type-library
// files, safe arrays and the system texts of status codes.
#include "platform/XinAutomation.h"
#include "platform/XinAutomationRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Refuses each name and member, so a test can observe nothing in it but its lifetime. The
// protected destructor keeps tests from deleting an instance directly: it has to go through
// Release.
class Counted : public XinDispatch {
public:
  XinResult GetIDsOfNames(const char16_t*, uint32_t, int32_t*) override { return kXinUnknownName; }
  XinResult Invoke(int32_t, uint32_t, uint16_t, XinDispParams*, XinVariant*, XinExcepInfo*, uint32_t*) override {
    return kXinMemberNotFound;
  }
  // Raised by the constructor and lowered by the destructor. TearDown expects it back at 0, so a
  // reference that a test leaves behind fails that test.
  static inline int live = 0;
  Counted() { ++live; }

protected:
  ~Counted() override { --live; }
};

class AutomationRegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ClearAutomationRegistry(); }
  void TearDown() override {
    ClearAutomationRegistry();
    EXPECT_EQ(Counted::live, 0);
  }
  // Reads one value as text and folds failures into the result: "<no key>" when the key does not
  // open, otherwise the status in brackets, so status 2 reads "<2>". The size is what the query is
  // told about its buffer, and a small one provokes the too-small answer.
  static std::string Query(const char* key, const char* subKey, int32_t size = 64) {
    XinRegistryKey opened = nullptr;
    if (RegOpenKeyExA(kXinClassesRoot, key, 0, kXinKeyRead, &opened) != kXinRegistryOk)
      return "<no key>";
    std::string text(static_cast<size_t>(size), '\0');
    int32_t length = size;
    const int32_t status = RegQueryValueA(opened, subKey, text.data(), &length);
    (void)RegCloseKey(opened);
    if (status != kXinRegistryOk)
      return "<" + std::to_string(status) + ">";
    // Taken through c_str, so the result ends at the first zero byte; returning the string itself
    // would carry the zero padding up to size and compare unequal.
    return text.c_str();
  }
};

TEST_F(AutomationRegistryTest, AClassRegistrationWritesItsKeysCaseInsensitively) {
  XinAutomationClass entry;
  entry.progId = "Test.Sheet";
  entry.classId = "{5EE7}";
  entry.libraryId = "{11B}";
  entry.libraryVersion = "1.2";
  entry.libraryFile = "/libraries/sheet.tlb";
  RegisterAutomationClass(entry);
  // Registered as "Test.Sheet" and "{5EE7}", asked for in the other letter case.
  EXPECT_EQ(Query("test.sheet", "CLSID"), "{5EE7}");
  EXPECT_EQ(Query("Interface\\{5ee7}", "TypeLib"), "{11B}");
  // The library's key is put together from its id, its version and a "0" below them, and the file
  // is the value under "win32".
  EXPECT_EQ(Query("TypeLib\\{11B}\\1.2\\0", "win32"), "/libraries/sheet.tlb");
  EXPECT_EQ(Query("TypeLib\\{11B}\\1.2\\0", "win16"), "<2>");
  EXPECT_EQ(Query("No.Such", "CLSID"), "<no key>");
  // "{5EE7}" has six characters and needs seven bytes with its terminator, so three cannot hold
  // it.
  EXPECT_EQ(Query("Test.Sheet", "CLSID", 3), "<234>") << "a buffer too small";
  std::string classId;
  EXPECT_EQ(CLSIDFromProgID(u"TEST.SHEET", classId), kXinOk);
  EXPECT_EQ(classId, "{5EE7}");
  EXPECT_EQ(CLSIDFromProgID(u"Excel.Application", classId), kXinInvalidClassString);
}

TEST_F(AutomationRegistryTest, SubkeysAreEnumeratedInTheOrderMade) {
  const std::string value = "x";
  // The last path makes a key below "2.0", which exists by then: it must neither list "2.0" a
  // second time nor move it behind "1.5".
  for (const char* key : {"TypeLib\\{1}\\1.0", "TypeLib\\{1}\\2.0", "TypeLib\\{1}\\1.5", "TypeLib\\{1}\\2.0\\9"})
    SetAutomationRegistryValue(key, &value);
  XinRegistryKey opened = nullptr;
  ASSERT_EQ(RegOpenKeyExA(kXinClassesRoot, "TypeLib\\{1}", 0, kXinKeyRead, &opened), kXinRegistryOk);
  std::vector<std::string> names;
  char buffer[64];
  for (uint32_t index = 0; RegEnumKeyA(opened, index, buffer, sizeof(buffer)) == kXinRegistryOk; ++index)
    names.push_back(buffer);
  EXPECT_EQ(names, (std::vector<std::string>{"1.0", "2.0", "1.5"}));
  // Three names take the indexes 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(RegEnumKeyA(opened, 3, buffer, sizeof(buffer)), kXinRegistryNoMoreItems);
  (void)RegCloseKey(opened);
}

TEST_F(AutomationRegistryTest, TheCreationEntryMakesRegisteredClassesOnThisMachineOnly) {
  XinAutomationClass entry;
  entry.progId = "Test.Counted";
  entry.classId = "{C0}";
  entry.creator = []() -> XinDispatch* { return new Counted(); };
  RegisterAutomationClass(entry);
  void* library = XinLoadAutomationLibrary("OLE32.DLL");
  ASSERT_NE(library, nullptr);
  // The library offers the extended creation entry and answers null for the plain one.
  EXPECT_EQ(XinAutomationProcAddress(library, "CoCreateInstance"), nullptr);
  auto create = reinterpret_cast<XinCreateInstanceEx>(XinAutomationProcAddress(library, "CoCreateInstanceEx"));
  ASSERT_NE(create, nullptr);
  XinMultiQi query;
  // The id was registered as "{C0}"; the lower-case form has to find it as well.
  ASSERT_EQ(create("{c0}", nullptr, 21, nullptr, 1, &query), kXinOk);
  ASSERT_NE(query.object, nullptr);
  // The caller holds the one reference. The refused QueryInterface below must not add another, or
  // the single Release would leave the object alive and TearDown would count it.
  EXPECT_EQ(query.object->GetRefCount(), 1u);
  XinDispatch* embedded = nullptr;
  EXPECT_EQ(query.object->QueryInterface(kIidOleObject, &embedded), kXinNoInterface);
  EXPECT_EQ(embedded, nullptr);
  query.object->Release();
  const std::u16string far = u"far.example";
  XinServerInfo server;
  // The server description holds a bare pointer into the string, so the string has to outlive the
  // call to create.
  server.name = far.c_str();
  XinMultiQi remote;
  // The class is registered here, but naming a server makes the request a remote one, and that is
  // refused.
  EXPECT_EQ(create("{C0}", nullptr, 21, &server, 1, &remote), kXinServerUnavailable);
  XinMultiQi unknown;
  EXPECT_EQ(create("{C9}", nullptr, 21, nullptr, 1, &unknown), kXinClassNotRegistered);
  SetAutomationLibraryMissing(true);
  EXPECT_EQ(XinLoadAutomationLibrary("ole32.dll"), nullptr);
  // Taken back before the next load, so that "other.dll" is refused for its name and not because
  // of this switch.
  SetAutomationLibraryMissing(false);
  EXPECT_EQ(XinLoadAutomationLibrary("other.dll"), nullptr);
  XinFreeAutomationLibrary(library);
}

TEST_F(AutomationRegistryTest, TypeLibrariesLoadFromTheirRegisteredFiles) {
  auto registered = std::make_shared<XinTypeLib>();
  RegisterTypeLibraryFile("/libraries/a.tlb", registered);
  std::shared_ptr<const XinTypeLib> loaded;
  EXPECT_EQ(LoadTypeLib(u"/libraries/a.tlb", loaded), kXinOk);
  // Compared by address: loading hands out the registered object itself, not a copy of it.
  EXPECT_EQ(loaded.get(), registered.get());
  EXPECT_EQ(LoadTypeLib(u"/libraries/b.tlb", loaded), kXinLibraryNotRegistered);
}

TEST(AutomationCellsTest, SafeArraysKeepTheirBoundsAndCellsTheirTexts) {
  // Each bound is a count and then a lowest index: the first dimension runs from 0 to 1, the
  // second from 1 to 3, which makes 2 * 3 = 6 cells.
  const XinSafeArrayBound bounds[] = {{2, 0}, {3, 1}};
  XinSafeArray* array = SafeArrayCreate(kVtInt, 2, bounds);
  ASSERT_NE(array, nullptr);
  const int32_t inside[] = {1, 3};
  // The second index lies one below its lower bound of 1.
  const int32_t outside[] = {1, 0};
  const int32_t number = 42;
  EXPECT_EQ(SafeArrayPutElement(array, inside, &number), kXinOk);
  EXPECT_EQ(SafeArrayPutElement(array, outside, &number), kXinFail);
  int32_t read = 0;
  EXPECT_EQ(SafeArrayGetElement(array, inside, &read), kXinOk);
  EXPECT_EQ(read, 42);
  // {1, 3} is the last index in both dimensions, so it is the last of the six cells, number 5,
  // whichever dimension varies fastest.
  EXPECT_EQ(array->elements[5], 42);
  EXPECT_EQ(SafeArrayCreate(kVtBstr, 1, bounds), nullptr);
  XinVariant cell;
  cell.vt = kVtArray | kVtInt;
  cell.parray = array;
  // The array was handed to the cell, so the test does not touch it again after this clear.
  VariantClear(&cell);
  EXPECT_EQ(cell.vt, kVtEmpty);
  XinVariant text;
  text.vt = kVtBstr;
  text.bstrVal = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(text.bstrVal), 3u);
  VariantClear(&text);
  std::string message;
  EXPECT_TRUE(FormatMessageA(kXinException, message));
  EXPECT_EQ(message, "Exception occurred.\r\n");
  EXPECT_FALSE(FormatMessageA(static_cast<XinResult>(0x80040201), message));
}

} // namespace
