/*
 * Sends plain and HTML mail over SMTP through libcurl. The setup calls check their input and store
 * it in a Conversation without touching the network, so an unreachable server shows up at the
 * first send. CheckSender and one of the connect calls have to come before a send, which takes the
 * sender and the host from there. A send turns its address and file lists into a checked Envelope,
 * builds headers and a MIME tree from it, and runs one transfer on a curl handle of its own.
 * Failures come back as negative codes through Fail, which also keeps the text that ErrorText
 * returns and writes it to the log.
 */
#include "client/browser/actions/files/XiBrEmailKit.h"

#include "client/browser/actions/files/XiBrActionZip.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <curl/curl.h>

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace xibremailkit {

using namespace bremailkit;

struct Address {
  std::string display; //!< the text before "<", trimmed; empty for a bare address
  std::string address;
};

//! Whom a message goes to and the files it carries, as checked before a send.
struct Envelope {
  std::vector<Address> to, cc, all; //!< all: the recipients, copies and blind copies
  std::vector<std::string> images, attachments;
};

// Strips spaces and tabs, not line breaks. For a space, "a b" and a tab, the first kept position
// is 1 and the last is 3, which gives three characters. A blank text is answered before the second
// search, so that search always finds something.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A line break inside a header value would end that header and start another, so addresses and
// subjects holding one are refused before any header is built.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Printable characters alone pass: a tab or another control character also answers false, which
// sends the text through the encoding in HeaderText.
bool IsAscii(const std::string& text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c >= 0x7f)
      return false;
  return true;
}

//! The items of an address list: "," and ";" separate them outside double quotes and angle brackets.
std::vector<std::string> SplitAddressList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  bool bracketed = false;
  // Quotes are ignored inside brackets and brackets inside quotes, so neither can upset the
  // other's state. The list A, "B, C"; D gives three items, and the quotes stay part of the
  // second.
  for (const char c : text) {
    if (c == '"' && !bracketed)
      quoted = !quoted;
    else if (c == '<' && !quoted)
      bracketed = true;
    else if (c == '>' && !quoted)
      bracketed = false;
    if ((c == ',' || c == ';') && !quoted && !bracketed) {
      items.push_back(Trimmed(item));
      item.clear();
      continue;
    }
    item += c;
  }
  items.push_back(Trimmed(item));
  // Doubled or trailing separators leave empty items, which are dropped here rather than reported
  // as bad addresses.
  std::erase_if(items, [](const std::string& entry) { return entry.empty(); });
  return items;
}

//! An address is non-empty, without spaces, brackets or control characters, and neither starts
//! nor ends with "@".
bool IsAddress(const std::string& address) {
  if (address.empty() || address.front() == '@' || address.back() == '@')
    return false;
  // The bytes are compared as unsigned: as signed values, those of a UTF-8 character would be
  // negative and would be refused as control characters. A name without any "@" passes.
  for (const unsigned char c : address)
    if (c <= ' ' || c == '<' || c == '>' || c == 0x7f)
      return false;
  return true;
}

//! The item as display text and address; false when it has no usable address.
bool ParseAddress(const std::string& item, Address& parsed) {
  // The closing bracket is searched for from the opening one on, and whatever follows it is
  // ignored. The address between them is not trimmed, so a space there makes the item invalid. The
  // result is overwritten even when the address then proves unusable.
  const size_t open = item.find('<');
  const size_t close = open == std::string::npos ? std::string::npos : item.find('>', open);
  if (open == std::string::npos) {
    parsed = {std::string(), item};
  } else {
    if (close == std::string::npos)
      return false;
    parsed = {Trimmed(item.substr(0, open)), item.substr(open + 1, close - open - 1)};
  }
  return IsAddress(parsed.address);
}

