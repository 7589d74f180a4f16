// A started host application for the interface tests (main frame with a tabbed
// MDI area on the offscreen platform), and a recording interface handler.
#pragma once

#include "host/frame/CROVEDOApp.h"
#include "xi/XiEvent.h"

#include <functional>
#include <memory>
#include <vector>

struct XI_OBJ;
struct XI_OBJ_DEF;

//! One XI event as the recording handler saw it.
struct XiRecordedEvent {
  XI_OBJ* itf;
  XI_EVENT event;
};

class XiTestHost {
public:
  XiTestHost();
  ~XiTestHost();

  //! The events the recording handler received, in order.
  static std::vector<XiRecordedEvent>& Recorded();
  //! The types of the recorded events (native types in brackets: 10 and 11 as 1000 + native type).
  static std::vector<int32_t> Types();
  //! Runs after each recording, inside the handler (null: none).
  static std::function<void(XI_OBJ*, XI_EVENT*)>& Script();
  //! The recording interface handler.
  static void Handler(XI_OBJ* itf, XI_EVENT* event);
  //! Delivers what waits in the event queue.
  static void Pump();
  //! Creates an interface from def, frees the definition (def becomes null) and delivers the
  //! events its creation posted; the interface, or null when it could not be made.
  static XI_OBJ* CreateFrom(XI_OBJ_DEF*& def);
  //! A test's end: deletes the interface while it is still registered (null: none), delivers
  //! the events that posted and puts back what tests change: the handler's script, the error
  //! handler and the preferences.
  static void Close(XI_OBJ* itf);
  //! Answers a list's request for the record after or before its reference
  //! record among records 1 to count (refused past either end); false for
  //! any other event.
  static bool AnswerNeighbourRecord(XI_EVENT* event, int32_t count);
  //! Answers a list's requests over records 1 to count: a cell shows "R" and its record's
  //! number, the first and last records are 1 and count, the percentage 0, the neighbours as
  //! AnswerNeighbourRecord gives them; other events are left alone.
  static void AnswerRecords(XI_EVENT* event, int32_t count);
  //! The list's cell ring record set to the cell at row and column of the list object.
  static XI_OBJ* Cell(XI_OBJ* list, int32_t row, int32_t column);

private:
  std::unique_ptr<CROVEDOApp> app_;
};
