// What the tests of the windows built from resources share: a schema of the
// window and control properties with names for the text form, the reading of
// a window resource written in the text form, a recording error sink and the
// message texts of the catalogue that the readers report.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"

#include <QTemporaryDir>
#include <Qt>

#include <cstdint>
#include <string>
#include <vector>

namespace resdeftest {

//! Collects every report: "<code>: <message>".
class RecordingSink : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    reports.push_back(std::to_string(code) + ": " + message.GetText());
    return true;
  }
  //! True when a report carries the message number (its text starts with "<id> ").
  bool Has(int32_t messageId) const;
  //! The message numbers reported, in order.
  std::vector<int32_t> Messages() const;
  std::vector<std::string> reports;
};

//! The root definition: a window (4000) and every control kind as
//! composites, each composite taking every property by name.
//! Writes a BMP file `name` of one colour into the folder; false when the folder or the file cannot be made.
bool WriteResBitmap(const QTemporaryDir& folder, const char* name, int width, int height, Qt::GlobalColor colour);

const XiResBaseProperty& WindowSchema();
//! The same for menu definitions: a menu (4001), items, tool bars, buttons.
const XiResBaseProperty& MenuSchema();
//! The same for print definitions: a print job (4002), its pages and print objects.
const XiResBaseProperty& PrintSchema();

//! Installs the expression makers and the message texts (once per process).
void InstallResourceServices();

//! Reads the text against the schema; the reader stands on the first element.
XiResource ReadText(const std::string& text, const XiError& sink,
                    const XiResBaseProperty& schema = WindowSchema());

} // namespace resdeftest
