// lp_solution.h - solution vectors from the simplex state, the accepted (best) solution, checks of
// a solution against the model, and the basic values.
//
// Solution vectors (work_solution, incumbent: total_alloc + 1 entries;
// unreduced_solution: orig_rows + orig_columns + 1 entries) are indexed like
// the combined index: entry 0 the objective value, 1..rows the row
// activities, rows + j the value of column j. They hold the caller's units
// and signs: unscaled, greater-or-equal rows and a maximised objective with
// their caller sign (the model stores both negated).
//
// Branch-and-bound fields read and written here (lp_model.h): real_solution
// (the objective of the first LP solution of a solve, the root relaxation;
// +-infinity until known), bb_limitOF (the dual limit: the best objective any
// solution can still reach), bb_workOF (the incumbent's objective in internal
// sign), bb_break (1 stops the search).
#pragma once

#include "model/lp_model.h"

// Modes of initialize_solution / recompute_solution, also passed through invert.
constexpr MYBOOL BOUNDS_SHIFT = 0;      // turn upbo into ranges, then compute
constexpr MYBOOL BOUNDS_ZEROBASED = 1;  // upbo already holds ranges
constexpr MYBOOL BOUNDS_RESTORE = 2;    // turn ranges back into upper bounds; nothing computed

// Builds a solution from the basis, the basic values rhs and the working
// bounds. Each column is its lower bound (0 when that is infinite) plus its
// basic value, or plus its range when it rests at its upper bound; row
// activities and the objective (with its constant and the activity presolve
// moved out of each row) follow from the unscaled coefficients. Row entries
// and the objective below epsb become 0. With target (total + 1 entries) the
// result goes there and nothing else changes. With null it goes to
// work_solution, and the search bookkeeping follows: at the first LP of a
// solve the root objective and the dual limit are set; for an all-integer
// model with an integer objective the dual limit is rounded to the next
// reachable value; with integer columns, an incumbent already better than
// the dual limit ends the search (status SOLVE_INFEASIBLE, bb_break 1).
void construct_solution(lpmodel *lp, REAL *target);

// Accepts work_solution as the best solution: copies it into incumbent
// (0..total). Under SCALE_INTEGERS, integer columns within epsint of an
// integer are snapped to it (other values stay as they are). With
// dofinal, while the index maps are in force and a presolve option below
// PRESOLVE_DUALS is set, the values are also stored in unreduced_solution by
// their original numbers; rows and columns created after the maps started
// (map value 0) have no original place and are left out, a map value out of
// range is reported at level SEVERE and left out as well.
void transfer_solution(lpmodel *lp, MYBOOL dofinal);
// Makes unreduced_solution hold at least size entries (the original counts
// grow when rows or columns are added after the maps started): an existing
// vector keeps its values and is enlarged with zeros; with clear every entry
// becomes 0. FALSE when memory runs out (the vector stays as it was).
MYBOOL size_unreduced_solution(lpmodel *lp, int size, MYBOOL clear);
// Copies column uservar's (1..columns) incumbent value into
// unreduced_solution by its original number, under the same conditions.
void transfer_solution_var(lpmodel *lp, int uservar);

// Checks solution (0..total, caller units and signs) against the bounds
// (upbo and lowbo over the combined index, stored units; lowbo may be null:
// lower bounds 0) of columns 1..lastcolumn and against every row's limits,
// with relative deviations compared to tolerance. Violations are reported
// (the first 10 in detail) and the accuracy is graded at level NORMAL.
// Result: SOLVE_OPTIMAL (0), SOLVE_NUMERIC_FAILURE (5) when anything is
// violated beyond the tolerance, SOLVE_NO_MEMORY (-2) when the work vectors
// cannot be allocated.
int check_solution(lpmodel *lp, int lastcolumn, REAL *solution, REAL *upbo, REAL *lowbo,
                   REAL tolerance);

// rhs[0..rows] = orig_rhs minus the contribution of every variable at the
// value it rests at (a basic variable at its lower bound, whose value rhs
// measures from there; a non-basic one at the bound is_lower names; an
// infinite bound counts as 0); rhs[0] takes the objective in force. The mode
// converts upbo first (BOUNDS_SHIFT: ranges, sets upbo_zerobased and clears
// PENDING_REBASE; BOUNDS_RESTORE: back to upper bounds, clears
// upbo_zerobased and computes nothing). Sets rhsmax.
void initialize_solution(lpmodel *lp, MYBOOL shiftbounds);
// initialize_solution, then the basic values B^-1 rhs in place; with the
// objective outside the basis rhs[0] loses the basic columns' objective
// contribution. Entries below epsel become 0; clears PENDING_RECOMPUTE.
void recompute_solution(lpmodel *lp, MYBOOL shiftbounds);

// is_feasible and verify_solution are exported (quoril.h).
