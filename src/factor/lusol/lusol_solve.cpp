// lusol_solve.cpp - solves with L, U, A and their transposes on a kept LUSOL factorization.
//
// Storage read here (see lusol.h): L0 columns at the end of the element file,
// column k (pivot order) in lenc[k] positions going downward, each entry
// (a = multiplier, indc = row, indr = pivot row of the column); update
// transformations below them, oldest highest; U by rows with the diagonal first.
// v vectors are indexed by rows 1..m, w vectors by columns 1..n.
#include <cmath>

#include "factor/lusol/lusol.h"

namespace {

// Range of the update transformations: positions first..last, newest lowest.
inline int update_first(const LUSOLstate *lu) {
  return lu->lena - lu->iparm.l_length + 1;
}
inline int update_last(const LUSOLstate *lu) {
  return lu->lena - lu->iparm.l0_length;
}

}  // namespace

// v := L⁻¹v.
void LU6L(LUSOLstate *lu, int *inform, REAL v[], int nzidx[]) {
  (void)nzidx;
  const REAL small = lu->rparm.drop_tol;
  *inform = LUSOL_LUSUCCESS;

  // L0 columns in pivot order, from the end of the file downward.
  int lend = lu->lena + 1;
  for (int k = 1; k <= lu->iparm.l0_columns; k++) {
    const int len = lu->lenc[k];
    const int lbeg = lend - len;
    if (len > 0) {
      const REAL vpiv = v[lu->indr[lbeg]];
      if (std::fabs(vpiv) > small) {
        for (int l = lend - 1; l >= lbeg; l--) v[lu->indc[l]] += lu->a[l] * vpiv;
      }
    }
    lend = lbeg;
  }

  // Update transformations in order of creation.
  const int l1 = update_first(lu);
  for (int l = update_last(lu); l >= l1; l--) {
    const REAL vpiv = v[lu->indr[l]];
    if (std::fabs(vpiv) > small) v[lu->indc[l]] += lu->a[l] * vpiv;
  }
}

// v := L⁻ᵀv. The update transformations are undone newest first, then L0ᵀ
// (through the row-wise copy when there is one).
void LU6LT(LUSOLstate *lu, int *inform, REAL v[], int nzidx[]) {
  const REAL small = lu->rparm.drop_tol;
  *inform = LUSOL_LUSUCCESS;

  const int l2 = update_last(lu);
  for (int l = update_first(lu); l <= l2; l++) {
    const REAL vi = v[lu->indc[l]];
    if (std::fabs(vi) > small) v[lu->indr[l]] += lu->a[l] * vi;
  }

  if (lu->l0_rowwise == nullptr && lu->iparm.btran_count == 0) LU1L0(lu, &lu->l0_rowwise, inform);
  if (lu->l0_rowwise != nullptr) {
    int dummy = LUSOL_LUSUCCESS;
    LU6L0T_v(lu, lu->l0_rowwise, v, nzidx, &dummy);
    return;
  }

  // Columns k = l0_columns .. 1: the last column lies lowest in the file.
  int lbeg = lu->lena - lu->iparm.l0_length + 1;
  for (int k = lu->iparm.l0_columns; k >= 1; k--) {
    const int len = lu->lenc[k];
    if (len > 0) {
      REAL sum = 0;
      for (int l = lbeg; l < lbeg + len; l++) sum += lu->a[l] * v[lu->indc[l]];
      v[lu->indr[lbeg]] += sum;
    }
    lbeg += len;
  }
}

// w := U⁻¹v (v is not changed). inform = LUSOL_LUSINGULAR when v has weight in
// rows beyond the rank; that weight is left in solve_resid.
void LU6U(LUSOLstate *lu, int *inform, REAL v[], REAL w[], int nzidx[]) {
  *inform = LUSOL_LUSUCCESS;
  if (lu->u0_colwise == nullptr && lu->iparm.ftran_count == 0) LU1U0(lu, &lu->u0_colwise, inform);
  if (lu->u0_colwise != nullptr) {
    LU6U0_v(lu, lu->u0_colwise, v, w, nzidx, inform);
    return;
  }
  *inform = LUSOL_LUSUCCESS;

  const REAL small = lu->rparm.drop_tol;
  const int m = lu->m, n = lu->n, nrank = lu->iparm.rank;

  // Trailing negligible entries need no back substitution.
  int klast = 0;
  for (int k = nrank; k >= 1; k--) {
    if (std::fabs(v[lu->ip[k]]) > small) {
      klast = k;
      break;
    }
  }
  for (int k = klast + 1; k <= n; k++) w[lu->iq[k]] = 0;

  for (int k = klast; k >= 1; k--) {
    const int i = lu->ip[k];
    const int len = lu->lenr[i];
    REAL t = v[i];
    REAL wk = 0;
    if (len > 0) {
      const int l1 = lu->locr[i];
      for (int l = l1 + 1; l < l1 + len; l++) t -= lu->a[l] * w[lu->indr[l]];
      const REAL diag = lu->a[l1];
      if (std::fabs(t) > small && diag != 0) wk = t / diag;
    }
    w[lu->iq[k]] = wk;
  }

  REAL resid = 0;
  for (int k = nrank + 1; k <= m; k++) resid += std::fabs(v[lu->ip[k]]);
  lu->rparm.solve_resid = resid;
  if (resid > 0) *inform = LUSOL_LUSINGULAR;
}

