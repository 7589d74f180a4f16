// Edit commands of the host frame (cut, copy, paste, undo, redo) for Qt
// windows of the process: the key sequence goes to the focused text or line
// editor, or else triggers the active window's actions with that shortcut.
#pragma once

#include <QKeySequence>

//! Applies the edit key sequence to the active Qt window; nothing without one.
void SendEditKeyToQt(const QKeySequence& keys);
