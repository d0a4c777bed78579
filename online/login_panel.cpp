// The sign-in panel.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;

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

}  // namespace orv::bodies
