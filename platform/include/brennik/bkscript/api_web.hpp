// The engine functions behind the script library's web client, its tasks
// and the builder of a resumable task.
//
// Scripts hold clients, header sets, authorization values, responses, their
// contents, tasks and awaiters as handles (raw managed pointers whose payload
// is an id and whose extra word is the kind, as with the scene's handles). A
// handle of the wrong kind, or of a thing already gone, raises the
// null-reference exception like a null one.
//
// Requests run on worker threads; everything a script sees happens on the
// frame thread: a task completes, and the tasks awaiting it are resumed, only
// inside RunWebContinuations, which the engine calls at the start of each
// frame before the scripts' update. A record read from a reply completes at
// the next such call, never at once.
//
// Record bodies travel as one JSON object with one member per field of the
// record's type, named as the field; texts and 32- and 64-bit integers.
// Nothing here writes a request's body, its authorization or a reply's body to
// any log.
#pragma once

#include <cstdint>
#include <vector>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// ---- the web client ----
Value WebClient_ctor(BkVm& vm);
// A time span of whole seconds: the unit of the script library's factory.
Value TimeSpan_FromSeconds(BkVm& vm, int64_t seconds);
void WebClient_set_Timeout(BkVm& vm, Value client, Value span);
// Starts a POST of the record to the address; a task of the response. A
// refused address (plain http away from the loopback address) or a failed
// connection faults the task with the request exception, a reply later than
// the time-out with the cancelled exception.
Value WebClient_PostAsJson(BkVm& vm, Value client, Value address, Value record);
Value WebClient_get_DefaultRequestHeaders(BkVm& vm, Value client);
void WebClient_Dispose(BkVm& vm, Value client);
// An authorization value; a scheme or parameter holding a control character
// raises the format exception when set on the headers.
Value AuthenticationHeaderValue_ctor(BkVm& vm, Value scheme, Value parameter);
void RequestHeaders_set_Authorization(BkVm& vm, Value headers, Value authorization);

// ---- responses ----
bool WebResponse_get_IsSuccessStatusCode(BkVm& vm, Value response);
int32_t WebResponse_get_StatusCode(BkVm& vm, Value response);
Value WebResponse_get_Content(BkVm& vm, Value response);
// A task of a record of `type` read from the content. A body that is no JSON
// object, or whose member does not fit its field, faults it with the format
// exception; a body of JSON null gives null; a missing member leaves its
// field as a new instance has it.
Value WebContent_ReadAsJson(BkVm& vm, Value content, TypeArg type);

// ---- tasks and awaiters ----
Value Task_GetAwaiter(BkVm& vm, Value task);
bool TaskAwaiter_get_IsCompleted(BkVm& vm, Value awaiter);
// The result (a response handle, a record or null); a faulted task raises
// its exception; a task not yet complete raises the invalid-operation one.
Value TaskAwaiter_GetResult(BkVm& vm, Value awaiter);

// ---- the builder of a resumable task ----
Value TaskBuilder_Create(BkVm& vm);
// `stateMachine` is the state record as an object (a copy of the caller's),
// which the builder keeps until the task ends; its `MoveNext` runs now, and
// again whenever an awaited task completes.
void TaskBuilder_Start(BkVm& vm, Value builder, Value stateMachine);
void TaskBuilder_AwaitOnCompleted(BkVm& vm, Value builder, Value awaiter, Value stateMachine);
void TaskBuilder_SetResult(BkVm& vm, Value builder);
void TaskBuilder_SetException(BkVm& vm, Value builder, Value exception);
void TaskBuilder_SetStateMachine(BkVm& vm, Value builder, Value stateMachine);
Value TaskBuilder_get_Task(BkVm& vm, Value builder);

// ---- for the engine ----
// Completes the finished requests and the reads, then resumes the state
// machines awaiting them; returns how many it resumed.
int32_t RunWebContinuations(BkVm& vm);
// The script objects the web state holds: state machines, read records and
// exceptions. The engine adds them to its roots.
void AppendWebRoots(std::vector<ObjectHeader*>& roots);
// Requests not yet finished (for tests that wait on the service).
int32_t PendingWebRequests();
// Forgets every client, task and response (a VM going away).
void ResetWebState();

}  // namespace brennik::bkscript::api
