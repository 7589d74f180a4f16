// Accepted differences. This build keeps no node-difference records, so there
// is nothing to copy over a saved tree and nothing to save.
#include "recorder/XiBrTestRecorder.h"

void XiBrTestRecorderImp::ReplaceNode(int32_t) {}

void XiBrTestRecorderImp::SaveReplacements(bool) {}
