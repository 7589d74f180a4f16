/*
 * Prints a text file by reading it character by character and cutting it into lines that fit the
 * page. Print opens the file and runs PrintPages inside the print job; PrintPages measures the
 * font and page first, because ReadLine and Fit depend on those numbers. It then gathers one page
 * of lines at a time and hands them to PrintPage. What Fit cuts off a line goes back through
 * PushBack, and NextChar serves it before reading on in the file, so it starts the next line.
 */
#include "framework/print/XiFilePrint.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinPrint.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiFilePrintImp)

namespace {

constexpr size_t kPendingLimit = 9999;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

XiFilePrintImp::XiFilePrintImp(const XiString& file) : file_name_(file) {
  XiFont::Get(&font_, 0, 10, 0, 0, 0);
}

XiFilePrintImp::~XiFilePrintImp() = default;

XinPrintJob* XiFilePrintImp::CreateJob(XinPrintRecord* record) {
  return XinPrintRecordCreate(record);
}

bool XiFilePrintImp::Print() {
  file_ = XiFsCreateFile(file_name_);
  if (!file_ || !file_->Open(kFsRead)) {
    file_ = XiFsFile();
    return false;
  }
  // Text left over from a run that stopped early would otherwise open the next one.
  pending_ = false;
  pending_text_.clear();
  read_position_ = 0;
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  XinPrintJob* job = CreateJob(&record);
  bool printed = false;
  if (job) {
    // A lambda without captures is needed for a plain function pointer, so the object and the job
    // travel through the one integer argument. The struct is a local, which works because the run
    // ends before this function goes on.
    struct Run {
      XiFilePrintImp* self;
      XinPrintJob* job;
    } run{this, job};
    printed = XinPrintJobRun(
                  [](intptr_t data) -> intptr_t {
                    auto* r = reinterpret_cast<Run*>(data);
                    return r->self->PrintPages(r->job) ? 1 : 0;
                  },
                  reinterpret_cast<intptr_t>(&run)) != 0;
    XinPrintRecordDestroy(job);
  }
  (void)file_->Close();
  file_ = XiFsFile();
  return printed;
}

bool XiFilePrintImp::PrintPages(XinPrintJob* job) {
  const std::string title = std::string("Printing file \"") + file_name_.GetText() + "\"";
  window_ = XinPrintWindowCreate(job, title.c_str());
  if (!window_)
    return false;
  XinFont* font = font_->GetNativeFont();
  XinWindowFontMap(window_, font);
  XinFontMetricsGet(font, &leading_, &ascent_, &descent_);
  int32_t height = 0, width = 0;
  XinPrintPageSizeGet(job, &height, &width, nullptr, nullptr);
  const int32_t lineHeight = std::max(1, leading_ + ascent_ + descent_);
  // At least one line per page: with 0 the inner loop below would not read, the end would not be
  // seen and the outer loop would go on without end.
  lines_per_page_ = std::max(1, height / lineHeight);
  page_width_ = width;
  const int32_t narrow = std::max(1, XinFontTextWidthGet(font, "i", 1));
  // One and a half times the number of "i" characters that fit. With a page 600 wide and an "i" of
  // 4 this is 150 * 3 / 2 = 225. The minimum of 2 lets ReadLine take at least one character.
  capacity_ = std::max(2, page_width_ / narrow * 3 / 2);
  bool ok = true;
  for (bool end = false; !end && ok;) {
    std::vector<std::string> lines;
    while (int32_t(lines.size()) < lines_per_page_) {
      std::string line;
      const LineEnd how = ReadLine(line);
      if (how == kEndOfText) {
        end = true;
        break;
      }
      // The line is stored before the form feed ends the page, so text in front of the feed stays
      // on this page.
      lines.push_back(line);
      if (how == kFormFeed)
        break;
    }
    ok = PrintPage(job, lines);
  }
  XinPrintWindowDestroy(window_);
  window_ = nullptr;
  return ok;
}

bool XiFilePrintImp::PrintPage(XinPrintJob* job, const std::vector<std::string>& lines) {
  if (!XinPrintPageStart(job, &window_))
    return false;
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsSet(window_, &tools);
  XinFont* font = font_->GetNativeFont();
  const int32_t lineHeight = leading_ + ascent_ + descent_;
  // The whole page is drawn again for each band, so y starts from 0 every time.
  while (XinPrintBandNext()) {
    int32_t y = 0;
    for (const std::string& line : lines) {
      const XinRect band{y, 0, y + lineHeight, page_width_};
      XinWindowClipSet(window_, &band);
      // Text is placed by its baseline. With leading 1, ascent 10 and descent 3 a line is 14 high,
      // and the second baseline is at 14 + 11 = 25.
      XinWindowTextDraw(window_, font, 0, y + leading_ + ascent_, line.data(), int32_t(line.size()));
      y += lineHeight;
    }
    XinWindowClipSet(window_, nullptr);
  }
  return XinPrintPageEnd(job) != 0;
}

XiFilePrintImp::LineEnd XiFilePrintImp::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    const int32_t c = NextChar();
    if (c < 0) {
      // A last line without a line end is still returned as a line; the end is reported by the
      // next call that finds no text.
      if (line.empty())
        return kEndOfText;
      PushBack(Fit(line));
      return kLine;
    }
    if (c == '\n' || c == '\f') {
      const std::string rest = Fit(line);
      if (rest.empty())
        return c == '\f' ? kFormFeed : kLine;
      PushBack(rest + char(c)); // the line's end follows the part that did not fit
      return kLine;
    }
    line += char(c);
    // A long line without an end is cut off here, which bounds the text that Fit has to measure.
    if (int32_t(line.size()) >= capacity_ - 1) {
      PushBack(Fit(line));
      return kLine;
    }
  }
}

