/*
 * Supplies the identity definitions for the NameExpr, RecordingWriter and RecordingClient classes.
 */
#include "resources/tests/ResTestSupport.h"

namespace restest {

XI_DEFINE_IDENTITY(NameExpr)
XI_DEFINE_IDENTITY(RecordingWriter)
XI_DEFINE_IDENTITY(RecordingClient)

} // namespace restest
