// lp_simplex.cpp - the simplex driver: one simplex run with its phase, hand-over and recovery
// control.
#include "simplex/lp_simplex.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "mip/lp_SOS.h"
#include "mip/lp_mipbb.h"
#include "model/lp_lib.h"
#include "simplex/lp_dual.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_solution.h"
#include "support/lp_utils.h"

namespace {

constexpr int MAX_SINGULAR_RETRIES = 9;  // singular bases recovered from in one run
constexpr int MAX_LOSTFEAS_RETRIES = 9;  // lost feasibility recovered from in one run
constexpr int MAX_RECOVERED_UPDATES = 1000;  // consecutive failed updates before a loop gives up
constexpr int MAX_EMPTY_COLUMN_PASSES = 2;  // passes run again to place empty columns
// Flat stretches under randomized pricing before a stall: at least 100, and
// at least 300000 iterations in all (a small model may wander long).
constexpr int MIN_RANDOMIZED_ROUNDS = 100;
constexpr int MIN_RANDOMIZED_ITERATIONS = 300000;

inline double total_iterations(const lpmodel *lp) {
  return (double)(lp->total_iter + lp->current_iter);
}

// The number of basis positions holding a fixed slack (an equality row).
int count_fixed_basic_slacks(lpmodel *lp) {
  int count = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const int var = lp->basis_list[i];
    if (var >= 1 && var <= lp->rows && is_fixedvar(lp, var)) count++;
  }
  return count;
}

// Some column without constraint entries rests at the bound its cost does
// not favour. The loops never price such a column: the pass set-up puts it
// at its better bound, but a basis installed afterwards (a repaired singular
// basis, a phase-1 restart from the slack basis) can leave it at the other.
bool misplaced_empty_column(lpmodel *lp) {
  for (int j = 1; j <= lp->columns; j++)
    if (is_misplaced_empty_column(lp, j)) return true;
  return false;
}

}  // namespace

void cycle_guard_init(lpmodel *lp, cycle_guard *guard) {
  guard->obj_ref = lp->rhs[0];
  guard->stuck = 0;
  // As patient as the stall monitor is with a small model, longer for large ones.
  guard->limit = std::max(48, lp->rows + lp->columns);
  guard->recovered = 0;
  guard->randomized_rounds = 0;
}

void cycle_guard_check(lpmodel *lp, cycle_guard *guard, const char *loopname) {
  // A failed update is recovered inside the iteration by a refactorization,
  // which leaves no pivot counted since.
  if (lp->bfp->bfp_pivotcount(lp) != 0) {
    guard->recovered = 0;
  } else if (++guard->recovered >= MAX_RECOVERED_UPDATES && lp->status == SOLVE_RUNNING) {
    report(lp, NORMAL,
           "%s: %d basis updates in a row failed at iter %.0f; the basis is given up.\n",
           loopname, guard->recovered, total_iterations(lp));
    lp->status = SOLVE_SINGULAR;
    return;
  }
  const REAL obj = lp->rhs[0];
  if (std::fabs(obj - guard->obj_ref) / (1 + std::fabs(guard->obj_ref)) >= lp->epsb) {
    guard->obj_ref = obj;
    guard->stuck = 0;
    guard->randomized_rounds = 0;
    return;
  }
  if (++guard->stuck < guard->limit) return;
  guard->stuck = 0;
  if (!is_piv_mode(lp, PRICE_RANDOMIZE)) {
    set_action(&lp->piv_strategy, PRICE_RANDOMIZE);
    report(lp, DETAILED,
           "%s: Objective unchanged for %d iterations at iter %.0f; randomized pricing.\n",
           loopname, guard->limit, total_iterations(lp));
    return;
  }
  // Randomized pricing breaks a cycle, but it need not leave a degenerate
  // vertex: a loop that wanders on it for many more stretches is stalled.
  const int rounds = std::max(MIN_RANDOMIZED_ROUNDS, MIN_RANDOMIZED_ITERATIONS / guard->limit);
  if (++guard->randomized_rounds < rounds || lp->status != SOLVE_RUNNING) return;
  report(lp, NORMAL, "%s: Objective unchanged under randomized pricing at iter %.0f; stalling.\n",
         loopname, total_iterations(lp));
  lp->status = SOLVE_DEGENERATE;
}

