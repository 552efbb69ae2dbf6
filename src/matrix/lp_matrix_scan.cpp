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
  // The scan runs for every pivot row over a long range in which the basic
  // state changes at random: each variable is tested without branches, by a
  // table over (basic, zero upper bound), and the slot after the list is
  // written always and kept when the test passes.
  const MYBOOL *is_basic = lp->is_basic;
  const REAL *upbo = lp->upbo;
  int accept[4];
  for (int code = 0; code < 4; code++) {
    const bool basic = (code & 1) != 0, zero_upper = (code & 2) != 0;
    accept[code] = (varset & (basic ? USE_BASICVARS : USE_NONBASICVARS)) != 0 &&
                   !((varset & OMIT_FIXED) && zero_upper) &&
                   !((varset & OMIT_NONFIXED) && !zero_upper);
  }
  auto keep = [&](int varnr) -> int {
    if (is_basic == nullptr || upbo == nullptr) {
      const int basic = is_basic != nullptr && is_basic[varnr] != 0;
      const int zero_upper = upbo != nullptr && upbo[varnr] == 0;
      return accept[basic | (zero_upper << 1)];
    }
    return accept[(is_basic[varnr] != 0) | ((upbo[varnr] == 0) << 1)];
  };
  if (varset & SCAN_SLACKVARS)
    for (int varnr = first, end = std::min(last, rows); varnr <= end; varnr++) {
      colindex[n + 1] = varnr;
      n += keep(varnr);
    }
  // Structural columns, then the artificial ones; a column without elements
  // is never listed (columns beyond the stored ones count as not empty).
  const sparsematrix *mat = lp->matrix;
  const int *col_ends = mat != nullptr ? mat->col_ends : nullptr;
  const int stored_last = rows + (mat != nullptr ? mat->columns : 0);
  auto scan_columns = [&](int from, int to) {
    from = std::max(from, first);
    to = std::min(to, last);
    const int mid = std::min(to, stored_last);
    for (int varnr = from; varnr <= mid; varnr++) {
      const int colnr = varnr - rows;
      colindex[n + 1] = varnr;
      n += keep(varnr) & (col_ends[colnr] != col_ends[colnr - 1]);
    }
    for (int varnr = std::max(from, mid + 1); varnr <= to; varnr++) {
      colindex[n + 1] = varnr;
      n += keep(varnr);
    }
  };
  if (varset & SCAN_USERVARS) scan_columns(rows + 1, last_structural);
  if (varset & SCAN_ARTIFICIALVARS) scan_columns(last_structural + 1, total);
  colindex[0] = n;
  return TRUE;
}
