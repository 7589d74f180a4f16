#include "database/pipes/XiDbMemorySortPipe.h"

#include "core/XiExprTextInfo.h"
#include "core/XiResVariableContext.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptOp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

XI_DEFINE_IDENTITY(XiDbMemorySortPipeImp)
XI_DEFINE_IDENTITY(XiDbMemoryAggregatePipeImp)

namespace xipipe {
namespace {

const char* const kHiddenCount = "KRAverageCount";

int32_t CompareStable(const void* entry, const void* key) {
  const auto* a = static_cast<const BufferedEntry*>(entry);
  const auto* b = static_cast<const BufferedEntry*>(key);
  if (const int32_t result = CompareEntries(a->entry, b->entry); result != 0)
    return result;
  return a->sequence < b->sequence ? -1 : (a->sequence > b->sequence ? 1 : 0);
}

int32_t CompareDistinct(const void* entry, const void* key) {
  return CompareEntries(static_cast<const BufferedEntry*>(entry)->entry, static_cast<const BufferedEntry*>(key)->entry);
}

int32_t CompareRow(const void* entry, const void* key) {
  return CompareWithRow(static_cast<const BufferedEntry*>(entry)->entry, *static_cast<const XiDbRowImp*>(key));
}

//! The record of the traversal's entry, empty when it stands nowhere.
XiDbRecord RecordOf(const XiSkipListIter* traversal) {
  const auto* entry = traversal ? static_cast<const BufferedEntry*>(traversal->Current()) : nullptr;
  return entry ? entry->entry.first : XiDbRecord();
}

bool IsFloating(const XiValue& value) {
  const XiTypeCode code = value->GetTypeCode();
  return code == XiTypeCode::Float || code == XiTypeCode::Double || code == XiTypeCode::Numeric;
}

void Assign(XiDbRowImp& row, int32_t column, const XiValue& value) {
  const XiValue target = row.ColumnAt(column)->GetValue();
  if (target && value)
    target->CopyFrom(*value);
}

//! Adds the number (floating, as a double) to the column: as a double when the column holds a
//! floating type, else as an integer that wraps as a LongInt does. The sum goes into the column's
//! own value where it holds a plain number, without a value made for it.
template <typename Floating>
void AddNumber(XiDbRowImp& row, int32_t column, int64_t number, Floating floating) {
  const XiValue held = row.ColumnAt(column)->GetValue();
  if (!held)
    return;
  if (IsFloating(held)) {
    const double sum = held.AsDouble() + floating();
    if (!held->StoreScalar(XiTypeCode::Double, &sum))
      Assign(row, column, XiValue::InitFromDouble(sum));
    return;
  }
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(held.AsLong()) + number));
  if (!held->StorePlainLong(sum))
    Assign(row, column, XiValue::InitFromLong(sum));
}

//! Adds the value to the column, as AddNumber does.
void AddTo(XiDbRowImp& row, int32_t column, const XiValue& value) {
  if (value)
    AddNumber(row, column, value.AsLong(), [&value] { return value.AsDouble(); });
}

//! Counts one more record in the column.
void AddOne(XiDbRowImp& row, int32_t column) { AddNumber(row, column, 1, [] { return 1.0; }); }

const char* FunctionName(int32_t kind) {
  static const char* const names[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
  return kind >= 0 && kind <= XiDbAggregateImp::kCount ? names[kind] : "";
}

} // namespace

void SortOnHighWords(std::vector<uint64_t>& words) {
  // Least significant digit first, 11 bits a pass over the high 32 bits:
  // each pass is stable, so words equal in their high half keep their order,
  // and the cost per word does not grow with the number of words. A pass
  // whose digit every word shares moves nothing and is left out.
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t(1) << kBits;
  std::vector<uint64_t> spare(words.size());
  for (int shift = 32; shift < 64; shift += kBits) {
    std::vector<size_t> start(kBuckets + 1, 0);
    for (const uint64_t word : words)
      ++start[((word >> shift) & (kBuckets - 1)) + 1];
    if (std::find(start.begin(), start.end(), words.size()) != start.end())
      continue;
    for (size_t bucket = 1; bucket <= kBuckets; ++bucket)
      start[bucket] += start[bucket - 1];
    for (const uint64_t word : words)
      spare[start[(word >> shift) & (kBuckets - 1)]++] = word;
    words.swap(spare);
  }
}

