#include "script/actions/XiResActionProjectHandles.h"

#include "core/XiArray.h"

#include <limits>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiResUserHandleImp)

namespace {

struct OpenProject {
  int32_t number;
  XiResProjectImp* project; //!< holds the registry's reference
};

std::vector<OpenProject>& OpenProjects() {
  static std::vector<OpenProject> projects;
  return projects;
}

XiTypedArray<XiResUserHandle>& Writers() {
  static XiTypedArray<XiResUserHandle> writers(10);
  return writers;
}

XiTypedArray<XiResUserHandle>& Readers() {
  static XiTypedArray<XiResUserHandle> readers(10);
  return readers;
}

//! The next number of the shared counter; 0 once every positive 32-bit
//! number has been handed out, so that no number ever names two entries.
int32_t NextNumber() {
  static int32_t last = 0;
  if (last == std::numeric_limits<int32_t>::max())
    return 0;
  return ++last;
}

int32_t IndexOfNumber(const XiTypedArray<XiResUserHandle>& list, int32_t number) {
  for (int32_t index = 0; index < list.Count(); ++index) {
    if ((*list.SlotAt(index))->GetNumber() == number)
      return index;
  }
  return -1;
}

XiResUserHandle FindIn(const XiTypedArray<XiResUserHandle>& list, int32_t number) {
  if (number == 0)
    return XiResUserHandle();
  const int32_t index = IndexOfNumber(list, number);
  return index < 0 ? XiResUserHandle() : *list.SlotAt(index);
}

void RemoveFrom(XiTypedArray<XiResUserHandle>& list, const XiResUserHandle& entry) {
  for (int32_t index = 0; index < list.Count(); ++index) {
    if (list.SlotAt(index)->Equals(entry)) {
      list.RemoveAt(index);
      return;
    }
  }
}

int32_t Register(XiTypedArray<XiResUserHandle>& list, const XiResUserHandle& entry) {
  const int32_t number = NextNumber();
  if (number == 0)
    return 0;
  entry->SetNumber(number);
  list.Append(entry);
  return number;
}

void DropEntriesOf(XiTypedArray<XiResUserHandle>& list, const XiResProjectImp* project) {
  for (int32_t index = list.Count() - 1; index >= 0; --index) {
    if ((*list.SlotAt(index))->GetProject().Get() == project)
      list.RemoveAt(index);
  }
}

} // namespace

XiResUserHandleImp::XiResUserHandleImp(const XiResProject& project, const XiString& resourceName,
                                       std::unique_ptr<XiResNodeWriter> writer)
    : project_(project), name_(resourceName), writer_(std::move(writer)) {}

XiResUserHandleImp::XiResUserHandleImp(const XiResProject& project, const XiResource& reader)
    : project_(project), reader_(reader) {}

int32_t AddOpenProject(XiResProjectImp* project) {
  const int32_t number = NextNumber();
  if (number != 0)
    OpenProjects().push_back({number, project});
  return number;
}

void RemoveOpenProject(XiResProjectImp* project) {
  std::vector<OpenProject>& projects = OpenProjects();
  for (auto entry = projects.begin(); entry != projects.end(); ++entry) {
    if (entry->project != project)
      continue;
    DropProjectHandles(project);
    projects.erase(entry);
    if (projects.empty())
      std::vector<OpenProject>().swap(projects); // the storage goes with the last project
    return;
  }
}

void DropProjectHandles(XiResProjectImp* project) {
  DropEntriesOf(Readers(), project);
  DropEntriesOf(Writers(), project);
}

bool IsOpenProject(int32_t number) { return FindOpenProject(number) != nullptr; }

XiResProjectImp* FindOpenProject(int32_t number) {
  if (number == 0)
    return nullptr;
  for (const OpenProject& entry : OpenProjects()) {
    if (entry.number == number)
      return entry.project;
  }
  return nullptr;
}

int32_t OpenProjectCount() { return static_cast<int32_t>(OpenProjects().size()); }

int32_t NewWriterHandle(const XiResProject& project, const XiString& resourceName,
                        std::unique_ptr<XiResNodeWriter> writer) {
  return Register(Writers(), XiResUserHandle(new XiResUserHandleImp(project, resourceName,
                                                                    std::move(writer))));
}

XiResUserHandle FindWriterHandle(int32_t number) { return FindIn(Writers(), number); }

void RemoveWriterHandle(const XiResUserHandle& entry) { RemoveFrom(Writers(), entry); }

int32_t NewReaderHandle(const XiResProject& project, const XiResource& reader) {
  return Register(Readers(), XiResUserHandle(new XiResUserHandleImp(project, reader)));
}

XiResUserHandle FindReaderHandle(int32_t number) { return FindIn(Readers(), number); }

void RemoveReaderHandle(const XiResUserHandle& entry) { RemoveFrom(Readers(), entry); }
