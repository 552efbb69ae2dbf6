// lp_results.cpp - the solve entry, status codes and texts, and the readers of the results of a
// solve.
#include "model/lp_results.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "presolve/lp_presolve_undo.h"
#include "scale/lp_scale.h"
#include "simplex/lp_simplex.h"
#include "support/lp_sort.h"

namespace {

// The readers below need a basis that the results belong to; `what` is the
// whole message, as each reader words it.
bool have_basis(lpmodel *lp, const char *what) {
  if (lp->basis_valid) return true;
  report(lp, CRITICAL, "%s", what);
  return false;
}

bool null_argument(lpmodel *lp, const void *p, const char *who) {
  if (p != nullptr) return false;
  report(lp, IMPORTANT, "%s: No destination given\n", who);
  return true;
}

// The best solution's value at original index `index` (0..orig_rows +
// orig_columns) read from the incumbent, which is indexed by the current
// rows and columns.
REAL incumbent_value(lpmodel *lp, int index) {
  if (lp->incumbent == nullptr) return 0;
  if (index == 0) return lp->incumbent[0];
  const int k = current_from_orig_index(lp, index);
  return k > 0 ? lp->incumbent[k] : 0;
}

}  // namespace

int current_from_orig_index(lpmodel *lp, int index) {
  const int orig_rows = get_Norig_rows(lp);
  if (index < 1 || index > orig_rows + get_Norig_columns(lp)) return 0;
  const int cur = get_lp_index(lp, index);  // row number, or column number among columns
  if (cur <= 0) return 0;
  if (index <= orig_rows) return cur <= lp->rows ? cur : 0;
  return cur <= lp->columns ? lp->rows + cur : 0;
}

