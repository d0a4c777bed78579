// The script call frame every body that calls into the VM links for its
// lifetime, and the profiling accounting done when it unlinks.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"

namespace orv::rt {

// vm, then the part the VM follows: method, depth, previous, start.
struct ScriptCallFrame {
  bk::BkVm* vm;
  bk::FrameLink link;
};

inline uint64_t TimeStampCounter() { return bk::ReadTimeStampCounter(); }

void AccountProfiledExit(ScriptCallFrame* frame);

inline void PushScriptFrame(ScriptCallFrame* frame, bk::BkVm& vm, bk::RtMethod* method) {
  frame->vm = &vm;
  frame->link.method = method;
  frame->link.depth = vm.slotStackDepth;
  frame->link.previous = vm.currentFrame;
  frame->link.start = 0;
  vm.currentFrame = &frame->link;
  if (vm.profiling != 0) frame->link.start = TimeStampCounter();
}

// Only a frame that started with profiling on is accounted: a start of 0
// would otherwise charge the raw counter.
inline void PopScriptFrame(ScriptCallFrame* frame) {
  bk::BkVm& vm = *frame->vm;
  vm.currentFrame = frame->link.previous;
  if (vm.profiling != 0 && frame->link.start != 0) AccountProfiledExit(frame);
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

}  // namespace orv::rt
