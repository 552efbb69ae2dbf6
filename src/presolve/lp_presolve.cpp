// lp_presolve.cpp - the presolve driver, its working record, index lists, removal primitives,
// finalization and postsolve.
#include "presolve/lp_presolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_report_print.h"
#include "model/lp_varmap.h"
#include "presolve/lp_presolve_undo.h"
#include "scale/lp_scale.h"
#include "simplex/lp_crash.h"
#include "simplex/lp_solution.h"
#include "simplex/lp_unit_defaults.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

constexpr int PRESOLVE_ANY = 0x7FFFF;  // the bits that start presolve

inline bool ps_mode(lpmodel *lp, int bits) {
  return (lp->do_presolve & bits) != 0;
}

// Coefficient of a stored element in the caller's sign.
inline REAL caller_sign(lpmodel *lp, int rownr, REAL value) {
  return is_chsign(lp, rownr) ? -value : value;
}

// Column bounds as the activity sums see them: a semicontinuous column
// counts a positive lower bound, or else a negative upper bound, as 0 (also
// when its bounds meet: it is then 0 or that value, never fixed).
void sum_bounds(lpmodel *lp, int colnr, REAL *lower, REAL *upper) {
  *lower = lp->orig_lowbo[lp->rows + colnr];
  *upper = lp->orig_upbo[lp->rows + colnr];
  // With bounds [2, 5] a semicontinuous column yields [0, 5], and with [-5, -2] it yields [-5, 0].
  // Crossed bounds are passed through unchanged, so this widening does not hide a conflict.
  if ((lp->var_type[colnr] & ISSEMI) && *upper >= *lower) {
    if (*lower > 0)
      *lower = 0;
    else if (*upper < 0)
      *upper = 0;
  }
}

// The primary template has no body, so only the int and REAL specializations below can be used.
// Both ask for cleared memory, which the counters, sums and stacks rely on to start at zero.
template <class T>
bool alloc_items(lpmodel *lp, T **p, int n);
template <>
bool alloc_items(lpmodel *lp, int **p, int n) {
  return allocINT(lp, p, n, ALLOC_CLEAR) != FALSE;
}
template <>
bool alloc_items(lpmodel *lp, REAL **p, int n) {
  return allocREAL(lp, p, n, ALLOC_CLEAR) != FALSE;
}

// The null test lets presolve_free run on a record whose arrays were only partly allocated.
template <class T>
void release(lpmodel *lp, T **p) {
  if (*p != nullptr) allocFREE(lp, p);
}

// Removes value `item` from an owned position list ([0] count) by looking
// up the element it belongs to through `key` (row or column of a matrix
// position); the list is compacted in place. Lists of 12 or more entries are
// searched from the middle when the middle key does not exceed the target.
bool list_remove(int *list, int target, const int *keyof) {
  // The entries must stand in ascending key order, as presolve_buildlists creates them, because
  // the jump to the middle would otherwise miss a target in the first half. A false return means
  // that nothing was removed, so callers skip their test for a list that has just become empty.
  if (list == nullptr) return false;
  const int n = list[0];
  int start = 1;
  if (n >= 12) {
    // With 12 entries the probe is entry 6. If its key is at most the target, entries 1 to 5 can
    // be skipped, since each key occurs at most once in a list.
    const int mid = (n + 1) / 2;
    if (keyof[list[mid]] <= target) start = mid;
  }
  for (int k = start; k <= n; k++) {
    if (keyof[list[k]] != target) continue;
    // Shifting the tail down by one, instead of moving the last entry into the gap, keeps the
    // ascending order that later searches depend on.
    std::memmove(list + k, list + k + 1, sizeof(int) * (size_t)(n - k));
    list[0] = n - 1;
    return true;
  }
  return false;
}

// An item already waiting is not added again. This bounds the stack by the number of rows or
// columns, which is what its allocation in presolve_initpsrec allows for.
void push_empty(int *stack, int item) {
  if (stack == nullptr) return;
  for (int k = 1; k <= stack[0]; k++)
    if (stack[k] == item) return;
  stack[++stack[0]] = item;
}

// Decimal order of a coefficient: the smallest d in 0..6 with |a| 10^d
// within eps of an integer; -1 when there is none.
int decimal_order(REAL a, REAL eps) {
  // For 0.25 the fractions are 0.25, then 0.5 for 2.5, then 0 for 25, so the result is 2. The sign
  // does not matter.
  a = std::fabs(a);
  REAL scale = 1;
  for (int d = 0; d <= 6; d++, scale *= 10) {
    const REAL f = std::fmod(a * scale, 1.0);
    // Both ends are tested because rounding can leave a product just below an integer, for example
    // 2.9999999999, whose fraction is close to 1 and not to 0.
    if (f < eps || f + eps >= 1) return d;
  }
  return -1;
}

// Rows of integer columns whose coefficients and right-hand side become
// integers after multiplication by a power of ten (applied to the row).
void init_int_rows(presolverec *psdata) {
  // A row qualifies when all its columns are integer and each coefficient has a decimal order.
  // Coefficients 0.5 and 0.25 give orders 1 and 2, so the row is multiplied by 100 and becomes 50
  // and 25. Empty rows are passed over.
  lpmodel *lp = psdata->lp;
  if (lp->int_count <= 0 || lp->rows == 0) return;
  sparsematrix *mat = lp->matrix;
  for (int i = 1; i <= lp->rows; i++) {
    const int start = mat->row_ends[i - 1], end = mat->row_ends[i];
    if (end <= start) continue;
    int maxorder = 0;
    bool keep = true;
    for (int p = start; keep && p < end; p++) {
      const int e = mat->row_order[p];
      const int j = mat->elem_col[e];
      if (!is_int(lp, j)) {
        keep = false;
        break;
      }
      const int d = decimal_order(unscaled_mat(lp, mat->elem_value[e], i, j), psdata->epsvalue);
      if (d < 0) keep = false;
      maxorder = std::max(maxorder, d);
    }
    if (!keep) continue;
    const REAL m = std::pow(10.0, maxorder);
    // The right-hand side has to become an integer with the same multiplier. With a multiplier of
    // 100, 1.5 becomes 150 and passes, while 0.125 becomes 12.5 and the row is left out, still
    // unmultiplied.
    const REAL f = std::fmod(std::fabs(lp->orig_rhs[i] * m), 1.0);
    if (f > psdata->epsvalue && f + psdata->epsvalue < 1) continue;
    // The coefficients, right-hand side and range describe one constraint and must be multiplied
    // together. Infinite limits stay as they are, so that they still compare as infinite. An order
    // of 0 needs no change to the row.
    if (maxorder > 0) {
      mat_multrow(mat, i, m);
      lp->orig_rhs[i] *= m;
      if (std::fabs(lp->orig_upbo[i]) < lp->infinity) lp->orig_upbo[i] *= m;
      if (lp->orig_lowbo[i] != 0 && std::fabs(lp->orig_lowbo[i]) < lp->infinity)
        lp->orig_lowbo[i] *= m;
    }
    appendLink(psdata->int_rows, i);
  }
}

