/*
 * Filters the records of one pipe or joins those of two inputs, handing out one record per call of
 * First or Next. The merge join walks two inputs sorted on the join keys, the loops join reads its
 * inner input again for each outer record, and the index join looks the outer record's key up in
 * the inner table's index. A null record handle marks the end, and First must come before Next
 * because it sets up the state that Next continues from. An outer join delivers a left or outer
 * record without a partner once, merged with a null record for the other side.
 */
#include "database/pipes/XiDbJoinPipes.h"

#include "core/XiExprTextInfo.h"
#include "core/XiResVariableContext.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/pipes/XiDbPipesInternal.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <cstring>
#include <functional>
#include <string_view>

XI_DEFINE_IDENTITY(XiDbFilterPipeImp)
XI_DEFINE_IDENTITY(XiDbMergeJoinPipeImp)
XI_DEFINE_IDENTITY(XiDbLoopsJoinPipeImp)
XI_DEFINE_IDENTITY(XiDbCDMLoopsIndexJoinPipeImp)

namespace {

XiDbRecord Merge(const XiDbRecord& left, const XiDbRecord& right) {
  return XiDbRecord(new XiDbMergeRecordImp(left, right));
}

const char* OuterText(uint8_t outer) { return outer ? "OUTER" : ""; }

//! The null record of a join of two inputs: the inputs' null records side by side.
XiDbRecord& NullPair(XiDbPipeImp& first, XiDbPipeImp& second, XiDbRecord& record) {
  XiDbRecord firstNull;
  XiDbRecord secondNull;
  first.MakeNullRecord(firstNull);
  second.MakeNullRecord(secondNull);
  return record = Merge(firstNull, secondNull);
}

//! The plan line of a join of two inputs on the key pairs of their orders
//! and its condition, then the inputs' plans one level deeper.
void WritePairPlan(const char* kind, int32_t level, uint8_t outer, const XiDbRecordCondition& condition,
                   XiDbPipeImp& first, const XiDbSortOrderImp& firstOrder, XiDbPipeImp& second,
                   const XiDbSortOrderImp& secondOrder) {
  XiDbOptTracePrintf("%s%s[%s %s%s]", xipipe::Indent(level).c_str(), kind, OuterText(outer),
                     xipipe::KeyPairText(firstOrder, secondOrder).c_str(),
                     XiDbOptConditionText(condition.GetPredicate()).GetText());
  first.WritePlan(level + 1);
  second.WritePlan(level + 1);
}

} // namespace

// Conditions and the filter ---------------------------------------------------------------------

bool XiDbRecordCondition::Holds(XiDbRecordImp& record) const {
  if (!predicate_)
    return true;
  // The predicate takes its field values from the row group, so the record has to be copied there
  // before Evaluate runs.
  if (rowGroup_)
    record.CopyToRowGroup(*rowGroup_);
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiValue result = predicate_->Evaluate(*scope);
  // A predicate without a result counts as not holding, so the record is dropped just as for
  // false.
  return result && result.AsBool();
}

XiDbRecord& XiDbFilterPipeImp::First(XiDbRecord& record) {
  input_->First(record);
  if (!record || condition_.Holds(*record))
    return record;
  return Next(record);
}

XiDbRecord& XiDbFilterPipeImp::Next(XiDbRecord& record) {
  // Ends either on a record that passes or on the null handle from the exhausted input, which is
  // handed on as the filter's own end.
  for (input_->Next(record); record && !condition_.Holds(*record); input_->Next(record)) {
  }
  return record;
}

void XiDbFilterPipeImp::WritePlan(int32_t level) {
  XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
  const XiExpr& predicate = condition_.GetPredicate();
  const std::string text = predicate ? predicate->GetText(textInfo).GetText() : "";
  XiDbOptTracePrintf("%sFilter[%s]", xipipe::Indent(level).c_str(), text.c_str());
  input_->WritePlan(level + 1);
}

// Merge join ---------------------------------------------------------------------------------

