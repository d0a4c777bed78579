// The sign-in panel.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_library.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "brennik/bkscript/api_web.hpp"
#include "director/director.hpp"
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

bk::Value TextValue(int32_t literal) { return bk::Value::Object(rt::Literal(literal)); }

// A control the panel cannot do without: a missing one raises the
// null-reference exception here rather than at some later use.
bk::Value Required(bk::BkVm& vm, const bk::Value& handle) {
  if (bk::NullObjectAsNull(handle).tag == 0) rt::ThrowNullReference(vm);
  return handle;
}

scr::UiButton* ToggleButton(bk::BkVm& vm, scr::LoginPanel* self, int32_t name) {
  return LoginPanel_AsToggleButton(vm, self, LoginPanel_FindControl(vm, self, rt::Literal(name)));
}

bk::StringObject* EnvironmentText(bk::BkVm& vm, int32_t name) {
  bk::Value arg = TextValue(name);
  auto* text = static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_EnvironmentValue, &arg, 1)));
  return text == nullptr ? rt::Literal(lit::EmptyText) : text;
}

constexpr int32_t kEscapeKey = 0x400001;
constexpr int32_t kEnterKey = 0x400005;
constexpr int32_t kKeypadEnterKey = 0x400006;
constexpr int32_t kMinNameLength = 3;
constexpr int32_t kMaxNameLength = 32;
constexpr int32_t kMinPasswordLength = 8;
constexpr int32_t kMaxPasswordLength = 128;

void ShowStatus(bk::BkVm& vm, scr::LoginPanel* self, bk::StringObject* text) {
  LoginPanel_SetStatus(vm, self, rt::Literal(lit::LoginStatusLabelName), text);
}

bk::StringObject* EditText(bk::BkVm& vm, const bk::Value& edit) {
  return static_cast<bk::StringObject*>(bk::ValueToObject(api::UiLineEdit_get_Text(vm, edit)));
}

// The script library's one normalisation of a typed name: the white space
// around it goes.
bk::StringObject* NormalisedName(bk::BkVm& vm, bk::StringObject* typed) {
  bk::Value arg = bk::Value::Object(rt::CheckNotNull(vm, typed));
  return static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_TrimText, &arg, 1)));
}

bool Within(int32_t length, int32_t least, int32_t most) { return length >= least && length <= most; }

bk::StringObject* PortText(bk::BkVm& vm, int32_t port) {
  bk::Value arg = bk::Value::Int32(port);
  return static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_Int32ToText, &arg, 1)));
}

}  // namespace

// The four texts are never null: their readers take the length without a
// null test, and the empty text means none.
void LoginPanel_ctor(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_ctor);
  bk::StringObject* none = rt::Literal(lit::EmptyText);
  rt::StoreReference(self, self->StoredCredential, none);
  rt::StoreReference(self, self->PageAddress, none);
  rt::StoreReference(self, self->ServiceAddress, none);
  rt::StoreReference(self, self->JoinToken, none);
}

// The root, the password edit, the three form buttons and the online button
// must be there; a missing name edit shows at its first use. The panel
// starts hidden.
void LoginPanel_Setup(bk::BkVm& vm, scr::LoginPanel* self, bk::Value scene) {
  rt::Frame frame(vm, meth::LoginPanel_Setup);
  self->PanelScene = scene;
  self->Root = Required(vm, api::UiControl_Of(vm, api::Scene_Find(vm, scene, TextValue(lit::LoginRootName))));
  const bk::Value online = api::UiControl_Of(vm, api::Scene_Find(vm, scene, TextValue(lit::OnlineButtonName)));
  rt::StoreReference(self, self->OnlineButton, LoginPanel_AsToggleButton(vm, self, online));
  self->NameEdit = LoginPanel_FindControl(vm, self, rt::Literal(lit::LoginNameEditName));
  self->PasswordEdit = LoginPanel_FindControl(vm, self, rt::Literal(lit::LoginPasswordEditName));
  api::UiLineEdit_set_Secret(vm, Required(vm, self->PasswordEdit), true);
  rt::StoreReference(self, self->SubmitButton, ToggleButton(vm, self, lit::LoginSubmitButtonName));
  rt::StoreReference(self, self->OpenPageButton, ToggleButton(vm, self, lit::LoginOpenPageButtonName));
  rt::StoreReference(self, self->CancelButton, ToggleButton(vm, self, lit::LoginCancelButtonName));
  api::UiControl_set_Visible(vm, self->Root, false);
  const int32_t port = LoginPanel_SignInPort(vm);
  bk::StringObject* base = rt::ConcatStrings2(vm, rt::Literal(lit::LoginAddressPrefix), PortText(vm, port));
  rt::StoreReference(self, self->PageAddress, rt::ConcatStrings2(vm, base, rt::Literal(lit::LoginPageSuffix)));
  rt::StoreReference(self, self->ServiceAddress, rt::ConcatStrings2(vm, base, rt::Literal(lit::LoginServiceSuffix)));
}