//! Header text: as it stands when it is printable ASCII, else UTF-8 encoded words of at most
//! 45 bytes each (never cutting a character), folded onto continuation lines.
std::string HeaderText(const std::string& text) {
  if (IsAscii(text))
    return text;
  std::string encoded;
  size_t start = 0;
  while (start < text.size()) {
    // 45 bytes become 60 base64 characters, and the 12 characters around them make 72, within the
    // 75 that the mail standard allows an encoded word.
    size_t end = std::min(text.size(), start + 45);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With a three-byte
    // character starting at byte 44, the end moves from 45 to 44 and the character goes whole into
    // the next word. At least one byte is always taken, so the loop ends even on malformed text.
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
      --end;
    // Mail readers drop the white space between neighbouring encoded words, so the fold does not
    // show in the decoded text.
    if (!encoded.empty())
      encoded += "\r\n ";
    encoded += "=?UTF-8?B?" + QByteArray(text.data() + start, qsizetype(end - start)).toBase64().toStdString() + "?=";
    start = end;
  }
  return encoded;
}

std::string HeaderAddress(const Address& address) {
  return address.display.empty() ? "<" + address.address + ">"
                                 : HeaderText(address.display) + " <" + address.address + ">";
}

//! The file names of a ";"-separated list, each made absolute.
std::vector<std::string> FileList(const std::string& text) {
  std::vector<std::string> files;
  size_t start = 0;
  // The bound includes the size itself, and the search past the last item moves the start one
  // beyond it. For "a;b" the items start at 0 and 2, and a start of 4 ends the loop. Blank items
  // are skipped, so an empty text gives an empty list.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string name = Trimmed(text.substr(start, end - start));
    if (!name.empty())
      files.push_back(ZipActionAbsolutePath(XiString(name.c_str())));
    start = end + 1;
  }
  return files;
}

// AddFilePart ignores curl's answers, so a missing file, a folder or an unreadable file has to be
// caught by this test before the message is built.
bool IsReadableFile(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() && info.isReadable();
}

//! A host name or address as it may stand in a URL; an IPv6 address gets its brackets.
bool UrlHost(const std::string& server, std::string& host) {
  if (server.empty())
    return false;
  // A colon marks the text as an IPv6 address, so a port cannot be added here: "mail:25" fails at
  // the "m", which is no hexadecimal digit. Characters such as "/" and "@" are refused in both
  // forms, as they would change the meaning of the URL.
  const bool ipv6 = server.find(':') != std::string::npos;
  for (const unsigned char c : server) {
    const bool allowed = ipv6 ? (std::isxdigit(c) || c == ':' || c == '.')
                              : (std::isalnum(c) || c == '.' || c == '-' || c == '_');
    if (!allowed)
      return false;
  }
  // The host is written once the whole text has passed, so a refused name leaves the caller's
  // earlier host in place. "::1" becomes "[::1]", which keeps its colons apart from the port's.
  host = ipv6 ? "[" + server + "]" : server;
  return true;
}

