// lp_pricePSE.cpp - Devex and steepest-edge reference weights: set-up, restarts, pricing factors
// and the updates after a basis change.
#include "simplex/lp_pricePSE.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "simplex/lp_simplex.h"
#include "support/lp_utils.h"

namespace {

constexpr int PRIMAL_MODE = 0;
constexpr int DUAL_MODE = 1;

bool weights_apply(lpmodel *lp) {
  const int rule = get_piv_rule(lp);
  return rule == PRICER_DEVEX || rule == PRICER_STEEPESTEDGE;
}

inline REAL total_iterations(const lpmodel *lp) {
  return (REAL)(lp->total_iter + lp->current_iter);
}

// The vector holds initialised weights for the model as it is now.
bool weights_ready(const lpmodel *lp) {
  return lp->price_weights != nullptr && lp->price_weights_alloc >= lp->total_alloc + 1 &&
         lp->price_weights[0] >= 0;
}

// Every writer first makes the vector cover total_alloc + 1 entries: the
// model may have grown while a rule without weights was in force, when
// growth does not resize it. A vector that had to grow holds no weights.
bool cover_model(lpmodel *lp) {
  const int need = lp->total_alloc + 1;
  if (lp->price_weights != nullptr && lp->price_weights_alloc >= need) return true;
  if (!allocREAL(lp, &lp->price_weights, need, ALLOC_RESIZE_CLEAR)) return false;
  lp->price_weights_alloc = need;
  lp->price_weights[0] = -1;
  return true;
}

// Work vectors of one update (from the model's pool; every entry that is read
// is written first), all taken before any weight changes so that a failed
// allocation leaves the weights as they were.
struct UpdateWork {
  lpmodel *lp;
  REAL *alpha = nullptr;   // entering column, rows + 1
  REAL *tau = nullptr;     // dual steepest edge: B^-1 rho, rows + 1
  REAL *gamma = nullptr;   // primal: pivot row, total + 1
  REAL *beta = nullptr;    // primal steepest edge: (B^-T alpha)^T A, total + 1
  int *target = nullptr;   // primal: nonbasic variables, total + 1
  int *nzgamma = nullptr;  // primal: nonzeros of gamma, total + 1
  explicit UpdateWork(lpmodel *model) : lp(model) {}
  UpdateWork(const UpdateWork &) = delete;
  UpdateWork &operator=(const UpdateWork &) = delete;
  ~UpdateWork() { release(); }
  template <class T>
  bool take(T **v, int count) {
    *v = static_cast<T *>(mempool_obtainVector(lp->work_pool, count, sizeof(T)));
    return *v != nullptr;
  }
  template <class T>
  void give(T **v) {
    if (*v != nullptr) mempool_releaseVector(lp->work_pool, *v, FALSE);
    *v = nullptr;
  }
  void release() {
    give(&alpha);
    give(&tau);
    give(&gamma);
    give(&beta);
    give(&target);
    give(&nzgamma);
  }
};

// The restart that a weight out of range forces, in the current mode. The
// restart sets the weights of the variables on the priced side of the basis
// as it is now; the variable about to change sides (swapvar: the entering one
// for the dual, the leaving one for the primal) gets its weight from the
// fresh weight of its partner refvar through the pivot, as the update would.
MYBOOL forced_restart(UpdateWork &work, int swapvar, int refvar, REAL pivot) {
  lpmodel *lp = work.lp;
  work.release();
  const MYBOOL ok = restartPricer(lp, PRICER_KEEPMODE);
  if (ok) {
    REAL *w = lp->price_weights;
    w[swapvar] = (pivot != 0 && std::isfinite(pivot)) ? w[refvar] / (pivot * pivot) : 1.0;
  }
  return ok;
}

bool finite_nonzero(REAL v) {
  return v != 0 && std::isfinite(v);
}

// Dual weights of basis positions: w_i = |e_i^T B^-1|^2. After position r
// leaves and q enters with column alpha = B^-1 a_q (sign irrelevant: only the
// ratios h_i = alpha_i / alpha_r enter), the exact update is
//   w_q = w_r / alpha_r^2,
//   w_i = w_i + h_i^2 w_r - 2 h_i tau_i,  tau = B^-1 rho_r, rho_r = e_r^T B^-1,
// and Devex keeps the first two terms.
MYBOOL update_dual(lpmodel *lp, UpdateWork &work, int rownr, int colnr, REAL *prow, bool devex) {
  REAL *w = lp->price_weights;
  const int rows = lp->rows;
  const REAL *alpha = work.alpha;
  if (!devex) {
    REAL *tau = work.tau;
    if (prow != nullptr) {
      std::memcpy(tau, prow, sizeof(REAL) * (rows + 1));
    } else {
      std::fill(tau, tau + rows + 1, 0.0);
      tau[rownr] = 1;
      bsolve(lp, -1, tau, nullptr, 0, 1.0);
    }
    tau[0] = 0;
    ftran(lp, tau, nullptr);
  }

  const REAL alpha_r = alpha[rownr];
  const int leaving = lp->basis_list[rownr];
  if (!finite_nonzero(alpha_r)) return forced_restart(work, colnr, leaving, alpha_r);
  const REAL c = w[leaving];
  const REAL entering = c / (alpha_r * alpha_r);
  w[colnr] = entering;
  if (!(entering > lp->epsmachine) || !std::isfinite(entering)) {
    report(lp, DETAILED,
           "updatePricer: Invalid dual norm %g at entering index %d - iteration %.0f\n", entering,
           rownr, total_iterations(lp));
    // A vanishing or overflowing norm would make the position's score
    // meaningless (or infinite); it restarts from the unit reference weight.
    w[colnr] = 1;
  }

  for (int i = 1; i <= rows; i++) {
    if (i == rownr || alpha[i] == 0) continue;
    const REAL h = alpha[i] / alpha_r;
    if (std::fabs(h) < lp->epsmachine) continue;
    REAL &wi = w[lp->basis_list[i]];
    wi += h * h * c;
    if (devex) {
      if (wi > DEVEX_RESTARTLIMIT) return forced_restart(work, colnr, leaving, alpha_r);
      continue;
    }
    wi -= 2 * h * work.tau[i];
    if (wi <= 0) {
      report(lp, DETAILED, "updatePricer: Invalid dual norm %g at index %d - iteration %.0f\n", wi,
             i, total_iterations(lp));
      return forced_restart(work, colnr, leaving, alpha_r);
    }
  }
  return TRUE;
}

// Primal weights of nonbasic variables: w_j = 1 + |B^-1 a_j|^2. With the
// pivot row gamma = e_r^T B^-1 [I A] and h_j = gamma_j / gamma_q the exact
// update is
//   w_p = w_q / gamma_q^2 (p the leaving variable),
//   w_j = max(w_j + h_j^2 w_q - 2 h_j beta_j, 1 + h_j^2),  beta = (B^-T alpha)^T A,
// and Devex keeps the first two terms. alpha carries the sign of the bound
// the entering variable leaves; beta is brought back to B^-1 a_q's sign by
// comparing alpha_r with gamma_q, which is computed from a true unit vector.
MYBOOL update_primal(lpmodel *lp, UpdateWork &work, int rownr, int colnr, bool devex) {
  REAL *w = lp->price_weights;
  const int rows = lp->rows;
  const int total = lp->total;

  if (!get_colIndexA(lp, SCAN_USERVARS | SCAN_SLACKVARS | USE_NONBASICVARS, work.target, FALSE))
    return FALSE;

  REAL *gamma = work.gamma;
  std::fill(gamma, gamma + total + 1, 0.0);
  gamma[rownr] = 1;
  bsolve(lp, -1, gamma, nullptr, 0, 1.0);
  gamma[0] = 0;
  prod_xA(lp, work.target, gamma, nullptr, lp->epsmachine, 1.0, gamma, work.nzgamma, ROUND_ZEROS);

  REAL *beta = work.beta;
  if (!devex) {
    std::fill(beta, beta + total + 1, 0.0);
    std::memcpy(beta, work.alpha, sizeof(REAL) * (rows + 1));
    beta[0] = 0;
    bsolve(lp, -1, beta, nullptr, 0, 1.0);
    beta[0] = 0;
    prod_xA(lp, work.target, beta, nullptr, lp->epsmachine, 1.0, beta, nullptr, ROUND_ZEROS);
  }

  const REAL gamma_q = gamma[colnr];
  const int leaving = lp->basis_list[rownr];
  if (!finite_nonzero(gamma_q)) return forced_restart(work, leaving, colnr, gamma_q);
  const REAL sign = work.alpha[rownr] * gamma_q < 0 ? -1.0 : 1.0;
  const REAL c = w[colnr];
  const REAL leavingweight = c / (gamma_q * gamma_q);
  if (!(leavingweight > lp->epsmachine) || !std::isfinite(leavingweight))
    report(lp, DETAILED,
           "updatePricer: Invalid primal norm %g at leaving index %d - iteration %.0f\n",
           leavingweight, leaving, total_iterations(lp));
  // Primal reference weights (Devex and steepest edge alike) are at least 1:
  // w_j = 1 + |B^-1 a_j|^2 in the exact case. A smaller value, such as the
  // 1e-28 a vanishing pivot row entry gives, would price the variable back in
  // at once with an absurd score; it is reset to that floor.
  w[leaving] = std::isfinite(leavingweight) ? std::max(leavingweight, 1.0) : 1.0;

  const int *nz = work.nzgamma;
  for (int n = 1; n <= nz[0]; n++) {
    const int j = nz[n];
    if (j == colnr) continue;
    const REAL h = gamma[j] / gamma_q;
    if (std::fabs(h) < lp->epsmachine) continue;
    REAL &wj = w[j];
    wj += h * h * c;
    if (devex) {
      if (wj > DEVEX_RESTARTLIMIT) return forced_restart(work, leaving, colnr, gamma_q);
      continue;
    }
    wj -= 2 * h * sign * beta[j];
    wj = std::max(wj, h * h + 1);
  }
  return TRUE;
}

}  // namespace