// The password is cleared every time the panel opens; the name typed
// earlier stays.
void LoginPanel_Show(bk::BkVm& vm, scr::LoginPanel* self, bk::StringObject* message) {
  rt::Frame frame(vm, meth::LoginPanel_Show);
  self->IsOpen = 1;
  api::UiControl_set_Visible(vm, self->Root, true);
  api::UiLineEdit_Clear(vm, self->PasswordEdit);
  bk::StringObject* status =
      message != nullptr && message->length > 0 ? message : rt::Literal(lit::LoginDefaultStatusText);
  LoginPanel_SetStatus(vm, self, rt::Literal(lit::LoginStatusLabelName), status);
  api::UiLineEdit_GrabFocus(vm, self->NameEdit);
}

// The press is read by the next form update like a click, so the filled
// values are checked exactly like typed ones. The log line says only that
// the form was filled, never what with.
void LoginPanel_AutoFill(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_AutoFill);
  LoginPanel_Show(vm, self, rt::Literal(lit::EmptyText));
  api::UiLineEdit_set_Text(vm, self->NameEdit, bk::Value::Object(EnvironmentText(vm, lit::LoginAutoFillNameVariable)));
  api::UiLineEdit_set_Text(vm, self->PasswordEdit,
                           bk::Value::Object(EnvironmentText(vm, lit::LoginAutoFillPasswordVariable)));
  if (api::UiLineEdit_get_Secret(vm, self->PasswordEdit)) {
    bk::Value line = TextValue(lit::LoginAutoFillLogText);
    rt::CallExternal(vm, ext::BaseLib_LogLine, &line, 1);
  }
  api::UiButton_Press(vm, rt::CheckNotNull(vm, self->SubmitButton)->Control);
}

// Every control of the panel is named by the panel's prefix and its own
// name; a name the scene does not hold gives null.
bk::Value LoginPanel_FindControl(bk::BkVm& vm, scr::LoginPanel* self, bk::StringObject* name) {
  rt::Frame frame(vm, meth::LoginPanel_FindControl);
  const bk::Value scene = Required(vm, self->PanelScene);
  bk::StringObject* path = rt::ConcatStrings2(vm, rt::Literal(lit::LoginControlPrefix), name);
  const bk::Value object = api::Scene_Find(vm, scene, bk::Value::Object(path));
  if (bk::NullObjectAsNull(object).tag == 0) return bk::Value::Null();
  return api::UiControl_Of(vm, object);
}

// The engine refuses to set the toggle mode of a control that is no button,
// with the invalid-cast exception, so only a button gets a wrapper.
scr::UiButton* LoginPanel_AsToggleButton(bk::BkVm& vm, scr::LoginPanel* self, bk::Value control) {
  rt::Frame frame(vm, meth::LoginPanel_AsToggleButton);
  api::UiButton_set_ToggleMode(vm, Required(vm, control), true);
  return director::NewButton(vm, control);
}

// A control that is no label raises the invalid-cast exception when its
// text is set.
void LoginPanel_SetStatus(bk::BkVm& vm, scr::LoginPanel* self, bk::StringObject* labelName, bk::StringObject* text) {
  rt::Frame frame(vm, meth::LoginPanel_SetStatus);
  const bk::Value label = Required(vm, LoginPanel_FindControl(vm, self, labelName));
  api::UiLabel_set_Text(vm, label, bk::Value::Object(text));
}

// A click leaves a toggle button pressed until it is read here, so none is
// lost between frames and none is read twice.
int32_t LoginPanel_ConsumePress(bk::BkVm& vm, scr::LoginPanel* self, scr::UiButton* button) {
  rt::Frame frame(vm, meth::LoginPanel_ConsumePress);
  const bk::Value control = rt::CheckNotNull(vm, button)->Control;
  if (!api::UiButton_get_ButtonPressed(vm, control)) return 0;
  api::UiButton_set_ButtonPressed(vm, control, false);
  return 1;
}

int32_t LoginPanel_IsOnlineButtonPressed(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_IsOnlineButtonPressed);
  return LoginPanel_ConsumePress(vm, self, self->OnlineButton);
}

// Every writer stores a text, never null; were one missing all the same, the
// null-reference exception is raised rather than the process faulting.
int32_t LoginPanel_HasStoredCredential(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_HasStoredCredential);
  return rt::StringLength(vm, self->StoredCredential) > 0 ? 1 : 0;
}

// A refresh-mode sign-in: the empty name asks the service for a fresh join
// token with the stored credential, never with a password. Nothing happens
// while a sign-in runs or while no credential is stored; the request flag
// then stays for the pump to see.
void LoginPanel_RetrySignIn(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_RetrySignIn);
  if (self->Busy || !LoginPanel_HasStoredCredential(vm, self)) return;
  self->RetryRequested = 0;
  bk::Value args[4] = {bk::Value::Object(self), TextValue(lit::EmptyText), TextValue(lit::EmptyText),
                       bk::Value::Int32(self->Attempt)};
  rt::CallThroughRecord(vm, meth::LoginPanel_SignInAsync, args, 4);
}

