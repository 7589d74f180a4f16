// Printing a text file: line by line in one font, long lines wrapped at blanks
// or tabs to the page width (a word wider than the page is cut where it stops
// fitting), a form feed starting a new page. The file is any name of the file
// system layer; the job runs synchronously through the native layer's page loop.
#pragma once

#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/files/XiFsFile.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <string>
#include <vector>

struct XinPrintJob;
struct XinPrintRecord;
struct XinWindow;

class XiFilePrintImp : public XiImp {
  XI_ROOT_IDENTITY(XiFilePrintImp)
public:
  //! How a read line ended.
  enum LineEnd : int32_t { kLine = 0, kFormFeed = 1, kEndOfText = 2 };

  explicit XiFilePrintImp(const XiString& file);
  ~XiFilePrintImp() override;

  //! False when the file cannot be read, no printer was had or a page failed.
  bool Print();

  //! The lines of a page and the page width (device pixels) of the last run.
  int32_t LinesPerPage() const { return lines_per_page_; }
  int32_t PageWidth() const { return page_width_; }

protected:
  //! The print job for the record (the printer, after the print dialog when the record asks).
  virtual XinPrintJob* CreateJob(XinPrintRecord* record);

private:
  static intptr_t PageCallback(intptr_t data);
  bool PrintPages(XinPrintJob* job);
  bool PrintPage(XinPrintJob* job, const std::vector<std::string>& lines);
  LineEnd ReadLine(std::string& line);
  //! Cuts the line to the page width; the cut-off rest (empty when it fits).
  std::string Fit(std::string& line);
  void PushBack(const std::string& text);
  int32_t NextChar();
  int32_t Width(const std::string& text, size_t length);

  bool pending_ = false;
  XiString file_name_;
  int32_t read_position_ = 0;
  std::string pending_text_;
  int32_t capacity_ = 0;
  int32_t page_width_ = 0;
  int32_t lines_per_page_ = 0;
  XiFont font_;
  XiFsFile file_;
  XinWindow* window_ = nullptr;
  int32_t leading_ = 0, ascent_ = 0, descent_ = 0;
};
