// lp_kinds.cpp - column kinds (integer, binary, semicontinuous, free) and branching data.
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/lp_bounds.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

// Shared range check for 1-based column numbers. Index 0 is refused too, because in the per-column
// arrays entry 0 does not belong to a column. The message must hold one %d, which receives the
// rejected number.
bool column_ok(lpmodel *lp, int colnr, const char *message) {
  if (colnr >= 1 && colnr <= lp->columns) return true;
  report(lp, IMPORTANT, message, colnr);
  return false;
}

// Signature of the model's getMDO entry (the factorization package's
// minimum-degree ordering): reorders order[1..order[0]] in place.
typedef int (*getMDO_func)(lpmodel *lp, MYBOOL *usedpos, int *colorder, int *size,
                           MYBOOL symmetric);

}  // namespace

// A negative entry marks a split column only if it names another column: var_is_free[4] = -7 gives
// TRUE, while -4, the column's own number, gives FALSE. Out-of-range columns give FALSE without a
// report.
MYBOOL is_splitvar(lpmodel *lp, int colnr) {
  if (lp->var_is_free == nullptr || colnr < 1 || colnr > lp->columns) return FALSE;
  const int entry = lp->var_is_free[colnr];
  return entry < 0 && -entry != colnr ? TRUE : FALSE;
}

// Derives a branching order from the getMDO ordering, but only if NODE_AUTOORDER is set and
// neither a priority list nor ordered sets exist. FALSE covers both "not applicable" and failure;
// running out of memory also sets lp->status.
MYBOOL set_var_priority(lpmodel *lp) {
  if (!(lp->bb_rule & NODE_AUTOORDER) || lp->var_priority != nullptr || lp->SOS != nullptr ||
      lp->internal.getMDO == nullptr || lp->columns < 1)
    return FALSE;
  try {
    const int n = lp->columns;
    std::vector<int> order(static_cast<std::size_t>(n) + 1);
    order[0] = n;
    // The ordering works on combined indices, where column j is rows + j; order[0] carries the
    // count.
    for (int j = 1; j <= n; j++) order[j] = lp->rows + j;
    auto mdo = reinterpret_cast<getMDO_func>(lp->internal.getMDO);
    if (mdo(lp, nullptr, order.data(), nullptr, FALSE) != 0) return FALSE;
    // The column at ordering position p weighs -p: the list runs backwards
    // through the ordering.
    std::vector<REAL> weights(static_cast<std::size_t>(n), 0.0);
    // With 2 rows, 3 columns and the ordering 4, 3, 5, columns 2, 1, 3 weigh -1, -2, -3. The
    // ascending sort in set_var_weights then yields the list 3, 1, 2.
    for (int p = 1; p <= n; p++) {
      const int j = order[p] - lp->rows;
      if (j >= 1 && j <= n) weights[j - 1] = -p;
    }
    return set_var_weights(lp, weights.data());
  } catch (const std::bad_alloc &) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

extern "C" {

MYBOOL set_int(lpmodel *lp, int colnr, MYBOOL must_be_int) {
  if (!column_ok(lp, colnr, "set_int: Column %d out of range\n")) return FALSE;
  // The old mark is taken off before a new one is set, so calling this twice for one column still
  // counts it once in int_count.
  if (lp->var_type[colnr] & ISINTEGER) {
    lp->int_count--;
    lp->var_type[colnr] &= static_cast<MYBOOL>(~ISINTEGER);
  }
  if (must_be_int) {
    lp->var_type[colnr] |= ISINTEGER;
    lp->int_count++;
    // Integer columns keep caller units unless integers are scaled too.
    if (lp->columns_scaled && !(lp->scalemode & SCALE_INTEGERS)) unscale_columns(lp);
  }
  return TRUE;
}

MYBOOL is_int(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "is_int: Column %d out of range\n")) return FALSE;
  return (lp->var_type[colnr] & ISINTEGER) != 0 ? TRUE : FALSE;
}

MYBOOL set_binary(lpmodel *lp, int colnr, MYBOOL must_be_bin) {
  if (!column_ok(lp, colnr, "set_binary: Column %d out of range\n")) return FALSE;
  if (!set_int(lp, colnr, must_be_bin ? TRUE : FALSE)) return FALSE;
  // Clearing the binary kind only drops the integer mark; the bounds stay as they are.
  return must_be_bin ? set_bounds(lp, colnr, 0, 1) : TRUE;
}