// The caller's objective range over the active columns plus the current
// objective constant; without active columns both ends are the constant.
void objective_range(presolverec *psdata, REAL *zlower, REAL *zupper) {
  // The links hold the column numbers from before deletion, so this has to run before
  // presolve_finalize renumbers the columns.
  lpmodel *lp = psdata->lp;
  const REAL inf = lp->infinity;
  REAL lo = 0, hi = 0;
  for (int j = firstActiveLink(psdata->cols->active); j != 0;
       j = nextActiveLink(psdata->cols->active, j)) {
    const REAL c = get_mat(lp, 0, j);
    if (c == 0) continue;
    REAL l = get_lowbo(lp, j), u = get_upbo(lp, j);
    // A semicontinuous column may also be 0, even when its bounds meet.
    if ((lp->var_type[j] & ISSEMI) && u >= l) {
      if (l > 0)
        l = 0;
      else if (u < 0)
        u = 0;
    }
    // A positive cost reaches its minimum at the lower bound, a negative one at the upper bound.
    // With cost -2 and bounds [1, 3] the contributions are -6 to the low end and -2 to the high
    // end.
    const REAL a = c > 0 ? l : u, b = c > 0 ? u : l;
    // Once an end is infinite it stays infinite. Finite terms are no longer added, so the value
    // keeps comparing as infinite.
    lo = (std::fabs(a) >= inf || std::fabs(lo) >= inf) ? -inf : lo + c * a;
    hi = (std::fabs(b) >= inf || std::fabs(hi) >= inf) ? inf : hi + c * b;
  }
  const REAL k = get_rh(lp, 0);
  *zlower = std::fabs(lo) >= inf ? lo : lo + k;
  *zupper = std::fabs(hi) >= inf ? hi : hi + k;
}

// The running totals of one run of the driver.
struct tallies {
  // The field sum is handed to the reduction steps but left out of total(), so it does not
  // influence whether the loops go on.
  int coeff = 0, conremove = 0, varfixed = 0, boundtighten = 0, sos = 0, sum = 0;
  int total() const { return coeff + conremove + varfixed + boundtighten + sos; }
};

