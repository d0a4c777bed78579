// A test sign-in service for the client's web sign-in, on the loopback
// address only.
//
//   orv_test_signin_service [--issued FILE] [--tls CERT KEY]
//
// It binds 127.0.0.1 on a port the system chooses and writes that port, alone,
// as its first line on standard output. With --tls it speaks HTTPS only, with
// the certificate and private key of those PEM files. It serves two POST requests whose
// bodies are JSON objects:
//
//   /api/signin  {"Name": text, "Password": text}
//                200 {"Credential": text}     a credential for that name
//   /api/token   {"RequestText": "join-token"}, with the header
//                "Authorization: Bearer CREDENTIAL"
//                200 {"Token": 64 characters, "AccountId": number}
//                401 when the header is missing, of another scheme or names a
//                credential this service did not issue; 400 for another text
//
// Each name has one account id, from 1001 up in order of first sign-in.
// Every join token issued is appended, as the line "ACCOUNT_ID TOKEN", to
// the file of --issued (the test game server checks joins against it).
//
// Control lines on standard input, one a line, each answered by the line
// "ok" (or "bad LINE") on standard output; REQ is "signin" or "token":
//
//   status REQ CODE    every later REQ is answered with CODE and the body "{}"
//                      (CODE 200 goes back to the normal answer)
//   delay REQ SECONDS  every later REQ is answered only after SECONDS (0: at once)
//   reply REQ TEXT     every later REQ is answered 200 with TEXT, as it
//                      stands, as its body (malformed replies)
//   normal REQ         REQ goes back to the normal answer, without a delay
//   await REQ N        answered once N requests of REQ have arrived in all
//                      (each has then taken the script it is answered by),
//                      or "bad" after ten seconds without them
//   records            one line per request so far, oldest first, then "end";
//                      a line is a JSON object: "path", "name", "password"
//                      (masked: "set" or "empty"), "passwordLength",
//                      "requestText", "authorization" ("none", "unknown", or
//                      "credential N" for the N-th credential issued, from 1)
//                      and "status" (what was answered)
//   quit               stops the service
//
// Standard input closing stops it too. The password, the credentials and
// the tokens appear on standard output only inside the replies' bodies.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Script {
  int status = 200;  // 200: the normal answer
  int delaySeconds = 0;
  bool raw = false;
  std::string rawBody;
};

struct Service {
  std::mutex mutex;
  std::condition_variable arrival;
  std::map<std::string, int> arrived{{"signin", 0}, {"token", 0}};
  std::map<std::string, Script> scripts{{"signin", {}}, {"token", {}}};
  std::vector<nlohmann::json> records;
  std::map<std::string, int64_t> accountOfName;
  std::map<std::string, int> numberOfCredential;  // credential -> N
  std::map<std::string, int64_t> accountOfCredential;
  int64_t nextAccount = 1001;
  std::string issuedFile;
  std::mt19937_64 random{std::random_device{}()};
};

Service g_service;
std::mutex g_out;

void Say(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_out);
  std::cout << line << std::endl;
}

std::string RandomText(size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(length, '0');
  for (char& c : s) c = kDigits[g_service.random() % 16];
  return s;
}

