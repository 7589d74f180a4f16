#include "database/filedb/XiDbRecord.h"

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/store/CdmFieldValue.h"

#include <QCollator>

#ifdef KR_HAVE_ICU
#include <unicode/ucol.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

XI_DEFINE_IDENTITY(XiDbStoredFieldsImp)
XI_DEFINE_IDENTITY(XiDbCDMRecordImp)
XI_DEFINE_IDENTITY(XiDbMemoryRecordImp)
XI_DEFINE_IDENTITY(XiDbNullRecordImp)
XI_DEFINE_IDENTITY(XiDbMergeRecordImp)

namespace {

//! The current row of the group's access row at the position, or null.
XiDbRowImp* RowAt(XiDbRowGroupImp& group, int32_t position) {
  if (position < 0 || position >= group.AccessRowCount())
    return nullptr;
  const XiDbAccessRow& accessRow = group.AccessRowAt(position);
  return accessRow ? accessRow->GetRow().Get() : nullptr;
}

//! Texts without regard to case, in the user's locale, other values with nulls
//! first. Texts equal but for letter case answer 0 and, when tie is given and
//! still 0, leave their case-sensitive order there.
int32_t CompareValues(const XiValue& a, const XiValue& b, int32_t* tie = nullptr) {
  if (!a || !b)
    return a ? 1 : (b ? -1 : 0);
  const XiTypeCode code = a->GetType()->GetTypeCode();
  if ((code == XiTypeCode::String || code == XiTypeCode::VarString) && !a->IsNull() && !b->IsNull()) {
    const QString left = a->ToString().ToQString();
    const QString right = b->ToString().ToQString();
    const int32_t result = CompareTextsIgnoringCase(left, right);
    if (result == 0 && tie && *tie == 0) {
      const int sensitive = left.compare(right);
      *tie = sensitive < 0 ? -1 : (sensitive > 0 ? 1 : 0);
    }
    return result;
  }
  return a->Compare(*b, kNullsFirst);
}

} // namespace

