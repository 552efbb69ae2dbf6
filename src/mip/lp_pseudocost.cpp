// lp_pseudocost.cpp - pseudocost records: creation, learning, queries and the caller's access.
#include "mip/lp_pseudocost.h"

#include <cmath>
#include <cstdlib>

#include "mip/lp_branch.h"
#include "mip/lp_mipbb.h"
#include "model/lp_model.h"
#include "scale/lp_scale.h"
#include "simplex/lp_simplex.h"
#include "support/lp_utils.h"

namespace {

// Fractional part with the sign of the value (2.3 -> 0.3, -2.3 -> -0.3).
inline REAL signed_fraction(REAL x) {
  REAL whole;
  return std::modf(x, &whole);
}

}  // namespace

// calloc leaves every cost at 0 and the chain pointer null, so a half-built record can go straight
// to free_pseudoclass when an array allocation fails. On failure lp->status is set as well as null
// being returned.
pseudorec *init_pseudocost(lpmodel *lp, int pseudotype) {
  auto *pc = static_cast<pseudorec *>(std::calloc(1, sizeof(pseudorec)));
  if (pc == nullptr) {
    report(lp, CRITICAL, "init_pseudocost: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  // One entry more than there are columns, because entries are indexed from 1.
  const int n = lp->columns + 1;
  pc->up_costs = static_cast<pseudoentry *>(std::calloc(n, sizeof(pseudoentry)));
  pc->down_costs = static_cast<pseudoentry *>(std::calloc(n, sizeof(pseudoentry)));
  if (pc->up_costs == nullptr || pc->down_costs == nullptr) {
    free_pseudoclass(&pc);
    report(lp, CRITICAL, "init_pseudocost: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  pc->model = lp;
  pc->select_type = pseudotype & 7;
  // Types without learning from the objective change (first, range) start
  // from the objective coefficients in minimisation sign.
  const bool from_objective = (pseudotype & (NODE_GAPSELECT | NODE_PSEUDOCOSTSELECT)) == 0;
  // When maximising, an objective coefficient of 3 gives an up cost of -3 and a down cost of 3.
  // The two directions start as exact opposites.
  const REAL sign = is_maxim(lp) ? -1 : 1;
  // Starting count at 1 gives the initial value the weight of one observation, so later averages
  // blend it in and never divide by zero.
  for (int j = 1; j <= lp->columns; j++) {
    pc->up_costs[j].count = pc->up_costs[j].attempts = 1;
    pc->down_costs[j].count = pc->down_costs[j].attempts = 1;
    if (from_objective) {
      const REAL c = get_mat(lp, 0, j);
      pc->up_costs[j].value = c * sign;
      pc->down_costs[j].value = -c * sign;
    }
  }
  pc->updates_finished = 0;
  pc->restart_limit = 0.15;
  pc->update_limit = lp->bb_PseudoCostMode;
  // An abort still returns the finished record, so it shows only in lp->status.
  if (simplex_userabort(lp, NOTIFY_PSEUDOCOST_INIT)) lp->status = SOLVE_USER_ABORT;
  return pc;
}

// The successor is read before the record is freed, and storing it in *pc lets a caller loop until
// the chain is empty.
MYBOOL free_pseudoclass(pseudorec **pc) {
  if (pc == nullptr || *pc == nullptr) return FALSE;
  pseudorec *next = (*pc)->next;
  std::free((*pc)->up_costs);
  std::free((*pc)->down_costs);
  std::free(*pc);
  *pc = next;
  return (MYBOOL)(next != nullptr);
}

void free_pseudocost(lpmodel *lp) {
  if (lp == nullptr) return;
  while (free_pseudoclass(&lp->bb_PseudoCost)) {
  }
  lp->bb_PseudoCost = nullptr;
}

// The absolute value is needed because sc_bound is negated while a semicontinuous branch is
// active. sc_bound is indexed by column, but unscaled_value takes the combined index, hence rows +
// mipvar.
REAL get_pseudorange(pseudorec *pc, int mipvar, int varcode) {
  if (varcode == BB_SC && pc != nullptr) {
    lpmodel *lp = pc->model;
    return unscaled_value(lp, std::fabs(lp->sc_bound[mipvar]), lp->rows + mipvar);
  }
  return 1;
}

REAL get_pseudobranchcost(pseudorec *pc, int mipvar, MYBOOL dofloor) {
  if (pc == nullptr) return 0;
  return dofloor ? pc->down_costs[mipvar].value : pc->up_costs[mipvar].value;
}

// With range 1, value 2.3, up cost 4 and down cost 2, the result is 0.7 * 4 + 0.3 * 2 = 3.4.
REAL get_pseudonodecost(pseudorec *pc, int mipvar, int varcode, REAL varsol) {
  if (pc == nullptr) return 0;
  const REAL r = get_pseudorange(pc, mipvar, varcode);
  const REAL f = signed_fraction(varsol / r);
  return r * ((1 - f) * pc->up_costs[mipvar].value + f * pc->down_costs[mipvar].value);
}

// Each accepted call compares the current measure with the one left by the previous call, so calls
// must follow the order in which branches are solved.
void update_pseudocost(pseudorec *pc, int mipvar, int varcode, MYBOOL capupper, REAL varsol) {
  if (pc == nullptr || mipvar < 1 || mipvar > pc->model->columns) return;
  lpmodel *lp = pc->model;
  const REAL r = get_pseudorange(pc, mipvar, varcode);
  REAL f = signed_fraction(varsol / r);

  // The objective measure: the node's fractional count for the
  // non-integer-count type, else the objective value.
  REAL m;
  if (pc->select_type == NODE_PSEUDONONINTSELECT && lp->bb_bounds != nullptr)
    m = lp->bb_bounds->var_count;
  else
    m = lp->work_solution != nullptr ? lp->work_solution[0] : 0;

  pseudoentry *entry;
  if (capupper) {
    entry = &pc->down_costs[mipvar];
  } else {
    entry = &pc->up_costs[mipvar];
    f = 1 - f;
  }
  // Attempts are counted before the learning tests, so they also include updates that leave the
  // average unchanged.
  entry->attempts++;
  if (pc->select_type == NODE_PSEUDORATIOSELECT && !capupper) f = 0;

  const bool learning = pc->update_limit <= 0 || entry->count < pc->update_limit;
  // A tiny f would blow up the quotient below, and an infinite reference means there is no earlier
  // measure to compare with.
  if (learning && std::fabs(f) > lp->epspivot && std::fabs(lp->pseudo_reference) < lp->infinity) {
    // Running average of the change per unit of branching. With count 1, value 2, reference 13, m
    // 10, r 1 and f 0.5, the new value is (1 * 2 + 3 / 0.5) / 2 = 4.
    entry->value = (entry->count * entry->value + (lp->pseudo_reference - m) / (r * f)) /
                   (entry->count + 1);
    entry->count++;
    // Equality holds once per entry, since learning stops at the limit, so no entry is counted as
    // finished twice.
    if (entry->count == pc->update_limit) {
      pc->updates_finished++;
      // Each integer column has an up and a down entry, hence the factor 2. With 10 integer
      // columns, the fourth finished entry gives 4 / 20 = 0.2, which passes the initial 0.15.
      if ((lp->bb_rule & NODE_RESTARTMODE) && lp->int_count > 0 &&
          (REAL)pc->updates_finished / (2.0 * lp->int_count) > pc->restart_limit) {
        lp->bb_break = 2;
        // The threshold rises from 0.15 to about 0.40, then to about 1.08, where restart mode is
        // switched off. One record therefore asks for at most two restarts.
        pc->restart_limit *= 2.681;
        if (pc->restart_limit > 1) lp->bb_rule &= ~NODE_RESTARTMODE;
        report(lp, NORMAL, "update_pseudocost: Restarting with updated pseudocosts\n");
      }
    }
  }
  // The reference moves on even when nothing was learned, which is how an infinite starting
  // reference gets replaced.
  lp->pseudo_reference = m;
}

namespace {

// Shared by the exported setter and getter; store selects the direction. Either array may be null,
// but not both, even if only the limit is wanted. Storing leaves the counts alone, so a new value
// carries the weight of the observations already made.
MYBOOL copy_pseudocosts(lpmodel *lp, REAL *clower, REAL *cupper, int *updatelimit, bool store) {
  if (lp == nullptr) return FALSE;
  pseudorec *pc = lp->bb_PseudoCost;
  if (pc == nullptr || (clower == nullptr && cupper == nullptr)) return FALSE;
  for (int j = 1; j <= lp->columns; j++) {
    if (clower != nullptr) {
      if (store)
        pc->down_costs[j].value = clower[j];
      else
        clower[j] = pc->down_costs[j].value;
    }
    if (cupper != nullptr) {
      if (store)
        pc->up_costs[j].value = cupper[j];
      else
        cupper[j] = pc->up_costs[j].value;
    }
  }
  if (updatelimit != nullptr) {
    if (store)
      pc->update_limit = *updatelimit;
    else
      *updatelimit = pc->update_limit;
  }
  return TRUE;
}

}  // namespace

extern "C" {

QUORIL_API MYBOOL set_pseudocosts(lpmodel *lp, REAL *clower, REAL *cupper, int *updatelimit) {
  return copy_pseudocosts(lp, clower, cupper, updatelimit, true);
}

QUORIL_API MYBOOL get_pseudocosts(lpmodel *lp, REAL *clower, REAL *cupper, int *updatelimit) {
  return copy_pseudocosts(lp, clower, cupper, updatelimit, false);
}

}  // extern "C"
