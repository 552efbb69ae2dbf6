// lp_dual.cpp - the dual simplex loop with the offset form of dual phase 1.
#include "simplex/lp_dual.h"

#include <algorithm>
#include <cmath>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "simplex/lp_pricePSE.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "simplex/lp_stallmonitor.h"
#include "support/lp_utils.h"

#ifndef MSG_LPFEASIBLE
#define MSG_LPFEASIBLE 8
#endif

namespace {

constexpr int ITER_MINOR = 2;        // performiteration's result after a bound flip
constexpr int MAX_REJECTED = 10;     // rejected-pivot list capacity (entries 1..10)
constexpr int MINOR_RECOMPUTE = 60;  // bound flips tolerated before a fresh basic solve
// Rows rejected in one call for want of a usable pivot, without proving the
// model infeasible, before the primal simplex takes over. Each pivot clears
// the rejected list, so without this limit one unusable row could be
// rejected again after every pivot elsewhere.
constexpr int MAX_UNPROVEN = 50;

inline double total_iterations(const lpmodel *lp) {
  return (double)(lp->total_iter + lp->current_iter);
}

inline void msg_callback(lpmodel *lp, int code) {
  if (lp->usermessage != nullptr && (lp->msgmask & code) != 0)
    lp->usermessage(lp, lp->msghandle, code);
}

// Messages that matter before the search, or while debugging inside it.
inline bool root_or_debug(const lpmodel *lp) {
  return lp->bb_totalnodes == 0 || lp->bb_trace;
}

// The objective of the current basis can no longer improve on the best
// solution found (the working objective compared "worse" against the work
// objective of the search, absolute gap).
bool dual_bound_passed(lpmodel *lp) {
  const REAL sigma = is_maxim(lp) ? -1.0 : 1.0;
  const REAL gap = lp->mip_absgap;
  const REAL ref = -sigma * lp->bb_workOF;
  const REAL value = -sigma * lp->rhs[0];
  const REAL d = value + sigma * gap - ref;
  return -sigma * d < lp->epsb;
}

// Safety factor on the rounding error of a sum of products: the error bound
// is this factor times machine precision times the sum of the magnitudes.
constexpr REAL SUM_ERROR_FACTOR = 100;

// The basic variable at position rownr violates one of its bounds and the
// whole row y [I A], y = e_r B^-1, shows that no point within the bounds of
// the nonbasic variables can mend it. Every solution of the rows satisfies
// sum_j a_rj x_j = y b over all variables, a_rj = 1 for the basic variable
// x_r and 0 for the other basic ones, so x_r = y b - sum_N a_rj x_j. The
// violation is measured on that identity, from the stored right-hand side
// and the resting values of the nonbasic variables, not on the basic value
// that the solve left in rhs[rownr]: on a nearly singular basis the solve
// smears the rounding error of huge basic values into small ones, while the
// identity is exact to the rounding of its own terms (which bounds the
// error the proof allows for). x_r can rise (fall) at most by the sum of
// |a_rj| x range_j over the nonbasic j whose move away from their bound
// helps: at its lower bound a variable may rise to its upper one, at its
// upper bound fall to its lower one; an infinite range, or a free variable,
// helps with any nonzero entry and spoils the proof. Fixed variables cannot
// move. Entries count down to machine precision relative to the row's
// largest entry, far below any pivot tolerance: a row whose only helpful
// entries are too small to pivot on is not a proof. The proof holds when
// that largest movement falls short of the violation by more than the
// feasibility tolerance and the rounding error. work is a combined vector,
// nzwork its index list and target an index vector, all of total + 1
// entries.
bool row_proves_infeasible(lpmodel *lp, int rownr, REAL *work, int *nzwork, int *target) {
  if (rownr < 1 || rownr > lp->rows) return false;
  const REAL inf = lp->infinity;
  const int leaving = lp->basis_list[rownr];
  const REAL upper = lp->upbo[leaving];
  {
    // The basic value as the solve gives it selects the candidate rows.
    const REAL beta = lp->rhs[rownr];
    if (!(beta < 0 || (upper < inf && beta > upper))) return false;
  }

  // The whole row over every nonbasic variable, fixed ones included (their
  // values enter the identity), unrounded, whatever the partial-pricing block.
  target[0] = 0;
  for (int j = 1; j <= lp->total; j++)
    if (!lp->is_basic[j]) target[++target[0]] = j;
  const int count = bsolve_xA2(lp, target, rownr, work, 0, nzwork, 0, nullptr, 0, nullptr, 0);
  if (count < 0) return false;

  // beta = y b - sum_N a_rj x_j - (resting lower bound of x_r), as the
  // value of x_r measured from its lower bound; work[1..rows] holds y.
  REAL beta = 0, size = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const REAL t = work[i] * lp->orig_rhs[i];
    beta += t;
    size += std::fabs(t);
  }
  REAL rowmax = 0;
  for (int k = 1; k <= nzwork[0]; k++) {
    const int j = nzwork[k];
    const REAL a = work[j];
    rowmax = std::max(rowmax, std::fabs(a));
    const REAL l = lp->lowbo[j] > -inf ? lp->lowbo[j] : 0;
    REAL x = l;
    if (!lp->is_lower[j] && lp->upbo[j] < inf)
      x = lp->upbo_zerobased && lp->lowbo[j] > -inf ? l + lp->upbo[j] : lp->upbo[j];
    beta -= a * x;
    size += std::fabs(a * x);
  }
  if (lp->lowbo[leaving] > -inf) {
    beta -= lp->lowbo[leaving];
    size += std::fabs(lp->lowbo[leaving]);
  }
  if (!std::isfinite(beta)) return false;

