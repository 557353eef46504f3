#pragma once
// Runs the program's work on a thread with a large stack.
//
// A model function can be a chain of hundreds of thousands of operators, and
// the checks, text forms and encoders of terms and conditions walk that tree
// recursively. The default 8 MB main-thread stack overflows near a million
// characters; this stack holds chains tens of times longer.

// Calls body(argc, argv) on a thread with a large stack, waits for it and
// returns its result. Falls back to calling it directly when no such thread
// can be made. A body that ends the process with exit() ends it as usual.
// Interrupts and terminations sent to the process are taken by the calling
// thread alone: the new thread starts with them blocked.
int run_with_large_stack(int (*body)(int, char**), int argc, char** argv);
