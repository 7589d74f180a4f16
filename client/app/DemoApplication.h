// The client's application object: the browser application of an
// application that lives on an application server. Its start reads the
// command line, opens the link over one of two transports (the Qt link,
// KRClientSocket, or the socket-thread link, CXINSocketThread, with the
// option "winsocket"), sends the hello and applies an update, builds the
// project cache that fetches the application, checks that the cache belongs
// to the named application, and hands over to the browser application's
// start. For the rest of the run it is the one gateway to the server:
// RoundTrip, PostMessage, TakePushedMessage, IsConnected, GetLinkText,
// TransferFile and SignalDatabaseChange.
//
// Command line (long names with two dashes and any prefix of them, letters
// with one dash; the first argument that is not an option names the project):
//
//   --host  -h TEXT   server host            --name  -n TEXT   application
//   --port  -p N      port (22222)           --multi-project -m
//   --update -u       accept updates         --actions -a TEXT start actions (repeatable)
//   --winsocket -w    socket-thread link     --refresh -r      fetch into "project.krb"
//   --test-mode -t    refused here           -R PATH, -D PATH  self-update steps
//
// The self-update (DemoApplicationUpdate.cpp) runs only with "update": the
// new program goes into a new private folder "kr_tmp1.XXXXXX" of the
// temporary folder, created exclusively, and starts with an argument vector;
// its step R replaces the old program by a rename and starts it with the step
// D, which deletes only that temporary program and its folder.
//
// Pushed requests (DemoApplicationPushes.cpp): the socket-thread link posts
// them as queued calls; on the Qt link the application serves what the
// socket queued once the event loop runs again after the bytes arrived (never
// inside a round trip). A link that is lost after a successful start closes
// the local databases and ends the process with exit code 3, unless the
// server asked the client to quit before.
//
// A start that fails ends with one message and, once the browser's start has
// shown it, with exit code 2 (GetExitCode): 3216 when the server cannot be
// reached, stays silent past the link's wait (30 s) or closes the link at any
// point of the start (the handshake, the hello, the project fetch, the
// browser's first reads), with the project cache left as it was before; the
// server's own text when it refuses the application (3300) or the client
// (105, the hello's 4711). A working folder in which no file can be made
// (the project cache and the logs go there) ends the start before anything
// is fetched or opened: message 3206 names the folder, exit code 5.
#pragma once

#include "client/browser/XiBrApplication.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CXINSocketThread;
class KRCacheProjectImp;
class KRClientSocket;

//! What the self-update and the end of the process do with the operating
//! system, in one place, so that tests can watch them.
struct DemoProcessHooks {
  //! Sleeps the main thread (the waits between the restart steps).
  std::function<void(int milliseconds)> sleep;
  //! Starts the program with the argument vector (element 0 the program);
  //! false with errno set when it could not be started.
  std::function<bool(const QString& program, const QStringList& arguments)> start;
  //! Ends the process at once with the code.
  std::function<void(int code)> exit;
};

class DemoApplication : public XiBrApplication {
  Q_OBJECT
public:
  //! Catalogue messages and codes of the start.
  static constexpr int32_t kTestModeMessage = 3152;
  static constexpr int32_t kConnectFailedMessage = 3216;
  static constexpr int32_t kOtherApplicationMessage = 3218;
  static constexpr int32_t kConnectionLostMessage = 3157;
  static constexpr int32_t kConnectionResetMessage = 3246;
  static constexpr int32_t kUnwritableFolderMessage = 3206;
  static constexpr int32_t kDefaultPort = 22222;
  //! The exit code of a run whose link to the server was lost: not 0, so that whoever started
  //! the client does not take the lost run for one that ended as asked.
  static constexpr int kLinkLostExitCode = 3;
  //! The exit code of a run whose start did not reach its application: no
  //! link, a link lost during the start, or a refusal by the server.
  static constexpr int kStartFailedExitCode = 2;
  //! The exit code of a run whose working folder cannot be written: the
  //! project cache and the logs have nowhere to go, so nothing is started.
  static constexpr int kUnwritableFolderExitCode = 5;
  //! The name of the temporary program and the prefix of its folder.
  static constexpr const char* kTemporaryProgram = "kr_tmp1";
  //! The client log in the working directory.
  static constexpr const char* kClientLog = "kr3_client.log";

