// The text side of the ad hoc import: a source file read whole into memory
// (CR LF read as LF, byte 26 ending the data), its columns counted, either at
// delimiter characters on the first line or at the fixed column starts found
// in the first lines of the file, and its bytes cut into fields and records
// that a sink stores. The cutting is byte for byte: a quote character switches
// quoting (and is dropped) for the rest of the text, a field stops at 2,048
// bytes, and a last line without a line feed still ends its record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xitextsource {

//! The most source columns a load maps, and the longest field it reads (exclusive).
inline constexpr int32_t kMaxColumns = 256;
inline constexpr size_t kFieldLimit = 2048;
//! The byte that ends the data of a text file (Ctrl-Z).
inline constexpr char kEndOfData = 26;

enum class Layout : int32_t { Fixed = 1, Delimited = 2 };

enum class ReadStatus { Ok, OpenFailed, NoSize, TooLarge, NothingRead };

//! The whole file into text, with the system error number of a failed open or read in error.
ReadStatus ReadTextFile(const std::string& path, std::string& text, int& error);
//! The bytes as the reader delivers them: every CR LF as LF, nothing from the first byte 26 on.
std::string NormaliseText(std::string_view bytes);

//! The fixed column starts of the text (its first 1,002 lines, up to a NUL): the first byte
//! of the text that is not a space, and every byte behind at least two spaces; ascending.
//! The count, 0 when there is none or 256 starts or more would be needed.
int32_t CountFixedColumns(std::string_view text, std::vector<int32_t>& starts);
//! The fields of the first line: one more than its delimiters outside quotes.
int32_t CountDelimitedColumns(std::string_view text, std::string_view delimiters, char quote);

//! Where the fields of a cut go.
class TextRecordSink {
public:
  virtual ~TextRecordSink() = default;
  //! The field of the source column (0-based); false when it cannot be stored.
  virtual bool StoreField(int32_t column, std::string_view text) = 0;
  //! The record of the number (counted from 0 over every source line); false when refused.
  virtual bool AppendRecord(int32_t number) = 0;
  //! The offset reached; false when the user cancelled.
  virtual bool Progress(size_t offset) = 0;
};

struct CutSettings {
  Layout layout = Layout::Delimited;
  std::string delimiters = " ";
  char quote = '"';
  //! Fixed layout: the start of each source column; columns past the end start nowhere.
  std::vector<int32_t> starts;
  //! The fields that make a record; 1 to kMaxColumns.
  int32_t columns = 1;
  //! Lines stored, counted from 1: from firstLine, up to lastLine unless that is 0.
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  //! At most this many records are cut; 0 or less: no limit.
  int64_t maximum = 0;
};

enum class CutStatus { Done, FieldTooLong, Cancelled, Refused };

//! Cuts the text into the sink's records.
CutStatus CutTextRecords(std::string_view text, const CutSettings& settings, TextRecordSink& sink);

} // namespace xitextsource
