// lp_crash.h - starting bases: the slack basis, caller-given bases, crash bases and guessed bases.
//
// A basis is held in the model as
//   basis_list[1..rows]   the basic variable of each basis position (combined
//                         index: 1..rows slacks, rows + j column j);
//   basis_list[0]         a marker: 2 while no basis is maintained, 1 for the
//                         slack basis of default_basis, 0 for any other basis;
//   is_basic[0..total]    TRUE for the variables listed in basis_list;
//   is_lower[0..total]    for non-basic variables: resting at the lower bound
//                         (TRUE) or at the upper bound (FALSE);
//   basis_valid           the arrays above describe a usable basis.
// A valid basis has exactly `rows` variables flagged basic and every basis
// position names one of them (verify_basis, model/lp_varmap.h).
//
// The exported operations (default_basis, reset_basis, set_basis, get_basis,
// guess_basis) are declared in quoril.h.
#pragma once

#include "model/lp_model.h"

// Builds the starting basis of a solve. Starts from the current basis when it
// is valid (marked as not the slack basis), otherwise from default_basis, and
// then applies the crash mode of set_basiscrash:
//   CRASH_MOSTFEASIBLE     puts structural columns with large elements into
//                          the positions of the rows that are most
//                          constrained (equalities first, then ranges);
//   CRASH_LEASTDEGENERATE  puts in columns that cover rows with non-zero
//                          right-hand sides, so that few basic values start
//                          at zero;
//   any other mode         leaves the basis as it is.
// Columns that are already basic are never entered a second time, so the
// result always passes verify_basis. Partial pricing restarts at the first
// row block and, with a crash mode and more than one column block, at the
// second column block (the first holds the slacks). FALSE only when memory
// runs out (reported, status -2); the basis is then the starting one.
MYBOOL crash_basis(lpmodel *lp);

// TRUE when the basis is valid and every basis position holds a slack. A
// slack found at two positions is reported at level SEVERE as an
// inconsistency.
MYBOOL is_slackbasis(lpmodel *lp);
