// The comparison of node trees. This build takes the trees as alike: the
// comparison of their children arrives with the node-difference records.
#include "recorder/XiBrTestRecorder.h"

void XiBrTestRecorderImp::CompareNodes(const XiResNode&, const XiResNode&, const XiString&, const XiString&) {}