  REAL w = 0, violation = 0;  // w = +1: x_r must rise, -1: must fall
  if (beta < 0) {
    w = 1;
    violation = -beta;
  } else if (upper < inf && beta > upper) {
    w = -1;
    violation = beta - upper;
  } else {
    return false;
  }
  const REAL tolerance = std::max(lp->epsb, lp->epsd) * (1 + std::fabs(beta)) +
                         SUM_ERROR_FACTOR * lp->epsmachine * size;
  if (violation <= tolerance) return false;

  const REAL cutoff = lp->epsmachine * rowmax;
  REAL reach = 0;
  for (int k = 1; k <= nzwork[0]; k++) {
    const int j = nzwork[k];
    const REAL a = work[j];
    if (std::fabs(a) <= cutoff) continue;
    const REAL range = lp->upbo[j];
    const bool free = j > lp->rows && lp->lowbo[j] <= -inf;
    const REAL kval = w * a * (lp->is_lower[j] ? 1 : -1);  // negative: the move helps
    if (free || (range >= inf && kval < 0)) return false;
    if (kval < 0) reach += -kval * range;
  }
  return reach < violation - tolerance;
}

// Vectors and state of one dualloop call; the destructor is the loop's only
// exit path: the stall monitor is detached (restoring the pivoting word it
// saved), an offset still in force is removed and every vector released.
struct DualLoop {
  lpmodel *lp;
  REAL *prow = nullptr;      // total + 1: the pivot row of the leaving position
  int *nzprow = nullptr;     // total + 1: its index list
  REAL *pcol = nullptr;      // rows + 1: the entering column B^-1 a_q
  REAL *proofrow = nullptr;  // total + 1, on demand: a row checked as an infeasibility proof
  int *proofnz = nullptr;    // total + 1: its index list
  int *prooftarget = nullptr;  // total + 1: the variables of that row
  bool monitor_owned = false;
  bool in_offset = false;

  explicit DualLoop(lpmodel *model) : lp(model) {}
  DualLoop(const DualLoop &) = delete;
  DualLoop &operator=(const DualLoop &) = delete;

  ~DualLoop() {
    if (in_offset && lp->P1extraVal != 0) {
      set_OF_p1extra(lp, 0);
      set_action(&lp->pending_actions, PENDING_RECOMPUTE);
    }
    if (monitor_owned) stallMonitor_finish(lp);
    if (prow != nullptr) allocFREE(lp, &prow);
    if (nzprow != nullptr) allocFREE(lp, &nzprow);
    if (pcol != nullptr) allocFREE(lp, &pcol);
    if (proofrow != nullptr) allocFREE(lp, &proofrow);
    if (proofnz != nullptr) allocFREE(lp, &proofnz);
    if (prooftarget != nullptr) allocFREE(lp, &prooftarget);
  }

  // Row rownr proves the model infeasible (false also when the work vectors
  // cannot be had: no proof then).
  bool proves_infeasible(int rownr) {
    if ((proofrow == nullptr && !allocREAL(lp, &proofrow, lp->total + 1, ALLOC_CLEAR)) ||
        (proofnz == nullptr && !allocINT(lp, &proofnz, lp->total + 1, ALLOC_CLEAR)) ||
        (prooftarget == nullptr && !allocINT(lp, &prooftarget, lp->total + 1, ALLOC_CLEAR)))
      return false;
    return row_proves_infeasible(lp, rownr, proofrow, proofnz, prooftarget);
  }
};

}  // namespace

