// Accepted differences: a test that takes what a playback found as the new
// truth applies the difference's record to the saved tree it came from, and
// later writes every tree it changed back to its checkpoint file, so that the
// next playback compares with the corrected state.
#include "recorder/XiBrTestRecorder.h"

#include "client/browser/XiBrErrorDialog.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/text/XiResOutputText.h"

#include <algorithm>

void XiBrTestRecorderImp::ReplaceNode(int32_t id) {
  const auto found = nodeInfos_.find(id);
  if (found == nodeInfos_.end()) {
    XiString message;
    (void)GetStringDefault(message, kMsgUnknownDifference,
                           "The difference to replace is not known: it was replaced already or belongs to "
                           "another playback.");
    if (unattended_)
      RecordReplayError(message);
    else
      (void)XiError(new XiBrErrorNoteImp())->Report(106, message);
    return;
  }
  const XiBrTestNodeInfo& info = found->second;
  info.Apply();
  const bool filed = std::any_of(replacements_.begin(), replacements_.end(),
                                 [&info](const XiBrTestReplacement& entry) { return entry.name.Equals(info.name); });
  if (!filed && info.root)
    replacements_.emplace_back(info.root, info.name);
  nodeInfos_.erase(found);
}

void XiBrTestRecorderImp::SaveReplacements(bool write) {
  std::vector<XiBrTestReplacement> failed;
  for (const XiBrTestReplacement& entry : replacements_) {
    if (!write)
      continue;
    const XiErrorGroup errors(new XiErrorGroupImp(0));
    // A created file replaces the saved one only once it is whole, so a failed write keeps it.
    const XiResOutputText output(new XiResOutputTextImp(entry.name, XiError(errors.Get()),
                                                        XiResOutputTextImp::kCreate));
    const bool written = entry.root->Write(XiResOutput(output.Get()), false, false);
    if (output->Finish() && written)
      continue;
    failed.push_back(entry);
    XiString message;
    message.Format("The checkpoint file %s could not be written: its changes are kept for another save.",
                   entry.name.GetText());
    if (errors->EntryCount() > 0) {
      message.AppendText(" ");
      message.Append(errors->EntryAt(0)->GetMessage());
    }
    if (unattended_)
      RecordReplayError(message);
    else
      (void)XiError(new XiBrErrorNoteImp())->Report(104, message);
  }
  replacements_ = std::move(failed);
}
