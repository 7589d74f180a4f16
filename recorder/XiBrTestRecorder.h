// The test recorder's controller: it records a user's work with the running
// application into the test-suite tables, one TestSubItem row and one
// TestCycleSubItem row per event, so that a playback can feed it back later.
//
//   state 0 idle ── BeginRecording ──> 1 recording <── ResumeRecording ── 2 paused
//        ^                               │  └──────── PauseRecording ──────>  │
//        └──────────── EndRecording ─────┴────────────────────────────────────┘
//
// While it records, the application hands it every native event of its
// windows and every dialog it opens; checkpoints (CheckpointAllWindows and the
// others of XiBrTestCheckpoints.cpp) are events that save what the
// application shows into files of the data folder. The recorder's menu groups
// follow the state in every open window, and the harness windows (the test
// tools' own) hide while it records. The browser reaches it as its test
// controller: Register installs the recorder's maker there.
#pragma once

#include "client/browser/XiBrTestController.h"
#include "client/browser/XiBrTestNodeDifference.h"
#include "core/XiString.h"
#include "framework/app/XiWindow.h"
#include "recorder/XiBrTestSuiteTables.h"
#include "resources/nodes/XiResNode.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class XiBrApplication;

//! One difference between a saved node tree and the current one, and a saved tree changed by
//! accepted differences with the file it is written back to.
using XiBrTestNodeInfo = XiBrTestNodeDifference;
using XiBrTestReplacement = XiBrTestChangedTree;

class XiBrTestRecorderImp : public XiBrTestControllerImp {
  XI_CHAINED_IDENTITY(XiBrTestRecorderImp, XiBrTestControllerImp)
public:
  //! EventType codes of the recorded events.
  enum EventType : int32_t {
    kEventMouse = 100, kEventCharacter = 110, kEventMenuCommand = 120, kEventActivated = 130, kEventMoved = 140,
    kEventSized = 150, kEventCloseRequest = 160, kEventKey = 170, kEventFolderTab = 180, kEventHScroll = 190,
    kEventVScroll = 200, kEventAllWindows = 210, kEventWindow = 220, kEventDatabase = 230, kEventFile = 240,
    kEventPause = 250, kEventScreenImage = 260, kEventDialog = 270, kEventPushButton = 280, kEventCheckBox = 290,
    kEventRadioButton = 300,
  };
  //! EventMouseType of a mouse event.
  enum MouseType : int32_t { kMouseMove = 100, kMouseDouble = 200, kMouseDown = 300, kMouseUp = 400, kMouseWheel = 500 };
  //! EventMouseType of a dialog event.
  enum DialogKind : int32_t {
    kDialogFile = 100, kDialogNote = 110, kDialogAsk = 120, kDialogError = 130, kDialogPrompt = 140,
    kDialogColour = 150, kDialogFolder = 160,
  };
  //! Menu tags of the recorder's own commands, whose recorded menu-command events go again.
  enum CommandTag : int32_t {
    kTagEndRecording = 32142, kTagScreenImage = 32145, kTagWindowCheckpoint = 32176,
    kTagAllWindowsCheckpoint = 32177, kTagFileCheckpoint = 32178, kTagDatabaseCheckpoint = 32179, kTagPause = 32185,
  };
  //! ErrorType codes of ReplayError rows.
  enum ErrorType : int32_t { kErrorMessage = 50, kErrorFiles = 100, kErrorNodes = 110 };
  //! Catalogue messages: the status texts while recording and while paused, the database question.
  static constexpr int32_t kMsgRecording = 3144;
  static constexpr int32_t kMsgPaused = 3145;
  static constexpr int32_t kMsgChooseDatabase = 3138;
  //! The message (code 101) that refuses a recording into an incomplete suite.
  static constexpr const char* kMissingTableText = "The test suite \"KRTestSuite\" lacks %s: nothing is recorded.";
  //! The element of one window in an all-windows checkpoint.
  static constexpr int32_t kWindowElementId = 3839;
  static constexpr const char* kMainWindowName = "TaskWindow";

  //! The rows of one event: made by PrepareEventRows, stored by InsertEventRows.
  struct EventRows {
    XiDbRow event;
    XiDbRow cycle;
  };