// v := U⁻ᵀw (w is overwritten). inform = LUSOL_LUSINGULAR when w has weight in
// columns beyond the rank.
void LU6UT(LUSOLstate *lu, int *inform, REAL v[], REAL w[], int nzidx[]) {
  (void)nzidx;
  const REAL small = lu->rparm.drop_tol;
  const int m = lu->m, n = lu->n, nrank = lu->iparm.rank;
  *inform = LUSOL_LUSUCCESS;

  for (int k = nrank + 1; k <= m; k++) v[lu->ip[k]] = 0;

  for (int k = 1; k <= nrank; k++) {
    const int i = lu->ip[k];
    REAL t = w[lu->iq[k]];
    const int len = lu->lenr[i];
    if (std::fabs(t) <= small || len == 0 || lu->a[lu->locr[i]] == 0) {
      v[i] = 0;
      continue;
    }
    const int l1 = lu->locr[i];
    t /= lu->a[l1];
    v[i] = t;
    for (int l = l1 + 1; l < l1 + len; l++) w[lu->indr[l]] -= t * lu->a[l];
  }

  REAL resid = 0;
  for (int k = nrank + 1; k <= n; k++) resid += std::fabs(w[lu->iq[k]]);
  lu->rparm.solve_resid = resid;
  if (resid > 0) *inform = LUSOL_LUSINGULAR;
}

// v := L0 applied with each pivot value divided by the U diagonal of its row
// (mode 2: by its magnitude). Update transformations are not applied.
void LU6LD(LUSOLstate *lu, int *inform, int mode, REAL v[], int nzidx[]) {
  (void)nzidx;
  const REAL small = lu->rparm.drop_tol;
  *inform = LUSOL_LUSUCCESS;

  int lend = lu->lena + 1;
  for (int k = 1; k <= lu->iparm.l0_columns; k++) {
    const int len = lu->lenc[k];
    const int lbeg = lend - len;
    if (len > 0) {
      const int ipiv = lu->indr[lbeg];
      const REAL vpiv = v[ipiv];
      if (std::fabs(vpiv) > small) {
        for (int l = lend - 1; l >= lbeg; l--) v[lu->indc[l]] += lu->a[l] * vpiv;
        const REAL diag = lu->lenr[ipiv] > 0 ? lu->a[lu->locr[ipiv]] : 0;
        if (diag != 0) v[ipiv] = vpiv / (mode == 1 ? diag : std::fabs(diag));
      }
    }
    lend = lbeg;
  }
}

// L0ᵀ through the row-wise copy: rows in reverse pivot order.
void LU6L0T_v(LUSOLstate *lu, LUSOLmat *mat, REAL v[], int nzidx[], int *inform) {
  (void)nzidx;
  const REAL small = lu->rparm.drop_tol;
  *inform = LUSOL_LUSUCCESS;
  for (int k = lu->iparm.l0_rows; k >= 1; k--) {
    const int i = mat->nonempty_order[k];
    const REAL vi = v[i];
    if (std::fabs(vi) <= small) continue;
    for (int l = mat->start[i - 1]; l < mat->start[i]; l++)
      v[mat->col_index[l]] += mat->value[l] * vi;
  }
}

