// SQL text of expressions and values for the program's SQL databases.
//
// XiDbSQLExprTextInfoImp is the text writer that expression trees write
// themselves through when they become SQL: literals in the engine's syntax
// (its date pictures, its escapes), the database's quote character for
// names, and equalities between the access rows of a query handed to the
// SELECT builder, which adds the outer-join marker of the older engines.
// The literal rules live once, in XiDbSqlLiteral, which the SQL tables'
// INSERT, UPDATE and DELETE texts share.
//
// Names are written between quote characters with every quote character
// inside them doubled, so no name can end its identifier early; owner and
// table are quoted apart.
#pragma once

#include "core/XiExpr.h"
#include "core/XiExprTextInfo.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbDatabase.h"

#include <cstdint>

class XiDbDatabaseImp;
class XiDbSqlSelectBuilder;

//! The ODBC engine code of the database (1 to 10), 0 for any other database.
int32_t XiDbSqlDialectOf(const XiDbDatabaseImp* database);
//! The database's quote character for names; '"' without a database.
char XiDbSqlQuoteCharOf(const XiDbDatabaseImp* database);

//! The name between quote characters, a quote character inside it doubled.
XiString XiDbSqlQuoteName(char quote, const XiString& name);
//! The quoted owner and "." when the owner is not empty, then the quoted name.
XiString XiDbSqlQualifiedName(char quote, const XiString& owner, const XiString& name);

//! The text as a string literal: single quotes doubled; on MySQL, whose
//! backslash escapes a multibyte connection character set can break, a
//! hexadecimal literal X'...' instead ('' for the empty text).
XiString XiDbSqlTextLiteral(const XiDbDatabaseImp* database, const XiString& text);
//! The bytes as the engine's hexadecimal literal: 0x... on Access, SQL Server
//! and Adaptive Server Anywhere, HEXTORAW('...') on Oracle, BX'...' on DB2,
//! X'...' elsewhere.
XiString XiDbSqlBinaryLiteral(const XiDbDatabaseImp* database, const XiBlob& bytes);
//! A DateTime, Date or Time value as a literal of the database: its picture,
//! between "#" for Access and single quotes elsewhere. Time values carry no
//! date, so where the picture holds one they stand on the engine's own base
//! day: SQL Server 1980-01-01, Oracle 1900-01-01, Access 1899-12-30 (in
//! whole seconds, as Access keeps them).
XiString XiDbSqlDateLiteral(const XiDbDatabaseImp* database, const XiValueImp& value);
//! A non-null value as an SQL literal of the database: texts and dates as
//! above, Booleans 'T' and 'F', binary values as XiDbSqlBinaryLiteral, every
//! other type as its own text unquoted.
XiString XiDbSqlLiteral(const XiDbDatabaseImp* database, const XiValueImp& value);

//! The text writer of SQL text; made per piece of text and released after it.
class XiDbSQLExprTextInfoImp : public XiExprTextInfoImp {
  XI_ROOT_IDENTITY(XiDbSQLExprTextInfoImp)
public:
  //! Names are quoted; the builder (may be null) writes equalities.
  XiDbSQLExprTextInfoImp(XiExprStyle style, XiDbDatabaseImp* database, XiDbSqlSelectBuilder* builder);
  ~XiDbSQLExprTextInfoImp() override;
  XiDbSQLExprTextInfoImp(const XiDbSQLExprTextInfoImp&) = delete;
  XiDbSQLExprTextInfoImp& operator=(const XiDbSQLExprTextInfoImp&) = delete;

  //! In the SQL style: empty for a null (the node writes NULL or IS NULL),
  //! else XiDbSqlLiteral. In the other styles texts stand between double
  //! quotes unchanged, Booleans TRUE and FALSE in the description style.
  XiString GetValueText(const XiValue& value) override;
  //! A conversion to a variable writes its operand alone; an equality goes
  //! through the builder; any other node writes itself. A name node whose
  //! text could break out of its name (empty, or bare and not a plain name)
  //! marks the text refused.
  XiString GetExpressionText(XiExprImp& expression) override;
  char GetQuoteChar() const override;

  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }
  //! True once a name of the text was refused: the text has no SQL form.
  bool WasRefused() const { return refused_; }

private:
  //! The node's own text, checked when the node is a name.
  XiString NodeText(XiExprImp& expression);

  XiHandle<XiDbDatabaseImp> database_; //!< kept alive while the writer lives
  XiDbSqlSelectBuilder* builder_;  //!< not owned: outlives every writer it makes
  bool refused_ = false;
};

using XiDbSQLExprTextInfo = XiHandle<XiDbSQLExprTextInfoImp>;

//! The SQL text (style 2) of the expression on the database; the builder,
//! when given, writes the equalities. Empty when a name was refused.
XiString XiDbSqlTextOf(const XiExpr& expression, XiDbDatabaseImp* database, XiDbSqlSelectBuilder* builder);