namespace {

//! The user's locale's collator, without regard to case.
const QCollator& TextCollator() {
  static const QCollator collator = [] {
    QCollator made;
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  return collator;
}

int32_t Sign(int result) { return result < 0 ? -1 : (result > 0 ? 1 : 0); }

bool IsText(const XiValue& value) {
  if (!value || value->IsNull())
    return false;
  const XiTypeCode code = value->GetType()->GetTypeCode();
  return code == XiTypeCode::String || code == XiTypeCode::VarString;
}

} // namespace

int32_t CompareTextsIgnoringCase(const QString& left, const QString& right) {
  return Sign(TextCollator().compare(left, right));
}

namespace {

//! The case-folded text's code units, each in one to three bytes as UTF-8 writes a number, which
//! keeps their order: the order of texts that compare as their folded code units, as the collator
//! of the C locale compares them, in a byte for most letters.
void AppendFoldedUnits(const QString& text, std::string& keys) {
  const QString folded = text.toCaseFolded();
  for (const QChar unit : folded) {
    const char16_t value = unit.unicode();
    if (value < 0x80) {
      keys.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      keys.push_back(static_cast<char>(0xC0 | (value >> 6)));
      keys.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      keys.push_back(static_cast<char>(0xE0 | (value >> 12)));
      keys.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      keys.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  }
}

#ifdef KR_HAVE_ICU
struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

//! A collator of the text collator's locale set as it is: canonical forms, accents told apart
//! but not letter case, digits one by one, punctuation compared. One per thread, since a
//! collator's use is not shared between threads.
UCollator* IcuCollator() {
  thread_local const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = TextCollator().locale().name().toLatin1();
    std::unique_ptr<UCollator, CollatorCloser> made(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
      return std::unique_ptr<UCollator, CollatorCloser>();
    ucol_setAttribute(made.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setStrength(made.get(), UCOL_SECONDARY);
    ucol_setAttribute(made.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(made.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_FAILURE(status) ? std::unique_ptr<UCollator, CollatorCloser>() : std::move(made);
  }();
  return collator.get();
}

bool AppendIcuKey(const QString& text, std::string& keys) {
  UCollator* collator = IcuCollator();
  if (!collator)
    return false;
  // The length goes with the units: constData, unlike utf16, copies no text that was not made as a
  // string of its own to end it in a zero.
  const auto* units = reinterpret_cast<const UChar*>(text.constData());
  const size_t start = keys.size();
  keys.resize(start + 64);
  auto made = static_cast<size_t>(ucol_getSortKey(collator, units, static_cast<int32_t>(text.size()),
                                                  reinterpret_cast<uint8_t*>(keys.data() + start), 64));
  if (made > 64) {
    keys.resize(start + made);
    made = static_cast<size_t>(ucol_getSortKey(collator, units, static_cast<int32_t>(text.size()),
                                               reinterpret_cast<uint8_t*>(keys.data() + start),
                                               static_cast<int32_t>(made)));
  }
  if (made == 0) {
    keys.resize(start);
    return false;
  }
  // The key's closing zero byte is dropped: every key has it, and without it a key that begins
  // another still orders first.
  keys.resize(start + made - 1);
  return true;
}
#endif

//! The key of the text for the user's locale, when one can be made.
bool AppendLocaleKey(const QString& text, std::string& keys) {
  static const bool plain = TextCollator().locale().language() == QLocale::C;
  if (plain) {
    AppendFoldedUnits(text, keys);
    return true;
  }
#ifdef KR_HAVE_ICU
  return AppendIcuKey(text, keys);
#else
  return false;
#endif
}

//! Whether the keys order texts as the collator does: tried once, on texts that tell letter case,
//! accents, ligatures, punctuation, digits and other scripts apart, so that a collator set up
//! otherwise than the keys assume is found before any key is used.
bool KeysFollowCollator() {
  static const bool follow = [] {
    const char16_t* const probes[] = {u"", u" ", u"'", u"-", u"0", u"1", u"10", u"9", u"a", u"A", u"\u00e0",
                                      u"a b", u"a-b", u"a_b", u"a'b", u"ab", u"aB", u"Ab", u"a1", u"a10", u"a2",
                                      u"ae", u"\u00e6", u"\u00c4", u"\u00e4", u"b", u"B", u"e", u"E", u"\u00e9",
                                      u"e\u0301", u"\u00c9", u"f", u"fi", u"\ufb01", u"o", u"\u00f8", u"ss",
                                      u"\u00df", u"z", u"Z", u"\u03a9", u"\u03c9", u"\u65e5\u672c", u"\U0001F600"};
    std::vector<std::string> keys;
    for (const char16_t* probe : probes) {
      std::string key;
      if (!AppendLocaleKey(QString::fromUtf16(probe), key))
        return false;
      keys.push_back(std::move(key));
    }
    for (size_t a = 0; a < keys.size(); ++a) {
      for (size_t b = 0; b < keys.size(); ++b) {
        const int32_t byKeys = Sign(keys[a].compare(keys[b]));
        const int32_t byCollator =
            CompareTextsIgnoringCase(QString::fromUtf16(probes[a]), QString::fromUtf16(probes[b]));
        if (byKeys != byCollator)
          return false;
      }
    }
    return true;
  }();
  return follow;
}

} // namespace

bool AppendTextSortKey(const QString& text, std::string& keys) {
  return KeysFollowCollator() && AppendLocaleKey(text, keys);
}

XiVariable XiDbRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  const XiValue value = GetFieldValue(position);
  return value ? XiVariableImp::InitWithValue(XiString(), value) : XiVariable();
}

// Stored records --------------------------------------------------------------------------

XiDbStoredFieldsImp::XiDbStoredFieldsImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition,
                                         const XiTypedArray<XiDbArrayPosition>& wanted)
    : table_(table), tablePosition_(tablePosition) {
  for (int32_t index = 0; table_ && index < table_->GetFieldCount(); ++index) {
    const XiDbFieldImp* field = table_->FieldAt(index);
    const size_t position = static_cast<size_t>(std::max(0, field->GetPosition()));
    if (rowPads_.size() <= position)
      rowPads_.resize(position + 1);
    rowPads_[position] = cdm::KnownPad{field->GetType(), cdm::PadTextOf(field->GetType())};
  }
  for (int32_t index = 0; index < wanted.Count(); ++index) {
    const XiDbArrayPosition& position = *wanted.SlotAt(index);
    const int32_t column = position ? position->GetColumnIndex() : -1;
    if (!table_ || column < 0 || column >= table_->GetFieldCount())
      continue;
    const XiDbFieldImp* field = table_->FieldAt(column);
    fields_.push_back(Field{column, field->GetPosition(), field->GetType(), cdm::PadTextOf(field->GetType())});
  }
}

XiDbCDMRecordImp::XiDbCDMRecordImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition, int32_t record,
                                   const XiTypedArray<XiDbArrayPosition>& wanted)
    : XiDbCDMRecordImp(XiDbStoredFields(new XiDbStoredFieldsImp(table, tablePosition, wanted)), record) {}

XiDbCDMRecordImp::XiDbCDMRecordImp(const XiDbStoredFields& fields, int32_t record) : fields_(fields), record_(record) {
  if (fields_->Fields().size() > kHeld)
    more_.resize(fields_->Fields().size());
}

namespace {

//! Whether the field's values are texts, made straight from their stored bytes.
bool IsTextField(const XiDbStoredFieldsImp::Field& field) {
  const XiTypeCode code = field.type ? field.type->GetTypeCode() : XiTypeCode::ShortInt;
  return code == XiTypeCode::VarString || code == XiTypeCode::String;
}

//! A fresh value of the field's type from its bytes in the record buffer, a null one when there is no
//! buffer. A stored text is made in one step from the buffer's bytes (a VarString with a buffer of
//! the text's own size, a String with its type's): decoding into the type's fresh value would make
//! a buffer only to replace or fill it from a copy of the text.
XiValue StoredValue(const XiDbStoredFieldsImp::Field& field, CdmVec* const* buffer) {
  if (buffer && IsTextField(field)) {
    if (const std::optional<std::string_view> text = cdm::StoredText(buffer[field.position]))
      return XiValue::InitTextOfType(field.type, text->data(), text->size());
  }
  XiValue value = XiValue::InitOfType(field.type);
  if (!value)
    return value;
  value->SetNull(true);
  if (buffer)
    cdm::DecodeFieldValue(field.position, buffer, *value, field.pad);
  return value;
}

} // namespace

XiValue XiDbCDMRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != fields_->GetTablePosition())
    return XiValue();
  const std::span<const XiDbStoredFieldsImp::Field> fields = fields_->Fields();
  const std::span<XiValue> values = Values();
  XiDbFileTableImp* table = fields_->GetTable().Get();
  if (!loaded_ && table) {
    table->MakeDatabaseCurrent();
    // A failed read leaves the buffer as the last operation left it; the values decode from that.
    (void)table->ReadRecord(record_);
    CdmVec* const* buffer = table->GetReadBuffer();
    for (size_t index = 0; index < fields.size(); ++index) {
      const XiDbStoredFieldsImp::Field& field = fields[index];
      if (field.column >= table->GetFieldCount())
        continue;
      values[index] = StoredValue(field, buffer);
    }
    loaded_ = 1;
  }
  for (size_t index = 0; index < fields.size(); ++index) {
    if (fields[index].position == position.GetColumnIndex())
      return values[index];
  }
  return XiValue(); // a column that was not wanted has no value here
}