int32_t XiFilePrintImp::Width(const std::string& text, size_t length) {
  return length == 0 ? 0 : XinFontTextWidthGet(font_->GetNativeFont(), text.data(), int32_t(length));
}

std::string XiFilePrintImp::Fit(std::string& line) {
  const int32_t n = int32_t(line.size());
  if (Width(line, size_t(n)) <= page_width_)
    return std::string();
  // Binary search for the number of characters that fit: low fits, high does not. With a page of
  // 100, characters 10 wide and n = 16, k goes 8, 12, 10 and stops at an exact match.
  int32_t low = 0, high = n, k = n / 2;
  for (;;) {
    const int32_t width = Width(line, size_t(k));
    if (width == page_width_)
      break;
    if (width < page_width_) {
      if (low == k)
        break;
      low = k;
      const int32_t next = k + (high - k) / 2;
      if (next == k)
        break;
      k = next;
    } else {
      high = k;
      k = low + (k - low) / 2;
    }
  }
  // At least one character goes on the line, or a character wider than the page would never print.
  k = std::max(k, 1);
  int32_t end = k;
  // Looks back for a blank to break at. For "hello big world" with k = 11 the blank at 9 gives end
  // = 10, so "world" moves on. The start is held to n - 1 because k can equal n. Without a blank
  // the word is cut at k.
  for (int32_t at = std::min(k, n - 1); at >= 0; --at) {
    if (IsBlank(line[size_t(at)])) {
      if (at < k)
        end = at + 1; // the blank stays on this line
      break;
    }
  }
  std::string rest = line.substr(size_t(end));
  line.resize(size_t(end));
  return rest;
}

void XiFilePrintImp::PushBack(const std::string& text) {
  if (text.empty())
    return;
  std::string unread;
  if (pending_ && size_t(read_position_) < pending_text_.size())
    unread = pending_text_.substr(size_t(read_position_), kPendingLimit);
  pending_text_ = unread + text;
  read_position_ = 0;
  pending_ = true;
}

int32_t XiFilePrintImp::NextChar() {
  if (pending_) {
    // The cast to uint8_t keeps bytes from 0x80 up positive; a negative value would be taken for
    // the end of the text.
    if (size_t(read_position_) < pending_text_.size())
      return uint8_t(pending_text_[size_t(read_position_++)]);
    pending_ = false;
  }
  return file_ ? file_->ReadChar() : -1;
}
