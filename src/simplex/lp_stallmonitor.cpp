// lp_stallmonitor.cpp - the stall monitor of the simplex loops: progress checks, escalation to
// fixed-variable force-out, a pricing-rule switch and SOLVE_DEGENERATE.
#include "simplex/lp_stallmonitor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "simplex/lp_pricePSE.h"

namespace {

inline REAL total_iterations(const lpmodel *lp) {
  return (REAL)(lp->total_iter + lp->current_iter);
}

// The rule a stalled loop switches to, by the rule in force when the loop
// started; 0 for rules outside the table.
int switched_rule(int orig_rule) {
  switch (orig_rule) {
    case PRICER_FIRSTINDEX:
    case PRICER_DANTZIG:
    case PRICER_STEEPESTEDGE:
      return PRICER_DEVEX;
    case PRICER_DEVEX:
      return PRICER_STEEPESTEDGE;
    default:
      return 0;
  }
}

inline bool uses_weights(int rule) {
  return rule == PRICER_DEVEX || rule == PRICER_STEEPESTEDGE;
}

// Whether infeas_now matches a sum recorded since the objective last moved;
// records it in either case.
bool revisits_infeasibility(stallrec *m, REAL threshold) {
  const int held = std::min(m->flat_count, STALL_HISTORY);
  bool found = false;
  for (int k = 0; k < held && !found; k++) {
    const REAL seen = m->flat_infeas[k];
    found = std::fabs(m->infeas_now - seen) / (std::fabs(seen) + 1) < threshold;
  }
  m->flat_infeas[m->flat_count % STALL_HISTORY] = m->infeas_now;
  // Past a full history the count only needs to keep its position modulo
  // the history length.
  if (++m->flat_count >= 2 * STALL_HISTORY) m->flat_count -= STALL_HISTORY;
  return found;
}

// Whether obj_now, a move of the objective, returns to a value the objective
// moved to before; records it in either case.
bool revisits_objective(stallrec *m) {
  const int held = std::min(m->moved_count, STALL_HISTORY);
  bool found = false;
  for (int k = 0; k < held && !found; k++) {
    const REAL seen = m->moved_obj[k];
    found = std::fabs(m->obj_now - seen) / (std::fabs(seen) + 1) < m->tolerance;
  }
  m->moved_obj[m->moved_count % STALL_HISTORY] = m->obj_now;
  if (++m->moved_count >= 2 * STALL_HISTORY) m->moved_count -= STALL_HISTORY;
  return found;
}

// The monitor's own changes of the pivoting word stay silent: its messages
// are the only reports it makes.
inline void set_pivoting_word(lpmodel *lp, int word) {
  lp->piv_strategy = word;
}

void clear_stall(stallrec *m) {
  m->pair_row = 0;
  m->pair_col = 0;
  m->stall_count = 0;
  m->minor_count = 0;
}

}  // namespace

MYBOOL stallMonitor_create(lpmodel *lp, MYBOOL isdual, const char *funcname) {
  if (lp == nullptr || lp->stall_monitor != nullptr) return FALSE;
  stallrec *m = static_cast<stallrec *>(std::calloc(1, sizeof(stallrec)));
  if (m == nullptr) return FALSE;

  m->model = lp;
  if (funcname != nullptr) std::strncpy(m->name, funcname, sizeof(m->name) - 1);
  m->is_dual = isdual ? TRUE : FALSE;
  m->adaptive = is_piv_mode(lp, PRICE_ADAPTIVE);
  m->saved_pivoting = get_pivoting(lp);
  m->orig_rule = get_piv_rule(lp);
  m->cur_rule = m->orig_rule;

  // Larger models may sit longer on one objective value before it counts as
  // a stall; Devex in the dual is given twice the patience.
  const int size = (int)std::pow((lp->rows + lp->columns) / 2.0, 0.667);
  const int limit = size <= 11 ? 48 : 4 * size;
  m->stall_limit[0] = limit;
  m->stall_limit[1] = m->orig_rule == PRICER_DEVEX ? 2 * limit : limit;
  m->switch_limit = lp->rows > 24 ? lp->rows / 5 : 5;
  m->tolerance = lp->epsb;

  m->sample_count = 1;
  m->sample_first = 0;
  m->sample_last = 0;
  m->sample_obj[0] = lp->infinity;
  m->sample_stamp[0] = 0;
  m->obj_ref = 0;

  lp->stall_monitor = m;
  lp->infeasibility_sum = lp->infinity;
  return TRUE;
}