XiDbMergeJoinPipeImp::XiDbMergeJoinPipeImp(const XiDbPipe& left, const XiDbPipe& right, const XiDbSortOrder& leftOrder,
                                           const XiDbSortOrder& rightOrder, bool outer)
    : left_(left), right_(right), leftOrder_(leftOrder), rightOrder_(rightOrder), outer_(outer ? 1 : 0) {
  xipipe::AnnounceColumns(*left_, *leftOrder_);
  xipipe::AnnounceColumns(*right_, *rightOrder_);
}

XiDbSortOrder& XiDbMergeJoinPipeImp::GetSortOrder(XiDbSortOrder& order) {
  order = XiDbSortOrder(new XiDbSortOrderImp());
  for (const XiDbPipe* input : {&left_, &right_}) {
    XiDbSortOrder inputOrder;
    (*input)->GetSortOrder(inputOrder);
    for (int32_t i = 0; inputOrder && i < inputOrder->ColumnCount(); ++i)
      order->AddColumn(inputOrder->ColumnAt(i));
  }
  return order;
}

void XiDbMergeJoinPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  // Both inputs are told, since the join does not know which side has the column. The leaf pipes
  // pick out the positions that carry their own row index.
  left_->AddWantedColumn(position);
  right_->AddWantedColumn(position);
}

int32_t XiDbMergeJoinPipeImp::Compare(XiDbRecordImp& left, const XiDbRecord& right) const {
  // An exhausted right input ranks after every left key. This stops the loop in FillRun and makes
  // the left record one without a partner.
  return right ? xipipe::CompareKeys(left, *leftOrder_, *right, *rightOrder_) : -1;
}

// Moves the right input up to the current left key and collects the records that share it. With
// left key 5 and right keys 3, 5, 5, 8 it skips the 3, collects both 5s and leaves rightNext_ on
// the 8. On false the run is empty and rightNext_ is the first record with a greater key, or null.
// The right input is not read backwards, so both inputs must be sorted on their join orders.
bool XiDbMergeJoinPipeImp::FillRun() {
  run_.clear();
  int32_t c = Compare(*current_, rightNext_);
  while (c > 0) {
    right_->Next(rightNext_);
    c = Compare(*current_, rightNext_);
  }
  if (c != 0)
    return false;
  run_.push_back(rightNext_);
  for (right_->Next(rightNext_); rightNext_ &&
                                  xipipe::CompareKeys(*rightNext_, *rightOrder_, *run_.front(), *rightOrder_) == 0;
       right_->Next(rightNext_))
    run_.push_back(rightNext_);
  return true;
}

bool XiDbMergeJoinPipeImp::NextMatchInRun(XiDbRecord& record) {
  // paired_ outlives the call, so the next one goes on with the following right record. It goes
  // back to 0 when the left record changes, which replays the run for a left record with the same
  // key.
  while (paired_ < run_.size()) {
    XiDbRecord pair = Merge(current_, run_[paired_++]);
    if (!condition_.Holds(*pair))
      continue;
    matched_ = 1;
    // After the run's last record the left input has to move. If records remain but all fail the
    // condition, the next call returns false instead, and matched_ keeps an outer join from also
    // delivering this left record alone.
    advance_ = paired_ == run_.size() ? 1 : 0;
    record = pair;
    return true;
  }
  return false;
}

XiDbRecord& XiDbMergeJoinPipeImp::First(XiDbRecord& record) {
  run_.clear();
  paired_ = 0;
  advance_ = 0;
  matched_ = 0;
  rightNext_ = XiDbRecord();
  left_->First(current_);
  if (!current_)
    return record = XiDbRecord();
  right_->First(rightNext_);
  return Next(record);
}

