// What the units of the network database and the server files share: a
// request to the application server, its reply, and the values of rows.
//
//   request   one composite whose id is the request kind, holding the
//             operation's elements (the database's requests open with 4005,
//             the database's name); sent with the server link's RoundTrip
//   reply     its top-level elements; a first element 4711 carries the
//             server's error text; no reply at all is the empty handle
//   value     one element 4532: a Binary value as binary bytes, any other
//             as an expression that reproduces it (dates as digit texts)
#pragma once

#include "core/XiString.h"
#include "database/model/XiDbRow.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

namespace netdb {

// Element ids shared by the requests.
inline constexpr int32_t kDatabaseNameId = 4005;
inline constexpr int32_t kTableNameId = 4511;
inline constexpr int32_t kValueId = 4532;
inline constexpr int32_t kValuesId = 4531;
inline constexpr int32_t kColumnNameId = 4515;
inline constexpr int32_t kDoneId = 4702;
inline constexpr int32_t kErrorId = 4711;
//! The code of the server's and the link's failures on databases and ranges.
inline constexpr int32_t kCodeServer = 210;
//! The code of the server's failures on table records.
inline constexpr int32_t kCodeTable = 209;
//! No server link for the database (%s: its name).
inline constexpr int32_t kMsgNoLink = 3158;

//! A request being built: the writer stands inside its composite.
class Request {
public:
  explicit Request(int32_t kind);
  //! Opens with 4005: the database's name.
  Request(int32_t kind, const XiString& database);

  XiResNodeWriter& Writer() { return writer_; }
  void Name(int32_t id, const XiString& text);
  void String(int32_t id, const XiString& text);
  void Short(int32_t id, int32_t number);
  void Long(int32_t id, int32_t number);
  void Bool(int32_t id, bool flag);
  void Flag(int32_t id);
  void Binary(int32_t id, const void* bytes, int32_t count);
  void Expression(int32_t id, const XiExpr& expression);
  void Begin(int32_t id);
  void End(int32_t id);
  //! One 4532 element of the value.
  void Value(const XiValue& value);
  //! Sends it through the application; the reply's root, empty without a link or a reply.
  XiResNode Send();

private:
  XiResNodeWriter writer_;
  int32_t kind_;
};

//! The reply's first top-level element; empty when it has none.
XiResNode FirstChild(const XiResNode& reply);
//! True, with the text, when the reply's first element is 4711.
bool IsError(const XiResNode& reply, XiString& text);
//! Whether an element with the id stands at the top level.
bool HasChild(const XiResNode& reply, int32_t id);
//! The last top-level element with the id; empty when none.
XiResNode LastChild(const XiResNode& reply, int32_t id);
//! A value element into the column: binary bytes into a Binary column,
//! an expression evaluated in the context into any other.
void ReadValue(const XiResNode& element, XiDbColumnImp& column, XiExprContextImp& context);

} // namespace netdb
