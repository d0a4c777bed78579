// The stand-in's web client: one request at a time per call, carrying a JSON
// document as its body, answered on a worker thread and read back on the
// frame thread. No VM type appears here; the script library's web client
// (bkscript/api_web.hpp) is built on it.
//
// Where a request may go: plain HTTP only to a loopback address (127.0.0.0/8
// or [::1], written as such: a name could resolve anywhere); every other host
// needs HTTPS, whose server certificate is checked against the system's
// trusted roots and the host name.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brennik::web {

struct Address {
  bool secure = false;  // https
  std::string host;     // as written, without brackets
  int port = 0;
  std::string path;     // from the first slash on; "/" when none
};

// The address split and checked; nothing, with the reason, when it is not an
// absolute http or https address the rule above lets a request go to.
std::optional<Address> CheckAddress(std::string_view text, std::string* why);

// What a finished request brought: a status and body, or the failure that
// kept a reply from arriving (no connection, the time-out, a refused address).
struct Reply {
  int status = 0;
  std::string body;
  bool timedOut = false;
  std::string failure;  // empty when a reply arrived
};

// A request on its way. Finished() and TakeReply() are for the frame thread;
// the worker thread only fills the reply once.
class Request {
 public:
  ~Request();
  bool Finished();
  // The reply once finished; a request not finished by its deadline ends as
  // timed out, whatever the worker still brings.
  Reply TakeReply();

  // What the request and its worker share (the worker may outlive the request).
  struct Shared;

 private:
  friend class Client;
  std::shared_ptr<Shared> shared_;
};

class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Applies to every later request: from the start of a request to its reply.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds timeout() const { return timeout_; }
  // The authorization header of every later request. A scheme or parameter
  // holding a control character would split the header: it is refused (false).
  bool SetAuthorization(std::string_view scheme, std::string_view parameter);
  bool HasAuthorization() const { return !authorization_.empty(); }

  // Starts a POST of the document to the address. A refused address finishes
  // at once with its reason as the failure.
  std::unique_ptr<Request> PostJson(std::string_view address, const nlohmann::json& body) const;

 private:
  std::chrono::milliseconds timeout_{std::chrono::seconds(100)};
  std::string authorization_;
};

}  // namespace brennik::web