// U⁻¹ through the column-wise copy. The working right-hand side of pivot k is
// kept in w[iq[k]] (the entry it will be replaced by), so v stays unchanged.
// Each column list holds its diagonal first.
void LU6U0_v(LUSOLstate *lu, LUSOLmat *mat, REAL v[], REAL w[], int nzidx[], int *inform) {
  (void)nzidx;
  const REAL small = lu->rparm.drop_tol;
  const int m = lu->m, n = lu->n, nrank = lu->iparm.rank;
  *inform = LUSOL_LUSUCCESS;

  for (int k = 1; k <= nrank; k++) w[lu->iq[k]] = v[lu->ip[k]];
  for (int k = nrank + 1; k <= n; k++) w[lu->iq[k]] = 0;

  for (int k = nrank; k >= 1; k--) {
    const int j = lu->iq[k];
    const int l1 = mat->start[j - 1], l2 = mat->start[j];
    REAL t = w[j];
    if (std::fabs(t) <= small || l1 >= l2 || mat->value[l1] == 0) {
      w[j] = 0;
      continue;
    }
    t /= mat->value[l1];
    w[j] = t;
    for (int l = l1 + 1; l < l2; l++) {
      const int kk = lu->ipinv[mat->row_index[l]];
      w[lu->iq[kk]] -= t * mat->value[l];
    }
  }

  REAL resid = 0;
  for (int k = nrank + 1; k <= m; k++) resid += std::fabs(v[lu->ip[k]]);
  lu->rparm.solve_resid = resid;
  if (resid > 0) *inform = LUSOL_LUSINGULAR;
}

// Row-wise copy of L0 for the transposed solve: row i's entries hold the pivot
// rows of the L0 columns that touch it. Built only when asked for through
// accel_flags and, with LUSOL_AUTOORDER, when few rows are touched.
MYBOOL LU1L0(LUSOLstate *lu, LUSOLmat **mat, int *inform) {
  *inform = LUSOL_LUSUCCESS;
  const int m = lu->m;
  const int lenl0 = lu->iparm.l0_length;
  if (mat == nullptr) return FALSE;
  if (*mat != nullptr) LUSOL_matfree(mat);
  if (lenl0 == 0 || lu->iparm.l0_columns == 0 || !(lu->iparm.accel_flags & LUSOL_ACCELERATE_L0))
    return FALSE;

  // Entries per row, counted in iqloc (m+1 entries), which only the
  // factorization uses.
  int *count = lu->iqloc;
  for (int i = 0; i <= m; i++) count[i] = 0;
  const int lfirst = lu->lena - lenl0 + 1;
  for (int l = lfirst; l <= lu->lena; l++) count[lu->indc[l]]++;
  int nonempty = 0;
  for (int i = 1; i <= m; i++)
    if (count[i] > 0) nonempty++;
  lu->iparm.l0_rows = nonempty;
  if ((lu->iparm.accel_flags & LUSOL_AUTOORDER) &&
      (REAL)nonempty / (m > 0 ? m : 1) > lu->rparm.copy_ratio)
    return FALSE;

  LUSOLmat *copy = LUSOL_matcreate(m, lenl0);
  if (copy == nullptr) {
    *inform = LUSOL_NOMEMLEFT;
    return FALSE;
  }
  copy->start[0] = 1;
  for (int i = 1; i <= m; i++) copy->start[i] = copy->start[i - 1] + count[i];
  // count[i] becomes the fill pointer of row i, moving down from its end.
  for (int i = 1; i <= m; i++) count[i] = copy->start[i];
  for (int l = lfirst; l <= lu->lena; l++) {
    const int i = lu->indc[l];
    const int pos = --count[i];
    copy->value[pos] = lu->a[l];
    copy->col_index[pos] = lu->indr[l];
    copy->row_index[pos] = i;
  }
  int k = 0;
  for (int kk = 1; kk <= m; kk++) {
    const int i = lu->ip[kk];
    if (copy->start[i] > copy->start[i - 1]) copy->nonempty_order[++k] = i;
  }
  for (int i = 0; i <= m; i++) count[i] = 0;
  *mat = copy;
  return TRUE;
}

