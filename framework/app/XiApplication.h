// The framework's application object: one per process, reachable through
// XiApplication::Instance. It initialises the interface layer's preferences
// and default font, prepares the native layer's start-up record, is the event
// function of the task (main) window, fits the default font to the screen
// when the application declares a design size, offers the application's
// dialogs as virtual operations, decides whether the application may quit,
// and sees every interface event and task-window event first. The browser
// application and the client's application object derive from it.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_EVENT;
struct XinFileSpec;
class XiWindowImp;
struct XiMenuEvent;
struct XiSizeEvent;
struct XiMoveEvent;
struct XiCharEvent;
struct XiUpdateEvent;
struct XiTimerEvent;

//! What the browser application hands to PrepareSystemSetup from the project.
struct XiProjectSettings {
  const char* title = nullptr;   //!< the application title
  XinMenu* menu = nullptr;       //!< the main menu record
  int16_t firstFlag = 0;         //!< the record's window-menu flag
  int16_t secondFlag = 0;        //!< the record's workbook flag
};

class XiApplication : public XiBaseObject {
public:
  //! Dialog texts are formatted into a buffer of this many bytes.
  static constexpr int32_t kDialogBufferSize = 3200;

  XiApplication();
  virtual ~XiApplication();
  XiApplication(const XiApplication&) = delete;
  XiApplication& operator=(const XiApplication&) = delete;

  //! The one application; null before its constructor ran (and after its destructor).
  static XiApplication* Instance();

  void PrepareSystemSetup(XinSystemSetup* setup, const XiString& title, const XiProjectSettings& settings,
                          bool flag);
  void SetDesignHeight(int32_t formUnits) { designHeight_ = formUnits; }
  void SetDesignWidth(int32_t formUnits) { designWidth_ = formUnits; }
  void SetStartupFlag(bool flag) { startupFlag_ = flag ? 1 : 0; }
  void SetSetupFlag(bool flag) { setupFlag_ = flag ? 1 : 0; }
  void SetTaskWindowXi(bool flag) { taskWindowXi_ = flag ? 1 : 0; }
  void SetNumberingStyle(int32_t style) { numberingStyle_ = style; }
  void SetGreyLabels(bool flag) { greyLabels_ = flag ? 1 : 0; }
  void SetOneFormPerField(bool flag) { oneFormPerField_ = flag ? 1 : 0; }

  double GetFontScale() const { return fontScale_; }
  int32_t GetNumberingStyle() const { return numberingStyle_; }
  bool GetGreyLabels() const { return greyLabels_ != 0; }
  bool GetOneFormPerField() const { return oneFormPerField_ != 0; }
  bool GetStartupFlag() const { return startupFlag_ != 0; }
  const XiString& GetProgramPath() const { return programPath_; }
  const XiString& GetProgramDirectory() const { return programDirectory_; }

  //! The task window's event function (the native layer calls it); the record answers.
  static void TaskWindowEvent(XinWindow* window, XinEvent* event);

  virtual XiString GetApplicationName();
  virtual int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual void ShowError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t save);
  virtual int16_t ChooseFolder(const char* title, XinFileSpec* file);
  virtual void ShowNote(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual char* Prompt(const char* message, char* buffer, int32_t size);
  virtual bool ChooseColor(int32_t color, int32_t* out);
  virtual void OnMenuCommand(XiMenuEvent& event);
  virtual bool OnTaskCreate();
  virtual void OnTaskDestroy();
  virtual void OnTaskFocus(bool active);
  virtual void OnTaskSize(XiSizeEvent& event);
  virtual void OnTaskMove(XiMoveEvent& event);
  virtual bool OnTaskChar(XiCharEvent& event);
  virtual void OnTaskUpdate(XiUpdateEvent& event);
  virtual bool QueryQuit();
  virtual void OnTaskTimer(XiTimerEvent& event);
  virtual void OnMain38();
  virtual void OnMain39();
  virtual void OnInterfaceEvent(const XiHandle<XiWindowImp>& window, XI_EVENT& event);
  virtual void OnTaskEvent(XinWindow* window, XinEvent& event);
  virtual void OnMainUser();

  //! Fits the default font to the screen for the design size (OnTaskCreate's first step).
  void FitFontToDesignSize();

private:
  void HandleTaskEvent(XinWindow* window, XinEvent& event);

  uint8_t taskWindowXi_ = 0;
  uint8_t greyLabels_ = 1;
  XiString programDirectory_;
  XiString programPath_;
  XiString applicationName_;
  char* startupTitle_ = nullptr;
  XinSystemSetup* setupRecord_ = nullptr; //!< the host's record that points at startupTitle_
  int32_t designHeight_ = 0;
  int32_t designWidth_ = 0;
  int32_t numberingStyle_ = 2;
  double fontScale_ = 1.0;
  uint8_t setupFlag_ = 0;
  uint8_t oneFormPerField_ = 0;
  uint8_t startupFlag_ = 1;
};

//! The iterator over the application's chain of open windows: a window handle.
class XiApplicationWindowIter {
public:
  //! Starts at the first window of the chain.
  void Init();
  bool IsFirst() const;
  bool IsLast() const;
  bool First();
  //! From an empty position starts at the first window; false when the chain is empty.
  bool Last();
  bool Next();
  //! From an empty position as Last; at the first window the position empties and the answer is false.
  bool Previous();
  XiWindowImp* Current() const;

private:
  XiHandle<XiWindowImp> current_;
};