namespace {

//! A record's place with a word of its first sort value's key.
struct KeyedPlace {
  uint64_t word;
  uint32_t place;
};

//! Sorts the items on their words, unsigned; equal words keep their order. Least significant
//! byte first: each pass is stable and costs the same per item however many there are; a pass
//! whose byte every item shares moves nothing and is left out.
void SortOnWords(KeyedPlace* begin, KeyedPlace* end, std::vector<KeyedPlace>& spare) {
  const auto count = static_cast<size_t>(end - begin);
  spare.resize(std::max(spare.size(), count));
  KeyedPlace* from = begin;
  KeyedPlace* to = spare.data();
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<size_t, 257> start{};
    for (const KeyedPlace* item = from; item != from + count; ++item)
      ++start[((item->word >> shift) & 0xFF) + 1];
    if (std::find(start.begin(), start.end(), count) != start.end())
      continue;
    for (size_t bucket = 1; bucket <= 256; ++bucket)
      start[bucket] += start[bucket - 1];
    for (const KeyedPlace* item = from; item != from + count; ++item)
      to[start[(item->word >> shift) & 0xFF]++] = *item;
    std::swap(from, to);
  }
  if (from != begin)
    std::copy(from, from + count, begin);
}

//! The classes of a first value, in the word's high byte: a missing value sorts before a null
//! one, both before every text.
constexpr uint64_t kMissing = 0;
constexpr uint64_t kNull = 1;
constexpr uint64_t kText = 2;
//! The bytes of the key in the first word, below the class byte; each later word holds eight.
constexpr size_t kFirstBytes = 7;
//! Runs of equal words up to this size are sorted by comparing their keys.
constexpr ptrdiff_t kSmallRun = 32;

//! The order of entries by the sort keys of their first values' texts: an MSD radix sort over
//! the keys, a word of key bytes at a time, so that the cost per entry depends on how long the
//! beginnings their keys share are, not on the number of entries.
class TextKeyOrder {
public:
  explicit TextKeyOrder(const XiDbSortOrderImp& order)
      : order_(order), columns_(static_cast<size_t>(order.ColumnCount())),
        descending_(order.ColumnAt(0)->IsDescending()), ends_(1, 0) {}

  //! Makes the key and the first word of the next entry, whose first sort value is given; false
  //! where that value is neither text nor null, or where no more entries can be told apart.
  bool Add(const XiValue& value) {
    if (items_.size() >= UINT32_MAX - 1)
      return false;
    const auto place = static_cast<uint32_t>(items_.size());
    uint64_t word = (value ? kNull : kMissing) << 56;
    if (IsComparedAsText(value)) {
      const QString text = TextOfValueIn(value, scratch_);
      if (!AppendTextSortKey(text, bytes_) || (columns_ == 1 && !AppendLetterCase(text)))
        return false;
      word = kText << 56 | WordAt(place, 0, kFirstBytes, bytes_.size());
    } else if (value && !value->IsNull()) {
      return false;
    }
    ends_.push_back(bytes_.size());
    items_.push_back(KeyedPlace{descending_ ? ~word : word, place});
    return true;
  }

  //! The places of the entries added, in the order of a stable sort by the prepared values' Compare,
  //! the values of every entry added; with equal given, whether each entry compares equal with the
  //! one before it.
  std::vector<uint32_t> Order(const XiDbPreparedEntryValues& prepared, std::vector<uint8_t>* equal) {
    prepared_ = &prepared;
    // The first words hold the class and the key's first bytes: the whole input is sorted on them
    // once, and each run of equal words on the words that follow.
    SortOnWords(items_.data(), items_.data() + items_.size(), spare_);
    SortRuns(items_.data(), items_.data() + items_.size(), kFirstBytes);
    std::vector<uint32_t> places;
    places.reserve(items_.size());
    for (const KeyedPlace& item : items_)
      places.push_back(item.place);
    if (equal) {
      equal->assign(places.size(), 0);
      for (size_t index = 1; index < places.size(); ++index)
        (*equal)[index] = Equal(places[index - 1], places[index]) ? 1 : 0;
    }
    return places;
  }

private:
  //! Sorts the items, which share the key's bytes before offset (and their class).
  void SortRun(KeyedPlace* begin, KeyedPlace* end, size_t offset) {
    if (end - begin < 2)
      return;
    if (end - begin <= kSmallRun) {
      std::sort(begin, end, [&](const KeyedPlace& a, const KeyedPlace& b) { return Before(a, b, offset); });
      return;
    }
    if (std::all_of(begin, end, [&](const KeyedPlace& item) { return Length(item.place) <= offset; })) {
      // Keys alike to their ends: the later columns and letter case decide, then the input order.
      if (columns_ > 1)
        std::stable_sort(begin, end, [&](const KeyedPlace& a, const KeyedPlace& b) {
          return CompareEqualKeys(a.place, b.place) < 0;
        });
      return;
    }
    for (KeyedPlace* item = begin; item != end; ++item) {
      const uint64_t word = WordAt(item->place, offset, 8, ends_[item->place + 1]);
      item->word = descending_ ? ~word : word;
    }
    SortOnWords(begin, end, spare_);
    SortRuns(begin, end, offset + 8);
  }