MYBOOL initPricer(lpmodel *lp) {
  if (!weights_apply(lp)) return FALSE;
  if (lp->price_weights != nullptr) freePricer(lp);
  const int need = lp->total_alloc + 1;
  if (!allocREAL(lp, &lp->price_weights, need, ALLOC_CLEAR)) return FALSE;
  lp->price_weights_alloc = need;
  lp->price_weights[0] = -1;
  return TRUE;
}

MYBOOL resizePricer(lpmodel *lp) {
  if (!weights_apply(lp)) return TRUE;
  const int need = lp->total_alloc + 1;
  if (!allocREAL(lp, &lp->price_weights, need, ALLOC_RESIZE_CLEAR)) return FALSE;
  lp->price_weights_alloc = need;
  lp->price_weights[0] = -1;
  return TRUE;
}

void freePricer(lpmodel *lp) {
  if (lp->price_weights != nullptr) allocFREE(lp, &lp->price_weights);
  lp->price_weights_alloc = 0;
}

MYBOOL restartPricer(lpmodel *lp, MYBOOL isdual) {
  if (!weights_apply(lp) || !cover_model(lp)) return FALSE;
  REAL *w = lp->price_weights;
  int mode;
  if (isdual == PRICER_KEEPMODE) {
    mode = (int)std::lround(w[0]);
    // Weights never given a mode (the rule was switched to Devex or steepest
    // edge during a run, by the stall monitor) serve the simplex in progress;
    // outside a run there is nothing to reset.
    if (mode < 0) {
      if (isPrimalSimplex(lp))
        mode = PRIMAL_MODE;
      else if (lp->simplex_mode & (SIMPLEX_Phase1_DUAL | SIMPLEX_Phase2_DUAL))
        mode = DUAL_MODE;
      else
        return TRUE;
    }
  } else {
    mode = isdual ? DUAL_MODE : PRIMAL_MODE;
  }
  w[0] = mode;
  const bool dual = mode != PRIMAL_MODE;

  // True norms need a factorization; without one the reference framework
  // starts from unit weights.
  if (!is_piv_mode(lp, PRICE_TRUENORMINIT) || lp->invB == nullptr) {
    if (dual)
      for (int i = 1; i <= lp->rows; i++) w[lp->basis_list[i]] = 1;
    else
      for (int j = 1; j <= lp->total; j++)
        if (!lp->is_basic[j]) w[j] = 1;
    return TRUE;
  }

  REAL *v = nullptr;
  if (!allocREAL(lp, &v, lp->rows + 1, ALLOC_CLEAR)) return FALSE;
  auto sumsq = [&]() {
    REAL s = 0;
    for (int k = 1; k <= lp->rows; k++) s += v[k] * v[k];
    return s;
  };
  if (dual) {
    for (int i = 1; i <= lp->rows; i++) {
      bsolve(lp, i, v, nullptr, 0, 1.0);
      w[lp->basis_list[i]] = sumsq();
    }
  } else {
    for (int j = 1; j <= lp->total; j++) {
      if (lp->is_basic[j]) continue;
      fsolve(lp, j, v, nullptr, 0, 1.0, FALSE);
      w[j] = 1 + sumsq();
    }
  }
  allocFREE(lp, &v);
  return TRUE;
}

