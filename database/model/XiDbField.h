// Fields of a table definition and the index fields that keys, indexes and
// foreign keys are made of.
//
// A field has a name, an optional stored name (its name in the physical
// table), a value type that is always a domain (a named one of the database,
// or an anonymous one made for the field), flags, texts and an initial value.
// Its position is its index in its table's field list, -1 until a table adds it.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/model/XiDbDomain.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbDatabaseImp;
class XiDbFieldImp;
using XiDbField = XiHandle<XiDbFieldImp>;

class XiDbFieldImp : public XiImp, public XiPooled<XiDbFieldImp, 200> {
  XI_ROOT_IDENTITY(XiDbFieldImp)
public:
  //! Property ids of a field element.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTypeId = 2012;
  static constexpr int32_t kLengthId = 2013;
  static constexpr int32_t kScaleId = 2014;
  static constexpr int32_t kAllowNullId = 2016;
  static constexpr int32_t kDomainId = 2039;
  static constexpr int32_t kHeadingId = 2119;
  static constexpr int32_t kDescriptionId = 2120;
  static constexpr int32_t kInitialValueId = 2170;
  static constexpr int32_t kDisplayWidthId = 2198;
  static constexpr int32_t kHiddenId = 2206;
  static constexpr int32_t kStoredNameId = 2207;

  //! Construct: a field of the type; allow null follows the type's
  //! new-values-start-null flag; domain typed.
  XiDbFieldImp(const XiString& name, const XiValueType& type);
  ~XiDbFieldImp() override = default;

  //! ConstructFromDefinition: reads the field element the reader stands on.
  //! Named domains are looked up in the database, then through the context;
  //! the stored name is checked against the process-wide list unless the
  //! database's mode shares stored names. A field left without a type gets
  //! an anonymous VarString domain (message 2093).
  static XiDbField ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database,
                            XiExprContextImp* context, const XiString& tableName,
                            bool sharedStoredNames);
  //! ConstructCopy: name, type, allow null and hidden of the other field.
  static XiDbField MakeCopy(const XiDbFieldImp& other);

  //! Empties the process-wide list of stored field names (at shutdown).
  static void ResetStoredNameList();

  const XiString& GetName() const { return name_; }
  const XiString& GetStoredName() const { return storedName_; }
  const XiValueType& GetType() const { return type_; }
  bool GetAllowNull() const { return allowNull_ != 0; }
  void SetAllowNull(bool flag) { allowNull_ = flag ? 1 : 0; }
  //! The texts a script may change at run time (in memory only).
  void SetStoredName(const XiString& name) { storedName_ = name; }
  const XiString& GetHeading() const { return heading_; }
  void SetHeading(const XiString& heading) { heading_ = heading; }
  const XiString& GetDescription() const { return description_; }
  void SetDescription(const XiString& description) { description_ = description; }
  const XiValue& GetInitialValue() const { return initialValue_; }
  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  bool IsHidden() const { return hidden_ != 0; }
  bool IsDomainTyped() const { return domainTyped_ != 0; }
  int32_t GetColumnOrdinal() const { return columnOrdinal_; }
  void SetColumnOrdinal(int32_t ordinal) { columnOrdinal_ = ordinal; }
  int32_t GetKind() const { return kind_; }

private:
  XiDbFieldImp() = default;

  bool ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database, XiExprContextImp* context,
                    const XiString& tableName, bool sharedStoredNames);
  void ReadStoredName(XiResNodeReader& reader, const XiString& tableName, bool sharedStoredNames);
  void ReadDomain(XiResNodeReader& reader, XiDbDatabaseImp* database, XiExprContextImp* context);
  void ReadType(XiResNodeReader& reader);
  void ReadSize(XiResNodeReader& reader, int32_t propertyId);
  void ReadInitialValue(XiResNodeReader& reader);
  //! Gives a field without a type its anonymous domain.
  void EnsureType();
  //! EnsureType, with message 2093 when the field had none.
  void EnsureTypeReported(XiResNodeReader& reader);

  XiString name_;               //!< 2011
  XiString storedName_;         //!< 2207; empty: the name
  XiValueType type_;            //!< a domain
  uint8_t allowNull_ = 1;       //!< 2016
  XiString heading_;            //!< 2119
  XiString description_;        //!< 2120
  XiValue initialValue_;        //!< 2170, or the named domain's default
  int32_t kind_ = 0;            //!< no operation reads it
  int32_t position_ = -1;       //!< index in the table's field list
  uint8_t hidden_ = 0;          //!< 2206
  uint8_t domainTyped_ = 0;     //!< length, scale and width may not be set
  int32_t columnOrdinal_ = -1;  //!< ordinal in the physical table
};

//! One element of a key, an index or a foreign key.
class XiDbIndexFieldImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbIndexFieldImp)
public:
  XiDbIndexFieldImp(const XiDbField& field, bool descending)
      : field_(field), descending_(descending ? 1 : 0) {}
  ~XiDbIndexFieldImp() override = default;

  const XiDbField& GetField() const { return field_; }
  bool IsDescending() const { return descending_ != 0; }

private:
  XiDbField field_;
  uint8_t descending_;
};

using XiDbIndexField = XiHandle<XiDbIndexFieldImp>;
using XiDbIndexFieldList = XiTypedArray<XiDbIndexField>;