  //! Finds the test-suite tables in the application's root context (XiBrTestSuiteTables::Build).
  explicit XiBrTestRecorderImp(XiBrApplication& application);
  ~XiBrTestRecorderImp() override;

  //! Installs the recorder as the maker of the browser's test controllers and registers the test
  //! scripts' recording, playback and checkpoint actions.
  static void Register();
  //! The application's controller when it is a recorder; null otherwise.
  static XiBrTestRecorderImp* Of(XiBrApplication& application);

  bool UsesDatabase(const XiDbDatabaseImp& database) const override;

  // ---- recording control
  //! False, nothing changed, unless idle, or when the suite lacks a table or column that recording
  //! writes (reported). Else the recording starts with an all-windows checkpoint.
  bool BeginRecording(int32_t mode, const XiString& applicationId, const XiString& testClassId,
                      const XiString& testItemId, const XiString& testCycleId, const XiString& buildId);
  void EndRecording();
  //! From any state; a tag other than 0 forgets the menu command that asked for the pause.
  void PauseRecording(int32_t menuTag, bool showHarnessWindows);
  void ResumeRecording();
  //! A window of the test harness (the main window never is one); no check for duplicates.
  void AddWindow(XinWindow* window);
  //! Shows or hides the harness windows; a harness window that has closed leaves the list.
  void ShowHarnessWindows(bool show);

  // ---- what the application hands over while recording
  void RecordNativeEvent(XinWindow* window, const XinEvent& event) override;
  int16_t RecordAsk(const char* first, const char* second, const char* third, const char* text) override;
  void RecordError(const char* text) override;
  void RecordNote(const char* text) override;
  int16_t RecordFile(const char* title, XinFileSpec* file, int16_t save) override;
  int16_t RecordFolder(const char* title, XinFileSpec* file) override;
  char* RecordPrompt(const char* message, char* buffer, int32_t size) override;
  bool RecordColour(int32_t initial, int32_t* out) override;

  // ---- checkpoints (XiBrTestCheckpoints.cpp)
  void CheckpointAllWindows();
  void CheckpointWindow();
  void CheckpointDatabase(const XiString& name);
  void CheckpointFile(const XiString& path);
  void InsertPause(int32_t length);
  //! Area 0 the main window, 1 the active window, 2 the screen; any other area records nothing.
  void CheckpointScreenImage(int32_t area);
  //! A byte copy; false, with no target left behind, when a file cannot be opened or a block
  //! cannot be read or written.
  static bool CopyFileContents(const XiString& source, const XiString& target);

  // ---- playback (XiBrTestPlayback.cpp)
  //! The status text while a test plays back.
  static constexpr int32_t kMsgPlayingBack = 3146;
  static constexpr const char* kQuitQuestion = "Allow the recorded sequence to quit the application?";
  //! Plays the test cycle of the TestCycleSubItem row's five keys (TestItemID, TestCycleID, TestClassID,
  //! ApplicationID, BuildID) in the order of its sequence numbers, the ReplayError table emptied
  //! first; the controller is idle afterwards. True when a ReplayError row was written.
  bool StartPlayback(const XiDbRowImp& cycle);
  //! The rows of the cycle's events become the playback cursor, on its first row; false (no cursor)
  //! when the cycle has none. The cycle's rows are read through the cycle table's key and each
  //! event through the tie between the two tables, so the cost is the cycle's alone; a suite
  //! without the tie plays nothing and says so in a ReplayError row. StartPlayback opens and
  //! closes it around its loop.
  bool OpenPlayback(const XiDbRowImp& cycle);
  void ClosePlayback();
  bool HasPlayback() const { return cursorOpen_ != 0; }
  //! Plays the rows from the cursor on: a null window starts at the current row; a window (a modal
  //! one opened by a replayed event) starts after it and returns at the row that closes it.
  void PlayEvents(XiWindowImp* window) override;
  //! True when the pending row, after replaying the window activations before it, is a dialog.
  bool NextDialogEvent();
  int16_t ReplayAsk(const char* first, const char* second, const char* third, const char* text) override;
  void ReplayErrorBox(const char* text) override;
  void ReplayNote(const char* text) override;
  int16_t ReplayFileDialog(const char* title, XinFileSpec* file, int16_t save) override;
  int16_t ReplayFolderDialog(const char* title, XinFileSpec* file) override;
  char* ReplayPrompt(const char* message, char* buffer, int32_t size) override;
  bool ReplayColorDialog(int32_t initial, int32_t* out) override;
  //! Unattended, nothing asks the user during playback: a dialog that its recorded row does not
  //! answer and the quit question of a closed main window become ReplayError rows instead.
  void SetUnattended(bool unattended) { unattended_ = unattended ? 1 : 0; }
  //! The rows of the last playback skipped because their window was not open.
  int32_t GetSkippedRowCount() const { return skippedRows_; }

