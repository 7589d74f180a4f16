// The pipes that thin out or combine their inputs' records as they pass:
//
//   filter            the input's records for which a predicate holds
//   merge join        two inputs sorted on the join columns, walked side by side
//   loops join        the inner input run once per outer record
//   loops index join  the outer record's join values looked up in an index
//                     of the inner table
//
// A joined result is a merge record of the outer (left) record and the inner
// (right) one. A join may carry a condition on its pairs: a pair whose join
// columns agree is a match only when the condition holds for it. With outer
// set, an outer record without a match is delivered once, with a null record
// for the inner side. Join columns are two key orders of equal length, the
// i-th columns compared with each other by value, nulls first (two nulls are
// equal).
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/pipes/XiDbPipe.h"
#include "database/store/CdmVec.h"

#include <vector>

namespace cdm {
class Store;
}

//! A condition on records: the record's values are copied into the rows of
//! the row group, to whose columns the predicate is bound, and the predicate
//! is evaluated there. Without a predicate every record passes.
class XiDbRecordCondition {
public:
  XiDbRecordCondition() = default;
  XiDbRecordCondition(const XiExpr& predicate, const XiDbRowGroup& rowGroup)
      : predicate_(predicate), rowGroup_(rowGroup) {}

  //! Whether the predicate gives true for the record (null is not true).
  bool Holds(XiDbRecordImp& record) const;
  const XiExpr& GetPredicate() const { return predicate_; }

private:
  XiExpr predicate_;
  XiDbRowGroup rowGroup_;
};

class XiDbFilterPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbFilterPipeImp)
public:
  //! The predicate is bound to the columns of the row group.
  XiDbFilterPipeImp(const XiDbPipe& input, const XiExpr& predicate, const XiDbRowGroup& rowGroup)
      : input_(input), condition_(predicate, rowGroup) {}
  ~XiDbFilterPipeImp() override = default;

  int32_t GetRecordCount() override { return -1; }
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override { return input_->GetSortOrder(order); }
  void AddWantedColumn(const XiDbArrayPosition& position) override { input_->AddWantedColumn(position); }
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override { return input_->MakeNullRecord(record); }
  void WritePlan(int32_t level) override;

private:
  XiDbPipe input_;
  XiDbRecordCondition condition_;
};

class XiDbMergeJoinPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbMergeJoinPipeImp)
public:
  //! Announces the left order's columns to the left input and the right order's to the right input.
  XiDbMergeJoinPipeImp(const XiDbPipe& left, const XiDbPipe& right, const XiDbSortOrder& leftOrder,
                       const XiDbSortOrder& rightOrder, bool outer);
  ~XiDbMergeJoinPipeImp() override = default;

  int32_t GetRecordCount() override { return -1; }
  //! The left input's order columns, then the right input's, none twice.
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  //! Pairs the left record with every right record of its key: the right
  //! records of one key are kept together while left records of that key come.
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;
  //! The further test of each pair of equal keys; none: every such pair matches.
  void SetPairCondition(const XiDbRecordCondition& condition) { condition_ = condition; }

private:
  //! The left record against a right one; -1 against an empty handle.
  int32_t Compare(XiDbRecordImp& left, const XiDbRecord& right) const;
  //! Reads the right records of the left record's key into the run; false when there are none.
  bool FillRun();
  //! The current left record with the next run record it matches, into record; false when no
  //! run record is left for it.
  bool NextMatchInRun(XiDbRecord& record);

  XiDbPipe left_;
  XiDbPipe right_;
  XiDbSortOrder leftOrder_;
  XiDbSortOrder rightOrder_;
  uint8_t outer_;
  XiDbRecordCondition condition_;
  uint8_t advance_ = 0;          //!< the current left record is done with
  uint8_t matched_ = 0;          //!< the current left record has been delivered with a match
  XiDbRecord current_;           //!< the current left record
  XiDbRecord rightNext_;        //!< the first right record not yet in a run
  std::vector<XiDbRecord> run_;  //!< right records of one key
  size_t paired_ = 0;            //!< run records already paired with the current left record
};

class XiDbLoopsJoinPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbLoopsJoinPipeImp)
public:
  //! With innerOnly (an inner join whose inner input is an aggregate pushed
  //! below it) each pair delivers the inner record alone: the groups that
  //! found a partner, as the aggregate above the join would have made them.
  XiDbLoopsJoinPipeImp(const XiDbPipe& outerInput, const XiDbPipe& innerInput, const XiDbSortOrder& outerOrder,
                       const XiDbSortOrder& innerOrder, bool outer, bool innerOnly = false);
  ~XiDbLoopsJoinPipeImp() override = default;

  int32_t GetRecordCount() override { return -1; }
  //! The outer input's order; none when only inner records come.
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;
  //! The further test of each pair of equal keys; none: every such pair matches.
  void SetPairCondition(const XiDbRecordCondition& condition) { condition_ = condition; }

private:
  //! Moves on to the next pair; fresh tells that the current outer record has no partner yet.
  XiDbRecord& Advance(bool fresh, XiDbRecord& record);
  //! The keys agree and the condition holds for the current outer record with the inner one.
  bool Matches(const XiDbRecord& inner) const;
  //! The record of the current outer record with the inner one.
  XiDbRecord Pair(const XiDbRecord& inner) const;

  XiDbPipe outerInput_;
  XiDbPipe innerInput_;
  XiDbSortOrder outerOrder_;
  XiDbSortOrder innerOrder_;
  uint8_t outer_;
  uint8_t innerOnly_;
  XiDbRecordCondition condition_;
  XiDbRecord current_; //!< the current outer record
};

class XiDbCDMLoopsIndexJoinPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbCDMLoopsIndexJoinPipeImp)
public:
  //! Announces the outer order's columns to the outer input; wants the inner order's columns itself.
  XiDbCDMLoopsIndexJoinPipeImp(const XiDbPipe& outerInput, const XiHandle<XiDbCDM2TableImp>& innerTable,
                               int32_t innerPosition, const XiDbIndex& innerIndex, const XiDbSortOrder& outerOrder,
                               const XiDbSortOrder& innerOrder, bool outer);
  ~XiDbCDMLoopsIndexJoinPipeImp() override;
  XiDbCDMLoopsIndexJoinPipeImp(const XiDbCDMLoopsIndexJoinPipeImp&) = delete;
  XiDbCDMLoopsIndexJoinPipeImp& operator=(const XiDbCDMLoopsIndexJoinPipeImp&) = delete;

  int32_t GetRecordCount() override { return -1; }
  //! The outer input's order columns, then the inner index's, none twice.
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;
  //! The further test of each hit with the outer record; none: every hit of the key matches.
  void SetPairCondition(const XiDbRecordCondition& condition) { condition_ = condition; }

private:
  //! A leading index field that the probe fills with an outer join value.
  struct KeyField {
    int32_t position; //!< the inner field's stored position
    int32_t join;     //!< its join column
    XiValueType type;
    //! The outer column's stored bytes serve as the key as they are when it is stored as this
    //! field is: a plain number of this size (2 or 4); 0: the value is converted and encoded.
    int32_t plainBytes;
  };

  //! Works out the key fields of the index; at First.
  void PlanKey();
  //! Searches the index with the outer record's join values on the leading
  //! index fields that are join columns, then keeps the hits that also agree
  //! in the other join columns and for which the condition holds with the
  //! current outer record. True when some hit is kept. An outer record
  //! whose key an earlier probe searched, over a store unchanged since,
  //! takes that search's hits without a search.
  bool Probe(XiDbRecordImp& outerRecord);
  //! The stored bytes of the outer record's join values, each after its length, into key_.
  bool EncodeKey(XiDbRecordImp& outerRecord);
  //! A searched key in keptKeys_ and its hits in keptHits_; length 0: a free slot.
  struct KeptSearch {
    uint64_t hash;
    uint32_t keyAt;
    uint32_t keyLength;
    uint32_t hitsAt;
    uint32_t hitCount;
  };
  //! Drops every kept search.
  void ForgetSearches();
  //! The kept search of probeKey_ (whose hash is given), or the free slot where it would go.
  KeptSearch& KeptSlot(uint64_t hash);
  //! Keeps result_ as the hits of probeKey_ in the free slot; the table grows to half full at most.
  void Keep(KeptSearch& slot, uint64_t hash);
  //! The hits of probeKey_ into result_: those kept from an earlier search of it over the store as it
  //! is, else a search's, kept for the next probes of that key. False when the search fails.
  bool FindHits(cdm::Store* store);
  //! Searches the inner index for probeKey_ (every record without key fields) into result_. False
  //! when the search fails.
  bool Search();
  //! The inner key column on the field position, -1 when the field is no join column.
  int32_t JoinColumnOf(int32_t fieldPosition) const;
  XiDbRecord& DeliverMatch(XiDbRecord& record);

  XiDbPipe outerInput_;
  XiHandle<XiDbFileTableImp> innerTable_;
  XiDbIndex innerIndex_;
  int32_t innerPosition_;
  XiDbSortOrder outerOrder_;
  XiDbSortOrder innerOrder_;
  uint8_t outer_;
  XiDbRecordCondition condition_;
  XiDbRecord current_;
  XiTypedArray<XiDbArrayPosition> wanted_{10};
  XiDbStoredFields fields_; //!< the inner records' wanted fields, worked out at First
  CdmVec* result_ = nullptr;           //!< record numbers of the last probe; owned, kept for the next
  CdmVec* scratch_ = nullptr;          //!< one converted value's bytes; owned
  int32_t key_ = -1;                   //!< the store's number of the inner index, found at First
  std::vector<KeyField> keyFields_;    //!< the leading index fields that are join columns
  std::vector<int32_t> indexFields_;   //!< the stored positions of every index field
  std::vector<uint8_t> probeKey_;      //!< the key of this probe: per key field a length, then its bytes
  //! The record numbers each searched key found, while the store stays as it was then: the outer
  //! records of a key seldom come together (an outer input ordered otherwise), so every key's hits
  //! are kept, not the last key's alone, up to kKeptKeys keys. An open-addressed table over two
  //! pools, so that keeping a key costs no allocation of its own.
  std::vector<KeptSearch> kept_;
  std::vector<uint8_t> keptKeys_;
  std::vector<int32_t> keptHits_;
  size_t keptCount_ = 0;
  static constexpr size_t kKeptKeys = 4096;
  //! The store and its change numbers (data, index) the kept searches ran over; no store: none ran.
  const cdm::Store* searchedStore_ = nullptr;
  uint64_t searchedData_ = 0;
  uint64_t searchedIndex_ = 0;
  std::vector<XiDbRecord> matches_;    //!< the kept hits of the last probe, in index order
  int32_t remaining_ = 0;              //!< matches not yet delivered, the last ones of the list
};
