// Script catch and finally clauses as native handlers.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "brennik/bkscript/vm.hpp"

namespace orv::rt {

// try { body } catch (T e) { handler(e) }: an exception of another type
// passes on unchanged.
template <typename Body, typename Handler>
auto TryCatch(bk::BkVm& vm, int32_t token, Body&& body, Handler&& handler) -> decltype(body()) {
  try {
    return body();
  } catch (const bk::BkThrow& thrown) {
    if (!vm.ExceptionMatches(thrown.exception, token)) throw;
    return handler(thrown.exception);
  }
}

// try { body } finally { after }: `after` runs on both paths, and an
// exception goes on after it.
template <typename Body, typename After>
auto TryFinally(Body&& body, After&& after) -> decltype(body()) {
  if constexpr (std::is_void_v<decltype(body())>) {
    try {
      body();
    } catch (...) {
      after();
      throw;
    }
    after();
  } else {
    decltype(body()) result;
    try {
      result = body();
    } catch (...) {
      after();
      throw;
    }
    after();
    return result;
  }
}

}  // namespace orv::rt