  // ---- comparisons (XiBrTestComparison.cpp)
  //! A new screenshot of the area (0 the main window, 1 the active window, 2 the screen) compared
  //! with the saved bitmap; every difference and failure becomes a ReplayError row.
  void CompareScreenImage(const XiString& savedFile, int32_t area, const XiString& title);
  //! The comparison of the saved and the new bitmap file: the same new file is removed when they
  //! are alike, else the differing pixels are marked in a copy that the ReplayError row names.
  void CompareBitmapFiles(const XiString& savedFile, const XiString& newFile);

  // ---- node trees compared (XiBrTestNodeComparison.cpp)
  //! Node ids of a list row as a window shows it, its selection mark and its first cell value.
  static constexpr int32_t kListRowId = 3842;
  static constexpr int32_t kRowSelectedId = 3638;
  static constexpr int32_t kRowValueId = 1028;
  //! Compares the children of two nodes that stand for the same thing, recursing into composites;
  //! every difference becomes a ReplayError row of type 110 and a node-difference record. The path
  //! names where the nodes lie (empty at the top), the source file the file of the saved tree.
  void CompareNodes(const XiResNode& saved, const XiResNode& current, const XiString& path,
                    const XiString& sourceFile);
  //! Compares two list rows (3842): their selection, then their values up to the first difference.
  void CompareListRow(const XiResNode& saved, const XiResNode& current, const XiString& sourceFile);
  //! The key property of a node kind (the definition's child of the kind's key id), or empty.
  static XiResBaseProperty KeyPropertyFor(const XiResBaseProperty& definition);
  //! The child of the other parent that stands for the node: within the first run of children of
  //! the node's property, the first with the node's key text (a key id other than 0), value (a
  //! value-keyed definition) or simply the first; empty when none.
  static XiResNode FindMatchingNode(const XiResNode& otherParent, const XiResNode& node, int32_t keyId);
  //! Writes the ReplayError row (type 110) of the difference and keeps its record in the list.
  void RecordNodeError(const XiString& message, const XiBrTestNodeInfo& info);
  //! The record that a ReplayError row's NodeInfo names; null when the list holds none of it.
  const XiBrTestNodeInfo* FindNodeInfo(int32_t id) const;
  int32_t GetNodeInfoCount() const { return static_cast<int32_t>(nodeInfos_.size()); }
  //! Empties the node-difference list and the replacements, as a playback starts.
  void ClearNodeInfos();

  // ---- accepted differences (XiBrTestReplacements.cpp)
  //! The message that refuses a record the list does not hold.
  static constexpr int32_t kMsgUnknownDifference = 3142;
  //! Applies the record to its saved tree and notes the tree for SaveReplacements; the record
  //! leaves the list. A record not in the list is reported (a note, or unattended a ReplayError).
  void ReplaceNode(int32_t id);
  //! With the flag, writes every changed tree back to its file in the text form; a tree that
  //! cannot be written is reported and stays for a later save. Without it the trees are dropped.
  void SaveReplacements(bool write);
  const std::vector<XiBrTestReplacement>& GetReplacements() const { return replacements_; }

