// The plans a file database keeps for the queries its ranges open again.
//
// A search of the optimizer costs far more than a small query's walk of its
// index range, and a window or a script opens the same range over and over.
// The database keeps the search spaces of its last few queries whose access
// rows all read build-2 tables of the database, and hands a search space back
// for a query that is the same in every part the search reads:
//
//   access rows each reads the same table object as the kept query's row
//               at its place, with the same number of columns (the group
//               itself is not held: a kept search reads none, and any group
//               of that shape gives the search the same columns)
//   query tree  the same operators in the same places, constants of the
//               same types; other constants serve when every pair of them
//               compares as the kept pair does (the search reads constants
//               only through such comparisons, so it would choose the same
//               plan), and the plan is then built with them in the kept
//               constants' places
//   grouping    the same group columns and aggregates of the same kinds
//               over the same columns; the plan is then built with the
//               query's own group order and aggregates in the kept ones'
//               places, since the aggregates' arguments are bound to the
//               columns of the rows of the query that made them and the
//               result columns take their names (the kept ones would total
//               another query's rows)
//   order       the same required order
//   indexes     the same index objects of every table, and neither a
//               table's index entries nor the store's definitions changed
//               since: the costs rest on the record counts and the plans on
//               the indexes
//   search      the same task limit
//
// The search space is only read after its search: every open builds fresh
// pipes from its winner, so the records always come from the store. The
// search's table reads hold the table, so the database (which holds its
// tables) keeps the cache and clears it when it closes.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbKey.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptProps.h"

#include <cstdint>
#include <vector>

class XiDbFileTableImp;

class XiDbCDM2PlanCache {
public:
  //! What a search rests on, beside the table's index entries and definitions.
  struct Query {
    const XiDbRowGroup* rowGroup = nullptr;
    const XiDbOptExpr* tree = nullptr;
    const XiDbOptPhysicalProp* required = nullptr;
  };

  //! Whether a search of the query may be kept: a tree over access rows of build-2 tables of the
  //! table's database, the first reading the table.
  static bool MayKeep(const XiDbFileTableImp& table, const Query& query);
  //! The kept search space of the query, empty when none is kept for it now;
  //! values then maps the kept search's constants, aggregate lists and group
  //! orders to the query's where they differ.
  XiDbOptSearchSpace Find(const Query& query, XiDbOptValueMap& values);
  //! Keeps the finished search of the query in place of the oldest one past kKept.
  void Keep(const Query& query, const XiDbOptSearchSpace& space);
  //! Drops every kept search (the database closes).
  void Clear() { entries_.clear(); }
  //! Drops the kept searches that read the table (it closes).
  void Forget(const XiDbFileTableImp& table);

  //! The number of searches a database keeps.
  static constexpr size_t kKept = 8;

private:
  //! A table the search reads at one access row, in the state the search rests on.
  struct Table {
    const XiDbFileTableImp* table = nullptr; //!< not counted, only compared: a closing table drops its entries
    int32_t columnCount = 0;                 //!< of the access row's row
    uint64_t keyChanges = 0;
    std::vector<XiDbIndex> indexes;
  };
  struct Entry {
    std::vector<Table> tables; //!< by access row
    XiDbOptExpr tree;
    XiDbOptPhysicalProp required;
    uint64_t definitionChanges = 0;
    int64_t taskLimit = 0;
    XiDbOptSearchSpace space;
  };

  //! The state of the tables of the group's access rows; false when one is no
  //! build-2 table of the database or has no open store.
  static bool TableState(const XiDbRowGroupImp& group, Entry& state);
  //! The same tables at the same access rows, in the same state.
  static bool SameTables(const Entry& entry, const Entry& state);
  //! A table of the entry has changed records, or the store's definitions changed.
  static bool IsStale(const Entry& entry, const Entry& state);
  static bool Matches(const Entry& entry, const Entry& state, const Query& query, XiDbOptValueMap& values);

  std::vector<Entry> entries_; //!< the newest last
};
