// The drag-and-drop definition of a run-time control (property 3687): the
// drag condition (3688, may the row under a drag be dragged?) and the drop
// targets (3689, repeatable), tried in order whenever something is dragged
// over the control or dropped on it.
//
// A drop target (XiBrDropTarget) names the table whose rows it accepts (3008,
// resolved when read, "database.table" too) and holds the drop actions
// (3415), the drop effect handed back (3690), the position argument (3691,
// told the drop position), a stored flag (3692), the key-state argument
// (3693, told the held keys on a drop) and the accept actions (3694, run on a
// drag-over; a returned value decides the acceptance). Dragged data matches a
// target when its description names the target's table and the same fields,
// in the same order, letter case aside.
//
// The current drop, process-wide and of the user-interface thread only,
// tells the drop actions what was dropped: the accepting target's table and
// an owned copy of the dragged bytes (the event's data lives only as long as
// the event), with the dropped rows read once into a memory table on demand.
// It stays after a drag-over or a drop until another target answers, or a
// drag-over that finds no target, a drag start, a drag leaving the control
// or the application's end clears it.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbTable.h"
#include "framework/control/XiEventRecords.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class XiExprContextImp;
struct XiBrDraggedTable;

//! One drop target of a definition.
struct XiBrDropTarget {
  XiBrDropTarget() = default;
  //! Field by field; the copy's arguments must be bound again.
  XiBrDropTarget(const XiBrDropTarget& other);
  XiBrDropTarget& operator=(const XiBrDropTarget&) = delete;

  //! Whether dragged rows of the description may be dropped here.
  bool Accepts(const XiBrDraggedTable& dragged) const;

  XiDbTable accepted;                //!< the table whose rows are accepted
  uint8_t dropEffect = 0;            //!< handed back in the event's answer2
  uint8_t stored = 0;                //!< read and copied, not used by a drag
  XiResActionArgument position;      //!< receives the drop position state
  XiResActionArgument keyState;      //!< receives the held keys on a drop
  XiResActionGroup acceptActions;    //!< run on a drag-over
  XiResActionGroup dropActions;      //!< run on a drop
};

class XiBrDropInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrDropInfoImp)
public:
  static constexpr int32_t kConditionId = 3688;
  static constexpr int32_t kTargetId = 3689;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kDropActionsId = 3415;
  static constexpr int32_t kDropEffectId = 3690;
  static constexpr int32_t kPositionId = 3691;
  static constexpr int32_t kStoredId = 3692;
  static constexpr int32_t kKeyStateId = 3693;
  static constexpr int32_t kAcceptActionsId = 3694;

  //! No condition, no targets.
  XiBrDropInfoImp() = default;
  //! Reads the definition at the reader's current composite.
  XiBrDropInfoImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The condition and every target copied (handles shared).
  XiBrDropInfoImp(const XiBrDropInfoImp& other);
  ~XiBrDropInfoImp() override = default;

  XiHandle<XiBrDropInfoImp> Clone() const;
  //! Binds the condition and every target's arguments and actions.
  void Bind(XiExprContextImp& context);
  //! The drag condition's expression; empty when none.
  XiExpr GetDragCondition() const { return condition_.GetExpression(); }
  int32_t GetTargetCount() const { return static_cast<int32_t>(targets_.size()); }
  const XiBrDropTarget& TargetAt(int32_t index) const { return *targets_[static_cast<size_t>(index)]; }

  //! Whether the dragged data may be dropped: the first matching target
  //! answers. The position argument receives !position.
  bool DragOver(XiDragEvent& event, XiExprContextImp& context, bool position = true);
  //! Runs the drop of every matching target.
  void Drop(XiDragEvent& event, XiExprContextImp& context, bool position = true);

  // The current drop.
  //! Sets the accepted table and a copy of the dragged bytes; the rows read before go.
  static void SetCurrentDrop(const XiDbTable& accepted, std::span<const uint8_t> dragged);
  static void ClearCurrentDrop();
  static XiDbTable GetCurrentDropDefinition();
  //! The current drop's rows as a memory table like the accepted one (read
  //! once); empty without a current drop.
  static XiDbTable GetDroppedRows();

  //! The dragged bytes of the event (length word included), bounded by the
  //! length word; empty without data.
  static std::span<const uint8_t> DraggedBytes(const XiDragEvent& event);

private:
  bool ReadTarget(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiResActionArgument condition_;
  std::vector<std::unique_ptr<XiBrDropTarget>> targets_;
};
using XiBrDropInfo = XiHandle<XiBrDropInfoImp>;