  // ---- checkpoints played back (XiBrTestCheckpointReplay.cpp)
  //! The application's file compared with its saved copy, line by line as bytes; a file that
  //! cannot be opened or a difference (with the number of lines read up to it) is reported.
  void ReplayFileCheckpoint(const XiString& fileName, const XiString& copyName);
  //! The state of every browser window (harness windows and closed ones left out) written into a
  //! new "app" file of the data folder and compared with the saved state file.
  void ReplayApplicationState(const XiString& savedFile);
  //! The state of the row's window compared likewise ("win" file); a row without a browser window
  //! (the main window's) is reported instead.
  void ReplayWindowState(const XiString& savedFile, XiWindowImp* window, const XiString& windowName);
  //! The saved copy (the bare file-set name in the data folder) put back over the database's file
  //! set, the database closed around it and opened again as it was. The copy is made beside the
  //! live set first and only then takes its place, so a failed copy leaves the live set whole; a
  //! failure is reported.
  void ReplayDatabaseCheckpoint(const XiString& fileName, const XiString& copyName, const XiString& databaseName);

  // ---- ReplayError rows
  void RecordReplayError(const XiString& message);
  void RecordFileReplayError(const XiString& message, const XiString& savedFile, const XiString& newFile);
  void RecordImageReplayError(const XiString& message, const XiString& savedFile, const XiString& newFile,
                              const XiString& differenceFile, int32_t height, int32_t width);

  // ---- the event rows
  //! The rows of the next event, the window columns naming the native window's framework window.
  EventRows PrepareEventRows(XinWindow* window, bool buttonDown);
  //! Both rows in one transaction; when either insert fails nothing is kept (traced, counted).
  bool InsertEventRows(const EventRows& rows);
  //! Removes the newest menu-command event of the tag recorded by this recording.
  void ForgetMenuCommand(int32_t tag);

  int32_t GetMode() const { return mode_; }
  int32_t GetNextSequenceNumber() const { return nextSequenceNumber_; }
  const XiString& GetDataFolder() const { return tables_.dataFolder; }
  const XiBrTestSuiteTables& GetTables() const { return tables_; }
  bool WasReplayErrorRecorded() const { return replayErrorRecorded_ != 0; }
  int32_t GetHarnessWindowCount() const { return static_cast<int32_t>(harnessWindows_.size()); }
  int32_t GetFailedEventCount() const { return failedEvents_; }

private:
  //! A menu-command event stored by this recording, kept so that ForgetMenuCommand finds it.
  struct StoredCommand {
    int32_t tag = 0;
    EventRows rows;
  };

  //! The four menu groups in every open window, in the order stop, pause, start, resume.
  void SetMenuGroups(bool stop, bool pause, bool start, bool resume);
  void ShowStatusMessage(int32_t id);
  void SetEvent(const EventRows& rows, int32_t column, int32_t number) const;
  void SetEvent(const EventRows& rows, int32_t column, const XiString& text) const;
  void SetEvent(const EventRows& rows, int32_t column, const char* text) const;
  //! The milliseconds of the process clock.
  static int32_t ClockNow();
  bool IsHarnessWindow(XinWindow* window) const;
  void RecordMouse(XinWindow* window, const XinEvent& event);
  void RecordControl(XinWindow* window, const XinEvent& event);
  //! A dialog event's rows for the window that has the user's attention; empty unless recording.
  EventRows PrepareDialog(int32_t kind);
  //! Stores the rows of a dialog when the recording still runs.
  void StoreDialog(const EventRows& rows);
  //! The request of a file or folder dialog: its title and the file description given to it.
  void SetFileRequest(const EventRows& rows, const char* title, const XinFileSpec* file) const;
  //! Keeps a file or folder dialog's answer as an event of the in-memory controller.
  void AddFileEvent(Dialog dialog, const char* title, const XinFileSpec* file, int16_t answer);
  void WriteReplayError(int32_t type, const XiString& message, const XiString& savedFile, const XiString& newFile,
                        const XiString& differenceFile, int32_t height, int32_t width, bool image,
                        int32_t nodeInfo = 0);
  //! A new empty file of the prefix and extension in the data folder; empty when none could be made.
  XiString MakeCheckpointFile(const char* prefix, const char* extension = ".tmp") const;
  //! Writes the tree of the named definition of the main project's script definition into the
  //! file: with one element per window (all windows), or the window's state at its root.
  bool WriteWindowState(const XiString& file, const char* definitionName, XiWindowImp* only) const;
  //! That tree; empty when the definition is missing.
  XiResNode BuildWindowState(const char* definitionName, XiWindowImp* only) const;
  //! The tree in the text form; false unless the file was written whole.
  static bool WriteStateFile(const XiString& file, const XiResNode& root);
  //! The copy's file set put in the place of the target's: made beside it under a new name, the
  //! target's files moved aside, the copy renamed into place and only then the moved files
  //! removed; false, with the target's files as they were, when a step fails.
  static bool ReplaceFileSet(XiDbDatabaseImp& database, const XiString& copy, const XiString& target);
  //! The current tree written into a new file of the prefix, the saved file read and both compared.
  void ReplayState(const XiString& savedFile, const char* definitionName, const char* prefix, XiWindowImp* only);

