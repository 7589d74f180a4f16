// Aggregate columns of aggregate views and queries: SUM, AVG, MIN, MAX and
// COUNT (with DISTINCT) over an argument expression, read from and written
// back to view definitions, typed, turned into SQL select items and given a
// column each in the result row of an aggregate view.
//
//   aggregate list ──> aggregate: name (the result column), kind, argument
//                                  (bound), argument as read, SQL override
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbRowImp;
class XiExprContextImp;
class XiExprTextInfoImp;
class XiResNodeWriter;

class XiDbAggregateImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbAggregateImp)
public:
  //! Aggregate kinds.
  static constexpr int32_t kSum = 0;
  static constexpr int32_t kAverage = 1;
  static constexpr int32_t kMinimum = 2;
  static constexpr int32_t kMaximum = 3;
  static constexpr int32_t kCount = 4;
  //! Property ids of an aggregate definition.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kArgumentId = 2102;
  static constexpr int32_t kDistinctId = 2186;
  static constexpr int32_t kArgumentTextId = 2191;
  //! Element ids by kind.
  static constexpr int32_t kSumId = 2140;
  static constexpr int32_t kAverageId = 2141;
  static constexpr int32_t kMinimumId = 2109;
  static constexpr int32_t kMaximumId = 2142;
  static constexpr int32_t kCountId = 2143;

  //! Distinct is kept for COUNT only.
  XiDbAggregateImp(const XiString& name, int32_t kind, const XiExpr& argumentSource, const XiExpr& argument,
                   bool distinct);
  //! Reads the aggregate of the kind from the reader's current composite;
  //! the argument is bound in the context (empty when binding fails). The
  //! handle holds the aggregate while it reads.
  static XiHandle<XiDbAggregateImp> ReadFrom(int32_t kind, XiResNodeReader& reader, XiExprContextImp& context);
  ~XiDbAggregateImp() override = default;

  //! The element of the kind with its name, its bound argument and, for a
  //! distinct COUNT, the distinct flag; nothing for an unknown kind.
  void WriteProperties(XiResNodeWriter& writer) const;
  //! "SUM(price*qty)", "COUNT(DISTINCT x)", "COUNT(*)"; empty without an argument.
  XiString GetSqlText(XiExprTextInfoImp& textInfo) const;
  //! LongInt for COUNT or without an argument, Double for AVG, else the argument's.
  XiTypeCode GetResultTypeCode() const;
  //! Adds the result column to the row unless it has one of the name.
  void AddResultColumn(XiDbRowImp& row) const;
  //! The element id of an aggregate kind, 0 for none.
  static int32_t ElementIdOf(int32_t kind);
  //! The aggregate kind an element id stands for, -1 for none.
  static int32_t KindOfElement(int32_t elementId);

  const XiString& GetName() const { return name_; }
  int32_t GetKind() const { return kind_; }
  const XiExpr& GetArgument() const { return argument_; }
  //! The SQL statement builder puts the argument's SQL form in its place.
  void SetArgument(const XiExpr& argument) { argument_ = argument; }
  bool IsDistinct() const { return distinct_ != 0; }
  const XiString& GetArgumentText() const { return argumentText_; }
  void SetArgumentText(const XiString& text) { argumentText_ = text; }
  const XiExpr& GetArgumentSource() const { return argumentSource_; }

private:
  void ReadProperty(XiResNodeReader& reader, XiExprContextImp& context);
  //! The type of a result column without a typed argument.
  XiValueType MakeResultDomain() const;

  XiString name_;
  int32_t kind_;
  XiExpr argument_;
  uint8_t distinct_ = 0;
  XiString argumentText_;
  XiExpr argumentSource_;
};

using XiDbAggregate = XiHandle<XiDbAggregateImp>;

class XiDbAggregateListImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbAggregateListImp)
public:
  XiDbAggregateListImp() = default;
  ~XiDbAggregateListImp() override = default;

  void Add(const XiDbAggregate& aggregate) { aggregates_.Append(aggregate); }
  //! Each aggregate's properties, in list order.
  void WriteProperties(XiResNodeWriter& writer) const;

  int32_t Count() const { return aggregates_.Count(); }
  const XiDbAggregate& At(int32_t index) const { return *aggregates_.SlotAt(index); }
  XiTypedArrayIter<XiDbAggregate> GetIterator() { return XiTypedArrayIter<XiDbAggregate>(aggregates_); }

private:
  XiTypedArray<XiDbAggregate> aggregates_{10};
};

using XiDbAggregateList = XiHandle<XiDbAggregateListImp>;