std::string Limited(std::string text) {
  if (text.size() <= kErrorTextLimit)
    return text;
  // The text is longer than the limit here, so the byte at the limit exists. Moving back over
  // continuation bytes cuts before a character instead of inside it.
  size_t end = kErrorTextLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

std::string KitText(int32_t code) {
  switch (code) {
  case kBadSender: return "The sender has no address between \"<\" and \">\"";
  case kNoRecipient: return "The message has no recipient";
  case kBadTunnelFolder: return "The folder of the secure connection cannot be used";
  case kNoCertificate: return "The certificate file of the secure connection is missing";
  case kNoLogin: return "A secure connection needs a user name and a password";
  case kBadAttachment: return "An attachment cannot be read";
  case kBadHeaderText: return "An address or the subject holds a line break";
  case kNoKit: return "The e-mail kit could not be started";
  case kNotConnected: return "There is no connection to a server";
  case kBadServer: return "The server name is not a host name";
  case kBadAddress: return "A recipient's address is not valid";
  default: break;
  }
  // Curl's errors travel as kCurlBase minus curl's own number, and the same subtraction brings
  // that number back. The kit's own codes have been answered by the switch before this.
  if (code <= kCurlBase)
    return curl_easy_strerror(static_cast<CURLcode>(kCurlBase - code));
  return code < 0 ? "The e-mail could not be sent" : std::string();
}

// One flag for the whole process, shared by every kit object and false at the start.
bool& ConnectionsRefused() {
  static bool refused = false;
  return refused;
}

// The static is initialised on the first call alone, even with several threads, and keeps its
// outcome: a failed start of curl is not tried again.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

//! Frees the curl handles of one send whatever way it ends.
struct SendHandles {
  CURL* curl = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* recipients = nullptr;
  char error[CURL_ERROR_SIZE] = {}; //!< curl's text of a failure, alive until the handle is freed
  // Curl keeps pointers to the two lists instead of copying them, so they must live until the
  // transfer is over; freeing them here ensures that. Members that an early return left null are
  // accepted by the free functions.
  ~SendHandles() {
    curl_slist_free_all(recipients);
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    if (curl)
      curl_easy_cleanup(curl);
  }
};

} // namespace xibremailkit

using namespace bremailkit;
using xibremailkit::Address;

// Affects later sends of the whole process: each is still checked and built, then fails as if the
// server could not be reached.
void XiBrEmailKitRefuseConnections(bool refused) { xibremailkit::ConnectionsRefused() = refused; }

// What the setup calls leave for the sends, along with the log and the last failure. It holds no
// curl handle, so its settings carry over from one message to the next.
struct XiBrEmailKit::Conversation {
  FILE* log = nullptr;
  // True from an AUTH command until the reply that ends the login. It has to outlast a single
  // call, because curl delivers the exchange in pieces.
  bool inLogin = false;
  std::string user, password;
  bool login = false;
  int32_t port = 0;
  bool secure = false;
  std::string host;
  Address sender;
  std::string senderText;
  // Means that a valid host has been stored, not that a server has answered.
  bool connected = false;
  int32_t waitMilliseconds = 0;
  int32_t lastCode = 0;
  std::string lastText;

  ~Conversation() {
    if (log)
      (void)fclose(log);
  }

  void Log(const char* prefix, const std::string& line) {
    if (!log)
      return;
    (void)fputs(prefix, log);
    (void)fputs(line.c_str(), log);
    // Curl's lines usually bring their own line feed, so one is added just where it is missing.
    // The flush that follows keeps the log current should the process end early.
    if (line.empty() || line.back() != '\n')
      (void)fputc('\n', log);
    (void)fflush(log);
  }

