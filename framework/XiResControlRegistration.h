// The start-up registration of the resource-defined control kinds, in the
// order the kinds are registered in (the first record of an id is the one
// used). For now the text editor kind (1838) is the only one built.
#pragma once

//! Registers every control kind of the framework.
void RegisterControlKinds();
