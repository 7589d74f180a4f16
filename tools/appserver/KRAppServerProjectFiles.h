// The applications of a project folder as the test server's resources: every
// binary project "<name>.krb" of the folder (in name order) is opened with the
// project reader and each of its resources becomes a KRAppServerResource whose
// content is the resource's elements as the Qt link carries them (written by
// the client's message writer, then read back into the server's records; a
// resource whose records do not write back to the same bytes holds elements
// the server cannot carry and is refused). String tables get type 1059, every
// other resource the id of its type's definition; the timestamp is the
// project file's modification time in seconds. A name held by two projects is
// served from the first; so is a bitmap. A project's bitmap list
// ("KestravaneBitmapResource") is no resource of its own: its bitmaps are
// served as bitmaps (4548, 4501). Every folder of the project folder is a file
// package (4559), fetched into a folder of its name. An empty "<name>.krb"
// names an application without resources; any other file that does not read
// as a project is refused.
//
// This unit links the client's project reader and message writer, so it lives
// in a library of its own (appserver_projects): the server's link code stays
// apart from the client's.
#pragma once

#include "tools/appserver/KRAppServer.h"

#include <QString>
#include <QStringList>

//! Adds the resources and bitmaps of every binary project of the folder, and
//! its folders as file packages, to the options; false with the reason in
//! error when a project cannot be read (what was added before stays). A
//! resource that cannot be served (empty, never written, or holding elements
//! the server cannot carry) is left out, with "<project>: resource <name>:
//! <why>" in skipped.
bool LoadProjectFolder(const QString& folder, KRAppServerOptions& options, QString& error,
                       QStringList* skipped = nullptr);
