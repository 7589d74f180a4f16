// Keys and indexes of a table.
//
// A key names the fields that identify a record; a table's first key is its
// primary key and every later key is an alternate one. A sequential key is
// numbered on insert by the driver, an identity key by the server (it is
// sequential too). An index gives an order of the table's records; each key
// has an index of its own name made from the key's index fields.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbField.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbTableImp;

class XiDbKeyImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbKeyImp)
public:
  static constexpr int32_t kFieldId = 2026;
  static constexpr int32_t kSequentialId = 2029;
  static constexpr int32_t kIdentityId = 2237;

  //! Construct: not sequential, no identity, no fields.
  XiDbKeyImp(const XiString& name, bool alternate);
  ~XiDbKeyImp() override = default;

  //! ConstructFromReader: a primary key named "Primary" whose fields no
  //! longer allow null; an identity key must have one ShortInt or LongInt
  //! field (messages 2215, 2216), and is made either way.
  static XiHandle<XiDbKeyImp> ReadFrom(XiResNodeReader& reader, XiDbTableImp& table);
  //! ConstructCopy: the fields of the new table at the same positions, ascending.
  static XiHandle<XiDbKeyImp> MakeCopy(const XiDbKeyImp& source, XiDbTableImp& table);

  void AddField(const XiDbIndexField& field) { fields_.Append(field); }
  void SetSequential(bool flag) { sequential_ = flag ? 1 : 0; }
  //! Setting needs exactly one ShortInt or LongInt field; false otherwise.
  bool SetIdentity(bool flag);

  const XiString& GetName() const { return name_; }
  bool IsAlternate() const { return alternate_ != 0; }
  bool IsPrimary() const { return alternate_ == 0; }
  bool IsSequential() const { return sequential_ != 0; }
  bool IsIdentity() const { return identity_ != 0; }
  const XiDbIndexFieldList& GetFields() const { return fields_; }
  int32_t FieldCount() const { return fields_.Count(); }
  XiDbFieldImp* FieldAt(int32_t index) const { return (*fields_.SlotAt(index))->GetField().Get(); }

private:
  bool HasIdentityShape() const;

  XiString name_;
  uint8_t alternate_;
  uint8_t sequential_ = 0;
  uint8_t identity_ = 0;
  XiDbIndexFieldList fields_{10};
};

using XiDbKey = XiHandle<XiDbKeyImp>;

class XiDbIndexImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbIndexImp)
public:
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kFieldId = 2026;
  static constexpr int32_t kDescendingFieldId = 2031;
  static constexpr int32_t kUniqueId = 2032;

  XiDbIndexImp(const XiString& name, bool unique) : name_(name), unique_(unique ? 1 : 0) {}
  ~XiDbIndexImp() override = default;

  //! ConstructFromReader: an index named "Primary" is reported (2117) and kept.
  static XiHandle<XiDbIndexImp> ReadFrom(XiResNodeReader& reader, XiDbTableImp& table);
  //! ConstructCopy: unique copied, fields of the new table, ascending.
  static XiHandle<XiDbIndexImp> MakeCopy(const XiDbIndexImp& source, XiDbTableImp& table);
  //! ConstructFromKey: the key's name, unique, the key's own index fields.
  static XiHandle<XiDbIndexImp> MakeFromKey(const XiDbKeyImp& key);

  //! One order column per index field: the given row, the field's position.
  XiDbSortOrder MakeSortOrder(int32_t rowIndex) const;

  void AddField(const XiDbIndexField& field) { fields_.Append(field); }
  const XiString& GetName() const { return name_; }
  bool IsUnique() const { return unique_ != 0; }
  const XiDbIndexFieldList& GetFields() const { return fields_; }
  int32_t FieldCount() const { return fields_.Count(); }
  const XiDbIndexFieldImp& IndexFieldAt(int32_t index) const { return **fields_.SlotAt(index); }

private:
  XiString name_;
  uint8_t unique_;
  XiDbIndexFieldList fields_{10};
};

using XiDbIndex = XiHandle<XiDbIndexImp>;

namespace xidb {

//! Appends an index field for the named field of the table; an unknown name
//! is reported as an invalid value and skipped.
void ReadIndexField(XiResNodeReader& reader, XiDbTableImp& table, XiDbIndexFieldList& fields,
                    bool descending);
//! Index fields naming the new table's fields at the same positions, ascending.
void CopyIndexFields(const XiDbIndexFieldList& source, XiDbTableImp& table, XiDbIndexFieldList& target);

} // namespace xidb
