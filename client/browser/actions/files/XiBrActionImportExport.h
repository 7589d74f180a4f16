// The actions that run the imports and exports an application defines in
// resources:
//
//   Import  (3134)  reads a file into tables through an import definition of
//                   a "DatabaseImport" definition set or resource
//   Export  (3135)  writes the records of views into a file through an export
//                   definition of a "DatabaseExport" set or resource
//
// Import children: 3057 the set's (resource's) name, 3102 the same computed;
// 3024 the definition's name, 3877 the same computed; 3058 the file; 3256 the
// actions run instead of showing the errors when the run counted some; 3421
// Cancel offered, 3773 a progress window, 3772 and 3034 its top and left
// (also inside a composite 3329); 2213 the write mode, "InsertOnly",
// "InsertOrUpdate" or "Merge". Export takes the filter views (3152, 3350,
// 3360), its own progress settings and the file format (3505: 3948 text,
// 3949 tab-separated) first and passes every other child to the Import reader.
//
// Every error of a run collects in the application's group while the action
// runs (an error scope that closes on every way out) and is shown at its end.
// The result is the Boolean outcome of the run.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrApplication;
class XiDbProgressBarImp;

class XiBrActionImportImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionImportImp)
public:
  static constexpr int32_t kId = 3134;
  static constexpr int32_t kResourceNameId = 3057;
  static constexpr int32_t kResourceExpressionId = 3102;
  static constexpr int32_t kDefinitionNameId = 3024;
  static constexpr int32_t kDefinitionExpressionId = 3877;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kOnErrorsId = 3256;
  static constexpr int32_t kCancelButtonId = 3421;
  static constexpr int32_t kShowProgressId = 3773;
  static constexpr int32_t kWindowTopId = 3772;
  static constexpr int32_t kWindowLeftId = 3034;
  static constexpr int32_t kWindowId = 3329;
  static constexpr int32_t kModeId = 2213;
  //! A name and its expression both given (%s, %s); a child the window element does not take;
  //! a write mode of another text (%s).
  static constexpr int32_t kMsgTwice = 3227;
  static constexpr int32_t kMsgNotInWindow = 618;
  static constexpr int32_t kMsgBadMode = 2181;
  static constexpr int32_t kCodeTwice = 109;
  static constexpr int32_t kCodeBadMode = 106;
  static constexpr int32_t kImportResourceType = 2093;

  XiBrActionImportImp();
  //! The arguments copied unbound, the on-errors actions cloned.
  XiBrActionImportImp(const XiBrActionImportImp& other);
  ~XiBrActionImportImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionImportImp(*this)); }

  //! The write mode of the text: 1 to 3, or 0 for another text.
  static int32_t WriteModeOf(const XiString& text);

protected:
  void ReadNode(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A child this action takes; false for another.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The set's and the definition's names, the names before their expressions.
  void Names(XiExprContextImp& context, XiString& resource, XiString& definition, bool constantResourceOnly);
  //! The definition resource of the set (or the resource of the type) and name; empty when none.
  static XiResource FindDefinition(XiBrApplication& application, const XiString& resource,
                                   const XiString& definition, int32_t type);
  XiString FileName(XiExprContextImp& context);
  //! The progress settings (3421, 3772, 3034) of the window element 3329.
  static void ReadWindow(XiResNodeReader& reader, uint8_t& cancel, int32_t& top, int32_t& left);
  //! The run inside the action's error scope; its outcome.
  virtual bool Run(XiBrApplication& application, XiExprContextImp& context);

  XiString resourceName_;
  XiResActionArgument resourceExpression_;
  XiString definitionName_;
  XiResActionArgument definitionExpression_;
  XiResActionArgument fileName_;
  XiResActionGroup onErrors_;
  uint8_t cancelButton_ = 1;
  uint8_t showProgress_ = 1;
  int32_t windowTop_ = 0;
  int32_t windowLeft_ = 0;
  XiResActionArgument mode_;

private:
  //! 3227 when the expression comes after a name already given.
  static void ReportTwice(XiResNodeReader& reader, const XiString& name, const char* what);
};

class XiBrActionExportImp : public XiBrActionImportImp {
  XI_CHAINED_IDENTITY(XiBrActionExportImp, XiBrActionImportImp)
public:
  static constexpr int32_t kId = 3135;
  static constexpr int32_t kFilterId = 3152;
  static constexpr int32_t kFilterNameId = 3350;
  static constexpr int32_t kInheritId = 3360;
  static constexpr int32_t kFormatId = 3505;
  static constexpr int32_t kTextFormat = 3948;
  static constexpr int32_t kTabFormat = 3949;
  static constexpr int32_t kMsgBadFormat = 602;
  static constexpr int32_t kExportResourceType = 2193;

  XiBrActionExportImp() = default;
  //! The import's copy, the filter names copied with a new view list.
  XiBrActionExportImp(const XiBrActionExportImp& other);
  ~XiBrActionExportImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionExportImp(*this)); }

  int32_t GetFormat() const { return format_; }
  const XiBrFilterArgument& GetFilter() const { return filter_; }

protected:
  bool Run(XiBrApplication& application, XiExprContextImp& context) override;

private:
  bool ReadExportProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiBrFilterArgument filter_;
  uint8_t exportCancelButton_ = 1;
  uint8_t exportShowProgress_ = 1;
  int32_t exportWindowTop_ = 0;
  int32_t exportWindowLeft_ = 0;
  int32_t format_ = 0;
};
