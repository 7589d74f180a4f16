// The project operations that the script project actions use, in one place.
//
// Opening a project by name, adding a resource entry and writing a resource's
// tree belong to the project object; these functions call them with the
// settings every project action uses.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/project/XiResProject.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

//! The two forms a created project keeps its resources in.
enum class XiResProjectForm : int32_t {
  Text = 0,   //!< a ".krp" descriptor and one text file per resource
  Binary = 1, //!< everything in one block container
};

//! Opens the project of the name: without an extension the binary form is
//! tried first, then the text form. Errors go to the sink (message 671 when
//! nothing could be opened, 999 for another version than the expected one).
XiResProject OpenNamedProject(const XiString& name, const XiError& sink,
                              const XiString& expectedVersion, bool writable);

//! Creates a new, writable project at the path; errors go to the sink.
XiResProject CreateNamedProject(const XiString& path, const XiError& sink,
                                const XiString& includePath, const XiString& scriptDefinition,
                                const XiString& version, XiResProjectForm form);

//! Adds a resource entry (messages 754, 665 and 603 into the project's sink).
bool AddProjectResource(XiResProjectImp& project, const XiString& name, const XiString& fileName,
                        const XiString& definitionName, bool stringResource);

//! The definition recorded for the resource; empty, without a message, when
//! the project has no resource of that name.
XiResBaseProperty ProjectResourceDefinition(const XiResProjectImp& project, const XiString& name);

//! A reader standing on the root of the resource, with an error sink of its
//! own; empty when the resource cannot be read (reported into the project's sink).
XiResource OpenProjectResourceReader(XiResProjectImp& project, const XiString& name);

//! Stores the tree as the resource's content, with the timestamp.
bool WriteProjectResource(XiResProjectImp& project, const XiString& name, const XiResNode& root,
                          const XiString& timestamp);

//! True when the file opens as a binary project and its container's
//! descriptor chain, every stored resource and bitmap chain and the free list
//! are sound. What opening meets goes to a sink of the check's own.
bool VerifyBinaryProject(const XiString& path);
