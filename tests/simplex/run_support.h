// run_support.h - setting a model up for a direct simplex run in the tests.
#pragma once

#include "model/lp_lib.h"
#include "model/lp_model.h"

namespace testsupport {

// Working bounds from the stored model and the slack basis, as the node
// solver hands a model to the simplex run.
inline void prepare_run(lpmodel *lp) {
  for (int i = 0; i <= lp->total; i++) {
    lp->upbo[i] = lp->orig_upbo[i];
    lp->lowbo[i] = lp->orig_lowbo[i];
  }
  lp->upbo_zerobased = FALSE;
  lp->basis_list[0] = 1;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int i = 0; i <= lp->total; i++) {
    lp->is_basic[i] = (MYBOOL)(i >= 1 && i <= lp->rows);
    lp->is_lower[i] = TRUE;
  }
  lp->basis_valid = TRUE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
}

}  // namespace testsupport
