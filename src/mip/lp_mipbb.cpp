// lp_mipbb.cpp - the branch-and-bound search: node stack, branches, node LPs, improved solutions.
#include "mip/lp_mipbb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "mip/lp_branch.h"
#include "mip/lp_pseudocost.h"
#include "mip/lp_undoladder.h"
#include "model/lp_bounds.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report_print.h"
#include "scale/lp_scale.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "support/lp_utils.h"

namespace {

// Releases an array of the allocation helpers when there is one.
template <typename T>
inline void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

// Nested bound relaxations of one node LP, and restorations at depth 0
// after which no new relaxation is started.
constexpr int MAX_RELAXATIONS = 8;
// A column branched on this often along one path is not chosen again.
constexpr int MAX_BRANCHINGS_PER_PATH = 50;
// Re-runs of a node LP whose optimal basis turned out primal infeasible.
constexpr int MAX_RECHECKS = 2;

// Holds for either sign, so minus infinity counts as infinite too.
inline bool is_infinite_value(const lpmodel *lp, REAL x) {
  return std::fabs(x) >= lp->infinity;
}

// Entry 0 of a solution array is the objective value; before any solution array exists the
// objective is taken as 0.
inline REAL current_objective(const lpmodel *lp) {
  return lp->work_solution != nullptr ? lp->work_solution[0] : 0;
}

inline double total_iterations(const lpmodel *lp) {
  return (double)(lp->total_iter + lp->current_iter);
}

// The callback sees a message only when its bit is set in msgmask, so callers may send
// unconditionally.
void send_message(lpmodel *lp, int code) {
  if (lp->usermessage != nullptr && (lp->msgmask & code) != 0)
    lp->usermessage(lp, lp->msghandle, code);
}

// The SOS member columns (the distinct columns of all sets).
int sos_member_columns(lpmodel *lp) {
  if (lp->SOS == nullptr) return 0;
  return SOS_memberships(lp->SOS, 0);
}

// The incumbent lies within the gaps of the best objective any solution can
// reach: the search is complete whatever nodes remain.
bool incumbent_is_proven(lpmodel *lp) {
  // Without an incumbent, or with an infinite bound or objective, there is nothing to compare and
  // the search counts as unproven.
  if (lp->incumbent == nullptr || is_infinite_value(lp, lp->bb_limitOF) ||
      is_infinite_value(lp, lp->incumbent[0]))
    return false;
  // With this sign d is how much worse the incumbent is than the bound, in minimization and
  // maximization alike.
  const REAL sigma = is_maxim(lp) ? -1 : 1;
  const REAL d = sigma * (lp->incumbent[0] - lp->bb_limitOF);
  // Either gap is enough. Minimizing with incumbent 105, bound 100 and a relative gap of 0.05
  // gives 5 / 101 = 0.0495, which is below the gap, so the incumbent is proven even when the
  // absolute gap is 0.
  return d - lp->mip_absgap < lp->epsb ||
         d / (std::fabs(lp->bb_limitOF) + 1) - lp->mip_relgap < lp->epsb;
}

// The other part of split free column c (the column is y+ - y-); 0 when c
// is not split.
int split_partner(const lpmodel *lp, int c) {
  if (lp->var_is_free == nullptr) return 0;
  const int e = lp->var_is_free[c];
  if (e > 0 && e != c && e <= lp->columns && lp->var_is_free[e] == -c) return e;
  if (e < 0 && -e != c) return -e;
  return 0;
}

// Fixes at zero the members of the node's set that its current branch
// excludes (a split member with its negative part) on the ladders; false,
// changing nothing, when one of them cannot be zero.
bool fix_sos_branch(lpmodel *lp, bbnode *BB) {
  const SOSrec *s = lp->SOS->sets[BB->sos_set - 1];
  const int from = BB->is_floor ? BB->sos_split + 1 : 1;
  const int to = BB->is_floor ? s->size : BB->sos_split - s->type + 1;
  for (int pass = 0; pass < 2; pass++) {
    for (int m = from; m <= to; m++) {
      const int j = std::abs(s->members[m]);
      for (const int col : {j, split_partner(lp, j)}) {
        if (col < 1) continue;
        const int k = lp->rows + col;
        if (pass == 0) {
          if (BB->lower_bounds[k] > 0 || BB->upper_bounds[k] < 0) return false;
        } else {
          if (BB->upper_bounds[k] > 0) modifyUndoLadder(lp->upper_ladder, k, BB->upper_bounds, 0);
          if (BB->lower_bounds[k] < 0) modifyUndoLadder(lp->lower_ladder, k, BB->lower_bounds, 0);
        }
      }
    }
  }
  return true;
}

// Some node of the path still has a branch that was never set up.
bool branches_remain(const bbnode *BB) {
  // The walk starts at the given node and follows the parents to the root, so the node's own
  // remaining branches count as well.
  for (; BB != nullptr; BB = BB->parent)
    if (BB->branches_left > 0) return true;
  return false;
}

// The copy has total + 1 entries because bounds are indexed by the combined index and entry 0 is
// carried along. The caller owns the result; null means the allocation failed.
REAL *copy_bounds(lpmodel *lp, const REAL *source) {
  REAL *target = nullptr;
  if (!allocREAL(lp, &target, lp->total + 1, ALLOC_NEW)) return nullptr;
  std::memcpy(target, source, sizeof(REAL) * (lp->total + 1));
  return target;
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons.
// ---------------------------------------------------------------------------

namespace {

// bb_better for a given objective value in place of the current solution's
// (the working target always compares the simplex objective).
MYBOOL compare_objective(lpmodel *lp, REAL value, int target, int mode) {
  const REAL eps = lp->epsb;
  const REAL sigma = is_maxim(lp) ? -1 : 1;
  const bool relgap = (mode & OF_TEST_RELGAP) != 0;
  const int test = mode & ~OF_TEST_RELGAP;
  const bool delta = (target & OF_DELTA) != 0;
  const bool projected = (target & OF_PROJECTED) != 0;
  const int reference = target & ~(OF_DELTA | OF_PROJECTED);
  const REAL gap = relgap ? lp->mip_relgap : lp->mip_absgap;

  if (test < OF_TEST_BT || test > OF_TEST_WT)
    report(lp, SEVERE, "bb_better: Passed invalid mode '%d'\n", test);

  REAL ref;
  switch (reference) {
    case OF_RELAXED:
      ref = lp->real_solution;
      break;
    case OF_INCUMBENT:
      ref = lp->incumbent != nullptr ? lp->incumbent[0] : lp->infinity * sigma;
      break;
    case OF_WORKING:
      ref = -sigma * lp->bb_workOF;
      value = -sigma * lp->rhs[0];
      // The forecast of the long-step dual is not kept: the basis objective stands in.
      if (projected) value -= gap;
      break;
    case OF_USERBREAK:
      ref = lp->bb_breakOF;
      break;
    case OF_HEURISTIC:
      ref = lp->bb_heuristicOF;
      break;
    case OF_DUALLIMIT:
      ref = lp->bb_limitOF;
      break;
    default:
      report(lp, SEVERE, "bb_better: Passed invalid test target '%d'\n", reference);
      return FALSE;
  }

  REAL offset;
  if (delta)
    offset = std::max(lp->bb_deltaOF - gap, gap);
  else
    offset = reference <= OF_WORKING ? gap : -gap;
  REAL d = value + sigma * offset - ref;
  if (relgap) d /= std::fabs(ref) + 1;

  switch (test) {
    case OF_TEST_NE:
      return (MYBOOL)(std::fabs(d) >= eps);
    case OF_TEST_WE:
    case OF_TEST_WT:
      return (MYBOOL)(-sigma * d < eps);
    default:
      return (MYBOOL)(sigma * d < eps);
  }
}

}  // namespace

MYBOOL bb_better(lpmodel *lp, int target, int mode) {
  return compare_objective(lp, current_objective(lp), target, mode);
}

namespace {

// A subproblem whose objective cannot get better than value can still beat
// the incumbent by the objective step, relatively and absolutely.
bool may_beat_incumbent(lpmodel *lp, REAL value) {
  return compare_objective(lp, value, OF_INCUMBENT | OF_DELTA, OF_TEST_BE | OF_TEST_RELGAP) &&
         compare_objective(lp, value, OF_INCUMBENT | OF_DELTA, OF_TEST_BE);
}

}  // namespace

namespace {

// An exact positive rational num / den in lowest terms; 0 / 1 is zero.
struct Ratio {
  long long num = 0, den = 1;
};

// Magnitudes of the numerators and denominators kept exact.
constexpr long long RATIO_LIMIT = 1LL << 62;

// The greatest common divisor of two non-negative numbers.
__int128 gcd_wide(__int128 a, __int128 b) {
  while (b != 0) {
    const __int128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Reduces n / d (both positive, or n = 0); false when either part is too large.
bool make_ratio(__int128 n, __int128 d, Ratio &r) {
  if (n == 0) {
    r = Ratio{};
    return true;
  }
  const __int128 a = gcd_wide(n, d);
  n /= a;
  d /= a;
  if (n > RATIO_LIMIT || d > RATIO_LIMIT) return false;
  r = Ratio{(long long)n, (long long)d};
  return true;
}

// |v| as a short decimal fraction: an integer over 10^p, p <= 9, up to the
// rounding of the stored value; false when it has more digits than that.
bool decimal_ratio(REAL v, Ratio &r) {
  v = std::fabs(v);
  long long scale = 1;
  for (int p = 0; p <= 9; p++, scale *= 10) {
    const REAL units = v * (REAL)scale;
    if (units > 1e15) return false;
    const REAL whole = std::floor(units + 0.5);
    if (std::fabs(units - whole) <= 1e-9 * std::max(1.0, units))
      return make_ratio((__int128)whole, scale, r);
  }
  return false;
}

// The largest unit of which both a and b are whole multiples.
bool ratio_gcd(const Ratio &a, const Ratio &b, Ratio &g) {
  if (a.num == 0) {
    g = b;
    return true;
  }
  if (b.num == 0) {
    g = a;
    return true;
  }
  const long long k = (long long)gcd_wide(a.den, b.den);
  const __int128 lcm = (__int128)(a.den / k) * b.den;
  if (lcm > RATIO_LIMIT) return false;
  const __int128 x = (__int128)a.num * (lcm / a.den), y = (__int128)b.num * (lcm / b.den);
  return make_ratio(gcd_wide(x, y), lcm, g);
}

// a * b / c for a non-zero c.
bool ratio_muldiv(const Ratio &a, const Ratio &b, const Ratio &c, Ratio &r) {
  if (c.num == 0) return false;
  // Every part is below 2^62: the two-factor products fit, the three-factor
  // ones only when checked.
  const __int128 limit = (__int128)RATIO_LIMIT * RATIO_LIMIT;
  const __int128 num = (__int128)a.num * b.num, den = (__int128)a.den * b.den;
  if (num > limit / c.den || den > limit / c.num) return false;
  return make_ratio(num * c.den, den * c.num, r);
}

inline bool is_plain_integer(const lpmodel *lp, int colnr) {
  return (lp->var_type[colnr] & ISINTEGER) != 0 && (lp->var_type[colnr] & ISSEMI) == 0 &&
         lp->sc_bound[colnr] == 0;
}

// The step of a continuous column's contribution |c| x to the objective at
// integer solutions, when an equality row fixes x from integer columns
// alone: a x + sum a_k y_k = b gives x in b/a + (g/|a|) Z with g the common
// unit of the a_k, so the contribution moves in steps of |c| g / |a| (0: x
// is constant). False when no such row exists or a number is no short
// decimal.
bool defined_column_step(lpmodel *lp, int colnr, const Ratio &cost, Ratio &step) {
  sparsematrix *mat = lp->matrix;
  if (mat->row_entry_mode || !mat_validate(mat)) return false;
  for (int pos = mat->col_ends[colnr - 1]; pos < mat->col_ends[colnr]; pos++) {
    const int r = mat->elem_row[pos];
    if (r < 1 || r > lp->rows || !is_constr_type(lp, r, EQ)) continue;
    Ratio a;
    if (!decimal_ratio(unscaled_mat(lp, mat->elem_value[pos], r, colnr), a) || a.num == 0)
      continue;
    Ratio g;
    bool usable = true;
    for (int k = mat->row_ends[r - 1]; usable && k < mat->row_ends[r]; k++) {
      const int e = mat->row_order[k];
      const int col = mat->elem_col[e];
      if (col == colnr) continue;
      Ratio unit;
      usable = is_plain_integer(lp, col) &&
               decimal_ratio(unscaled_mat(lp, mat->elem_value[e], r, col), unit) &&
               ratio_gcd(g, unit, g);
    }
    if (usable && ratio_muldiv(cost, g, a, step)) return true;
  }
  return false;
}

}  // namespace

REAL MIP_stepOF(lpmodel *lp) {
  // Only a search for the single best solution may skip objective values.
  if (lp->solutionlimit != 1 || lp->int_count == 0) return 0;
  // At integer solutions the objective moves in whole multiples of the
  // common unit of the cost contributions: |c| for an integer column, the
  // row-defined step for a continuous one. Any doubt gives 0.
  Ratio step;
  for (int j = 1; j <= lp->columns; j++) {
    const REAL c = get_mat(lp, 0, j);
    if (c == 0) continue;
    if ((lp->var_type[j] & ISSEMI) || lp->sc_bound[j] != 0) return 0;
    Ratio cost, unit;
    if (!decimal_ratio(c, cost)) return 0;
    if (lp->var_type[j] & ISINTEGER)
      unit = cost;
    else if (!defined_column_step(lp, j, cost, unit))
      return 0;
    if (!ratio_gcd(step, unit, step)) return 0;
  }
  return (REAL)step.num / (REAL)step.den;
}

// Tests one entry of the current solution, addressed by combined index. A missing solution or an
// index outside 0..total answers FALSE; with checkfixed the variable must be fixed as well as
// integral.
MYBOOL solution_is_int(lpmodel *lp, int index, MYBOOL checkfixed) {
  if (lp->work_solution == nullptr || index < 0 || index > lp->total) return FALSE;
  if (!isINT(lp, lp->work_solution[index])) return FALSE;
  return (MYBOOL)(!checkfixed || is_fixedvar(lp, index));
}

// ---------------------------------------------------------------------------
// Nodes.
// ---------------------------------------------------------------------------

bbnode *create_BB(lpmodel *lp, bbnode *parentBB, MYBOOL dofullcopy) {
  // Builds a node without linking it into the path; push_BB does the linking. The calloc matters:
  // flags, counters and pointers that are not set below have to start at zero, and free_BB relies
  // on null pointers for arrays that were never allocated.
  auto *BB = static_cast<bbnode *>(std::calloc(1, sizeof(bbnode)));
  if (BB == nullptr) {
    report(lp, CRITICAL, "create_BB: Out of memory\n");
    return nullptr;
  }
  BB->model = lp;
  BB->parent = parentBB;
  // An infinite floor bound and a minus infinite ceiling bound mean "this branch does not exist";
  // solve_BB tests for exactly these values.
  BB->floor_bound = lp->infinity;
  BB->ceiling_bound = -lp->infinity;
  BB->node_objective = lp->infinity;
  BB->node_status = -1;
  if (parentBB == nullptr || dofullcopy) {
    const REAL *up = parentBB == nullptr ? lp->orig_upbo : parentBB->upper_bounds;
    const REAL *lo = parentBB == nullptr ? lp->orig_lowbo : parentBB->lower_bounds;
    // The node gets arrays of its own when it is the root or when a full copy is asked for, as
    // solve_LP does for its widened bounds.
    BB->upper_bounds = copy_bounds(lp, up);
    BB->lower_bounds = copy_bounds(lp, lo);
    // Ownership is set before the allocations are checked, so that free_BB releases the one array
    // that may have succeeded.
    BB->owns_bounds = TRUE;
    if (BB->upper_bounds == nullptr || BB->lower_bounds == nullptr) {
      free_BB(&BB);
      return nullptr;
    }
  } else {
    // An ordinary child works directly on its parent's arrays. Every bound change below the root
    // must therefore go through the undo ladders, or it would survive the child and corrupt the
    // parent and its other branch.
    BB->upper_bounds = parentBB->upper_bounds;
    BB->lower_bounds = parentBB->lower_bounds;
  }
  return BB;
}

// Frees the node and moves the caller's pointer on to the parent; the result is TRUE while there
// is such a parent. The links of the path are not touched, so a linked node must be taken out
// first, as pop_BB does.
MYBOOL free_BB(bbnode **BB) {
  if (BB == nullptr || *BB == nullptr) return FALSE;
  bbnode *node = *BB;
  bbnode *parent = node->parent;
  lpmodel *lp = node->model;
  // Shared arrays belong to an ancestor that still uses them, so only an owner may release them.
  if (node->owns_bounds) {
    release(lp, &node->upper_bounds);
    release(lp, &node->lower_bounds);
  }
  release(lp, &node->gub_candidates);
  std::free(node);
  *BB = parent;
  return (MYBOOL)(parent != nullptr);
}

namespace {

// Reduced-cost fixing at a new node from the parent's last reduced costs.
void fix_by_reduced_cost(lpmodel *lp, bbnode *BB) {
  if (lp->drow == nullptr || lp->nzdrow == nullptr) return;
  int fixed = 0, tightened = 0;
  const int n = std::min(lp->nzdrow[0], lp->total);
  for (int p = 1; p <= n; p++) {
    const int j = lp->nzdrow[p];
    if (j <= lp->rows || j > lp->total || lp->is_basic[j]) continue;
    REAL bound = 0;
    const int code = rcfbound_BB(BB, j, is_int(lp, j - lp->rows), &bound, nullptr);
    if (code == 0) continue;
    REAL *lower = BB->lower_bounds, *upper = BB->upper_bounds;
    // No integer value within reach (a fractional bound of an integer
    // column): the node's own solve decides, nothing is fixed.
    if (bound < lower[j] - lp->epsb || bound > upper[j] + lp->epsb) continue;
    bound = std::min(std::max(bound, lower[j]), upper[j]);
    if (std::abs(code) == 2)
      modifyUndoLadder(lp->lower_ladder, j, lower, bound);
    else
      modifyUndoLadder(lp->upper_ladder, j, upper, bound);
    if (lower[j] == upper[j])
      fixed++;
    else
      tightened++;
  }
  if (lp->bb_trace && (fixed > 0 || tightened > 0))
    report(lp, DETAILED, "push_BB: Used reduced cost to fix %d variables and tighten %d bounds\n",
           fixed, tightened);
}

}  // namespace

bbnode *push_BB(lpmodel *lp, bbnode *parentBB, int varno, int vartype, int varcus) {
  if (parentBB == nullptr) parentBB = lp->bb_bounds;
  bbnode *BB = create_BB(lp, parentBB, FALSE);
  if (BB == nullptr) return nullptr;
  BB->branch_var = varno;
  BB->branch_kind = vartype;
  BB->var_count = varcus;
  incrementUndoLadder(lp->lower_ladder);
  incrementUndoLadder(lp->upper_ladder);
  BB->lower_levels = BB->upper_levels = 1;

  if (parentBB != nullptr && parentBB->fixable_count > 0) fix_by_reduced_cost(lp, BB);

  // Link the node at the top of the path.
  if (parentBB == lp->bb_bounds) {
    lp->bb_bounds = BB;
  } else if (parentBB != nullptr) {
    BB->child = parentBB->child;
    if (BB->child != nullptr) BB->child->parent = BB;
  }
  if (parentBB != nullptr) parentBB->child = BB;
  lp->bb_level++;
  lp->bb_maxlevel = std::max(lp->bb_maxlevel, lp->bb_level);

  // The path counts the column before the branches are set up, so that
  // popping a node without branches takes back exactly what it added.
  if (MIP_count(lp) > 0) {
    if (lp->bb_level == 1 && lp->var_active == nullptr &&
        !allocINT(lp, &lp->var_active, lp->columns + 1, ALLOC_CLEAR)) {
      pop_BB(BB);
      return nullptr;
    }
    // A set division counts for none of its members: each member keeps its
    // own semicontinuous and integer branching.
    if (varno > lp->rows && vartype != BB_SOS && lp->var_active != nullptr)
      lp->var_active[varno - lp->rows]++;
  }

  if (!initbranches_BB(BB)) {
    pop_BB(BB);
    return parentBB;
  }
  return BB;
}

bbnode *pop_BB(bbnode *BB) {
  if (BB == nullptr) return nullptr;
  lpmodel *lp = BB->model;
  bbnode *parent = BB->parent;

  if (lp->bb_bounds == BB) {
    lp->bb_bounds = parent;
    if (parent != nullptr) parent->child = nullptr;
  } else {
    if (parent != nullptr) parent->child = BB->child;
    if (BB->child != nullptr) BB->child->parent = parent;
  }

  // Undo this node's levels; the last restore also undoes the parent's
  // current branch bound, which the parent restores or replaces next.
  restoreUndoLadder(lp->upper_ladder, BB->upper_bounds);
  for (int k = 0; k < BB->upper_levels; k++) {
    decrementUndoLadder(lp->upper_ladder);
    restoreUndoLadder(lp->upper_ladder, BB->upper_bounds);
  }
  restoreUndoLadder(lp->lower_ladder, BB->lower_bounds);
  for (int k = 0; k < BB->lower_levels; k++) {
    decrementUndoLadder(lp->lower_ladder);
    restoreUndoLadder(lp->lower_ladder, BB->lower_bounds);
  }

  lp->bb_level--;
  const int column = BB->branch_var - lp->rows;
  if (lp->bb_level == 0) {
    release(lp, &lp->var_active);
    freecuts_BB(lp);
    if (lp->int_count + lp->sc_count > 0) free_pseudocost(lp);
    pop_basis(lp, FALSE);
    lp->rootbounds = nullptr;
  } else if (lp->var_active != nullptr && column >= 1 && column <= lp->columns &&
             BB->branch_kind != BB_SOS) {
    lp->var_active[column]--;
  }
  if (column >= 1 && column <= lp->columns) {
    if (BB->gub_branch && lp->GUB != nullptr) SOS_unmark(lp->GUB, 0, column);
    if (BB->sc_branch) lp->sc_bound[column] = -lp->sc_bound[column];
  }
  pop_basis(lp, FALSE);
  free_BB(&BB);
  return parent;
}

// ---------------------------------------------------------------------------
// Branches of a node.
// ---------------------------------------------------------------------------

MYBOOL initbranches_BB(bbnode *BB) {
  lpmodel *lp = BB->model;
  BB->node_status = -1;
  BB->node_objective = lp->infinity;
  push_basis(lp, nullptr, nullptr, nullptr);

  if (BB->branch_kind == BB_REAL) {
    BB->branches_left = 1;
    return fillbranches_BB(BB);
  }

  const int k = BB->branch_var;
  const int c = k - lp->rows;
  BB->branches_left = 2;
  BB->var_value = lp->work_solution[k];
  pseudorec *pc = lp->bb_PseudoCost;

  if (BB->branch_kind == BB_SOS) {
    // A set is branched on as a whole: the two branches divide its members
    // around a position between the outermost non-zeros, and every branch
    // fixes at zero at least one member that is non-zero now.
    BB->sos_branch = TRUE;
    BB->sos_set = SOS_branch_split(lp->SOS, lp->work_solution, &BB->sos_split);
    if (BB->sos_set == 0 || std::abs(lp->SOS->sets[BB->sos_set - 1]->members[BB->sos_split]) != c) {
      report(lp, SEVERE, "initbranches_BB: Inconsistent identification of SOS variable %s (%d)\n",
             get_col_name(lp, c), c);
      return FALSE;
    }
    BB->is_floor = (MYBOOL)(get_var_branch(lp, c) != BRANCH_CEILING);
    return fillbranches_BB(BB);
  }
  BB->sos_branch = FALSE;
  // A GUB set is not branched on as a set: its three branches (floor with
  // the members beyond the window fixed at zero, ceiling, floor again) leave
  // out the solutions with the column at zero and a later member non-zero,
  // and a GUB row may hold a continuous or general integer column that the
  // set fixing does not describe. The plain floor / ceiling pair is complete.
  BB->gub_branch = FALSE;

  // Direction of the first branch.
  if (lp->bb_usebranch != nullptr) {
    BB->is_floor = lp->bb_usebranch(lp, lp->bb_branchhandle, c) ? TRUE : FALSE;
  } else {
    const int mode = get_var_branch(lp, c);
    if (mode == BRANCH_AUTOMATIC) {
      REAL whole;
      REAL f = std::modf(BB->var_value / get_pseudorange(pc, c, BB->branch_kind), &whole);
      if (f < 0) f += 1;
      bool floor_first = f <= 0.5;
      if (lp->bb_rule & NODE_GREEDYMODE) {
        const REAL v = (lp->bb_rule & NODE_PSEUDOCOSTMODE)
                           ? get_pseudonodecost(pc, c, BB->branch_kind, BB->var_value)
                           : lp->orig_obj[c];
        floor_first = (f - 0.5) * v > 0;
      } else if (lp->bb_rule & NODE_PSEUDOCOSTMODE) {
        floor_first = get_pseudobranchcost(pc, c, TRUE) > get_pseudobranchcost(pc, c, FALSE);
        if (is_maxim(lp)) floor_first = !floor_first;
      }
      if (lp->bb_rule & NODE_BRANCHREVERSEMODE) floor_first = !floor_first;
      BB->is_floor = floor_first ? TRUE : FALSE;
    } else {
      BB->is_floor = (MYBOOL)(mode == BRANCH_FLOOR);
    }
  }

  // Only a semicontinuous branch settles the column's threshold (its floor
  // branch holds it at 0, its ceiling branch at or above the threshold). An
  // integer branch on a semicontinuous column keeps both 0 and the values
  // from the threshold up, so the threshold stays in force below it.
  BB->sc_threshold = BB->branch_kind == BB_SC ? std::fabs(lp->sc_bound[c]) : 0;
  return fillbranches_BB(BB);
}

MYBOOL fillbranches_BB(bbnode *BB) {
  lpmodel *lp = BB->model;
  if (lp->bb_break || simplex_userabort(lp, NOTIFY_BRANCH)) return FALSE;
  const int k = BB->branch_var;
  if (k < 1) {
    BB->branches_left--;
    return TRUE;
  }

  if (BB->branch_kind == BB_SOS) {
    // Both branches exist; nextbranch_BB drops one whose members cannot be
    // zero. The bounds only mark them as present.
    BB->floor_bound = BB->ceiling_bound = 0;
    MYBOOL ok = FALSE;
    BB->is_floor = BB->is_floor ? FALSE : TRUE;
    while (!(ok = nextbranch_BB(BB))) {
      if (lp->bb_break || BB->branches_left <= 0) break;
    }
    return ok;
  }

  const int c = k - lp->rows;
  const REAL x = BB->var_value;
  const REAL s = unscaled_value(lp, BB->sc_threshold, k);
  const REAL lo = lp->orig_lowbo[k], up = lp->orig_upbo[k];
  const REAL eps = lp->epsb;
  const bool isint = (lp->var_type[c] & ISINTEGER) != 0;
  const int kind = BB->branch_kind;
  MYBOOL ok = FALSE;

  // Floor branch: a new upper bound U.
  BB->floor_bound = lp->infinity;
  {
    bool exists = true;
    REAL U = 0;
    if (s > 0 && s > std::fabs(x)) {
      U = 0;
    } else if (kind == BB_INT) {
      if ((lo >= 0 && unscaled_value(lp, lo, k) - eps > std::floor(x)) ||
          (up <= 0 && unscaled_value(lp, up, k) - eps < std::floor(x)))
        exists = false;
      else
        U = scaled_floor(lp, k, x, 1);
    } else {
      U = BB->sc_threshold;
    }
    if (exists) {
      const REAL b = BB->lower_bounds[k];
      if (U < b) {
        if (b - U < lp->epsel) {
          U = b;
        } else {
          debug_print(lp, "New upper bound value %g conflicts with old lower bound %g\n", U, b);
          exists = false;
        }
      }
      if (exists && !check_if_less(lp, U, BB->upper_bounds[k], c)) exists = false;
      if (exists) BB->floor_bound = std::fabs(U - b) < 1.6 * eps ? b : U;
    }
    if (!exists) BB->branches_left--;
  }

  // Ceiling branch: a new lower bound L.
  BB->ceiling_bound = -lp->infinity;
  {
    bool exists = true;
    REAL L = 0;
    if (s > 0 && s > std::fabs(x)) {
      // A threshold that went through scaling may lie a rounding error
      // above the integer it stands for.
      L = isint ? scaled_ceil(lp, k, s - lp->epsint, 1) : BB->sc_threshold;
    } else if (kind == BB_INT) {
      const REAL cx = std::ceil(x);
      if (x != cx && cx <= unscaled_value(lp, up, k) + eps)
        L = scaled_ceil(lp, k, x, 1);
      else
        exists = false;
    } else {
      L = BB->sc_threshold;
    }
    if (exists) {
      const REAL b = BB->upper_bounds[k];
      if (L > b) {
        if (L - b < lp->epsel) {
          L = b;
        } else {
          debug_print(lp, "New lower bound value %g conflicts with old upper bound %g\n", L, b);
          exists = false;
        }
      }
      if (exists && !check_if_less(lp, BB->lower_bounds[k], L, c)) exists = false;
      if (exists) BB->ceiling_bound = std::fabs(b - L) < 1.6 * eps ? b : L;
    }
    if (!exists) BB->branches_left--;
  }

  const bool has_floor = BB->floor_bound < lp->infinity;
  const bool has_ceiling = BB->ceiling_bound > -lp->infinity;
  if (BB->branches_left > 0 && (has_floor || has_ceiling)) {
    // Keep the node's own changes (threshold raise, reduced-cost fixing)
    // below the level that each branch restores.
    if (countsUndoLadder(lp->upper_ladder) > 0) {
      incrementUndoLadder(lp->upper_ladder);
      BB->upper_levels++;
    }
    if (countsUndoLadder(lp->lower_ladder) > 0) {
      incrementUndoLadder(lp->lower_ladder);
      BB->lower_levels++;
    }

    if (kind != BB_SOS && has_floor && has_ceiling &&
        std::fabs(BB->ceiling_bound - BB->floor_bound) < eps) {
      BB->branches_left--;
      if (std::fabs(BB->lower_bounds[k] - BB->ceiling_bound) < eps)
        BB->is_floor = FALSE;
      else if (std::fabs(BB->upper_bounds[k] - BB->floor_bound) < eps)
        BB->is_floor = TRUE;
      else
        report(lp, IMPORTANT, "fillbranches_BB: Inconsistent equal-valued bounds for %s\n",
               get_col_name(lp, c));
    }
    if (BB->branches_left == 1) {
      if (BB->is_floor && !has_floor) BB->is_floor = FALSE;
      if (!BB->is_floor && !has_ceiling) BB->is_floor = TRUE;
    }

    // nextbranch_BB flips the direction before taking it.
    BB->is_floor = BB->is_floor ? FALSE : TRUE;
    while (!(ok = nextbranch_BB(BB))) {
      if (lp->bb_break || BB->branches_left <= 0) break;
    }
  }

  if (BB->sc_threshold != 0) {
    lp->sc_bound[c] = -lp->sc_bound[c];
    BB->sc_branch = TRUE;
  }
  return ok;
}

MYBOOL nextbranch_BB(bbnode *BB) {
  lpmodel *lp = BB->model;
  if (BB->branches_done > 0) {
    restoreUndoLadder(lp->upper_ladder, BB->upper_bounds);
    restoreUndoLadder(lp->lower_ladder, BB->lower_bounds);
  }
  if (lp->bb_break || simplex_userabort(lp, NOTIFY_BRANCH)) {
    if (lp->bb_level == 1 && lp->bb_break == 2) {
      lp->bb_break = 0;
      return TRUE;
    }
    return FALSE;
  }
  if (BB->branches_left < 1) return FALSE;
  BB->is_floor = BB->is_floor ? FALSE : TRUE;
  BB->branches_left--;

  const int k = BB->branch_var;
  const int c = k - lp->rows;
  if (BB->branch_kind == BB_SOS && !fix_sos_branch(lp, BB)) return FALSE;
  if (BB->gub_branch && lp->GUB != nullptr) {
    SOSgroup *group = lp->GUB;
    if (BB->branches_done > 0) SOS_unmark(group, 0, c);
    if (BB->branches_left == 0 && !BB->is_floor) {
      BB->is_floor = TRUE;
      SOS_set_marked(group, 0, c, FALSE);
    } else {
      SOS_set_marked(group, 0, c, BB->is_floor ? FALSE : TRUE);
    }
    int result;
    if (BB->is_floor)
      result = SOS_fix_unmarked(group, 0, c, BB->upper_bounds, 0, TRUE, nullptr, lp->upper_ladder);
    else
      result = SOS_fix_list(group, 0, c, BB->upper_bounds, BB->gub_candidates,
                            (MYBOOL)(BB->branches_left > 0), lp->upper_ladder);
    if (result < 0) return FALSE;
  }

  lp->total_nodes++;
  lp->bb_totalnodes++;
  BB->node_status = -1;
  BB->node_objective = lp->infinity;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Solving a branch.
// ---------------------------------------------------------------------------

int solve_BB(bbnode *BB) {
  lpmodel *lp = BB->model;
  const int k = BB->branch_var;
  if (k > 0) {
    // A branch whose bound does not exist admits no solution; imposing an
    // infinite bound would widen the node instead.
    const bool missing =
        BB->is_floor ? !(BB->floor_bound < lp->infinity) : !(BB->ceiling_bound > -lp->infinity);
    BB->branches_done++;
    if (missing) {
      lp->status = SOLVE_INFEASIBLE;
      return SOLVE_INFEASIBLE;
    }
    if (BB->branch_kind == BB_SOS) {
      // nextbranch_BB has fixed the members that the branch excludes.
    } else if (BB->is_floor) {
      modifyUndoLadder(lp->upper_ladder, k, BB->upper_bounds, BB->floor_bound);
    } else {
      modifyUndoLadder(lp->lower_ladder, k, BB->lower_bounds, BB->ceiling_bound);
      // A part of a split integer column raised above zero: every value of
      // the branch is also reached with the other part at zero. Without that
      // both parts can grow together for ever and the search never closes.
      const int p = BB->branch_kind == BB_INT && BB->ceiling_bound > 0
                        ? split_partner(lp, k - lp->rows)
                        : 0;
      if (p > 0 && BB->lower_bounds[lp->rows + p] == 0 && BB->upper_bounds[lp->rows + p] > 0)
        modifyUndoLadder(lp->upper_ladder, lp->rows + p, BB->upper_bounds, 0);
    }
  }
  int status = solve_LP(lp, BB);
  if (status == SOLVE_OPTIMAL && BB->branch_kind == BB_SOS && lp->SOS != nullptr &&
      !SOS_is_feasible(lp->SOS, 0, lp->work_solution))
    status = SOLVE_INFEASIBLE;
  return status;
}

namespace {

// The status that a failed node LP asks the bound relaxation to handle.
int antidegen_bit(int status) {
  // Translates a failure status into the anti_degen flag that must be set for solve_LP to try
  // widened bounds. A result of 0 means that this status is never answered that way.
  switch (status) {
    case SOLVE_LOST_FEASIBILITY:
      return ANTIDEGEN_LOSTFEAS;
    case SOLVE_INFEASIBLE:
      return ANTIDEGEN_INFEASIBLE;
    case SOLVE_NUMERIC_FAILURE:
      return ANTIDEGEN_NUMFAILURE;
    case SOLVE_DEGENERATE:
      return ANTIDEGEN_STALLING;
    default:
      return 0;
  }
}

// The basic values of the current basis lie within their bounds. Basic
// values are measured from a finite lower bound (from 0 for an infinite
// one); upbo holds ranges when upbo_zerobased is set. The tolerance is
// relative to the bound range.
bool basic_values_feasible(lpmodel *lp) {
  const REAL inf = lp->infinity;
  const REAL tol = std::max(10 * lp->epspivot, lp->epsb);
  for (int i = 1; i <= lp->rows; i++) {
    const int var = lp->basis_list[i];
    if (var < 1 || var > lp->total) continue;
    const REAL x = lp->rhs[i];
    // With lower bound 2, upper bound 10 and bounds not zero-based, the range is 8 and a basic
    // value is accepted up to 8 plus 9 times the tolerance. With an infinite lower bound the value
    // is compared with the upper bound directly, and a free variable passes.
    const REAL l = lp->lowbo[var], u = lp->upbo[var];
    if (l > -inf) {
      if (x < -tol) return false;
      if (u < inf) {
        const REAL range = lp->upbo_zerobased ? u : u - l;
        if (x > range + tol * (1 + std::fabs(range))) return false;
      }
    } else if (u < inf && x > u + tol * (1 + std::fabs(u))) {
      return false;
    }
  }
  return true;
}

void impose_node_bounds(lpmodel *lp, bbnode *BB) {
  impose_bounds(lp, BB->upper_bounds, BB->lower_bounds);
  // Basic values depend on the bounds at which the nonbasic variables rest, so changed bounds
  // require the values to be rebased and recomputed before the next run.
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE);
  BB->bounds_zero_based = FALSE;
}

}  // namespace

int solve_LP(lpmodel *lp, bbnode *BB) {
  if (lp->bb_break) return SOLVE_BB_BREAK;
  debug_print(lp, "solve_LP: Starting solve for iter %.0f, B&B node level %d.\n",
              total_iterations(lp), lp->bb_level);
  if (lp->bb_trace && !validate_bounds(lp, BB->upper_bounds, BB->lower_bounds))
    report(lp, SEVERE, "solve_LP: Inconsistent bounds at iter %.0f, B&B node level %d.\n",
           total_iterations(lp), lp->bb_level);
  impose_bounds(lp, BB->upper_bounds, BB->lower_bounds);
  BB->bounds_zero_based = FALSE;
  if (BB->branches_done > 1) restore_basis(lp);

  // Relaxation nodes, innermost last; each owns a widened copy of the bounds.
  std::vector<bbnode *> relaxed;
  auto innermost = [&]() { return relaxed.empty() ? BB : relaxed.back(); };
  int restored = 0;
  int rechecks = 0;  // re-runs on fresh factors after an infeasible "optimum"
  int status = SOLVE_RUNNING;
  for (int attempts = 0;; attempts++) {
    status = spx_run(lp);
    lp->bounds_relaxed = FALSE;
    lp->node_result = status;

    // An optimum whose basic values break their bounds would pass for an
    // improved solution or a valid node bound: run again from the same basis
    // on fresh factors, and give the branch up when that does not help.
    if (status == SOLVE_OPTIMAL && !basic_values_feasible(lp)) {
      if (rechecks < MAX_RECHECKS) {
        rechecks++;
        report(lp, DETAILED,
               "solve_LP: Optimal basis violates its bounds at node %.0f; solving again.\n",
               (double)lp->total_nodes);
        set_action(&lp->pending_actions, PENDING_REINVERT);
        attempts--;
        continue;
      }
      report(lp, NORMAL, "solve_LP: No primal feasible optimum at node %.0f.\n",
             (double)lp->total_nodes);
      status = SOLVE_NUMERIC_FAILURE;
      lp->status = status;
      lp->node_result = status;
    }

    if (status == SOLVE_OPTIMAL && !relaxed.empty()) {
      if (lp->trace)
        report(lp, DETAILED, "solve_LP: Restoring relaxed bounds at level %d.\n",
               (int)relaxed.size());
      bbnode *drop = relaxed.back();
      relaxed.pop_back();
      free_BB(&drop);
      impose_node_bounds(lp, innermost());
      if (lp->total_nodes == 0) lp->real_solution = lp->infinity;
      restored++;
      lp->bounds_relaxed = TRUE;
      continue;
    }
    if (status == SOLVE_RUNNING && attempts < MAX_RELAXATIONS) continue;

    const int bit = antidegen_bit(status);
    if (bit != 0 && (lp->bb_level <= 1 || (lp->anti_degen & ANTIDEGEN_DURINGBB)) &&
        (lp->anti_degen & bit)) {
      const int depth = (int)relaxed.size();
      if (depth < MAX_RELAXATIONS && (restored < MAX_RELAXATIONS || depth > 0)) {
        bbnode *widened = create_BB(lp, innermost(), TRUE);
        if (widened != nullptr) {
          relaxed.push_back(widened);
          perturb_bounds(lp, widened->upper_bounds, widened->lower_bounds, TRUE, TRUE, TRUE);
          impose_node_bounds(lp, widened);
          lp->bounds_relaxed = TRUE;
          lp->relaxation_count++;
          if (lp->trace)
            report(lp, DETAILED, "solve_LP: Starting bound relaxation #%d ('%s')\n",
                   (int)relaxed.size(), get_statustext(lp, SOLVE_RUNNING));
          continue;
        }
      } else if (lp->trace) {
        report(lp, DETAILED, "solve_LP: Relaxation limit exceeded in resolving infeasibility\n");
      }
    }
    break;
  }
  if (!relaxed.empty()) {
    // The run ended on widened bounds: go back to the node's own.
    for (bbnode *node : relaxed) free_BB(&node);
    relaxed.clear();
    impose_node_bounds(lp, BB);
  }
  if (status == SOLVE_LOST_FEASIBILITY) {
    // The relaxations could not win feasibility back: the node LP failed,
    // and a caller must never see the loop's internal code.
    status = SOLVE_NUMERIC_FAILURE;
    lp->status = status;
    lp->node_result = status;
  }

  if (status == SOLVE_OPTIMAL) {
    construct_solution(lp, nullptr);
    if (restored > 0 && lp->bb_level <= 1)
      report(lp, DETAILED, "%s numerics encountered; validate accuracy\n",
             restored == 1 ? "Difficult" : "Severe");
    status = lp->status;
    if (status == SOLVE_OPTIMAL && lp->total_nodes == 0 && MIP_count(lp) > 0) {
      if (lp->lag_status != SOLVE_RUNNING) {
        report(lp, NORMAL, "\nRelaxed solution  %18.12g after %10.0f iter is B&B base.\n",
               current_objective(lp), total_iterations(lp));
        report(lp, NORMAL, " \n");
      }
      send_message(lp, NOTIFY_ROOT_OPTIMAL);
      set_var_priority(lp);
    }
    if (status == SOLVE_OPTIMAL && !is_infinite_value(lp, lp->real_solution)) {
      // A node LP cannot be better than the relaxation it descends from.
      REAL e = (current_objective(lp) - lp->real_solution) / (std::fabs(lp->real_solution) + 1);
      if (is_maxim(lp)) e = -e;
      if (e < -lp->epsb) {
        report(lp, DETAILED, "solve_LP: A MIP subproblem returned a value better than the base.\n");
        lp->status = SOLVE_INFEASIBLE;
        set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
        return SOLVE_INFEASIBLE;
      }
      if (e < 0) lp->work_solution[0] = lp->real_solution;
    }
  } else {
    lp->pseudo_reference = lp->infinity;
    if (status == SOLVE_USER_ABORT || status == SOLVE_TIMEOUT) {
      // The point of an interrupted phase 2 is a usable result of an LP when
      // it is primal feasible (a dual phase 2 point in general is not), but
      // never of a search: it need not be integral, nor feasible at a node.
      if (lp->solutioncount == 0 && MIP_count(lp) == 0 &&
          (lp->simplex_mode & (SIMPLEX_Phase2_PRIMAL | SIMPLEX_Phase2_DUAL)) != 0 &&
          basic_values_feasible(lp)) {
        lp->solutioncount = 1;
        construct_solution(lp, nullptr);
        transfer_solution(lp, TRUE);
      }
      report(lp, NORMAL, "\nquoril optimization was stopped %s.\n",
             status == SOLVE_USER_ABORT ? "by the user" : "due to time-out");
    } else if (lp->bb_level <= 1) {
      report(lp, NORMAL, "The model %s\n",
             status == SOLVE_UNBOUNDED    ? "is UNBOUNDED"
             : status == SOLVE_INFEASIBLE ? "is INFEASIBLE"
                                          : "FAILED");
    }
  }
  return status;
}

// ---------------------------------------------------------------------------
// After a solved branch.
// ---------------------------------------------------------------------------

namespace {

void record_improved_solution(lpmodel *lp) {
  if (lp->var_active != nullptr) {
    lp->var_active[0]++;
    // The first improved solution ends the dynamic depth-first phase: the whole rule is replaced
    // by first-select, including any other mode flags it carried.
    if (lp->var_active[0] == 1 && (lp->bb_rule & NODE_DEPTHFIRSTMODE) &&
        (lp->bb_rule & NODE_DYNAMICMODE))
      lp->bb_rule = NODE_FIRSTSELECT;
  }
  if (lp->bb_trace ||
      (lp->verbosity > NORMAL - 1 && lp->print_sol == FALSE && lp->lag_status != SOLVE_RUNNING)) {
    const REAL obj = current_objective(lp);
    report(lp, IMPORTANT, "%s solution %18.12g after %10.0f iter, %9.0f nodes (gap %.1f%%)\n",
           lp->bb_improvements > 0 ? "Improved" : "Feasible", obj, total_iterations(lp),
           (double)lp->total_nodes,
           100.0 * std::fabs((obj - lp->bb_limitOF) / (std::fabs(lp->bb_limitOF) + 1)));
  }
  if (lp->usermessage != nullptr && MIP_count(lp) > 0) {
    // bb_improvements is still the old count here and is raised only afterwards; raising it
    // earlier would keep the first solution from being announced as the first.
    if ((lp->msgmask & NOTIFY_FIRST_SOLUTION) && lp->bb_improvements == 0)
      lp->usermessage(lp, lp->msghandle, NOTIFY_FIRST_SOLUTION);
    else if (lp->msgmask & NOTIFY_BETTER_SOLUTION)
      lp->usermessage(lp, lp->msghandle, NOTIFY_BETTER_SOLUTION);
  }
  lp->node_result = SOLVE_BB_FEASIBLE;
  lp->bb_improvements++;
  lp->solutioncount = 1;
  lp->bb_solutionlevel = lp->bb_level;
  // The basis objective is kept because rcfbound_BB measures the room for reduced-cost fixing from
  // it.
  lp->bb_workOF = lp->rhs[0];
  if (lp->bb_breakfirst ||
      (!is_infinite_value(lp, lp->bb_breakOF) && bb_better(lp, OF_USERBREAK, OF_TEST_BE)))
    lp->bb_break = TRUE;
}

void store_result(lpmodel *lp) {
  transfer_solution(lp, (MYBOOL)((lp->do_presolve & (PRESOLVE_DUALS - 1)) != 0));
}

}  // namespace

MYBOOL findnode_BB(bbnode *BB, int *varno, int *vartype, int *varcus) {
  lpmodel *lp = BB->model;
  *varno = *vartype = *varcus = 0;
  BB->node_status = lp->status;
  BB->node_objective = current_objective(lp);
  int count = 0;
  int var = 0;
  int kind = 0;

  if (lp->bb_limitlevel == 1 || MIP_count(lp) == 0) {
    // The LP solution is the result.
    lp->solutioncount = 1;
    store_result(lp);
    return FALSE;
  }

  // Depth limit: nodes beyond it are not branched further (an integral
  // solution found there is still taken).
  bool depth_limited = false;
  {
    const int D = lp->bb_limitlevel;
    const int nsc = lp->sc_count + sos_member_columns(lp);
    const int nint = lp->int_count;
    if (D > 0)
      depth_limited = lp->bb_level > D + nsc;
    else if (D < 0)
      depth_limited = lp->bb_level > 2 * (nsc + nint) * std::abs(D);
  }

  // Pseudocosts: created at the root, learned below it.
  const int c = BB->branch_var - lp->rows;
  if (lp->bb_level <= 1) {
    if (lp->int_count + lp->sc_count > 0 && lp->bb_PseudoCost == nullptr) {
      lp->bb_PseudoCost = init_pseudocost(lp, lp->bb_rule);
      lp->pseudo_reference = current_objective(lp);
    }
  } else if ((BB->branch_kind == BB_INT && lp->int_count > 0) ||
             (BB->branch_kind == BB_SC && lp->sc_count > 0 && !is_int(lp, c))) {
    update_pseudocost(lp->bb_PseudoCost, c, BB->branch_kind, BB->is_floor,
                      lp->work_solution[BB->branch_var]);
  }

  if (lp->total_nodes > 0 && !bb_better(lp, OF_RELAXED, OF_TEST_WE)) {
    if (lp->bb_trace)
      report(lp, IMPORTANT, "findnode_BB: Simplex failure due to loss of numeric accuracy\n");
    lp->status = SOLVE_NUMERIC_FAILURE;
    return FALSE;
  }

  // Pruning against the objective bound or the incumbent.
  if (lp->solutioncount == 0) {
    if (!bb_better(lp, OF_HEURISTIC, OF_TEST_BE)) return FALSE;
  } else if (!may_beat_incumbent(lp, current_objective(lp))) {
    return FALSE;
  }

  // Reduced-cost fixing reads drow, which must hold the reduced costs of this
  // node's optimal basis. The dual loop prices before each pivot, so after its
  // last one drow still describes the previous basis; and a node solved
  // without pivots leaves those of some earlier node. Both let the fixing cut
  // off integer points that are better than the incumbent. The product
  // writes only the entries it lists; the others (columns it leaves out,
  // such as those without row entries) would keep values of some earlier
  // basis, so they are cleared and no fixing is drawn from them.
  if (lp->solutioncount > 0 && (lp->bb_rule & NODE_RCOSTFIXING)) {
    compute_reducedcosts(lp, FALSE, 0, nullptr, TRUE, nullptr, nullptr, lp->drow, lp->nzdrow, 0);
    std::vector<char> listed(lp->total + 1, 0);
    for (int p = 1; p <= lp->nzdrow[0] && p <= lp->total; p++) listed[lp->nzdrow[p]] = 1;
    for (int i = 1; i <= lp->total; i++)
      if (!listed[i]) lp->drow[i] = 0;
  }

  MYBOOL feasible = TRUE;
  if (lp->sc_count > 0) {
    var = find_sc_bbvar(lp, &count);
    if (var != 0) kind = BB_SC;
  }
  if (var == 0 && SOS_count(lp) > 0) {
    var = find_sos_bbvar(lp, &count, FALSE);
    if (var < 0)
      var = 0;
    else if (var != 0)
      kind = BB_SOS;
  }
  if (var == 0 && lp->int_count > 0) {
    var = find_int_bbvar(lp, &count, BB, &feasible);
    if (lp->status == SOLVE_INTERNAL_ERROR) return FALSE;
    if (!feasible) {
      // Reduced-cost fixing proved the node infeasible.
      BB->fixable_count = 0;
      return FALSE;
    }
    if (var != 0) kind = BB_INT;
  }

  if (var != 0) {
    if (lp->var_active != nullptr && lp->var_active[var - lp->rows] >= MAX_BRANCHINGS_PER_PATH) {
      BB->left_unbranched = TRUE;
      return FALSE;
    }
    if (depth_limited) {
      BB->left_unbranched = TRUE;
      if (lp->bb_limitlevel == -50)
        report(lp, IMPORTANT,
               "findnode_BB: Default B&B limit reached at %d; optionally change strategy or "
               "limit.\n\n",
               lp->bb_level);
      return FALSE;
    }
  } else {
    record_improved_solution(lp);
    store_result(lp);
  }

  *varno = var;
  *vartype = kind;
  *varcus = count;
  if (var == 0 && lp->solutioncount == 1 && lp->solutionlimit == 1 &&
      (bb_better(lp, OF_DUALLIMIT, OF_TEST_BE) ||
       bb_better(lp, OF_USERBREAK, OF_TEST_BE | OF_TEST_RELGAP))) {
    lp->bb_break = TRUE;
    return FALSE;
  }
  if (lp->bb_level > 0 && lp->trace)
    report(lp, DETAILED, "B&B level %5d OPT %16s value %18.12g\n", lp->bb_level,
           var != 0 ? "   " : "INT", current_objective(lp));
  return (MYBOOL)(var != 0);
}

int rcfbound_BB(bbnode *BB, int varno, MYBOOL isINT, REAL *newbound, MYBOOL *isfeasible) {
  lpmodel *lp = BB->model;
  if (varno < 1 || varno > lp->total || lp->is_basic[varno] || lp->drow == nullptr) return 0;
  const REAL range = BB->upper_bounds[varno] - BB->lower_bounds[varno];
  if (range <= lp->epsb) return 0;
  const bool atlower = lp->is_lower[varno] != FALSE;
  const REAL d = lp->drow[varno] * (atlower ? 1 : -1);
  if (d < lp->epspivot) return 0;
  if (isINT) {
    // The whole steps counted below reach integer values only from an
    // integral bound; from a fractional one (-1.75, say) they would cut off
    // the nearest integer, so such a column is left alone.
    const REAL from =
        unscaled_value(lp, atlower ? BB->lower_bounds[varno] : BB->upper_bounds[varno], varno);
    if (std::fabs(from - std::floor(from + 0.5)) > lp->epsint) return 0;
  }
  REAL level = (lp->rhs[0] - lp->bb_workOF) / d;
  if (level <= 0)
    report(lp, SEVERE,
           "rcfbound_BB: A negative bound fixing level was encountered after node %.0f\n",
           (double)lp->total_nodes);
  if (!(level < range + lp->epsint)) return 0;
  int code = atlower ? 1 : 2;
  REAL bound = atlower ? BB->lower_bounds[varno] + level : BB->upper_bounds[varno] - level;
  if (isINT && atlower) {
    // The bound of an integer column may itself be fractional: the new bound
    // is the last integer value within reach, and a negative level means
    // that no integer value is.
    bound = scaled_floor(lp, varno, unscaled_value(lp, bound, varno) + lp->epsb, 1);
    level = bound - BB->lower_bounds[varno];
  } else if (isINT) {
    const REAL u = unscaled_value(lp, level, varno) + lp->epsb;
    level = scaled_ceil(lp, varno, u, 1);
    bound = BB->upper_bounds[varno] - level;
  }
  if (level < -lp->epsb && isfeasible != nullptr)
    *isfeasible = FALSE;
  else if (std::fabs(level) < lp->epsb)
    code = -code;
  if (std::fabs(bound) < lp->epsb) bound = 0;
  if (newbound != nullptr) *newbound = bound;
  return code;
}

REAL probe_BB(bbnode *BB) {
  lpmodel *lp = BB->model;
  // Infinity is the answer while there is no solution, and also as soon as a bound needed for the
  // sum is infinite.
  if (lp->solutioncount == 0 || lp->work_solution == nullptr) return lp->infinity;
  REAL sum = 0;
  for (int j = 1; j <= lp->columns; j++) {
    if (!(lp->var_type[j] & ISINTEGER)) continue;
    const int k = lp->rows + j;
    const REAL c = lp->obj != nullptr ? lp->obj[j] : lp->orig_obj[j];
    const REAL bound = c >= 0 ? BB->upper_bounds[k] : BB->lower_bounds[k];
    if (is_infinite_value(lp, bound)) return lp->infinity;
    sum += c >= 0 ? c * (bound - lp->work_solution[k]) : c * (lp->work_solution[k] - bound);
  }
  return sum;
}

bbnode *findself_BB(bbnode *BB) {
  // The search starts at the parent, so the node never finds itself. Sharing either the kind or
  // the variable is enough, and the nearest such ancestor wins.
  for (bbnode *p = BB->parent; p != nullptr; p = p->parent)
    if (p->branch_kind == BB->branch_kind || p->branch_var == BB->branch_var) return p;
  return nullptr;
}

int presolve_BB(bbnode *) {
  return 0;
}
MYBOOL initcuts_BB(lpmodel *) {
  return TRUE;
}
int updatecuts_BB(lpmodel *) {
  return FALSE;
}
MYBOOL pre_BB(lpmodel *) {
  return TRUE;
}
MYBOOL post_BB(lpmodel *) {
  return TRUE;
}
MYBOOL freecuts_BB(lpmodel *lp) {
  if (lp != nullptr) release(lp, &lp->cut_work);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The search.
// ---------------------------------------------------------------------------

namespace {

// The branch set up at a node lies inside the LP its parent solved last; once
// an improved solution leaves that LP's objective without the required step,
// the branch holds nothing better and its LP need not be solved.
bool parent_bound_fathoms(lpmodel *lp, const bbnode *BB) {
  const bbnode *parent = BB->parent;
  return lp->solutioncount > 0 && !lp->bb_break && parent != nullptr && BB->branch_var > 0 &&
         !is_infinite_value(lp, parent->node_objective) &&
         !may_beat_incumbent(lp, parent->node_objective);
}

}  // namespace

int run_BB(lpmodel *lp) {
  const int prevsolutions = lp->solutioncount;
  const int levels = std::max(1, 2 * MIP_count(lp));
  lp->upper_ladder = createUndoLadder(lp, lp->columns, levels);
  lp->lower_ladder = createUndoLadder(lp, lp->columns, levels);
  if (lp->upper_ladder == nullptr || lp->lower_ladder == nullptr) {
    freeUndoLadder(&lp->upper_ladder);
    freeUndoLadder(&lp->lower_ladder);
    lp->status = SOLVE_NO_MEMORY;
    return SOLVE_NO_MEMORY;
  }

  int status = lp->status;
  bool stopped_early = false;  // a break left branches that were never solved
  // A time-out or abort noticed by the polls of push_BB / nextbranch_BB
  // (which only answer "no branch") stays in lp->status until the next node
  // LP; it is kept here so that the unwinding search cannot pass for a
  // completed one. 0 while nothing stopped the search.
  int stop_status = 0;
  // A node the depth limit or the branching guard did not branch on may hold
  // better solutions: the search then proves neither optimality nor
  // infeasibility.
  bool truncated = false;
  auto note_stop = [&]() {
    if (lp->status == SOLVE_TIMEOUT || lp->status == SOLVE_USER_ABORT) stop_status = lp->status;
  };
  bbnode *node = push_BB(lp, nullptr, 0, BB_REAL, 0);
  note_stop();
  if (node == nullptr && stop_status == 0) status = SOLVE_NO_MEMORY;
  lp->rootbounds = node;
  while (lp->bb_level > 0) {
    if (parent_bound_fathoms(lp, node)) {
      // Counted as done, so that the next branch undoes what this one set up.
      node->branches_done++;
      status = SOLVE_FATHOMED;
    } else {
      status = solve_BB(node);
    }
    int var = 0, kind = 0, count = 0;
    node->left_unbranched = FALSE;
    if (status == SOLVE_OPTIMAL && findnode_BB(node, &var, &kind, &count)) {
      bbnode *child = push_BB(lp, node, var, kind, count);
      if (child == nullptr) {
        lp->bb_break = TRUE;  // out of memory: unwind with what was found
      } else if (child != node) {
        node = child;
        continue;
      }
      // A child without branches fathoms the current branch of its parent:
      // solving that branch again would choose the same child. A child
      // refused by a stop leaves its branches unexplored.
      note_stop();
      if (stop_status != 0) stopped_early = true;
    }
    if (node->left_unbranched) truncated = true;
    while (lp->bb_level > 0) {
      if (nextbranch_BB(node)) break;
      note_stop();
      if ((lp->bb_break == TRUE || stop_status != 0) && !stopped_early)
        stopped_early = branches_remain(node);
      node = pop_BB(node);
    }
  }

  freeUndoLadder(&lp->upper_ladder);
  freeUndoLadder(&lp->lower_ladder);

  if (lp->solutioncount <= prevsolutions) {
    // No solution: a stopped search ends with the stop's status; one that
    // ran out of nodes found the model infeasible.
    if (stop_status != 0)
      status = stop_status;
    else if (truncated && (status == SOLVE_OPTIMAL || status == SOLVE_INFEASIBLE))
      status = SOLVE_BB_NOFEASIBLE;
    else if (status == SOLVE_OPTIMAL && MIP_count(lp) > 0)
      status = SOLVE_INFEASIBLE;
    lp->status = status;
    return status;
  }
  if (status == SOLVE_USER_ABORT || status == SOLVE_TIMEOUT || status == SOLVE_BB_BREAK ||
      ((stopped_early || truncated) && !incumbent_is_proven(lp)))
    status = SOLVE_SUBOPTIMAL;
  else
    status = SOLVE_OPTIMAL;
  lp->status = status;
  return status;
}
