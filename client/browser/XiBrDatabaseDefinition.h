// A database definition of the application: the database element of a
// resource that names a schema ("DatabaseSchema" resource), the kind of
// database to make of it, the texts with which it is opened and the flags
// given to the database. The context that read it owns it; the database
// made from it is shared through a handle.
#pragma once

#include "core/XiString.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>

class XiBrApplication;
class XiBrContextImp;

class XiBrDatabaseDefinition {
public:
  //! Property ids of a database element.
  static constexpr int32_t kNameId = 3057;
  static constexpr int32_t kFirstTextId = 3058;
  static constexpr int32_t kSecondTextId = 3310;
  static constexpr int32_t kThirdTextId = 3258;
  static constexpr int32_t kKindId = 3222;
  static constexpr int32_t kSecondNameId = 3431;
  static constexpr int32_t kThirdNameId = 3041;
  static constexpr int32_t kDefaultId = 3059;
  static constexpr int32_t kExclusiveId = 3988;
  static constexpr int32_t kOpenFlagId = 3474;
  static constexpr int32_t kHiddenId = 2206;
  static constexpr int32_t kFlag3921Id = 3921;
  static constexpr int32_t kFourthTextId = 2011;
  static constexpr int32_t kDialectId = 3490;
  //! The schema resource's type.
  static constexpr int32_t kSchemaType = 2192;
  static constexpr const char* kSchemaTypeName = "DatabaseSchema";
  //! Database kinds of the registry.
  static constexpr int32_t kKindPlain = 0;
  static constexpr int32_t kKindFileOptimizer = 1;
  static constexpr int32_t kKindOdbc = 2;
  static constexpr int32_t kKindNetwork = 5;
  static constexpr int32_t kKindUnresolved = 7;
  static constexpr int32_t kKindFile = 9;

  //! Texts empty, kind 0, flags 0 but the open flag.
  XiBrDatabaseDefinition() = default;
  //! A definition of the name holding the database.
  XiBrDatabaseDefinition(const XiDbDatabase& database, const XiString& name);
  ~XiBrDatabaseDefinition();
  XiBrDatabaseDefinition(const XiBrDatabaseDefinition&) = delete;
  XiBrDatabaseDefinition& operator=(const XiBrDatabaseDefinition&) = delete;

  //! A definition read from the reader's current database element.
  static std::unique_ptr<XiBrDatabaseDefinition> ReadFrom(XiResNodeReader& reader);
  //! Makes the database of the schema the name selects, registers its domains
  //! with the application's context and gives it the definition's flags;
  //! nothing without a schema (3086 when no database could be made).
  void Open(XiBrApplication& application, XiBrContextImp& context);
  //! The schema resource the definition's name selects; empty without one.
  XiResource FindSchema(XiBrApplication& application) const;
  //! Gives the database its open flag and opens it through the application
  //! when the first text names where it lives; false when it cannot.
  bool Connect(XiBrApplication& application);
  //! The opening mode: 0 (open) for ODBC and network databases, else 2 (open or create).
  int32_t OpenMode() const;
  //! Sets the flags of the definition on a database made from it.
  void ApplyFlags(XiDbDatabaseImp& made) const;

  bool IsHidden() const { return hidden != 0; }

  XiString name;
  XiString firstText;
  XiString secondText;
  XiString thirdText;
  int32_t kind = kKindPlain;
  XiString secondName;
  XiString thirdName;
  uint8_t isDefault = 0;
  uint8_t exclusive = 0;
  uint8_t openFlag = 1;
  uint8_t hidden = 0;
  uint8_t dialectVariant = 0;
  uint8_t flag3921 = 0;
  XiString fourthText;
  int32_t dialect = 0;
  XiDbDatabase database;
};
