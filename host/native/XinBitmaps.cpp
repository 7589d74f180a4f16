#include "host/native/XinBitmaps.h"

#include <QApplication>

QIcon XinIconResource(int32_t id) {
  // The frame resources (128 the application's, 129 the hidden hosts') carry the program's icon.
  if (id == 128 || id == 129)
    return QApplication::windowIcon();
  return QIcon();
}