void simplexPricer(lpmodel *lp, MYBOOL isdual) {
  if (lp->price_weights == nullptr) return;
  if (lp->price_weights_alloc < lp->total_alloc + 1) {
    // Stale weights of a smaller model: start afresh in the mode asked for.
    if (weights_apply(lp)) restartPricer(lp, isdual ? TRUE : FALSE);
    return;
  }
  lp->price_weights[0] = isdual ? DUAL_MODE : PRIMAL_MODE;
}

REAL getPricer(lpmodel *lp, int item, MYBOOL isdual) {
  if (!weights_apply(lp)) return 1;
  const REAL *w = lp->price_weights;
  if (!weights_ready(lp) || lp->price_weights_alloc < lp->total + 1) {
    report(lp, SEVERE, "getPricer: Called without having being initialized!\n");
    return 1;
  }
  if ((int)std::lround(w[0]) != (isdual ? DUAL_MODE : PRIMAL_MODE)) return 1;
  int index = item;
  if (isdual) {
    if (item < 1 || item > lp->rows) return 1;
    index = lp->basis_list[item];
  }
  if (index < 1 || index > lp->total) return 1;
  const REAL value = w[index];
  if (value == 0) {
    report(lp, SEVERE, "getPricer: Detected a zero-valued price at index %d\n", index);
    return 1;
  }
  if (value < 0)
    report(lp, SEVERE, "getPricer: Invalid %s reduced cost norm %g at index %d\n",
           isdual ? "dual" : "primal", value, index);
  return std::sqrt(value);
}

