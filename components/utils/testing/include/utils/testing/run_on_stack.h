// Tests of stack use: runs a function on a new thread with a stack of a given
// size, as a Node.js worker with a small stack would run a compilation.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace vellum::testing {

// Runs fn to its end on a fresh thread; false when the thread could not start.
inline bool run_on_stack(std::size_t stack_size, const std::function<void()>& fn) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  bool started = pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&fn)) == 0;
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace vellum::testing