  //! The commands and replies of the conversation, line by line; the login exchange (from the
  //! AUTH command up to the reply that ends it) is left out, so no secret reaches the file.
  void LogLines(curl_infotype type, const char* data, size_t size) {
    // The remaining kinds are the message data and the raw TLS bytes, which stay out of the log.
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
      return;
    // Curl's data has no terminating zero, so the size given has to bound the copy.
    std::string text(data, size);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A line keeps its line feed; a last piece without one runs to the end of the data.
      end = end == std::string::npos ? text.size() : end + 1;
      LogLine(type, text.substr(start, end - start));
      start = end;
    }
  }

  void LogLine(curl_infotype type, const std::string& line) {
    if (type == CURLINFO_TEXT) {
      Log("* ", line);
      return;
    }
    if (type == CURLINFO_HEADER_OUT) {
      // The command is matched in either letter case. From here on sent lines are dropped,
      // including the answers to the server's prompts, which carry the user name and password.
      if (line.size() >= 4 && strncasecmp(line.c_str(), "AUTH", 4) == 0)
        inLogin = true;
      if (!inLogin)
        Log("> ", line);
      return;
    }
    // A 334 reply asks for the next step of the login, so the silence goes on. Another reply, such
    // as 235 for an accepted login, ends it and is logged itself.
    if (inLogin && line.rfind("334", 0) == 0)
      return;
    inLogin = false;
    Log("< ", line);
  }

  //! The connection's options: the log, the URL, TLS, the login and the waits.
  void Configure(CURL* curl) {
    (void)curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    (void)curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    (void)curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Conversation::Debug);
    (void)curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    const int32_t used = port > 0 ? port : (secure ? 465 : 25);
    const std::string url = std::string(secure ? "smtps://" : "smtp://") + host + ":" + std::to_string(used);
    (void)curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    (void)curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // A plain connection still asks for TLS whenever the server offers STARTTLS; the peer's
    // certificate and name are checked on every TLS connection.
    if (!secure)
      (void)curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    (void)curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    (void)curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A certificate file named by the environment replaces curl's default set of trusted
    // authorities; an empty variable counts as unset.
    if (const char* trusted = std::getenv("SSL_CERT_FILE"); trusted && *trusted)
      (void)curl_easy_setopt(curl, CURLOPT_CAINFO, trusted);
    if (login) {
      (void)curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
      (void)curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    // The reply timeout takes whole seconds and is rounded up: 1500 milliseconds become 2 seconds
    // and 1 becomes 1. Rounding down could give 0, which curl takes as its default. With no wait
    // set, both of curl's defaults stay.
    if (waitMilliseconds > 0) {
      (void)curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((waitMilliseconds + 999) / 1000));
      (void)curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(waitMilliseconds));
    }
  }

  // Curl calls a plain function, so this is static and gets its object back through the pointer
  // set as DEBUGDATA. Curl requires the answer 0.
  static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* conversation) {
    static_cast<Conversation*>(conversation)->LogLines(type, data, size);
    return 0;
  }
};

XiBrEmailKit::XiBrEmailKit() : conversation_(std::make_unique<Conversation>()) {}

// Defined after Conversation, because deleting it through the unique pointer needs the complete
// type.
XiBrEmailKit::~XiBrEmailKit() = default;

// Returns the code it is given, so that a caller can record a failure and leave in one statement.
// An empty text is replaced by the general one of the code, and the kept text is cut to the limit.
int32_t XiBrEmailKit::Fail(int32_t code, const std::string& text) {
  conversation_->lastCode = code;
  conversation_->lastText = xibremailkit::Limited(text.empty() ? xibremailkit::KitText(code) : text);
  conversation_->Log("! ", conversation_->lastText);
  return code;
}

// An earlier log is closed first, and an existing file of the name is emptied. A relative name
// counts from the current folder. When the file cannot be opened, logging stays off.
int32_t XiBrEmailKit::SetLogFile(const std::string& name) {
  if (conversation_->log)
    (void)fclose(conversation_->log);
  conversation_->log = fopen(QDir::current().absoluteFilePath(QString::fromStdString(name)).toLocal8Bit().constData(), "w");
  return conversation_->log ? 0 : kNoKit;
}

int32_t XiBrEmailKit::CheckSender(const std::string& sender) {
  if (xibremailkit::HasLineBreak(sender))
    return Fail(kBadHeaderText, std::string());
  const size_t open = sender.find('<');
  const size_t close = open == std::string::npos ? std::string::npos : sender.find('>', open);
  // A sender needs the angle brackets, unlike a recipient, who may be a bare address. Without an
  // opening bracket the closing one counts as missing too, so the positions are not used. Nothing
  // is stored until this test has passed.
  if (close == std::string::npos || !xibremailkit::IsAddress(sender.substr(open + 1, close - open - 1)))
    return Fail(kBadSender, std::string());
  conversation_->sender = {xibremailkit::Trimmed(sender.substr(0, open)), sender.substr(open + 1, close - open - 1)};
  conversation_->senderText = sender;
  return 0;
}

