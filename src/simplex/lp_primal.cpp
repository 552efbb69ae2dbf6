// lp_primal.cpp - the objective in force, the phase-1 artificial columns and the primal simplex loop.
#include "simplex/lp_primal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_varmap.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "simplex/lp_pricePSE.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "simplex/lp_stallmonitor.h"
#include "support/lp_utils.h"

#ifndef MSG_LPFEASIBLE
#define MSG_LPFEASIBLE 8
#endif

// ---------------------------------------------------------------------------
// The objective in force.
// ---------------------------------------------------------------------------

MYBOOL modifyOF1(lpmodel *lp, int varnr, REAL *ofValue, REAL mult) {
  MYBOOL accept = TRUE;
  const int artificials = std::abs(lp->P1extraDim);

  if ((lp->simplex_mode & SIMPLEX_Phase1_PRIMAL) != 0 && artificials != 0) {
    // Primal phase 1 prices the sum of the artificials; the true objective
    // only enters scaled down by big_m, and not at all while big_m is 0.
    if (varnr > lp->total - artificials) {
      if (mult == 0) accept = FALSE;
    } else if (mult == 0 || lp->big_m == 0) {
      accept = FALSE;
    } else {
      *ofValue /= lp->big_m;
    }
  } else if ((lp->simplex_mode & SIMPLEX_Phase1_DUAL) != 0 && varnr > lp->rows) {
    // Offset form of dual phase 1: every cost is shifted by the offset so that
    // the starting basis is dual feasible for the shifted objective.
    if (lp->P1extraVal != 0 && lp->orig_obj[varnr - lp->rows] > 0)
      *ofValue = 0;
    else
      *ofValue -= lp->P1extraVal;
  }

  if (accept) {
    *ofValue *= mult;
    if (std::fabs(*ofValue) < lp->epsmachine) {
      *ofValue = 0;
      accept = FALSE;
    }
  } else {
    *ofValue = 0;
  }
  return accept;
}

REAL get_OF_active(lpmodel *lp, int varnr, REAL mult) {
  const int colnr = varnr - lp->rows;
  if (colnr <= 0 || varnr > lp->total) {
    report(lp, SEVERE, "get_OF_active: Invalid column index %d\n", colnr);
    return 0;
  }
  if (lp->obj != nullptr) return mult * lp->obj[colnr];
  REAL holdOF = lp->orig_obj[colnr];
  modifyOF1(lp, varnr, &holdOF, mult);
  return holdOF;
}

void set_OF_p1extra(lpmodel *lp, REAL p1extra) {
  if (lp->trace)
    report(lp, DETAILED, "set_OF_p1extra: Set dual objective offset to %g at iter %.0f.\n", p1extra,
           (double)(lp->total_iter + lp->current_iter));
  lp->P1extraVal = p1extra;
  if (lp->obj == nullptr && !allocREAL(lp, &lp->obj, lp->columns_alloc + 1, ALLOC_CLEAR)) return;
  lp->obj[0] = 0;
  for (int j = 1; j <= lp->columns; j++) {
    REAL value = lp->orig_obj[j];
    modifyOF1(lp, lp->rows + j, &value, 1.0);
    lp->obj[j] = value;
  }
}

void unset_OF_p1extra(lpmodel *lp) {
  lp->P1extraVal = 0;
  if (lp->obj != nullptr) allocFREE(lp, &lp->obj);
}

void set_OF_override(lpmodel *lp, const REAL *ofVector) {
  if (ofVector == nullptr) {
    if (lp->obj != nullptr) allocFREE(lp, &lp->obj);
    return;
  }
  if (lp->obj == nullptr && !allocREAL(lp, &lp->obj, lp->columns_alloc + 1, ALLOC_CLEAR)) return;
  for (int j = 1; j <= lp->columns; j++) lp->obj[j] = ofVector[j];
}

MYBOOL isP1extra(lpmodel *lp) { return (MYBOOL)(lp->P1extraDim != 0 || lp->P1extraVal != 0); }

MYBOOL feasiblePhase1(lpmodel *lp, REAL epsvalue) {
  return (MYBOOL)(std::fabs(lp->rhs[0] - lp->orig_rhs[0]) < epsvalue);
}

// ---------------------------------------------------------------------------
// Artificial columns of primal phase 1.
// ---------------------------------------------------------------------------