  //! Sorts each run of equal words among the items sorted on their words.
  void SortRuns(KeyedPlace* begin, KeyedPlace* end, size_t offset) {
    for (KeyedPlace* run = begin; run != end;) {
      KeyedPlace* const next =
          std::find_if(run, end, [word = run->word](const KeyedPlace& item) { return item.word != word; });
      SortRun(run, next, offset);
      run = next;
    }
  }

  //! Whether the entries of two neighbouring items compare equal in every sort column.
  bool Equal(uint32_t a, uint32_t b) const {
    return Key(a) == Key(b) && prepared_->CompareWithFirstEqual(a * columns_, b * columns_, order_) == 0;
  }

  //! The order of two entries of the same class whose keys are equal. With one column their
  //! keys end in their texts' own code units, so their texts are equal too; with more the later
  //! columns decide, then letter case (equal keys spare the first texts' comparison).
  int32_t CompareEqualKeys(uint32_t a, uint32_t b) const {
    return columns_ > 1 ? prepared_->CompareWithFirstEqual(a * columns_, b * columns_, order_) : 0;
  }

  //! With one sort column letter case decides last, as the comparison has it: a zero byte, below
  //! every byte of a collation key, then the text's code units, high byte first, so that keys
  //! equal in the collator's part order by the case-sensitive comparison of their texts. False
  //! for a text with a zero character, whose key could hold a zero byte of its own.
  bool AppendLetterCase(const QString& text) {
    if (text.contains(QChar(0)))
      return false;
    size_t at = bytes_.size();
    bytes_.resize(at + 1 + 2 * static_cast<size_t>(text.size()));
    bytes_[at++] = '\0';
    for (const QChar unit : text) {
      bytes_[at++] = static_cast<char>(unit.unicode() >> 8);
      bytes_[at++] = static_cast<char>(unit.unicode() & 0xFF);
    }
    return true;
  }

  size_t Length(uint32_t place) const { return ends_[place + 1] - ends_[place]; }
  std::string_view Key(uint32_t place) const { return std::string_view(bytes_).substr(ends_[place], Length(place)); }

  //! Count bytes of the place's key from offset, high byte first, zeros past its end.
  uint64_t WordAt(uint32_t place, size_t offset, size_t count, size_t end) const {
    const size_t from = ends_[place] + offset;
    if (from + 8 <= end) {
      // Eight bytes of the key at hand: read at once, high byte first.
      uint64_t word = 0;
      std::memcpy(&word, bytes_.data() + from, 8);
      if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
      return word >> (8 * (8 - count));
    }
    uint64_t word = 0;
    for (size_t byte = 0; byte < count; ++byte) {
      const size_t at = ends_[place] + offset + byte;
      word = word << 8 | (at < end ? static_cast<uint8_t>(bytes_[at]) : 0u);
    }
    return word;
  }

  //! The order of two items that share the key's bytes before offset; the whole comparison, then
  //! the input order, decides between equal keys.
  bool Before(const KeyedPlace& a, const KeyedPlace& b, size_t offset) const {
    const std::string_view left = Key(a.place).substr(std::min(offset, Length(a.place)));
    const std::string_view right = Key(b.place).substr(std::min(offset, Length(b.place)));
    int32_t result = left.compare(right);
    result = descending_ ? -result : result;
    if (result == 0)
      result = CompareEqualKeys(a.place, b.place);
    return result != 0 ? result < 0 : a.place < b.place;
  }

  const XiDbPreparedEntryValues* prepared_ = nullptr; //!< the entries' values, once Order is asked
  const XiDbSortOrderImp& order_;
  const size_t columns_;
  const bool descending_;
  std::string bytes_;          //!< every entry's key, one after another
  std::vector<size_t> ends_;   //!< where each entry's key begins; the last, where the keys end
  std::vector<KeyedPlace> items_; //!< per entry added, its place and the first word of its key
  std::vector<KeyedPlace> spare_;
  std::u16string scratch_; //!< the text Add works on, where it is not made as a string of its own
};

} // namespace

std::optional<std::vector<uint32_t>> OrderOnTextKeys(const XiDbPreparedEntryValues& prepared, size_t entries,
                                                     const XiDbSortOrderImp& order, std::vector<uint8_t>* equal) {
  if (order.ColumnCount() == 0)
    return std::nullopt;
  TextKeyOrder keys(order);
  const auto columns = static_cast<size_t>(order.ColumnCount());
  for (size_t place = 0; place < entries; ++place) {
    if (!keys.Add(prepared.ValueAt(place * columns)))
      return std::nullopt;
  }
  return keys.Order(prepared, equal);
}

