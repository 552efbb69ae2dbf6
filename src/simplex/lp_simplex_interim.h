// lp_simplex_interim.h - the mode names of the basic-value recomputation as the refactorization and
// the loops pass them.
//
// initialize_solution and recompute_solution are declared in
// simplex/lp_solution.h (whose BOUNDS_ names carry the same values), the
// refactorization statistics in simplex/lp_iterate.h.
#pragma once

#include "model/lp_types.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_solution.h"

constexpr MYBOOL INITSOL_SHIFTZERO = 0;  // turn upbo into ranges, then compute
constexpr MYBOOL INITSOL_USEZERO = 1;    // upbo already holds ranges
constexpr MYBOOL INITSOL_ORIGINAL = 2;   // turn ranges back into upper bounds only
