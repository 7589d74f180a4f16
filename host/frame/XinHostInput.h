// The forwarding that every host widget does with its Qt input events: each
// becomes the window core's handler call for the message it stands for.
#pragma once

#include <QEvent>

class QWidget;
class XinWCore;
class XIDC;

//! Forwards an input, paint, timer or private event of a host widget to its
//! core; true when the core took it (the widget then does nothing more).
bool XinHostEventForward(XinWCore* core, XIDC* dc, QWidget* surface, QEvent* event);