EntryBuffer::~EntryBuffer() {
  XiSkipListIter walk(list_);
  for (void* entry = walk.Current(); entry; entry = walk.Next() ? walk.Current() : nullptr)
    delete static_cast<BufferedEntry*>(entry);
  list_.Clear();
}

bool EntryBuffer::Insert(const XiDbRecordEntry& entry, bool distinct) {
  auto* buffered = new BufferedEntry{entry, sequence_++};
  if (list_.Insert(buffered, distinct ? CompareDistinct : CompareStable))
    return true;
  delete buffered;
  return false;
}

BufferedEntry* EntryBuffer::FindByRow(const XiDbRowImp& keyRow) const {
  return static_cast<BufferedEntry*>(list_.Find(&keyRow, CompareRow));
}

} // namespace xipipe

// Memory sort ----------------------------------------------------------------------------

XiDbMemorySortPipeImp::XiDbMemorySortPipeImp(const XiDbPipe& input, const XiDbSortOrder& order, bool distinct)
    : input_(input), order_(order ? order : XiDbSortOrder(new XiDbSortOrderImp())), distinct_(distinct ? 1 : 0) {
  if (input_)
    xipipe::AnnounceColumns(*input_, *order_);
}

void XiDbMemorySortPipeImp::Load() {
  loaded_ = 1;
  if (!input_)
    return;
  const XiDbSortOrderImp& order = *order_;
  const size_t columns = static_cast<size_t>(order.ColumnCount());
  // Each text's collation key is made once, not at every comparison, and as its record comes,
  // while the record's values are at hand; a first value of another kind ends the keys.
  std::optional<xipipe::TextKeyOrder> keys;
  if (columns > 0)
    keys.emplace(order);
  XiDbRecord record;
  for (input_->First(record); record; input_->Next(record)) {
    sorted_.push_back(SortedRecord{record, values_.size()});
    AppendEntryValues(XiDbRecordEntry{record, order_}, values_);
    if (keys && !keys->Add(values_[values_.size() - columns]))
      keys.reset();
  }
  std::vector<uint8_t> descending(columns);
  for (size_t column = 0; column < columns; ++column)
    descending[column] = order.ColumnAt(static_cast<int32_t>(column))->IsDescending() ? 1 : 0;
  if (TakePlainNumbers()) {
    SortPlainKeys(descending);
    return;
  }
  const XiDbPreparedEntryValues prepared(values_);
  if (keys) {
    std::vector<uint8_t> equal;
    Gather(keys->Order(prepared, distinct_ ? &equal : nullptr), equal);
    return;
  }
  const auto compare = [&](const SortedRecord& a, const SortedRecord& b) {
    return prepared.Compare(a.values, b.values, order);
  };
  // Stable: records equal in every sort column keep their input order, and distinct keeps the first.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [&compare](const SortedRecord& a, const SortedRecord& b) { return compare(a, b) < 0; });
  if (distinct_) {
    const auto end = std::unique(sorted_.begin(), sorted_.end(),
                                 [&compare](const SortedRecord& a, const SortedRecord& b) { return compare(a, b) == 0; });
    sorted_.erase(end, sorted_.end());
  }
}

void XiDbMemorySortPipeImp::SortPlainKeys(const std::vector<uint8_t>& descending) {
  // One 64-bit word per record: a column's number, biased to sort unsigned
  // (and inverted for a descending column), above the record's input place.
  // The words are sorted once per column, the last column first: each sort is
  // stable, so it keeps the order the later columns gave among equal numbers,
  // and after the first column records equal in every column stand in their
  // input order, as the comparison sort leaves them. No sort reaches a record.
  const size_t columns = descending.size();
  std::vector<uint64_t> keys(sorted_.size());
  for (size_t place = 0; place < keys.size(); ++place)
    keys[place] = place;
  for (size_t column = columns; column-- > 0;) {
    for (uint64_t& key : keys) {
      const auto place = static_cast<uint32_t>(key);
      uint32_t number = static_cast<uint32_t>(numbers_[place * columns + column]) ^ 0x80000000u;
      if (descending[column] != 0)
        number = ~number;
      key = (static_cast<uint64_t>(number) << 32) | place;
    }
    xipipe::SortOnHighWords(keys);
    if (!ranks_.empty())
      SortOnRanks(keys, column, descending[column] != 0);
  }
  const auto equal = [&](uint32_t a, uint32_t b) {
    const auto from = [columns](uint32_t place) { return static_cast<ptrdiff_t>(place * columns); };
    return std::equal(numbers_.begin() + from(a), numbers_.begin() + from(a + 1), numbers_.begin() + from(b)) &&
           (ranks_.empty() ||
            std::equal(ranks_.begin() + from(a), ranks_.begin() + from(a + 1), ranks_.begin() + from(b)));
  };
  std::vector<SortedRecord> ordered;
  ordered.reserve(keys.size());
  for (size_t index = 0; index < keys.size(); ++index) {
    // The records are gathered out of their order: the one a few steps ahead is asked for now.
    constexpr size_t kAhead = 16;
    if (index + kAhead < keys.size())
      __builtin_prefetch(&sorted_[static_cast<uint32_t>(keys[index + kAhead])]);
    const auto place = static_cast<uint32_t>(keys[index]);
    // Distinct keeps the first record of each run of equal numbers.
    if (distinct_ && index > 0 && equal(static_cast<uint32_t>(keys[index - 1]), place))
      continue;
    ordered.push_back(std::move(sorted_[place]));
  }
  sorted_ = std::move(ordered);
}

