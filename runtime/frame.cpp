/*
 * Charges a finished profiled call's inclusive ticks to its method and adds them to its caller's
 * calleeTicks.
 */
#include "runtime/frame.hpp"

namespace orv::rt {

void AccountProfiledExit(ScriptCallFrame* frame) {
  uint64_t ticks = TimeStampCounter() - frame->link.start;
  bk::RtMethod* method = frame->link.method;
  method->inclusiveTicks += ticks;
  method->calls += 1;
  if (frame->link.previous != nullptr) frame->link.previous->method->calleeTicks += ticks;
}

}  // namespace orv::rt