void XiBrEmailKit::SetLogin(const std::string& user, const std::string& password) {
  conversation_->user = user;
  conversation_->password = password;
  conversation_->login = true;
}

void XiBrEmailKit::SetPort(int32_t port) { conversation_->port = port; }

int32_t XiBrEmailKit::SetTunnel(const std::string& folder, const std::string& certificateFile) {
  if (folder.empty())
    return Fail(kBadTunnelFolder, std::string());
  // A folder that takes a new file: one that can be written and entered.
  const QDir dir(QString::fromStdString(folder));
  if (!QFileInfo(dir.path()).isDir() || ::access(folder.c_str(), W_OK | X_OK) != 0)
    return Fail(kBadTunnelFolder, std::string());
  // A relative certificate name is looked up in the folder; an absolute one is taken as it is.
  if (!QFileInfo(dir.absoluteFilePath(QString::fromStdString(certificateFile))).isFile())
    return Fail(kNoCertificate, std::string());
  return 0;
}

// Stores the host and contacts no one. The secure flag is cleared explicitly, since an earlier
// ConnectSecure may have set it; a login or port stored before stays in force.
int32_t XiBrEmailKit::Connect(const std::string& server, const std::string&) {
  if (!xibremailkit::UrlHost(server, conversation_->host))
    return Fail(kBadServer, std::string());
  conversation_->secure = false;
  conversation_->connected = true;
  return 0;
}

int32_t XiBrEmailKit::ConnectSecure(int32_t port, const std::string& server, const std::string& user,
                                    const std::string& password, const std::string&) {
  // Both refusals come before the login, port and flags are stored, so a failed call leaves the
  // earlier settings usable. On success the port given replaces one from SetPort, even when it is
  // 0 and so means the default.
  if (user.empty() || password.empty())
    return Fail(kNoLogin, std::string());
  if (!xibremailkit::UrlHost(server, conversation_->host))
    return Fail(kBadServer, std::string());
  SetLogin(user, password);
  conversation_->port = port;
  conversation_->secure = true;
  conversation_->connected = true;
  return 0;
}

void XiBrEmailKit::SetResponseWait(int32_t milliseconds) { conversation_->waitMilliseconds = milliseconds; }

int32_t XiBrEmailKit::SendText(const std::string& recipients, const std::string& copies,
                               const std::string& blindCopies, const std::string& subject, const std::string& body,
                               const std::string& attachments) {
  // The values are matched to Message's members by position, so their order has to follow its
  // declaration. The two empty ones are the images and the alternative text, which a plain message
  // does not have.
  return Send({recipients, copies, blindCopies, subject, body, std::string(), std::string(), attachments, false});
}

int32_t XiBrEmailKit::SendHtml(const std::string& recipients, const std::string& copies,
                               const std::string& blindCopies, const std::string& subject, const std::string& body,
                               const std::string& images, const std::string& alternative,
                               const std::string& attachments) {
  return Send({recipients, copies, blindCopies, subject, body, images, alternative, attachments, true});
}