void XiDbMemorySortPipeImp::SortOnRanks(std::vector<uint64_t>& keys, size_t column, bool descending) const {
  // A second stable pass over the column, on its ranks: the numbers' order
  // stays among the numbers, the values without one come before them (after
  // them descending), and those of one rank keep the order they stand in.
  const auto columns = static_cast<size_t>(order_->ColumnCount());
  for (uint64_t& key : keys) {
    const auto place = static_cast<uint32_t>(key);
    const uint32_t rank = ranks_[place * columns + column];
    key = (static_cast<uint64_t>(descending ? kNumberValue - rank : rank) << 32) | place;
  }
  xipipe::SortOnHighWords(keys);
}

void XiDbMemorySortPipeImp::Gather(const std::vector<uint32_t>& places, const std::vector<uint8_t>& equal) {
  std::vector<SortedRecord> ordered;
  ordered.reserve(places.size());
  for (size_t index = 0; index < places.size(); ++index) {
    constexpr size_t kAhead = 16;
    if (index + kAhead < places.size())
      __builtin_prefetch(&sorted_[places[index + kAhead]]);
    if (distinct_ && equal[index] != 0)
      continue;
    ordered.push_back(std::move(sorted_[places[index]]));
  }
  sorted_ = std::move(ordered);
}

bool XiDbMemorySortPipeImp::TakePlainNumbers() {
  bool allNumbers = true;
  for (const XiValue& value : values_) {
    if (value && !value->IsNull() && !value->HoldsPlain(XiTypeCode::LongInt))
      return false;
    allNumbers = allNumbers && value && !value->IsNull();
  }
  numbers_.reserve(values_.size());
  if (!allNumbers)
    ranks_.reserve(values_.size());
  for (const XiValue& value : values_) {
    const uint8_t rank = !value ? kNoValue : (value->IsNull() ? kNullValue : kNumberValue);
    // A value without a number sorts by its rank alone: its number is the same for all.
    numbers_.push_back(rank == kNumberValue ? value.AsLong() : 0);
    if (!allNumbers)
      ranks_.push_back(rank);
  }
  return true;
}

XiDbMemorySortPipeImp::~XiDbMemorySortPipeImp() {
  // The input mostly made its records one after another in memory: freeing
  // them in that order walks the memory forwards, where the sorted order
  // would jump to a new place for each of them.
  const size_t columns = static_cast<size_t>(order_->ColumnCount());
  if (columns == 0)
    return;
  std::vector<XiDbRecord> inputOrder(values_.size() / columns);
  for (SortedRecord& sorted : sorted_)
    inputOrder[sorted.values / columns] = std::move(sorted.record);
  sorted_.clear();
  // A record's sort values go with it, so that the memory is walked once rather than twice.
  for (size_t place = 0; place < inputOrder.size(); ++place) {
    std::fill_n(values_.begin() + static_cast<ptrdiff_t>(place * columns), columns, XiValue());
    inputOrder[place] = XiDbRecord();
  }
}

int32_t XiDbMemorySortPipeImp::GetRecordCount() {
  if (!loaded_)
    Load();
  return static_cast<int32_t>(sorted_.size());
}

XiDbSortOrder& XiDbMemorySortPipeImp::GetSortOrder(XiDbSortOrder& order) { return order = order_; }

void XiDbMemorySortPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (input_)
    input_->AddWantedColumn(position);
}

XiDbRecord& XiDbMemorySortPipeImp::First(XiDbRecord& record) {
  if (!loaded_)
    Load();
  position_ = 0;
  return record = position_ < sorted_.size() ? sorted_[position_].record : XiDbRecord();
}

XiDbRecord& XiDbMemorySortPipeImp::Next(XiDbRecord& record) {
  if (position_ >= sorted_.size() || ++position_ >= sorted_.size())
    return record = XiDbRecord();
  // The sorted order visits the records out of their order in memory: the one
  // a few steps ahead is asked for now, so that it is at hand when it comes.
  constexpr size_t kAhead = 8;
  if (position_ + kAhead < sorted_.size())
    __builtin_prefetch(sorted_[position_ + kAhead].record.Get());
  return record = sorted_[position_].record;
}

