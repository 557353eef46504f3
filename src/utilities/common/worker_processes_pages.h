#pragma once
// The pages a forked worker shares with its run, made each process's own in one pass.
//
// After a fork, the run and its workers share every page until one of them writes to it; each
// first write then costs a fault that copies the page, and on the machines the program runs on
// such a fault costs about ten times a plain copy of the page. A worker that writes all over
// the decision diagrams' tables (any collection of the node table does) would pay that for
// every page. So a worker copies the pages the run had in memory at once, and the run, once
// its workers hold their copies, takes its own pages back for writing in one call.

// In a worker, just after the fork: copies every private writable anonymous mapping with
// pages in memory (but the stack under way) into fresh pages put in its place. Where the
// memory for a copy is missing, the pages stay shared (and are copied on a write, as before).
void own_shared_pages();

// In the run, once no worker shares its pages any more: makes the run's pages in memory
// writable again at once, instead of one fault per page at its next write to it.
void reclaim_own_pages();
