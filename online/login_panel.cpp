// The sign-in panel.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

namespace {

bk::Value TextValue(int32_t literal) { return bk::Value::Object(rt::Literal(literal)); }
bk::Value SelfValue(const scr::LoginPanel* self) { return bk::Value::Object(self); }

// The members this panel shares with the sign-in flow go through their
// method records, so each runs as the assembly defines it.
bk::Value Call(bk::BkVm& vm, int32_t method, std::initializer_list<bk::Value> args) {
  bk::Value packed[4];
  int32_t n = 0;
  for (const bk::Value& a : args) packed[n++] = a;
  return rt::CallThroughRecord(vm, method, packed, n);
}

// A control the panel cannot do without: a missing one raises the
// null-reference exception here rather than at some later use.
bk::Value Required(bk::BkVm& vm, const bk::Value& handle) {
  if (bk::NullObjectAsNull(handle).tag == 0) rt::ThrowNullReference(vm);
  return handle;
}

scr::UiButton* ToggleButton(bk::BkVm& vm, scr::LoginPanel* self, const bk::Value& control) {
  return static_cast<scr::UiButton*>(bk::ValueToObject(Call(vm, meth::LoginPanel_AsToggleButton, {SelfValue(self), control})));
}

bk::Value FindControl(bk::BkVm& vm, scr::LoginPanel* self, int32_t name) {
  return Call(vm, meth::LoginPanel_FindControl, {SelfValue(self), TextValue(name)});
}

bk::StringObject* EnvironmentText(bk::BkVm& vm, int32_t name) {
  bk::Value arg = TextValue(name);
  auto* text = static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_EnvironmentValue, &arg, 1)));
  return text == nullptr ? rt::Literal(lit::EmptyText) : text;
}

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
  rt::StoreReference(self, self->OnlineButton, ToggleButton(vm, self, online));
  self->NameEdit = FindControl(vm, self, lit::LoginNameEditName);
  self->PasswordEdit = FindControl(vm, self, lit::LoginPasswordEditName);
  api::UiLineEdit_set_Secret(vm, Required(vm, self->PasswordEdit), true);
  rt::StoreReference(self, self->SubmitButton, ToggleButton(vm, self, FindControl(vm, self, lit::LoginSubmitButtonName)));
  rt::StoreReference(self, self->OpenPageButton,
                     ToggleButton(vm, self, FindControl(vm, self, lit::LoginOpenPageButtonName)));
  rt::StoreReference(self, self->CancelButton, ToggleButton(vm, self, FindControl(vm, self, lit::LoginCancelButtonName)));
  api::UiControl_set_Visible(vm, self->Root, false);
  const int32_t port = Call(vm, meth::LoginPanel_SignInPort, {}).AsInt32();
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
  Call(vm, meth::LoginPanel_SetStatus, {SelfValue(self), TextValue(lit::LoginStatusLabelName), bk::Value::Object(status)});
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

}  // namespace orv::bodies
