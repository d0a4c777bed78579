// The test sign-in service answers as the client's sign-in expects, follows
// its control lines, records requests without their secrets and writes the
// join tokens it issues for the test game server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

#include "support/signin_service.hpp"
#include "support/temp_folder.hpp"

namespace {

using orv::test::SigninService;

// Status 0 means that no HTTP response came at all, which no expected status in these tests
// matches.
struct Answer {
  int status = 0;
  nlohmann::json body;
};

// Each call opens its own client, so nothing carries over between requests but what the service
// itself keeps. An empty authorization sends no header rather than an empty one, which the service
// records differently.
Answer Post(int port, const char* path, const nlohmann::json& body, const std::string& authorization = {}) {
  httplib::Client client("127.0.0.1", port);
  httplib::Headers headers;
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  httplib::Result r = client.Post(path, headers, body.dump(), "application/json");
  if (!r) return {};
  // With exceptions off, a body that is not JSON becomes a discarded value and the status can
  // still be checked.
  return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
}

const nlohmann::json kTokenRequest = {{"RequestText", "join-token"}};

TEST(SigninService, ACredentialBuysAJoinTokenThatIsWrittenForTheGameServer) {
  orv::test::TempFolder folder;
  const std::string issued = folder.path() + "issued.txt";
  SigninService service(issued);
  ASSERT_GT(service.port(), 0);
  Answer signin = Post(service.port(), "/api/signin", {{"Name", "ann"}, {"Password", "secret-pass"}});
  ASSERT_EQ(signin.status, 200);
  const std::string credential = signin.body.value("Credential", "");
  ASSERT_FALSE(credential.empty());

  Answer token = Post(service.port(), "/api/token", kTokenRequest, "Bearer " + credential);
  ASSERT_EQ(token.status, 200);
  const std::string joinToken = token.body.value("Token", "");
  EXPECT_EQ(joinToken.size(), 64u);
  EXPECT_EQ(token.body.value("AccountId", int64_t{0}), 1001);
  // The same name keeps its account; another name gets the next one.
  Answer again = Post(service.port(), "/api/signin", {{"Name", "ann"}, {"Password", "secret-pass"}});
  // The second sign-in as ann used up no account number, so bob gets 1002 and not 1003.
  Answer other = Post(service.port(), "/api/signin", {{"Name", "bob"}, {"Password", "secret-pass"}});
  Answer bobToken =
      Post(service.port(), "/api/token", kTokenRequest, "Bearer " + other.body.value("Credential", ""));
  EXPECT_EQ(bobToken.body.value("AccountId", int64_t{0}), 1002);
  EXPECT_EQ(again.status, 200);

  std::ifstream file(issued);
  std::stringstream lines;
  lines << file.rdbuf();
  // Three sign-ins but two token requests give two lines: a line is written for a token issued,
  // not for a credential, and in the order of issue.
  EXPECT_EQ(lines.str(), "1001 " + joinToken + "\n1002 " + bobToken.body.value("Token", "") + "\n");
}

TEST(SigninService, TheTokenRequestChecksItsAuthorizationHeader) {
  SigninService service;
  Answer signin = Post(service.port(), "/api/signin", {{"Name", "ann"}, {"Password", "secret-pass"}});
  const std::string credential = signin.body.value("Credential", "");
  struct Case {
    std::string authorization;
    nlohmann::json body;
    int status;
    const char* recorded;
    const char* why;
  };
  // The record tells a missing header from one that names no issued credential. The scheme counts
  // too: a real credential after "Basic " is still unknown. With a good header and the wrong
  // request text the answer is 400, and the record names the credential by number, never by its
  // text.
  const Case cases[] = {
      {"", kTokenRequest, 401, "none", "no header"},
      {"Bearer not-issued", kTokenRequest, 401, "unknown", "a credential the service never gave"},
      {"Basic " + credential, kTokenRequest, 401, "unknown", "another scheme"},
      {"Bearer " + credential, {{"RequestText", "other"}}, 400, "credential 1", "the wrong request text"},
      {"Bearer " + credential, kTokenRequest, 200, "credential 1", "the credential it issued"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Post(service.port(), "/api/token", c.body, c.authorization).status, c.status) << c.why;
  std::vector<nlohmann::json> records = service.Records();
  // Record 0 is the sign-in that fetched the credential, so case i is found at i + 1: five cases
  // make six records.
  ASSERT_EQ(records.size(), 1 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(records[i + 1]["authorization"], cases[i].recorded) << cases[i].why;
}

TEST(SigninService, ControlLinesScriptTheAnswers) {
  SigninService service;
  const nlohmann::json form = {{"Name", "ann"}, {"Password", "secret-pass"}};
  // A scripted status stays until another line replaces it, so the loop needs no reset between
  // rounds, and the 500 left at its end gives way to the reply set next.
  for (int status : {401, 403, 429, 500}) {
    ASSERT_TRUE(service.Control("status signin " + std::to_string(status)));
    EXPECT_EQ(Post(service.port(), "/api/signin", form).status, status);
  }
  ASSERT_TRUE(service.Control("reply signin {\"Credential\":\"\"}"));
  Answer raw = Post(service.port(), "/api/signin", form);
  EXPECT_EQ(raw.status, 200);
  EXPECT_EQ(raw.body, (nlohmann::json{{"Credential", ""}}));
  ASSERT_TRUE(service.Control("reply token not json"));
  // Post would turn this body into a discarded value and lose its text, so a plain client reads it
  // raw.
  httplib::Client client("127.0.0.1", service.port());
  EXPECT_EQ(client.Post("/api/token", kTokenRequest.dump(), "application/json")->body, "not json");
  // Takes back the script of the sign-in request alone; each request is scripted by its own name.
  ASSERT_TRUE(service.Control("normal signin"));
  EXPECT_EQ(Post(service.port(), "/api/signin", form).status, 200);
  EXPECT_FALSE(service.Control("status elsewhere 500")) << "an unknown request";
  EXPECT_FALSE(service.Control("status signin 99")) << "no status";
  // Refused control lines return false, a negative delay among them.
  EXPECT_FALSE(service.Control("delay token -1"));
  // Six sign-in requests have arrived so far, and no token request.
  EXPECT_TRUE(service.Control("await signin 6"));
  // The raw post answered with "not json" is the one token request counted here; a scripted answer
  // still counts as an arrival.
  EXPECT_TRUE(service.Control("await token 1"));
  EXPECT_FALSE(service.Control("await elsewhere 1")) << "an unknown request";
}

// With --tls it speaks HTTPS with the certificate it was given, and only that.
TEST(SigninService, TheTlsModeAnswersOverHttpsOnly) {
  orv::test::TempFolder folder;
  orv::test::CertificateFiles files;
  // The files must exist before the service starts, since it is given them at construction.
  ASSERT_TRUE(orv::test::WriteSelfSignedCertificate(folder.path(), "localhost", &files));
  SigninService service({}, &files);
  ASSERT_GT(service.port(), 0);
  httplib::SSLClient secure("localhost", service.port());
  // The certificate is self-signed, so verification would end the handshake before any answer
  // came.
  secure.enable_server_certificate_verification(false);
  httplib::Result answered = secure.Post("/api/signin", R"({"Name":"ann","Password":"secret-pass"})", "application/json");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  // The result is false only when no response came; an HTTP error status would make it true and
  // fail this.
  EXPECT_FALSE(httplib::Client("127.0.0.1", service.port()).Post("/api/signin", "{}", "application/json"))
      << "no plain HTTP";
}

TEST(SigninService, RecordsMaskThePassword) {
  SigninService service;
  Post(service.port(), "/api/signin", {{"Name", "ann"}, {"Password", "hunter2-secret"}});
  Post(service.port(), "/api/signin", {{"Name", "ann"}, {"Password", ""}});
  std::vector<nlohmann::json> records = service.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "ann");
  EXPECT_EQ(records[0]["password"], "set");
  // The length is kept in place of the text: "hunter2-secret" has 14 characters.
  EXPECT_EQ(records[0]["passwordLength"], 14);
  EXPECT_EQ(records[0]["status"], 200);
  EXPECT_EQ(records[1]["password"], "empty");
  // A refused request is recorded as well, with the status it was given.
  EXPECT_EQ(records[1]["status"], 400);
  // Searching the whole record for just the start of the password also catches a shortened copy in
  // another field.
  for (const nlohmann::json& r : records) EXPECT_EQ(r.dump().find("hunter2"), std::string::npos) << r.dump();
}

}  // namespace