// Left keys 1, 5, 5 against right keys 5, 5 without a condition give four pairs: the run is filled
// for the first 5 and replayed for the second. An outer join delivers the 1 with a null record
// before them.
XiDbRecord& XiDbMergeJoinPipeImp::Next(XiDbRecord& record) {
  for (;;) {
    // The step to the next left record is put off until the next round, because current_ is still
    // needed while its pairs are being delivered.
    if (advance_) {
      left_->Next(current_);
      advance_ = 0;
      paired_ = 0;
      matched_ = 0;
    }
    if (!current_)
      return record = XiDbRecord();
    // The run holds the right records of the last key met; a left record past
    // that key reads the next run from the right input.
    const int32_t c = run_.empty() ? 1 : Compare(*current_, run_.front());
    // An equal key goes on with the run that is there. The right input is read just for a greater
    // key; an empty run counts as that, through the 1 above.
    if (c == 0 || (c > 0 && FillRun())) {
      if (NextMatchInRun(record))
        return record;
      // The run is done with for this left record. One that matched none of
      // it is delivered alone as any without partner is; later left records
      // of the same key meet the same run.
      advance_ = 1;
      if (matched_ || !outer_)
        continue;
      XiDbRecord null;
      return record = Merge(current_, right_->MakeNullRecord(null));
    }
    if (outer_) {
      advance_ = 1;
      XiDbRecord null;
      return record = Merge(current_, right_->MakeNullRecord(null));
    }
    // An inner join ends once the right input is exhausted and no run can match.
    if (!rightNext_ && (run_.empty() || c > 0))
      return record = XiDbRecord();
    // An inner join drops a left record without a partner. The right input still has records, so a
    // later left key may match.
    advance_ = 1;
  }
}

XiDbRecord& XiDbMergeJoinPipeImp::MakeNullRecord(XiDbRecord& record) { return NullPair(*left_, *right_, record); }

void XiDbMergeJoinPipeImp::WritePlan(int32_t level) {
  WritePairPlan("MergeJoin", level, outer_, condition_, *left_, *leftOrder_, *right_, *rightOrder_);
}

// Loops join ----------------------------------------------------------------------------------

XiDbLoopsJoinPipeImp::XiDbLoopsJoinPipeImp(const XiDbPipe& outerInput, const XiDbPipe& innerInput,
                                           const XiDbSortOrder& outerOrder, const XiDbSortOrder& innerOrder,
                                           bool outer, bool innerOnly)
    : outerInput_(outerInput), innerInput_(innerInput), outerOrder_(outerOrder), innerOrder_(innerOrder),
      outer_(outer ? 1 : 0), innerOnly_(innerOnly ? 1 : 0) {
  xipipe::AnnounceColumns(*outerInput_, *outerOrder_);
  xipipe::AnnounceColumns(*innerInput_, *innerOrder_);
}

void XiDbLoopsJoinPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  outerInput_->AddWantedColumn(position);
  innerInput_->AddWantedColumn(position);
}

XiDbSortOrder& XiDbLoopsJoinPipeImp::GetSortOrder(XiDbSortOrder& order) {
  // The delivered records are the inner ones alone and come round again for each outer record, so
  // no order can be promised.
  if (innerOnly_)
    return order = XiDbSortOrder(new XiDbSortOrderImp());
  return outerInput_->GetSortOrder(order);
}

XiDbRecord XiDbLoopsJoinPipeImp::Pair(const XiDbRecord& inner) const {
  return innerOnly_ ? inner : Merge(current_, inner);
}

bool XiDbLoopsJoinPipeImp::Matches(const XiDbRecord& inner) const {
  // The keys are compared first, so a merged record is built just for pairs with equal keys, and
  // then only if there is a condition. The condition sees both sides even where the inner record
  // alone is delivered.
  if (xipipe::CompareKeys(*current_, *outerOrder_, *inner, *innerOrder_) != 0)
    return false;
  return !condition_.GetPredicate() || condition_.Holds(*Merge(current_, inner));
}

