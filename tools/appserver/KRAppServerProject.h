// The test server's answers to the project fetch and the package requests,
// the same for both link forms (the session writes them in its form):
//
//   4502 (string tables)   the names of the type-1059 resources, each a name (4002)
//   4551 (resource list)   4002 name and 4503 timestamp of every resource, in pairs
//   4500 (resource)        { 4002 name, 4503 the client's timestamp }: 3855 the
//                          server's timestamp, 4581 the type, then the content
//                          unless the client's timestamp is the server's
//   4559 (file packages)   4006 { 4002 package, 4003 local folder } per package
//   4548 (small bitmaps)   { 4549 { 4002, 4503 } per cached bitmap }: 4549 { 4002,
//                          3855, 3452 } per bitmap the client lacks or holds with
//                          another timestamp, 4550 name per bitmap it holds and
//                          the server does not
//   4501 (bitmap)          { 4002 name }: 3452 bytes, 3855 timestamp; nothing unknown
//   4545 (package)         { 4002 package }: the list 4006 { 4008 { 4007, 4503 } } of
//                          "<project folder>/<package>"; with 4007 names, the files'
//                          contents 4006 { 4008 { 4007, 4009 } }; 4711 for a
//                          package that is not there
//
// Names and timestamps are opaque to the server; it compares them for equality.
#pragma once

#include "tools/appserver/KRAppServer.h"
#include "tools/appserver/KRAppServerRecords.h"

#include <vector>

namespace krappserver {

//! Whether the request is one of the above; its answer in reply.
bool AnswerProjectRequest(const Record& request, const KRAppServerOptions& options, std::vector<Record>& reply);

} // namespace krappserver
