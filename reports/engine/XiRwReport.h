// The report: its report-wide settings (line width in hundredths of an inch,
// export density, margins, orientation, fonts, file form), the line group
// holding its lines, the views its query-open lines make, the file it came
// from, and the state of a run.
//
// A run: a consumer's making calls StartRun, which prepares every line; the
// report then runs into the consumer at once (RunAll) or on demand (RunSome,
// at most 150 turns of the loop per call); EndRun resets every line and drops
// the blocks left open. Query and section blocks repeat once per record of
// their query; after each record of a block that counts as an output level
// the driver sends an end-of-record line at the block's level.
//
// A report holds no picture of its own: nothing would ever set one, so there
// is no picture to keep or draw.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/model/XiDbDatabase.h"
#include "database/views/XiDbView.h"
#include "database/views/XiDbViewList.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReportLine.h"

#include <QString>

#include <cstdint>

class XiRwReportLineGroupImp;
using XiRwReportLineGroup = XiHandle<XiRwReportLineGroupImp>;
class XiWindowImp;
class QPrinter;

class XiRwReportImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportImp)
public:
  //! The line width of a new or cleared report.
  static constexpr uint16_t kDefaultWidth = 750;
  //! The binary form version of a new or cleared report.
  static constexpr uint16_t kDefaultVersion = 200;
  static constexpr int32_t kDefaultExportCpi = 10;
  //! Turns of the run loop that one RunSome call makes at most.
  static constexpr int32_t kRunSomeTurns = 150;
  //! The designer's menu command that switches the text form.
  static constexpr int32_t kTextFormCommand = 2015;

  //! An (open, end) pair of line positions: the lines where an aggregate
  //! restarts and where it accumulates; (0, 0) names no query.
  struct Scope {
    int16_t open = 0;
    int16_t end = 0;
  };

  //! A report of the lines "Report Start" and "Report End" alone, with a new view list.
  explicit XiRwReportImp(bool designerContext = false);
  //! The same, sharing the view list.
  XiRwReportImp(const XiDbViewList& views, bool designerContext);
  ~XiRwReportImp() override;
  XiRwReportImp(const XiRwReportImp&) = delete;
  XiRwReportImp& operator=(const XiRwReportImp&) = delete;

  //! Stores a new handle to the line group in the result and returns it.
  XiRwReportLineGroup& GetLineGroup(XiRwReportLineGroup& result) const;
  XiRwReportLineGroupImp& LineGroup() const;

  // The database context.
  //! The browser's context (the designer's with the flag); empty without one.
  static XiResVariableContext GetContext(bool designerContext);
  static XiDbDatabase GetDefaultDatabase(bool designerContext);
  static XiString GetSearchPath(bool designerContext);
  XiResVariableContext GetContext() const { return GetContext(designerContext_ != 0); }
  XiDbDatabase GetDefaultDatabase() const { return GetDefaultDatabase(designerContext_ != 0); }
  XiString GetSearchPath() const { return GetSearchPath(designerContext_ != 0); }
  //! The index-th database of the context's list; empty out of range.
  XiDbDatabase GetDatabase(int32_t index) const;
  int32_t GetDatabaseCount() const;

  // Names and settings.
  //! The file name, or "(untitled)".
  XiString GetDisplayName() const;
  XiString GetTitle() const;
  void ClearReport();
  //! The width prompt: 2 to 17 inches, asked again until valid or cancelled.
  void EditLineWidth();
  //! The export density prompt: at least 1, asked again until valid or cancelled.
  void EditExportCpi();
  void ClearChangedFlag() { changed_ = 0; }
  void SetChanged() { changed_ = 1; }
  bool IsChanged() const { return changed_ != 0; }
  void SetTextForm(bool flag);
  bool IsTextForm() const { return textForm_ != 0; }
  //! Narrows the columns of every detail line to the line width.
  void FitColumnsToWidth();

  uint16_t GetLineWidth() const { return lineWidth_; }
  void SetLineWidth(uint16_t width) { lineWidth_ = width; }
  int32_t GetOrientation() const { return orientation_; }
  void SetOrientation(int32_t orientation) { orientation_ = orientation; }
  uint16_t GetVersion() const { return version_; }
  void SetVersion(uint16_t version) { version_ = version; }
  int32_t GetExportCpi() const { return exportCpi_; }
  void SetExportCpi(int32_t cpi) { exportCpi_ = cpi; }
  double GetTopMargin() const { return topMargin_; }
  double GetBottomMargin() const { return bottomMargin_; }
  double GetLeftMargin() const { return leftMargin_; }
  double GetRightMargin() const { return rightMargin_; }
  void SetMargins(double top, double bottom, double left, double right);
  bool GetAllowPreviewEdit() const { return allowPreviewEdit_ != 0; }
  void SetAllowPreviewEdit(bool flag) { allowPreviewEdit_ = flag ? 1 : 0; }
  const QString& GetDefaultExpandHeader() const { return defaultExpandHeader_; }
  void SetDefaultExpandHeader(const QString& header) { defaultExpandHeader_ = header; }
  void SetDefaultFontFamily(const QString& family) { defaultFontFamily_ = family; }
  void SetDefaultFontSize(uint16_t size) { defaultFontSize_ = size; }
  const QString& GetDefaultFontFamily() const { return defaultFontFamily_; }
  uint16_t GetDefaultFontSize() const { return defaultFontSize_; }
  bool GetDesignerOption() const { return designerOption_ != 0; }
  void SetDesignerOption(bool flag) { designerOption_ = flag ? 1 : 0; }
  const XiString& GetDatabaseDirectory() const { return databaseDirectory_; }
  const XiString& GetDatabaseName() const { return databaseName_; }
  void SetDatabaseNames(const XiString& directory, const XiString& name) {
    databaseDirectory_ = directory;
    databaseName_ = name;
  }
  const XiString& GetReportDirectory() const { return reportDirectory_; }
  const XiString& GetReportFileName() const { return reportFileName_; }
  void SetReportFile(const XiString& directory, const XiString& fileName);
  //! The report's directory, "/" and its file name.
  XiString GetFullPath() const;
  //! Whether the report evaluates in the designer's context.
  bool IsDesignerContext() const { return designerContext_ != 0; }
  const XiDbViewList& GetViews() const { return views_; }

  // Commands.
  //! The report's menu commands: new, open, retitle, close, save, save as,
  //! print, preview, export, PDF, line width, text form, export density;
  //! every other command does nothing. The window is the designer window
  //! that received the command (or none); it is retitled, closed, and
  //! disabled for input while a preview runs.
  virtual void HandleRequest(int32_t command, XiWindowImp* window);
  //! Opens the report file and runs it by the mode: 0 prints on the Qt
  //! printer, 1 exports to the file (an empty name asks), 2 shows the Qt
  //! preview, 3 writes the printer's PDF to the export file. False when the
  //! file cannot be opened or the report cannot prepare, so that the calling
  //! action reports a failure instead of a success.
  bool RunReportFile(const XiString& directory, const XiString& fileName, int32_t mode,
                     const XiString& exportFileName, QPrinter* printer);

  // Messages.
  //! Shows the text, as it stands, in the application's error box.
  static void ReportErrorMessage(const XiString& text);
  //! Shows the text in the fatal box, which ends the process.
  static void ReportFatalError(const XiString& text);

  // The run.
  bool StartRun(const XiRwReportConsumer& consumer);
  void RunAll(const XiRwReportConsumer& consumer);
  void RunSome(const XiRwReportConsumer& consumer);
  void EndRun();
  void OpenBlock(const XiRwQuery& query, const XiRwReportConsumer& consumer);
  bool CloseBlock(const XiRwReportConsumer& consumer);
  void SkipBlock();
  bool IsRunFinished() const { return runFinished_ != 0; }
  //! Marks the run finished, so that a lazy consumer asks for no more of it.
  void MarkRunFinished() { runFinished_ = 1; }
  //! Stops the run: the message is shown, the report is not finished.
  void FailRun(const XiString& message);
  bool HasRunFailed() const { return runFailed_ != 0; }
  const XiString& GetRunError() const { return runError_; }
  int16_t GetCurrentLine() const { return currentLine_; }
  int16_t GetNestingLevel() const { return nestingLevel_; }
  int32_t GetOpenBlockCount() const { return openBlocks_.Count(); }
  const XiResVariableContext& GetRunContext() const { return runContext_; }

  // Look-ups.
  Scope FindAggregateScope(int16_t position, const XiString& name) const;
  XiDbView FindQueryView(const XiString& name) const;
  XiDbRow FindQueryRow(const XiString& name) const;
  XiRwReportLine FindOpenLineBefore(int16_t position) const;
  XiRwReportLine FindCloseLineAfter(int16_t position) const;
  bool HasView(const XiString& name) const;
  XiDbView FindView(const XiString& name) const;