XiDbRecord& XiDbMemorySortPipeImp::MakeNullRecord(XiDbRecord& record) {
  return input_ ? input_->MakeNullRecord(record) : (record = XiDbRecord());
}

void XiDbMemorySortPipeImp::WritePlan(int32_t level) {
  std::string text;
  for (int32_t i = 0; i < order_->ColumnCount(); ++i) {
    const XiDbOrderColumn& column = order_->ColumnAt(i);
    text += xipipe::Printf(column->IsDescending() ? "DESC(%d,%d)" : "(%d,%d)", column->GetPosition()->GetRowIndex(),
                           column->GetPosition()->GetColumnIndex());
  }
  XiDbOptTracePrintf("%sSort[%s]", xipipe::Indent(level).c_str(), text.c_str());
  if (input_)
    input_->WritePlan(level + 1);
}

// Memory aggregate -------------------------------------------------------------------------

namespace {

//! Appends the position of the group's column that holds the variable; false when none does.
bool AppendColumnOf(const XiVariableImp* variable, const XiDbRowGroupImp& group,
                    std::vector<XiDbArrayPosition>& columns) {
  for (int32_t rowIndex = 0; variable && rowIndex < group.AccessRowCount(); ++rowIndex) {
    const XiDbAccessRow& accessRow = group.AccessRowAt(rowIndex);
    const XiDbRow row = accessRow ? accessRow->GetRow() : XiDbRow();
    for (int32_t column = 0; row && column < row->GetColumnCount(); ++column) {
      if (row->ColumnAt(column)->GetVariable().Get() == variable) {
        columns.push_back(XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, column)));
        return true;
      }
    }
  }
  return false;
}

//! Whether an operator reads nothing but its operands' values: arithmetic, comparisons and logic.
//! Indexes, members, assignments and steps may reach a value otherwise.
bool ReadsOnlyOperands(XiExprOperator op) {
  return op >= XiExprOperator::Plus && op <= XiExprOperator::Conditional;
}

//! Appends the group's columns the expression reads; false when it may read the group otherwise
//! than through its columns' variables (a call, a member, a name bound at run time, a variable of
//! no column).
bool AppendColumnsRead(XiExprImp& expression, XiExprContextImp& context, const XiDbRowGroupImp& group,
                       std::vector<XiDbArrayPosition>& columns) {
  if (expression.HasRunTimeBinding())
    return false;
  if (expression.IsVariable()) {
    const XiExprVariable variable = expression.GetVariable(context);
    return AppendColumnOf(variable.Get(), group, columns);
  }
  if (expression.IsConstant())
    return true;
  if (!ReadsOnlyOperands(expression.GetOperator()))
    return false;
  for (int32_t index = 0;; ++index) {
    const XiExpr operand = expression.GetOperand(index);
    if (!operand)
      return true;
    if (!AppendColumnsRead(*operand, context, group, columns))
      return false;
  }
}

} // namespace

XiDbMemoryAggregatePipeImp::XiDbMemoryAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                                                       const XiHandle<XiDbAggregateListImp>& aggregates,
                                                       const XiDbRowGroup& rowGroup)
    : input_(input), groupOrder_(groupOrder ? groupOrder : XiDbSortOrder(new XiDbSortOrderImp())),
      aggregates_(aggregates ? aggregates : XiHandle<XiDbAggregateListImp>(new XiDbAggregateListImp())),
      rowGroup_(rowGroup), outputOrder_(new XiDbSortOrderImp()) {
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i)
    outputOrder_->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, i, false)));
}

void XiDbMemoryAggregatePipeImp::FindColumnsRead(XiExprContextImp& context) {
  if (!rowGroup_)
    return;
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i)
    reads_.push_back(groupOrder_->ColumnAt(i)->GetPosition());
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    // A count evaluates no argument.
    if (aggregate->GetKind() == XiDbAggregateImp::kCount || !aggregate->GetArgument())
      continue;
    if (!AppendColumnsRead(*aggregate->GetArgument(), context, *rowGroup_, reads_))
      return;
  }
  readsKnown_ = 1;
}

void XiDbMemoryAggregatePipeImp::CopyRead(XiDbRecordImp& record) {
  if (readsKnown_)
    record.CopyColumnsToRowGroup(*rowGroup_, reads_);
  else
    record.CopyToRowGroup(*rowGroup_);
}