namespace {

constexpr int ITER_MINOR = 2;     // performiteration's result after a bound flip
constexpr int MAX_REJECTED = 10;  // rejected-pivot list capacity (entries 1..10)
constexpr int MINOR_RECOMPUTE = 60;  // bound flips tolerated before a fresh basic solve
// Phase 1 restarts from the slack basis in one primloop call, taken when
// phase 1 ends on a basis that violates the bounds of the phase-1 problem.
constexpr int MAX_PHASE1_RESTARTS = 1;

inline int artificial_count(const lpmodel *lp) { return std::abs(lp->P1extraDim); }

inline MYBOOL is_artificial(const lpmodel *lp, int varnr) {
  return (MYBOOL)(varnr > lp->total - artificial_count(lp) && varnr <= lp->total);
}

inline double total_iterations(const lpmodel *lp) {
  return (double)(lp->total_iter + lp->current_iter);
}

// Basis position whose basic variable an artificial for row `rownr` replaces:
// the position of the row's slack (coefficient 1), else the first position
// holding a structural, non-artificial column with an entry in that row.
// *coef receives that coefficient. 0 when there is none.
int artificial_replacement(lpmodel *lp, int rownr, REAL *coef) {
  for (int i = 1; i <= lp->rows; i++)
    if (lp->basis_list[i] == rownr) {
      *coef = 1;
      return i;
    }
  for (int i = 1; i <= lp->rows; i++) {
    const int var = lp->basis_list[i];
    if (var <= lp->rows || is_artificial(lp, var)) continue;
    const REAL a = mat_getitem(lp->matrix, rownr, var - lp->rows);
    if (a != 0) {
      *coef = a;
      return i;
    }
  }
  return 0;
}

// Appends the artificial column of row `rownr` and makes it basic at basis
// position `pos`. The column is given in the caller's form (add_columnex
// applies the internal signs), with scaling switched off so that it holds
// exactly +-1.
MYBOOL append_artificial(lpmodel *lp, int rownr, int pos, REAL coef, REAL *nzarray,
                         int *idxarray) {
  REAL values[2];
  int index[2];
  REAL *val = nzarray != nullptr ? nzarray : values;
  int *idx = idxarray != nullptr ? idxarray : index;
  const REAL sign = (lp->rhs[rownr] / coef >= 0) ? 1.0 : -1.0;
  idx[0] = 0;
  val[0] = is_chsign(lp, 0) ? -1.0 : 1.0;
  idx[1] = rownr;
  val[1] = sign * (is_chsign(lp, rownr) ? -1.0 : 1.0);

  const MYBOOL scaled = lp->scaling_used;
  lp->scaling_used = FALSE;
  const MYBOOL added = add_columnex(lp, 2, val, idx);
  lp->scaling_used = scaled;
  if (!added) return FALSE;
  set_basisvar(lp, pos, lp->total);
  lp->P1extraDim++;
  return TRUE;
}

}  // namespace

MYBOOL add_artificial(lpmodel *lp, int forrownr, REAL *nzarray, int *idxarray) {
  if (forrownr < 1 || forrownr > lp->rows) return FALSE;
  if (isBasisVarFeasible(lp, lp->epspivot, forrownr)) return FALSE;
  REAL coef = 1;
  const int pos = artificial_replacement(lp, forrownr, &coef);
  if (pos == 0) {
    report(lp, CRITICAL, "add_artificial: Could not find replacement basis variable for row %d\n",
           forrownr);
    lp->basis_valid = FALSE;
    return FALSE;
  }
  return append_artificial(lp, forrownr, pos, coef, nzarray, idxarray);
}

int get_artificialRow(lpmodel *lp, int colnr) {
  if (colnr <= lp->columns - artificial_count(lp) || colnr > lp->columns) {
    report(lp, SEVERE, "get_artificialRow: Invalid column index %d\n", colnr);
    return 0;
  }
  sparsematrix *mat = lp->matrix;
  const int first = mat->col_ends[colnr - 1];
  if (mat->col_ends[colnr] - first != 1) {
    report(lp, SEVERE, "get_artificialRow: Invalid column non-zero count\n");
    return 0;
  }
  return mat->elem_row[first];
}

