/*
 * Supplies the answers operators inherit, the leaf placeholder, and the hashing and tracing
 * helpers that operators share. Most defaults are empty handles, so a concrete operator overrides
 * just the questions that apply to it. Trace text runs from an operator's Trace through
 * XiDbOptTracePrintf to one process-wide writer.
 */
#include "database/optimizer/XiDbOptOp.h"

#include "core/XiExprTextInfo.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

XI_DEFINE_IDENTITY(XiDbOptOpImp)
XI_DEFINE_IDENTITY(XiDbOptLogicalOpImp)
XI_DEFINE_IDENTITY(XiDbOptPhysicalOpImp)
XI_DEFINE_IDENTITY(XiDbOptItemOpImp)
XI_DEFINE_IDENTITY(XiDbOptLeafOpImp)

namespace {

XiDbOptTraceWriter g_traceWriter = nullptr;

} // namespace

// The value enters a, b and c at different shifts, and the later steps read words that earlier
// ones have just changed, so reordering them changes the result. Chained calls depend on order
// too: 1 then 2 generally hashes differently from 2 then 1.
uint32_t XiDbOptHash(uint32_t value, uint32_t seed) {
  uint32_t a = 0x9e3779b9u + (value << 8);
  uint32_t b = 0x9e3779b9u + (value << 16);
  uint32_t c = seed + (value << 24);
  a = (a - b - c) ^ (c >> 13);
  b = (b - c - a) ^ (a << 8);
  c = (c - a - b) ^ (b >> 13);
  a = (a - b - c) ^ (c >> 12);
  b = (b - c - a) ^ (a << 16);
  c = (c - a - b) ^ (b >> 5);
  a = (a - b - c) ^ (c >> 3);
  b = (b - c - a) ^ (a << 10);
  c = (c - a - b) ^ (b >> 15);
  return c;
}

XiString XiDbOptIndent(int32_t level) {
  XiString text;
  for (int32_t step = 0; step < level; ++step)
    text += "  ";
  return text;
}

XiString XiDbOptConditionText(const XiExpr& condition) {
  if (!condition)
    return XiString();
  XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
  return XiString(" ON ") + condition->GetText(textInfo).GetText();
}

void XiDbOptSetTraceWriter(XiDbOptTraceWriter writer) { g_traceWriter = writer; }

XiDbOptTraceWriter XiDbOptGetTraceWriter() { return g_traceWriter; }

void XiDbOptTracePrintf(const char* format, ...) {
  if (!g_traceWriter)
    return;
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf uses up the argument list it reads, so the measuring pass runs on a copy and the
  // original stays whole for the writing pass.
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) {
    va_end(arguments);
    return;
  }
  // The measured length leaves out the terminating null: a leaf with index 3 at level 1 measures 9
  // characters and gets a buffer of 10.
  std::vector<char> line(static_cast<size_t>(length) + 1);
  std::vsnprintf(line.data(), line.size(), format, arguments);
  va_end(arguments);
  // The buffer is freed when this function returns, so a writer that keeps the text must copy it.
  g_traceWriter(line.data());
}

XiDbOptGroup XiDbOptOpImp::GetLeafGroup() const { return XiDbOptGroup(); }

bool XiDbOptOpImp::Equals(const XiDbOptOpImp& other) const { return other.ClassId() == ClassId(); }

bool XiDbOptOpImp::ReadsRow(int32_t rowIndex) const { return false; }

XiDbOptLogicalProp XiDbOptOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  return XiDbOptLogicalProp();
}

XiDbOptCost XiDbOptOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const {
  return XiDbOptCost();
}

XiDbOptPhysicalProp XiDbOptOpImp::GetDeliveredOrder() const { return XiDbOptPhysicalProp(); }

// Leaves possible as the caller set it. The optimize-inputs task starts it at false, so a physical
// operator with inputs that keeps this default counts as unable to deliver.
XiDbOptPhysicalProp XiDbOptOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                     const XiDbOptLogicalProp& inputProps, int32_t input,
                                                     bool& possible) const {
  return XiDbOptPhysicalProp();
}

XiDbPipe XiDbOptOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                  const XiDbOptGroupList& inputs) const {
  return XiDbPipe();
}

XiExpr XiDbOptOpImp::MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const {
  return XiExpr();
}

bool XiDbOptItemOpImp::IsCoveredBy(const XiDbOptLogicalPropImp& props) const { return true; }

bool XiDbOptItemOpImp::ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex, const XiDbOptGroupList& inputs) const {
  return false;
}

XiDbOptLeafOpImp::XiDbOptLeafOpImp(int32_t index) : XiDbOptOpImp(0), index_(index) {}

XiDbOptLeafOpImp::XiDbOptLeafOpImp(int32_t index, const XiDbOptGroup& group)
    : XiDbOptOpImp(0), index_(index), group_(group) {}

XiDbOptLeafOpImp::~XiDbOptLeafOpImp() = default;

XiDbOptGroup XiDbOptLeafOpImp::GetLeafGroup() const { return group_; }

XiDbOptOp XiDbOptLeafOpImp::Clone() const { return XiDbOptOp(new XiDbOptLeafOpImp(index_, group_)); }

// The base check must come first, because it makes the cast valid. GetHash is 0 whatever the index
// and group, so the hash cannot separate two leaves.
bool XiDbOptLeafOpImp::Equals(const XiDbOptOpImp& other) const {
  if (!XiDbOptOpImp::Equals(other))
    return false;
  const auto& leaf = static_cast<const XiDbOptLeafOpImp&>(other);
  return group_.Equals(leaf.group_) && index_ == leaf.index_;
}

void XiDbOptLeafOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sLeaf[%d]", XiDbOptIndent(level).GetText(), index_);
}
