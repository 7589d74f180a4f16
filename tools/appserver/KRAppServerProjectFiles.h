// The applications of a project folder as the test server's resources: every
// binary project "<name>.krb" of the folder (in name order) is opened with the
// project reader and each of its resources becomes a KRAppServerResource whose
// content is the resource's elements as the Qt link carries them (written by
// the client's message writer, then read back into the server's records; a
// resource whose records do not write back to the same bytes holds elements
// the server cannot carry and is refused). String tables get type 1059, every
// other resource the id of its type's definition; the timestamp is the
// project file's modification time in seconds. A name held by two projects is
// served from the first. An empty "<name>.krb" names an application without
// resources; any other file that does not read as a project is refused.
//
// This unit links the client's project reader and message writer, so it lives
// in a library of its own (appserver_projects): the server's link code stays
// apart from the client's.
#pragma once

#include "tools/appserver/KRAppServer.h"

#include <QString>

//! Adds the resources of every binary project of the folder to the options;
//! false with the reason in error when a project cannot be read or a resource
//! cannot be carried (what was added before stays).
bool LoadProjectFolder(const QString& folder, KRAppServerOptions& options, QString& error);