  DemoApplication();
  //! Closes the link: the socket thread stops, the Qt socket closes.
  ~DemoApplication() override;

  void Start(XinSystemSetup* setup) override;
  bool AllowsTextProjects() override { return false; }
  void PostMessage(const XiResNode& message) override;
  XiResource TakePushedMessage() override;
  XiResource RoundTrip(const XiResNode& request) override;
  bool IsConnected() override;
  XiString GetLinkText(const XiString& name) override;
  XiString TransferFile(const XiString& package, const XiString& folder) override;
  bool ContinueStartup() override { return true; }
  void SignalDatabaseChange() override;

  void ConnectionLost() override;
  void RunServerCommands() override;
  bool End() override;

  //! The hello and the handling of its reply (DemoApplicationUpdate.cpp).
  void ApplyServerUpdate(bool& update, const XiError& errors);
  //! The reply's top-level children in order: a refusal (code 105 to the
  //! errors) ends the walk; the start-up switch, link options, a new program
  //! (taken only with update) and a patch (skipped).
  void ReadHelloReply(const XiResource& reply, bool update, const XiError& errors);
  //! Serves the commands of one pushed message in order.
  void ServeServerMessage(const XiResource& message);
  //! Keeps the arguments of the start-up record once, without -R and -D and
  //! the argument after each.
  void CaptureArguments(const XinSystemSetup& setup);
  //! Starts the program with the kept arguments after the first and the
  //! extra ones, and ends this process; shows why and returns when it cannot.
  void StartExecutable(const QString& program, const QStringList& extra);
  //! Step R: run by the temporary program only, it puts a copy of itself in
  //! place of the target by a rename and starts the target with step D.
  void ReplaceAndRestart(const QString& target);
  //! Step D: deletes the temporary program of the path and its folder when
  //! they are the client's own; anything else is left alone.
  void DeleteTemporaryProgram(const QString& path);
  //! Whether the path is a temporary program this client made: "kr_tmp1" in
  //! a folder "kr_tmp1.*" of the temporary folder, both ours, the folder
  //! private, neither a link.
  static bool IsOwnTemporaryProgram(const QString& path);
  //! Whether this machine's environment allows unsigned new programs.
  static bool UnsignedUpdatesAllowedHere();

  //! The operating-system side of the update and of the end of the run.
  static DemoProcessHooks& ProcessHooks();
  //! Asks the application to end (the server's quit command).
  virtual void RequestQuit();

