// lp_sense.cpp - the objective sense, the value of infinity and the row sign rule.
#include <cmath>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report.h"

namespace {

// Negation that never produces -0: a stored zero stays +0.
inline REAL negated(REAL value) {
  return value == 0 ? 0 : -value;
}

}  // namespace

MYBOOL is_chsign(lpmodel *lp, int rownr) {
  if (lp->row_type == nullptr || rownr < 0 || rownr > lp->rows) return FALSE;
  return (lp->row_type[rownr] & ROWTYPE_CONSTRAINT) == ROWTYPE_CHSIGN;
}

void set_infiniteex(lpmodel *lp, REAL infinity, MYBOOL init) {
  // Every magnitude would count as infinite with 0, none with NaN.
  if (std::isnan(infinity) || infinity == 0) {
    report(lp, IMPORTANT, "set_infinite: Invalid value %g for infinity\n", infinity);
    return;
  }
  const REAL newinf = std::fabs(infinity);
  const REAL oldinf = lp->infinity;
  const REAL sense = is_maxim(lp) ? -1 : 1;
  if (init) {
    lp->bb_heuristicOF = newinf;
    lp->bb_breakOF = -newinf;
    if (lp->orig_upbo != nullptr)
      for (int i = 0; i <= lp->total; i++) lp->orig_upbo[i] = newinf;
  } else {
    if (std::fabs(lp->bb_heuristicOF) >= oldinf) lp->bb_heuristicOF = sense * newinf;
    if (std::fabs(lp->bb_breakOF) >= oldinf) lp->bb_breakOF = -sense * newinf;
    for (int i = 0; i <= lp->total; i++) {
      if (lp->orig_lowbo != nullptr && lp->orig_lowbo[i] <= -oldinf) lp->orig_lowbo[i] = -newinf;
      if (lp->orig_upbo != nullptr && lp->orig_upbo[i] >= oldinf) lp->orig_upbo[i] = newinf;
    }
  }
  lp->infinity = newinf;
}

extern "C" {

int set_sense(lpmodel *lp, MYBOOL maximize) {
  if (lp->row_type == nullptr) return 0;
  const bool maxim = maximize != FALSE;
  if (maxim != (is_maxim(lp) != FALSE)) {
    const REAL inf = lp->infinity;
    // Infinite bounds swap ends: min keeps +inf as its bound and -inf as its
    // break value, max the opposite.
    if (std::fabs(lp->bb_heuristicOF) >= inf) lp->bb_heuristicOF = maxim ? -inf : inf;
    if (std::fabs(lp->bb_breakOF) >= inf) lp->bb_breakOF = maxim ? inf : -inf;
    if (lp->orig_rhs != nullptr) lp->orig_rhs[0] = negated(lp->orig_rhs[0]);
    if (lp->orig_obj != nullptr)
      for (int j = 1; j <= lp->columns; j++) lp->orig_obj[j] = negated(lp->orig_obj[j]);
    set_action(&lp->pending_actions, PENDING_REINVERT | PENDING_RECOMPUTE);
  }
  lp->row_type[0] = maxim ? ROWTYPE_OFMAX : ROWTYPE_OFMIN;
  return lp->row_type[0];
}

void set_maxim(lpmodel *lp) {
  set_sense(lp, TRUE);
}
void set_minim(lpmodel *lp) {
  set_sense(lp, FALSE);
}
MYBOOL is_maxim(lpmodel *lp) {
  // Bit value 2 of the objective row code marks maximisation.
  return lp->row_type != nullptr && (lp->row_type[0] & ROWTYPE_GE) != 0;
}

void set_infinite(lpmodel *lp, REAL infinity) {
  set_infiniteex(lp, infinity, FALSE);
}
REAL get_infinite(lpmodel *lp) {
  return lp->infinity;
}
MYBOOL is_infinite(lpmodel *lp, REAL value) {
  return std::fabs(value) >= lp->infinity;
}

}  // extern "C"
