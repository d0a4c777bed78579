// Free runtime functions: current VM, registrars, pool memory, time stamps.
#include <chrono>
#include <cstdlib>
#include <new>

#include "brennik/bkscript/vm.hpp"
#include "heap.hpp"

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <x86intrin.h>
#define BK_HAVE_RDTSC 1
#endif

namespace brennik::bkscript {
namespace {

constexpr int kMaxRegistrars = 16;
// Constant-initialised: registrars are added by static initialisers before main.
constinit Registrar g_registrars[kMaxRegistrars] = {};
constinit int g_registrarCount = 0;
constinit BkVm* g_currentVm = nullptr;
constinit size_t g_poolBytes = 0;
using TimeStampSource = uint64_t (*)();
constinit TimeStampSource g_timeStampSource = nullptr;

}  // namespace

void AddGeneratedRegistrar(Registrar registrar) {
  if (g_registrarCount < kMaxRegistrars) g_registrars[g_registrarCount++] = registrar;
}

void BkVm::RunRegistrars() {
  // Runs registrars in the order they were added, which across source files follows the
  // unspecified order of static initialisation, so none should depend on another having run.
  for (int i = 0; i < g_registrarCount; ++i) g_registrars[i](*this);
}

BkVm* BkCurrentVm() { return g_currentVm; }
void SetCurrentVm(BkVm* vm) { g_currentVm = vm; }

void* BkPoolAlloc(size_t bytes) {
  // The memory comes back zeroed. A request for zero bytes allocates one, so a null result can
  // only mean failure.
  void* p = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  g_poolBytes += bytes;
  return p;
}

// The size is not stored with the block, so the caller must pass the same count it allocated, or
// the total in use drifts.
void BkPoolFree(void* memory, size_t bytes) {
  if (memory == nullptr) return;
  std::free(memory);
  g_poolBytes -= bytes;
}

size_t BkPoolBytesInUse() { return g_poolBytes; }

void GcRememberSlow(ObjectHeader* object) {
  // Write barriers test this mark first, so an object already marked skips this slow path.
  object->remembered = 1;
  if (BkVm* vm = BkCurrentVm()) vm->heap().Remember(object);
}

uint64_t ReadTimeStampCounter() {
  if (g_timeStampSource != nullptr) return g_timeStampSource();
#if defined(BK_HAVE_RDTSC)
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

// Passing null brings back the built-in counter.
void SetTimeStampSource(uint64_t (*source)()) { g_timeStampSource = source; }

}  // namespace brennik::bkscript
