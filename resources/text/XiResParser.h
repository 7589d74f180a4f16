// The text-form parser: the layer above the tokens of XiResCharStreamImp. Its
// operations (ParseResource, ParseNamedArguments, SkipPropertyValue,
// SkipToCloser) are members of the character stream, declared there; this
// header holds the numbers they work with.
//
// Grammar, as ParseResource reads it one property per call:
//
//   content    := property* ("}" closes the composite, or the end at depth 0)
//   property   := name "(" value ")"          a value property (kinds 0, 2-10)
//               | name "{" content "}"        a composite (kind 1)
//               | IncludeResource "(" name ")"  under any composite without one
//               | call "{" argument* "}"      a call statement, where allowed
//   argument   := name "(" expression ")"
//
// The parser is a pull parser: the children of a composite come from later
// calls made with its definition; `depth` counts the composites opened by "{"
// and not yet closed, `halted` ends the reading for good.
#pragma once

#include <cstdint>

namespace XiResParser {

//! Properties the parser knows by id.
inline constexpr int32_t kIncludeResourceId = 1101; //!< made on the spot when the schema lacks it
inline constexpr int32_t kActionGroupId = 1043;     //!< call statements may stand under it
inline constexpr int32_t kCallStatementId = 1045;   //!< the statement that carries a call
inline constexpr int32_t kDoStatementId = 1002;     //!< the statement used when 1045 is absent

//! Composites open at once, at most; a deeper "{" halts the reading (message
//! 620), so the reading loop's recursion over nested composites stays bounded.
inline constexpr int32_t kMaxDepth = 256;
//! Call argument blocks nested inside each other's arguments, at most.
inline constexpr int32_t kMaxCallNesting = 64;

//! Error codes of the parser's reports.
inline constexpr int32_t kContentError = 101; //!< a content error in the text
inline constexpr int32_t kCannotGoOn = 107;   //!< the text cannot be read on

} // namespace XiResParser