XiDbRecord& XiDbLoopsJoinPipeImp::First(XiDbRecord& record) {
  outerInput_->First(current_);
  if (!current_)
    return record = XiDbRecord();
  XiDbRecord inner;
  innerInput_->First(inner);
  // If the first inner record does not match, Advance goes on from the second; true says that
  // nothing has matched this outer record yet.
  if (inner)
    return Matches(inner) ? (record = Pair(inner)) : Advance(true, record);
  if (!outer_)
    return record = XiDbRecord();
  XiDbRecord null;
  record = Merge(current_, innerInput_->MakeNullRecord(null));
  // An empty current_ tells Advance that this outer record is finished, so the next call takes a
  // new one instead of reading on in the inner input.
  current_ = XiDbRecord();
  return record;
}

XiDbRecord& XiDbLoopsJoinPipeImp::Next(XiDbRecord& record) { return Advance(false, record); }

// fresh means that the current outer record has had no match so far, which decides whether an
// outer join delivers it with a null record. Outer keys 1, 2 against inner keys 2, 2 give the 1
// with a null record and then two pairs for the 2. Next passes false because a current_ that is
// still set has already delivered a pair.
XiDbRecord& XiDbLoopsJoinPipeImp::Advance(bool fresh, XiDbRecord& record) {
  XiDbRecord inner;
  if (current_) {
    innerInput_->Next(inner);
  } else {
    outerInput_->Next(current_);
    if (current_)
      innerInput_->First(inner);
    fresh = true;
  }
  for (;;) {
    if (!current_)
      return record = XiDbRecord();
    for (; inner; innerInput_->Next(inner)) {
      if (Matches(inner))
        return record = Pair(inner);
    }
    if (outer_ && fresh) {
      XiDbRecord null;
      record = Merge(current_, innerInput_->MakeNullRecord(null));
      current_ = XiDbRecord();
      return record;
    }
    outerInput_->Next(current_);
    // First rewinds the inner input, so it is read from the start for each outer record.
    if (current_)
      innerInput_->First(inner);
    fresh = true;
  }
}

XiDbRecord& XiDbLoopsJoinPipeImp::MakeNullRecord(XiDbRecord& record) {
  return NullPair(*outerInput_, *innerInput_, record);
}

void XiDbLoopsJoinPipeImp::WritePlan(int32_t level) {
  WritePairPlan(innerOnly_ ? "LoopsJoinGroups" : "LoopsJoin", level, outer_, condition_, *outerInput_,
                *outerOrder_, *innerInput_, *innerOrder_);
}

// Loops index join ----------------------------------------------------------------------------

XiDbCDMLoopsIndexJoinPipeImp::XiDbCDMLoopsIndexJoinPipeImp(const XiDbPipe& outerInput,
                                                           const XiHandle<XiDbCDM2TableImp>& innerTable,
                                                           int32_t innerPosition, const XiDbIndex& innerIndex,
                                                           const XiDbSortOrder& outerOrder,
                                                           const XiDbSortOrder& innerOrder, bool outer)
    : outerInput_(outerInput), innerTable_(innerTable.Get()), innerIndex_(innerIndex), innerPosition_(innerPosition),
      outerOrder_(outerOrder), innerOrder_(innerOrder), outer_(outer ? 1 : 0) {
  xipipe::AnnounceColumns(*outerInput_, *outerOrder_);
  // The join columns that the index search does not compare are checked on the hits.
  for (int32_t i = 0; i < innerOrder_->ColumnCount(); ++i)
    AddWantedColumn(innerOrder_->ColumnAt(i)->GetPosition());
}

XiDbCDMLoopsIndexJoinPipeImp::~XiDbCDMLoopsIndexJoinPipeImp() {
  if (result_)
    cdm_vec_free(result_);
  if (scratch_)
    cdm_vec_free(scratch_);
}

