// The web sign-in: a resumable task of at most two requests that turns a
// name and password, or the credential the panel keeps, into a join token
// and an account id, reporting everything through the sign-in panel.
//
// It runs on the frame thread only: its first step inside SignInAsync, every
// later one when the web client's continuations resume it. The attempt
// number it captured is its only guard: once the panel has been reset, the
// task writes nothing, though its requests run to their end.
//
// Secrets: the password leaves the task record as soon as request 1 is on
// its way; the credential and the join token go only to the panel's fields
// and the authorization header, never to a label, a log line or a record's
// text form.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_web.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/invoker.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

namespace {

constexpr int32_t kRunning = -1;
constexpr int32_t kFinished = -2;
// The awaits, by the number the task is suspended at.
constexpr int32_t kAwaitResponse1 = 0;
constexpr int32_t kAwaitReply = 1;
constexpr int32_t kAwaitResponse2 = 2;
constexpr int32_t kAwaitResult = 3;
// In whole seconds, the unit of the library's time-span factory.
constexpr int64_t kTimeoutSeconds = 6;
constexpr int32_t kTooManyRequests = 429;
constexpr int32_t kUnauthorized = 401;
constexpr int32_t kForbidden = 403;
constexpr int32_t kJoinTokenLength = 64;

scr::LoginPanel* PanelOf(bk::BkVm& vm, scr::SignInTask& t) { return rt::CheckNotNull(vm, t.Panel); }

bool Stale(bk::BkVm& vm, scr::SignInTask& t) { return t.Attempt != PanelOf(vm, t)->Attempt; }

void ShowStatus(bk::BkVm& vm, scr::SignInTask& t, int32_t text) {
  LoginPanel_SetStatus(vm, PanelOf(vm, t), rt::Literal(lit::LoginStatusLabelName), rt::Literal(text));
}

bk::Value Text(const bk::StringObject* s) { return bk::Value::Object(s); }

// A credential the task can put into a header: at least one character and
// no control character, which would split the header or hide in it. A reply
// without one is no successful request 1.
bool UsableCredential(const bk::StringObject* credential) {
  if (credential == nullptr || credential->length == 0) return false;
  for (int32_t i = 0; i < credential->length; ++i)
    if (credential->units[i] < 0x20 || credential->units[i] == 0x7F) return false;
  return true;
}

// Completed at once: go on (true). Otherwise the task suspends at `state`
// with the awaiter in its field, and the builder resumes it later.
bool CompletedAt(bk::BkVm& vm, scr::SignInTask& t, const bk::Value& awaiter, bk::Value& field, int32_t state) {
  if (api::TaskAwaiter_get_IsCompleted(vm, awaiter)) return true;
  t.State = state;
  field = awaiter;
  api::TaskBuilder_AwaitOnCompleted(vm, t.Builder, awaiter, bk::Value::Pointer(&t, bk::pointee::kRaw));
  return false;
}

// On resumption: the awaiter out of its field, the task running again, and
// the awaited result (or its failure, raised here).
bk::Value Resumed(bk::BkVm& vm, scr::SignInTask& t, bk::Value& field) {
  const bk::Value awaiter = field;
  field = bk::Value::Null();
  t.State = kRunning;
  return api::TaskAwaiter_GetResult(vm, awaiter);
}

bk::Value Post(bk::BkVm& vm, scr::SignInTask& t, int32_t path, bk::ObjectHeader* body) {
  bk::StringObject* address = rt::ConcatStrings2(vm, PanelOf(vm, t)->ServiceAddress, rt::Literal(path));
  return api::Task_GetAwaiter(vm, api::WebClient_PostAsJson(vm, t.Client, Text(address), bk::Value::Object(body)));
}

bk::Value Read(bk::BkVm& vm, const bk::Value& response, int32_t type) {
  const bk::Value content = api::WebResponse_get_Content(vm, response);
  return api::Task_GetAwaiter(vm, api::WebContent_ReadAsJson(vm, content, {vm.Type(type), type}));
}

// Steps 3 to 24, from where the task stands; true when it suspended, false
// when it finished. Failures raise to the catch clause.
bool RunSteps(bk::BkVm& vm, scr::SignInTask& t, int32_t resumedAt) {
  bk::Value result;
  bk::Value awaiter;
  switch (resumedAt) {
    case kAwaitResponse1:
      result = Resumed(vm, t, t.ResponseAwaiter);
      goto request1Answered;
    case kAwaitReply:
      result = Resumed(vm, t, t.ReplyAwaiter);
      goto replyRead;
    case kAwaitResponse2:
      result = Resumed(vm, t, t.ResponseAwaiter);
      goto request2Answered;
    case kAwaitResult:
      result = Resumed(vm, t, t.ResultAwaiter);
      goto resultRead;
    default:
      break;
  }

  t.Client = api::WebClient_ctor(vm);
  api::WebClient_set_Timeout(vm, t.Client, api::TimeSpan_FromSeconds(vm, kTimeoutSeconds));
  if (t.RefreshMode) goto request2;

  // Request 1: name and password for a credential.
  {
    auto* body = static_cast<scr::SignInRequest*>(vm.NewInstance(vm.Type(ty::SignInRequest)));
    SignInRequest_ctor(vm, body, t.Name, t.Password);
    awaiter = Post(vm, t, lit::LoginRequest1Path, body);
  }
  // The request has the password now; the task record keeps none. The empty
  // text is a literal, held for good, so the store needs no barrier.
  t.Password = rt::Literal(lit::EmptyText);
  if (!CompletedAt(vm, t, awaiter, t.ResponseAwaiter, kAwaitResponse1)) return true;
  result = api::TaskAwaiter_GetResult(vm, awaiter);
request1Answered:
  if (Stale(vm, t)) return false;
  if (!api::WebResponse_get_IsSuccessStatusCode(vm, result)) {
    const bool limited = api::WebResponse_get_StatusCode(vm, result) == kTooManyRequests;
    ShowStatus(vm, t, limited ? lit::LoginRateLimitedText : lit::LoginRequest1FailedText);
    return false;
  }
  awaiter = Read(vm, result, ty::SignInReply);
  if (!CompletedAt(vm, t, awaiter, t.ReplyAwaiter, kAwaitReply)) return true;
  result = api::TaskAwaiter_GetResult(vm, awaiter);
replyRead:
  if (Stale(vm, t)) return false;
  {
    auto* reply = rt::CheckNotNull(vm, static_cast<scr::SignInReply*>(bk::ValueToObject(result)));
    if (!UsableCredential(reply->Credential)) {
      ShowStatus(vm, t, lit::LoginRequest1FailedText);
      return false;
    }
    scr::LoginPanel* panel = PanelOf(vm, t);
    rt::StoreReference(panel, panel->StoredCredential, reply->Credential);
  }

request2:
  // Request 2: the credential, as the panel holds it now, for a join token.
  {
    scr::LoginPanel* panel = PanelOf(vm, t);
    const bk::Value authorization = api::AuthenticationHeaderValue_ctor(
        vm, Text(rt::Literal(lit::LoginAuthorizationScheme)), Text(panel->StoredCredential));
    api::RequestHeaders_set_Authorization(vm, api::WebClient_get_DefaultRequestHeaders(vm, t.Client), authorization);
    auto* body = static_cast<scr::SignInToken*>(vm.NewInstance(vm.Type(ty::SignInToken)));
    SignInToken_ctor(vm, body, rt::Literal(lit::LoginTokenRequestText));
    awaiter = Post(vm, t, lit::LoginRequest2Path, body);
  }
  if (!CompletedAt(vm, t, awaiter, t.ResponseAwaiter, kAwaitResponse2)) return true;
  result = api::TaskAwaiter_GetResult(vm, awaiter);
request2Answered:
  if (Stale(vm, t)) return false;
  if (!api::WebResponse_get_IsSuccessStatusCode(vm, result)) {
    const int32_t status = api::WebResponse_get_StatusCode(vm, result);
    if (status == kUnauthorized || status == kForbidden) {
      scr::LoginPanel* panel = PanelOf(vm, t);
      rt::StoreReference(panel, panel->StoredCredential, rt::Literal(lit::EmptyText));
      LoginPanel_Show(vm, panel, rt::Literal(lit::LoginRejectedText));
    } else if (!t.RefreshMode) {
      ShowStatus(vm, t, lit::LoginRequest2FailedText);
    } else {
      PanelOf(vm, t)->RetryRequested = 1;
    }
    return false;
  }
  awaiter = Read(vm, result, ty::SignInResult);
  if (!CompletedAt(vm, t, awaiter, t.ResultAwaiter, kAwaitResult)) return true;
  result = api::TaskAwaiter_GetResult(vm, awaiter);
resultRead:
  if (Stale(vm, t)) return false;
  {
    auto* accepted = rt::CheckNotNull(vm, static_cast<scr::SignInResult*>(bk::ValueToObject(result)));
    if (accepted->AccountId <= 0 || rt::StringLength(vm, accepted->Token) != kJoinTokenLength)
      rt::ThrowNew(vm, ext::Exception_ctor, rt::Literal(lit::LoginInvalidReplyText));
    // The id first: a token the pump finds always comes with its id.
    scr::LoginPanel* panel = PanelOf(vm, t);
    panel->AccountId = accepted->AccountId;
    rt::StoreReference(panel, panel->JoinToken, accepted->Token);
    LoginPanel_Close(vm, panel);
  }
  return false;
}

// The inner finally action: the client goes when the task leaves its steps.
void DisposeClient(bk::BkVm& vm, scr::SignInTask& t) {
  if (bk::NullObjectAsNull(t.Client).tag == bk::kTagNull) return;
  const bk::Value client = t.Client;
  t.Client = bk::Value::Null();
  api::WebClient_Dispose(vm, client);
}

// Every failure ends here: what the player sees says only that the sign-in
// did not work, and the log line carries no detail of the request.
void CatchClause(bk::BkVm& vm, scr::SignInTask& t) {
  if (Stale(vm, t)) return;
  if (!t.RefreshMode) ShowStatus(vm, t, lit::LoginSignInErrorText);
  else PanelOf(vm, t)->RetryRequested = 1;
  bk::Value line = Text(rt::Literal(lit::LoginSignInErrorLogText));
  rt::CallExternal(vm, ext::BaseLib_LogLine, &line, 1);
}

// The outer finally action: the panel is free for the next sign-in, unless
// it was reset meanwhile (then the reset has said so already).
void ReleasePanel(bk::BkVm& vm, scr::SignInTask& t) {
  if (!Stale(vm, t)) PanelOf(vm, t)->Busy = 0;
}

}  // namespace

