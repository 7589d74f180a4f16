// The application definition (the project's "Application" resource): its
// elements set the application's fields and switches, the interface layer's
// preferences, program-wide values of other parts, and declare the
// application context's rows, databases and script items; and the
// framework's begin operation that opens the first window it names.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrButtonStyles.h"
#include "client/browser/XiBrInterface.h"

#include "client/browser/XiBrProcessing.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/XiBrApplicationDatabases.h"
#include "client/browser/XiDbImportExportDefinition.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbImportRecord.h"
#include "core/XiDateTime.h"
#include "framework/app/XiApplication.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/resdef/XiResWindow.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbValidateDef.h"
#include "core/XiValue.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "host/services/CAboutDlg.h"
#include "host/services/XinFiles.h"
#include "host/services/XinHelp.h"
#include "host/services/XinRegional.h"
#include "script/XiResTextParser.h"
#include "script/actions/XiResActionFlow.h"
#include "host/native/XinApp.h"
#include "script/XiResDeclaration.h"
#include "xi/XiPrefs.h"

#include <QString>

namespace {

// Elements of the application definition that set the application's own fields.
constexpr int32_t kMenuBarId = 3011;
constexpr int32_t kTitleId = 3062;
constexpr int32_t kExitQuestionId = 3073;
constexpr int32_t kWindowCloseQuestionId = 3775;
constexpr int32_t kFirstWindowId = 3488;
constexpr int32_t kFrameOptionId = 3075;
constexpr int32_t kPaintBackgroundId = 3420;
constexpr int32_t kReportOptionId = 3081;
constexpr int32_t kBackgroundColourId = 3423;
constexpr int32_t kStartActionsId = 3074;
constexpr int32_t kExitActionId = 3382;
constexpr int32_t kHelpFileId = 3475;
constexpr int32_t kStartDefinitionId = 3888;
constexpr int32_t kMenuGroupId = 3977;
constexpr int32_t kWatchOffId = 3972;
// The start-up interface.
constexpr int32_t kStartupTitleId = 3061;
constexpr int32_t kFramePairId = 3728;
constexpr int32_t kFramePairFirst = 3070;
constexpr int32_t kFramePairSecond = 3071;
constexpr int32_t kFramePairNone = 3655;
// The framework application's settings.
constexpr int32_t kDesignWidthId = 3701;
constexpr int32_t kDesignHeightId = 3702;
constexpr int32_t kFieldEntryModeId = 3710;
constexpr int32_t kEntryModeFirst = 1514;
constexpr int32_t kEntryModeSecond = 1516;
// Program-wide values of other subsystems.
constexpr int32_t kRadioStyleId = 3001;
constexpr int32_t kCheckBoxStyleId = 3016;
constexpr int32_t kRadixPrefixId = 3105;
constexpr int32_t kNullAsEmptyId = 3963;
constexpr int32_t kImportModeId = 2213;
constexpr int32_t kPdfPrinterId = 3082;
constexpr int32_t kIconId = 3761;
constexpr int32_t kPaletteId = 3676;
constexpr int32_t kDateFormatId = 3259;
constexpr int32_t kTimeFormatId = 3260;
// Resources that the begin operation looks up, and its messages.
constexpr int32_t kWindowKind = 3113;
constexpr const char* kWindowLabel = "Window";
constexpr int32_t kDatabaseImportKind = 2093;
constexpr int32_t kDatabaseExportKind = 2193;
constexpr const char* kImportExportLabel = "DatabaseImport or DatabaseExport";
constexpr int32_t kBitmapCode = 101;
constexpr int32_t kBitmapMessage = 719;
// The menu groups of an open and of a closed context database.
constexpr int32_t kDatabaseOpenGroup = 2;
constexpr int32_t kDatabaseClosedGroup = 3;
// The application context.
constexpr int32_t kDeferringId = 3278;
constexpr int32_t kTrimId = 3708;
constexpr int32_t kFontId = 1557;
constexpr int32_t kBackgroundBitmapId = 1704;
constexpr int32_t kExtraBitmapFirstId = 3501;
constexpr int32_t kExtraBitmapLastId = 3503;
constexpr int32_t kRowId = 3148;
constexpr int32_t kDatabaseId = 3494;
constexpr int32_t kViewId = 3955;
constexpr int32_t kOnOpenRuleId = 3273;
constexpr int32_t kOnCloseRuleId = 3274;
constexpr int32_t kPostChangeId = 2222;

//! The byte switches of the definition: element id, field.
struct ByteSwitch {
  int32_t id;
  uint8_t XiBrApplication::DefinitionSettings::*field;
};
constexpr ByteSwitch kByteSwitches[] = {
    {3464, &XiBrApplication::DefinitionSettings::resourceFieldSwitch},
    {3118, &XiBrApplication::DefinitionSettings::startupHostSwitch},
    {3922, &XiBrApplication::DefinitionSettings::interfaceSwitch},
    {3076, &XiBrApplication::DefinitionSettings::tabbedWindows},
    {3077, &XiBrApplication::DefinitionSettings::legacyFrameOption},
    {3598, &XiBrApplication::DefinitionSettings::statusBar},
    {3458, &XiBrApplication::DefinitionSettings::cellOption},
    {3885, &XiBrApplication::DefinitionSettings::fieldOption},
    {3094, &XiBrApplication::DefinitionSettings::fieldOption2},
};

//! The short settings: element id, field.
struct ShortSetting {
  int32_t id;
  int32_t XiBrApplication::DefinitionSettings::*field;
};
constexpr ShortSetting kShortSettings[] = {
    {3331, &XiBrApplication::DefinitionSettings::fieldKeyCode},
    {3938, &XiBrApplication::DefinitionSettings::windowKeyCode},
    {3933, &XiBrApplication::DefinitionSettings::tabSetting},
};

//! The start-up interface's switches: element id, the switch (of interface
//! properties 1581 to 1586) it sets.
struct InterfaceSwitch {
  int32_t id;
  int32_t index;
};
constexpr InterfaceSwitch kInterfaceSwitches[] = {
    {3066, 0}, {3067, 1}, {3068, 2}, {3069, 3}, {3070, 4}, {3071, 5},
};
constexpr int32_t kSystemMenuSwitch = 0; // 3066 also sets the system menu
constexpr int32_t kMinimizeBoxSwitch = 3; // 3069 also sets the minimize box

//! Stores switch `index` (that of interface property 1581 + index) in the start-up interface's definition.
void ApplyStartupSwitch(XiInterfaceImp& itf, int32_t index, bool on) {
  switch (index) {
  case 0: itf.SetDefinitionSwitch(on); break;
  case 1: itf.SetDefinitionSwitch2(on); break;
  case 2: itf.SetDefinitionSwitch3(on); break;
  case 3: itf.SetDefinitionSwitch6(on); break;
  case 4: itf.SetDefinitionSwitch4(on); break;
  case 5: itf.SetDefinitionSwitch5(on); break;
  default: break;
  }
}

//! Hands the framework application the settings that its resource-defined
//! fields and interfaces, and the host's start-up record, read from it.
void HandToFramework(XiApplication& framework, const XiBrApplication::DefinitionSettings& settings) {
  framework.SetGreyLabels(settings.resourceFieldSwitch != 0);
  framework.SetNumberingStyle(settings.fieldEntryMode);
  framework.SetSetupFlag(settings.startupHostSwitch != 0);
  framework.SetOneFormPerField(settings.interfaceSwitch != 0);
}

//! The preferences of the interface layer: element id, preference, kind of the value.
struct Preference {
  int32_t id;
  int32_t pref;
  XiResKind kind;
};
constexpr Preference kPreferences[] = {
    {3223, 0, XiResKind::Short},  {3237, 4, XiResKind::Bool},   {3252, 6, XiResKind::Bool},
    {3253, 7, XiResKind::Short},  {3254, 8, XiResKind::Short},  {3476, 11, XiResKind::Bool},
    {3666, 13, XiResKind::Short}, {3667, 14, XiResKind::Short}, {3232, 15, XiResKind::Short},
    {3235, 17, XiResKind::Short}, {3236, 18, XiResKind::Short}, {3246, 19, XiResKind::Short},
    {3247, 20, XiResKind::Short}, {3248, 21, XiResKind::Short}, {3239, 25, XiResKind::Long},
    {3240, 26, XiResKind::Long},  {3241, 27, XiResKind::Long},  {3238, 35, XiResKind::Bool},
    {3226, 36, XiResKind::Short}, {3227, 37, XiResKind::Short}, {3242, 38, XiResKind::Short},
    {3243, 39, XiResKind::Short}, {3249, 40, XiResKind::Short}, {3250, 41, XiResKind::Short},
    {3251, 42, XiResKind::Bool},  {3255, 43, XiResKind::Short}, {3707, 45, XiResKind::Long},
    {3228, 46, XiResKind::Short}, {3229, 47, XiResKind::Short}, {3230, 48, XiResKind::Short},
    {3231, 49, XiResKind::Short}, {3245, 50, XiResKind::Short}, {3244, 51, XiResKind::Short},
    {3447, 54, XiResKind::Bool},  {3882, 56, XiResKind::Bool},  {3883, 57, XiResKind::Bool},
};
//! 3915: preference 58 is 1 for true and 2 for false.
constexpr int32_t kPreference58Id = 3915;
constexpr int32_t kPreference58 = 58;

//! The import mode of a keyword; 0 for one outside the list.
int32_t ImportModeOf(int32_t keyword) {
  switch (keyword) {
  case 2147: return 1;
  case 2214: return 2;
  case 2215: return 3;
  default: return 0;
  }
}

} // namespace