private:
  void MakeLineGroup();
  //! One turn of the run loop; false when the consumer stopped the run.
  bool RunTurn(const XiRwReportConsumer& consumer);
  int32_t LineCount() const;
  int32_t KindAt(int32_t position) const;

  uint8_t runFinished_ = 0;
  uint8_t runFailed_ = 0;
  XiString runError_;
  QString defaultExpandHeader_{QStringLiteral("All")};
  QString defaultFontFamily_{QStringLiteral("Arial")};
  uint16_t defaultFontSize_ = 10;
  XiString databaseName_;
  XiString databaseDirectory_;
  XiRwReportLineGroup lineGroup_;
  uint16_t lineWidth_ = kDefaultWidth;
  uint8_t changed_ = 0;
  XiDbViewList views_;
  uint8_t designerOption_ = 0;
  XiString reportDirectory_;
  XiString reportFileName_;
  XiTypedArray<XiRwQuery> openBlocks_{10};
  int16_t nestingLevel_ = 0;
  int16_t currentLine_ = 0;
  uint16_t version_ = kDefaultVersion;
  uint8_t textForm_ = 1;
  XiResVariableContext runContext_;
  uint8_t designerContext_;
  int32_t exportCpi_ = kDefaultExportCpi;
  double topMargin_ = 0.5;
  double bottomMargin_ = 0.5;
  double leftMargin_ = 0.25;
  double rightMargin_ = 0.25;
  int32_t orientation_ = 0;
  uint8_t allowPreviewEdit_ = 1;
};

using XiRwReport = XiHandle<XiRwReportImp>;