XiDbStoredBytes XiDbCDMRecordImp::GetStoredBytes(const XiDbArrayPositionImp& position) {
  XiDbFileTableImp* table = fields_->GetTable().Get();
  if (!table || position.GetRowIndex() != fields_->GetTablePosition())
    return XiDbStoredBytes();
  for (const XiDbStoredFieldsImp::Field& field : fields_->Fields()) {
    if (field.position != position.GetColumnIndex() || field.column >= table->GetFieldCount())
      continue;
    table->MakeDatabaseCurrent();
    CdmVec* const* buffer = table->ReadRecord(record_) ? table->GetReadBuffer() : nullptr;
    if (!buffer || !field.type)
      return XiDbStoredBytes();
    return XiDbStoredBytes{buffer[field.position], field.type->GetTypeCode(), !field.pad.empty()};
  }
  return XiDbStoredBytes();
}

CdmVec* const* XiDbCDMRecordImp::ReadForRowGroup(XiDbRowGroupImp& group, XiDbRowImp** row) {
  *row = RowAt(group, fields_->GetTablePosition());
  XiDbFileTableImp* table = fields_->GetTable().Get();
  if (!table || !*row)
    return nullptr;
  table->MakeDatabaseCurrent();
  (void)table->ReadRecord(record_);
  return table->GetReadBuffer();
}

void XiDbCDMRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  XiDbRowImp* row = nullptr;
  if (CdmVec* const* buffer = ReadForRowGroup(group, &row))
    cdm::DecodeRecordIntoRow(buffer, *row, fields_->RowPads());
}

void XiDbCDMRecordImp::CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) {
  XiDbRowImp* row = nullptr;
  CdmVec* const* buffer = ReadForRowGroup(group, &row);
  if (!buffer)
    return;
  // Column i of the row is stored field i, as for the copy of the whole record.
  for (const XiDbArrayPosition& position : columns) {
    if (position && position->GetRowIndex() == fields_->GetTablePosition())
      cdm::DecodeColumnIntoRow(buffer, *row, position->GetColumnIndex(), fields_->RowPads());
  }
}

// Memory, null and merge records ----------------------------------------------------------

XiDbMemoryRecordImp::XiDbMemoryRecordImp(const XiDbRowImp& row) : row_(XiDbRowImp::MakeCopyWithValues(row)) {}

