#pragma once
// The engine's C interface, for the layer's source files only. The engine calls its
// node type BDD, which is renamed here so that the layer's own BDD class keeps the name;
// its C++ conveniences are undone so that every call below takes and returns node ids.

#define BDD buddy_node
#include <bdd.h>
#undef BDD
#undef bdd_init
#undef bdd_ithvar
#undef bdd_nithvar
#undef bdd_makeset
#undef bdd_ibuildcube
#undef bdd_anodecount
