// The flying worker avatars: one mirrors each worker of the game state.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;

// Every other field starts at zero; Init gives the scene, the index and the
// name prefix.
void WorkerAvatar_ctor(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_ctor);
  rt::StoreReference(self, self->NamePrefix, rt::Literal(lit::EmptyText));
  self->TravelHeight = 6.85f;
}

}  // namespace orv::bodies