namespace xibremailkit {

//! A part holding text of the MIME type, quoted-printable.
void AddTextPart(curl_mime* mime, const std::string& text, const char* type) {
  // Curl copies the text into the part, so the caller's string need not outlive the call.
  // Quoted-printable keeps UTF-8 within plain ASCII and the lines short, as mail servers expect.
  curl_mimepart* part = curl_mime_addpart(mime);
  (void)curl_mime_data(part, text.data(), text.size());
  (void)curl_mime_type(part, type);
  (void)curl_mime_encoder(part, "quoted-printable");
}

//! A part holding a file, base64; an embedded image is inline with its file name as content id.
void AddFilePart(curl_mime* mime, const std::string& path, bool inlineImage) {
  curl_mimepart* part = curl_mime_addpart(mime);
  (void)curl_mime_filedata(part, path.c_str());
  (void)curl_mime_encoder(part, "base64");
  // Curl has already given the part the file's base name, which is enough for an attachment.
  if (!inlineImage)
    return;
  // The HTML refers to an image by this id: a file at /tmp/logo.png is shown by the source
  // "cid:logo.png". Two images with the same file name would share one id.
  const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  // The last argument of the call below hands this list over to the part, so it is not freed here.
  curl_slist* headers = curl_slist_append(nullptr, ("Content-ID: <" + name + ">").c_str());
  headers = curl_slist_append(headers, ("Content-Disposition: inline; filename=\"" + name + "\"").c_str());
  (void)curl_mime_headers(part, headers, 1);
}

//! A part holding a multipart body of the type.
void AddSubparts(curl_mime* mime, curl_mime* subparts, const char* type) {
  // The part takes over the inner body and frees it with the outer one, so the caller must not
  // free it. The type has to be set, as curl would otherwise label the body multipart/mixed.
  curl_mimepart* part = curl_mime_addpart(mime);
  (void)curl_mime_subparts(part, subparts);
  (void)curl_mime_type(part, type);
}

} // namespace xibremailkit

