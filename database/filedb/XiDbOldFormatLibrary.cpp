// The conversion library through the platform's loader: the shared library
// "libmorvex.so" and its functions by the maker's numbers.
#include "database/filedb/XiDbOldFormatLibrary.h"

#include <dlfcn.h>

#include <array>
#include <string>

namespace {

extern "C" {
using OpenFn = int32_t (*)(int32_t, const char*);
using FirstFn = int32_t (*)(int32_t, int32_t, void*, void*);
using NextFn = int32_t (*)(int32_t, int32_t);
using CurrentFn = int32_t (*)(int32_t*, int32_t*, void*, void*, int32_t*);
using ReadFn = int32_t (*)(int32_t, int32_t, CdmVec**);
using SearchFn = int32_t (*)(int32_t, int32_t, int32_t, void*, const char*, CdmVec*);
using CloseFn = int32_t (*)();
using NewFn = CdmVec* (*)(int32_t, int32_t);
using FreeFn = void (*)(CdmVec*);
}

constexpr const char* kLibrary = "libmorvex.so";

class SharedLibrary : public XiDbOldFormatLibrary {
public:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  ~SharedLibrary() override { ::dlclose(handle_); }

  //! Takes the nine functions: false when one is missing.
  bool Bind() {
    for (size_t index = 0; index < functions_.size(); ++index) {
      const std::string name = "morvex_" + std::to_string(11 + index);
      functions_[index] = ::dlsym(handle_, name.c_str());
      if (!functions_[index])
        return false;
    }
    return true;
  }

  int32_t Open(int32_t mode, const char* base) override { return As<OpenFn>(0)(mode, base); }
  int32_t First(int32_t table, int32_t key) override { return As<FirstFn>(1)(table, key, nullptr, nullptr); }
  int32_t Next() override { return As<NextFn>(2)(0, 0); }
  int32_t Current(int32_t* table, int32_t* key, int32_t* record) override {
    return As<CurrentFn>(3)(table, key, nullptr, nullptr, record);
  }
  int32_t ReadRecord(int32_t table, int32_t record, CdmVec** values) override {
    return As<ReadFn>(4)(table, record, values);
  }
  int32_t SearchName(const char* name, CdmVec* out) override { return As<SearchFn>(5)(1, 3, 0, nullptr, name, out); }
  int32_t Close() override { return As<CloseFn>(6)(); }
  CdmVec* NewVector(int32_t elementSize) override { return As<NewFn>(7)(elementSize, 0); }
  void FreeVector(CdmVec* vector) override { As<FreeFn>(8)(vector); }

private:
  template <typename Function> Function As(size_t index) const {
    return reinterpret_cast<Function>(functions_[index]);
  }

  void* handle_;
  std::array<void*, 9> functions_{};
};

std::function<std::unique_ptr<XiDbOldFormatLibrary>()>& Loader() {
  static std::function<std::unique_ptr<XiDbOldFormatLibrary>()> loader;
  return loader;
}

} // namespace

std::unique_ptr<XiDbOldFormatLibrary> XiDbOldFormatLibrary::Load() {
  if (Loader())
    return Loader()();
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return nullptr;
  auto library = std::make_unique<SharedLibrary>(handle);
  if (!library->Bind())
    return nullptr;
  return library;
}

void XiDbOldFormatLibrary::SetLoader(std::function<std::unique_ptr<XiDbOldFormatLibrary>()> loader) {
  Loader() = std::move(loader);
}
