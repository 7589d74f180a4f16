// The host's private window messages as posted Qt events. Each message
// number n (WM_USER + n on the original platform) is the Qt event type
// QEvent::User + n; posted events keep their order and reach the receiver in
// nested event loops as well.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRect>

#include <cstdint>

enum class XinMessage : int {
  DestroyRequest = 5000, //!< destroy a host window, its core first; at the frame: exit
  ModalEnd = 5002,       //!< end the modal loop of a modal popup
  DeferredUpdate = 5003, //!< deferred update of a rectangle
  DockActivated = 5006,  //!< a docked window gained (1) or lost (0) its activation
  LinkClosed = 5008,     //!< native event 38 to the main window
  LinkMessage = 5009,    //!< native event 39 to the main window
  UserEvent = 5011,      //!< native event 22 to the main window
  WaitUpdate = 5012,     //!< the wait dialog applies its pending text and progress
  Close = 5100,          //!< the close request of a window (its WM_CLOSE)
};

class XinPrivateEvent : public QEvent {
public:
  XinPrivateEvent(XinMessage message, intptr_t first = 0, intptr_t second = 0)
      : QEvent(TypeOf(message)), message_(message), first_(first), second_(second) {}

  static QEvent::Type TypeOf(XinMessage message) {
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
  }
  static bool Is(const QEvent* event, XinMessage message) { return event->type() == TypeOf(message); }

  XinMessage Message() const { return message_; }
  intptr_t First() const { return first_; }
  intptr_t Second() const { return second_; }
  QRect rect; //!< the rectangle of a deferred update

private:
  XinMessage message_;
  intptr_t first_;
  intptr_t second_;
};

//! Posts a private message; never waits.
inline void XinMessagePost(QObject* receiver, XinMessage message, intptr_t first = 0, intptr_t second = 0) {
  if (receiver)
    QCoreApplication::postEvent(receiver, new XinPrivateEvent(message, first, second));
}

//! Sends a private message at once; answers whether the receiver handled it.
inline bool XinMessageSend(QObject* receiver, XinMessage message, intptr_t first = 0, intptr_t second = 0) {
  if (!receiver)
    return false;
  XinPrivateEvent event(message, first, second);
  return QCoreApplication::sendEvent(receiver, &event);
}