namespace {

// The dual simplex proper. Sets *handover when it stops on rows it can
// neither pivot on nor prove infeasible; the status is then still running.
MYBOOL run_dual(lpmodel *lp, MYBOOL dualfeasible, REAL dualoffset, bool *handover) {
  if (lp->trace)
    report(lp, DETAILED, "Entered dual simplex algorithm with feasibility %s.\n",
           dualfeasible ? "TRUE" : "FALSE");

  DualLoop loop(lp);
  if (!allocREAL(lp, &loop.prow, lp->total + 1, ALLOC_CLEAR) ||
      !allocINT(lp, &loop.nzprow, lp->total + 1, ALLOC_NEW) ||
      !allocREAL(lp, &loop.pcol, lp->rows + 1, ALLOC_CLEAR))
    return FALSE;
  loop.nzprow[0] = 0;
  REAL *prow = loop.prow, *pcol = loop.pcol;
  int *nzprow = loop.nzprow;

  // The phase is set before the offset objective is formed: the offset only
  // applies to the costs while the mode is dual phase 1.
  lp->simplex_mode = dualfeasible ? SIMPLEX_Phase2_DUAL : SIMPLEX_Phase1_DUAL;
  if (dualoffset != 0) {
    set_OF_p1extra(lp, dualoffset);
    loop.in_offset = true;
    simplexPricer(lp, TRUE);
    invert(lp, TRUE, TRUE);
  } else {
    restartPricer(lp, TRUE);
  }

  lp->status = SOLVE_RUNNING;
  if (!stallMonitor_attach(lp, TRUE, "dualloop")) return FALSE;
  loop.monitor_owned = true;
  lp->rejectpivot[0] = 0;

  MYBOOL forceoutEQ = FALSE;
  if (dualoffset != 0 ||
      (lp->fixed_basic_count > 0 && (lp->anti_degen & ANTIDEGEN_FIXEDVARS) != 0) ||
      ((lp->anti_degen & ANTIDEGEN_DYNAMIC) != 0 && 2 * bin_count(lp, TRUE) > lp->columns))
    forceoutEQ = AUTOMATIC;

  MYBOOL result = TRUE;
  int rownr = 0, colnr = 0, lastnr = 0;
  int minit = 0;       // kind of the last iteration: 0 major, 2 bound flip
  int minitcount = 0;  // bound flips since the basic values were last solved afresh
  int stallres = 1;
  int unproven = 0;  // rows rejected without a pivot and without a proof
  MYBOOL forceRefact = FALSE;
  bool checkStall = true;
  LREAL theta = 0;
  cycle_guard guard;
  cycle_guard_init(lp, &guard);

  while (lp->status == SOLVE_RUNNING && !simplex_userabort(lp, -1)) {
    if (checkStall) {
      stallres =
          stallMonitor_check(lp, rownr, colnr, lastnr, minit, (MYBOOL)!loop.in_offset, &forceoutEQ);
      if (stallres == 0) break;
    }
    checkStall = true;

    // Leaving row; a bound flip keeps the row of the last iteration, whose
    // violation the flip has reduced.
    REAL xviolated = 0, cviolated = 0;
    if (minit == ITER_MINOR) {
      xviolated = std::fabs(compute_violation(lp, rownr));
    } else {
      rownr = 0;
      const int blocks = partial_countBlocks(lp, TRUE);
      for (int k = 1;; k++) {
        rownr = rowdual(lp, lp->rhs, forceoutEQ, TRUE, &xviolated);
        if (rownr > 0 || k >= blocks) break;
        partial_blockStep(lp, TRUE);
      }
    }

    colnr = 0;
    bool feasible = false;  // no leaving row: the basis is primal feasible
    if (rownr == 0) {
      if (lp->rejectpivot[0] > 0) {
        // Every other row is feasible; the rejected ones had no usable
        // pivot. Only a rejected row that proves it on fresh factors makes
        // the model infeasible; otherwise the primal simplex decides.
        if (!refactRecent(lp)) {
          set_action(&lp->pending_actions, PENDING_REINVERT);
          forceRefact = TRUE;
          minit = 0;
          goto refactorize;
        }
        bool proven = false;
        for (int k = 1; k <= lp->rejectpivot[0] && !proven; k++)
          proven = loop.proves_infeasible(lp->rejectpivot[k]);
        lp->rejectpivot[0] = 0;
        if (!proven) {
          *handover = true;
          break;
        }
        lp->status = SOLVE_INFEASIBLE;
        if ((lp->trace && lp->bb_totalnodes == 0) || (lp->bb_trace && lp->bb_totalnodes > 0))
          report(lp, DETAILED, "The model is primal infeasible.\n");
        result = FALSE;
        break;
      }
      clear_action(&lp->pending_actions, PENDING_ITERATE);
      feasible = true;
    } else {
      clear_action(&lp->pending_actions, PENDING_ITERATE);
      int candidatecount = 0;
      colnr = coldual(lp, rownr, prow, nzprow, lp->drow, lp->nzdrow, FALSE,
                      (MYBOOL)(minit == ITER_MINOR), &candidatecount, &cviolated);
      if (colnr < 0) {
        // The row is not infeasible after all (stale values): refactorize
        // when that can help and choose again.
        minit = 0;
        colnr = 0;
        if (!refactRecent(lp)) {
          set_action(&lp->pending_actions, PENDING_REINVERT);
          forceRefact = TRUE;
        }
        goto refactorize;
      }
      if (lp->status == SOLVE_FATHOMED) {
        result = FALSE;
        break;
      }
      if (xviolated + cviolated < lp->epspivot) {
        if (lp->bb_trace || lp->bb_totalnodes == 0)
          report(lp, DETAILED, "dualloop: Assuming convergence with reduced accuracy %g.\n",
                 std::max(xviolated, cviolated));
        rownr = 0;
        colnr = 0;
        feasible = true;
      }
    }

    if (feasible && refactRecent(lp) != AUTOMATIC) {
      // Primal feasibility is judged on basic values solved on fresh
      // factors: refactorize, recompute and choose the leaving row again.
      set_action(&lp->pending_actions, PENDING_REINVERT);
      forceRefact = TRUE;
      minit = 0;
      goto refactorize;
    }
    if (!feasible) {
      if (colnr == 0) {
        // No entering column for row rownr.
        if (!refactRecent(lp)) {
          set_action(&lp->pending_actions, PENDING_REINVERT);
          forceRefact = TRUE;
          goto refactorize;
        }
        // On fresh factors. The ratio test skips entries below the pivot
        // tolerance, so an empty choice alone proves nothing: the whole row
        // must show that the violation cannot be mended.
        if (loop.proves_infeasible(rownr)) {
          lp->status = SOLVE_INFEASIBLE;
          if ((lp->trace && lp->bb_totalnodes == 0) || (lp->bb_trace && lp->bb_totalnodes > 0))
            report(lp, DETAILED, "The model is primal infeasible.\n");
          lp->rejectpivot[0] = 0;
          result = FALSE;
          break;
        }
        if (lp->rejectpivot[0] < MAX_REJECTED && ++unproven <= MAX_UNPROVEN) {
          lp->status = SOLVE_RUNNING;
          lp->rejectpivot[++lp->rejectpivot[0]] = rownr;
          if (lp->bb_totalnodes == 0)
            report(lp, DETAILED, "...trying to find another pivot row!\n");
          minit = 0;
          checkStall = false;
          continue;
        }
        if (lp->status != SOLVE_RUNNING) {
          result = FALSE;
          break;
        }
        if (xviolated < lp->epspivot) {
          if (root_or_debug(lp))
            report(lp, NORMAL, "The model is primal optimal, but marginally infeasible.\n");
          lp->status = SOLVE_OPTIMAL;
          break;
        }
        // Rows that cannot be pivoted on and prove nothing: the primal
        // simplex decides.
        lp->rejectpivot[0] = 0;
        *handover = true;
        break;
      }

      // Pivot (rownr, colnr). An out-of-range pair is an internal error that
      // ends the loop before anything uses the bad index.
      if (rownr < 1 || rownr > lp->rows || colnr < 1 || colnr > lp->total) {
        report(lp, SEVERE,
               "dualloop: Invalid row %d(%d) and column %d(%d) pair selected at iteration %.0f\n",
               rownr, lp->rows, colnr - lp->columns, lp->columns, total_iterations(lp));
        lp->status = SOLVE_INTERNAL_ERROR;
        result = FALSE;
        break;
      }
      fsolve(lp, colnr, pcol, nullptr, lp->epsmachine, 1.0, TRUE);
      if (pcol[rownr] == 0) {
        if (lp->trace)
          report(lp, DETAILED, "dualloop: Attempt to divide by zero (pcol[%d])\n", rownr);
        if (!refactRecent(lp)) {
          report(lp, DETAILED, "...trying to recover by refactorizing basis.\n");
          set_action(&lp->pending_actions, PENDING_REINVERT);
          forceRefact = FALSE;
        } else if (lp->rejectpivot[0] < MAX_REJECTED) {
          // The pivot vanishes in the fresh column although the pivot row
          // gave it: the row is numerically unreliable. Choose another.
          lp->rejectpivot[++lp->rejectpivot[0]] = rownr;
          if (lp->bb_totalnodes == 0)
            report(lp, DETAILED, "...trying to find another pivot row!\n");
          minit = 0;
          checkStall = false;
          continue;
        } else {
          if (lp->bb_totalnodes == 0)
            report(lp, DETAILED, "...cannot recover by refactorizing basis.\n");
          lp->status = SOLVE_NUMERIC_FAILURE;
          result = FALSE;
          break;
        }
      } else {
        set_action(&lp->pending_actions, PENDING_ITERATE);
        lp->rejectpivot[0] = 0;
        if (!lp->obj_in_basis) pcol[0] = lp->is_lower[colnr] ? lp->drow[colnr] : -lp->drow[colnr];
        lp->bfp->bfp_prepareupdate(lp, rownr, colnr, pcol);
        // The pivot as the entering column gives it against the pivot row:
        // a large disagreement shows a loss of accuracy.
        const REAL p = pcol[rownr];
        if ((lp->improve & IMPROVE_THETAGAP) != 0 && !refactRecent(lp)) {
          const REAL q = std::fabs(prow[colnr]);
          if ((std::fabs(p) - q) / (q + 1) > 10 * lp->epspivot * std::log(50.0 * lp->rows + 2)) {
            set_action(&lp->pending_actions, PENDING_REINVERT);
            forceRefact = TRUE;
            report(lp, DETAILED, "dualloop: Refactorizing at iter %.0f due to loss of accuracy.\n",
                   total_iterations(lp));
          }
        }
        theta = prow[colnr];
        compute_theta(lp, rownr, &theta, (MYBOOL)!lp->is_lower[colnr], 0.0, FALSE);
      }
    } else if (!loop.in_offset) {
      // Primal feasible with the true objective: optimal, unless the final
      // pricing finds an improving column (lost dual feasibility).
      lp->simplex_mode = SIMPLEX_Phase2_DUAL;
      if (lp->fixed_basic_count > 0 && lp->bb_totalnodes == 0)
        report(lp, NORMAL, "Found dual solution with %d fixed slack variables left basic.\n",
               lp->fixed_basic_count);
      if (dualoffset != 0 || lp->bb_level < 2 || (lp->improve & IMPROVE_BBSIMPLEX) != 0) {
        int candidatecount = 0;
        set_action(&lp->piv_strategy, PRICE_FULLSCAN);
        colnr = colprim(lp, lp->drow, lp->nzdrow, FALSE, 1, &candidatecount, FALSE, nullptr);
        clear_action(&lp->piv_strategy, PRICE_FULLSCAN);
        if (colnr > 0 && dualoffset == 0) {
          lp->status = SOLVE_LOST_FEASIBILITY;
          if (lp->bb_totalnodes == 0)
            report(lp, DETAILED, "Recovering lost dual feasibility at iter %10.0f.\n",
                   total_iterations(lp));
        } else if (colnr > 0) {
          lp->status = SOLVE_SWITCH_PRIMAL;
          if (lp->bb_totalnodes == 0)
            report(lp, DETAILED, "Use primal simplex for finalization at iter  %10.0f.\n",
                   total_iterations(lp));
        } else {
          lp->status = SOLVE_OPTIMAL;
        }
      } else {
        lp->status = SOLVE_OPTIMAL;
      }
      if (lp->bb_totalnodes == 0 && lp->status == SOLVE_OPTIMAL)
        report(lp, DETAILED, "Optimal solution with dual simplex at iter   %10.0f.\n",
               total_iterations(lp));
      break;
    } else if (!refactRecent(lp) && (lp->improve & (IMPROVE_SOLUTION | IMPROVE_THETAGAP)) != 0) {
      // Confirm the feasibility under the offset objective on fresh factors.
      set_action(&lp->pending_actions, PENDING_REINVERT);
      forceRefact = TRUE;
    } else {
      // Primal feasible under the offset objective: leave the offset phase.
      if ((lp->anti_degen & ANTIDEGEN_FIXEDVARS) != 0 && lp->fixed_basic_count > 0) {
        report(lp, DETAILED,
               "dualloop: Trying to pivot out %d fixed basic variables at iter %.0f\n",
               lp->fixed_basic_count, total_iterations(lp));
        int pos = 0;
        while (lp->fixed_basic_count > 0) {
          pos = findBasicFixedvar(lp, pos, TRUE);
          if (pos == 0) break;
          const int enter = find_rowReplacement(lp, pos, prow, nzprow);
          if (enter > 0) {
            // The factorization needs the entering column before the exchange.
            fsolve(lp, enter, pcol, nullptr, lp->epsmachine, 1.0, TRUE);
            lp->bfp->bfp_prepareupdate(lp, pos, enter, pcol);
            performiteration(lp, pos, enter, 0, TRUE, FALSE, prow, nzprow);
            lp->fixed_basic_count--;
          }
        }
      }
      if (lp->bb_totalnodes == 0) {
        report(lp, NORMAL, "Found feasibility by dual simplex after    %10.0f iter.\n",
               total_iterations(lp));
        msg_callback(lp, MSG_LPFEASIBLE);
      }
      set_OF_p1extra(lp, 0);
      loop.in_offset = false;
      lp->simplex_mode = SIMPLEX_Phase2_DUAL;
      set_action(&lp->pending_actions, PENDING_REINVERT);
      forceRefact = TRUE;
      if ((lp->simplex_strategy & (SIMPLEX_Phase1_DUAL | SIMPLEX_Phase2_PRIMAL)) != 0 &&
          lp->fixed_basic_count == 0)
        lp->status = SOLVE_SWITCH_PRIMAL;
      // The refactorization below recomputes the basic values and the
      // objective for the true costs before the loop ends or goes on.
    }

    if (is_action(lp->pending_actions, PENDING_ITERATE)) {
      lastnr = lp->basis_list[rownr];
      if (refactRecent(lp) == AUTOMATIC) {
        minitcount = 0;
      } else if (minitcount > MINOR_RECOMPUTE) {
        recompute_solution(lp, BOUNDS_ZEROBASED);
        minitcount = 0;
      }
      minit =
          performiteration(lp, rownr, colnr, theta, FALSE, (MYBOOL)(stallres != 2), prow, nzprow);
      if (!lp->is_strongbranch && lp->solutioncount >= 1 && !loop.in_offset &&
          lp->status == SOLVE_RUNNING && dual_bound_passed(lp)) {
        lp->status = SOLVE_FATHOMED;
        result = FALSE;
        break;
      }
      if (minit == ITER_MINOR) {
        minitcount++;
      } else {
        cycle_guard_check(lp, &guard, "dualloop");
      }
      if (minit != ITER_MINOR && lastnr >= 1 && lastnr <= lp->rows && lp->fixed_basic_count > 0 &&
          is_fixedvar(lp, lastnr)) {
        lp->fixed_basic_count--;
      }
    }

  refactorize:
    if ((lp->status == SOLVE_RUNNING || lp->status == SOLVE_SWITCH_PRIMAL) &&
        lp->bfp->bfp_mustrefactorize(lp)) {
      if (!invert(lp, TRUE, forceRefact)) {
        // A refactorization cut short by a time-out or an abort keeps that
        // verdict; any other failure leaves a singular basis.
        if (lp->status != SOLVE_USER_ABORT && lp->status != SOLVE_TIMEOUT)
          lp->status = SOLVE_SINGULAR;
        break;
      }
      forceRefact = FALSE;
      minit = 0;
    }
  }
  return result;
}

}  // namespace

MYBOOL dualloop(lpmodel *lp, MYBOOL dualfeasible, int dualinfeasibles[], REAL dualoffset) {
  (void)dualinfeasibles;  // callers pass null
  bool handover = false;
  const MYBOOL result = run_dual(lp, dualfeasible, dualoffset, &handover);
  if (!handover) return result;
  // The dual loop's vectors, offset and stall monitor are gone. The primal
  // simplex starts from the basis as it stands: it solves the basic values
  // afresh and runs phase 1 for the rows still violated.
  if (lp->bb_totalnodes == 0)
    report(lp, DETAILED,
           "dualloop: No usable pivot for the infeasible rows at iter %.0f; "
           "continuing with the primal simplex.\n",
           total_iterations(lp));
  lp->status = SOLVE_RUNNING;
  return primloop(lp, TRUE);
}