bool XiBrApplication::ReadPreference(XiResource& reader) {
  const int32_t id = reader->GetPropertyId();
  if (id == kPreference58Id) {
    xi_set_pref(kPreference58, reader->GetBool() ? 1 : 2);
    return true;
  }
  for (const Preference& preference : kPreferences) {
    if (preference.id != id)
      continue;
    switch (preference.kind) {
    case XiResKind::Bool: xi_set_pref(preference.pref, reader->GetBool() ? 1 : 0); break;
    case XiResKind::Long: xi_set_pref(preference.pref, reader->GetLong()); break;
    default: xi_set_pref(preference.pref, reader->GetShort()); break;
    }
    return true;
  }
  return false;
}

bool XiBrApplication::ReadSwitch(XiResource& reader) {
  const int32_t id = reader->GetPropertyId();
  for (const ByteSwitch& entry : kByteSwitches) {
    if (entry.id == id) {
      settings_.*entry.field = reader->GetBool() ? 1 : 0;
      HandToFramework(*this, settings_);
      return true;
    }
  }
  for (const ShortSetting& entry : kShortSettings) {
    if (entry.id == id) {
      settings_.*entry.field = reader->GetShort();
      return true;
    }
  }
  for (const InterfaceSwitch& entry : kInterfaceSwitches) {
    if (entry.id != id)
      continue;
    const uint8_t value = reader->GetBool() ? 1 : 0;
    settings_.startupSwitches[entry.index] = value;
    if (startupInterface)
      ApplyStartupSwitch(*startupInterface, entry.index, value != 0);
    if (entry.index == kSystemMenuSwitch)
      settings_.systemMenu = value;
    if (entry.index == kMinimizeBoxSwitch)
      settings_.minimizeBox = value;
    return true;
  }
  return false;
}