const REAL *dualPricerWeights(lpmodel *lp) {
  if (!weights_apply(lp) || !weights_ready(lp) || lp->price_weights_alloc < lp->total + 1)
    return nullptr;
  if ((int)std::lround(lp->price_weights[0]) != DUAL_MODE) return nullptr;
  return lp->price_weights;
}

MYBOOL updatePricer(lpmodel *lp, int rownr, int colnr, REAL *pcol, REAL *prow, int *nzprow) {
  (void)nzprow;
  if (!weights_apply(lp) || !weights_ready(lp)) return FALSE;
  if (rownr < 1 || rownr > lp->rows || colnr < 1 || colnr > lp->total) return FALSE;
  const bool dual = lp->price_weights[0] > 0;
  bool devex = is_piv_rule(lp, PRICER_DEVEX) != FALSE;
  if (!dual && is_piv_mode(lp, PRICE_PRIMALFALLBACK)) devex = true;

  UpdateWork work(lp);
  const int rows = lp->rows, total = lp->total;
  if (!work.take(&work.alpha, rows + 1)) return FALSE;
  if (dual) {
    if (!devex && !work.take(&work.tau, rows + 1)) return FALSE;
  } else if (!work.take(&work.gamma, total + 1) || !work.take(&work.target, total + 1) ||
             !work.take(&work.nzgamma, total + 1) ||
             (!devex && !work.take(&work.beta, total + 1))) {
    return FALSE;
  }

  if (pcol != nullptr)
    std::memcpy(work.alpha, pcol, sizeof(REAL) * (rows + 1));
  else
    fsolve(lp, colnr, work.alpha, nullptr, 0, 1.0, FALSE);

  return dual ? update_dual(lp, work, rownr, colnr, prow, devex)
              : update_primal(lp, work, rownr, colnr, devex);
}

MYBOOL formWeights(lpmodel *lp, int colnr, REAL *pcol, REAL **w) {
  *w = nullptr;
  if (!allocREAL(lp, w, lp->rows + 1, ALLOC_CLEAR)) return FALSE;
  if (pcol != nullptr)
    std::memcpy(*w, pcol, sizeof(REAL) * (lp->rows + 1));
  else
    fsolve(lp, colnr, *w, nullptr, 0, 1.0, FALSE);
  return TRUE;
}

void freeWeights(REAL *w) {
  if (w != nullptr) allocFREE(nullptr, &w);
}

MYBOOL verifyPricer(lpmodel *lp) {
  if (!weights_apply(lp) || !weights_ready(lp)) return FALSE;
  const REAL *w = lp->price_weights;
  if (w[0] > 0) {
    for (int i = lp->rows; i >= 1; i--) {
      const int k = lp->basis_list[i];
      if (w[k] > 0) continue;
      report(lp, SEVERE, "verifyPricer: Invalid norm %g at index %d\n", w[k], k);
      return FALSE;
    }
  } else {
    for (int j = lp->total; j >= 1; j--) {
      if (lp->is_basic[j] || w[j] > 0) continue;
      report(lp, SEVERE, "verifyPricer: Invalid norm %g at index %d\n", w[j], j);
      return FALSE;
    }
  }
  return TRUE;
}
