/*
 * Sends a JSON document by HTTP POST on a thread of its own, so that the caller can poll for the
 * reply instead of waiting on the network. PostJson checks the address, fixes the deadline and
 * starts the worker; the worker and the returned Request both own one shared block, whose mutex
 * guards the outcome. Whichever side first sets the finished flag there, the worker with its reply
 * or a poll past the deadline, decides what the caller gets. A caller polls Finished until it is
 * true and then calls TakeReply. A Request dropped before that hands its thread to a list joined
 * at program end.
 */
#include "brennik/web_client.hpp"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace brennik::web {

namespace {

bool IsLoopback(const std::string& host) {
  unsigned char bytes[16];
  if (inet_pton(AF_INET, host.c_str(), bytes) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, host.c_str(), bytes) == 1) {
    for (int i = 0; i < 15; ++i)
      if (bytes[i] != 0) return false;
    return bytes[15] == 1;
  }
  return false;
}

bool HasControlCharacter(std::string_view text) {
  // The unsigned type matters: as a signed char, a UTF-8 byte above 0x7f would be negative and
  // count as below 0x20.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Workers still running when their request was dropped (a time-out the
// worker has not seen yet) are joined when the program ends, never detached.
struct Stragglers {
  std::mutex mutex;
  std::vector<std::thread> threads;
  // Program exit waits here for transfers still under way, because destroying a joinable
  // std::thread would terminate the process.
  ~Stragglers() {
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }
};

Stragglers& TheStragglers() {
  static Stragglers stragglers;
  return stragglers;
}

// libcurl's global set-up, once, before the first request.
void InitialiseCurl() {
  // Each worker comes through here, and several may start together; call_once makes the later ones
  // wait until the set-up is complete.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr size_t kMaxReplyBytes = 1 << 20;

// libcurl calls this once per chunk, so the limit applies to the running total: 1,048,576 bytes
// pass, one more does not. A return value other than the chunk's size makes the transfer fail, and
// Perform then drops the partial body.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() + bytes > kMaxReplyBytes) return 0;  // aborts the transfer
  body->append(data, bytes);
  return bytes;
}

}  // namespace

std::optional<Address> CheckAddress(std::string_view text, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<Address> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  Address a;
  if (text.starts_with("https://")) {
    a.secure = true;
    text.remove_prefix(8);
  } else if (text.starts_with("http://")) {
    text.remove_prefix(7);
  } else {
    return refuse("the address is neither http nor https");
  }
  if (HasControlCharacter(text)) return refuse("the address holds a control character");
  const size_t slash = text.find('/');
  std::string_view authority = text.substr(0, slash);
  a.path = slash == std::string_view::npos ? std::string("/") : std::string(text.substr(slash));
  if (authority.find('@') != std::string_view::npos) return refuse("the address carries user information");
  std::string_view portText;
  // An IPv6 host holds colons itself, so the bracket is closed before a port is looked for:
  // "[::1]:8080" gives ::1 and 8080. The brackets are dropped because inet_pton does not accept
  // them.
  if (authority.starts_with("[")) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return refuse("the address's host is not closed");
    a.host = std::string(authority.substr(1, close - 1));
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":")) return refuse("the address's port is unreadable");
    if (!rest.empty()) portText = rest.substr(1);
  } else {
    const size_t colon = authority.find(':');
    a.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (a.host.empty()) return refuse("the address has no host");
  a.port = a.secure ? 443 : 80;
  // An empty port, as in "host:", keeps the scheme's default. Otherwise the whole text must be a
  // number: "80x" stops early, "70000" is out of range, and both are refused.
  if (!portText.empty()) {
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
      return refuse("the address's port is unreadable");
    a.port = port;
  }
  if (!a.secure && !IsLoopback(a.host)) return refuse("plain http goes only to the loopback address");
  return a;
}

// Held through shared_ptr by both sides, so either may end first. The mutex guards finished and
// reply; the deadline is written before the worker starts and just read afterwards.
struct Request::Shared {
  std::mutex mutex;
  bool finished = false;
  Reply reply;
  std::chrono::steady_clock::time_point deadline;
  std::thread worker;
};

