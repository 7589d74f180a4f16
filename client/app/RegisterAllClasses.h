// The start of the client: the registries of makers that the resources'
// numeric ids are looked up in, then the application object and its start.
//
// The layers below fill most registries themselves when the program's
// start-up runs (XiStartup::Run: the script actions and classes, the file
// database kinds 9 and 1, the framework's control kinds); this routine adds
// the database kinds in their order, 0 (base), 7 (placeholder), 9 and 1 (the
// file database) when no layer made them, 2 (ODBC), 6 (dBase) and 5 (the
// network database), the memory table kind 2078, the print page objects, the browser's row
// processing (integrity kind 3931 and the tables' post-change processing) and
// the file-name schemes "file" and "ftp", and the report preview dialog as the
// report commands' preview. The scheme "server" is registered
// only after the application's start, so it is not reached while it runs.
#pragma once

#include "host/contract/XinContract.h"

//! Registers the client's own kinds, each once; the layers' own start-up
//! registrations run first when they have not run yet.
void RegisterClientClasses();
//! RegisterClientClasses, then the application object (DemoApplication) and
//! its start with the record, inside which the whole start of the client
//! runs; then the automation object is published and the scheme "server"
//! registered.
void RegisterAllClasses(XinSystemSetup* setup);
