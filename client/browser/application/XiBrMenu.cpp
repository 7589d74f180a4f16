/*
 * Gives the menu bar class the identity its header declares.
 */
#include "client/browser/application/XiBrMenu.h"

XI_DEFINE_IDENTITY(XiBrMenuImp)
