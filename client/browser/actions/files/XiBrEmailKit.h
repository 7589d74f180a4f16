// The e-mail kit behind the EmailSend action: one SMTP conversation on
// libcurl, set up in the steps the action takes (log file, sender check,
// login, port, connection, response wait) and carried out by the send, which
// builds the MIME message with curl_mime. Every step answers 0 or a negative
// code; ErrorText gives the text of the last failure (at most 79 bytes).
//
// Connections: a plain one asks for STARTTLS whenever the server offers it;
// a secure one speaks TLS from the first byte (smtps://). Certificates and
// host names are always verified, against the system's certificates or the
// file the SSL_CERT_FILE environment variable names.
//
// Lists: recipients, copies and blind copies are addresses separated by ","
// or ";", each either bare or "Display Name <address>"; attachments and
// embedded images are file names separated by ";" ("\" read as a separator,
// relative ones taken against the current directory). An embedded image is
// referred to from the HTML body as "cid:" followed by its file name.
//
// The log records the conversation's commands and replies, never the login
// exchange nor the message itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bremailkit {
inline constexpr int32_t kBadSender = -1;        //!< no address between "<" and ">"
inline constexpr int32_t kNoRecipient = -2;      //!< no recipient, copy or blind copy
inline constexpr int32_t kBadTunnelFolder = -3;  //!< empty, or no file can be made there
inline constexpr int32_t kNoCertificate = -4;    //!< the certificate file is missing
inline constexpr int32_t kNoLogin = -5;          //!< a secure connection without user name or password
inline constexpr int32_t kBadAttachment = -6;    //!< an attachment or image cannot be read
inline constexpr int32_t kBadHeaderText = -7;    //!< an address or the subject holds a line break
inline constexpr int32_t kNoKit = -8;            //!< libcurl could not be started
inline constexpr int32_t kNotConnected = -9;     //!< a send without a connection
inline constexpr int32_t kBadServer = -10;       //!< the server name is empty or not a host name
inline constexpr int32_t kBadAddress = -11;      //!< a recipient's address is empty or malformed
//! A libcurl failure is this base less curl's own code.
inline constexpr int32_t kCurlBase = -1000;
//! The longest error text, as the caller's buffer of 80 bytes takes it.
inline constexpr size_t kErrorTextLimit = 79;
} // namespace bremailkit

namespace xibremailkit {
struct Envelope;
} // namespace xibremailkit

class XiBrEmailKit {
public:
  XiBrEmailKit();
  ~XiBrEmailKit();
  XiBrEmailKit(const XiBrEmailKit&) = delete;
  XiBrEmailKit& operator=(const XiBrEmailKit&) = delete;

  //! Makes or empties the log file; the name is taken against the current directory.
  int32_t SetLogFile(const std::string& name);
  //! The sender must hold a non-empty address between "<" and a later ">", not starting or
  //! ending with "@".
  int32_t CheckSender(const std::string& sender);
  void SetLogin(const std::string& user, const std::string& password);
  void SetPort(int32_t port);
  //! The folder of the secure connection's files: it must take a new file and hold the certificate file.
  int32_t SetTunnel(const std::string& folder, const std::string& certificateFile);
  //! A plain connection to the server's port (25 unless SetPort gave one).
  int32_t Connect(const std::string& server, const std::string& sender);
  //! A secure connection with a login; the port as given (465 when 0 or below).
  int32_t ConnectSecure(int32_t port, const std::string& server, const std::string& user,
                        const std::string& password, const std::string& sender);
  //! The longest wait for each server reply, and for the connection.
  void SetResponseWait(int32_t milliseconds);
  int32_t SendText(const std::string& recipients, const std::string& copies, const std::string& blindCopies,
                   const std::string& subject, const std::string& body, const std::string& attachments);
  int32_t SendHtml(const std::string& recipients, const std::string& copies, const std::string& blindCopies,
                   const std::string& subject, const std::string& body, const std::string& images,
                   const std::string& alternative, const std::string& attachments);
  //! The text of the code: the last failure's own text when it had that code.
  std::string ErrorText(int32_t code) const;

private:
  struct Conversation;
  struct Message {
    std::string recipients, copies, blindCopies, subject, body, images, alternative, attachments;
    bool html = false;
  };
  //! The addresses and files of the message, checked.
  int32_t Check(const Message& message, xibremailkit::Envelope& envelope);
  int32_t Send(const Message& message);
  int32_t Fail(int32_t code, const std::string& text);

  std::unique_ptr<Conversation> conversation_;
};

//! While set, every send builds its message and then fails as an unreachable server would, so a
//! program that must not reach the network (the fuzz target) still runs the action whole.
void XiBrEmailKitRefuseConnections(bool refused);
