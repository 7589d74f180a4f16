// Type and variable declarations: the value-type properties that a named type,
// a variable, a function argument or a function result carries in its
// resource node (the script runtime's variable and argument readers hand them
// to ReadValueTypeProperty), the reading of named type definitions into a
// scope, and the element writer through which a scope writes its variables
// back as resource elements.
//
// A declaration is a composite whose children say, in this order of effect:
//
//   1005 keyword  type keyword     makes a new unnamed type of that code
//   1006 short    length           characters, digits or element count
//   1039 short    scale            decimals
//   1041 short    array dimension  wraps the type (or its innermost array)
//   1004 name     type name        type definitions only, once a type exists
//
// Every problem is reported through the node reader (code 101, with the
// element's place) and reading goes on with the next child.
#pragma once

#include "core/XiError.h"
#include "core/XiResElementWriter.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

namespace XiResDeclaration {

//! Property ids of declarations.
inline constexpr int32_t kNameId = 1004; //!< the name of a type or a variable
inline constexpr int32_t kTypeKeywordId = 1005;
inline constexpr int32_t kLengthId = 1006;
inline constexpr int32_t kScaleId = 1039;
inline constexpr int32_t kDimensionId = 1041;

//! The type code of a type keyword's number; false for a number that names
//! no type (none names Array or Object).
bool TypeCodeOfKeyword(int32_t keyword, XiTypeCode& code);

} // namespace XiResDeclaration

//! Reads the reader's current child when it is a value-type property (1005,
//! 1006, 1039 or 1041) into the type, and answers true, also when the value
//! was refused and reported. Any other child: false, nothing touched.
bool ReadValueTypeProperty(XiResNodeReader& reader, XiValueType& type);

//! Reads one named type definition from the reader's current child (a
//! composite) into the scope's types. A refused or duplicate type is
//! reported and not added.
void ReadTypeDefinition(XiResVariableContextImp& scope, XiResNodeReader& reader);

//! The element writer through which a scope writes its variables into a node
//! writer. A keyword element takes only a keyword of its definition: a number
//! that names none (the text form would write it without a name) or does not
//! fit the 16 bits keywords travel in, and a name that is none of its
//! keywords, are refused and reported to the sink (message 602, code 101).
class XiResDeclarationWriter : public XiResElementWriter {
public:
  XiResDeclarationWriter(XiResNodeWriter& writer, const XiError& sink) : writer_(writer), sink_(sink) {}
  ~XiResDeclarationWriter() = default;

  [[nodiscard]] bool BeginById(int32_t propertyId) override;
  [[nodiscard]] bool AddValue(const XiValue& value) override;
  bool End(int32_t propertyId) override;

private:
  void ReportInvalid(const XiString& valueText, const XiString& label);

  XiResNodeWriter& writer_; //!< builds the tree
  XiError sink_;            //!< receives the refusals
};
