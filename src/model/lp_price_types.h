// lp_price_types.h - the partial pricing block record, and the simplex routines that the matrix
// layer calls back.
//
// The model owns the records (row_blocks, column_blocks); the pricing unit
// (simplex/lp_price_partial.cpp) lays them out and moves through them. The
// variable scans and the refactorization of matrix/ need the current block
// and a few follow-ups of a refactorization; those routines live in simplex/
// and are declared here as well, so that matrix/ never includes simplex/.
#pragma once

#include "model/lp_types.h"

// Partial pricing blocks over the rows (is_row) or over the combined column
// index. Block b (1..block_count) covers block_start[b-1] .. block_start[b]-1,
// so block_start has block_count + 1 entries, is strictly increasing, starts
// at 1 and ends one past the last index. Column blocks always begin with the
// block of slacks 1..rows (empty for a model without rows); the last block
// also covers items added after the layout was made. block_pos[b] (entries
// 0..block_count) is a scan position inside block b, starting at
// block_start[b-1]. block_now is the current block, 1-based.
struct partial_blocks {
  lpmodel *lp;
  int block_count;
  int block_now;
  int *block_start;
  int *block_pos;
  MYBOOL is_row;
};

// First and last index of the current block (resetting an out-of-range
// current block to 1); without blocks 1 and rows (rows) or total (columns).
// Defined in simplex/lp_price_partial.cpp.
int partial_blockStart(lpmodel *lp, MYBOOL isrow);
int partial_blockEnd(lpmodel *lp, MYBOOL isrow);

// After a refactorization (matrix/lp_basis_products.cpp, invert):
// the refactorization frequency (simplex/lp_iterate.cpp), the reset of the
// pricing weights (simplex/lp_pricePSE.cpp; PRICER_KEEPMODE keeps the mode of
// the weights) and the basic values (simplex/lp_solution.cpp).
REAL get_refactfrequency(lpmodel *lp, MYBOOL final);
constexpr MYBOOL PRICER_KEEPMODE = AUTOMATIC;
MYBOOL restartPricer(lpmodel *lp, MYBOOL isdual);
void recompute_solution(lpmodel *lp, MYBOOL shiftbounds);