bool XiBrApplication::ReadProgramSetting(XiResource& reader) {
  switch (reader->GetPropertyId()) {
  case kRadioStyleId:
    settings_.radioStyle = reader->GetKeyword();
    XiBrButtonStyles::radioButton = settings_.radioStyle; // for the radio buttons read from now on
    return true;
  case kCheckBoxStyleId:
    settings_.checkBoxStyle = reader->GetKeyword();
    XiBrButtonStyles::checkBox = settings_.checkBoxStyle; // for the check boxes read from now on
    return true;
  case kRadixPrefixId:
    settings_.radixPrefix = reader->GetBool() ? 0 : 1;
    SetReadRadixPrefixes(settings_.radixPrefix != 0);
    return true;
  case kNullAsEmptyId:
    settings_.nullAsEmptyText = reader->GetBool() ? 1 : 0;
    XiDbValidateDefImp::SetNullAsEmpty(settings_.nullAsEmptyText != 0); // every validation formats by it
    return true;
  case kImportModeId: {
    const int32_t mode = ImportModeOf(reader->GetKeyword());
    if (mode == 0)
      (void)reader->ReportInvalidValue();
    else
      settings_.importMode = mode;
    XiDbImportRecordImp::SetDefaultMode(settings_.importMode); // every import record made from now on
    return true;
  }
  case kPdfPrinterId: settings_.pdfPrinterName = reader->GetString(); return true;
  case kIconId:
    settings_.iconName = reader->GetString();
    XinAppIconSet(settings_.iconName.GetText());
    return true;
  case kPaletteId: ReadPalette(reader); return true;
  case kDateFormatId: ReadFormat(reader, settings_.dateFormat, true); return true;
  case kTimeFormatId: ReadFormat(reader, settings_.timeFormat, false); return true;
  default: return false;
  }
}