void stallMonitor_update(lpmodel *lp, REAL newOF) {
  stallrec *m = lp->stall_monitor;
  if (m == nullptr) return;
  if (m->sample_count < STALL_SAMPLES)
    m->sample_count++;
  else
    m->sample_first = (m->sample_first + 1) % STALL_SAMPLES;
  m->sample_last = (m->sample_first + m->sample_count - 1) % STALL_SAMPLES;
  m->sample_obj[m->sample_last] = newOF;
  m->sample_stamp[m->sample_last] = m->check_count;
}

void stallMonitor_reset(lpmodel *lp) {
  stallrec *m = lp->stall_monitor;
  if (m == nullptr) return;
  m->sample_obj[0] = lp->infinity;
  m->sample_stamp[0] = 0;
  m->sample_count = 1;
  m->sample_first = 0;
  m->sample_last = 0;
  m->obj_ref = 0;
  m->rule_switches = 0;
  m->stall_count = 0;
  m->minor_count = 0;
  m->check_count = 0;
  m->flat_count = 0;
  m->moved_count = 0;
}

void stallMonitor_finish(lpmodel *lp) {
  if (lp == nullptr || lp->stall_monitor == nullptr) return;
  stallrec *m = lp->stall_monitor;
  if (get_pivoting(lp) != m->saved_pivoting) set_pivoting_word(lp, m->saved_pivoting);
  std::free(m);
  lp->stall_monitor = nullptr;
}

int stallMonitor_check(lpmodel *lp, int rownr, int colnr, int lastnr, int minit, MYBOOL approved,
                       MYBOOL *forceoutEQ) {
  stallrec *m = lp->stall_monitor;
  if (m == nullptr) return 1;
  m->stalled = FALSE;

  // The first two checks only take the references: the loop has not moved
  // yet on the first, and the second gives the first measured state.
  if (m->check_count == 0) {
    m->check_count = 1;
    return 1;
  }
  if (m->check_count == 1) {
    m->check_count = 2;
    m->obj_ref = lp->rhs[0];
    m->infeas_ref = lp->infeasibility_sum;
    return 1;
  }

  m->obj_now = lp->rhs[0];
  m->infeas_now = lp->infeasibility_sum;
  if (lp->trace && lastnr > 0)
    report(lp, NORMAL, "%s: Objective at iter %10.0f is %18.12g (%4d: %4d %s- %4d)\n", m->name,
           total_iterations(lp), m->obj_now, rownr, lastnr, minit ? "|" : "<", colnr);

  m->cur_rule = get_piv_rule(lp);
  const REAL delta = std::fabs(m->obj_now - m->obj_ref) / (std::fabs(m->obj_ref) + 1);
  int result = 1;
  bool progress = true;

  // An objective that moves back to an earlier value has not moved at all.
  const bool moved = delta >= m->tolerance;
  const bool returned = moved && revisits_objective(m);

  if (!moved || returned) {
    bool flat = returned;
    REAL eps = 0;
    if (!returned) {
      const int n = m->is_dual ? lp->rows : lp->columns;
      eps = (m->infeas_now - m->infeas_ref) / (std::fabs(m->infeas_ref) + 1);
      const REAL threshold = m->tolerance * std::log10(n + 9.0) * 1000;
      // A sum seen before at this objective value means the loop is back at
      // a basis it has visited: a cycle, not a move.
      const bool revisit = revisits_infeasibility(m, threshold);
      flat = revisit || std::fabs(eps) < threshold;
    }
    if (flat) {
      // Neither the objective nor the infeasibility moved (or it came back
      // to a sum of this stretch): a stall.
      progress = false;
      if (minit == 0) {
        m->stall_count++;
      } else if (++m->minor_count >= 3) {
        m->minor_count = 0;
        m->stall_count++;
      }

      if (m->stall_count < 2) {
        m->pair_row = rownr;
        m->pair_col = colnr;
      } else if (m->stall_count <= m->stall_limit[m->is_dual] &&
                 !(rownr == m->pair_col && colnr == m->pair_row)) {
        // Still within the patience, and the pivot pair that began the stall
        // has not come back reversed (which would be a cycle).
      } else {
        m->stalled = TRUE;
        if (lp->fixed_basic_count >= 1 && forceoutEQ != nullptr && *forceoutEQ != TRUE) {
          // First answer: push the fixed basic variables out of the basis.
          *forceoutEQ = TRUE;
        } else {
          // The loop approves a switch once it prices its true objective (no
          // artificial columns left). Before that, a stall the switch could
          // answer would end the loop with nothing but the node solver's
          // bound relaxation behind it, which a direct simplex run lacks:
          // under ANTIDEGEN_STALLING the switch is made then as well (the
          // weights restart for the artificials too, and the counters start
          // afresh when the last artificial leaves).
          const bool allowed = approved == TRUE || is_anti_degen(lp, ANTIDEGEN_STALLING);
          const bool can_switch = m->adaptive && m->rule_switches < m->switch_limit && allowed;
          if (!can_switch && !is_anti_degen(lp, ANTIDEGEN_STALLING)) {
            lp->status = SOLVE_DEGENERATE;
            report(lp, NORMAL, "%s: Stalling at iter %10.0f; no alternative strategy left.\n",
                   m->name, total_iterations(lp));
            return 0;
          }
          // The rule to switch to. A loop that started without weights
          // (first index, Dantzig) and stalls again under the weights it was
          // given moves on to the other weighted rule, and back, while
          // switches remain: every switch restarts the reference framework.
          // A loop that started with weights has the one switch.
          int new_rule = switched_rule(m->orig_rule);
          if (m->cur_rule == new_rule && uses_weights(new_rule) && !uses_weights(m->orig_rule))
            new_rule = switched_rule(new_rule);
          if (!can_switch || m->cur_rule == new_rule || new_rule == m->orig_rule ||
              (m->cur_rule != m->orig_rule && !uses_weights(m->cur_rule))) {
            report(lp, NORMAL, "%s: Stalling at iter %10.0f; proceed to bound relaxation.\n",
                   m->name, total_iterations(lp));
            lp->status = SOLVE_DEGENERATE;
            return 0;
          }
          // Switch to the other rule; its mode bits stay off while it lasts.
          m->rule_switches++;
          set_pivoting_word(lp, new_rule);
          clear_stall(m);
          report(lp, NORMAL, "%s: Stalling at iter %10.0f; changed to '%s' rule.\n", m->name,
                 total_iterations(lp), get_str_piv_rule(get_piv_rule(lp)));
          // The weights restart for the side this loop prices: the vector's
          // own mode is stale when the loop began under a rule without weights.
          if (uses_weights(new_rule)) restartPricer(lp, m->is_dual);
        }
      }
    } else if (eps > 0 && is_anti_degen(lp, ANTIDEGEN_BOUNDFLIP)) {
      // The infeasibility grew: the loop should stop flipping bounds.
      result = 2;
    }
  }

  if (progress) {
    if (m->cur_rule != m->orig_rule) {
      set_pivoting_word(lp, m->saved_pivoting);
      if (uses_weights(m->orig_rule)) restartPricer(lp, m->is_dual);
      report(lp, NORMAL, "...returned to original pivot selection rule at iter %.0f.\n",
             total_iterations(lp));
    }
    stallMonitor_update(lp, m->obj_now);
    clear_stall(m);
  }

  m->check_count++;
  if (delta >= m->tolerance) {
    m->obj_ref = m->obj_now;
    m->flat_count = 0;
  }
  m->infeas_ref = m->infeas_now;
  return result;
}