namespace xibremailkit {

//! The header list of the addresses.
std::string HeaderList(const std::vector<Address>& addresses) {
  std::string text;
  for (const Address& address : addresses)
    text += (text.empty() ? "" : ", ") + HeaderAddress(address);
  return text;
}

//! The message's headers; curl adds the MIME version and the body's own.
curl_slist* MessageHeaders(const Address& sender, const Envelope& envelope, const std::string& subject) {
  // Blind copies get no header here; they are named to the server alone. To and Cc are left out
  // when empty, because a message may go to copies only. The caller owns the returned list, which
  // holds its own copies of the strings.
  std::vector<std::string> headers = {"From: " + HeaderAddress(sender)};
  if (!envelope.to.empty())
    headers.push_back("To: " + HeaderList(envelope.to));
  if (!envelope.cc.empty())
    headers.push_back("Cc: " + HeaderList(envelope.cc));
  headers.push_back("Subject: " + HeaderText(subject));
  headers.push_back("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString());
  curl_slist* list = nullptr;
  for (const std::string& header : headers)
    list = curl_slist_append(list, header.c_str());
  return list;
}

//! The body: plain text, or the HTML with its alternative text (and its embedded images, related
//! to it), then the attachments.
curl_mime* MessageBody(CURL* curl, const std::string& body, bool html, const std::string& alternativeText,
                       const Envelope& envelope) {
  curl_mime* mime = curl_mime_init(curl);
  if (!html) {
    AddTextPart(mime, body, "text/plain; charset=utf-8");
  } else {
    curl_mime* alternative = curl_mime_init(curl);
    // The plain text goes in before the HTML because readers take the last alternative they can
    // show.
    if (!alternativeText.empty())
      AddTextPart(alternative, alternativeText, "text/plain; charset=utf-8");
    AddTextPart(alternative, body, "text/html; charset=utf-8");
    if (envelope.images.empty()) {
      AddSubparts(mime, alternative, "multipart/alternative");
    } else {
      // The images sit beside the alternatives, not among them, so a reader treats them as pieces
      // of the HTML. Nested from the outside in, the message is the related body, the alternatives
      // and then the texts, with attachments next to the related body.
      curl_mime* related = curl_mime_init(curl);
      AddSubparts(related, alternative, "multipart/alternative");
      for (const std::string& image : envelope.images)
        AddFilePart(related, image, true);
      AddSubparts(mime, related, "multipart/related");
    }
  }
  for (const std::string& attachment : envelope.attachments)
    AddFilePart(mime, attachment, false);
  return mime;
}

} // namespace xibremailkit

// Tests everything that can be known without the server, cheapest first, and fills the envelope on
// the way. The first fault ends it, so the envelope is complete only when the answer is 0.
int32_t XiBrEmailKit::Check(const Message& message, xibremailkit::Envelope& envelope) {
  if (!conversation_->connected)
    return Fail(kNotConnected, std::string());
  for (const std::string* text : {&message.recipients, &message.copies, &message.blindCopies, &message.subject})
    if (xibremailkit::HasLineBreak(*text))
      return Fail(kBadHeaderText, std::string());
  // Blind copies are paired with a null list: they are parsed and checked like the others but join
  // just the full recipient list, so no header names them.
  for (auto [text, list] : {std::pair{&message.recipients, &envelope.to}, std::pair{&message.copies, &envelope.cc},
                            std::pair{&message.blindCopies, static_cast<std::vector<Address>*>(nullptr)}}) {
    for (const std::string& item : xibremailkit::SplitAddressList(*text)) {
      Address address;
      if (!xibremailkit::ParseAddress(item, address))
        return Fail(kBadAddress, "A recipient's address is not valid: " + item);
      if (list)
        list->push_back(address);
      envelope.all.push_back(address);
    }
  }
  // Any of the three lists may be empty as long as one recipient remains.
  if (envelope.all.empty())
    return Fail(kNoRecipient, std::string());
  // The images are looked at for HTML alone, so a plain message cannot fail because of them.
  if (message.html)
    envelope.images = xibremailkit::FileList(message.images);
  envelope.attachments = xibremailkit::FileList(message.attachments);
  for (const auto* files : {&envelope.images, &envelope.attachments})
    for (const std::string& file : *files)
      if (!xibremailkit::IsReadableFile(file))
        return Fail(kBadAttachment, "An attachment cannot be read: " + file);
  return xibremailkit::CurlReady() ? 0 : Fail(kNoKit, std::string());
}

int32_t XiBrEmailKit::Send(const Message& message) {
  xibremailkit::Envelope envelope;
  if (const int32_t code = Check(message, envelope); code < 0)
    return code;
  // Declared before anything is built, so each return below frees what exists by then.
  xibremailkit::SendHandles handles;
  handles.curl = curl_easy_init();
  if (!handles.curl)
    return Fail(kNoKit, std::string());
  CURL* curl = handles.curl;
  (void)curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handles.error);
  conversation_->Configure(curl);
  const std::string from = "<" + conversation_->sender.address + ">";
  (void)curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  // The server is told of every recipient here, blind copies included. An address given twice is
  // passed on twice.
  for (const Address& address : envelope.all)
    handles.recipients = curl_slist_append(handles.recipients, ("<" + address.address + ">").c_str());
  (void)curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, handles.recipients);
  handles.headers = xibremailkit::MessageHeaders(conversation_->sender, envelope, message.subject);
  (void)curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handles.headers);
  handles.mime = xibremailkit::MessageBody(curl, message.body, message.html, message.alternative, envelope);
  (void)curl_easy_setopt(curl, CURLOPT_MIMEPOST, handles.mime);

  // Tested last, so that a process with connections refused still runs all the checks and the
  // building, and stops just short of the network.
  if (xibremailkit::ConnectionsRefused())
    return Fail(kCurlBase - static_cast<int32_t>(CURLE_COULDNT_CONNECT), "Connections are refused in this process");
  const CURLcode code = curl_easy_perform(curl);
  // Curl's number 7, for a failed connection, returns as kCurlBase - 7. The error buffer is copied
  // before the handles go; when curl left it empty, Fail uses curl's general text.
  if (code != CURLE_OK)
    return Fail(kCurlBase - static_cast<int32_t>(code), std::string(handles.error));
  return 0;
}

std::string XiBrEmailKit::ErrorText(int32_t code) const {
  // The kept text may name the file or address at fault, so it is preferred, but just for the code
  // of the latest failure. Another code gets its general text.
  if (code == conversation_->lastCode && !conversation_->lastText.empty())
    return conversation_->lastText;
  return xibremailkit::Limited(xibremailkit::KitText(code));
}