// Runs the reduction loops; the status.
int presolve_loops(presolverec *psdata, tallies *t) {
  // There are three nested loops. The inner one repeats the row, column and SOS steps until they
  // change nothing, the middle one adds the costlier reductions and starts over while they gain,
  // and the outer one adds equation elimination, sparsifying, GCD and knapsack steps. Each step is
  // guarded by presolve_statuscheck, so once the status leaves SOLVE_RUNNING the remaining steps
  // are skipped.
  lpmodel *lp = psdata->lp;
  int status = SOLVE_RUNNING;
  const int maxloops = get_presolveloops(lp);
  int lasttotal = -1;
  do {
    psdata->outer_loops++;
    // The counts of this outer pass are kept apart from the run totals in t, because the loop
    // conditions ask what the current pass achieved.
    tallies pass;
    bool middlechanged;
    do {
      psdata->middle_loops++;
      const int before = pass.total();
      // The activity sums are recomputed while something has raised forceupdate again, at most
      // five times. The flag is cleared before the work so that a request made during a round is
      // noticed by the next one. Row preparation belongs to the very first middle pass alone.
      for (int rounds = 0; psdata->forceupdate && rounds < 5; rounds++) {
        psdata->forceupdate = FALSE;
        presolve_updatesums(psdata);
        if (psdata->outer_loops == 1 && psdata->middle_loops == 1 &&
            presolve_statuscheck(psdata, &status)) {
          status = presolve_preparerows(psdata, &pass.boundtighten, &pass.sum);
          if (status != SOLVE_RUNNING) {
            report(lp, NORMAL, "presolve: Break after bound tightening iteration %d.\n",
                   rounds + 1);
            return status;
          }
        }
      }
      // Drops a request left over after the fifth round. A flag seen at the end of the outer loop
      // was therefore raised by a later reduction step.
      psdata->forceupdate = FALSE;
      bool innerchanged;
      do {
        psdata->inner_loops++;
        const int inner_before = pass.total();
        if (ps_mode(lp, PRESOLVE_ROWS) && presolve_statuscheck(psdata, &status))
          status = presolve_rows(psdata, &pass.coeff, &pass.conremove, &pass.varfixed,
                                 &pass.boundtighten, &pass.sum);
        if (ps_mode(lp, PRESOLVE_COLS) && presolve_statuscheck(psdata, &status))
          status = presolve_columns(psdata, &pass.coeff, &pass.conremove, &pass.varfixed,
                                    &pass.boundtighten, &pass.sum);
        if (presolve_statuscheck(psdata, &status))
          status = presolve_redundantSOS(psdata, &pass.boundtighten, &pass.sum);
        // Tested after all three steps, since a failed check makes the following ones fall through
        // without running.
        if (status != SOLVE_RUNNING) return status;
        innerchanged = pass.total() > inner_before;
      } while (innerchanged);

      // The middle_loops counter runs on over all outer passes, so together with the outer test
      // this limits row merging to the first two middle passes of the run.
      if (psdata->outer_loops == 1 && psdata->middle_loops <= 2 &&
          ps_mode(lp, PRESOLVE_MERGEROWS) && presolve_statuscheck(psdata, &status))
        status = presolve_mergerows(psdata, &pass.conremove, &pass.sum);
      if (ps_mode(lp, PRESOLVE_ROWDOMINATE) && presolve_statuscheck(psdata, &status))
        status =
            presolve_rowdominance(psdata, &pass.coeff, &pass.conremove, &pass.varfixed, &pass.sum);
      if (MIP_count(lp) > 0 && ps_mode(lp, PRESOLVE_SOS) && presolve_statuscheck(psdata, &status))
        status = presolve_SOS1(psdata, &pass.coeff, &pass.conremove, &pass.varfixed, &pass.sos,
                               &pass.sum);
      if (lp->int_count > 1 && ps_mode(lp, PRESOLVE_COLDOMINATE) &&
          presolve_statuscheck(psdata, &status))
        status = presolve_coldominance01(psdata, &pass.conremove, &pass.varfixed, &pass.sum);
      if (ps_mode(lp, PRESOLVE_AGGREGATE) && presolve_statuscheck(psdata, &status))
        status = presolve_aggregate(psdata, &pass.conremove, &pass.varfixed, &pass.sum);
      if (ps_mode(lp, PRESOLVE_IMPLIEDFREE | PRESOLVE_IMPLIEDSLK) &&
          presolve_statuscheck(psdata, &status))
        status =
            presolve_freeandslacks(psdata, &pass.coeff, &pass.conremove, &pass.varfixed, &pass.sum);
      if (status != SOLVE_RUNNING) return status;
      middlechanged = pass.total() > before;
    } while (middlechanged);

    // A linear dependency needs at least two equations, hence the count above 1.
    if (psdata->eq_rows != nullptr && countActiveLink(psdata->eq_rows) > 1 &&
        ps_mode(lp, PRESOLVE_LINDEP) && presolve_statuscheck(psdata, &status))
      presolve_singularities(psdata, &pass.conremove, &pass.varfixed, &pass.boundtighten,
                             &pass.sum);
    if (ps_mode(lp, PRESOLVE_ELIMEQ2)) {
      int eliminated;
      // An elimination can open the way for another, so the step is repeated until a call removes
      // no further row.
      do {
        if (!presolve_statuscheck(psdata, &status)) break;
        const int before = pass.conremove;
        status = presolve_elimeq2(psdata, &pass.coeff, &pass.conremove, &pass.varfixed, &pass.sum);
        eliminated = pass.conremove - before;
      } while (status == SOLVE_RUNNING && eliminated > 0);
    }
    if (psdata->eq_rows != nullptr && countActiveLink(psdata->eq_rows) > 0 &&
        ps_mode(lp, PRESOLVE_SPARSER) && presolve_statuscheck(psdata, &status))
      status =
          presolve_makesparser(psdata, &pass.coeff, &pass.conremove, &pass.varfixed, &pass.sum);
    // Here a false result from the reduction means infeasibility and is turned into a status,
    // unlike the neighbouring steps that return a status themselves.
    if (psdata->int_rows != nullptr && countActiveLink(psdata->int_rows) > 0 &&
        ps_mode(lp, PRESOLVE_REDUCEGCD) && presolve_statuscheck(psdata, &status) &&
        !presolve_reduceGCD(psdata, &pass.coeff, &pass.boundtighten, &pass.sum))
      status = presolve_setstatus(psdata, SOLVE_INFEASIBLE);
    if (ps_mode(lp, PRESOLVE_KNAPSACK) && presolve_statuscheck(psdata, &status))
      status = presolve_knapsack(psdata, &pass.coeff);
    // Rows and columns that became empty during this pass are only queued by the removal
    // primitives. They are taken out here, and their counts still enter the progress test below.
    if (status == SOLVE_RUNNING) status = presolve_shrink(psdata, &pass.conremove, &pass.varfixed);

    // The run totals are updated at this point, before the status test, so a status set by one of
    // the steps after the middle loop still has its pass counted.
    t->coeff += pass.coeff;
    t->conremove += pass.conremove;
    t->varfixed += pass.varfixed;
    t->boundtighten += pass.boundtighten;
    t->sos += pass.sos;
    t->sum += pass.sum;
    if (status != SOLVE_RUNNING) return status;
    // Another outer pass needs a gain in this pass or a pending forceupdate. Starting lasttotal at
    // -1 makes the first comparison true, so the first decision rests on the pass count.
    const bool grew = t->total() > lasttotal && pass.total() > 0;
    lasttotal = t->total();
    if (!(grew || psdata->forceupdate)) break;
    // A negative limit means no limit, and 0 still allows one pass because of the maximum with 1.
    // A limit of 3 stops after the third outer pass.
    if (maxloops >= 0 && psdata->outer_loops >= std::max(1, maxloops)) break;
  } while (presolve_rowcount(psdata) + presolve_colcount(psdata) > 0);
  return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// Working record.
// ---------------------------------------------------------------------------

presolve_indexrec *presolve_initpsrec(lpmodel *lp, int count) {
  // Zeroed memory is required here, since presolve_freepsrec is called on a half-built record when
  // a later allocation fails and tells missing parts by their null pointers.
  auto *ps = static_cast<presolve_indexrec *>(std::calloc(1, sizeof(presolve_indexrec)));
  if (ps == nullptr) {
    report(lp, CRITICAL, "presolve_initpsrec: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  ps->items = count;
  // Rows and columns are numbered from 1, so the arrays have one extra element for index 0. The
  // empty stack gets one more than that.
  const int n = count + 1;
  bool ok = createLink(std::max(count, 1), &ps->active, nullptr) >= 0;
  ok = ok && (ps->nz_list = static_cast<int **>(std::calloc((size_t)n, sizeof(int *)))) != nullptr;
  ok = ok && alloc_items(lp, &ps->empty, n + 1) && alloc_items(lp, &ps->pos_count, n) &&
       alloc_items(lp, &ps->neg_count, n) && alloc_items(lp, &ps->span_count, n) &&
       alloc_items(lp, &ps->inf_count, n) && alloc_items(lp, &ps->pos_lower, n) &&
       alloc_items(lp, &ps->neg_lower, n) && alloc_items(lp, &ps->pos_upper, n) &&
       alloc_items(lp, &ps->neg_upper, n);
  if (!ok) {
    presolve_freepsrec(&ps);
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  // At the start each index is active. Removal later takes indices out of this link without
  // renumbering the rest.
  for (int i = 1; i <= count; i++) appendLink(ps->active, i);
  return ps;
}

// Accepts a null record and a partly built one. The lists inside nz_list are freed before the
// pointer array that holds them, and the caller's pointer is reset.
void presolve_freepsrec(presolve_indexrec **psrec) {
  presolve_indexrec *ps = *psrec;
  if (ps == nullptr) return;
  if (ps->nz_list != nullptr) {
    for (int i = 0; i <= ps->items; i++) std::free(ps->nz_list[i]);
    std::free(ps->nz_list);
  }
  freeLink(&ps->active);
  for (int **p : {&ps->empty, &ps->pos_count, &ps->neg_count, &ps->span_count, &ps->inf_count})
    if (*p != nullptr) std::free(*p);
  for (REAL **p : {&ps->pos_lower, &ps->neg_lower, &ps->pos_upper, &ps->neg_upper})
    if (*p != nullptr) std::free(*p);
  std::free(ps);
  *psrec = nullptr;
}

// Rebuilds the position lists and sign counts from the matrix and the active links, discarding the
// previous ones. Each list holds its length in [0] and then positions into the element arrays.
// Inactive rows and columns keep a null list.
void presolve_buildlists(presolverec *psdata) {
  lpmodel *lp = psdata->lp;
  sparsematrix *mat = lp->matrix;
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  for (int i = 0; i <= rows->items; i++) {
    std::free(rows->nz_list[i]);
    rows->nz_list[i] = nullptr;
    rows->pos_count[i] = rows->neg_count[i] = rows->span_count[i] = 0;
  }
  for (int j = 0; j <= cols->items; j++) {
    std::free(cols->nz_list[j]);
    cols->nz_list[j] = nullptr;
    cols->pos_count[j] = cols->neg_count[j] = cols->span_count[j] = 0;
  }
  mat_validate(mat);
  // Rows: positions in active columns, in column order.
  for (int i = firstActiveLink(rows->active); i != 0; i = nextActiveLink(rows->active, i)) {
    // The slice length plus one is enough room: one slot for the count and one for each stored
    // element, even if no column has been removed.
    const int start = mat->row_ends[i - 1], end = mat->row_ends[i];
    int *list = static_cast<int *>(std::malloc(sizeof(int) * (size_t)(end - start + 1)));
    if (list == nullptr) continue;
    list[0] = 0;
    for (int p = start; p < end; p++) {
      const int e = mat->row_order[p];
      // Elements of removed columns are still in the matrix until presolve_finalize, so they have
      // to be filtered out here.
      if (isActiveLink(cols->active, mat->elem_col[e])) list[++list[0]] = e;
    }
    rows->nz_list[i] = list;
  }
  // Columns: positions in active rows, in row order, with the counts.
  for (int j = firstActiveLink(cols->active); j != 0; j = nextActiveLink(cols->active, j)) {
    const int start = mat->col_ends[j - 1], end = mat->col_ends[j];
    int *list = static_cast<int *>(std::malloc(sizeof(int) * (size_t)(end - start + 1)));
    if (list == nullptr) continue;
    list[0] = 0;
    REAL lower, upper;
    sum_bounds(lp, j, &lower, &upper);
    // A column spans when its activity can be negative but its upper bound is not. Bounds [-1, 4]
    // span and [0, 4] do not. A semicontinuous column with [-5, -2] does span, because sum_bounds
    // has raised its upper bound to 0.
    const bool spans = lower < 0 && upper >= 0;
    for (int e = start; e < end; e++) {
      const int i = mat->elem_row[e];
      // Row 0 is the objective and has no list. Removed rows are skipped like removed columns
      // above.
      if (i < 1 || !isActiveLink(rows->active, i)) continue;
      list[++list[0]] = e;
      // Signs are counted as the caller wrote them. A row stored with reversed sign would
      // otherwise have its positive and negative counts exchanged.
      const REAL a = caller_sign(lp, i, mat->elem_value[e]);
      if (a > 0) {
        rows->pos_count[i]++;
        cols->pos_count[j]++;
      } else {
        rows->neg_count[i]++;
        cols->neg_count[j]++;
      }
      if (spans) {
        rows->span_count[i]++;
        cols->span_count[j]++;
      }
    }
    cols->nz_list[j] = list;
  }
}

// Builds the working record in dependent steps: the allocations, then the bound copies and row
// classes, then the integer rows and finally the position lists. On failure the parts built so far
// are released, lp->status is set and null is returned.
presolverec *presolve_init(lpmodel *lp) {
  sparsematrix *mat = lp->matrix;
  const int spare = mat->mat_alloc - mat_nonzeros(mat);
  // The matrix is compacted when more than 10000 slots are unused and they exceed a twentieth of
  // the allocation. With 300000 slots, 12000 spare ones are left alone (240000 against 300000),
  // while 20000 trigger it.
  if (spare > 10000 && 20 * spare > mat->mat_alloc)
    mat_memopt(mat, lp->rows / 20, lp->columns / 20, 0);

  auto *ps = static_cast<presolverec *>(std::calloc(1, sizeof(presolverec)));
  if (ps == nullptr) {
    report(lp, CRITICAL, "presolve_init: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  ps->lp = lp;
  ps->epsvalue = 0.1 * lp->epsb;
  ps->epspivot = 0.001;
  // Starts raised so that the first middle pass computes the activity sums before any reduction
  // reads them.
  ps->forceupdate = TRUE;
  // The bound and dual arrays share one numbering: index 0, then the rows, then column j at rows +
  // j.
  const int n = lp->total + 1;
  ps->rows = presolve_initpsrec(lp, lp->rows);
  ps->cols = presolve_initpsrec(lp, lp->columns);
  bool ok = ps->rows != nullptr && ps->cols != nullptr && alloc_items(lp, &ps->col_upper, n) &&
            alloc_items(lp, &ps->col_lower, n) && alloc_items(lp, &ps->dual_upper, n) &&
            alloc_items(lp, &ps->dual_lower, n);
  const int rowsize = std::max(lp->rows, 1);
  ok = ok && createLink(rowsize, &ps->eq_rows, nullptr) >= 0 &&
       createLink(rowsize, &ps->le_rows, nullptr) >= 0 &&
       createLink(rowsize, &ps->int_rows, nullptr) >= 0;
  if (!ok) {
    presolve_free(&ps);
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  std::copy(lp->orig_upbo, lp->orig_upbo + n, ps->col_upper);
  std::copy(lp->orig_lowbo, lp->orig_lowbo + n, ps->col_lower);
  // An equation may have a dual value of either sign, so its range is open on both sides. All
  // other indices start with [0, infinity].
  for (int i = 0; i <= lp->total; i++) {
    const bool eqrow = i >= 1 && i <= lp->rows && is_constr_type(lp, i, EQ);
    ps->dual_lower[i] = eqrow ? -lp->infinity : 0;
    ps->dual_upper[i] = lp->infinity;
  }
  // GE rows enter neither list.
  for (int i = 1; i <= lp->rows; i++) {
    if (is_constr_type(lp, i, EQ))
      appendLink(ps->eq_rows, i);
    else if (is_constr_type(lp, i, LE))
      appendLink(ps->le_rows, i);
  }
  // The row index has to be valid before init_int_rows walks row_ends and row_order.
  mat_validate(mat);
  init_int_rows(ps);
  presolve_buildlists(ps);
  return ps;
}

// Also called by presolve_init on an incomplete record. The model pointer is fetched first because
// the arrays are released through it, and the record itself goes last.
void presolve_free(presolverec **psdata) {
  presolverec *ps = *psdata;
  if (ps == nullptr) return;
  lpmodel *lp = ps->lp;
  presolve_freepsrec(&ps->rows);
  presolve_freepsrec(&ps->cols);
  freeLink(&ps->eq_rows);
  freeLink(&ps->le_rows);
  freeLink(&ps->int_rows);
  release(lp, &ps->col_upper);
  release(lp, &ps->col_lower);
  release(lp, &ps->dual_upper);
  release(lp, &ps->dual_lower);
  std::free(ps);
  *psdata = nullptr;
}

// Replaces the stored range outright. It does not intersect it with the old one, so a caller that
// wants to tighten must combine the values first.
void set_dv_bounds(presolverec *psdata, int index, REAL lower, REAL upper) {
  psdata->dual_lower[index] = lower;
  psdata->dual_upper[index] = upper;
}
REAL get_dv_lower(presolverec *psdata, int index) {
  return psdata->dual_lower[index];
}
REAL get_dv_upper(presolverec *psdata, int index) {
  return psdata->dual_upper[index];
}

// Counts the rows still active in the working record. Until presolve_finalize runs, lp->rows keeps
// the full count, so the two differ once a row has been removed.
int presolve_rowcount(presolverec *psdata) {
  return countActiveLink(psdata->rows->active);
}
int presolve_colcount(presolverec *psdata) {
  return countActiveLink(psdata->cols->active);
}

// An infinite part is returned as it is, and the positive part is looked at first. With infinity
// at 1e30, the parts 1e30 and -1e30 give 1e30, where a plain sum would give a misleading 0.
REAL presolve_sumplusneg(lpmodel *lp, REAL pos, REAL neg) {
  if (std::fabs(pos) >= lp->infinity) return pos;
  if (std::fabs(neg) >= lp->infinity) return neg;
  return pos + neg;
}

// ---------------------------------------------------------------------------
// Status handling.
// ---------------------------------------------------------------------------

int presolve_setstatusex(presolverec *psdata, int status, int lineno, const char *filename) {
  // Infeasible and unbounded are logged with their place in the code. The status is only returned,
  // neither stored in the record nor in the model, so the caller has to assign the result.
  if (status == SOLVE_INFEASIBLE || status == SOLVE_UNBOUNDED) {
    const char *name = "Unknown";
    if (filename != nullptr) {
      // Keeps the part after the last slash, so that "a/b/c.cpp" is logged as "c.cpp".
      const char *slash = std::strrchr(filename, '/');
      name = slash != nullptr ? slash + 1 : filename;
    }
    report(psdata->lp, NORMAL,
           "presolve_setstatus: Status set to '%s' on code line %d, file '%s'\n",
           status == SOLVE_INFEASIBLE ? "INFEASIBLE" : "UNBOUNDED", lineno, name);
  }
  return status;
}

// Doubles as guard and status update: TRUE means that the next step may run. An earlier final
// status is tested first and is therefore not overwritten. A bad matrix or a user abort writes a
// new status, which the caller must look at after a FALSE result.
MYBOOL presolve_statuscheck(presolverec *psdata, int *status) {
  if (*status != SOLVE_RUNNING) return FALSE;
  lpmodel *lp = psdata->lp;
  if (!mat_validate(lp->matrix)) {
    *status = SOLVE_BAD_MATRIX;
    return FALSE;
  }
  if (userabort(lp, -1)) {
    *status = lp->status;
    return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Removal primitives.
// ---------------------------------------------------------------------------

void presolve_rowremove(presolverec *psdata, int rownr, MYBOOL allowcoldelete) {
  // Takes the row out of the working lists and links alone; its elements stay in the matrix until
  // presolve_finalize. A second call for the same row finds a null list and inactive links and
  // changes nothing.
  lpmodel *lp = psdata->lp;
  if (rownr < 1 || rownr > psdata->rows->items) {
    report(lp, SEVERE, "presolve_rowremove: Row %d out of range\n", rownr);
    return;
  }
  sparsematrix *mat = lp->matrix;
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  int *list = rows->nz_list[rownr];
  if (list != nullptr) {
    for (int k = 1; k <= list[0]; k++) {
      const int j = mat->elem_col[list[k]];
      int *clist = cols->nz_list[j];
      if (!list_remove(clist, rownr, mat->elem_row)) continue;
      // A column that lost its last row is queued for presolve_shrink and not removed here, as its
      // value still has to be determined.
      if (clist[0] == 0 && allowcoldelete) push_empty(cols->empty, j);
    }
    std::free(list);
    rows->nz_list[rownr] = nullptr;
  }
  if (isActiveLink(rows->active, rownr)) removeLink(rows->active, rownr);
  // The class links must follow the active link, otherwise the steps that walk the equations or
  // integer rows would meet a removed row.
  if (isActiveLink(psdata->eq_rows, rownr)) removeLink(psdata->eq_rows, rownr);
  if (isActiveLink(psdata->le_rows, rownr)) removeLink(psdata->le_rows, rownr);
  if (isActiveLink(psdata->int_rows, rownr)) removeLink(psdata->int_rows, rownr);
}

// Tells whether a column may leave without breaking its SOS sets. It may when it is in no set, or
// when all sets it belongs to are of type 1. A column in three sets, two of them of type 1, gives
// 2 against 3 and must stay.
MYBOOL presolve_candeletevar(presolverec *psdata, int colnr) {
  lpmodel *lp = psdata->lp;
  SOSgroup *group = lp->SOS;
  if (group == nullptr || SOS_count(lp) == 0) return TRUE;
  const int memberships = SOS_memberships(group, colnr);
  if (memberships == 0) return TRUE;
  bool alltype1 = true;
  for (int s = 1; s <= SOS_count(lp); s++)
    if (SOS_get_type(group, s) != 1) alltype1 = false;
  if (alltype1) return TRUE;
  int type1 = 0;
  for (int s = 1; s <= SOS_count(lp); s++)
    if (SOS_get_type(group, s) == 1 && SOS_is_member(group, s, colnr)) type1++;
  return memberships == type1 ? TRUE : FALSE;
}

int presolve_colremove(presolverec *psdata, int colnr, MYBOOL allowrowdelete) {
  lpmodel *lp = psdata->lp;
  // Returns -1 when the number is out of range, the column is already gone or its SOS membership
  // forbids removal. These tests come before the lists are touched, so a refusal leaves the record
  // as it was. Otherwise the result is that of removeLink.
  if (colnr < 1 || colnr > psdata->cols->items) {
    report(lp, SEVERE, "presolve_colremove: Column %d out of range\n", colnr);
    return -1;
  }
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  if (!isActiveLink(cols->active, colnr)) return -1;
  const bool sosmember = lp->SOS != nullptr && SOS_is_member(lp->SOS, 0, colnr);
  if (sosmember && !presolve_candeletevar(psdata, colnr)) return -1;

  sparsematrix *mat = lp->matrix;
  int *list = cols->nz_list[colnr];
  if (list != nullptr) {
    for (int k = 1; k <= list[0]; k++) {
      const int i = mat->elem_row[list[k]];
      int *rlist = rows->nz_list[i];
      if (!list_remove(rlist, colnr, mat->elem_col)) continue;
      // The mirror of the column case in presolve_rowremove: a row without remaining columns is
      // queued for presolve_shrink.
      if (rlist[0] == 0 && allowrowdelete) push_empty(rows->empty, i);
    }
    std::free(list);
    cols->nz_list[colnr] = nullptr;
  }
  // The set data lives in the model and not in the working record, so it is changed at once: the
  // memberships, the type bit and both counters. The group itself is released when no set remains.
  if (sosmember) {
    for (int s = SOS_count(lp); s >= 1; s--)
      if (SOS_is_member(lp->SOS, s, colnr)) SOS_member_delete(lp->SOS, s, colnr);
    lp->var_type[colnr] &= (MYBOOL)~ISSOS;
    if (lp->sos_vars > 0) lp->sos_vars--;
    if (is_int(lp, colnr) && lp->sos_ints > 0) lp->sos_ints--;
    clean_SOSgroup(lp->SOS, TRUE);
    if (SOS_count(lp) == 0) free_SOSgroup(&lp->SOS);
  }
  return removeLink(cols->active, colnr);
}

int presolve_shrink(presolverec *psdata, int *nConRemove, int *nVarFixed) {
  lpmodel *lp = psdata->lp;
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  int status = SOLVE_RUNNING;
  int removedrows = 0, fixedcols = 0;
  // Rows go first because removing one may queue further columns, which the column loop below then
  // handles in the same call. The length is read anew on each turn, so entries added meanwhile are
  // included.
  for (int k = 1; k <= rows->empty[0]; k++) {
    const int i = rows->empty[k];
    // A queued index may have been removed by another step since it was queued. Skipping it keeps
    // the counts correct.
    if (!isActiveLink(rows->active, i)) continue;
    presolve_rowremove(psdata, i, TRUE);
    removedrows++;
  }
  rows->empty[0] = 0;
  for (int k = 1; k <= cols->empty[0]; k++) {
    const int j = cols->empty[k];
    if (!isActiveLink(cols->active, j)) continue;
    REAL value = 0;
    // An empty column is constrained only by its bounds and cost, so the dual test picks its
    // value. The value is fixed through presolve_colfix before the column is removed. If no value
    // is found, the column stays active.
    if (presolve_colfixdual(psdata, j, &value, &status)) {
      if (!presolve_colfix(psdata, j, value, 1, &fixedcols)) {
        status = presolve_setstatusex(psdata, SOLVE_INFEASIBLE, 832, __FILE__);
        break;
      }
      presolve_colremove(psdata, j, TRUE);
    } else if (lp->SOS != nullptr && SOS_is_member(lp->SOS, 0, j)) {
      report(lp, DETAILED, "presolve_shrink: Empty column %d is member of a SOS\n", j);
    }
  }
  // The queue is emptied even for columns that stayed, so they are not tried again unless
  // something queues them anew.
  cols->empty[0] = 0;
  if (nConRemove != nullptr) *nConRemove += removedrows;
  if (nVarFixed != nullptr) *nVarFixed += fixedcols;
  return status;
}

MYBOOL presolve_finalize(presolverec *psdata) {
  lpmodel *lp = psdata->lp;
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  presolve_undo *undo = lp->presolve_undo;
  // This has to precede the deletion, since afterwards the objective coefficients of the removed
  // columns can no longer be reached under their old numbers.
  if (undo != nullptr) {
    for (int j = 1; j <= cols->items; j++)
      if (!isActiveLink(cols->active, j) && lp->orig_obj[j] != 0) undo->removed_obj_nonzero = TRUE;
  }
  // Deletion through the keep-maps: del_columnex / del_constraintex carry
  // the names along (del_varnameex with the map), so that the names of the
  // survivors stay with their rows and columns.
  const bool colsgone = cols->items > 0 && countInactiveLink(cols->active) > 0;
  const bool rowsgone = rows->items > 0 && countInactiveLink(rows->active) > 0;
  // From here on the model has its reduced numbering, while the links in the record keep the old
  // one. They still serve for counting, but no longer as indices into the model.
  if (colsgone) del_columnex(lp, cols->active);
  if (rowsgone) del_constraintex(lp, rows->active);
  if (!rowsgone && psdata->zeroed_count > 0) mat_zerocompact(lp->matrix);
  // Removals can leave rounding residue in the objective and right-hand sides. Values below epsel
  // become exactly 0. Both loops start at 1, so the objective constant in orig_rhs[0] is not
  // touched.
  for (int j = 1; j <= lp->columns; j++)
    if (std::fabs(lp->orig_obj[j]) < lp->epsel) lp->orig_obj[j] = 0;
  for (int i = 1; i <= lp->rows; i++)
    if (std::fabs(lp->orig_rhs[i]) < lp->epsel) lp->orig_rhs[i] = 0;
  return mat_validate(lp->matrix);
}

// Checks the entries present in the lists against the matrix and the active links, and returns the
// number of mismatches. An element missing from a list is not noticed. It relies on the old
// numbering and must run before presolve_finalize.
int presolve_debugcheck(presolverec *psdata) {
  lpmodel *lp = psdata->lp;
  sparsematrix *mat = lp->matrix;
  int errors = 0;
  presolve_indexrec *rows = psdata->rows, *cols = psdata->cols;
  for (int i = firstActiveLink(rows->active); i != 0; i = nextActiveLink(rows->active, i)) {
    const int *list = rows->nz_list[i];
    for (int k = 1; list != nullptr && k <= list[0]; k++) {
      const int e = list[k];
      if (e < 0 || e >= mat_nonzeros(mat) || mat->elem_row[e] != i ||
          !isActiveLink(cols->active, mat->elem_col[e])) {
        report(lp, SEVERE, "presolve_debugmap: Row %d entry %d is inconsistent\n", i, k);
        errors++;
      }
    }
  }
  for (int j = firstActiveLink(cols->active); j != 0; j = nextActiveLink(cols->active, j)) {
    const int *list = cols->nz_list[j];
    for (int k = 1; list != nullptr && k <= list[0]; k++) {
      const int e = list[k];
      // Column elements are stored contiguously, so a position outside the column's own slice
      // shows that it belongs to another column.
      if (e < mat->col_ends[j - 1] || e >= mat->col_ends[j] ||
          !isActiveLink(rows->active, mat->elem_row[e])) {
        report(lp, SEVERE, "presolve_debugmap: Column %d entry %d is inconsistent\n", j, k);
        errors++;
      }
    }
  }
  return errors;
}

// ---------------------------------------------------------------------------
// Driver and postsolve.
// ---------------------------------------------------------------------------

namespace {

// A kept basis with the slack of a row non-basic on a side that lies at
// infinity (a right-hand side set to infinity after the solve that left the
// slack there, or a given basis) puts the basic values at infinity. Such a
// basis is replaced by the slack basis.
bool slack_at_infinite_side(const lpmodel *lp) {
  for (int i = 1; i <= lp->rows; i++) {
    if (lp->is_basic[i]) continue;
    // An infinite right-hand side counts on either side. An infinite range matters only for a
    // slack at its upper side: with right-hand side 10 and an infinite range, a slack at lower is
    // fine and one at upper is not.
    const bool rhs_infinite = std::fabs(lp->orig_rhs[i]) >= lp->infinity;
    if (rhs_infinite || (!lp->is_lower[i] && lp->orig_upbo[i] >= lp->infinity)) return true;
  }
  return false;
}

}  // namespace

// Prepares the model for the solver: reduces it if asked, then scales it and chooses a starting
// basis. SOLVE_RUNNING means that the solver still has work to do, while other values end the
// solve here.
int presolve(lpmodel *lp) {
  int status = SOLVE_RUNNING;
  // The map between the caller's numbering and the reduced one has to be locked before the first
  // row or column is deleted.
  if (!lp->varmap_locked && !varmap_lock(lp)) return lp->status = SOLVE_NO_MEMORY;
  if (!mat_validate(lp->matrix)) return SOLVE_BAD_MATRIX;

  // A model presolved before keeps its reduced form; only the data that a
  // re-solve may have lost are refreshed.
  if (lp->wasPresolved) {
    if (SOS_count(lp) > 0) {
      SOS_member_updatemap(lp->SOS);
      make_SOSchain(lp, FALSE);
    }
    if (lp->scalemode != SCALE_NONE && !lp->scaling_used) auto_scale(lp);
    if (!lp->basis_valid) {
      crash_basis(lp);
      report(lp, DETAILED, "presolve: Had to repair broken basis.\n");
    } else if (slack_at_infinite_side(lp)) {
      default_basis(lp);
    }
    lp->time_presolve_done = timeNow();
    return status;
  }

  REPORT_modelinfo(lp, TRUE, "SUBMITTED");
  report(lp, NORMAL, "\n");
  if (!lp->basis_valid || slack_at_infinite_side(lp)) default_basis(lp);
  mat_computemax(lp->matrix);

  presolverec *psdata = nullptr;
  tallies t;
  int removedrows = 0, removedcols = 0, relaxed = 0;
  // Without any reduction bit the record stays null and all tallies stay zero, yet scaling and the
  // starting basis further down are still carried out.
  if ((lp->do_presolve & PRESOLVE_ANY) == 0) {
    mat_checkcounts(lp->matrix, nullptr, nullptr, FALSE);
  } else {
    presolve_undo *undo = lp->presolve_undo;
    // Sized by the original dimensions, because this array has to hold values for removed rows and
    // columns too.
    if (!size_unreduced_solution(lp, undo->orig_rows + undo->orig_columns + 1, TRUE))
      return SOLVE_NO_MEMORY;
    bool infeasible = false;
    // All sets are examined before returning, so that the log names each infeasible one and not
    // just the first.
    for (int s = 1; s <= SOS_count(lp); s++) {
      const int var = SOS_infeasible(lp->SOS, s);
      if (var > 0) {
        report(lp, NORMAL,
               "presolve: Found SOS %d (type %d) to be range-infeasible on variable %d\n", s,
               SOS_get_type(lp->SOS, s), var);
        infeasible = true;
      }
    }
    if (infeasible) {
      lp->wasPresolved = TRUE;
      lp->time_presolve_done = timeNow();
      return SOLVE_INFEASIBLE;
    }

    psdata = presolve_init(lp);
    if (psdata == nullptr) return SOLVE_NO_MEMORY;
    status = presolve_loops(psdata, &t);

    const int errors = presolve_debugcheck(psdata);
    if (errors > 0)
      report(lp, SEVERE, "presolve: %d internal consistency failure%s\n", errors,
             errors > 1 ? "s" : "");
    // Bounds are relaxed once the loops are over, as the reductions inside them work with the
    // tightened bounds.
    if (status == SOLVE_RUNNING && !ps_mode(lp, PRESOLVE_IMPLIEDFREE))
      relaxed = presolve_makefree(psdata);
    removedrows = psdata->rows->items - presolve_rowcount(psdata);
    removedcols = psdata->cols->items - presolve_colcount(psdata);

    REAL zlower = 0, zupper = 0;
    // Range and counts are taken from the record while its numbering still matches the model, that
    // is before presolve_finalize.
    objective_range(psdata, &zlower, &zupper);
    const int rowsleft = presolve_rowcount(psdata), colsleft = presolve_colcount(psdata);
    if (!presolve_finalize(psdata))
      report(lp, SEVERE, "presolve: Unable to construct internal data representation\n");

    if (t.total() > 0 || removedrows + removedcols > 0)
      report(lp, NORMAL, "PRESOLVE             Elimination loops performed.......... O%d:M%d:I%d\n",
             psdata->outer_loops, psdata->middle_loops, psdata->inner_loops);
    if (removedcols > 0)
      report(lp, NORMAL, "            %8d empty or fixed variables............. %s.\n", removedcols,
             "REMOVED");
    if (removedrows > 0)
      report(lp, NORMAL, "            %8d empty or redundant constraints....... %s.\n", removedrows,
             "REMOVED");
    if (t.boundtighten > 0)
      report(lp, NORMAL, "            %8d bounds............................... %s.\n",
             t.boundtighten, "TIGHTENED");
    if (t.coeff > 0)
      report(lp, NORMAL, "            %8d matrix coefficients.................. %s.\n", t.coeff,
             "CHANGED");
    if (relaxed > 0)
      report(lp, NORMAL, "            %8d variables' final bounds.............. %s.\n", relaxed,
             "RELAXED");
    if (t.sos > 0)
      report(lp, NORMAL, "            %8d constraints detected as SOS1......... %s.\n", t.sos,
             "CONVERTED");

    if (status == SOLVE_UNBOUNDED || status == SOLVE_INFEASIBLE) {
      report(lp, NORMAL, "%20s Solution status detected............. %s.\n", "",
             status == SOLVE_UNBOUNDED ? "UNBOUNDED" : "INFEASIBLE");
    } else {
      const REAL eps = psdata->epsvalue;
      const REAL gap = std::fabs(zupper - zlower);
      // The range counts as closed by an absolute or a relative test, the latter for large
      // objectives. Ends of 2000 and 2001 have a relative gap of 1/2002.
      if (gap < eps || gap / (1 + std::fabs(zupper)) < eps) {
        report(lp, NORMAL, "%20s OPTIMAL solution found............... %-g", "", zlower);
        // A closed range alone fixes the objective but not the variables. The solve ends here only
        // when no row and no column is left; otherwise the solver goes on to find the solution.
        // Element 0 of the solution arrays holds the objective value.
        if (rowsleft == 0 && colsleft == 0) {
          if (lp->work_solution != nullptr) lp->work_solution[0] = zlower;
          if (lp->incumbent != nullptr) lp->incumbent[0] = zlower;
          if (lp->unreduced_solution != nullptr) lp->unreduced_solution[0] = zlower;
          lp->best_solution_value = zlower;
          status = SOLVE_PRESOLVED;
        }
      } else if (status == SOLVE_RUNNING) {
        char lo[32], hi[32];
        if (std::fabs(zlower) >= lp->infinity)
          snprintf(lo, sizeof(lo), "%13s", "-Inf");
        else
          snprintf(lo, sizeof(lo), "%+12g", zlower);
        if (std::fabs(zupper) >= lp->infinity)
          snprintf(hi, sizeof(hi), "%-13s", "Inf");
        else
          snprintf(hi, sizeof(hi), "%+-12g", zupper);
        report(lp, NORMAL, "%20s [ %s < Z < %s ]\n", "", lo, hi);
      }
      if (MIP_count(lp) > 0 || get_Lrows(lp) > 0) {
        // The objective bound and the dual limit may not lie outside the range.
        if (is_maxim(lp)) {
          // When maximizing, a solution is worth at least zlower and at most zupper, and the two
          // limits are pulled to these ends. When minimizing the roles swap: with a range of [20,
          // 50], a heuristic value of 1e30 drops to 50 and a limit of -1e30 rises to 20.
          lp->bb_heuristicOF = std::max(lp->bb_heuristicOF, zlower);
          lp->bb_limitOF = std::min(lp->bb_limitOF, zupper);
        } else {
          lp->bb_heuristicOF = std::min(lp->bb_heuristicOF, zupper);
          lp->bb_limitOF = std::max(lp->bb_limitOF, zlower);
        }
      }
    }
    report(lp, NORMAL, "\n");
    presolve_free(&psdata);
  }

  if (lp->usermessage != nullptr && (lp->msgmask & NOTIFY_PRESOLVE) != 0 &&
      (lp->do_presolve & PRESOLVE_ANY) != 0)
    lp->usermessage(lp, lp->msghandle, NOTIFY_PRESOLVE);
  // Columns may have been deleted and renumbered, so the chain is built again from the current
  // sets.
  if (SOS_count(lp) > 0) make_SOSchain(lp, FALSE);
  if (status == SOLVE_RUNNING) {
    if ((lp->bb_rule & NODE_GUBMODE) != 0) identify_GUB(lp, 1);
    // Scaling and the crash basis come after the reductions, so both are worked out for the rows
    // and columns that remain.
    auto_scale(lp);
    crash_basis(lp);
    if (removedrows + 2 * removedcols + t.boundtighten + t.coeff > 0) {
      REPORT_modelinfo(lp, FALSE, "REDUCED");
      int le = 0, eq = 0;
      // GE rows are found by subtraction: 10 rows with 6 LE and 1 EQ leave 3 GE.
      for (int i = 1; i <= lp->rows; i++) {
        if (is_constr_type(lp, i, EQ))
          eq++;
        else if (is_constr_type(lp, i, LE))
          le++;
      }
      report(lp, NORMAL, "Row-types:   %7d LE,          %7d GE,             %7d EQ.\n", le,
             lp->rows - le - eq, eq);
      report(lp, NORMAL, "\n");
    }
    if (lp->verbosity > DETAILED) {
      report(lp, NORMAL, "\n");
      REPORT_constraintinfo(lp, "CONSTRAINT CLASSES");
      report(lp, NORMAL, "\n");
    }
  }
  // Later calls take the short path near the top and keep the reduced model.
  lp->wasPresolved = TRUE;
  lp->time_presolve_done = timeNow();
  return status;
}

MYBOOL postsolve(lpmodel *lp, int status) {
  // While the Lagrangean status is still running, nothing is checked, rebuilt or unlocked.
  if (lp->lag_status == SOLVE_RUNNING) return TRUE;
  // A model solved entirely by presolve is treated as optimal from here on. The change is to the
  // local status, and lp->status follows below if the check succeeds.
  if (status == SOLVE_PRESOLVED) status = SOLVE_OPTIMAL;
  if (status != SOLVE_OPTIMAL && status != SOLVE_SUBOPTIMAL) {
    report(lp, NORMAL, "quoril unsuccessful after %.0f iter and a last best value of %g\n",
           (REAL)get_total_iter(lp), lp->incumbent != nullptr ? lp->incumbent[0] : 0.0);
    if (lp->bb_totalnodes > 0)
      report(lp, NORMAL, "quoril explored %.0f nodes before termination\n",
             (REAL)lp->bb_totalnodes);
  } else if (lp->incumbent != nullptr) {
    // The incumbent is checked in the current columns and bounds, which is why it happens before
    // the undo step. A failed check replaces only an optimal lp->status. A passed one turns
    // SOLVE_PRESOLVED into SOLVE_OPTIMAL, or records a suboptimal result.
    const int check = check_solution(lp, lp->columns, lp->incumbent, lp->orig_upbo, lp->orig_lowbo,
                                     lp->epssolution);
    if (check != SOLVE_OPTIMAL && lp->status == SOLVE_OPTIMAL)
      lp->status = check;
    else if (check == SOLVE_OPTIMAL &&
             (status == SOLVE_SUBOPTIMAL || lp->status == SOLVE_PRESOLVED))
      lp->status = status;
  }
  // Runs after unsuccessful solves as well. The variable map is cleared only after this step, and
  // only if it may be unlocked.
  presolve_rebuildUndo(lp, TRUE);
  if (lp->varmap_locked && varmap_canunlock(lp)) {
    varmap_clear(lp);
    varmap_follow(lp);
  }
  return TRUE;
}