XiValue XiDbMemoryRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != 0)
    return XiValue();
  const XiDbColumn column = row_->GetColumn(position.GetColumnIndex());
  return column ? column->GetValue() : XiValue();
}

void XiDbMemoryRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) { group.SetMainRowValues(*row_); }

XiValue XiDbNullRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != tablePosition_)
    return XiValue();
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  if (value)
    value->SetNull(true);
  return value;
}

void XiDbNullRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  if (XiDbRowImp* row = RowAt(group, tablePosition_))
    row->SetAllNull();
}

XiDbMergeRecordImp::XiDbMergeRecordImp(const XiDbRecord& left, const XiDbRecord& right)
    : left_(left), right_(right) {}

XiValue XiDbMergeRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  for (const XiDbRecord* part : {&left_, &right_}) {
    if (!*part)
      continue;
    if (XiValue value = (*part)->GetFieldValue(position))
      return value;
  }
  return XiValue();
}

XiDbStoredBytes XiDbMergeRecordImp::GetStoredBytes(const XiDbArrayPositionImp& position) {
  for (const XiDbRecord* part : {&left_, &right_}) {
    if (!*part)
      continue;
    if (const XiDbStoredBytes stored = (*part)->GetStoredBytes(position); stored.bytes)
      return stored;
  }
  return XiDbStoredBytes();
}

void XiDbMergeRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  for (const XiDbRecord* part : {&left_, &right_})
    if (*part)
      (*part)->CopyToRowGroup(group);
}

void XiDbMergeRecordImp::CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) {
  for (const XiDbRecord* part : {&left_, &right_})
    if (*part)
      (*part)->CopyColumnsToRowGroup(group, columns);
}

// Record entries --------------------------------------------------------------------------

const XiDbRecordEntry& XiDbRecordEntry::Empty() {
  static const XiDbRecordEntry empty;
  return empty;
}

namespace {

//! The columns of the order from first on, one by one: compareColumn(index, position, &tie) compares the
//! two entries' values of one column (without regard to case) and leaves their letter-case order in tie.
//! The first column that differs decides; where none does, 0, with the first letter-case tie in tie.
template <typename CompareColumn>
int32_t CompareColumnsFrom(const XiDbSortOrderImp& order, int32_t first, CompareColumn compareColumn, int32_t* tie) {
  *tie = 0;
  for (int32_t index = first; index < order.ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order.ColumnAt(index);
    int32_t columnTie = 0;
    int32_t result = compareColumn(index, *column->GetPosition(), &columnTie);
    if (column->IsDescending()) {
      result = -result;
      columnTie = -columnTie;
    }
    if (result != 0)
      return result;
    if (*tie == 0)
      *tie = columnTie;
  }
  return 0;
}

//! The comparison of CompareEntries, every column of the order in turn.
template <typename CompareColumn>
int32_t CompareColumnsInOrder(const XiDbSortOrderImp& order, CompareColumn compareColumn) {
  // Store keys tell "abc" from "ABC", so entries do too, but only after every
  // column of the order has compared equal without regard to case.
  int32_t tie = 0;
  const int32_t result = CompareColumnsFrom(order, 0, compareColumn, &tie);
  return result != 0 ? result : tie;
}

//! CompareColumnsInOrder over the values valueA(index, position) and valueB(index, position) give.
template <typename ValueA, typename ValueB>
int32_t CompareInOrder(const XiDbSortOrderImp& order, ValueA valueA, ValueB valueB) {
  return CompareColumnsInOrder(order, [&](int32_t index, const XiDbArrayPositionImp& position, int32_t* tie) {
    return CompareValues(valueA(index, position), valueB(index, position), tie);
  });
}

} // namespace

int32_t CompareEntries(const XiDbRecordEntry& a, const XiDbRecordEntry& b) {
  if (!a.second || !a.first || !b.first)
    return 0;
  return CompareInOrder(
      *a.second, [&](int32_t, const XiDbArrayPositionImp& position) { return a.first->GetFieldValue(position); },
      [&](int32_t, const XiDbArrayPositionImp& position) { return b.first->GetFieldValue(position); });
}

void AppendEntryValues(const XiDbRecordEntry& entry, std::vector<XiValue>& values) {
  const int32_t count = entry.second ? entry.second->ColumnCount() : 0;
  for (int32_t index = 0; index < count; ++index)
    values.push_back(entry.first ? entry.first->GetFieldValue(*entry.second->ColumnAt(index)->GetPosition()) : XiValue());
}

