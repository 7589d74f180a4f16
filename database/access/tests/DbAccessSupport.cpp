/*
 * Defines the class identities that the two test doubles declare.
 */
#include "database/access/tests/DbAccessSupport.h"

namespace dbtest {

XI_DEFINE_IDENTITY(SelectingDatabase)
XI_DEFINE_IDENTITY(FollowingRow)

} // namespace dbtest