XiDbSortOrder& XiDbCDMLoopsIndexJoinPipeImp::GetSortOrder(XiDbSortOrder& order) {
  XiDbSortOrder outerOrder;
  outerInput_->GetSortOrder(outerOrder);
  order = XiDbSortOrder(new XiDbSortOrderImp());
  for (int32_t i = 0; outerOrder && i < outerOrder->ColumnCount(); ++i)
    order->AddColumn(outerOrder->ColumnAt(i));
  const XiDbSortOrder indexOrder = innerIndex_ ? innerIndex_->MakeSortOrder(innerPosition_) : XiDbSortOrder();
  for (int32_t i = 0; indexOrder && i < indexOrder->ColumnCount(); ++i)
    order->AddColumn(indexOrder->ColumnAt(i));
  return order;
}

void XiDbCDMLoopsIndexJoinPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (!position)
    return;
  if (position->GetRowIndex() == innerPosition_) {
    xipipe::AddUniquePosition(wanted_, position);
    fields_ = XiDbStoredFields();
  } else
    outerInput_->AddWantedColumn(position);
}

// Gives the first join pair that uses the field. If a field is joined to two outer columns, the
// second pair gets no key field of its own; the key then counts as not whole in Probe, which
// compares all join columns on the hits.
int32_t XiDbCDMLoopsIndexJoinPipeImp::JoinColumnOf(int32_t fieldPosition) const {
  for (int32_t i = 0; i < innerOrder_->ColumnCount() && i < outerOrder_->ColumnCount(); ++i) {
    if (innerOrder_->ColumnAt(i)->GetPosition()->GetColumnIndex() == fieldPosition)
      return i;
  }
  return -1;
}

void XiDbCDMLoopsIndexJoinPipeImp::PlanKey() {
  keyFields_.clear();
  indexFields_.clear();
  // The search compares the leading index fields that carry join values.
  bool inPrefix = true;
  for (int32_t i = 0; innerIndex_ && i < innerIndex_->FieldCount(); ++i) {
    const XiDbFieldImp& field = *innerIndex_->IndexFieldAt(i).GetField();
    // Fields after the prefix are listed too, which is why the loop does not stop at the first one
    // without a join: Search has to empty them all. For an index on A, B, C joined on A and C, the
    // key holds A alone and C is compared on the hits.
    indexFields_.push_back(field.GetPosition());
    const int32_t join = inPrefix ? JoinColumnOf(field.GetPosition()) : -1;
    if (join < 0) {
      inPrefix = false;
      continue;
    }
    const XiTypeCode code = field.GetType()->GetTypeCode();
    // A field with pad text stores its numbers as text, so raw number bytes would not match it. It
    // gets size 0 and goes through the value conversion, as do all other types.
    const bool plain = cdm::PadTextOf(field.GetType()).empty() &&
                       (code == XiTypeCode::LongInt || code == XiTypeCode::ShortInt);
    keyFields_.push_back(KeyField{field.GetPosition(), join, field.GetType(),
                                  plain ? (code == XiTypeCode::LongInt ? 4 : 2) : 0});
  }
}

namespace {

//! Whether the stored bytes are a plain number of the size that decodes to the value a field of
//! that size encodes back to the same bytes (the null number among them).
bool IsPlainNumber(const XiDbStoredBytes& stored, int32_t bytes) {
  if (!stored.bytes || stored.padded || bytes == 0 || cdm_vec_bytes(stored.bytes) != bytes)
    return false;
  // The type must match as well as the size. A short integer meeting a long integer field has 2
  // bytes instead of 4 and is converted.
  return stored.code == (bytes == 4 ? XiTypeCode::LongInt : XiTypeCode::ShortInt);
}

// The length in front keeps the parts apart: "ab", "c" and "a", "bc" give different keys. Search
// uses it to split the key again. An empty part still adds its 4 length bytes, so a key with at
// least one field is not empty, and FindHits can use length 0 for a free slot.
void AppendKeyPart(std::vector<uint8_t>& key, const uint8_t* data, int32_t size) {
  const auto* length = reinterpret_cast<const uint8_t*>(&size);
  key.insert(key.end(), length, length + sizeof(size));
  key.insert(key.end(), data, data + size);
}

} // namespace

