// The report wizard: the object behind the "ReportWizard" window, in which a
// user of a running application puts a report together from a view (a main
// table, tables joined to it through foreign keys, search rows, a filter on
// the main table) and a fields table whose ticked rows the report shows.
//
// Run opens the window; GenerateReport writes a complete report file in the
// report text form, in one of three layouts, and previews it:
//
//   1  one field a line, its label before it, and a page per record
//   2  one line of equal columns under a two-line heading
//   3  columns as wide as their fields, wrapped onto further lines
//
// The report's width is 800 hundredths of an inch when narrow, else 1050.
// Every access row of the view becomes a query-open line (its table, after
// its database's name when that is not the application's default one, its
// name, its own filter and the names of the search rows that hang on it); a
// search row's query is closed at once, the others at the end. The view's
// filter reaches the main query only in the translated form of
// TranslateFilter: names of the main table and of the application stay,
// script variables become their current values. A filter that would lose a
// part on the way (a joined table's column, a name that resolves nowhere) is
// refused with message 3232: cutting it would change which rows the report
// shows. A file that could not be written is reported with code 106 and not
// previewed. Included rows whose access row or field has gone are left out
// of every layout. Main thread only.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "framework/app/XiWindow.h"

#include <cstdint>

class XiRwReportWizardImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportWizardImp)
public:
  //! The wizard window's resource: name, element and the type name the project quotes.
  static constexpr const char* kResourceName = "ReportWizard";
  static constexpr int32_t kElementId = 3880;
  static constexpr const char* kTypeName = "ReportWizardWindow";
  //! Messages: the window did not open; the view's filter cannot stand in the main query.
  static constexpr int32_t kMsgNotOpened = 3128;
  static constexpr int32_t kMsgFilterNotTranslatable = 3232;
  //! The code of both, and of a report file that could not be written.
  static constexpr int32_t kCodeCannotUse = 106;
  //! The report widths, hundredths of an inch.
  static constexpr int32_t kNarrowWidth = 800;
  static constexpr int32_t kWideWidth = 1050;

  //! A wizard without a view. The flag is false for every wizard the script actions open.
  explicit XiRwReportWizardImp(bool flag = false) : flag_(flag) {}
  //! A wizard over the view (shared).
  explicit XiRwReportWizardImp(const XiDbView& view, bool flag = false) : view_(view), flag_(flag) {}
  ~XiRwReportWizardImp() override = default;

  //! Opens the wizard window under the parent (may be empty).
  void Run(const XiWindow& parent);
  //! Writes the report of the fields table's included rows to the path in
  //! the style (1 to 3; another writes queries only), closes the wizard
  //! window when one is given and previews the file when asked. True when
  //! the file was written; nothing happens without a view.
  bool GenerateReport(const XiDbTable& fields, bool narrow, const XiString& path, int16_t style, bool headings,
                      bool preview, const XiWindow& window);
  //! The expression with every name on the main table or the application;
  //! empty when nothing is left. Sets *changed when the result differs from
  //! the input, and *cut (when given) when a part had to be dropped.
  XiExpr TranslateFilter(const XiExpr& expression, bool* changed, bool* cut = nullptr) const;

  const XiDbView& GetView() const { return view_; }
  void SetView(const XiDbView& view) { view_ = view; }
  bool GetFlag() const { return flag_; }

private:
  XiExpr TranslateVariable(const XiExpr& expression, bool* changed, bool* cut) const;

  XiDbView view_;
  bool flag_ = false;
};
using XiRwReportWizard = XiHandle<XiRwReportWizardImp>;

namespace xirwwizard {

//! Splits a heading label in two at the blank nearest its middle (the first
//! line keeps the blank); without one the first line is empty. True when split.
bool SplitLabel(const XiString& label, XiString* first, XiString* second);

} // namespace xirwwizard
