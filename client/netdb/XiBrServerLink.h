// The link to the application server as the network database and the server
// files see it: whether it stands and one request with its reply. The browser
// application is the link; it makes itself the current one while it lives, so
// that these units need not know the application above them.
#pragma once

#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"

class XiBrServerLink {
public:
  virtual ~XiBrServerLink() = default;

  //! Sends the request and waits for its reply; the empty handle means failure.
  virtual XiResource RoundTrip(const XiResNode& request) = 0;
  virtual bool IsConnected() = 0;

  //! The link requests go through; null while no application lives.
  static XiBrServerLink* Current();
  //! Makes link the current one (null: none).
  static void SetCurrent(XiBrServerLink* link);
  //! Whether a current link exists and stands.
  static bool CurrentIsConnected();
  //! The current link's reply to the request; the empty handle without a link.
  static XiResource CurrentRoundTrip(const XiResNode& request);
};