MYBOOL is_binary(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "is_binary: Column %d out of range\n")) return FALSE;
  if (!(lp->var_type[colnr] & ISINTEGER)) return FALSE;
  // Binary is not stored as a kind of its own: an integer column with bounds 0 and 1 qualifies
  // however it got them. The lower bound must match exactly, the upper one within epsb.
  return get_lowbo(lp, colnr) == 0 && std::fabs(get_upbo(lp, colnr) - 1) < lp->epsb ? TRUE : FALSE;
}

MYBOOL set_semicont(lpmodel *lp, int colnr, MYBOOL must_be_sc) {
  if (!column_ok(lp, colnr, "set_semicont: Column %d out of range\n")) return FALSE;
  // A nonzero sc_bound tells that the column is already counted, so the count is lowered before it
  // may be raised again.
  if (lp->sc_bound[colnr] != 0) {
    lp->sc_count--;
    lp->var_type[colnr] &= static_cast<MYBOOL>(~ISSEMI);
  }
  lp->sc_bound[colnr] = must_be_sc ? 1 : 0;
  if (must_be_sc) {
    lp->var_type[colnr] |= ISSEMI;
    lp->sc_count++;
  }
  return TRUE;
}

MYBOOL is_semicont(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "is_semicont: Column %d out of range\n")) return FALSE;
  return (lp->var_type[colnr] & ISSEMI) != 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Branching modes and priorities.
// ---------------------------------------------------------------------------
MYBOOL set_var_branch(lpmodel *lp, int colnr, int branch_mode) {
  if (!column_ok(lp, colnr, "set_var_branch: Column %d out of range\n")) return FALSE;
  if (branch_mode < BRANCH_CEILING || branch_mode > BRANCH_DEFAULT) {
    report(lp, IMPORTANT, "set_var_branch: Invalid branching mode %d for column %d\n", branch_mode,
           colnr);
    return FALSE;
  }
  if (lp->bb_varbranch == nullptr) {
    // A missing array already means default for each column, so nothing is allocated just to store
    // a default.
    if (branch_mode == BRANCH_DEFAULT) return TRUE;
    if (!allocMYBOOL(lp, &lp->bb_varbranch, lp->columns_alloc, ALLOC_NEW)) return FALSE;
    // The whole capacity is filled, since inc_col_space later initialises only the entries beyond
    // it.
    for (int j = 0; j < lp->columns_alloc; j++) lp->bb_varbranch[j] = BRANCH_DEFAULT;
  }
  lp->bb_varbranch[colnr - 1] = static_cast<MYBOOL>(branch_mode);
  return TRUE;
}

int get_var_branch(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "get_var_branch: Column %d out of range\n")) return lp->bb_floorfirst;
  if (lp->bb_varbranch == nullptr) return lp->bb_floorfirst;
  const int mode = lp->bb_varbranch[colnr - 1];
  return mode == BRANCH_DEFAULT ? lp->bb_floorfirst : mode;
}

MYBOOL set_var_weights(lpmodel *lp, REAL *weights) {
  if (weights != nullptr) {
    for (int j = 1; j <= lp->columns; j++) {
      if (std::isnan(weights[j - 1])) {
        report(lp, IMPORTANT, "set_var_weights: Invalid NaN weight for column %d\n", j);
        return FALSE;
      }
    }
  }
  // Dropped only after the NaN check, so rejected weights leave the previous order in place.
  if (lp->var_priority != nullptr) allocFREE(lp, &lp->var_priority);
  if (weights == nullptr) return TRUE;
  try {
    int *list = nullptr;
    const int size = lp->columns_alloc > lp->columns ? lp->columns_alloc : lp->columns;
    if (!allocINT(lp, &list, size > 0 ? size : 1, ALLOC_NEW)) return FALSE;
    // Entries past the current columns keep their own number, so columns added later within the
    // capacity follow in index order.
    for (int j = 1; j <= size; j++) list[j - 1] = j;
    // A stable sort of the columns by ascending weight: ties keep column order.
    std::vector<REAL> w(weights, weights + lp->columns);
    // The sort works on a copy, which leaves the caller's weights untouched. Weights 5, 1, 3 give
    // the list 2, 3, 1.
    if (lp->columns > 0) sortByREAL(list, w.data(), lp->columns, 0, FALSE);
    lp->var_priority = list;
    return TRUE;
  } catch (const std::bad_alloc &) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

// Returns the column standing at place colnr of the order, not the rank of column colnr. With the
// list 2, 3, 1, asking for 1 gives 2. Without a list the order is the column order itself.
int get_var_priority(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "get_var_priority: Column %d out of range\n")) return 0;
  return lp->var_priority == nullptr ? colnr : lp->var_priority[colnr - 1];
}

}  // extern "C"
