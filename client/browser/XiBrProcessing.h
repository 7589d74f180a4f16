// Row processing scripts of browser tables: a script that runs before a row
// of the table is inserted, updated or deleted (an integrity rule, which may
// change the row about to be written) or after the change was written (the
// post-change processing, which sees the rows and changes nothing written).
// Each runs its action block in a private browser context below the
// application's, where the row concerned, the stored row of an update and a
// kind variable (0 insert, 1 update, 2 delete) are declared as the
// definition names them.
#pragma once

#include "client/browser/XiBrContext.h"
#include "database/model/XiDbDomain.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <string>
#include <vector>

//! What both processing kinds read from their element and build at bind time.
struct XiBrProcessingScript {
  //! Property ids of a processing element.
  static constexpr int32_t kOnInsertId = 3924;
  static constexpr int32_t kOnUpdateId = 3925;
  static constexpr int32_t kOnDeleteId = 3926;
  static constexpr int32_t kFieldGroupId = 3927;
  static constexpr int32_t kRowNameId = 3148;
  static constexpr int32_t kOldRowNameId = 3928;
  static constexpr int32_t kKindVariableId = 3929;
  static constexpr int32_t kFlagVariableId = 3930;
  static constexpr int32_t kActionsId = 3294;
  static constexpr int32_t kFieldId = 3002;

  //! Reads one property of the element; false when it is not one of these.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& actionScope, bool rule);
  //! Makes the context, the variables and the row groups, and binds the actions.
  void Bind(XiDbTableImp& table, bool rule);
  //! Loads the rows, sets the variables and runs the actions; the rule then
  //! copies what the script assigned back into the first row.
  void Run(int32_t kind, bool flag, XiDbRowImp* first, XiDbRowImp* second, bool copyBack);

  uint8_t onInsert = 0;
  uint8_t onUpdate = 0;
  uint8_t onDelete = 0;
  std::vector<std::vector<XiString>> fieldGroups; //!< the rule's groups of fields (3927)
  XiString rowName;
  XiDbRowGroup rowGroup;
  XiString oldRowName;
  XiDbRowGroup oldRowGroup;
  XiString kindVariableName;
  XiResVariable kindVariable;
  XiString flagVariableName;
  XiResVariable flagVariable;
  XiResActionGroup actions;
  XiBrContext context;
};

class XiBrComplexProcessingImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiBrComplexProcessingImp, XiDbIntegrityCheckImp)
public:
  //! The rule's id among the integrity makers.
  static constexpr int32_t kId = 3931;

  //! Read from the reader's current element (a composite) for the table.
  XiBrComplexProcessingImp(XiResNodeReader& reader, XiDbTableImp& table);
  ~XiBrComplexProcessingImp() override = default;

  //! The rule maker registered under kId.
  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);

  //! This rule when the name read from 2011 equals the given one ignoring case.
  XiDbIntegrityCheck FindByName(const XiString& name) override;
  bool Prepare() override;
  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool CheckDelete(XiDbTableImp& table, XiDbRowImp& row) override;

  const XiBrProcessingScript& GetScript() const { return script_; }

private:
  //! A field group fires when every field is in both rows and changed.
  bool AnyGroupFires(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) const;

  XiBrProcessingScript script_;
  XiString ruleName_;   //!< property 2011
  XiDbTableImp* table_; //!< not counted: the table owns its rule
};

class XiBrPostChangeProcessingImp : public XiDbPostChangeProcessingImp {
  XI_CHAINED_IDENTITY(XiBrPostChangeProcessingImp, XiDbPostChangeProcessingImp)
public:
  //! Read from the reader's current element; the actions are read in the context.
  XiBrPostChangeProcessingImp(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);
  ~XiBrPostChangeProcessingImp() override = default;

  //! The database layer's one maker of post-change processing.
  static XiDbPostChangeProcessing Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);
  //! Read from the rest of the composite the reader is inside (the application
  //! definition's element, whose first child named the table).
  static XiDbPostChangeProcessing MakeFromRest(XiResNodeReader& reader, XiDbTableImp& table,
                                               XiExprContextImp* context);

  bool Prepare() override;
  bool AfterInsert(XiDbRowImp& row) override;
  bool AfterUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool AfterDelete(XiDbRowImp& row) override;

  const XiBrProcessingScript& GetScript() const { return script_; }

private:
  struct InsideElement {};
  XiBrPostChangeProcessingImp(InsideElement, XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);
  void ReadChildren(XiResNodeReader& reader, XiExprContextImp* context);

  XiBrProcessingScript script_;
  XiDbTableImp* table_; //!< not counted: the table owns its processing
};