void XiBrApplication::ReadPalette(XiResource& reader) {
  const XiString name = reader->GetString();
  const XiString searchPath = GetProjectSearchPath();
  XinFileSearchFolderSet(searchPath.GetText());
  char* located = XinFileLocate(name.GetText(), 1);
  if (!located) {
    (void)reader->ReportInvalidValue();
    return;
  }
  settings_.paletteFile = XiString(located);
  XinMemoryFree(located);
  XinAppPaletteLoad(settings_.paletteFile.GetText());
}

void XiBrApplication::ReadFormat(XiResource& reader, XiString& format, bool date) {
  // "system" names the regional format; when the regional settings give none the text itself stands.
  const XiString value = reader->GetString();
  if (value.IsEmpty())
    return;
  format = value;
  if (value.ToQString().compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0) {
    const char* regional = date ? XinShortDateFormatGet() : XinTimeFormatGet();
    if (regional && *regional)
      format = XiString(regional);
  }
  // The value model formats by it from now on; either setter also remakes the date-time picture.
  if (date)
    XiDateTimeImp::SetDatePicture(format);
  else
    XiDateTimeImp::SetTimePicture(format);
}

bool XiBrApplication::ReadContextProperty(XiResource& reader) {
  const int32_t id = reader->GetPropertyId();
  switch (id) {
  case kDeferringId: context->SetDeferringResolution(reader->GetBool()); return true;
  case kTrimId: context->SetTrimTextValues(reader->GetBool()); return true;
  case kRowId: context->ReadRowDefinition(*reader, nullptr); return true;
  case kDatabaseId: context->AddContextDatabaseDefinition(*reader); return true;
  case kViewId: context->AddViewFromProperties(*reader, GetGlobalScopeHandle().Get()); return true;
  case kOnOpenRuleId:
  case kOnCloseRuleId:
    databaseStateRules.push_back(XiBrDatabaseStateRule::Read(*reader, *context, id == kOnOpenRuleId));
    return true;
  case kPostChangeId: ReadPostChangeProcessing(reader); return true;
  case kFontId: {
    XiFont font;
    if (ReadResFontDefinition(*reader, font) && font)
      SetDefaultFont(font);
    return true;
  }
  case kBackgroundBitmapId: ReadResBitmap(*reader, GetProjectSearchPath(), backgroundBitmap, false); return true;
  default:
    if (id >= kExtraBitmapFirstId && id <= kExtraBitmapLastId) {
      ReadResBitmap(*reader, GetProjectSearchPath(), extraBitmaps[id - kExtraBitmapFirstId], false);
      return true;
    }
    return false;
  }
}

void XiBrApplication::ReadPostChangeProcessing(XiResource& reader) {
  if (!reader->ExpectComposite())
    return;
  if (!reader->Next())
    return; // an empty element: nothing names a table
  // The first child names the table, plainly or as "database.table".
  const XiDbDatabase database = context->GetContextDatabase();
  const XiDbTable table = context->FindTable(reader->GetName(), database.Get());
  if (!table) {
    (void)reader->ReportUnexpectedProperty();
    reader->SkipRest();
    (void)reader->Next(); // leaves the element
    return;
  }
  table->SetPostChangeProcessing(XiBrPostChangeProcessingImp::MakeFromRest(*reader, *table, context.Get()));
}

