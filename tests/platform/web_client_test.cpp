// The stand-in's web client: where a request may go, what travels, what a
// reply gives the script, the time-out, and the builder that resumes a task.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_web.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/web_client.hpp"
#include "support/raised.hpp"
#include "support/self_signed_certificate.hpp"
#include "support/temp_folder.hpp"
#include "support/test_vm.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
namespace web = brennik::web;

// The type of what the call raised.
std::string RaisedType(bk::BkVm& vm, const std::function<void()>& f) {
  // The type stands before the first colon of the text. Without a colon find gives npos and the
  // whole text is kept, so "no exception" comes back as it is and matches no type name.
  const std::string raised = orv::test::Raised(vm, f);
  return raised.substr(0, raised.find(':'));
}

TEST(WebAddress, PlainHttpGoesOnlyToTheLoopbackAddress) {
  struct Case {
    const char* address;
    bool allowed;
    const char* why;
  };
  const Case cases[] = {
      {"http://127.0.0.1:5080/api/", true, "the sign-in service's own address"},
      {"http://127.9.9.9/", true, "all of 127/8 is loopback"},
      {"http://[::1]:8080/x", true, "the IPv6 loopback address"},
      {"http://localhost:5080/", false, "a name could resolve anywhere"},
      {"http://10.0.0.1/", false, "a private address is not loopback"},
      {"http://128.0.0.1/", false, "just outside 127/8"},
      {"http://[::2]/", false, "not the IPv6 loopback address"},
      {"http://user@127.0.0.1/", false, "user information could hide the host"},
      {"https://auth.example.com/api/", true, "https may go anywhere, with its certificate checked"},
      {"ftp://127.0.0.1/", false, "neither http nor https"},
      {"127.0.0.1:5080/", false, "no scheme"},
      {"http://127.0.0.1:0/", false, "port 0 is no port"},
      {"http://127.0.0.1:65536/", false, "past the last port"},
      {"http://127.0.0.1:65535/", true, "the last port"},
      {"http://127.0.0.1:80x/", false, "a port with trailing text"},
      {"http://127.0.0.1/a\r\nX: y", false, "a control character would split the request line"},
      {"http:///path", false, "no host"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(web::CheckAddress(c.address, &why).has_value(), c.allowed) << c.address << ": " << c.why;
    if (!c.allowed) { EXPECT_FALSE(why.empty()) << c.address; }
  }
  // A null pointer is accepted by a caller that wants no reason. The address comes back in parts:
  // the port as a number, and the path with its leading slash.
  std::optional<web::Address> a = web::CheckAddress("http://127.0.0.1:5080/api/token", nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->host, "127.0.0.1");
  EXPECT_EQ(a->port, 5080);
  EXPECT_EQ(a->path, "/api/token");
}

// A line break in a header value would end that line and start another header. The refusal must
// also leave nothing set, which is why HasAuthorization is asked before a good value is given.
TEST(WebAddress, AnAuthorizationThatWouldSplitTheHeaderIsRefused) {
  web::Client client;
  EXPECT_FALSE(client.SetAuthorization("Bearer", "abc\r\nX-Injected: 1"));
  EXPECT_FALSE(client.HasAuthorization());
  EXPECT_TRUE(client.SetAuthorization("Bearer", "abc"));
}

// An HTTPS server on the loopback address whose certificate, made now, no
// system trusts. Reached by a name, so that the request must be HTTPS.
TEST(WebClientCertificates, AServerCertificateNoSystemTrustsEndsTheRequestBeforeItIsSent) {
  orv::test::TempFolder folder;
  orv::test::CertificateFiles files;
  ASSERT_TRUE(orv::test::WriteSelfSignedCertificate(folder.path(), "localhost", &files));
  httplib::SSLServer server(files.certificate.c_str(), files.key.c_str());
  ASSERT_TRUE(server.is_valid());
  std::atomic<int> served{0};
  server.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content("{}", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // The port is bound before the thread starts, so it is already known here. listen_after_bind
  // blocks until the server is stopped and needs a thread of its own.
  std::thread listener([&] { server.listen_after_bind(); });

  // The server does answer HTTPS, to a client that does not check it.
  httplib::SSLClient unchecked("localhost", port);
  unchecked.enable_server_certificate_verification(false);
  httplib::Result answered = unchecked.Post("/x", "{}", "application/json");
  EXPECT_TRUE(answered && answered->status == 200);
  EXPECT_EQ(served, 1);

  web::Client client;
  // This time-out ends the waiting loop below, which has no limit of its own.
  client.SetTimeout(std::chrono::seconds(6));
  // Rules out another cause of failure: the address itself is allowed, so the request has to fail
  // on the connection.
  ASSERT_TRUE(web::CheckAddress("https://localhost:" + std::to_string(port) + "/x", nullptr));
  std::unique_ptr<web::Request> request =
      client.PostJson("https://localhost:" + std::to_string(port) + "/x", nlohmann::json{{"Password", "secret-1"}});
  while (!request->Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  web::Reply reply = request->TakeReply();
  // Status 0 stands for no HTTP reply at all. The time-out is excluded and the failure text must
  // name the certificate, so an unrelated connection error does not pass the test.
  EXPECT_FALSE(reply.timedOut);
  EXPECT_EQ(reply.status, 0);
  EXPECT_NE(reply.failure.find("certificate"), std::string::npos) << reply.failure;
  EXPECT_EQ(served, 1) << "nothing was sent over the unchecked connection";
  // Stop has to come first: it makes the listener return, and join would otherwise wait for good.
  server.stop();
  listener.join();
}

// A loopback server that keeps what it was sent and answers as told.
class EchoServer {
 public:
  EchoServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread. The lock covers both what it writes for the getters
      // and what Answer sets for it.
      std::lock_guard<std::mutex> lock(mutex_);
      path_ = req.path;
      body_ = req.body;
      contentType_ = req.get_header_value("Content-Type");
      authorization_ = req.get_header_value("Authorization");
      // The wait is done with the lock held, so a getter or Answer called meanwhile returns after
      // the handler is through.
      if (delay_ > 0) std::this_thread::sleep_for(std::chrono::seconds(delay_));
      res.status = status_;
      res.set_content(reply_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // Stop ends the listening call; joining before it would hang, and a thread still joinable when
  // it is destroyed would end the program.
  ~EchoServer() {
    server_.stop();
    thread_.join();
  }
  std::string Address(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Holds for every later request until the next call. A call without a delay sets it back to
  // none, so an earlier delay does not linger.
  void Answer(int status, std::string reply, int delaySeconds = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    reply_ = std::move(reply);
    delay_ = delaySeconds;
  }
  std::string body() {
    std::lock_guard<std::mutex> lock(mutex_);
    return body_;
  }
  std::string authorization() {
    std::lock_guard<std::mutex> lock(mutex_);
    return authorization_;
  }
  std::string path() {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
  }
  std::string contentType() {
    std::lock_guard<std::mutex> lock(mutex_);
    return contentType_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int status_ = 200;
  std::string reply_ = "{}";
  int delay_ = 0;
  std::string path_, body_, contentType_, authorization_;
};

class WebClientTest : public ::testing::Test {
 protected:
  bk::Value Text(const std::string& s) { return bk::Value::Object(vm().NewStringUtf8(s)); }
  bk::BkVm& vm() { return registered_.vm; }
  bk::Value Record(int32_t type) { return bk::Value::Object(vm().NewInstance(vm().Type(type))); }

  // Waits, without a clock of its own, until the request is settled: the
  // web client's own time-out bounds every wait.
  void Settle(const bk::Value& task) {
    // One awaiter is kept and asked again after each turn. A turn sleeps 5 ms and then runs the
    // web continuations on this thread, so that work waiting for its turn here can go on while the
    // test waits.
    bk::Value awaiter = api::Task_GetAwaiter(vm(), task);
    while (!api::TaskAwaiter_get_IsCompleted(vm(), awaiter)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      api::RunWebContinuations(vm());
    }
  }
  // For tasks that should succeed. A raise is caught and reported as a failed expectation, and the
  // empty value goes back. Tests that expect a fault call Settle and read the result themselves.
  bk::Value Result(const bk::Value& task) {
    Settle(task);
    bk::Value result;
    const std::string raised =
        orv::test::Raised(vm(), [&] { result = api::TaskAwaiter_GetResult(vm(), api::Task_GetAwaiter(vm(), task)); });
    EXPECT_EQ(raised, "no exception");
    return result;
  }

  // Members are destroyed in reverse order: the server stops and joins its thread before the VM
  // goes.
  orv::test::RegisteredVm registered_;
  EchoServer server_;
};

TEST_F(WebClientTest, ARecordTravelsAsJsonAndTheReplyIsReadIntoARecord) {
  bk::Value client = api::WebClient_ctor(vm());
  bk::Value request = Record(orv::ty::SignInRequest);
  auto* fields = reinterpret_cast<orv::scr::SignInRequest*>(request.AsObject());
  // Quotes and a backslash would break a document pieced together by hand.
  fields->Name = vm().NewStringUtf8("Ann \"the\" \\ player");
  fields->Password = vm().NewStringUtf8("pässwörd");
  // The reply has a member besides the one the test reads, Extra, and it must not make the read
  // fail.
  server_.Answer(200, R"({"Credential":"cred-1","Extra":5})");
  bk::Value response = Result(api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/api/signin")), request));

  EXPECT_EQ(server_.path(), "/api/signin");
  EXPECT_EQ(server_.contentType(), "application/json");
  // Compared as parsed documents, so the order of the members, the spacing and the form of the
  // escapes do not matter.
  nlohmann::json sent = nlohmann::json::parse(server_.body());
  EXPECT_EQ(sent, (nlohmann::json{{"Name", "Ann \"the\" \\ player"}, {"Password", "pässwörd"}}));
  EXPECT_TRUE(api::WebResponse_get_IsSuccessStatusCode(vm(), response));
  EXPECT_EQ(api::WebResponse_get_StatusCode(vm(), response), 200);

  bk::Value content = api::WebResponse_get_Content(vm(), response);
  bk::Value read = api::WebContent_ReadAsJson(vm(), content, {vm().Type(orv::ty::SignInReply), orv::ty::SignInReply});
  // A read never completes at once, so a task's await on it really suspends.
  EXPECT_FALSE(api::TaskAwaiter_get_IsCompleted(vm(), api::Task_GetAwaiter(vm(), read)));
  bk::Value reply = Result(read);
  auto* replied = reinterpret_cast<orv::scr::SignInReply*>(reply.AsObject());
  EXPECT_EQ(vm().StringOf(bk::Value::Object(replied->Credential)), "cred-1");
  EXPECT_EQ(server_.authorization(), "") << "no authorization was set";
  api::WebClient_Dispose(vm(), client);
}

TEST_F(WebClientTest, StatusesReachTheScriptAndOnlyTwoHundredsAreSuccess) {
  bk::Value client = api::WebClient_ctor(vm());
  // The upper limit is in the list: 299 is still a success, 300 is not. A status outside the two
  // hundreds is no fault either: Result expects the task to finish without an exception.
  for (int status : {200, 204, 299, 300, 400, 401, 403, 429, 500}) {
    server_.Answer(status, "{}");
    bk::Value response =
        Result(api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/")), Record(orv::ty::SignInToken)));
    EXPECT_EQ(api::WebResponse_get_StatusCode(vm(), response), status);
    EXPECT_EQ(api::WebResponse_get_IsSuccessStatusCode(vm(), response), status >= 200 && status <= 299) << status;
  }
}

TEST_F(WebClientTest, TheAuthorizationOfTheHeadersGoesWithEveryLaterRequestOfThatClientOnly) {
  bk::Value client = api::WebClient_ctor(vm());
  // The header is set through the object that the client hands out, so a change to that object has
  // to reach the client's own requests and not a detached copy.
  api::RequestHeaders_set_Authorization(vm(), api::WebClient_get_DefaultRequestHeaders(vm(), client),
                                        api::AuthenticationHeaderValue_ctor(vm(), Text("Bearer"), Text("cred-7")));
  Result(api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/")), Record(orv::ty::SignInToken)));
  EXPECT_EQ(server_.authorization(), "Bearer cred-7");
  bk::Value other = api::WebClient_ctor(vm());
  Result(api::WebClient_PostAsJson(vm(), other, Text(server_.Address("/")), Record(orv::ty::SignInToken)));
  EXPECT_EQ(server_.authorization(), "") << "a new client starts with no header";
  // Both the making of the header value and its setting are inside the lambda, so the exception
  // may come from either.
  EXPECT_TRUE(std::string("System.FormatException") == RaisedType(vm(), [&] {
    api::RequestHeaders_set_Authorization(vm(), api::WebClient_get_DefaultRequestHeaders(vm(), other),
                                          api::AuthenticationHeaderValue_ctor(vm(), Text("Bearer"), Text("a\nb")));
  }));
}

TEST_F(WebClientTest, FailuresFaultTheTaskWithAScriptException) {
  struct Case {
    std::string address;
    const char* exception;
    const char* why;
  };
  // The last address is the plain server's own with "http" replaced by "https", so a TLS handshake
  // meets a server that speaks plain HTTP.
  const Case cases[] = {
      {"http://10.1.2.3/", "System.Net.Http.HttpRequestException", "plain http away from loopback is refused"},
      {"http://127.0.0.1:1/", "System.Net.Http.HttpRequestException", "nobody listens"},
      {server_.Address("/").replace(0, 4, "https"), "System.Net.Http.HttpRequestException",
       "no TLS server there"},
  };
  bk::Value client = api::WebClient_ctor(vm());
  for (const Case& c : cases) {
    // Not wrapped in Raised: even a refused address must not raise here. The failure is kept in
    // the task and comes out at GetResult.
    bk::Value task = api::WebClient_PostAsJson(vm(), client, Text(c.address), Record(orv::ty::SignInToken));
    Settle(task);
    EXPECT_TRUE(std::string(c.exception) == RaisedType(vm(), [&] {
      api::TaskAwaiter_GetResult(vm(), api::Task_GetAwaiter(vm(), task));
    })) << c.why;
  }
}

TEST_F(WebClientTest, AReplyLaterThanTheTimeOutCancelsTheRequest) {
  bk::Value client = api::WebClient_ctor(vm());
  // Set before the request is made. The server waits 2 seconds against a limit of 1, so the
  // time-out comes first by a clear margin.
  api::WebClient_set_Timeout(vm(), client, api::TimeSpan_FromSeconds(vm(), 1));
  server_.Answer(200, "{}", 2);
  bk::Value task = api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/")), Record(orv::ty::SignInToken));
  Settle(task);
  EXPECT_TRUE(std::string("System.OperationCanceledException") == RaisedType(vm(), [&] {
    api::TaskAwaiter_GetResult(vm(), api::Task_GetAwaiter(vm(), task));
  }));
}

TEST_F(WebClientTest, UnreadableRepliesFaultTheRead) {
  struct Case {
    const char* body;
    const char* why;
  };
  // Each body spoils one thing. Values are not converted: the text "1" is not taken for the number
  // 1, nor is 1.5 cut to 1. 9223372036854775808 is 2^63, and a signed 64-bit number ends at 2^63 -
  // 1.
  const Case cases[] = {
      {"not json", "no JSON at all"},
      {"[1,2]", "JSON, but no object"},
      {R"({"Token":5,"AccountId":1})", "a number where a text belongs"},
      {R"({"Token":"t","AccountId":"1"})", "a text where a number belongs"},
      {R"({"Token":"t","AccountId":9223372036854775808})", "one past the largest 64-bit number"},
      {R"({"Token":"t","AccountId":1.5})", "a fraction for a whole number"},
  };
  bk::Value client = api::WebClient_ctor(vm());
  for (const Case& c : cases) {
    server_.Answer(200, c.body);
    // The request itself succeeds whatever the body holds, as Result checks; the text is judged by
    // the read.
    bk::Value response =
        Result(api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/")), Record(orv::ty::SignInToken)));
    bk::Value read = api::WebContent_ReadAsJson(vm(), api::WebResponse_get_Content(vm(), response),
                                                {vm().Type(orv::ty::SignInResult), orv::ty::SignInResult});
    Settle(read);
    EXPECT_TRUE(std::string("System.FormatException") == RaisedType(vm(), [&] {
      api::TaskAwaiter_GetResult(vm(), api::Task_GetAwaiter(vm(), read));
    })) << c.why;
  }
  // null is valid JSON and no fault: the read completes, with a null reference in place of a
  // record.
  server_.Answer(200, "null");
  bk::Value response =
      Result(api::WebClient_PostAsJson(vm(), client, Text(server_.Address("/")), Record(orv::ty::SignInToken)));
  bk::Value read = api::WebContent_ReadAsJson(vm(), api::WebResponse_get_Content(vm(), response),
                                              {vm().Type(orv::ty::SignInResult), orv::ty::SignInResult});
  EXPECT_EQ(bk::ValueToObject(Result(read)), nullptr) << "a null document is no record";
}

}  // namespace
