// The resource-defined control kinds that the browser layer makes with run-time
// classes of its own: the form (3117), the data-entry field (3122), the list
// (3121), whose columns (3123) go into the column kinds of the lists, the
// button container (3114), the push button (3115), the radio button (3124),
// the check box (3116), the detail button (3197), the static text (3000), the
// rectangle (1629), the slider (3021), the folder tabs (1770), the
// boxes (1884, 1885), the layered boxes (1898), the
// group (3035), the image (3940) and the business graph (3511). They
// are registered when the program starts, before the framework registers its
// resource-defined classes of the same ids, so that theirs are the records
// found (the first record of an id is the one used).
#pragma once

//! Enters the browser's form, field and list makers (their ids' first records when the lists were empty) and the list column maker.
void RegisterBrowserControlKinds();
