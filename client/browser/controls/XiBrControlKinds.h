// The resource-defined control kinds that the browser layer makes with run-time
// classes of its own: the form (3117) and the data-entry field (3122). They
// are registered when the program starts, before the framework registers its
// resource-defined classes of the same ids, so that theirs are the records
// found (the first record of an id is the one used).
#pragma once

//! Enters the browser's form and field makers (their ids' first records when the lists were empty).
void RegisterBrowserControlKinds();