int findAnti_artificial(lpmodel *lp, int colnr) {
  if (artificial_count(lp) == 0 || colnr > lp->rows || colnr < 1 || !lp->is_basic[colnr])
    return 0;
  for (int i = 1; i <= lp->rows; i++) {
    const int var = lp->basis_list[i];
    if (var > lp->total - artificial_count(lp) && lp->rhs[i] == 0 &&
        get_artificialRow(lp, var - lp->rows) == colnr)
      return i;
  }
  return 0;
}

int findBasicArtificial(lpmodel *lp, int before) {
  if (artificial_count(lp) == 0) return 0;
  if (before <= 0 || before > lp->rows + 1) before = lp->rows + 1;
  for (int i = before - 1; i >= 1; i--)
    if (is_artificial(lp, lp->basis_list[i])) return i;
  return 0;
}

void eliminate_artificials(lpmodel *lp, REAL *prow) {
  for (int i = 1; i <= lp->rows && artificial_count(lp) > 0; i++) {
    const int var = lp->basis_list[i];
    if (!is_artificial(lp, var)) continue;
    const int rownr = get_artificialRow(lp, var - lp->rows);
    int repl = find_rowReplacement(lp, rownr, prow, nullptr);
    if (repl <= 0 && rownr > 0 && !lp->is_basic[rownr])
      repl = rownr;  // no replacement: the row's own slack takes the position
    if (repl > 0) {
      set_basisvar(lp, i, repl);
      // A basic variable is flagged at its lower bound: the factorization
      // takes the column of one flagged at its upper bound negated.
      lp->is_lower[repl] = TRUE;
    }
    lp->is_lower[var] = TRUE;
    del_column(lp, var - lp->rows);
    lp->P1extraDim--;
  }
  // Artificials that left the basis on the way (a singular refactorization
  // moves them out) are the last columns: they go too, or they would stay in
  // the caller's model after the solve.
  for (int k = artificial_count(lp); k > 0; k--) del_column(lp, lp->columns);
  lp->P1extraDim = 0;
  set_action(&lp->pending_actions, PENDING_REINVERT);
}

void clear_artificials(lpmodel *lp) {
  int remaining = artificial_count(lp);
  // Put the row's slack back wherever an artificial is basic.
  for (int i = 1; i <= lp->rows && remaining > 0; i++) {
    const int var = lp->basis_list[i];
    if (!is_artificial(lp, var)) continue;
    const int rownr = get_artificialRow(lp, var - lp->rows);
    if (rownr < 1 || lp->is_basic[rownr]) continue;
    set_basisvar(lp, i, rownr);
    lp->is_lower[rownr] = TRUE;
    lp->is_lower[var] = TRUE;
    remaining--;
  }
  if (findBasicArtificial(lp, 0) != 0)
    report(lp, SEVERE, "clear_artificials: Unable to clear all basic artificial variables\n");
  // The artificials are the last columns: delete them from the end.
  for (int k = artificial_count(lp); k > 0; k--) del_column(lp, lp->columns);
  lp->P1extraDim = 0;
  set_action(&lp->pending_actions, PENDING_REINVERT);
}

// ---------------------------------------------------------------------------
// The primal simplex loop.
// ---------------------------------------------------------------------------

namespace {

// Vectors and state of one primloop call. The destructor is the loop's only
// exit path: whatever way the loop ends, the artificials leave the model, the
// stall monitor is detached (restoring the pivoting word it saved) and every
// vector is released.
struct PrimalLoop {
  lpmodel *lp;
  REAL *prow = nullptr;  // total + 1: work vector of the artificial clean-up
  REAL *pcol = nullptr;  // rows + 1: the entering column B^-1 a_q
  bool monitor_owned = false;

  explicit PrimalLoop(lpmodel *model) : lp(model) {}
  PrimalLoop(const PrimalLoop &) = delete;
  PrimalLoop &operator=(const PrimalLoop &) = delete;