bool XiDbCDMLoopsIndexJoinPipeImp::EncodeKey(XiDbRecordImp& outerRecord) {
  probeKey_.clear();
  for (const KeyField& field : keyFields_) {
    const XiDbArrayPositionImp& position = *outerOrder_->ColumnAt(field.join)->GetPosition();
    // A number stored as the field stores it is its own key: no value is made for it.
    const XiDbStoredBytes stored = field.plainBytes > 0 ? outerRecord.GetStoredBytes(position) : XiDbStoredBytes();
    if (IsPlainNumber(stored, field.plainBytes)) {
      AppendKeyPart(probeKey_, stored.bytes->data, field.plainBytes);
      continue;
    }
    const XiValue value = outerRecord.GetFieldValue(position);
    // The outer value takes on the inner field's type before it is encoded, so that its bytes
    // compare with stored keys. Without an outer value, the fresh value of that type is encoded.
    XiValue converted = XiValue::InitOfType(field.type);
    if (value)
      converted->CopyFrom(*value);
    if (!cdm::EncodeFieldValue(*converted, scratch_))
      return false;
    AppendKeyPart(probeKey_, scratch_->data, static_cast<int32_t>(cdm_vec_bytes(scratch_)));
  }
  return true;
}

bool XiDbCDMLoopsIndexJoinPipeImp::Search() {
  const cdm::SearchOp op = keyFields_.empty() ? cdm::SearchOp::GreaterEqual : cdm::SearchOp::Equal;
  result_->count = 0;
  // A field left empty would match no stored key.
  CdmVec* const* buffer = innerTable_->GetRecordBuffer();
  for (const int32_t position : indexFields_)
    buffer[position]->count = 0;
  // Undoes AppendKeyPart: a single long integer makes 8 bytes, the length at 0 and the value at 4.
  // The fields must come in the order in which EncodeKey wrote them.
  size_t at = 0;
  for (const KeyField& field : keyFields_) {
    int32_t size = 0;
    std::memcpy(&size, probeKey_.data() + at, sizeof(size));
    at += sizeof(size);
    if (!cdm_vec_append(buffer[field.position], size, probeKey_.data() + at))
      return false;
    at += static_cast<size_t>(size);
  }
  // An unsuccessful store search counts as one without hits and still returns true, so FindHits
  // can remember it. False is left for a key that could not be put into the buffer.
  if (!xipipe::Search(*innerTable_, op, key_, result_, static_cast<int32_t>(keyFields_.size())))
    result_->count = 0;
  return true;
}

// The slots hold offsets into the key and hit arrays, so all of them have to be emptied together.
void XiDbCDMLoopsIndexJoinPipeImp::ForgetSearches() {
  kept_.clear();
  keptKeys_.clear();
  keptHits_.clear();
  keptCount_ = 0;
}

// Finds the slot of probeKey_, or the free slot where it belongs. The mask needs a power of two as
// the table size: with 64 slots, hash 70 starts at slot 6 and moves to 7 if another key is there.
// The loop ends because Keep leaves at least half the slots free.
XiDbCDMLoopsIndexJoinPipeImp::KeptSearch& XiDbCDMLoopsIndexJoinPipeImp::KeptSlot(uint64_t hash) {
  const size_t mask = kept_.size() - 1;
  for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
    KeptSearch& slot = kept_[at];
    if (slot.keyLength == 0 || (slot.hash == hash && slot.keyLength == probeKey_.size() &&
                                std::memcmp(keptKeys_.data() + slot.keyAt, probeKey_.data(), probeKey_.size()) == 0))
      return slot;
  }
}