void SignInTask_MoveNext(bk::BkVm& vm, rt::Ref<scr::SignInTask> self) {
  rt::Frame frame(vm, meth::SignInTask_MoveNext);
  scr::SignInTask& t = *self;
  const int32_t resumedAt = t.State;
  try {
    if (resumedAt < kAwaitResponse1 || resumedAt > kAwaitResult) {
      PanelOf(vm, t)->Busy = 1;
      t.RefreshMode = rt::StringLength(vm, t.Name) == 0 ? 1 : 0;
    }
    bool suspended = false;
    try {
      try {
        suspended = RunSteps(vm, t, resumedAt);
      } catch (const bk::BkThrow&) {
        DisposeClient(vm, t);
        throw;
      }
      if (suspended) return;
      DisposeClient(vm, t);
    } catch (const bk::BkThrow&) {
      try {
        CatchClause(vm, t);
      } catch (const bk::BkThrow&) {
        ReleasePanel(vm, t);
        throw;
      }
    }
    ReleasePanel(vm, t);
  } catch (const bk::BkThrow& thrown) {
    // Nobody observes the task: a fault here stays silent.
    t.State = kFinished;
    api::TaskBuilder_SetException(vm, t.Builder, bk::Value::Object(thrown.exception));
    return;
  }
  t.State = kFinished;
  api::TaskBuilder_SetResult(vm, t.Builder);
}

void SignInTask_SetStateMachine(bk::BkVm& vm, rt::Ref<scr::SignInTask> self, bk::ObjectHeader* stateMachine) {
  rt::Frame frame(vm, meth::SignInTask_SetStateMachine);
  api::TaskBuilder_SetStateMachine(vm, self->Builder, stateMachine == nullptr ? bk::Value::Null() : bk::Value::Object(stateMachine));
}

}  // namespace orv::bodies
