// lp_types.h - internal forward declarations and small shared constants.
//
// Every internal header may include this one; it includes only the public
// header, so headers never include each other in circles through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quoril.h"

struct sparsematrix;
struct workarraysrec;
struct hash_table;
struct hash_entry;
struct linklist;
struct packedvector;
struct presolve_undo;
struct presolverec;
struct LUSOLstate;
struct bbnode;
struct pseudorec;
struct SOSgroup;
struct SOSrec;
struct undoladder;
struct pricerec;
struct basisrec;
struct partial_blocks;
struct candidate_list;
struct bfp_entries;
struct xli_entries;

// Combined-index arrays and similar lists are 1-based with an unused (or
// specially used) entry 0, so their allocations are capacity + 1 entries.
constexpr int RESIZEFACTOR = 4;     // element storage grows by 1/RESIZEFACTOR
constexpr int DELTACOLALLOC = 100;  // minimum growth of a dimension
constexpr int DELTAROWALLOC = 100;
constexpr int MAT_START_SIZE = 10000;

// The factor f of the growth rule: min(1.33, 1.5^(|delta| / (n + delta + 1))).
constexpr double RESIZEDELTA_MAX = 1.33;

// Machine epsilon default and the largest representable "infinity" default.
constexpr REAL DEF_INFINITY = 1.0e30;