extern "C" {

MYBOOL stallMonitor_creepingObj(lpmodel *lp) {
  if (lp == nullptr || lp->stall_monitor == nullptr) return FALSE;
  const stallrec *m = lp->stall_monitor;
  if (m->sample_count < 2) return FALSE;
  REAL slope = (m->sample_obj[m->sample_last] - m->sample_obj[m->sample_first]) / m->sample_count;
  const int stamps = m->sample_stamp[m->sample_last] - m->sample_stamp[m->sample_first];
  if (stamps > 0) slope /= stamps;
  if (m->is_dual) slope = -slope;
  return (MYBOOL)(slope < m->tolerance);
}

MYBOOL stallMonitor_shortSteps(lpmodel *lp) {
  if (lp == nullptr || lp->stall_monitor == nullptr) return FALSE;
  const stallrec *m = lp->stall_monitor;
  if (m->sample_count != STALL_SAMPLES) return FALSE;
  int span = m->sample_stamp[m->sample_last] - m->sample_stamp[m->sample_first];
  if (span < 1) span = 1;
  return (MYBOOL)(std::pow(5.0 * (span / 5), 0.66) > m->stall_limit[1]);
}

}  // extern "C"

MYBOOL stallMonitor_attach(lpmodel *lp, MYBOOL isdual, const char *funcname) {
  if (lp->stall_monitor != nullptr) {
    stallMonitor_finish(lp);
    return FALSE;
  }
  return stallMonitor_create(lp, isdual, funcname);
}