void XiDbCDMLoopsIndexJoinPipeImp::Keep(KeptSearch& slot, uint64_t hash) {
  // The offsets are the array sizes before this key and its hits are appended, so the slot has to
  // be filled first.
  slot = KeptSearch{hash, static_cast<uint32_t>(keptKeys_.size()), static_cast<uint32_t>(probeKey_.size()),
                    static_cast<uint32_t>(keptHits_.size()), static_cast<uint32_t>(result_->count)};
  keptKeys_.insert(keptKeys_.end(), probeKey_.begin(), probeKey_.end());
  for (int32_t i = 0; i < result_->count; ++i)
    keptHits_.push_back(xipipe::RecordNumberAt(*result_, i));
  // At 64 slots the 32nd key still fits, as 64 <= 64; the 33rd makes 66 and doubles the table to
  // 128.
  if (++keptCount_ * 2 <= kept_.size())
    return;
  std::vector<KeptSearch> slots(kept_.size() * 2, KeptSearch{0, 0, 0, 0, 0});
  std::swap(slots, kept_);
  const size_t mask = kept_.size() - 1;
  // The mask has changed, so each used slot is placed anew from its saved hash. The keys are all
  // different and need no comparison, and their bytes and hits stay where they are. References to
  // slots from before the growth are no longer valid.
  for (const KeptSearch& old : slots) {
    if (old.keyLength == 0)
      continue;
    size_t at = static_cast<size_t>(old.hash) & mask;
    while (kept_[at].keyLength != 0)
      at = (at + 1) & mask;
    kept_[at] = old;
  }
}

bool XiDbCDMLoopsIndexJoinPipeImp::FindHits(cdm::Store* store) {
  if (!store || probeKey_.empty())
    return Search();
  // The remembered hits hold for one store in one state. A change to its data or its index,
  // counted by the store, drops them all.
  if (searchedStore_ != store || searchedData_ != store->Tables().DataChanges() ||
      searchedIndex_ != store->Index().Changes()) {
    ForgetSearches();
    searchedStore_ = store;
    searchedData_ = store->Tables().DataChanges();
    searchedIndex_ = store->Index().Changes();
  }
  if (kept_.empty())
    kept_.assign(64, KeptSearch{0, 0, 0, 0, 0});
  const std::string_view key(reinterpret_cast<const char*>(probeKey_.data()), probeKey_.size());
  const uint64_t hash = std::hash<std::string_view>()(key);
  // The reference stays valid across the search below, which does not touch kept_; growth inside
  // Keep ends that.
  KeptSearch& slot = KeptSlot(hash);
  if (slot.keyLength != 0) {
    result_->count = 0;
    return slot.hitCount == 0 ||
           cdm_vec_append(result_, static_cast<int32_t>(slot.hitCount), keptHits_.data() + slot.hitsAt) != 0;
  }
  if (!Search())
    return false;
  // Once the limit is reached, new keys are searched each time, while those already kept still
  // answer from memory.
  if (keptCount_ < kKeptKeys)
    Keep(slot, hash);
  return true;
}

bool XiDbCDMLoopsIndexJoinPipeImp::Probe(XiDbRecordImp& outerRecord) {
  // Cleared before the first return, so that an outer record which cannot be searched leaves no
  // matches of the previous one behind.
  remaining_ = 0;
  matches_.clear();
  if (key_ < 0 || !innerTable_->OpenStorage() || (!result_ && !(result_ = cdm_vec_new(4, 1))) ||
      (!scratch_ && !(scratch_ = cdm_vec_new(1, 16))))
    return false;
  if (!EncodeKey(outerRecord))
    return false;
  const bool whole = keyFields_.size() == static_cast<size_t>(innerOrder_->ColumnCount());
  // Must be the same choice as in Search, because it tells in which direction the list below runs.
  const cdm::SearchOp op = keyFields_.empty() ? cdm::SearchOp::GreaterEqual : cdm::SearchOp::Equal;
  // Only a key of every join column decides the hits alone; other join columns are compared on
  // each outer record, and their hits are searched each time.
  const bool found = whole && !keyFields_.empty() ? FindHits(cdm::cdm_current_store()) : Search();
  if (!found || result_->count == 0)
    return false;
  for (int32_t i = 0; i < result_->count; ++i) {
    // A search of all records lists them backwards; keep the index order.
    const int32_t at = op == cdm::SearchOp::Equal ? i : result_->count - 1 - i;
    XiDbRecord inner(new XiDbCDMRecordImp(xipipe::StoredFieldsOf(fields_, innerTable_, innerPosition_, wanted_),
                                          xipipe::RecordNumberAt(*result_, at)));
    if (!whole && xipipe::CompareKeys(outerRecord, *outerOrder_, *inner, *innerOrder_) != 0)
      continue;
    // The condition is tested on a pair with current_, so the record passed in has to be that one,
    // as it is in First and Next.
    if (!condition_.GetPredicate() || condition_.Holds(*Merge(current_, inner)))
      matches_.push_back(inner);
  }
  remaining_ = static_cast<int32_t>(matches_.size());
  return remaining_ > 0;
}

