// File names of a file package, as the server sends them. A name is joined to
// the package's local folder, so it must name a place inside that folder: a
// relative path of steps separated by '/' or '\' (the server may run where
// '\' is the separator), none of them "..", with no drive letter and no NUL
// byte. Both links check every name before a file of it is looked at or
// written.
#pragma once

#include "core/XiString.h"

//! Whether the name stays inside the package's folder.
bool KRIsSafePackageName(const XiString& name);

//! The text a fetch ends with for a name that leaves the package.
XiString KRUnsafePackageNameText(const XiString& name);

//! The text a fetch ends with when the server does not answer its request.
XiString KRPackageNoReplyText(const XiString& package);