XiDbRow XiDbMemoryAggregatePipeImp::MakeWorkingRow(bool* hasAverage, int32_t* countColumn) {
  XiDbRow row(new XiDbRowImp());
  const int32_t n = groupOrder_->ColumnCount();
  for (int32_t i = 0; i < n; ++i) {
    const XiDbOrderColumn& orderColumn = groupOrder_->ColumnAt(i);
    const XiDbColumn column = rowGroup_ ? rowGroup_->GetColumn(*orderColumn->GetPosition()) : XiDbColumn();
    const XiValue value = column ? column->GetValue() : XiValue();
    const XiString name = orderColumn->GetName().IsEmpty() && column ? column->GetName() : orderColumn->GetName();
    (void)row->AddColumn(name, value ? value->GetType() : XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true,
                         column ? column->GetInfo() : XiDbColumnInfo());
  }
  *hasAverage = false;
  *countColumn = -1;
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    aggregate->AddResultColumn(*row);
    *hasAverage = *hasAverage || aggregate->GetKind() == XiDbAggregateImp::kAverage;
    if (aggregate->GetKind() == XiDbAggregateImp::kCount && *countColumn < 0)
      *countColumn = n + i;
  }
  if (*hasAverage && *countColumn < 0) {
    *countColumn = row->GetColumnCount();
    (void)row->AddColumn(xipipe::kHiddenCount, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true,
                         XiDbColumnInfo());
  }
  return row;
}

void XiDbMemoryAggregatePipeImp::Accumulate(XiDbRowImp& group, bool fresh, XiExprContextImp& context) {
  int32_t column = groupOrder_->ColumnCount();
  for (int32_t i = 0; i < aggregates_->Count(); ++i, ++column) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    const int32_t kind = aggregate->GetKind();
    if (kind == XiDbAggregateImp::kCount) {
      if (fresh)
        xipipe::Assign(group, column, XiValue::InitFromLong(0));
      xipipe::AddOne(group, column);
      continue;
    }
    const XiValue value = aggregate->GetArgument() ? aggregate->GetArgument()->Evaluate(context) : XiValue();
    if (kind == XiDbAggregateImp::kSum || kind == XiDbAggregateImp::kAverage) {
      if (fresh)
        xipipe::Assign(group, column, XiValue::InitFromLong(0));
      xipipe::AddTo(group, column, value);
      continue;
    }
    const int32_t order = xipipe::CompareValues(group.ColumnAt(column)->GetValue(), value);
    if (fresh || (kind == XiDbAggregateImp::kMinimum && order > 0) || (kind == XiDbAggregateImp::kMaximum && order < 0))
      xipipe::Assign(group, column, value);
  }
  static const XiString hiddenCount(xipipe::kHiddenCount);
  if (column < group.GetColumnCount() && group.ColumnAt(column)->GetName().Compare(hiddenCount, 0) == 0) {
    if (fresh)
      xipipe::Assign(group, column, XiValue::InitFromLong(0));
    xipipe::AddOne(group, column);
  }
}

void XiDbMemoryAggregatePipeImp::DivideAverages(XiDbRowImp& row, int32_t countColumn) const {
  const XiValue count = row.ColumnAt(countColumn)->GetValue();
  const int32_t k = count && !count->IsNull() ? count.AsLong() : 0;
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    if (aggregates_->At(i)->GetKind() != XiDbAggregateImp::kAverage)
      continue;
    const int32_t column = groupOrder_->ColumnCount() + i;
    // With no record counted there is no average: the column keeps its fresh value.
    if (k != 0)
      xipipe::Assign(row, column, XiValue::InitFromDouble(row.ColumnAt(column)->GetValue().AsDouble() / k));
  }
}

void XiDbMemoryAggregatePipeImp::TakeGroupValues(XiDbRowImp& working) const {
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i) {
    const XiDbColumn column = rowGroup_ ? rowGroup_->GetColumn(*groupOrder_->ColumnAt(i)->GetPosition()) : XiDbColumn();
    xipipe::Assign(working, i, column ? column->GetValue() : XiValue());
    if (column && column->GetValue() && column->GetValue()->IsNull())
      working.ColumnAt(i)->GetValue()->SetNull(true);
  }
}

std::optional<int32_t> XiDbMemoryAggregatePipeImp::PlainGroupNumber(const XiDbRowImp& working) const {
  if (groupOrder_->ColumnCount() != 1)
    return std::nullopt;
  const XiValue value = working.ColumnAt(0)->GetValue();
  if (!value || !value->HoldsPlain(XiTypeCode::LongInt))
    return std::nullopt;
  return value.AsLong();
}

