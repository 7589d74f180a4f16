/*
 * Holds one unowned pointer to the link in use and forwards the static calls through it; with none
 * set they give false or an empty resource.
 */
#include "client/netdb/XiBrServerLink.h"

namespace {

XiBrServerLink* currentServerLink = nullptr;

} // namespace

XiBrServerLink* XiBrServerLink::Current() { return currentServerLink; }

void XiBrServerLink::SetCurrent(XiBrServerLink* link) { currentServerLink = link; }

bool XiBrServerLink::CurrentIsConnected() { return currentServerLink && currentServerLink->IsConnected(); }

XiResource XiBrServerLink::CurrentRoundTrip(const XiResNode& request) {
  return currentServerLink ? currentServerLink->RoundTrip(request) : XiResource();
}
