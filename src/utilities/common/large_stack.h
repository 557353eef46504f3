#pragma once
// Runs the program's work on a large stack.
//
// A model function can be a chain of hundreds of thousands of operators, and
// the checks, text forms and encoders of terms and conditions walk that tree
// recursively. The default 8 MB main-thread stack overflows near a million
// characters; the large stack holds chains tens of times longer.
#include <cstddef>

// Calls body(argc, argv) on a large stack and returns its result. A body that ends the process
// with exit() ends it as usual.
//
// Without a limit on the address space the body runs on a thread with a 1 GiB stack, whose
// pages are touched only as deep as a walk goes. Under such a limit the whole reservation would
// count against it and leave the rest of the run too little, so the body runs on the main
// thread instead, whose stack is allowed to grow into the free room below it (at most 1 GiB):
// its pages count only once touched, and a larger limit never leaves the run less memory. The
// main thread is also the fallback when no thread can be made.
//
// Interrupts and terminations sent to the process are taken by the calling thread alone: a
// new thread starts with them blocked.
int run_with_large_stack(int (*body)(int, char**), int argc, char** argv);

// The bytes of stack the work can count on: the stack it runs on, within half of the limit on
// the address space when there is one. Before run_with_large_stack, the calling thread's.
std::size_t work_stack_bytes();
