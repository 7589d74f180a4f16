// The row argument of the browser's actions: the name of one of the current
// rows that browser contexts keep for their windows (a row group, known by the
// name of its access row 0, with an optional view), bound when the action is
// bound. Copies start unbound. Showing a record in the row (AssignAccessRow)
// keeps the row's saved values in step and lets the controls that show the row
// redisplay it.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiBrContextImp;
class XiExprContextImp;

class XiBrRowArgument {
public:
  static constexpr int32_t kMsgNoRow = 2029;             //!< %s: the name, code 101
  static constexpr int32_t kMsgRowWithoutTable = 3028;   //!< %s: the row's name
  static constexpr int32_t kMsgIncompatibleRows = 3255;  //!< %s %s: the row's name, the list row's name

  XiBrRowArgument() = default;
  //! The name and the error reference; unbound.
  XiBrRowArgument(const XiBrRowArgument& other);
  XiBrRowArgument& operator=(const XiBrRowArgument&) = delete;

  //! The element's name value and its error reference.
  void ReadFromNode(XiResNodeReader& reader);
  void Set(const XiString& name, const XiError& errorReference);
  //! The current row group of the name in the first browser context of the chain that has one,
  //! its view from the same context; 2029 when none has it and report is set. A bound row group
  //! stays: Rebind looks again.
  void Bind(XiExprContextImp& context, bool report);
  void Rebind(XiExprContextImp& context);

  XiDbRowGroup GetRowSource() const { return rowGroup_; }
  //! The row group's access row 0; empty when unbound.
  XiDbAccessRow GetFirstRow() const;
  XiDbRow GetMainRow() const { return rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow(); }
  XiDbView GetView() const { return view_; }
  //! The context where the last binding stopped (not counted); null before.
  XiBrContextImp* GetContext() const { return context_; }
  const XiString& GetName() const { return name_; }

  //! The row takes over the record of the access row, its dependents follow, the values become
  //! its saved values and the controls showing the row redisplay. Nothing when unbound.
  void AssignAccessRow(const XiDbAccessRowImp& accessRow);
  //! For a bound row without a table of its own, against the first access row of a list's rows:
  //! 3028 when that one has a table, 3255 when neither has one and their records differ in kind.
  //! False after 3255 (the list cannot show the row); true otherwise, also after 3028.
  bool CheckTablelessRowAgainst(const XiDbRowGroup& listRows) const;
  //! Reports the text with code 101 through the error reference.
  void ReportError(const XiString& text) const;

private:
  XiString name_;
  XiDbRowGroup rowGroup_;
  XiBrContextImp* context_ = nullptr;
  XiDbView view_;
  XiError errorReference_;
};