// Column-wise copy of U, each column's diagonal first. Built only from the
// factors of a factorization that no update has changed yet.
MYBOOL LU1U0(LUSOLstate *lu, LUSOLmat **mat, int *inform) {
  *inform = LUSOL_LUSUCCESS;
  const int n = lu->n, nrank = lu->iparm.rank, lenu = lu->iparm.u_length;
  if (mat == nullptr) return FALSE;
  if (*mat != nullptr) LUSOL_matfree(mat);
  // After an update the pivot order no longer matches ipinv, which the copy's
  // solve relies on.
  if (lenu == 0 || nrank == 0 || lu->iparm.update_count > 0 ||
      !(lu->iparm.accel_flags & LUSOL_ACCELERATE_U))
    return FALSE;
  if ((lu->iparm.accel_flags & LUSOL_AUTOORDER) &&
      std::sqrt((REAL)nrank / lenu) > lu->rparm.copy_ratio)
    return FALSE;

  int *count = lu->iploc;
  for (int j = 0; j <= n; j++) count[j] = 0;
  for (int k = 1; k <= nrank; k++) {
    const int i = lu->ip[k];
    for (int l = lu->locr[i]; l < lu->locr[i] + lu->lenr[i]; l++) count[lu->indr[l]]++;
  }
  LUSOLmat *copy = LUSOL_matcreate(n, lenu);
  if (copy == nullptr) {
    for (int j = 0; j <= n; j++) count[j] = 0;
    *inform = LUSOL_NOMEMLEFT;
    return FALSE;
  }
  copy->start[0] = 1;
  for (int j = 1; j <= n; j++) copy->start[j] = copy->start[j - 1] + count[j];
  // Fill pointers move down from each column's end. U is triangular in pivot
  // order, so the last row that touches column iq[k] is its diagonal row ip[k]
  // and lands first.
  for (int j = 1; j <= n; j++) count[j] = copy->start[j];
  for (int k = 1; k <= nrank; k++) {
    const int i = lu->ip[k];
    for (int l = lu->locr[i]; l < lu->locr[i] + lu->lenr[i]; l++) {
      const int j = lu->indr[l];
      const int pos = --count[j];
      copy->value[pos] = lu->a[l];
      copy->row_index[pos] = i;
      copy->col_index[pos] = j;
    }
  }
  int k = 0;
  for (int kk = 1; kk <= n; kk++) {
    const int j = lu->iq[kk];
    if (copy->start[j] > copy->start[j - 1]) copy->nonempty_order[++k] = j;
  }
  for (int j = 0; j <= n; j++) count[j] = 0;
  *mat = copy;
  return TRUE;
}

void LU6SOL(LUSOLstate *lu, int mode, REAL v[], REAL w[], int nzidx[], int *inform) {
  switch (mode) {
    case LUSOL_SOLVE_Lv_v:
      LU6L(lu, inform, v, nzidx);
      break;
    case LUSOL_SOLVE_Ltv_v:
      LU6LT(lu, inform, v, nzidx);
      break;
    case LUSOL_SOLVE_Uw_v:
      LU6U(lu, inform, v, w, nzidx);
      break;
    case LUSOL_SOLVE_Utv_w:
      LU6UT(lu, inform, v, w, nzidx);
      break;
    case LUSOL_SOLVE_Aw_v:
      LU6L(lu, inform, v, nzidx);
      LU6U(lu, inform, v, w, nzidx);
      break;
    case LUSOL_SOLVE_Atv_w: {
      LU6UT(lu, inform, v, w, nzidx);
      int linform = LUSOL_LUSUCCESS;
      LU6LT(lu, &linform, v, nzidx);
      if (linform != LUSOL_LUSUCCESS) *inform = linform;
      break;
    }
    case LUSOL_SOLVE_Av_v:
    case LUSOL_SOLVE_Atv_v:
      LU6LD(lu, inform, mode == LUSOL_SOLVE_Av_v ? 1 : 2, v, nzidx);
      LU6LT(lu, inform, v, nzidx);
      break;
    default:
      *inform = LUSOL_FATALERR;
      break;
  }
  lu->iparm.inform = *inform;
}

int LUSOL_ftran(LUSOLstate *lu, REAL b[], int nzidx[], MYBOOL prepareupdate) {
  REAL *vec = prepareupdate ? lu->col_spare : lu->col_work;
  vec[0] = 0;
  for (int i = 1; i <= lu->m; i++) vec[i] = b[i];
  int inform = LUSOL_LUSUCCESS;
  LU6SOL(lu, LUSOL_SOLVE_Aw_v, vec, b, nzidx, &inform);
  lu->iparm.ftran_count++;
  return inform;
}

int LUSOL_btran(LUSOLstate *lu, REAL b[], int nzidx[]) {
  REAL *vec = lu->col_work;
  vec[0] = 0;
  for (int j = 1; j <= lu->n; j++) vec[j] = b[j];
  int inform = LUSOL_LUSUCCESS;
  LU6SOL(lu, LUSOL_SOLVE_Atv_w, b, vec, nzidx, &inform);
  lu->iparm.btran_count++;
  return inform;
}
