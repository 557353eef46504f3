#pragma once
// Runs the program's work on a large stack.
//
// The walks over a model's terms and conditions go along chains of operators (a | b | c) in
// loops, but recurse into what is nested in parentheses; the default 8 MB main-thread stack
// holds some tens of thousands of levels, the large stack tens of times more. Every recursive
// walk asks for room before each level (ensure_nesting_room), so that nesting too deep for
// the stack the run has ends with a message, not a crash.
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

// The bytes by which the calling thread's stack may still grow below the caller: within its
// limit and, under a limit on the address space, within half of the memory still free there
// (the other half is left to the heap).
std::size_t stack_bytes_left();

// Whether a recursive walk may go one level deeper on the calling thread's stack: a reserve is
// left below the caller (an eighth of the stack, at most 1 MB) for the walk's next frames and
// whatever they call. Under a limit on the address space the room is taken as it is found (its pages
// touched), so that the heap cannot take it back before the walk gets there; when the memory
// left cannot hold it, the run ends as when an allocation fails.
bool stack_has_room();

// Ends the run with status 1 and a message naming the nesting when a walk over the model's
// terms or conditions has no room for one more level (stack_has_room).
void ensure_nesting_room();