MYBOOL simplex_userabort(lpmodel *lp, int message) {
  using abort_fn = MYBOOL (*)(lpmodel *, int);
  if (lp->internal.userabort != nullptr)
    return reinterpret_cast<abort_fn>(lp->internal.userabort)(lp, message);

  // Without the model's own abort check: time-out and abort callback only.
  const int saved = lp->status;
  lp->status = SOLVE_RUNNING;
  if (lp->timeout > 0 && (REAL)std::time(nullptr) - lp->time_solve_start - lp->timeout > 0)
    lp->status = SOLVE_TIMEOUT;
  if (lp->ctrlc != nullptr && lp->ctrlc(lp, lp->ctrlchandle) != 0) lp->status = SOLVE_USER_ABORT;
  if (lp->status != SOLVE_RUNNING) return TRUE;
  lp->status = saved;
  return FALSE;
}

int spx_run(lpmodel *lp) {
  lp->current_iter = 0;
  lp->current_bswap = 0;
  lp->status = SOLVE_RUNNING;
  lp->simplex_mode = SIMPLEX_DYNAMIC;
  lp->P1extraDim = 0;
  set_OF_p1extra(lp, 0);

  // The loops price into drow / nzdrow over the combined index.
  if (!allocREAL(lp, &lp->drow, lp->total + 1, ALLOC_RESIZE) ||
      !allocINT(lp, &lp->nzdrow, lp->total + 1, ALLOC_RESIZE))
    return lp->status;
  lp->nzdrow[0] = 0;

  lp->fixed_basic_count = count_fixed_basic_slacks(lp);

  // A pending refactorization below the root means that the factors do not
  // describe the basis: restore_basis asks for one only when the saved basis
  // differs from the factorized one (a branch that made only bound flips
  // keeps its factors and needs recomputed basic values alone), and the
  // loops ask for one when the factors are due or stale. The branch being
  // solved is counted before its LP, so every node below the root has
  // solved a branch here and refactorizes; recomputing the values on stale
  // factors would return a wrong optimum.
  const bool deepnode = MIP_count(lp) > 0 && lp->bb_level > 1;
  const bool branch_solved = lp->bb_bounds != nullptr && lp->bb_bounds->branches_done != 0;
  if (is_action(lp->pending_actions, PENDING_REINVERT)) {
    if (!deepnode || branch_solved)
      invert(lp, (MYBOOL)!is_action(lp->pending_actions, PENDING_REBASE), TRUE);
    else
      recompute_solution(lp, BOUNDS_SHIFT);
  } else if (is_action(lp->pending_actions, PENDING_REBASE)) {
    recompute_solution(lp, BOUNDS_SHIFT);
  }

  // Boxed variables may be flipped to make the basis dual feasible only when
  // asked for (or when there are no rows to price).
  const bool flipsallowed = (lp->improve & IMPROVE_DUALFEAS) != 0 || lp->rows == 0;

  int singular = 0, lost = 0;
  bool recovering = false;
  // A stall that no pricing answer broke is handed once to the other loop:
  // it pivots on a different basis sequence from the same point. Which loop
  // ran last and whether the hand-over has been spent.
  bool primal_last = false;
  bool stall_handed = false;
  bool flip_loops = false;
  int empty_passes = 0;  // passes run again for misplaced empty columns
  while (lp->status == SOLVE_RUNNING) {
    int boundflips = 0;
    REAL dualoffset = 0;
    MYBOOL dualfeasible = TRUE;
    if (!deepnode) {
      dualfeasible =
          isDualFeasible(lp, lp->epsb, flipsallowed ? &boundflips : nullptr, nullptr, &dualoffset);
      // An empty column that improves without limit decides the run.
      if (lp->status == SOLVE_UNBOUNDED) break;
    }
    if (is_action(lp->pending_actions, PENDING_RECOMPUTE)) recompute_solution(lp, BOUNDS_ZEROBASED);
    const MYBOOL primalfeasible = isPrimalFeasible(lp, lp->epsb, nullptr);

    if (simplex_userabort(lp, -1)) break;

    if (lp->trace) {
      if (primalfeasible)
        report(lp, NORMAL, "Start at primal feasible basis\n");
      else if (dualfeasible)
        report(lp, NORMAL, "Start at dual feasible basis\n");
      else if (lost > 0)
        report(lp, NORMAL, "Continuing at infeasible basis\n");
      else
        report(lp, NORMAL, "Start at infeasible basis\n");
    }

    bool dualfirst = (lp->simplex_strategy & SIMPLEX_Phase1_DUAL) != 0;
    if (MIP_count(lp) > 0 && lp->total_iter == 0 && (lp->do_presolve & PRESOLVE_REDUCEMIP) != 0)
      dualfirst = false;
    if (flip_loops) dualfirst = !dualfirst;
    flip_loops = false;

    if (dualfirst) {
      if (!primalfeasible || recovering || (lp->simplex_strategy & SIMPLEX_Phase2_PRIMAL) == 0) {
        dualloop(lp, dualfeasible, nullptr, dualoffset);
        primal_last = false;
        if (lp->status == SOLVE_SWITCH_PRIMAL) {
          primloop(lp, TRUE);
          primal_last = true;
        }
      } else {
        lp->status = SOLVE_SWITCH_PRIMAL;
        primloop(lp, TRUE);
        primal_last = true;
      }
    } else {
      if (!primalfeasible || recovering || (lp->simplex_strategy & SIMPLEX_Phase2_DUAL) == 0) {
        primloop(lp, primalfeasible);
        primal_last = true;
        if (lp->status == SOLVE_SWITCH_DUAL) {
          dualloop(lp, TRUE, nullptr, 0);
          primal_last = false;
        }
      } else {
        lp->status = SOLVE_SWITCH_DUAL;
        dualloop(lp, TRUE, nullptr, 0);
        primal_last = false;
      }
    }

    const int status = lp->status;
    if (status == SOLVE_OPTIMAL && !deepnode && empty_passes < MAX_EMPTY_COLUMN_PASSES &&
        misplaced_empty_column(lp)) {
      // The next pass set-up moves the column to its better bound (or finds
      // the model unbounded); the loops then confirm the optimum.
      empty_passes++;
      lp->status = SOLVE_RUNNING;
      continue;
    }
    if (status == SOLVE_OPTIMAL || status == SOLVE_UNBOUNDED) break;

    if (status == SOLVE_DEGENERATE && !stall_handed) {
      // The loop used up its rule switches without leaving the degenerate
      // vertex: the other loop starts from the current basis (from phase 1
      // where the basis is not feasible for it). Only when that one stalls
      // as well is the stall the run's answer.
      stall_handed = true;
      report(lp, DETAILED,
             "spx_run: Stalling in the %s loop at iter %10.0f; handing over to the %s loop.\n",
             primal_last ? "primal" : "dual", total_iterations(lp),
             primal_last ? "dual" : "primal");
      flip_loops = dualfirst != primal_last;
      recovering = true;
      lp->status = SOLVE_RUNNING;
      continue;
    }
    // Failures that the node solver answers by relaxing bounds.
    int antidegen = 0;
    if (status == SOLVE_INFEASIBLE)
      antidegen = ANTIDEGEN_INFEASIBLE;
    else if (status == SOLVE_DEGENERATE)
      antidegen = ANTIDEGEN_STALLING;
    else if (status == SOLVE_NUMERIC_FAILURE)
      antidegen = ANTIDEGEN_NUMFAILURE;
    else if (status == SOLVE_LOST_FEASIBILITY)
      antidegen = ANTIDEGEN_LOSTFEAS;
    if (antidegen != 0 && (lp->anti_degen & antidegen) != 0 &&
        (lp->bb_level < 2 || (lp->anti_degen & ANTIDEGEN_DURINGBB) != 0 ||
         status == SOLVE_INFEASIBLE))
      break;

    if (status == SOLVE_SINGULAR) {
      singular++;
      if (singular <= MAX_SINGULAR_RETRIES) {
        if (lp->trace || lp->verbosity > DETAILED)
          report(lp, NORMAL, "spx_run: Singular basis; attempting to recover.\n");
        lp->status = SOLVE_RUNNING;
        recovering = false;
        continue;
      }
      report(lp, IMPORTANT, "spx_run: Failure due to too many singular bases.\n");
      lp->status = SOLVE_NUMERIC_FAILURE;
      break;
    }
    if (status == SOLVE_LOST_FEASIBILITY) {
      lost++;
      if (lost <= MAX_LOSTFEAS_RETRIES) {
        report(lp, DETAILED, "spx_run: Recover lost feasibility at iter  %10.0f.\n",
               total_iterations(lp));
        recovering = true;
        lp->status = SOLVE_RUNNING;
        continue;
      }
      report(lp, IMPORTANT, "spx_run: Lost feasibility %d times - iter %10.0f and %9.0f nodes.\n",
             lost, total_iterations(lp), (double)lp->bb_totalnodes);
      lp->status = SOLVE_NUMERIC_FAILURE;
      break;
    }
    // Every other status (a loop refused to start leaves SOLVE_RUNNING and is
    // simply run again) ends the run.
  }

  lp->total_iter += lp->current_iter;
  lp->current_iter = 0;
  lp->total_bswap += lp->current_bswap;
  lp->current_bswap = 0;
  return lp->status;
}
