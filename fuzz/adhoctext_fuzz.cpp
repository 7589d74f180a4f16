// libFuzzer target: the input is a source file of the ad hoc import. Its first
// byte chooses the layout, the delimiters and the quote character; the rest is
// the file, written to a temporary file and read back whole (which must give
// the bytes the reader's own normalising gives), its columns counted and its
// text cut into records. Every field must stay below the field limit and every
// column inside the record, whatever the bytes.
#include "impexp/XiDbTextSource.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace xitextsource;

class CheckingSink : public TextRecordSink {
public:
  explicit CheckingSink(int32_t columns) : columns_(columns) {}
  bool StoreField(int32_t column, std::string_view text) override {
    if (column < 0 || column >= columns_ || text.size() >= kFieldLimit)
      std::abort();
    return true;
  }
  bool AppendRecord(int32_t number) override {
    if (number < last_)
      std::abort(); // the numbers only grow
    last_ = number;
    return true;
  }
  bool Progress(size_t) override { return true; }

private:
  int32_t columns_;
  int32_t last_ = -1;
};

std::string TemporaryPath() {
  static const std::string path = [] {
    char name[] = "/tmp/adhoctext-fuzz-XXXXXX";
    const int handle = mkstemp(name);
    if (handle >= 0)
      (void)close(handle);
    return std::string(name);
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = NormaliseText(bytes);
  const std::string path = TemporaryPath();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    (void)std::fwrite(bytes.data(), 1, bytes.size(), file);
    (void)std::fclose(file);
    std::string read;
    int error = 0;
    const ReadStatus status = ReadTextFile(path, read, error);
    if (status == ReadStatus::Ok ? read != text : (status != ReadStatus::NothingRead && status != ReadStatus::NoSize))
      std::abort();
  }
  CutSettings settings;
  settings.layout = (choice & 1) ? Layout::Delimited : Layout::Fixed;
  settings.delimiters = (choice & 2) ? ",;" : " ";
  settings.quote = (choice & 4) ? '\'' : '"';
  settings.firstLine = (choice >> 3) & 3;
  settings.lastLine = (choice >> 5) & 7;
  std::vector<int32_t> starts;
  const int32_t fixed = CountFixedColumns(text, starts);
  if (fixed != static_cast<int32_t>(starts.size()) || fixed >= kMaxColumns)
    std::abort();
  int32_t columns = fixed;
  if (settings.layout == Layout::Delimited)
    columns = CountDelimitedColumns(text, settings.delimiters, settings.quote);
  if (columns < 1 || columns > kMaxColumns)
    return 0; // refused before any reading
  settings.starts = starts;
  settings.columns = columns;
  CheckingSink sink(columns);
  (void)CutTextRecords(text, settings, sink);
  return 0;
}