bool XiBrApplication::ReadApplicationProperty(XiResource& reader) {
  const int32_t id = reader->GetPropertyId();
  switch (id) {
  case kMenuBarId: menuBarName = reader->GetName(); return true;
  case kTitleId: title = reader->GetString(); return true;
  case kExitQuestionId: exitQuestion = reader->GetString(); return true;
  case kWindowCloseQuestionId: windowCloseQuestion = reader->GetString(); return true;
  case kFirstWindowId:
    firstWindowName = reader->GetName();
    paintBackground = 1;
    return true;
  case kFrameOptionId: frameOption = reader->GetBool() ? 1 : 0; return true;
  case kPaintBackgroundId: paintBackground = reader->GetBool() ? 1 : 0; return true;
  case kReportOptionId: settings_.reportOption = 1; return true;
  case kBackgroundColourId: backgroundColour = reader->GetLong(); return true;
  case kStartActionsId: XiResActionGroup::Create(startActions, *reader, XiResVariableContext(context.Get())); return true;
  case kExitActionId: {
    XiResActionGroup group;
    XiResActionGroup::Create(group, *reader, XiResVariableContext(context.Get()));
    exitAction = group;
    return true;
  }
  case kHelpFileId: helpFile.ReadFrom(*reader); return true;
  case kStartDefinitionId: startDefinitionNames.Append(reader->GetName()); return true;
  case kMenuGroupId: menuGroupIds.push_back(static_cast<int16_t>(reader->GetShort())); return true;
  case kWatchOffId:
    watchFiles = 0;
    watchedFiles.clear();
    watchedFileChanged = 0;
    return true;
  case kStartupTitleId:
    settings_.startupTitle = reader->GetString();
    if (startupInterface)
      startupInterface->SetTitle(settings_.startupTitle);
    return true;
  case kFramePairId: {
    const int32_t keyword = reader->GetKeyword();
    if (keyword == kFramePairFirst || keyword == kFramePairSecond || keyword == kFramePairNone) {
      settings_.startupSwitches[4] = keyword == kFramePairFirst ? 1 : 0;
      settings_.startupSwitches[5] = keyword == kFramePairSecond ? 1 : 0;
      if (startupInterface) {
        startupInterface->SetDefinitionSwitch4(keyword == kFramePairFirst);
        startupInterface->SetDefinitionSwitch5(keyword == kFramePairSecond);
      }
    }
    return true;
  }
  case kDesignWidthId: SetDesignWidth(reader->GetShort()); return true;
  case kDesignHeightId: SetDesignHeight(reader->GetShort()); return true;
  case kFieldEntryModeId: {
    const int32_t keyword = reader->GetKeyword();
    if (keyword == kEntryModeFirst || keyword == kEntryModeSecond)
      settings_.fieldEntryMode = keyword == kEntryModeFirst ? 0 : 1;
    HandToFramework(*this, settings_);
    return true;
  }
  default: break;
  }
  if (ReadSwitch(reader) || ReadPreference(reader) || ReadProgramSetting(reader) || ReadContextProperty(reader))
    return true;
  return DeclareScriptDefinition(*reader, XiResVariableContext(context.Get()));
}

bool XiBrApplication::IsMenuGroupDeclared(int32_t id) const {
  for (const int16_t declared : menuGroupIds) {
    if (declared == id)
      return true;
  }
  return false;
}

XiString XiBrApplication::GetProjectSearchPath() const {
  return mainProject ? mainProject->GetIncludePath() : XiString();
}

bool XiBrApplication::QuitStart() {
  (void)FlushCollectedErrors();
  RequestApplicationEnd();
  return false;
}

bool XiBrApplication::LoadDefinitionBitmaps() {
  XiBitmap* bitmaps[] = {&backgroundBitmap, &extraBitmaps[0], &extraBitmaps[1], &extraBitmaps[2]};
  for (XiBitmap* bitmap : bitmaps) {
    if (!*bitmap)
      continue;
    (*bitmap)->Load();
    if ((*bitmap)->GetXiBitmap())
      continue;
    XiString text;
    (void)collectedErrors->Report(kBitmapCode, GetString(text, kBitmapMessage, (*bitmap)->GetName().GetText()));
    bitmap->Clear();
  }
  return FlushCollectedErrors();
}

bool XiBrApplication::DeclareStartDefinitions() {
  for (int32_t index = 0; index < startDefinitionNames.Count(); ++index) {
    const XiString& name = *startDefinitionNames.SlotAt(index);
    static constexpr int32_t kKinds[] = {kDatabaseImportKind, kDatabaseExportKind};
    const XiResource resource = mainProject->GetResourceOfTypes(name, kKinds, XiString(kImportExportLabel), true);
    if (!resource)
      return false;
    WatchResourceFiles(resource, mainProject);
    (void)DeclareImportExportDefinition(name, *resource);
    // The set reads the resource's tree with a reader of its own: the project keeps the resource.
    const XiResource reader(new XiResourceImp(resource->GetRoot(), resource->GetErrorSink()));
    RegisterDefinitionSet(*reader, name);
  }
  return true;
}

