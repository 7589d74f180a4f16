// A resource source file on disk while a project in text form is edited: its
// identity (the absolute path), its state on disk at the last load or save,
// the one edit buffer that holds its text once a resource of it is opened,
// the resources registered with it and the clients that follow it.
//
// The disk watch: a directory change notification on the file's folder. Its
// callback runs on the change-notification thread; it looks at the file by its
// absolute path (the process's current directory is never touched) and only
// records, under the file's lock, that the file changed on disk or that its
// write permission changed. The stamps of the last load or save are kept, so
// that a later Save still sees the outside change and asks before writing.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResVariableContext.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class XiResEditBufferImp;
class XiResFileImp;
class XiResFileListImp;
class XiResResourceInfoImp;
class XinChangeNotificationImp;

using XiResEditBuffer = XiHandle<XiResEditBufferImp>;
using XiResFile = XiHandle<XiResFileImp>;

//! An observer of a resource source file (the resource editor derives its own).
class XiResFileClientImp : public XiImp {
public:
  //! The buffer's modified state changed; the address of the file's buffer handle.
  virtual void OnBufferChanged(const XiResEditBuffer* buffer) = 0;
  //! A parse of the file's text opened the included file.
  virtual void OnFileIncluded(const XiResFile& file) = 0;
  //! The file was saved or reloaded.
  virtual void OnFileRefreshed(const XiResFile& file) = 0;
  //! Lets go of the file; the file itself never calls it.
  virtual void Detach() = 0;
};

using XiResFileClient = XiHandle<XiResFileClientImp>;

//! Catalogue messages of the file's questions and failures.
inline constexpr int32_t kResFileWriteFailed = 664;   //!< "Could not write file \"%s\"."
inline constexpr int32_t kResFileReloadButton = 756;  //!< the reload (or keep) answer
inline constexpr int32_t kResFileOverwriteButton = 757; //!< the overwrite (or make writable) answer
inline constexpr int32_t kResFileChangedQuestion = 759; //!< changed on disk: reload or overwrite?
inline constexpr int32_t kResFileReadOnlyQuestion = 770; //!< read-only: make writable or reload?
inline constexpr int32_t kResFileWriteCode = 106;

class XiResFileImp : public XiImp {
  XI_ROOT_IDENTITY(XiResFileImp)
public:
  //! The question asked before an outside change is overwritten or a read-only
  //! file is written: first and second button texts and the question; answers
  //! 0 for the first button, 1 for the second. XinDialogAsk by default.
  using AskFunction = std::function<int16_t(const XiString&, const XiString&, const XiString&)>;
  //! Replaces the question (an empty function restores the dialog); answers the former one.
  static AskFunction SetAsk(AskFunction ask);

  //! The indentation step of resource text, in characters.
  static int32_t GetIndentWidth() { return 2; }

  //! The file of the name (made absolute); not loaded, not watched.
  explicit XiResFileImp(const XiString& name);
  ~XiResFileImp() override;
  XiResFileImp(const XiResFileImp&) = delete;
  XiResFileImp& operator=(const XiResFileImp&) = delete;

  //! Registers the info unless present; true when it was present already.
  bool AddResourceInfo(XiResResourceInfoImp* info);
  //! Unregisters the info and drops its descriptor list from the buffer.
  void RemoveResourceInfo(XiResResourceInfoImp* info);
  int32_t GetResourceInfoCount() const { return static_cast<int32_t>(infos_.size()); }
  XiResResourceInfoImp* GetResourceInfo(int32_t index) const;
  //! The buffer shows the registered resource of that name; false when none has it.
  bool SelectResource(const XiString& name);
  //! Loads the text on first use (and watches the file) and selects the resource.
  void OpenResource(const XiResNode& node, XiResFileListImp* list, const XiString& name,
                    const XiResVariableContext& context, bool loadedAsInclude);
  //! Writes the buffer's text. Without force, an outside change since the last load
  //! or save is resolved first (reload or overwrite). True only when the text was
  //! written, or the file reloaded by choice.
  bool Save(const XiError& sink, bool force);
  //! Rereads the text from disk, dropping unsaved edits.
  void Reload();
  //! Asks whether to reload or overwrite after an outside change; true when the
  //! file was reloaded or written.
  bool ResolveExternalChange(const XiError& sink);
  void ReparseAll();
  void Reparse();
  void SetUpdating(bool flag);
  bool IsUpdating() const { return updating_; }

  void AddFileClient(const XiResFileClient& client);
  void RemoveFileClient(const XiResFileClient& client);
  void NotifyClientsChanged();
  void NotifyClientsIncluded(const XiResFile& file);
  XiResFile GetIncludedFrom() const { return XiResFile(includedFrom_); }
  void SetIncludedFrom(const XiResFile& file) { includedFrom_ = file.Get(); }

  void StopWatch();
  void RestartWatch();
  //! The watch callback (change-notification thread).
  static void OnDirectoryChanged(XinChangeNotificationImp* registration, intptr_t data);
  bool IsWatched() const;
  //! The watch saw the file change on disk since the last load or save.
  bool HasExternalChange() const;

  const XiString& GetFullPath() const { return fullPath_; }
  const XiString& GetFileName() const { return fileName_; }
  const XiString& GetDirectory() const { return directory_; }
  const XiResEditBuffer& GetEditBuffer() const { return buffer_; }
  bool IsReadOnly() const { return readOnly_; }
  int64_t GetSize() const;
  int64_t GetModifiedTime() const;

private:
  struct DiskState {
    bool exists = false;
    int64_t size = 0;
    int64_t modified = 0;
    bool readOnly = false;
  };
  DiskState ReadDisk() const;
  bool ComputeReadOnly() const;
  void RecordStamps(const DiskState& state);
  bool ChangedSinceStamps(const DiskState& state) const;
  bool LoadText(bool notify);
  bool WriteText(const XiError& sink);
  void NotifyRefreshed();
  void ReportWriteFailure(const XiError& sink);

  XiString fullPath_;
  XiString fileName_;
  XiString directory_;
  bool readOnly_ = false;
  XiResEditBuffer buffer_;
  std::vector<XiResResourceInfoImp*> infos_;
  std::vector<XiResFileClient> clients_;
  bool updating_ = false;
  XiResFileImp* includedFrom_ = nullptr;

  // Shared with the watch callback, under the lock.
  mutable std::mutex lock_;
  XinChangeNotificationImp* watch_ = nullptr;
  int64_t size_ = 0;
  int64_t modified_ = 0;
  bool readOnlyStamp_ = false; //!< the write permission at the last load or save
  bool attributeChanged_ = false;
  bool externalChange_ = false;
  bool watchLost_ = false;
};