  ~PrimalLoop() {
    if (lp->P1extraDim != 0) {
      clear_artificials(lp);
      if (lp->status != SOLVE_OPTIMAL) restore_basis(lp);
      if (lp->obj != nullptr) set_OF_p1extra(lp, 0);
      invert(lp, TRUE, TRUE);
      // The rebase that restore_basis asks for is done: the bounds are
      // zero-based already and the refactorization recomputed the basic
      // values from them. Left pending, it would keep the dual values from
      // being computed after the solve.
      if (lp->upbo_zerobased) clear_action(&lp->pending_actions, PENDING_REBASE);
      // Model variables only now: valid again even when a row found no
      // position for its artificial.
      if (verify_basis(lp)) lp->basis_valid = TRUE;
    }
    if (!verify_basis(lp))
      report(lp, SEVERE, "primloop: Invalid basis detected due to internal error\n");
    // A MIP whose phase 1 ran primal switches to the dual phase 1 for the
    // remaining nodes (before any node has been processed).
    if (lp->bb_totalnodes == 0 && MIP_count(lp) > 0 &&
        (lp->simplex_strategy & SIMPLEX_Phase1_DUAL) == 0) {
      lp->simplex_strategy &= ~SIMPLEX_Phase1_PRIMAL;
      lp->simplex_strategy |= SIMPLEX_Phase1_DUAL;
    }
    if (monitor_owned) stallMonitor_finish(lp);
    if (lp->price_candidates != nullptr) multi_free(&lp->price_candidates);
    if (prow != nullptr) allocFREE(lp, &prow);
    if (pcol != nullptr) allocFREE(lp, &pcol);
    if (lp->reduced_cost_work != nullptr) allocFREE(lp, &lp->reduced_cost_work);
  }
};

// Adds an artificial column for every basis position that is infeasible
// (tolerance epspivot) under the current basic solution.
void add_all_artificials(lpmodel *lp) {
  for (int i = 1; i <= lp->rows; i++) {
    if (isBasisVarFeasible(lp, lp->epspivot, i)) continue;
    REAL coef = 1;
    const int pos = artificial_replacement(lp, i, &coef);
    if (pos == 0) {
      report(lp, CRITICAL, "add_artificial: Could not find replacement basis variable for row %d\n",
             i);
      lp->basis_valid = FALSE;
      continue;
    }
    append_artificial(lp, i, pos, coef, nullptr, nullptr);
  }
}

// Removes the artificials once phase 1 has reached its base value: each basic
// artificial gives its position back to its row's slack, or, when that slack is
// basic already, the row is redundant and is deleted.
void drop_phase1_artificials(lpmodel *lp, REAL *prow) {
  if (lp->bb_level > 0 || MIP_count(lp) > 0) {
    eliminate_artificials(lp, prow);
    lp->basis_valid = TRUE;  // as below: model variables only now
    return;
  }
  while (artificial_count(lp) > 0) {
    const int pos = findBasicArtificial(lp, 0);
    if (pos == 0) {
      report(lp, SEVERE, "primloop: Could not find redundant artificial.\n");
      break;
    }
    const int var = lp->basis_list[pos];
    const int rownr = get_artificialRow(lp, var - lp->rows);
    const int colnr = var - lp->rows;
    if (rownr < 1) break;
    if (!lp->is_basic[rownr]) {
      set_basisvar(lp, pos, rownr);
      lp->is_lower[rownr] = TRUE;
      lp->is_lower[var] = TRUE;
      del_column(lp, colnr);
    } else {
      // The column goes first: once the row is gone the artificial has no entry.
      del_column(lp, colnr);
      del_constraint(lp, rownr);
    }
    lp->P1extraDim--;
  }
  if (artificial_count(lp) > 0) {
    // Whatever could not be matched goes without replacement.
    for (int k = artificial_count(lp); k > 0; k--) del_column(lp, lp->columns);
  }
  lp->P1extraDim = 0;
  lp->basis_valid = TRUE;
}

// Sets phase 1 up on the current basis: artificials for the infeasible rows
// and their objective, the pricer and fresh factors. FALSE when the basis is
// feasible within epspivot (no artificial needed; the mode is then phase 2)
// or the work vectors cannot be had (*ok false).
bool start_phase1(lpmodel *lp, bool *ok) {
  *ok = true;
  lp->simplex_mode = SIMPLEX_Phase1_PRIMAL;
  if (!verify_basis(lp)) report(lp, SEVERE, "primloop: No valid basis for artificial variables\n");
  add_all_artificials(lp);
  const bool artificials = lp->P1extraDim != 0;
  if (!artificials) {
    // Every row is feasible within epspivot: there is no phase 1 to run.
    lp->simplex_mode = SIMPLEX_Phase2_PRIMAL;
  } else {
    if (!allocREAL(lp, &lp->drow, lp->total + 1, ALLOC_RESIZE) ||
        !allocINT(lp, &lp->nzdrow, lp->total + 1, ALLOC_RESIZE) || !mat_validate(lp->matrix)) {
      *ok = false;
      return false;
    }
    lp->nzdrow[0] = 0;
    set_OF_p1extra(lp, 0);
  }
  if (lp->trace) report(lp, DETAILED, "P1extraDim count = %d\n", lp->P1extraDim);
  simplexPricer(lp, FALSE);
  invert(lp, TRUE, TRUE);
  return artificials;
}

inline void reject_pivot(lpmodel *lp, int item) {
  if (lp->rejectpivot[0] < MAX_REJECTED) lp->rejectpivot[++lp->rejectpivot[0]] = item;
}

inline void msg_callback(lpmodel *lp, int code) {
  if (lp->usermessage != nullptr && (lp->msgmask & code) != 0)
    lp->usermessage(lp, lp->msghandle, code);
}

}  // namespace

