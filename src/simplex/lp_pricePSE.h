// lp_pricePSE.h - Devex and steepest-edge reference weights of primal and dual pricing.
//
// One vector, lp->price_weights (REAL, lp->price_weights_alloc entries, at
// least total_alloc + 1 once anything has written weights), serves the primal
// and the dual simplex:
//   entry 0 is the mode: -1 not initialised, 0 primal weights, 1 dual weights;
//   primal mode: entry j (1..total) is the weight of nonbasic variable j;
//   dual mode: the weight of basis position i lives at entry basis_list[i],
//   so that it follows the basic variable through basis changes.
// Every weight in use is positive. Pricing divides a score by the square root
// of its candidate's weight (getPricer). Under every rule other than
// PRICER_DEVEX and PRICER_STEEPESTEDGE the factor is 1 and nothing here works.
#pragma once

#include "model/lp_price_types.h"
#include "model/lp_types.h"

// Devex weights beyond this are too stale to be trusted: restart instead.
constexpr REAL DEVEX_RESTARTLIMIT = 1.0e9;

// PRICER_KEEPMODE, the mode argument of restartPricer that keeps the current
// mode, comes with model/lp_price_types.h.

// Sets up an uninitialised vector of total_alloc + 1 entries under a Devex or
// steepest-edge rule (any old vector released). TRUE when one was set up.
MYBOOL initPricer(lpmodel *lp);
// Under a Devex or steepest-edge rule: resizes the vector to total_alloc + 1
// entries and discards the weights (mode -1). TRUE at once under other rules;
// FALSE when memory runs out.
MYBOOL resizePricer(lpmodel *lp);
// Releases the vector.
void freePricer(lpmodel *lp);
// Resets the weights: isdual 0 primal, 1 dual, PRICER_KEEPMODE the current
// mode (weights that never had one take that of the simplex in progress;
// outside a run there is nothing to do). Unit weights, or with
// PRICE_TRUENORMINIT the true norms: 1 + |B^-1 a_j|^2 (primal), |e_i^T B^-1|^2
// (dual), over rows 1..rows. The vector is first brought to total_alloc + 1
// entries. FALSE under other rules or when memory runs out.
MYBOOL restartPricer(lpmodel *lp, MYBOOL isdual);
// Relabels the weights for the primal (FALSE) or the dual (TRUE) without
// resetting them; a vector that no longer covers the model is restarted in
// that mode instead.
void simplexPricer(lpmodel *lp, MYBOOL isdual);
// The divisor of candidate item's score: sqrt of its weight (item a variable
// for the primal, a basis position for the dual); 1 under other rules, for
// weights of the other simplex, and (reported at level 2) for uninitialised
// or zero weights. A negative weight is reported and yields NaN.
REAL getPricer(lpmodel *lp, int item, MYBOOL isdual);
// The dual weights by variable when getPricer(lp, item, TRUE) reads them for
// every basis position (the rule uses weights and they are initialised for
// the dual), so that a scan over the positions can take the root of a
// positive weight itself; null otherwise.
const REAL *dualPricerWeights(lpmodel *lp);
// Updates the weights for the pivot about to be made: basis position rownr
// leaves, variable colnr enters. pcol is the entering column B^-1 a_q as the
// iteration holds it (null: solved here); prow the pivot row e_r^T B^-1 in
// entries 0..rows (dual steepest edge; null: solved here), nzprow its list
// (not used). Called before the basis arrays change. FALSE at once under
// other rules or without initialised weights, and when memory runs out (old
// weights untouched); otherwise TRUE, or the result of the restart that a
// weight out of range forces.
MYBOOL updatePricer(lpmodel *lp, int rownr, int colnr, REAL *pcol, REAL *prow, int *nzprow);
// A new vector of rows + 1 entries holding a copy of pcol, or B^-1 a_colnr
// when pcol is null. FALSE when memory runs out (*w null).
MYBOOL formWeights(lpmodel *lp, int colnr, REAL *pcol, REAL **w);
void freeWeights(REAL *w);
// Under a Devex or steepest-edge rule with initialised weights: every weight
// in use is positive; the first failure (scanning from the highest index
// down) is reported at level 2. FALSE without report when the weights do not
// apply.
MYBOOL verifyPricer(lpmodel *lp);