void XiBrApplication::OpenFirstWindow() {
  if (firstWindowName.IsEmpty())
    return;
  const XiResProject project = FindProjectForName(firstWindowName);
  const XiResource resource = project->GetResource(firstWindowName, kWindowKind, XiString(kWindowLabel), true);
  if (!resource)
    return;
  WatchResourceFiles(resource, project);
  // Named as the Window action names the windows it opens: by the resource's name (the window's
  // configuration and its title's suffix go by it).
  XiResWindow window = XiBrInterfaceImp::BuildWindow(*resource, firstWindowName);
  // The definition leaves the parent empty: the window opens in the main window.
  if (XiBrInterfaceImp::OpenWindow(window))
    firstWindow_ = window;
}

bool XiBrApplication::RunStartActions() {
  if (!actionTexts.Count() && !startActions)
    return true;
  if (actionTexts.Count() > 0) {
    if (!startActions)
      startActions = XiResActionGroup(new XiResActionGroupImp(XiResVariableContext(context.Get())));
    // From the last text to the first, each in front: the group runs them in command-line order.
    for (int32_t index = actionTexts.Count() - 1; index >= 0; --index) {
      XiResTextParser parser(collectedErrors, *actionTexts.SlotAt(index), XiExprContext());
      const XiExpr expression = parser.ParseExpressionUnbound();
      if (expression)
        startActions->PrependAction(XiResAction(new XiResActionDoImp(expression)));
    }
    while (actionTexts.Count() > 0)
      actionTexts.RemoveAt(0);
  }
  startActions->Bind(*context.Get());
  XinWindowRectInvalidate(XinMainWindowGet(), nullptr);
  XinWindowUpdate(XinMainWindowGet());
  if (!currentErrorSink->HasError())
    (void)startActions->Execute(*context.Get(), XiValue::InitFromBool(1));
  return FlushCollectedErrors();
}

void XiBrApplication::SetHelpFileFromDefinition() {
  if (!helpFile.GetSourceExpression() || !helpFile.Bind(*context.Get()))
    return;
  const XiValue value = helpFile.Evaluate(*context.Get(), false);
  if (value)
    XinHelpFileSet(value.AsString().GetText());
}

bool XiBrApplication::Begin() {
  EnterErrorScope();
  beginning_ = true;
  const bool begun = RunBegin();
  beginning_ = false;
  LeaveErrorScope();
  return begun;
}

bool XiBrApplication::RunBegin() {
  startupInterface.Clear();
  if (!mainProject) {
    // A start that failed says why at once: the about box, which says nothing of it,
    // stands only for a start that found nothing to open and reported nothing.
    if (!collectedErrors->HasError())
      XinAboutBoxShow();
    return QuitStart();
  }
  if (!LoadDefinitionBitmaps())
    return QuitStart();
  context->PropagateToChildren(XiResVariableContext(context.Get()));
  context->BindRows();
  if (!BuildMenus())
    return QuitStart();
  if (!XiApplication::OnTaskCreate())
    return false;
  for (const XiBrDatabaseStateRule& rule : databaseStateRules)
    rule.Bind(*context);
  if (!context->PrepareDatabases(collectedErrors)) {
    (void)FlushCollectedErrors();
    return QuitStart();
  }
  if (!ContinueStartup())
    return false;
  if (!DeclareStartDefinitions())
    return QuitStart();
  OpenFirstWindow();
  if (exitAction)
    exitAction->Bind(*context.Get());
  if (runStartActions && testSuiteActions) {
    testSuiteActions->Bind(*context.Get());
    if (!currentErrorSink->HasError())
      (void)testSuiteActions->Execute(*context.Get(), XiValue::InitFromBool(1));
    if (!FlushCollectedErrors())
      return QuitStart();
  }
  if (runStartActions && !RunStartActions())
    return QuitStart();
  context->ReportUnresolvedDatabases(collectedErrors);
  SetHelpFileFromDefinition();
  // Without an open context database the database-dependent menu groups say so.
  const XiDbDatabase database = GetContextDatabase();
  if ((!database || !database->IsOpen()) && menuBar) {
    UpdateMenuEnabling(kDatabaseOpenGroup, false);
    UpdateMenuEnabling(kDatabaseClosedGroup, true);
    xibr::UpdateMenuForMainWindow(menuBar);
  }
  Refresh();
  return FlushCollectedErrors() || QuitStart();
}