MYBOOL primloop(lpmodel *lp, MYBOOL primalfeasible) {
  if (lp->trace)
    report(lp, DETAILED, "Entered primal simplex algorithm with feasibility %s\n",
           primalfeasible ? "TRUE" : "FALSE");
  lp->P1extraDim = 0;

  PrimalLoop loop(lp);

  // A caller's "feasible" rests on basic values that may predate the last
  // refactorization (a hand-over from the dual loop, for one). Phase 2 on an
  // infeasible basis walks away from the bounds it should respect, so the
  // claim is checked against values solved afresh; rows violated beyond the
  // artificial tolerance get artificials as for any infeasible start.
  if (primalfeasible) {
    if (is_action(lp->pending_actions, PENDING_REINVERT))
      invert(lp, TRUE, TRUE);
    else if (is_action(lp->pending_actions, PENDING_RECOMPUTE))
      recompute_solution(lp, BOUNDS_ZEROBASED);
    if (!isPrimalFeasible(lp, lp->epspivot, nullptr)) primalfeasible = FALSE;
  }

  // Phase 1 with artificials for an infeasible starting basis.
  if (!primalfeasible) {
    bool ok = true;
    if (!start_phase1(lp, &ok)) {
      if (!ok) return FALSE;
      primalfeasible = TRUE;
    }
  } else {
    lp->simplex_mode = SIMPLEX_Phase2_PRIMAL;
    restartPricer(lp, FALSE);
  }

  if (!allocREAL(lp, &lp->reduced_cost_work, lp->rows + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &loop.prow, lp->total + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &loop.pcol, lp->rows + 1, ALLOC_CLEAR))
    return FALSE;
  if (is_piv_mode(lp, PRICE_MULTIPLE) && lp->multiblockdiv > 1) {
    lp->price_candidates = multi_create(lp, FALSE);
    if (lp->price_candidates == nullptr ||
        !multi_resize(lp->price_candidates, lp->total / lp->multiblockdiv, 2, FALSE, TRUE))
      return FALSE;
  }

  lp->status = SOLVE_RUNNING;
  if (!stallMonitor_attach(lp, FALSE, "primloop")) return FALSE;
  loop.monitor_owned = true;
  lp->rejectpivot[0] = 0;

  MYBOOL result = TRUE;
  int rownr = 0, colnr = 0, lastnr = 0;
  int minit = 0;         // kind of the last iteration: 0 major, 2 bound flip / retry
  int minitcount = 0;    // bound flips since the basic values were last solved afresh
  MYBOOL forceoutEQ = AUTOMATIC;
  MYBOOL forceRefact = FALSE;
  MYBOOL triedRefact = FALSE;
  MYBOOL phaseDone = primalfeasible;
  bool skipPricing = false;
  // Columns on the rejected list that were set aside only because their step
  // would be degenerate (ANTIDEGEN_COLUMNCHECK), and whether the next entering
  // column is to be taken even so.
  int degenRejects = 0;
  bool acceptDegenerate = false;
  int restarts = 0;  // phase-1 restarts from the slack basis
  REAL *pcol = loop.pcol;
  cycle_guard guard;
  cycle_guard_init(lp, &guard);

  // Phase 1 again from the slack basis, whose factors are exact: the basis
  // phase 1 ended on cannot be trusted (see below). FALSE when the work
  // vectors cannot be had.
  auto restart_phase1 = [&]() -> bool {
    restarts++;
    report(lp, DETAILED,
           "primloop: Phase 1 ended on a basis outside its bounds at iter %10.0f; "
           "restarting it from the slack basis.\n",
           total_iterations(lp));
    default_basis(lp);
    // The bounds are zero-based already; a rebase left pending would shift
    // them a second time and keeps the dual values from being computed.
    clear_action(&lp->pending_actions, PENDING_REBASE);
    if (lp->P1extraDim != 0) clear_artificials(lp);  // all nonbasic now: the columns go
    // The true costs, for a slack basis that turns out feasible; phase 1
    // replaces them when it needs artificials.
    lp->simplex_mode = SIMPLEX_Phase2_PRIMAL;
    set_OF_p1extra(lp, 0);
    invert(lp, TRUE, TRUE);
    bool ok = true;
    phaseDone = start_phase1(lp, &ok) ? FALSE : TRUE;
    if (!ok || !allocREAL(lp, &loop.prow, lp->total + 1, ALLOC_RESIZE)) return false;
    stallMonitor_reset(lp);
    cycle_guard_init(lp, &guard);
    lp->rejectpivot[0] = 0;
    degenRejects = 0;
    lp->status = SOLVE_RUNNING;
    minit = 0;
    minitcount = 0;
    forceRefact = FALSE;
    triedRefact = FALSE;
    return true;
  };

  // An improving column that no row blocks. The phase-1 problem is bounded
  // below (a sum of artificials), so in phase 1 such a ray is an artefact of
  // lost accuracy, not a proof: the loop fails instead of calling the model
  // unbounded.
  auto unbounded_verdict = [&]() {
    const bool phase1 = !phaseDone || isP1extra(lp);
    lp->status = phase1 ? SOLVE_NUMERIC_FAILURE : SOLVE_UNBOUNDED;
    if ((lp->trace && lp->bb_totalnodes == 0) || (lp->bb_trace && lp->bb_totalnodes > 0)) {
      if (phase1)
        report(lp, DETAILED,
               "primloop: Unbounded ray in phase 1 at iter %.0f; numerical failure.\n",
               total_iterations(lp));
      else
        report(lp, DETAILED, "The model is primal unbounded.\n");
    }
  };

  // Step 3 of the pass: no entering column. Ends phase 1, proves
  // infeasibility, or checks that the optimum is still primal feasible.
  auto no_entering_column = [&]() {
    if (!phaseDone || isP1extra(lp)) {
      // Phase 1 has an answer only over a basis within the bounds of its own
      // problem, artificials included. A basis outside them (one that a
      // singular refactorization repaired with slacks, say) has reduced costs
      // and an objective that tell nothing about the model: phase 1 starts
      // again from the slack basis. Such a basis, and an infeasibility
      // verdict, are judged on fresh factors only.
      const bool reached = feasiblePhase1(lp, lp->epspivot);
      const bool inside = isPrimalFeasible(lp, lp->epssolution, nullptr);
      if ((!reached || !inside) && refactRecent(lp) != AUTOMATIC) {
        minit = 0;
        lp->status = SOLVE_RUNNING;
        set_action(&lp->pending_actions, PENDING_REINVERT);
        forceRefact = TRUE;
      } else if (!inside && restarts < MAX_PHASE1_RESTARTS) {
        if (!restart_phase1()) {
          lp->status = SOLVE_NUMERIC_FAILURE;
          result = FALSE;
        }
      } else if (reached) {
        lp->status = SOLVE_RUNNING;
        if (lp->bb_totalnodes == 0) {
          report(lp, NORMAL, "Found feasibility by primal simplex after  %10.0f iter.\n",
                 total_iterations(lp));
          msg_callback(lp, MSG_LPFEASIBLE);
        }
        lp->simplex_mode = SIMPLEX_Phase2_PRIMAL;
        drop_phase1_artificials(lp, loop.prow);
        set_OF_p1extra(lp, 0);
        set_action(&lp->pending_actions, PENDING_REINVERT);
        forceRefact = TRUE;
        phaseDone = TRUE;
      } else {
        minit = 0;
        lp->status = SOLVE_INFEASIBLE;
        if (lp->trace)
          report(lp, NORMAL, "Model infeasible by primal simplex at iter   %10.0f.\n",
                 total_iterations(lp));
      }
    }
    if (lp->status == SOLVE_OPTIMAL &&
        (lp->bb_level < 2 || (lp->improve & IMPROVE_BBSIMPLEX) != 0)) {
      set_action(&lp->piv_strategy, PRICE_FULLSCAN);
      const int infeasible = rowdual(lp, lp->rhs, FALSE, FALSE, nullptr);
      clear_action(&lp->piv_strategy, PRICE_FULLSCAN);
      if (infeasible > 0) {
        lp->status = SOLVE_LOST_FEASIBILITY;
        if (lp->bb_totalnodes == 0)
          report(lp, DETAILED,
                 "primloop: Lost primal feasibility at iter  %10.0f: will try to recover.\n",
                 total_iterations(lp));
      }
    }
  };

  while (lp->status == SOLVE_RUNNING && !simplex_userabort(lp, -1)) {
    clear_action(&lp->pending_actions, PENDING_REINVERT | PENDING_ITERATE);

    const int stallres = stallMonitor_check(lp, rownr, colnr, lastnr, minit,
                                            (MYBOOL)(lp->P1extraDim == 0), &forceoutEQ);
    if (stallres == 0) break;

    REAL xviolated = 0, cviolated = 0;
    int candidatecount = 0;
    colnr = 0;
    if (!skipPricing) {
      const int blocks = partial_countBlocks(lp, FALSE);
      for (int k = 1;; k++) {
        // After a bound flip the reduced costs of the current block are
        // still good; a block stepped to has none computed yet.
        colnr = colprim(lp, lp->drow, lp->nzdrow, (MYBOOL)(minit == ITER_MINOR && k == 1), k,
                        &candidatecount, TRUE, &xviolated);
        if (colnr > 0 || k >= blocks) break;
        partial_blockStep(lp, FALSE);
      }
      if (colnr == 0) lp->status = SOLVE_OPTIMAL;
      if (lp->rejectpivot[0] > 0) minit = 0;
      if (is_action(lp->pending_actions, PENDING_REINVERT)) forceRefact = TRUE;
    } else {
      lp->status = SOLVE_RUNNING;
    }

    rownr = 0;
    if (colnr == 0 && !skipPricing && refactRecent(lp) != AUTOMATIC) {
      // Every verdict (optimal, unbounded, infeasible, end of phase 1) rests
      // on values solved on fresh factors: refactorize, recompute the basic
      // values and price again. A pass right after a refactorization takes
      // the verdict.
      lp->status = SOLVE_RUNNING;
      lp->rejectpivot[0] = 0;
      degenRejects = 0;
      minit = 0;
      set_action(&lp->pending_actions, PENDING_REINVERT);
      forceRefact = TRUE;
      goto refactorize;
    }
    if (colnr == 0) {
      if (!skipPricing && lp->rejectpivot[0] > 0 && degenRejects > 0) {
        // Candidates were set aside for degeneracy alone and nothing better
        // is left: that says nothing about unboundedness. Take one of them.
        lp->rejectpivot[0] = 0;
        degenRejects = 0;
        acceptDegenerate = true;
        lp->status = SOLVE_RUNNING;
        minit = ITER_MINOR;
        continue;
      }
      if (!skipPricing && lp->rejectpivot[0] > 0) {
        unbounded_verdict();
        lp->rejectpivot[0] = 0;
        result = FALSE;
        break;
      }
      skipPricing = false;
      no_entering_column();
    } else {
      fsolve(lp, colnr, pcol, nullptr, lp->epsmachine, 1.0, TRUE);

      const bool checkDegenerate = !acceptDegenerate;
      acceptDegenerate = false;
      if ((lp->anti_degen & ANTIDEGEN_COLUMNCHECK) != 0 && checkDegenerate &&
          !check_degeneracy(lp, pcol, nullptr)) {
        if (lp->rejectpivot[0] <= 2) {
          reject_pivot(lp, colnr);
          degenRejects++;
          report(lp, DETAILED, "Entering column %d found to be non-improving due to degeneracy.\n",
                 colnr);
          minit = ITER_MINOR;
          continue;
        }
        lp->rejectpivot[0] = 0;
        degenRejects = 0;
        report(lp, DETAILED, "Gave up trying to find a strictly improving entering column.\n");
      }

      // Primal ratio test. rowprim flips a boxed entering variable without a
      // limiting row to its other bound itself and then gives 0.
      LREAL theta = lp->drow[colnr];
      const MYBOOL waslower = lp->is_lower[colnr];
      rownr = rowprim(lp, colnr, &theta, pcol, nullptr, forceoutEQ, &cviolated);
      if (rownr > 0 && xviolated + cviolated < lp->epspivot) {
        if (lp->bb_totalnodes == 0 || lp->bb_trace)
          report(lp, DETAILED, "primloop: Assuming convergence with reduced accuracy %g.\n",
                 std::max(xviolated, cviolated));
        rownr = 0;
        colnr = 0;
        lp->status = SOLVE_OPTIMAL;
        no_entering_column();
        goto refactorize;
      }
      if (rownr == 0 && lp->P1extraDim > 0 && colnr <= lp->rows)
        rownr = findAnti_artificial(lp, colnr);

      if (rownr > 0) {
        lp->rejectpivot[0] = 0;
        degenRejects = 0;
        set_action(&lp->pending_actions, PENDING_ITERATE);
        if (!lp->obj_in_basis) pcol[0] = lp->is_lower[colnr] ? lp->drow[colnr] : -lp->drow[colnr];
        lp->bfp->bfp_prepareupdate(lp, rownr, colnr, pcol);
      } else if (lp->is_lower[colnr] != waslower) {
        // The bound flip made by the ratio test is a minor iteration.
        lp->current_iter++;
        lp->current_bswap++;
        minitcount++;
        minit = ITER_MINOR;
        continue;
      } else if (lp->rejectpivot[0] < MAX_REJECTED) {
        reject_pivot(lp, colnr);
        report(lp, DETAILED, "...trying to recover via another pivot column.\n");
        minit = ITER_MINOR;
        continue;
      } else if (refactRecent(lp) != FALSE || triedRefact) {
        unbounded_verdict();
        result = FALSE;
        break;
      } else {
        set_action(&lp->pending_actions, PENDING_REINVERT);
        triedRefact = TRUE;
      }

      if (is_action(lp->pending_actions, PENDING_ITERATE)) {
        lastnr = lp->basis_list[rownr];
        if (refactRecent(lp) == AUTOMATIC) {
          minitcount = 0;
        } else if (minitcount > MINOR_RECOMPUTE) {
          recompute_solution(lp, BOUNDS_ZEROBASED);
          minitcount = 0;
        }
        minit = performiteration(lp, rownr, colnr, theta, TRUE, (MYBOOL)(stallres != 2), nullptr,
                                 nullptr);
        if (minit != 0)
          minitcount++;
        else
          cycle_guard_check(lp, &guard, "primloop");
        if (lp->status == SOLVE_USER_ABORT || lp->status == SOLVE_TIMEOUT) break;
        if (minit == 0 && lp->status == SOLVE_RUNNING && is_artificial(lp, lastnr) &&
            lp->P1extraDim > 0) {
          if (lp->is_basic[lastnr] || !lp->is_basic[colnr])
            report(lp, SEVERE, "primloop: Invalid basis indicator for variable %d at iter %10.0f.\n",
                   lastnr, total_iterations(lp));
          del_column(lp, lastnr - lp->rows);
          lp->P1extraDim--;
          if (lp->P1extraDim == 0) {
            // The last artificial has left: the basis holds model variables
            // only, also when a row found no position for its artificial and
            // the basis was marked invalid for it.
            lp->basis_valid = TRUE;
            stallMonitor_reset(lp);
            skipPricing = true;
          }
        }
      }
    }

  refactorize:
    if (lp->status != SOLVE_SWITCH_DUAL && !skipPricing && lp->bfp->bfp_mustrefactorize(lp)) {
      if (!invert(lp, TRUE, forceRefact)) {
        // A refactorization cut short by a time-out or an abort keeps that
        // verdict; any other failure leaves a singular basis.
        if (lp->status != SOLVE_USER_ABORT && lp->status != SOLVE_TIMEOUT)
          lp->status = SOLVE_SINGULAR;
        break;
      }
      minit = 0;
      forceRefact = FALSE;
      // A refactorization that repaired a singular basis swaps slacks in
      // and moves the basic values; phase 2 must not go on from a point it
      // no longer holds feasible. Small drift is left to the final check.
      if (phaseDone && !isP1extra(lp) && lp->status == SOLVE_RUNNING &&
          !isPrimalFeasible(lp, lp->epssolution, nullptr)) {
        lp->status = SOLVE_LOST_FEASIBILITY;
        if (lp->bb_totalnodes == 0)
          report(lp, DETAILED,
                 "primloop: Lost primal feasibility at iter  %10.0f: will try to recover.\n",
                 total_iterations(lp));
        break;
      }
    }
  }
  return result;
}
