// The choosers of a file to open or save and of a folder, and the filter text
// of the image formats the program reads or writes. Filters are in the
// platform form: description and pattern pairs, each followed by "|", and one
// more "|" at the end ("Text|*.txt;*.log|All|*.*||"). Main thread only.
#pragma once

#include <QStringList>

#include <cstdint>

//! The file record: folder, name and filter in; the chosen folder and name out.
struct XinFileSpec {
  const char* extension;         //!< one extension without dot, or null; makes the filter when none is given
  char directory[257];           //!< in: the starting folder; out: the chosen folder, "/" separators, trailing "/"
  char name[259];                //!< in: the proposed name; out: the whole chosen path
  const char* filter;            //!< a complete filter, or null; wins over the extension
  const char* default_extension; //!< appended to a name typed without one, or null
  int16_t keep_without_asking;   //!< 0: saving over an existing file asks first
};

//! Result codes of the choosers.
inline constexpr int16_t kXinDialogChosen = 0;
inline constexpr int16_t kXinDialogCancelled = 1;
inline constexpr int16_t kXinDialogFailed = 2;

//! 0 chosen, 1 cancelled (or a path over 256 characters), 2 no record or an empty path.
int16_t XinDialogFile(const char* title, XinFileSpec* file, int16_t save);
//! 0 chosen (the directory field holds it), 1 otherwise. A starting folder is the root: only it and the folders below it can be chosen.
int16_t XinDialogFolder(const char* title, XinFileSpec* file);
//! An allocated filter of the image formats (free with XinMemoryFree), headed by "All Image Files".
char* XinImageFileFilterGet(int16_t for_loading);
//! The name filters of a platform filter: "Text (*.txt *.log)" for "Text|*.txt;*.log|".
QStringList XinFileFilterNames(const char* filter);