// An absent, empty or unreadable value, or one outside the ports a service
// may listen on, keeps the default without a word. A number too large for
// 32 bits is outside that range too, so the 64-bit parse decides the same.
int32_t LoginPanel_SignInPort(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::LoginPanel_SignInPort);
  constexpr int32_t kDefaultPort = 5080;
  bk::StringObject* text = EnvironmentText(vm, lit::LoginSignInPortVariable);
  if (text->length == 0) return kDefaultPort;
  int64_t parsed = 0;
  bk::Value args[2] = {bk::Value::Object(text), bk::Value::Pointer(&parsed, bk::pointee::kInt64)};
  if (bk::ValueToInt32(rt::CallExternal(vm, ext::BaseLib_TryParseInt64, args, 2)) == 0) return kDefaultPort;
  if (parsed < 1024 || parsed > 65535) return kDefaultPort;
  return static_cast<int32_t>(parsed);
}

// Focus goes first, so that no key reaches an edit of a hidden panel; the
// password never outlives the open panel.
void LoginPanel_Close(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_Close);
  api::UiControl_ReleaseFocus(vm, self->NameEdit);
  api::UiControl_ReleaseFocus(vm, self->PasswordEdit);
  api::UiLineEdit_Clear(vm, self->PasswordEdit);
  api::UiControl_set_Visible(vm, self->Root, false);
  self->IsOpen = 0;
}

// A new attempt number first: a sign-in still running becomes stale and
// writes nothing more, whatever its requests still bring.
void LoginPanel_Reset(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_Reset);
  self->Attempt = static_cast<int32_t>(static_cast<uint32_t>(self->Attempt) + 1u);
  bk::StringObject* none = rt::Literal(lit::EmptyText);
  rt::StoreReference(self, self->StoredCredential, none);
  rt::StoreReference(self, self->JoinToken, none);
  self->AccountId = 0;
  self->Busy = 0;
  self->RetryRequested = 0;
  api::UiLineEdit_Clear(vm, self->NameEdit);
  LoginPanel_Close(vm, self);
}

// Every press is read once a frame, so a click made while a sign-in runs is
// used up and dropped rather than acted on later. Cancel and Escape work
// at any time.
void LoginPanel_UpdateForm(bk::BkVm& vm, scr::LoginPanel* self) {
  rt::Frame frame(vm, meth::LoginPanel_UpdateForm);
  if (LoginPanel_ConsumePress(vm, self, self->CancelButton) || api::Input_KeyPressed(vm, kEscapeKey)) {
    LoginPanel_Reset(vm, self);
    return;
  }
  const bool open = LoginPanel_ConsumePress(vm, self, self->OpenPageButton);
  const bool submit = LoginPanel_ConsumePress(vm, self, self->SubmitButton) || api::Input_KeyPressed(vm, kEnterKey) ||
                      api::Input_KeyPressed(vm, kKeypadEnterKey);
  if (self->Busy) return;
  if (open) {
    api::UiLineEdit_Clear(vm, self->PasswordEdit);
    LoginPanel_OpenPage(vm, self->PageAddress);
    ShowStatus(vm, self, self->PageAddress);
    return;
  }
  if (!submit) return;
  bk::StringObject* name = NormalisedName(vm, EditText(vm, self->NameEdit));
  bk::StringObject* password = EditText(vm, self->PasswordEdit);
  if (!Within(rt::StringLength(vm, name), kMinNameLength, kMaxNameLength)) {
    ShowStatus(vm, self, rt::Literal(lit::LoginNameRefusedText));
    return;
  }
  if (!Within(rt::StringLength(vm, password), kMinPasswordLength, kMaxPasswordLength)) {
    ShowStatus(vm, self, rt::Literal(lit::LoginPasswordRefusedText));
    return;
  }
  // The edit lets the password go before the sign-in starts; from here on
  // only the task holds it, until request 1 is on its way.
  api::UiLineEdit_Clear(vm, self->PasswordEdit);
  ShowStatus(vm, self, rt::Literal(lit::LoginSigningInText));
  LoginPanel_SignInAsync(vm, self, name, password, self->Attempt);
}

// The stand-in opens no browser; the form shows the address either way.
int32_t LoginPanel_OpenPage(bk::BkVm& vm, bk::StringObject* address) {
  rt::Frame frame(vm, meth::LoginPanel_OpenPage);
  return api::OS_OpenUrl(vm, bk::Value::Object(address)) ? 1 : 0;
}

// The task record is copied into the object its builder keeps and resumes;
// the first step runs before this returns, up to the first await that does
// not complete at once.
bk::Value LoginPanel_SignInAsync(bk::BkVm& vm, scr::LoginPanel* self, bk::StringObject* name,
                                 bk::StringObject* password, int32_t attempt) {
  rt::Frame frame(vm, meth::LoginPanel_SignInAsync);
  const bk::Value builder = api::TaskBuilder_Create(vm);
  scr::SignInTask task{};
  task.State = -1;
  task.Builder = builder;
  task.Panel = self;
  task.Name = name;
  task.Password = password;
  task.Attempt = attempt;
  api::TaskBuilder_Start(vm, builder, rt::BoxStruct(vm, task));
  return api::TaskBuilder_get_Task(vm, builder);
}

}  // namespace orv::bodies