XiDbRowImp* XiDbMemoryAggregatePipeImp::FindGroup(const XiDbRowImp& working) {
  // A group of one plain number is found by its number; the ordered groups
  // are searched for a number not seen yet, and for texts (grouped without
  // regard to case) and nulls, so a group is the one the search gives.
  const std::optional<int32_t> number = PlainGroupNumber(working);
  if (number) {
    if (const auto known = numberGroups_.find(*number); known != numberGroups_.end())
      return known->second;
  }
  xipipe::BufferedEntry* found = buffer_.FindByRow(working);
  XiDbRowImp* row = found ? static_cast<XiDbMemoryRecordImp&>(*found->entry.first).GetRow().Get() : nullptr;
  if (row && number)
    numberGroups_.emplace(*number, row);
  return row;
}

void XiDbMemoryAggregatePipeImp::AddGroup(const XiDbRowImp& working) {
  const XiDbRecord record(new XiDbMemoryRecordImp(working));
  if (!buffer_.Insert(XiDbRecordEntry{record, outputOrder_}, true))
    return;
  if (const std::optional<int32_t> number = PlainGroupNumber(working))
    numberGroups_.emplace(*number, static_cast<XiDbMemoryRecordImp&>(*record).GetRow().Get());
}

void XiDbMemoryAggregatePipeImp::Load() {
  loaded_ = 1;
  bool hasAverage = false;
  int32_t countColumn = -1;
  const XiDbRow working = MakeWorkingRow(&hasAverage, &countColumn);
  const XiResVariableContext context = working->GetMemberScope();
  const int32_t n = groupOrder_->ColumnCount();
  FindColumnsRead(*context);
  XiDbRecord record;
  XiDbRecord last;
  if (input_)
    input_->First(record);
  bool firstRecord = true;
  for (; record; input_->Next(record)) {
    if (rowGroup_)
      CopyRead(*record);
    last = record;
    XiDbRowImp* group = working.Get();
    bool fresh = n > 0 || firstRecord;
    firstRecord = false;
    if (n > 0) {
      TakeGroupValues(*working);
      if (XiDbRowImp* found = FindGroup(*working)) {
        group = found;
        fresh = false;
      }
    }
    Accumulate(*group, fresh, *context);
    if (n > 0 && fresh)
      AddGroup(*working);
  }
  // Whoever reads the row group after the groups are made sees the input's last record whole.
  if (readsKnown_ && last)
    last->CopyToRowGroup(*rowGroup_);
  if (n == 0)
    buffer_.Insert(XiDbRecordEntry{XiDbRecord(new XiDbMemoryRecordImp(*working)), outputOrder_}, true);
  if (!hasAverage || countColumn < 0)
    return;
  XiSkipListIter walk(buffer_.List());
  for (void* entry = walk.Current(); entry; entry = walk.Next() ? walk.Current() : nullptr)
    DivideAverages(*static_cast<XiDbMemoryRecordImp&>(*static_cast<xipipe::BufferedEntry*>(entry)->entry.first).GetRow(),
                   countColumn);
}

int32_t XiDbMemoryAggregatePipeImp::GetRecordCount() {
  if (!loaded_)
    Load();
  return buffer_.Count();
}

XiDbSortOrder& XiDbMemoryAggregatePipeImp::GetSortOrder(XiDbSortOrder& order) { return order = outputOrder_; }

XiDbRecord& XiDbMemoryAggregatePipeImp::First(XiDbRecord& record) {
  if (!loaded_)
    Load();
  traversal_ = std::make_unique<XiSkipListIter>(buffer_.List());
  return record = xipipe::RecordOf(traversal_.get());
}

XiDbRecord& XiDbMemoryAggregatePipeImp::Next(XiDbRecord& record) {
  if (!traversal_ || !traversal_->Next())
    return record = XiDbRecord();
  return record = xipipe::RecordOf(traversal_.get());
}

XiDbRecord& XiDbMemoryAggregatePipeImp::MakeNullRecord(XiDbRecord& record) {
  return input_ ? input_->MakeNullRecord(record) : (record = XiDbRecord());
}

void XiDbMemoryAggregatePipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sAggregate[%s]", xipipe::Indent(level).c_str(), PlanText().c_str());
  if (input_)
    input_->WritePlan(level + 1);
}

std::string XiDbMemoryAggregatePipeImp::PlanText() const {
  std::string text;
  if (groupOrder_->ColumnCount() > 0) {
    text = "Group(";
    for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i) {
      const XiDbArrayPositionImp& position = *groupOrder_->ColumnAt(i)->GetPosition();
      text += xipipe::Printf("%d,%d ", position.GetRowIndex(), position.GetColumnIndex());
    }
    text += ") ";
  }
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
    const std::string argument = aggregate->GetArgument() ? aggregate->GetArgument()->GetText(textInfo).GetText() : "";
    text += xipipe::Printf("%s(%s) ", xipipe::FunctionName(aggregate->GetKind()), argument.c_str());
  }
  return text;
}