namespace {

// The worker: one POST, on its own thread. Certificates and host names are
// checked (libcurl's defaults, set again here so that nothing turns them
// off), redirects are not followed, no proxy is asked, and only http and
// https are spoken. The transfer's own limit is a second past the deadline,
// so that the deadline, not the socket, decides a reply too late.
void Perform(std::shared_ptr<Request::Shared> shared, std::string address, std::vector<std::string> headers,
             std::string document, std::chrono::milliseconds timeout) {
  InitialiseCurl();
  Reply reply;
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
  char error[CURL_ERROR_SIZE] = {};
  if (curl == nullptr) {
    reply.failure = "the web client could not start";
  } else {
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl must not use signals for its time-outs in a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count() + 1000));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // libcurl keeps a pointer to the document and does not copy it, so the string has to outlive
    // curl_easy_perform; the by-value parameter does.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(document.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, document.data());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means that an answer arrived, whatever its status: a 404 or 500 ends here too, with
    // its body kept and no failure text.
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      reply.status = static_cast<int>(status);
    } else {
      reply.body.clear();
      reply.failure = error[0] != 0 ? error : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
  }
  curl_slist_free_all(list);
  // The lock is taken only after the transfer, so a poll never waits for the network.
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (shared->finished) return;  // the deadline passed first
  shared->finished = true;
  shared->reply = std::move(reply);
}

}  // namespace

Request::~Request() {
  if (!shared_ || !shared_->worker.joinable()) return;
  if (Finished()) {
    shared_->worker.join();
    return;
  }
  Stragglers& s = TheStragglers();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Moving the thread out leaves the shared block with an empty one, so the worker can release the
  // last reference to it without destroying its own joinable thread.
  s.threads.push_back(std::move(shared_->worker));
}

// The deadline is tested here and nowhere else: a late reply still counts if no poll came between
// the deadline and its arrival. Once a poll has recorded the time-out, Perform discards what the
// worker brings.
bool Request::Finished() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->finished && std::chrono::steady_clock::now() >= shared_->deadline) {
    shared_->finished = true;
    shared_->reply = Reply{};
    shared_->reply.timedOut = true;
    shared_->reply.failure = "the request timed out";
  }
  return shared_->finished;
}

// Hands out a copy and does not test finished, so a call before the end gets the reply as it was
// first constructed.
Reply Request::TakeReply() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->reply;
}

Client::Client() = default;
Client::~Client() = default;

// A line break in either part would end the header line and begin another. On refusal the earlier
// authorization stays in force.
bool Client::SetAuthorization(std::string_view scheme, std::string_view parameter) {
  if (HasControlCharacter(scheme) || HasControlCharacter(parameter)) return false;
  authorization_ = std::string(scheme) + " " + std::string(parameter);
  return true;
}

std::unique_ptr<Request> Client::PostJson(std::string_view address, const nlohmann::json& body) const {
  auto request = std::unique_ptr<Request>(new Request());
  auto shared = std::make_shared<Request::Shared>();
  request->shared_ = shared;
  shared->deadline = std::chrono::steady_clock::now() + timeout_;
  std::string why;
  std::optional<Address> target = CheckAddress(address, &why);
  // A refused address still yields a Request, already finished and carrying the reason, so callers
  // handle it like any failed reply. No worker exists yet, hence no lock.
  if (!target) {
    shared->finished = true;
    shared->reply.failure = why;
    return request;
  }
  std::vector<std::string> headers = {"Content-Type: application/json", "Accept: application/json"};
  if (!authorization_.empty()) headers.push_back("Authorization: " + authorization_);
  // The address and the serialised body are copied before the thread starts, so the caller's text
  // and JSON may change or go as soon as this returns.
  shared->worker = std::thread(Perform, shared, std::string(address), std::move(headers), body.dump(), timeout_);
  return request;
}

}  // namespace brennik::web