  //! What the program ends with once its event loop ended normally:
  //! kUnwritableFolderExitCode when the working folder could not be written,
  //! kStartFailedExitCode after a failed start, else 0.
  int GetExitCode() const {
    if (unwritableFolder_)
      return kUnwritableFolderExitCode;
    return startFailed_ ? kStartFailedExitCode : 0;
  }
  //! The longest single wait of either link (tests shorten it).
  void SetLinkWaitTimeout(int milliseconds) { linkWaitMs_ = milliseconds; }
  //! Whether a new program from the server that carries no signature is
  //! taken; by default only when the environment sets
  //! KRCORVEL_ALLOW_UNSIGNED_UPDATE to 1 on this machine.
  void SetUnsignedUpdatesAllowed(bool allowed) { unsignedUpdatesAllowed_ = allowed; }
  bool UsesWindowsSockets() const { return useWindowsSockets != 0; }
  KRClientSocket* GetQtSocket() const { return qtSocket; }
  CXINSocketThread* GetSocketThread() const { return socketThread.get(); }
  const XiString& GetHost() const { return host_; }
  int32_t GetPort() const { return port_; }
  //! The option "name": the application on the server.
  const XiString& GetNameOption() const { return applicationName_; }
  bool IsUpdateAsked() const { return update_; }
  bool IsRefreshRun() const { return refresh_; }

Q_SIGNALS:
  void writeLogFile(QString message);

public Q_SLOTS:
  //! Appends a dated line to the client log.
  void logFile(QString message);

private:
  //! Whether a file can be made in the working folder; when not, message
  //! 3206 with the folder is reported and nothing is started.
  bool CheckWorkingFolder();
  //! A fetched project without property definitions reads the application's script definition
  //! "<application>.krr" beside the cache when it is there, for the resource editor's words; what
  //! reading it reports goes to the log.
  void LoadApplicationDefinitions();
  //! Steps 1 to 4 of the start: the options of the command line.
  void ReadCommandLine(const XinSystemSetup& setup);
  void StartQtLink();
  void StartSocketThreadLink();
  //! After a wait of the socket-thread link found the connection reset by
  //! the server: message 3246 and the end of the process at once (exit code
  //! kLinkLostExitCode). Nothing when no reset was seen, when the start is
  //! still running (it ends as a failed start) or after the server's quit.
  void EndIfConnectionReset();
  //! Whether a loss of the link ends the run now: false when no link is in use
  //! or the server's quit was asked for, and while the start runs (which then
  //! ends as a failed start); else the link is taken as gone.
  bool TakeLinkLoss();
  //! The connect, the handshake and the hello on the Qt link; false, with
  //! the one message of the failure reported, when the start cannot go on.
  bool ConnectQtSocket();
  //! After a fetch that lost the link: no project, message 3216, the link
  //! closed; true then.
  bool DropLostFetch();
  //! After the browser's start: the fetched cache is committed, or, when the
  //! link was lost meanwhile, discarded with message 3216 and no project.
  void FinishLinkedStart();
  //! Commits what the start fetched into the cache.
  void KeepFetchedCache();
  //! The report of a connection that failed (message 3216, code 106).
  void ReportConnectFailed();
  //! Message 3218 when the cache records another application; true when it
  //! does. A cache that records none records this run's application.
  bool CheckRecordedApplication();
  //! The main project as the project cache fetched from the server; null when it is none.
  KRCacheProjectImp* MainCache() const;
  void StopSocketThread();
  void CloseLink();
  //! After a successful start: pushes and the loss of the link reach the application.
  void WatchLink();
  //! The Qt link's pushes, once no round trip runs.
  void ServeQtPushes();
  void SetLinkOption(const XiString& name, const XiString& value);
  //! Writes the new program into a new private folder; its path, empty on failure.
  QString WriteTemporaryProgram(const XiBlob& program);
  //! Logs the new program's size and SHA-256; whether it may be taken.
  bool AcceptNewProgram(const XiBlob& program);
  //! Whether the absolute path is a file of a database the application has
  //! open: its location, a file of that base name, or a file in that folder.
  bool HoldsOpenDatabaseFile(const std::string& path) const;
  //! The oldest pushed message the link queued; empty, without waiting, when none.
  XiResource TakeQueuedPush();
  void RunRowCommand(const XiResNode& command);
  void RunTableCommand(const XiResNode& command);

  uint8_t useWindowsSockets = 0;
  std::unique_ptr<CXINSocketThread> socketThread;
  KRClientSocket* qtSocket = nullptr; //!< a child of this object

  XiString host_;
  XiString portText_;
  int32_t port_ = kDefaultPort;
  XiString applicationName_;
  bool update_ = false;
  bool refresh_ = false;
  bool linked_ = false;      //!< the start left a link in use
  std::atomic<bool> connectionReset_{false}; //!< set on the socket thread when a wait finds the link reset
  bool inRoundTrip_ = false; //!< a Qt round trip waits
  int linkWaitMs_ = 30000;   //!< the link's longest single wait
  bool unsignedUpdatesAllowed_ = UnsignedUpdatesAllowedHere(); //!< a new program without signature is taken
  bool starting_ = false;    //!< Start runs
  bool lostWhileStarting_ = false; //!< the link closed while Start ran
  bool startFailed_ = false; //!< the start reported a failed link or a refusal
  bool unwritableFolder_ = false; //!< the working folder could not be written
};