int32_t CompareEntryValues(std::span<const XiValue> a, std::span<const XiValue> b, const XiDbSortOrderImp& order) {
  if (a.size() != static_cast<size_t>(order.ColumnCount()) || b.size() != a.size())
    return 0;
  return CompareInOrder(
      order, [&](int32_t index, const XiDbArrayPositionImp&) -> const XiValue& { return a[static_cast<size_t>(index)]; },
      [&](int32_t index, const XiDbArrayPositionImp&) -> const XiValue& { return b[static_cast<size_t>(index)]; });
}

bool IsComparedAsText(const XiValue& value) { return IsText(value); }

QString TextOfValueIn(const XiValue& value, std::u16string& scratch) {
  const char* text = value->GetText();
  if (!text)
    return value->ToString().ToQString();
  // The payload's bytes are Latin-1 characters, each one UTF-16 unit of the same number.
  scratch.resize(std::strlen(text));
  for (char16_t& unit : scratch)
    unit = static_cast<unsigned char>(*text++);
  return QString::fromRawData(reinterpret_cast<const QChar*>(scratch.data()), static_cast<qsizetype>(scratch.size()));
}

void XiDbPreparedEntryValues::MakeTexts() const {
  if (textsMade_)
    return;
  textsMade_ = true;
  textOf_.reserve(values_.size());
  for (const XiValue& value : values_) {
    if (!IsText(value)) {
      textOf_.push_back(-1);
      continue;
    }
    textOf_.push_back(static_cast<int32_t>(texts_.size()));
    // A text payload is read where it is held, without a copy of it as a string of its own first.
    const char* text = value->GetText();
    texts_.push_back(text ? QString::fromLatin1(text) : value->ToString().ToQString());
  }
}

int32_t XiDbPreparedEntryValues::CompareColumn(size_t a, size_t b, int32_t* tie) const {
  MakeTexts();
  const int32_t left = textOf_[a];
  const int32_t right = textOf_[b];
  if (left < 0 || right < 0)
    return CompareValues(values_[a], values_[b], tie);
  const QString& x = texts_[static_cast<size_t>(left)];
  const QString& y = texts_[static_cast<size_t>(right)];
  const int32_t result = CompareTextsIgnoringCase(x, y);
  if (result == 0 && *tie == 0)
    *tie = Sign(x.compare(y));
  return result;
}

int32_t XiDbPreparedEntryValues::Compare(size_t a, size_t b, const XiDbSortOrderImp& order) const {
  const size_t columns = static_cast<size_t>(order.ColumnCount());
  if (a + columns > values_.size() || b + columns > values_.size())
    return 0;
  return CompareColumnsInOrder(order, [&](int32_t index, const XiDbArrayPositionImp&, int32_t* tie) {
    return CompareColumn(a + static_cast<size_t>(index), b + static_cast<size_t>(index), tie);
  });
}

int32_t XiDbPreparedEntryValues::CompareWithFirstEqual(size_t a, size_t b, const XiDbSortOrderImp& order) const {
  const size_t columns = static_cast<size_t>(order.ColumnCount());
  if (columns == 0 || a + columns > values_.size() || b + columns > values_.size())
    return 0;
  MakeTexts();
  const int32_t left = textOf_[a];
  const int32_t right = textOf_[b];
  // Other first values compare as they are, which costs no collator.
  if (left < 0 || right < 0)
    return Compare(a, b, order);
  // The later columns decide; of ties, the first texts' letter case comes before the later
  // columns' ones, so it is compared only where every later column is equal.
  int32_t laterTie = 0;
  const int32_t later = CompareColumnsFrom(
      order, 1,
      [&](int32_t index, const XiDbArrayPositionImp&, int32_t* tie) {
        return CompareColumn(a + static_cast<size_t>(index), b + static_cast<size_t>(index), tie);
      },
      &laterTie);
  if (later != 0)
    return later;
  int32_t firstTie = Sign(texts_[static_cast<size_t>(left)].compare(texts_[static_cast<size_t>(right)]));
  if (order.ColumnAt(0)->IsDescending())
    firstTie = -firstTie;
  return firstTie != 0 ? firstTie : laterTie;
}

int32_t CompareWithRow(const XiDbRecordEntry& entry, const XiDbRowImp& keyRow) {
  if (!entry.second || !entry.first)
    return 0;
  for (int32_t index = 0; index < entry.second->ColumnCount(); ++index) {
    const XiDbArrayPositionImp position(0, index);
    const XiDbColumn column = keyRow.GetColumn(index);
    const int32_t result =
        CompareValues(entry.first->GetFieldValue(position), column ? column->GetValue() : XiValue());
    if (result != 0)
      return result;
  }
  return 0;
}
