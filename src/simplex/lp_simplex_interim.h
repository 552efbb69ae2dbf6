// lp_simplex_interim.h - basic-value recomputation used by the refactorization until the solution unit provides it.
//
// The definitions (lp_simplex_interim.cpp) are weak: the solution unit's and
// the iteration unit's own definitions of the same names take precedence.
#pragma once

#include "model/lp_types.h"
#include "simplex/lp_iterate.h"

// Modes of initialize_solution / recompute_solution.
constexpr MYBOOL INITSOL_SHIFTZERO = 0;  // turn upbo into ranges, then compute
constexpr MYBOOL INITSOL_USEZERO = 1;    // upbo already holds ranges
constexpr MYBOOL INITSOL_ORIGINAL = 2;   // turn ranges back into upper bounds only

// rhs[0..rows] = orig_rhs minus the contribution of every nonbasic variable
// at its bound (rhs[0]: the objective in force), after converting upbo as
// the mode says. Clears PENDING_REBASE in mode 0.
void initialize_solution(lpmodel *lp, MYBOOL shiftbounds);
// initialize_solution, then the basic values B^-1 rhs in place; with the
// objective outside the basis rhs[0] loses the basic variables' objective
// contribution. Entries below epsel become 0; clears PENDING_RECOMPUTE.
void recompute_solution(lpmodel *lp, MYBOOL shiftbounds);