std::string TextMember(const nlohmann::json& body, const char* name) {
  auto found = body.find(name);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The scripted answer of REQ, if any; the normal one otherwise. Returns
// whether the script answered. Sleeps outside the lock.
bool Scripted(const std::string& request, httplib::Response& res) {
  Script script;
  {
    std::lock_guard<std::mutex> lock(g_service.mutex);
    script = g_service.scripts[request];
    ++g_service.arrived[request];
  }
  g_service.arrival.notify_all();
  if (script.delaySeconds > 0) std::this_thread::sleep_for(std::chrono::seconds(script.delaySeconds));
  if (script.raw) {
    res.status = 200;
    res.set_content(script.rawBody, "application/json");
    return true;
  }
  if (script.status != 200) {
    res.status = script.status;
    res.set_content("{}", "application/json");
    return true;
  }
  return false;
}

void Record(nlohmann::json record, const httplib::Response& res) {
  record["status"] = res.status;
  std::lock_guard<std::mutex> lock(g_service.mutex);
  g_service.records.push_back(std::move(record));
}

void SignIn(const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  const std::string name = body.is_object() ? TextMember(body, "Name") : std::string();
  const std::string password = body.is_object() ? TextMember(body, "Password") : std::string();
  nlohmann::json record = {{"path", req.path},
                           {"name", name},
                           {"password", password.empty() ? "empty" : "set"},
                           {"passwordLength", password.size()},
                           {"requestText", ""},
                           {"authorization", req.has_header("Authorization") ? "unknown" : "none"}};
  if (!Scripted("signin", res)) {
    if (!body.is_object() || name.empty() || password.empty()) {
      res.status = 400;
      res.set_content("{}", "application/json");
    } else {
      std::lock_guard<std::mutex> lock(g_service.mutex);
      auto account = g_service.accountOfName.emplace(name, g_service.nextAccount);
      if (account.second) ++g_service.nextAccount;
      const std::string credential = RandomText(40);
      g_service.numberOfCredential[credential] = static_cast<int>(g_service.numberOfCredential.size()) + 1;
      g_service.accountOfCredential[credential] = account.first->second;
      res.status = 200;
      res.set_content(nlohmann::json{{"Credential", credential}}.dump(), "application/json");
    }
  }
  Record(std::move(record), res);
}

void Token(const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  const std::string requestText = body.is_object() ? TextMember(body, "RequestText") : std::string();
  std::string authorization = "none";
  int64_t account = 0;
  if (req.has_header("Authorization")) {
    authorization = "unknown";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) == 0) {
      std::lock_guard<std::mutex> lock(g_service.mutex);
      auto found = g_service.numberOfCredential.find(header.substr(7));
      if (found != g_service.numberOfCredential.end()) {
        authorization = "credential " + std::to_string(found->second);
        account = g_service.accountOfCredential[found->first];
      }
    }
  }
  nlohmann::json record = {{"path", req.path},       {"name", ""},
                           {"password", "empty"},    {"passwordLength", 0},
                           {"requestText", requestText}, {"authorization", authorization}};
  if (!Scripted("token", res)) {
    if (account == 0) {
      res.status = 401;
      res.set_content("{}", "application/json");
    } else if (requestText != "join-token") {
      res.status = 400;
      res.set_content("{}", "application/json");
    } else {
      const std::string token = RandomText(64);
      {
        std::lock_guard<std::mutex> lock(g_service.mutex);
        if (!g_service.issuedFile.empty()) {
          std::ofstream issued(g_service.issuedFile, std::ios::app);
          issued << account << ' ' << token << '\n';
        }
      }
      res.status = 200;
      res.set_content(nlohmann::json{{"Token", token}, {"AccountId", account}}.dump(), "application/json");
    }
  }
  Record(std::move(record), res);
}

bool Control(const std::string& line) {
  std::istringstream in(line);
  std::string word, request;
  in >> word;
  if (word == "records") {
    std::vector<nlohmann::json> records;
    {
      std::lock_guard<std::mutex> lock(g_service.mutex);
      records = g_service.records;
    }
    for (const nlohmann::json& r : records) Say(r.dump());
    Say("end");
    return true;
  }
  in >> request;
  std::unique_lock<std::mutex> lock(g_service.mutex);
  if (word == "await") {
    int count = 0;
    if (!(in >> count) || g_service.arrived.count(request) == 0) return false;
    return g_service.arrival.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return g_service.arrived[request] >= count; });
  }
  auto script = g_service.scripts.find(request);
  if (script == g_service.scripts.end()) return false;
  if (word == "status") {
    int code = 0;
    if (!(in >> code) || code < 100 || code > 599) return false;
    script->second.status = code;
    script->second.raw = false;
  } else if (word == "delay") {
    int seconds = -1;
    if (!(in >> seconds) || seconds < 0) return false;
    script->second.delaySeconds = seconds;
  } else if (word == "reply") {
    std::string text;
    std::getline(in >> std::ws, text);
    script->second.raw = true;
    script->second.rawBody = text;
  } else if (word == "normal") {
    script->second = Script{};
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string certificate, key;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--issued" && i + 1 < argc) {
      g_service.issuedFile = argv[++i];
    } else if (arg == "--tls" && i + 2 < argc) {
      certificate = argv[++i];
      key = argv[++i];
    } else {
      std::cerr << "usage: orv_test_signin_service [--issued FILE] [--tls CERT KEY]\n";
      return 2;
    }
  }
  std::unique_ptr<httplib::Server> served;
  if (certificate.empty()) {
    served = std::make_unique<httplib::Server>();
  } else {
    auto secure = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    if (!secure->is_valid()) {
      std::cerr << "orv_test_signin_service: the certificate or key is unusable\n";
      return 1;
    }
    served = std::move(secure);
  }
  httplib::Server& server = *served;
  server.Post("/api/signin", SignIn);
  server.Post("/api/token", Token);
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "orv_test_signin_service: cannot bind the loopback address\n";
    return 1;
  }
  // Bound means listening: a connection made now waits for the accept loop.
  std::thread listener([&server] { server.listen_after_bind(); });
  Say(std::to_string(port));
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (line.empty()) continue;
    const bool good = Control(line);
    if (line != "records") Say(good ? "ok" : "bad " + line);
  }
  server.stop();
  listener.join();
  return 0;
}
