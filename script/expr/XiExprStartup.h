// Start-up of the expression layer: installs the makers of the node classes
// into the core factory (XiExprFactory), through which core and resources
// build trees without linking to this layer, and the operator texts that
// core's GetOperatorText answers from. Called once at program start, before
// any tree is read or built; calling it again changes nothing.
#pragma once

void InstallExprNodeMakers();
