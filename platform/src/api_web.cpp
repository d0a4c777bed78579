/*
 * Gives scripts an asynchronous web client and the task builder that their async methods run on.
 * Scripts hold numbered handles, while the clients, responses, tasks and builders live in tables
 * in one shared state. A post or a read creates a pending task, and awaiting it puts the builder's
 * id on the task's waiting list. The engine must call RunWebContinuations regularly: it settles
 * finished requests and reads, then resumes the waiting state machines. Script objects held in the
 * tables are reported to the collector as roots, because it cannot find them there itself.
 */
#include "brennik/bkscript/api_web.hpp"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/web_client.hpp"

namespace brennik::bkscript::api {

namespace {

constexpr const char* kNullReference = "System.NullReferenceException";
constexpr const char* kNullText = "Object reference not set to an instance of an object.";

// The extra word of each handle kind; apart from the scene's kinds.
enum class WebKind : uint64_t {
  kClient = 32,
  kHeaders = 33,
  kAuthorization = 34,
  kResponse = 35,
  kContent = 36,
  kTask = 37,
  kAwaiter = 38,
  kBuilder = 39,
};

// A handle is a raw pointer value without a target, with the id in payload and the kind in extra.
// Several kinds can share one id: a response and its content, a task and its awaiter, a client and
// its headers.
Value Handle(uint64_t id, WebKind kind) {
  Value v = Value::Pointer(nullptr, pointee::kRaw, static_cast<uint64_t>(kind));
  v.payload = id;
  return v;
}

// Checks only the form of a handle, not that its entry still exists; callers look that up
// themselves. Ids start at 1, so a payload of 0 is treated as null.
uint64_t IdOf(BkVm& vm, const Value& v, WebKind kind) {
  if (v.tag != kTagPointer || v.sub != pointee::kRaw || v.extra != static_cast<uint64_t>(kind) || v.payload == 0)
    vm.Throw(kNullReference, kNullText);
  return v.payload;
}

// Null becomes an empty text, but an object that is not a string raises a cast exception.
std::string TextOf(BkVm& vm, const Value& v) {
  ObjectHeader* o = ValueToObject(NullObjectAsNull(v));
  if (o == nullptr) return std::string();
  if (o->kind != kKindString) vm.Throw("System.InvalidCastException", "the argument is not a text");
  return vm.StringOf(v);
}

struct ClientState {
  web::Client client;
};

struct Authorization {
  std::string scheme;
  std::string parameter;
};

// The client id records which client brought the response, so that disposing the client can remove
// it. The body stays as raw text until a read parses it.
struct Response {
  int status = 0;
  std::string body;
  uint64_t client = 0;
};

enum class TaskState { kPending, kDone, kFaulted };

// One type serves three uses: request is set for a post, read for a JSON read, and neither for a
// builder's task. Only the first two are settled by polling; a builder's task changes state
// through Complete or when a resumption throws.
struct Task {
  TaskState state = TaskState::kPending;
  // A request's task, a read's task, or a builder's task.
  std::unique_ptr<web::Request> request;
  bool read = false;
  // The id of the response whose body is parsed. The id is stored and not a pointer, so a response
  // removed in the meantime is noticed when the read settles.
  uint64_t content = 0;
  RtType* recordType = nullptr;
  Value result;
  // A fault is kept either as this type name and message, from which an exception is made when the
  // result is asked for, or as a ready object in exception, which takes precedence.
  std::string faultType;
  std::string faultMessage;
  ObjectHeader* exception = nullptr;  // a fault the script raised itself
  std::vector<uint64_t> waiting;      // builders to resume
  uint64_t client = 0;                // the client whose request or reply it is; 0 for a builder's
};

// A builder and its task are created together and removed together. A null stateMachine means that
// it has not started or has finished, and in both cases Resume leaves it alone.
struct Builder {
  uint64_t task = 0;
  ObjectHeader* stateMachine = nullptr;
  RtMethod* moveNext = nullptr;
};

// One counter numbers all the tables, so an id is not reused between them. It starts at 1, which
// leaves 0 free to mean no client. The tables are maps, whose references stay valid when other
// entries are added, and code here holds such references while new entries are made.
struct WebState {
  uint64_t nextId = 1;
  std::map<uint64_t, ClientState> clients;
  std::map<uint64_t, Authorization> authorizations;
  std::map<uint64_t, Response> responses;
  std::map<uint64_t, Task> tasks;
  std::map<uint64_t, Builder> builders;
};

WebState& State() {
  static WebState state;
  return state;
}

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

// Called when a client or a builder is created, the two starting points for tasks that can hold
// script objects. The search keeps the callback from being added again for each new client.
void RegisterRoots(BkVm& vm) {
  for (StaticRootsCallback c : vm.staticRootsCallbacks)
    if (c == &AppendWebRoots) return;
  vm.staticRootsCallbacks.push_back(&AppendWebRoots);
}

// Also accepts a headers handle, which carries the client's id under another kind. A well-formed
// handle without an entry means the client was disposed, hence an exception of its own rather than
// the null reference one.
ClientState& ClientOf(BkVm& vm, const Value& v, WebKind kind = WebKind::kClient) {
  auto found = State().clients.find(IdOf(vm, v, kind));
  if (found == State().clients.end())
    vm.Throw("System.ObjectDisposedException", "Cannot access a disposed object.");
  return found->second;
}

// The kind is passed in because a response handle and a content handle lead to the same entry.
// After the client is disposed its responses are gone, and both handles raise.
Response& ResponseOf(BkVm& vm, const Value& v, WebKind kind) {
  auto found = State().responses.find(IdOf(vm, v, kind));
  if (found == State().responses.end()) vm.Throw(kNullReference, kNullText);
  return found->second;
}

Task& TaskOf(BkVm& vm, const Value& v, WebKind kind) {
  auto found = State().tasks.find(IdOf(vm, v, kind));
  if (found == State().tasks.end()) vm.Throw(kNullReference, kNullText);
  return found->second;
}

Builder& BuilderOf(BkVm& vm, const Value& v) {
  auto found = State().builders.find(IdOf(vm, v, WebKind::kBuilder));
  if (found == State().builders.end()) vm.Throw(kNullReference, kNullText);
  return found->second;
}

// The task is moved in because it owns its request through a unique_ptr and cannot be copied.
uint64_t NewTask(Task task) {
  const uint64_t id = State().nextId++;
  State().tasks.emplace(id, std::move(task));
  return id;
}

// What a record's field holds, as far as JSON is concerned: the VM keeps a
// field's size and how the collector traces it.
enum class FieldForm { kText, kInt64, kInt32, kOther };

// Decides by size and tracing alone. A traced field of pointer size may hold a text, and untraced
// fields of 8 or 4 bytes are read as integers; an untraced one-byte field is kOther and cannot
// travel.
FieldForm FormOf(const RtField& f) {
  if (f.trace == kTraceReference && f.size == static_cast<int32_t>(sizeof(ObjectHeader*))) return FieldForm::kText;
  if (f.trace == kTraceNone && f.size == 8) return FieldForm::kInt64;
  if (f.trace == kTraceNone && f.size == 4) return FieldForm::kInt32;
  return FieldForm::kOther;
}

bool IsInstanceField(const RtField* f) { return f != nullptr && (f->flags & (kFieldStatic | kFieldConstant)) == 0; }

// The record's fields, by name, as one JSON object.
nlohmann::json RecordDocument(BkVm& vm, ObjectHeader* record) {
  nlohmann::json document = nlohmann::json::object();
  const unsigned char* data = static_cast<const unsigned char*>(InstanceData(record));
  for (int32_t i = 0; i < record->type->fieldCount; ++i) {
    const RtField* f = record->type->fields[i];
    if (!IsInstanceField(f)) continue;
    const unsigned char* at = data + f->offset;
    switch (FormOf(*f)) {
      case FieldForm::kText: {
        ObjectHeader* o = nullptr;
        // Copied out byte by byte with memcpy, since the field lies at an offset in untyped
        // instance data.
        std::memcpy(&o, at, sizeof o);
        // The field's form only says that it holds a reference, so the object itself must be
        // checked here. A null reference is fine and becomes JSON null.
        if (o != nullptr && o->kind != kKindString)
          vm.Throw("System.NotSupportedException", "a record field of this type cannot travel as JSON");
        document[f->name] = o == nullptr ? nlohmann::json(nullptr) : nlohmann::json(vm.StringOf(Value::Object(o)));
        break;
      }
      case FieldForm::kInt64: {
        int64_t n = 0;
        std::memcpy(&n, at, sizeof n);
        document[f->name] = n;
        break;
      }
      case FieldForm::kInt32: {
        int32_t n = 0;
        std::memcpy(&n, at, sizeof n);
        document[f->name] = n;
        break;
      }
      case FieldForm::kOther:
        vm.Throw("System.NotSupportedException", "a record field of this type cannot travel as JSON");
    }
  }
  return document;
}

// A new record of `type` from a JSON document; raises the format exception
// for anything else. Runs on the frame thread between two script calls, so
// nothing collects the instance before its fields are in.
Value RecordOf(BkVm& vm, RtType* type, const std::string& body) {
  // The last argument turns the parser's own exceptions off, so broken text comes back as a
  // discarded document and is reported as a script exception. A document that is just null gives a
  // null record.
  nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded()) vm.Throw("System.FormatException", "The reply is not a JSON document.");
  if (document.is_null()) return Value::Null();
  if (!document.is_object()) vm.Throw("System.FormatException", "The reply is not a JSON object.");
  ObjectHeader* record = vm.NewInstance(type);
  unsigned char* data = static_cast<unsigned char*>(InstanceData(record));
  for (int32_t i = 0; i < type->fieldCount; ++i) {
    const RtField* f = type->fields[i];
    if (!IsInstanceField(f)) continue;
    auto member = document.find(f->name);
    // A member that is absent or null leaves the field as NewInstance made it. Members without a
    // matching field are never looked at, so a reply may carry more than the record knows.
    if (member == document.end() || member->is_null()) continue;
    unsigned char* at = data + f->offset;
    const FieldForm form = FormOf(*f);
    if (form == FieldForm::kText && member->is_string()) {
      ObjectHeader* text = vm.NewStringUtf8(member->get_ref<const std::string&>());
      std::memcpy(at, &text, sizeof text);
    } else if (form == FieldForm::kInt64 && member->is_number_integer()) {
      // The parser stores integers without a minus sign as unsigned. A value of
      // 9223372036854775808 is one above the signed maximum and would turn negative in the
      // conversion below, so it is refused first.
      if (member->is_number_unsigned() && member->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        vm.Throw("System.FormatException", "A reply member is out of range.");
      const int64_t n = member->get<int64_t>();
      std::memcpy(at, &n, sizeof n);
    } else if (form == FieldForm::kInt32 && member->is_number_integer()) {
      // Compares in the type the parser chose, before narrowing. 3000000000 arrives unsigned,
      // exceeds 2147483647 and is refused, while -5 takes the signed branch and fits.
      const bool fits = member->is_number_unsigned() ? member->get<uint64_t>() <= INT32_MAX
                                                     : member->get<int64_t>() >= INT32_MIN && member->get<int64_t>() <= INT32_MAX;
      if (!fits) vm.Throw("System.FormatException", "A reply member is out of range.");
      const int32_t n = static_cast<int32_t>(member->get<int64_t>());
      std::memcpy(at, &n, sizeof n);
    } else {
      // Also reached by a number with a fraction: 1.5 is no JSON integer, so it raises here and is
      // not cut to 1.
      vm.Throw("System.FormatException", "A reply member does not fit its field.");
    }
  }
  return Value::Object(record);
}

void Fault(Task& task, const char* type, std::string message) {
  task.state = TaskState::kFaulted;
  task.faultType = type;
  task.faultMessage = std::move(message);
}

// Settles a pending request or read; true when it is settled now.
bool Settle(BkVm& vm, Task& task) {
  // An already settled task answers false, so its waiting builders are not collected a second
  // time. A builder's task falls through both branches below and answers false too.
  if (task.state != TaskState::kPending) return false;
  if (task.request) {
    if (!task.request->Finished()) return false;
    web::Reply reply = task.request->TakeReply();
    // The reply has been taken, so the request is let go; from here on the task is described by
    // its state and result alone.
    task.request.reset();
    // Asked first because the client may have been disposed while the request was under way. Even
    // a successful reply then becomes a fault, and no response is stored for a client that is
    // gone.
    if (State().clients.count(task.client) == 0) {
      Fault(task, "System.ObjectDisposedException", "Cannot access a disposed object.");
    } else if (reply.timedOut) {
      Fault(task, "System.OperationCanceledException", "The request was cancelled: the time-out elapsed.");
    } else if (!reply.failure.empty()) {
      Fault(task, "System.Net.Http.HttpRequestException", "The request failed: " + reply.failure);
    } else {
      const uint64_t id = State().nextId++;
      // The client id is copied from the task so that a later dispose finds this response. The
      // task's result is only a handle to it.
      State().responses[id] = Response{reply.status, std::move(reply.body), task.client};
      task.result = Handle(id, WebKind::kResponse);
      task.state = TaskState::kDone;
    }
    return true;
  }
  if (task.read) {
    // The response can disappear between the start of the read and this point when its client is
    // disposed.
    auto found = State().responses.find(task.content);
    if (found == State().responses.end()) {
      Fault(task, "System.ObjectDisposedException", "The content is gone.");
      return true;
    }
    try {
      task.result = RecordOf(vm, task.recordType, found->second.body);
      task.state = TaskState::kDone;
    } catch (const BkThrow& thrown) {
      // What RecordOf throws is kept as the task's exception instead of leaving the engine's
      // update. The awaiting script gets that same object from TaskAwaiter_GetResult.
      task.state = TaskState::kFaulted;
      task.exception = thrown.exception;
    }
    return true;
  }
  return false;
}

void Resume(BkVm& vm, uint64_t builderId) {
  auto found = State().builders.find(builderId);
  // The builder may have finished since its id was collected, for example when an earlier
  // resumption in the same round completed it, so the id is looked up again and not trusted to be
  // running.
  if (found == State().builders.end() || found->second.stateMachine == nullptr) return;
  Value self = Value::Object(found->second.stateMachine);
  try {
    vm.Invoke(found->second.moveNext, &self, 1);
  } catch (const BkThrow&) {
    // A state machine lets nothing out; were something to escape all the
    // same, its task is faulted and nobody observes it.
    if (auto b = State().builders.find(builderId); b != State().builders.end()) {
      Task& task = State().tasks[b->second.task];
      if (task.state == TaskState::kPending) Fault(task, "System.Exception", "A resumed task raised.");
      // Cleared so that the builder is not resumed again and the sweep in RunWebContinuations can
      // remove it.
      b->second.stateMachine = nullptr;
    }
  }
}

// A task can be completed once only; a second attempt throws before anything is changed.
void Complete(BkVm& vm, Builder& builder, TaskState state) {
  Task& task = State().tasks[builder.task];
  if (task.state != TaskState::kPending) vm.Throw("System.InvalidOperationException", "The task was already completed.");
  task.state = state;
  builder.stateMachine = nullptr;  // nothing resumes a finished task
}

}  // namespace

// ---- the web client ----

Value WebClient_ctor(BkVm& vm) {
  Calls().Enter(vm, "WebClient_ctor", {});
  RegisterRoots(vm);
  const uint64_t id = State().nextId++;
  // Indexing creates the entry with a default client; nothing else is needed.
  State().clients[id];
  return Handle(id, WebKind::kClient);
}

Value TimeSpan_FromSeconds(BkVm& vm, int64_t seconds) {
  Calls().Enter(vm, "TimeSpan_FromSeconds", {seconds});
  constexpr int64_t kTicksPerSecond = 10'000'000;
  // The range is tested before the multiplication because signed overflow is undefined in C++. The
  // largest accepted value is 922337203685 seconds, which still fits once multiplied by ten
  // million.
  if (seconds > INT64_MAX / kTicksPerSecond || seconds < INT64_MIN / kTicksPerSecond)
    vm.Throw("System.OverflowException", "TimeSpan overflowed because the duration is too long.");
  return Value::Object(vm.NewTimeSpan(seconds * kTicksPerSecond));
}

void WebClient_set_Timeout(BkVm& vm, Value client, Value span) {
  Calls().Enter(vm, "WebClient_set_Timeout", {client, span});
  ClientState& c = ClientOf(vm, client);
  if (intr::PayloadKindOf(span) != kPayloadTimeSpan) vm.Throw("System.InvalidCastException", "the time-out is no time span");
  const int64_t ticks = static_cast<intr::TimeSpanPayload*>(intr::PayloadOf(span))->ticks;
  if (ticks <= 0) vm.Throw("System.ArgumentOutOfRangeException", "The time-out must be positive.");
  // A tick is 100 nanoseconds, so 10,000 of them make a millisecond. A span of 30 seconds holds
  // 300,000,000 ticks and becomes 30,000 milliseconds.
  c.client.SetTimeout(std::chrono::milliseconds(ticks / 10'000));
}

Value WebClient_PostAsJson(BkVm& vm, Value client, Value address, Value record) {
  // The record is not among the logged arguments; the entry holds the client and the address.
  Calls().Enter(vm, "WebClient_PostAsJson", {client, address});
  ClientState& c = ClientOf(vm, client);
  ObjectHeader* body = ValueToObject(NullObjectAsNull(record));
  if (body == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'value')");
  if (body->kind != kKindInstance) vm.Throw("System.NotSupportedException", "only a record travels as JSON");
  const std::string target = TextOf(vm, address);
  Task task;
  task.client = client.payload;
  // The record is turned into JSON now, so changes the script makes to it after this call do not
  // reach the request. A field that cannot travel throws here, before a task exists.
  task.request = c.client.PostJson(target, RecordDocument(vm, body));
  return Handle(NewTask(std::move(task)), WebKind::kTask);
}

Value WebClient_get_DefaultRequestHeaders(BkVm& vm, Value client) {
  Calls().Enter(vm, "WebClient_get_DefaultRequestHeaders", {client});
  // Called only for its check, so asking a disposed client for its headers throws. The returned
  // handle has the client's own id and needs no entry of its own.
  ClientOf(vm, client);
  return Handle(client.payload, WebKind::kHeaders);
}

void WebClient_Dispose(BkVm& vm, Value client) {
  Calls().Enter(vm, "WebClient_Dispose", {client});
  // Only the handle's form is checked, so disposing the same client twice raises nothing: the
  // second erase finds no entry.
  const uint64_t id = IdOf(vm, client, WebKind::kClient);
  State().clients.erase(id);
  // What the client's requests brought goes with it; a request still on its
  // way is dropped once it settles.
  for (auto it = State().responses.begin(); it != State().responses.end();)
    it = it->second.client == id ? State().responses.erase(it) : std::next(it);
  // Two kinds of task survive this loop. A pending one is still needed to settle as a fault, and a
  // settled one with builders waiting must first deliver its outcome. Tasks of builders have
  // client 0 and never match an id.
  for (auto it = State().tasks.begin(); it != State().tasks.end();)
    it = it->second.client == id && it->second.state != TaskState::kPending && it->second.waiting.empty()
             ? State().tasks.erase(it)
             : std::next(it);
}

// The parameter is a secret: the call is recorded with the scheme alone.
Value AuthenticationHeaderValue_ctor(BkVm& vm, Value scheme, Value parameter) {
  Calls().Enter(vm, "AuthenticationHeaderValue_ctor", {scheme});
  const uint64_t id = State().nextId++;
  // The values wait in the table, and the script holds only a number, until
  // RequestHeaders_set_Authorization takes them out.
  State().authorizations[id] = Authorization{TextOf(vm, scheme), TextOf(vm, parameter)};
  return Handle(id, WebKind::kAuthorization);
}

void RequestHeaders_set_Authorization(BkVm& vm, Value headers, Value authorization) {
  Calls().Enter(vm, "RequestHeaders_set_Authorization", {headers, authorization});
  ClientState& c = ClientOf(vm, headers, WebKind::kHeaders);
  auto found = State().authorizations.find(IdOf(vm, authorization, WebKind::kAuthorization));
  if (found == State().authorizations.end()) vm.Throw(kNullReference, kNullText);
  // Must be a copy, since the next line erases the entry. The entry goes even when the client then
  // refuses the value, so an authorization handle works once: using it again raises the null
  // reference exception.
  const Authorization a = found->second;
  State().authorizations.erase(found);
  if (!c.client.SetAuthorization(a.scheme, a.parameter))
    vm.Throw("System.FormatException", "The authorization value holds a control character.");
}

// ---- responses ----

bool WebResponse_get_IsSuccessStatusCode(BkVm& vm, Value response) {
  Calls().Enter(vm, "WebResponse_get_IsSuccessStatusCode", {response});
  const int status = ResponseOf(vm, response, WebKind::kResponse).status;
  // The whole 2xx range counts, so 204 is a success and 304 is not.
  return status >= 200 && status <= 299;
}

int32_t WebResponse_get_StatusCode(BkVm& vm, Value response) {
  Calls().Enter(vm, "WebResponse_get_StatusCode", {response});
  return ResponseOf(vm, response, WebKind::kResponse).status;
}

Value WebResponse_get_Content(BkVm& vm, Value response) {
  Calls().Enter(vm, "WebResponse_get_Content", {response});
  // Only checks that the response still exists; the content handle is the same id under another
  // kind.
  ResponseOf(vm, response, WebKind::kResponse);
  return Handle(response.payload, WebKind::kContent);
}

// Parses nothing yet. The task stays pending until the next RunWebContinuations, so even a body
// that is already here is delivered through an await, and format errors appear in the result, not
// in this call.
Value WebContent_ReadAsJson(BkVm& vm, Value content, TypeArg type) {
  Calls().Enter(vm, "WebContent_ReadAsJson", {content, type});
  const uint64_t owner = ResponseOf(vm, content, WebKind::kContent).client;
  if (type.type == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'type')");
  Task task;
  task.read = true;
  task.client = owner;
  task.content = content.payload;
  task.recordType = type.type;
  return Handle(NewTask(std::move(task)), WebKind::kTask);
}

// ---- tasks and awaiters ----

Value Task_GetAwaiter(BkVm& vm, Value task) {
  Calls().Enter(vm, "Task_GetAwaiter", {task});
  TaskOf(vm, task, WebKind::kTask);
  // The awaiter shares the task's id, so both see the same state and nothing has to be released
  // for it.
  return Handle(task.payload, WebKind::kAwaiter);
}

bool TaskAwaiter_get_IsCompleted(BkVm& vm, Value awaiter) {
  Calls().Enter(vm, "TaskAwaiter_get_IsCompleted", {awaiter});
  return TaskOf(vm, awaiter, WebKind::kAwaiter).state != TaskState::kPending;
}

// Does not wait: asking a pending task is an error. The faulted case relies on the throwing calls
// not returning, as it has no break of its own. A finished builder's task returns its default
// result.
Value TaskAwaiter_GetResult(BkVm& vm, Value awaiter) {
  Calls().Enter(vm, "TaskAwaiter_GetResult", {awaiter});
  Task& task = TaskOf(vm, awaiter, WebKind::kAwaiter);
  switch (task.state) {
    case TaskState::kPending: vm.Throw("System.InvalidOperationException", "The task has not completed.");
    case TaskState::kFaulted:
      if (task.exception != nullptr) vm.ThrowObject(task.exception);
      vm.Throw(task.faultType.c_str(), task.faultMessage.c_str());
    case TaskState::kDone: break;
  }
  return task.result;
}

// ---- the builder ----

Value TaskBuilder_Create(BkVm& vm) {
  Calls().Enter(vm, "TaskBuilder_Create", {});
  RegisterRoots(vm);
  const uint64_t id = State().nextId++;
  // The task is made together with the builder and starts pending, so its handle can be given out
  // before the state machine has run.
  State().builders[id].task = NewTask(Task{});
  return Handle(id, WebKind::kBuilder);
}

void TaskBuilder_Start(BkVm& vm, Value builder, Value stateMachine) {
  Calls().Enter(vm, "TaskBuilder_Start", {builder, stateMachine});
  const uint64_t id = IdOf(vm, builder, WebKind::kBuilder);
  Builder& b = BuilderOf(vm, builder);
  ObjectHeader* machine = ValueToObject(NullObjectAsNull(stateMachine));
  if (machine == nullptr || machine->kind != kKindInstance) vm.Throw(kNullReference, kNullText);
  RtMethod* moveNext = nullptr;
  // The method is found by name among those the machine's own type declares. Static methods are
  // passed over because the machine is handed over as self.
  for (RtMethod* m : vm.methods)
    if (m->owner == machine->type && !m->IsStatic() && std::strcmp(m->name, "MoveNext") == 0) moveNext = m;
  if (moveNext == nullptr) vm.Throw("System.MissingMethodException", "The state machine has no MoveNext.");
  // Both fields must be set before the first run. The machine may finish during it, and completion
  // clears stateMachine; setting it afterwards would undo that, and the builder would be kept as
  // if still running.
  b.stateMachine = machine;
  b.moveNext = moveNext;
  Value self = Value::Object(machine);
  // Runs the script up to its first real wait on the caller's stack, so work before that wait
  // happens inside this call.
  vm.Invoke(moveNext, &self, 1);
  (void)id;
}

// The builder already holds the state record it started: every resumption
// runs on that one copy, so the argument names nothing new.
void TaskBuilder_AwaitOnCompleted(BkVm& vm, Value builder, Value awaiter, Value stateMachine) {
  Calls().Enter(vm, "TaskBuilder_AwaitOnCompleted", {builder, awaiter});
  const uint64_t id = IdOf(vm, builder, WebKind::kBuilder);
  BuilderOf(vm, builder);
  // Only the builder's id is queued; the machine goes on when RunWebContinuations settles the
  // awaited request or read.
  TaskOf(vm, awaiter, WebKind::kAwaiter).waiting.push_back(id);
}

void TaskBuilder_SetResult(BkVm& vm, Value builder) {
  Calls().Enter(vm, "TaskBuilder_SetResult", {builder});
  Complete(vm, BuilderOf(vm, builder), TaskState::kDone);
}

void TaskBuilder_SetException(BkVm& vm, Value builder, Value exception) {
  Calls().Enter(vm, "TaskBuilder_SetException", {builder, exception});
  Builder& b = BuilderOf(vm, builder);
  // Comes before the exception is stored, because it throws when the task is already completed and
  // the earlier outcome then stays untouched.
  Complete(vm, b, TaskState::kFaulted);
  State().tasks[b.task].exception = ValueToObject(NullObjectAsNull(exception));
}

void TaskBuilder_SetStateMachine(BkVm& vm, Value builder, Value stateMachine) {
  Calls().Enter(vm, "TaskBuilder_SetStateMachine", {builder, stateMachine});
  // Checks its arguments and keeps nothing, since the builder goes on using the machine it was
  // started with.
  BuilderOf(vm, builder);
  if (ValueToObject(NullObjectAsNull(stateMachine)) == nullptr)
    vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'stateMachine')");
}

Value TaskBuilder_get_Task(BkVm& vm, Value builder) {
  Calls().Enter(vm, "TaskBuilder_get_Task", {builder});
  return Handle(BuilderOf(vm, builder).task, WebKind::kTask);
}

// ---- for the engine ----

int32_t RunWebContinuations(BkVm& vm) {
  std::vector<uint64_t> resume;
  // Reads started by what this call resumes settle on the next call.
  std::vector<uint64_t> ids;
  // Ids are gathered first because scripts resumed later may add tasks. Builders' tasks are left
  // out, having nothing to poll.
  for (auto& [id, task] : State().tasks)
    if (task.state == TaskState::kPending && (task.request || task.read)) ids.push_back(id);
  for (uint64_t id : ids) {
    auto found = State().tasks.find(id);
    if (found == State().tasks.end() || !Settle(vm, found->second)) continue;
    Task& task = State().tasks[id];
    // The waiters are moved to a separate list and cleared here, so each wait leads to one
    // resumption and the task no longer counts as awaited.
    resume.insert(resume.end(), task.waiting.begin(), task.waiting.end());
    task.waiting.clear();
  }
  for (uint64_t builder : resume) Resume(vm, builder);
  // Comes after the resumptions, because a resumed script fetches its result from the task first.
  // Only tasks whose client is gone are removed; the others stay until that client is disposed.
  for (uint64_t id : ids) {
    auto found = State().tasks.find(id);
    if (found != State().tasks.end() && found->second.state != TaskState::kPending && found->second.waiting.empty() &&
        State().clients.count(found->second.client) == 0)
      State().tasks.erase(found);
  }
  // A finished builder's task and the settled tasks nobody awaits any more
  // are kept only while a handle might still ask; the builders go with
  // their state machines.
  for (auto it = State().builders.begin(); it != State().builders.end();) {
    auto task = State().tasks.find(it->second.task);
    // Both tests are needed. A builder that was created but not started has no state machine
    // either, yet its task is still pending, and it must survive this sweep.
    if (it->second.stateMachine == nullptr && task != State().tasks.end() && task->second.state != TaskState::kPending) {
      State().tasks.erase(task);
      it = State().builders.erase(it);
    } else {
      ++it;
    }
  }
  // Counts the resumptions asked for, including those Resume passed over because the builder had
  // already finished.
  return static_cast<int32_t>(resume.size());
}

// Called by the collector through the VM's callback list. Anything new in the tables that refers
// to a script object must be added here, or the collector may free it while a task still needs it.
void AppendWebRoots(std::vector<ObjectHeader*>& roots) {
  for (const auto& [id, b] : State().builders)
    if (b.stateMachine != nullptr) roots.push_back(b.stateMachine);
  for (const auto& [id, t] : State().tasks) {
    if (ObjectHeader* o = ValueToObject(t.result)) roots.push_back(o);
    if (t.exception != nullptr) roots.push_back(t.exception);
  }
}

// Counts requests still on their way. One that has finished but is not yet settled is left out, as
// are reads and builders' tasks.
int32_t PendingWebRequests() {
  int32_t n = 0;
  for (const auto& [id, t] : State().tasks)
    if (t.request && !t.request->Finished()) ++n;
  return n;
}

// Drops every table and restarts the ids at 1. Handles from before must not be used afterwards,
// since an old number can soon name a new entry.
void ResetWebState() { State() = WebState{}; }

}  // namespace brennik::bkscript::api
