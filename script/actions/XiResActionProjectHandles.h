// The process-wide registries through which scripts hold open resource
// projects, resource writers and resource readers as plain numbers.
//
// A script receives a number from the action that opened the thing, keeps it
// in a variable and hands it to the next action, which looks it up here:
//
//   open projects   number -> project (one counted reference per entry)
//   writers         number -> XiResUserHandleImp (project, resource name, node writer)
//   readers         number -> XiResUserHandleImp (project, resource reader)
//
// Numbers are drawn from one counter shared by the three registries: they are
// non-zero, never handed out twice while the process runs, and a number of
// one registry is never found in another (a writer number given where a
// project is expected fails). Searches are linear, from the first entry.
//
// Closing a project (RemoveOpenProject) first drops every writer and reader
// of that project; a dropped writer goes with its unsaved tree. Projects that
// a script never closes stay open until the process ends.
//
// Main thread only: the registries have no locks.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/project/XiResProject.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>

//! An entry of the writer or the reader registry.
class XiResUserHandleImp : public XiImp {
  XI_ROOT_IDENTITY(XiResUserHandleImp)
public:
  //! A writer entry: it owns the writer.
  XiResUserHandleImp(const XiResProject& project, const XiString& resourceName,
                     std::unique_ptr<XiResNodeWriter> writer);
  //! A reader entry.
  XiResUserHandleImp(const XiResProject& project, const XiResource& reader);
  ~XiResUserHandleImp() override = default;
  XiResUserHandleImp(const XiResUserHandleImp&) = delete;
  XiResUserHandleImp& operator=(const XiResUserHandleImp&) = delete;

  XiResProject GetProject() const { return project_; }
  XiString GetName() const { return name_; }
  //! Null for a reader entry.
  XiResNodeWriter* GetWriter() const { return writer_.get(); }
  //! Empty for a writer entry.
  XiResource GetReader() const { return reader_; }

  //! The registry number; 0 until the entry is registered.
  int32_t GetNumber() const { return number_; }
  void SetNumber(int32_t number) { number_ = number; }

  //! Where the last builder-hint read of this reader stopped: the hint's
  //! name, the index of the value handed out in that hint and its text. Lets
  //! the next read go on after that value even when the hint repeats it.
  struct HintCursor {
    XiString hintName;
    int32_t index = -1;
    XiString valueText;
  };
  HintCursor& GetHintCursor() { return hintCursor_; }

private:
  XiResProject project_;                    //!< the project the entry belongs to
  XiString name_;                           //!< the resource written; empty for a reader
  std::unique_ptr<XiResNodeWriter> writer_; //!< owned; null for a reader
  XiResource reader_;                       //!< the reader; empty for a writer
  int32_t number_ = 0;                      //!< the number scripts hold
  HintCursor hintCursor_;                   //!< reader entries only
};

using XiResUserHandle = XiHandle<XiResUserHandleImp>;

//! Registers the project, whose reference the caller has already taken for
//! the registry; answers its number, or 0 when no number is left (nothing is
//! registered then).
int32_t AddOpenProject(XiResProjectImp* project);
//! Drops the project's writers and readers, then the project; the registry's
//! reference is not released. Nothing for a project that is not registered.
void RemoveOpenProject(XiResProjectImp* project);
//! Removes every reader, then every writer, of the project.
void DropProjectHandles(XiResProjectImp* project);
bool IsOpenProject(int32_t number);
//! The registered project of the number; null when none.
XiResProjectImp* FindOpenProject(int32_t number);
//! How many projects are registered.
int32_t OpenProjectCount();

//! Registers a new writer entry; its number, or 0 when no number is left.
int32_t NewWriterHandle(const XiResProject& project, const XiString& resourceName,
                        std::unique_ptr<XiResNodeWriter> writer);
XiResUserHandle FindWriterHandle(int32_t number);
void RemoveWriterHandle(const XiResUserHandle& entry);

//! Registers a new reader entry; its number, or 0 when no number is left.
int32_t NewReaderHandle(const XiResProject& project, const XiResource& reader);
XiResUserHandle FindReaderHandle(int32_t number);
void RemoveReaderHandle(const XiResUserHandle& entry);
