// The text form writer: writes a node tree as the text of project, resource
// and string-table source files, one element per line, two spaces of
// indentation per open composite. Lines end in CR LF, as the files were
// always written; the readers accept LF and CR LF.
//
//   named definition              unnamed definition (id 1005 here)
//   Form {                        @1005 {
//     Title( "A \"b\"\n" )          @1005( "A \"b\"\n" )
//     Width( 120 )                  @1005( 120 )
//     Ratio( 0.123457 )             @1005( 0.123457 )
//     Visible( True )               @1005( True )
//     Align( Left )                 @1005( 2 )          keyword: name or number
//     Picture( BINARY( 512 ) )      @1005( BINARY( 512 ) )  size only
//     Filter( a + 1 )               @1005( a + 1 )      expression as script text
//     Empty()                       @1005()             kind 0, empty name
//   }                             }
//
// Statements (id 1045) are written as their bare text; an include as
// #include "file" and the builder's comment element verbatim, both unindented.
// Lines with "@" forms are for inspection only: the text parser does not read them.
//
// A created file is written to a temporary file beside it, which replaces the
// old file (after its bytes are on the disk) only when every write and the
// close succeeded: a process stopped while writing, or a full disk, leaves
// the old file as it was. An appended file is written in place.
#pragma once

#include "core/XiError.h"
#include "core/XiFileSafety.h"
#include "core/XiString.h"
#include "resources/nodes/XiResOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

class XiResOutputTextImp : public XiResOutputImp {
  XI_ROOT_IDENTITY(XiResOutputTextImp)
public:
  //! How the file is opened.
  enum OpenMode : int32_t {
    kCreate = 0, //!< created or truncated ("w")
    kAppend = 1, //!< appended to ("a+")
  };

  //! Opens the file by the mode (any other mode opens nothing). Without a
  //! file, message 664 with the file name goes to the sink with code 104, and
  //! every write answers false.
  XiResOutputTextImp(const XiString& fileName, const XiError& sink, int32_t mode);
  //! Finishes the file when Finish has not run.
  ~XiResOutputTextImp() override;
  XiResOutputTextImp(const XiResOutputTextImp&) = delete;
  XiResOutputTextImp& operator=(const XiResOutputTextImp&) = delete;

  //! False: nodes that keep their source text are written from it.
  bool WritesValuesOnly() const override;
  bool WriteInclude(const XiString& fileName) override;
  //! Raises the indentation after the line.
  bool BeginComposite(const XiResBaseProperty& definition) override;
  //! Refused (false, nothing written) at indentation 0; lowers it first.
  bool EndComposite() override;
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override;
  //! The keyword's name for a named definition, the number for an unnamed
  //! one. A number that a named definition has no name for is not written:
  //! a code-101 report goes to the sink and the answer is false.
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override;
  //! Six significant digits ("%g").
  bool WriteDouble(const XiResBaseProperty& definition, double number) override;
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override;
  //! Only BINARY and the size: the content is not written.
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override;
  //! The script text; an empty expression is NULL, or nothing when the
  //! definition allows an empty expression.
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! The script text alone on its line; NULL for an empty expression.
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! Expressions are written as text here: false, nothing written.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override;
  bool WriteExprList(const XiResNode& arguments) override;
  bool WriteRawText(const XiString& text) override;

  //! Ends the file: a created file replaces the old one only when every
  //! write succeeded and its bytes are on the disk; an appended file is
  //! closed. A failed write or close reports its own message (code 104) and
  //! answers false; later calls answer as the first.
  [[nodiscard]] bool Finish();

  bool IsOpen() const { return file_.IsOpen(); }
  int32_t GetIndentation() const { return indentation_; }

  //! The string escaping of the form: line feed as \n, '"' as \", '\' as \\;
  //! every other byte, CR and tab included, as it is.
  static std::string EscapeText(const XiString& text);

private:
  //! The indentation and the element's head: its name, or "@" and its id.
  std::string BeginLine(const XiResBaseProperty& definition) const;
  //! "head( value )" as one line.
  bool WriteValueLine(const XiResBaseProperty& definition, std::string_view value);
  bool ReportUnnamedKeyword(const XiResBaseProperty& definition, int16_t number);
  //! Writes the text with every line feed as CR LF; false when the file
  //! refused bytes (or there is no file).
  bool Put(std::string_view text);
  static std::string ExpressionText(const XiExpr& expression);

  //! Reports that the file could not be written (code 104).
  void ReportWriteFailure(int error);

  XiFileWriter file_;         //!< the output, not open when opening failed
  XiString fileName_;         //!< the file written, as reported
  int32_t indentation_ = 0;   //!< open composites
  bool failed_ = false;       //!< a write was refused (and reported)
  bool finished_ = false;     //!< Finish ran
  bool finishResult_ = false; //!< what Finish answered
};

using XiResOutputText = XiHandle<XiResOutputTextImp>;
