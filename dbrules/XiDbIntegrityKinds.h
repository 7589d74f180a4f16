// Registers the integrity rule kinds of the database layer by their property
// ids: 2113 condition, 2114 assignment, 2121 running total, 2128 conditional
// rule. The browser adds its master-detail processing (2127) itself.
#pragma once

void RegisterIntegrityKinds();