extern "C" {

int solve(lpmodel *lp) {
  if (lp == nullptr) {
    report(nullptr, IMPORTANT, "solve: No model given\n");
    return SOLVE_NOT_RUN;
  }
  try {
    // Row-entry mode can be left only before the solve count rises.
    if (is_add_rowmode(lp)) set_add_rowmode(lp, FALSE);
    lp->solve_count++;
    return lin_solve(lp);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "solve: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return lp->status;
  }
}

int get_status(lpmodel *lp) {
  return lp == nullptr ? SOLVE_NOT_RUN : lp->status;
}

const char *get_statustext(lpmodel *lp, int statuscode) {
  (void)lp;
  switch (statuscode) {
    case SOLVE_BAD_INPUT:
      return "Invalid input data provided";
    case SOLVE_NO_BFP:
      return "No basis factorization package";
    case SOLVE_NO_MEMORY:
      return "Not enough memory available";
    case SOLVE_NOT_RUN:
      return "Model has not been optimized";
    case SOLVE_OPTIMAL:
      return "OPTIMAL solution";
    case SOLVE_SUBOPTIMAL:
      return "SUB-OPTIMAL solution";
    case SOLVE_INFEASIBLE:
      return "Model is primal INFEASIBLE";
    case SOLVE_UNBOUNDED:
      return "Model is primal UNBOUNDED";
    case SOLVE_DEGENERATE:
      return "DEGENERATE situation";
    case SOLVE_NUMERIC_FAILURE:
      return "NUMERIC FAILURE encountered";
    case SOLVE_USER_ABORT:
      return "User-requested termination";
    case SOLVE_TIMEOUT:
      return "Termination due to timeout";
    case SOLVE_RUNNING:
      return "quoril is currently running";
    case SOLVE_PRESOLVED:
      return "Model solved by presolve";
    case SOLVE_BB_FAILED:
      return "B&B routine failed";
    case SOLVE_BB_BREAK:
      return "B&B routine terminated";
    case SOLVE_BB_FEASIBLE:
      return "Feasible B&B solution found";
    case SOLVE_BB_NOFEASIBLE:
      return "No feasible B&B solution found";
    case SOLVE_FATHOMED:
      return "Fathomed/pruned branch";
    default:
      return "Undefined internal error";
  }
}

REAL get_objective(lpmodel *lp) {
  if (!have_basis(lp, "get_objective: Not a valid basis\n")) return 0;
  return lp->incumbent[0];
}

REAL get_working_objective(lpmodel *lp) {
  if (!have_basis(lp, "get_working_objective: Not a valid basis\n")) return 0;
  if (lp->status != SOLVE_RUNNING || lp->solutioncount != 0) return lp->work_solution[0];
  // rhs[0] is the objective of the current basis in the stored (minimising)
  // sign: the caller's value while maximising, its negation otherwise.
  const REAL value = (REAL)lp->rhs[0];
  if (is_maxim(lp) || value == 0) return value;
  return -value;
}

MYBOOL get_variables(lpmodel *lp, REAL *var) {
  if (!have_basis(lp, "get_variables: Not a valid basis\n")) return FALSE;
  if (null_argument(lp, var, "get_variables")) return FALSE;
  std::copy(lp->incumbent + lp->rows + 1, lp->incumbent + lp->total + 1, var);
  return TRUE;
}

MYBOOL get_ptr_variables(lpmodel *lp, REAL **var) {
  if (!have_basis(lp, "get_ptr_variables: Not a valid basis\n")) return FALSE;
  if (null_argument(lp, var, "get_ptr_variables")) return FALSE;
  *var = lp->incumbent + lp->rows + 1;
  return TRUE;
}

MYBOOL get_constraints(lpmodel *lp, REAL *constr) {
  if (!have_basis(lp, "get_constraints: Not a valid basis\n")) return FALSE;
  if (null_argument(lp, constr, "get_constraints")) return FALSE;
  std::copy(lp->incumbent + 1, lp->incumbent + lp->rows + 1, constr);
  return TRUE;
}

MYBOOL get_ptr_constraints(lpmodel *lp, REAL **constr) {
  if (!have_basis(lp, "get_ptr_constraints: Not a valid basis\n")) return FALSE;
  if (null_argument(lp, constr, "get_ptr_constraints")) return FALSE;
  *constr = lp->incumbent + 1;
  return TRUE;
}

MYBOOL get_primal_solution(lpmodel *lp, REAL *pv) {
  if (!have_basis(lp, "get_primal_solution: Not a valid basis")) return FALSE;
  if (null_argument(lp, pv, "get_primal_solution")) return FALSE;
  std::copy(lp->incumbent, lp->incumbent + lp->total + 1, pv);
  return TRUE;
}

MYBOOL get_ptr_primal_solution(lpmodel *lp, REAL **pv) {
  if (null_argument(lp, pv, "get_ptr_primal_solution")) return FALSE;
  *pv = lp->incumbent;
  return TRUE;
}

REAL get_var_primalresult(lpmodel *lp, int index) {
  const int limit = get_Norig_rows(lp) + get_Norig_columns(lp);
  if (index < 0 || index > limit) {
    report(lp, IMPORTANT, "get_var_primalresult: Index %d out of range\n", index);
    return 0;
  }
  // unreduced_solution exists only after a solve that ran presolve with the
  // index maps; before that (or when it did not run) the incumbent holds the
  // values under the current numbering.
  if (results_by_orig_index(lp) && lp->unreduced_solution != nullptr)
    return lp->unreduced_solution[index];
  return incumbent_value(lp, index);
}

REAL get_constr_value(lpmodel *lp, int rownr, int count, REAL *primsolution, int *colno) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "get_constr_value: Row %d out of range\n", rownr);
    return 0;
  }
  if (is_add_rowmode(lp)) {
    // The matrix is transposed until the first solve leaves row-entry mode.
    report(lp, IMPORTANT, "get_constr_value: Cannot read rows in row-entry mode\n");
    return 0;
  }
  if (!mat_validate(lp->matrix)) return 0;
  if (primsolution == nullptr) {
    if (lp->solve_count == 0) return 0;
    if (!have_basis(lp, "get_ptr_variables: Not a valid basis\n")) return 0;
    // Dense over the columns, indexed from 1.
    primsolution = lp->incumbent + lp->rows;
    colno = nullptr;
    count = lp->columns;
  }

  REAL value = 0;
  if (colno != nullptr) {
    for (int i = 0; i < count; i++) value += get_mat(lp, rownr, colno[i]) * primsolution[i];
  } else if (rownr == 0) {
    const int n = (count < 1 || count > lp->columns) ? lp->columns : count;
    for (int j = 1; j <= n; j++) value += get_mat(lp, 0, j) * primsolution[j];
  } else {
    // The row's stored elements: internal sign, scaled.
    const sparsematrix *mat = lp->matrix;
    const int start = mat->row_ends[rownr - 1];
    const int end = mat->row_ends[rownr];
    for (int p = start; p < end; p++) {
      const int k = mat->row_order[p];
      const int j = mat->elem_col[k];
      value += unscaled_mat(lp, mat->elem_value[k], rownr, j) * primsolution[j];
    }
    if (is_chsign(lp, rownr) && value != 0) value = -value;
  }
  if (rownr == 0) value += get_rh(lp, 0);
  return value;
}

long long get_total_iter(lpmodel *lp) {
  return lp->total_iter + lp->current_iter;
}

long long get_total_nodes(lpmodel *lp) {
  return lp->total_nodes;
}

int get_max_level(lpmodel *lp) {
  return lp->bb_maxlevel;
}

int get_solutioncount(lpmodel *lp) {
  return lp->solutioncount;
}

REAL time_elapsed(lpmodel *lp) {
  const REAL end = lp->time_solve_end > 0 ? lp->time_solve_end : timeNow();
  return end - lp->time_solve_start;
}

}  // extern "C"
