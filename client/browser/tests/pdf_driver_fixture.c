/* A stand-in for the PDF printer's interface library: every call is noted in
 * a text that the tests read back through FixtureCalls. Built without
 * KR_FIXTURE_COMPLETE it lacks SetDefaultConfig, as a broken installation
 * would. DriverInit refuses the printer name "Refusing printer". */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static char calls[8192];

/* The handle is the address of the text: wider than 32 bits on this system. */
static intptr_t Handle(void) { return (intptr_t)calls; }

static void Note(const char* text, intptr_t driver) {
  const size_t used = strlen(calls);
  snprintf(calls + used, sizeof calls - used, "%s%s;", driver == Handle() ? "" : "(wrong handle) ", text);
}

const char* FixtureCalls(void) { return calls; }
void FixtureClear(void) { calls[0] = 0; }

intptr_t DriverInit(const char* printer) {
  char text[512];
  snprintf(text, sizeof text, "init %s", printer);
  Note(text, Handle());
  return strcmp(printer, "Refusing printer") == 0 ? 0 : Handle();
}

void DriverEnd(intptr_t driver) { Note("end", driver); }

void SetDefaultDirectory(intptr_t driver, const char* folder) {
  (void)folder;
  Note("directory", driver);
}

void SetDefaultFileName(intptr_t driver, const char* file) {
  char text[1200];
  snprintf(text, sizeof text, "file %s", file);
  Note(text, driver);
}

void SetFileNameOptions(intptr_t driver, int32_t options) {
  char text[64];
  snprintf(text, sizeof text, "options %d", (int)options);
  Note(text, driver);
}

void SetOrientation(intptr_t driver, int32_t orientation) {
  char text[64];
  snprintf(text, sizeof text, "orientation %d", (int)orientation);
  Note(text, driver);
}

#ifdef KR_FIXTURE_COMPLETE
void SetDefaultConfig(intptr_t driver) { Note("config", driver); }
#endif
