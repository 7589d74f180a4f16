/*
 * Builds a request as a tree of elements in a message writer, sends it through the current server
 * link and offers lookups in the reply. A Request is used once: the constructor opens the outer
 * composite, the element methods add to whatever composite is open, and Send closes the outer one.
 * Only composites take a matching End; the other elements are begun and given their value at once.
 */
#include "client/netdb/XiBrNetworkRequest.h"

#include "client/link/KRMessageNodes.h"
#include "client/netdb/XiBrServerLink.h"
#include "core/XiBlob.h"

namespace netdb {

Request::Request(int32_t kind) : writer_(krlink::NewMessage()), kind_(kind) {
  (void)writer_.Begin(kind, XiResKind::Composite);
}

Request::Request(int32_t kind, const XiString& database) : Request(kind) { Name(kDatabaseNameId, database); }

void Request::Name(int32_t id, const XiString& text) {
  (void)writer_.Begin(id, XiResKind::Name);
  (void)writer_.AddValue(XiValue::InitFromString(text));
}

void Request::String(int32_t id, const XiString& text) {
  (void)writer_.Begin(id, XiResKind::String);
  (void)writer_.AddValue(XiValue::InitFromString(text));
}

// The number is cut to 16 bits, so callers must stay within -32768 to 32767.
void Request::Short(int32_t id, int32_t number) {
  (void)writer_.Begin(id, XiResKind::Short);
  (void)writer_.AddValue(XiValue::InitFromShort(static_cast<int16_t>(number)));
}

void Request::Long(int32_t id, int32_t number) {
  (void)writer_.Begin(id, XiResKind::Long);
  (void)writer_.AddValue(XiValue::InitFromLong(number));
}

void Request::Bool(int32_t id, bool flag) {
  (void)writer_.Begin(id, XiResKind::Bool);
  (void)writer_.AddValue(XiValue::InitFromBool(flag ? 1 : 0));
}

void Request::Flag(int32_t id) { (void)writer_.Begin(id, XiResKind::TextOnly); }

void Request::Binary(int32_t id, const void* bytes, int32_t count) {
  (void)writer_.Begin(id, XiResKind::Binary);
  (void)writer_.SetBinary(XiBlob(new XiBlobImp(count, bytes)));
}

void Request::Expression(int32_t id, const XiExpr& expression) {
  (void)writer_.Begin(id, XiResKind::Expression);
  (void)writer_.SetExpression(expression);
}

void Request::Begin(int32_t id) { (void)writer_.Begin(id, XiResKind::Composite); }

void Request::End(int32_t id) { (void)writer_.End(id); }

void Request::Value(const XiValue& value) { writer_.WriteValueElement(kValueId, value); }

// Closes the composite the constructor opened, so inner composites must be ended before this and
// nothing can be added afterwards.
XiResNode Request::Send() {
  (void)writer_.End(kind_);
  const XiResource reply = XiBrServerLink::CurrentRoundTrip(writer_.GetRoot());
  return reply ? reply->GetRoot() : XiResNode();
}

XiResNode FirstChild(const XiResNode& reply) {
  return reply && reply->ChildCount() > 0 ? reply->ChildAt(0) : XiResNode();
}

// Looks at the first element alone, and leaves the text untouched when it returns false.
bool IsError(const XiResNode& reply, XiString& text) {
  const XiResNode first = FirstChild(reply);
  if (krlink::IdOf(first) != kErrorId)
    return false;
  text = krlink::TextOf(first);
  return true;
}

bool HasChild(const XiResNode& reply, int32_t id) { return krlink::ChildWithId(reply, id).IsSet(); }

XiResNode LastChild(const XiResNode& reply, int32_t id) {
  // Walks backwards so that the last match wins: with ids 4532, 4702, 4532 it returns index 2. A
  // missing reply starts at -1 and skips the loop.
  for (int32_t index = reply ? reply->ChildCount() - 1 : -1; index >= 0; --index) {
    if (krlink::IdOf(reply->ChildAt(index)) == id)
      return reply->ChildAt(index);
  }
  return XiResNode();
}

void ReadValue(const XiResNode& element, XiDbColumnImp& column, XiExprContextImp& context) {
  const XiValue value = column.GetValue();
  // The column's present value decides how the element is read, not the element itself. A column
  // without a value object therefore takes the expression path, even when its element holds bytes.
  if (value && value->GetTypeCode() == XiTypeCode::Binary) {
    value->SetBlob(element->GetBinary());
    return;
  }
  column.AssignFromExpression(element->GetExpression(), context);
}

} // namespace netdb
