// The script call frame every body that calls into the VM links for its
// lifetime, and the profiling accounting done when it unlinks.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"

namespace orv::rt {

// vm, then the part the VM follows: method, depth, previous, start; then
// whether profiling was on at entry. Only such a frame is charged on exit:
// its start is a counter reading like any other, 0 included, while a frame
// entered with profiling off has no start to charge from.
struct ScriptCallFrame {
  bk::BkVm* vm;
  bk::FrameLink link;
  bool profiled;
};

inline uint64_t TimeStampCounter() { return bk::ReadTimeStampCounter(); }

void AccountProfiledExit(ScriptCallFrame* frame);

// The frame lives on the body's stack and is unlinked before the body returns
// (PopScriptFrame, run by Frame's destructor on every exit), which GCC cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
inline void PushScriptFrame(ScriptCallFrame* frame, bk::BkVm& vm, bk::RtMethod* method) {
  frame->vm = &vm;
  frame->link.method = method;
  frame->link.depth = vm.slotStackDepth;
  frame->link.previous = vm.currentFrame;
  frame->link.start = 0;
  frame->profiled = vm.profiling != 0;
  vm.currentFrame = &frame->link;
  if (frame->profiled) frame->link.start = TimeStampCounter();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

inline void PopScriptFrame(ScriptCallFrame* frame) {
  bk::BkVm& vm = *frame->vm;
  vm.currentFrame = frame->link.previous;
  if (vm.profiling != 0 && frame->profiled) AccountProfiledExit(frame);
}

// Links on construction and unlinks on every exit, unwinding included.
class Frame {
 public:
  Frame(bk::BkVm& vm, int32_t method) { PushScriptFrame(&frame_, vm, MethodTable[method]); }
  ~Frame() { PopScriptFrame(&frame_); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  ScriptCallFrame frame_;
};

// The body of a registry's factory method: under the factory's own frame, a
// new instance of its class with the class's constructor body run on it.
template <typename T, auto Constructor>
bk::ObjectHeader* CreateConstructed(bk::BkVm& vm, int32_t method) {
  Frame frame(vm, method);
  auto* object = static_cast<T*>(vm.NewInstance(TypeTable[T::kTypeIndex]));
  Constructor(vm, object);
  return object;
}

}  // namespace orv::rt