  // ---- playback
  const XiDbRowImp& CurrentRow() const { return *playbackRows_[cursor_]; }
  int32_t CurrentNumber(int32_t column) const;
  //! The cursor on the next row; false when there is none.
  bool FetchRow();
  //! The row's window: the main window for "TaskWindow" -1, else the open framework window of the
  //! name and instance; null when none is open.
  XinWindow* RowWindow(const XiDbRowImp& row, XiWindow& framework) const;
  //! The pending row when it is a dialog of the kind whose request columns match (null for an
  //! absent text, which matches only a null column); the row stays pending.
  bool MatchDialog(int32_t kind, std::initializer_list<std::pair<int32_t, const char*>> texts) const;
  //! Consumes the matched dialog row: its EventKey.
  int32_t TakeDialog();
  //! False when the dialog may be shown; unattended, the mismatch is reported instead.
  bool RefuseRealDialog(const char* what);
  //! Sleeps until the start clock's milliseconds reach the time.
  void WaitFor(int32_t eventTime) const;
  //! Step 7 of the loop: reproduces the row, filling the native event when it must be delivered.
  //! Returns 1 to deliver, 0 for nothing more, 2 when the row closed the loop's own window.
  int32_t ReproduceRow(XinEvent& native, XinWindow* target, const XiWindow& framework, XiWindowImp* loopWindow);
  void ReproduceMouse(XinEvent& native, bool& deliver);
  void ReproduceClose(const XiWindow& framework, XiWindowImp* loopWindow, bool& ownWindowClosed);
  //! A move row: a minimised or maximised window is shown normal first, then moved keeping its size.
  void ReproduceMove(XinWindow* target);
  //! A size row: minimised, or maximised or shown normal and then given the recorded size.
  void ReproduceSize(XinWindow* target);
  //! The recorded tab of the row's folder tabs control in the framework window; nothing without one.
  void SelectFolderTab(const XiWindow& framework);
  //! Empties the ReplayError table.
  void ClearReplayErrors();
  //! The TimingMode of the argument row's test (0 without a TestItem row).
  int32_t FindTimingMode(const XiDbRowImp& cycle) const;

  XiBrApplication& application_;
  int32_t mode_ = 0;
  int32_t nextSequenceNumber_ = 0;
  uint8_t dragging_ = 0;
  int32_t startClock_ = 0;
  XiString savedStatusText_;
  std::vector<XinWindow*> harnessWindows_;
  uint8_t replayErrorRecorded_ = 0;
  int32_t failedEvents_ = 0;
  XiBrTestSuiteTables tables_;
  std::vector<StoredCommand> storedCommands_; //!< the menu-command events of this recording, oldest first
  std::vector<XiDbRow> playbackRows_; //!< the TestSubItem rows of the cycle being played, in order
  size_t cursor_ = 0;
  uint8_t cursorOpen_ = 0;
  uint8_t pendingRow_ = 0;
  uint8_t unattended_ = 0;
  int32_t skippedRows_ = 0;
  std::map<int32_t, XiBrTestNodeInfo> nodeInfos_; //!< by identity, which grows: the order found
  int32_t nextNodeInfo_ = 1;                       //!< never reused, so a stale row names nothing
  std::vector<XiBrTestReplacement> replacements_;  //!< one per file, in the order first changed
};
