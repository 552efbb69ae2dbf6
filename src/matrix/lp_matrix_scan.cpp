// lp_matrix_scan.cpp - lists of the variables of the combined index space that
// the basis products work on (by kind, basic state and upper bound).
#include <algorithm>
#include <cstdlib>

#include "matrix/lp_matrix_detail.h"
#include "model/lp_price_types.h"

using namespace quoril_matrix;

MYBOOL get_colIndexA(lpmodel *lp, int varset, int *colindex, MYBOOL append) {
  if (lp == nullptr || colindex == nullptr) return FALSE;
  int n = append ? colindex[0] : 0;
  colindex[0] = n;
  // Both bound restrictions together leave nothing.
  if ((varset & OMIT_FIXED) && (varset & OMIT_NONFIXED)) return TRUE;
  const int rows = lp->rows;
  const int total = lp->rows + lp->columns;
  const int artificials = std::min(std::abs(lp->P1extraDim), lp->columns);
  const int last_structural = total - artificials;

  // The scan runs from the first index of the chosen kinds to the last one.
  int first = (varset & SCAN_SLACKVARS)  ? 1
              : (varset & SCAN_USERVARS) ? rows + 1
                                         : last_structural + 1;
  int last = (varset & SCAN_ARTIFICIALVARS) ? total
             : (varset & SCAN_USERVARS)     ? last_structural
                                            : rows;
  // The current column block of partial pricing (the whole range without
  // blocks) narrows the scan.
  if (varset & SCAN_PARTIALBLOCK) {
    first = std::max(first, partial_blockStart(lp, FALSE));
    last = std::min(last, partial_blockEnd(lp, FALSE));
  }
  for (int varnr = first; varnr <= last; varnr++) {
    if (varnr <= rows) {
      if (!(varset & SCAN_SLACKVARS)) continue;
    } else {
      const int kind = varnr <= last_structural ? SCAN_USERVARS : SCAN_ARTIFICIALVARS;
      if (!(varset & kind)) continue;
      if (mat_collength(lp->matrix, varnr - rows) == 0) continue;
    }
    const bool basic = lp->is_basic != nullptr && lp->is_basic[varnr];
    if (!(varset & (basic ? USE_BASICVARS : USE_NONBASICVARS))) continue;
    const bool zero_upper = lp->upbo != nullptr && lp->upbo[varnr] == 0;
    if ((varset & OMIT_FIXED) && zero_upper) continue;
    if ((varset & OMIT_NONFIXED) && !zero_upper) continue;
    colindex[++n] = varnr;
  }
  colindex[0] = n;
  return TRUE;
}
