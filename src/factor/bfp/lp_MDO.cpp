// lp_MDO.cpp - minimum-degree column ordering of basis columns through COLAMD.
#include "factor/bfp/lp_MDO.h"

#include <suitesparse/colamd.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"

namespace {

// Dense rows and columns (more entries than 0.4 of the matrix size, as COLAMD
// scales the knob) are ordered last.
constexpr double MDO_DENSE_KNOB = 0.4;

using get_OF_active_fn = REAL (*)(lpmodel *lp, int varnr, REAL mult);

// The objective row takes part for a structural column whose objective in force
// is active in the current phase.
bool objective_active(lpmodel *lp, int varnr) {
  // The slot is cast back to the signature declared above before the call; with no function set,
  // the stored coefficient at varnr minus rows decides.
  auto ofa = reinterpret_cast<get_OF_active_fn>(lp->internal.get_OF_active);
  if (ofa != nullptr) return ofa(lp, varnr, 1.0) != 0;
  return lp->orig_obj[varnr - lp->rows] != 0;
}

}  // namespace

MYBOOL includeMDO(const MYBOOL *usedpos, int item) {
  return (MYBOOL)(usedpos == nullptr || !usedpos[item]);
}

// Both passes must see the same usedpos, colorder and objective state: the counting pass sizes the
// buffer that the fill pass writes without a bounds check. Fill mode leaves col_end untouched.
int prepareMDO(lpmodel *lp, MYBOOL *usedpos, const int *colorder, int *col_end, int *row_nr,
               const int *rowmap) {
  const int ncols = colorder[0];
  const sparsematrix *mat = lp->matrix;
  int nz = 0;
  if (row_nr == nullptr) col_end[0] = 0;
  // nz counts entries in both modes, so in fill mode it is also the next write position.
  auto put = [&](int row) {
    if (row_nr != nullptr) row_nr[nz] = rowmap != nullptr ? rowmap[row] : row;
    nz++;
  };
  for (int k = 1; k <= ncols; k++) {
    const int var = colorder[k];
    // An index up to lp->rows stands for a row's own variable and gives a single entry in that
    // row.
    if (var <= lp->rows) {
      if (includeMDO(usedpos, var)) put(var);
    } else {
      const int j = var - lp->rows;
      const int first = mat->col_ends[j - 1], last = mat->col_ends[j];
      // Reported in the counting pass alone, so a column is not named twice; the loop carries on
      // regardless.
      if (row_nr == nullptr && first == last)
        report(lp, SEVERE, "prepareMDO: Encountered empty basic column %d\n", j);
      // Row 0 goes first because verifyMDO demands strictly increasing rows within a column.
      if (includeMDO(usedpos, 0) && objective_active(lp, var)) put(0);
      for (int p = first; p < last; p++) {
        const int row = mat->elem_row[p];
        if (includeMDO(usedpos, row)) put(row);
      }
    }
    if (row_nr == nullptr) col_end[k] = nz;
  }
  return nz;
}

int verifyMDO(lpmodel *lp, const int *col_end, const int *row_nr, int rowmax, int colmax) {
  int err = 0;
  for (int j = 1; j <= colmax && err == 0; j++) {
    for (int p = col_end[j - 1]; p < col_end[j]; p++) {
      if (row_nr[p] < 0 || row_nr[p] >= rowmax) {
        err = 1;
        break;
      }
      // The comparison starts at a column's second entry, so a column may begin with a lower row
      // than its predecessor ended on. Rows 1, 3, 3 in one column give error 2.
      if (p > col_end[j - 1] && row_nr[p] <= row_nr[p - 1]) {
        err = 2;
        break;
      }
    }
  }
  if (err != 0)
    report(lp, SEVERE, "verifyMDO: Invalid MDO input structure generated (error %d)\n", err);
  return err;
}

void *mdo_calloc(size_t size, size_t count) {
  return std::calloc(size, count);
}
void mdo_free(void *mem) {
  std::free(mem);
}

// Counts, compacts, fills, verifies, orders, and only then permutes colorder, so each error return
// leaves the caller's order as it was.
extern "C" int getMDO(lpmodel *lp, MYBOOL *usedpos, int *colorder, int *size, MYBOOL symmetric) {
  const int ncols = colorder[0];
  if (size != nullptr) *size = ncols;
  if (ncols <= 0) return 0;
  try {
    std::vector<int> col_end(ncols + 1, 0);
    const int nz = prepareMDO(lp, usedpos, colorder, col_end.data(), nullptr, nullptr);
    if (nz == 0) return 0;

    // Compacted row numbers: row i loses one for every flagged row before it.
    std::vector<int> rowmap(lp->rows + 1, 0);
    int nrows = 0;
    // With rows = 3 and row 1 flagged, rowmap becomes 0, 1, 1, 2 and nrows 3. The flagged row's
    // value goes unused, since prepareMDO skips that row.
    for (int i = 0; i <= lp->rows; i++) {
      rowmap[i] = nrows;
      if (includeMDO(usedpos, i)) nrows++;
    }

    const size_t alen = colamd_recommended(nz, nrows, ncols);
    if (alen == 0) return COLAMD_ERROR_out_of_memory;
    std::vector<int> A(alen, 0);
    prepareMDO(lp, usedpos, colorder, col_end.data(), A.data(), rowmap.data());
    const int err = verifyMDO(lp, col_end.data(), A.data(), nrows, ncols);
    if (err != 0) return err;

    double knobs[COLAMD_KNOBS];
    int stats[COLAMD_STATS];
    colamd_set_defaults(knobs);
    knobs[COLAMD_DENSE_ROW] = MDO_DENSE_KNOB;
    knobs[COLAMD_DENSE_COL] = MDO_DENSE_KNOB;

    std::vector<int> perm(ncols + 1, 0);
    int ok;
    // symamd needs a square pattern and writes its result to perm, whereas colamd overwrites both
    // the matrix and the column pointers, leaving the permutation in p.
    if (symmetric && nrows == ncols) {
      ok = symamd(ncols, A.data(), col_end.data(), perm.data(), knobs, stats, mdo_calloc, mdo_free);
    } else {
      std::vector<int> p(col_end);
      ok = colamd(nrows, ncols, (int)alen, A.data(), p.data(), knobs, stats);
      for (int k = 0; k < ncols; k++) perm[k] = p[k];
    }
    if (!ok) return stats[COLAMD_STATUS] != 0 ? stats[COLAMD_STATUS] : COLAMD_ERROR_internal_error;

    std::vector<int> old(colorder + 1, colorder + 1 + ncols);
    // perm holds 0-based positions in the old list: variables 5, 8, 9 with perm 2, 0, 1 become 9,
    // 5, 8. The copy keeps values readable while colorder is overwritten.
    for (int k = 0; k < ncols; k++) colorder[k + 1] = old[perm[k]];
    return 0;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "getMDO: Out of memory\n");
    return COLAMD_ERROR_out_of_memory;
  }
}