XiDbRecord& XiDbCDMLoopsIndexJoinPipeImp::DeliverMatch(XiDbRecord& record) {
  // In index order, first hit first rather than last first: GetSortOrder
  // promises the index's order after the outer input's, and a sort or merge
  // join above relies on it.
  const size_t next = matches_.size() - static_cast<size_t>(remaining_);
  // With three matches remaining_ goes 3, 2, 1 while next goes 0, 1, 2. At least one match must
  // remain on entry.
  --remaining_;
  return record = Merge(current_, matches_[next]);
}

XiDbRecord& XiDbCDMLoopsIndexJoinPipeImp::First(XiDbRecord& record) {
  remaining_ = 0;
  key_ = -1;
  if (!innerTable_ || !innerTable_->OpenStorage())
    return record = XiDbRecord();
  if (innerIndex_ && !xipipe::FindKeyIndex(*innerTable_, *innerIndex_, &key_))
    key_ = -1;
  // Needs the open inner table and its index, and has to run before the first Probe, which builds
  // its key from these fields.
  PlanKey();
  // No store matches null, so the first remembered search takes up the store's change counts
  // again.
  searchedStore_ = nullptr;
  ForgetSearches();
  outerInput_->First(current_);
  if (!current_)
    return record = XiDbRecord();
  if (Probe(*current_))
    return DeliverMatch(record);
  if (outer_)
    return record = Merge(current_, XiDbRecord(new XiDbNullRecordImp(innerPosition_)));
  return Next(record);
}

XiDbRecord& XiDbCDMLoopsIndexJoinPipeImp::Next(XiDbRecord& record) {
  if (remaining_ > 0)
    return DeliverMatch(record);
  // Runs until an outer record has a match or, in an outer join, for a single round, as a record
  // without matches is delivered too.
  for (;;) {
    outerInput_->Next(current_);
    if (!current_)
      return record = XiDbRecord();
    if (Probe(*current_))
      return DeliverMatch(record);
    if (outer_)
      return record = Merge(current_, XiDbRecord(new XiDbNullRecordImp(innerPosition_)));
  }
}

XiDbRecord& XiDbCDMLoopsIndexJoinPipeImp::MakeNullRecord(XiDbRecord& record) {
  XiDbRecord outerNull;
  outerInput_->MakeNullRecord(outerNull);
  return record = Merge(outerNull, XiDbRecord(new XiDbNullRecordImp(innerPosition_)));
}

void XiDbCDMLoopsIndexJoinPipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sLoopsIndexJoin[%s %s RIGHT:%s,%d,%s%s]", xipipe::Indent(level).c_str(), OuterText(outer_),
                     xipipe::KeyPairText(*outerOrder_, *innerOrder_).c_str(),
                     innerTable_ ? innerTable_->GetName().GetText() : "", innerPosition_,
                     innerIndex_ ? innerIndex_->GetName().GetText() : "",
                     XiDbOptConditionText(condition_.GetPredicate()).GetText());
  // The inner side is a table named in the line above, not a pipe, so one input follows.
  outerInput_->WritePlan(level + 1);
}
