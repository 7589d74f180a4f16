// Definition sets: resources that hold several named import and export
// definitions. The application registers one set per resource its settings
// name (property 3888) while it opens its project; a run then asks for one
// definition by set and definition name and gets a small resource of its own
// built for it: a "DatabaseImport" (2093) root for an import definition (and
// for elements 2150), a "DatabaseExport" (2193) root for an export
// definition, the definition element as its first child and, when the set has
// an argument (2095), that argument as the second.
//
// Set names compare without regard to case, definition names with regard to
// it: one set may hold an import definition Orders and an export definition
// orders. The sets live until ClearDefinitionSets (the application's
// shutdown); each entry keeps its element, so the set's tree stays readable.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <map>
#include <string>

class XiResVariableContextImp;

struct XiDbImportExportDefinitionEntry {
  XiString name;
  XiResNode element; //!< where the definition is read again when it is built
  int32_t kind = 0;  //!< the element's property id: 2093, 2098 or 2150
};

struct XiDbImportExportDefinitionSet {
  //! The elements of a set: an import definition, an export definition, the
  //! third kind (built under an import root) and the set's argument.
  static constexpr int32_t kImportId = 2093;
  static constexpr int32_t kExportId = 2098;
  static constexpr int32_t kOtherImportId = 2150;
  static constexpr int32_t kArgumentId = 2095;
  static constexpr int32_t kNameId = 2011;
  //! The roots of the built resources.
  static constexpr int32_t kImportRootId = 2093;
  static constexpr int32_t kExportRootId = 2193;

  XiString name; //!< of the resource the set was read from
  std::map<std::string, XiDbImportExportDefinitionEntry> entries; //!< by name, case-sensitive
  uint8_t loading = 0;
  uint8_t building = 0;
  XiResActionArgument argument; //!< empty when the set has none
};

//! Reads a set named so from the reader (standing before the resource's
//! first element) and appends it to the list of sets.
void RegisterDefinitionSet(XiResNodeReader& reader, const XiString& name);
//! Reads the elements of the set's resource into the set.
void ReadDefinitionSet(XiDbImportExportDefinitionSet& set, XiResNodeReader& reader);
//! Reads the definition element the reader stands on as an entry of the set:
//! only its name is read now. A nameless or repeated one is reported through
//! the reader and dropped.
void ReadDefinitionEntry(XiDbImportExportDefinitionSet& set, XiResNodeReader& reader);
//! Destroys every set.
void ClearDefinitionSets();
//! The first registered set of the name (ignoring case), or null.
XiDbImportExportDefinitionSet* FindDefinitionSet(const XiString& setName);
//! The resource built for the definition of the first set of the name; empty
//! when there is no such set or definition.
XiResource FindDefinitionResource(const XiString& setName, const XiString& definitionName,
                                  XiResVariableContextImp* schema);
//! The resource of the set's definition of the name; empty when there is
//! none, or while the set is being read or built (a definition that asks for
//! another of its own set while it is read).
XiResource BuildDefinitionResource(XiDbImportExportDefinitionSet& set, const XiString& definitionName,
                                   XiResVariableContextImp* schema);
