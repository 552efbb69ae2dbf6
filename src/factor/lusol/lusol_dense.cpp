// lusol_dense.cpp - the dense phase of LUSOL: the last active block factorized with BLAS kernels.
//
// The block D holds rows ip[base+1..m] × columns iq[base+1..n] by columns, 1-based:
// D(r,c) = d[r + (c−1)·lda]. After LU1DPP / LU1DCP, D(k,k..) is row k of U and
// D(k+1..,k) the negated multipliers −l(i,k)/pivot of column k, rows in their final
// (exchanged) order.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "factor/lusol/lusol.h"
#include "support/lp_blas.h"

namespace {

inline REAL *at(REAL d[], int lda, int r, int c) {
  return d + r + static_cast<long long>(c - 1) * lda;
}

// Eliminates below pivot (k,k): rows k and ipvt[k] exchanged, column k scaled by
// −1/pivot, the columns after k updated.
void eliminate(REAL d[], int lda, int m, int n, int k, int l) {
  if (l != k) blas::dswap(n, at(d, lda, k, 1) - 1, lda, at(d, lda, l, 1) - 1, lda);
  if (k >= m) return;
  REAL piv = *at(d, lda, k, k);
  blas::dscal(m - k, -1.0 / piv, at(d, lda, k + 1, k) - 1, 1);
  for (int j = k + 1; j <= n; j++) {
    REAL t = *at(d, lda, k, j);
    if (t != 0) blas::daxpy(m - k, t, at(d, lda, k + 1, k) - 1, 1, at(d, lda, k + 1, j) - 1, 1);
  }
}

void swap_columns(REAL d[], int lda, int m, int c1, int c2, int iq[], int iqbase) {
  if (c1 == c2) return;
  blas::dswap(m, at(d, lda, 1, c1) - 1, 1, at(d, lda, 1, c2) - 1, 1);
  std::swap(iq[iqbase + c1], iq[iqbase + c2]);
}

}  // namespace

void LU1DPP(LUSOLstate *, REAL d[], int lda, int m, int n, REAL small, int *nsing, int ipvt[],
            int iq[], int iqbase) {
  *nsing = 0;
  int last = n;
  int k = 1;
  while (k <= std::min(m, last)) {
    int l = blas::idamax(m - k + 1, at(d, lda, k, k) - 1, 1) + k - 1;
    if (std::fabs(*at(d, lda, l, k)) <= small) {
      // No pivot in this column: it goes to the end and is not considered again.
      swap_columns(d, lda, m, k, last, iq, iqbase);
      last--;
      (*nsing)++;
      continue;
    }
    ipvt[k] = l;
    eliminate(d, lda, m, n, k, l);
    k++;
  }
}

void LU1DCP(LUSOLstate *, REAL d[], int lda, int m, int n, REAL small, int *nsing, int ipvt[],
            int iq[], int iqbase) {
  *nsing = 0;
  int k = 1;
  while (k <= std::min(m, n)) {
    // The remaining column with the largest maximum (the first of equals).
    int jbest = 0, lbest = 0;
    REAL amax = -1;
    for (int j = k; j <= n; j++) {
      int l = blas::idamax(m - k + 1, at(d, lda, k, j) - 1, 1) + k - 1;
      REAL v = std::fabs(*at(d, lda, l, j));
      if (v > amax) {
        amax = v;
        jbest = j;
        lbest = l;
      }
    }
    if (amax <= small) {
      *nsing = n - k + 1;  // every remaining column is singular
      return;
    }
    swap_columns(d, lda, m, k, jbest, iq, iqbase);
    ipvt[k] = lbest;
    eliminate(d, lda, m, n, k, lbest);
    k++;
  }
}

void LU1FUL(LUSOLstate *lu, int base, int *lu_top, int *lenl, int *lenu, int *npiv, int *inform) {
  const int m = lu->m, n = lu->n;
  const int mleft = m - base, nleft = n - base;
  const REAL small = lu->rparm.drop_tol;
  const bool keep = lu->iparm.keep_factors != 0;
  *npiv = 0;
  *inform = LUSOL_LUSUCCESS;
  if (mleft <= 0 || nleft <= 0) return;

  std::vector<REAL> dv;
  std::vector<int> ipvt;
  try {
    dv.assign(static_cast<size_t>(mleft) * static_cast<size_t>(nleft) + 1, 0.0);
    ipvt.assign(static_cast<size_t>(mleft) + 1, 0);
  } catch (const std::bad_alloc &) {
    *inform = LUSOL_NOMEMLEFT;
    return;
  }
  REAL *d = dv.data();
  for (int k = 1; k <= m; k++) lu->ipinv[lu->ip[k]] = k;
  for (int c = 1; c <= nleft; c++) {
    int j = lu->iq[base + c];
    for (int l = lu->locc[j], l2 = l + lu->lenc[j] - 1; l <= l2; l++)
      *at(d, mleft, lu->ipinv[lu->indc[l]] - base, c) = lu->a[l];
  }

  int nsing = 0;
  if (lu->iparm.pivotmodel == LUSOL_PIVMOD_TPP)
    LU1DPP(lu, d, mleft, mleft, nleft, small, &nsing, ipvt.data(), lu->iq, base);
  else
    LU1DCP(lu, d, mleft, mleft, nleft, small, &nsing, ipvt.data(), lu->iq, base);
  int np = std::min(mleft, nleft - nsing);

  for (int k = 1; k <= np; k++)
    if (ipvt[k] != k) std::swap(lu->ip[base + k], lu->ip[base + ipvt[k]]);
  for (int k = 1; k <= m; k++) lu->ipinv[lu->ip[k]] = k;

  for (int k = 1; k <= np; k++) {
    int ipiv = lu->ip[base + k], jpiv = lu->iq[base + k];
    REAL diag = *at(d, mleft, k, k);
    if (!keep) {
      lu->diag_u[jpiv] = diag;
      lu->lenr[ipiv] = -1;
      lu->lenc[jpiv] = -1;
      continue;
    }
    // L column just below the factors, then the U row (diagonal first) below it.
    int pos = *lu_top;
    int nl = 0;
    for (int r = k + 1; r <= mleft; r++) {
      REAL v = *at(d, mleft, r, k);
      if (std::fabs(v) <= small) continue;
      pos--;
      lu->a[pos] = v;
      lu->indc[pos] = lu->ip[base + r];
      lu->indr[pos] = ipiv;
      nl++;
    }
    int nu = 1;
    for (int c = k + 1; c <= nleft; c++)
      if (std::fabs(*at(d, mleft, k, c)) > small) nu++;
    pos -= nu;
    int upos = pos;
    lu->a[upos] = diag;
    lu->indc[upos] = 0;
    lu->indr[upos] = jpiv;
    for (int c = k + 1; c <= nleft; c++) {
      REAL v = *at(d, mleft, k, c);
      if (std::fabs(v) <= small) continue;
      upos++;
      lu->a[upos] = v;
      lu->indc[upos] = 0;
      lu->indr[upos] = lu->iq[base + c];
    }
    *lu_top = pos;
    lu->locr[ipiv] = pos;
    lu->lenr[ipiv] = -nu;
    lu->lenc[jpiv] = -(nl + 1);
    *lenl += nl;
    *lenu += nu;
  }
  for (int k = np + 1; k <= mleft; k++) lu->lenr[lu->ip[base + k]] = 0;
  for (int k = np + 1; k <= nleft; k++) lu->lenc[lu->iq[base + k]] = 0;
  for (int k = 1; k <= n; k++) lu->iqinv[lu->iq[k]] = k;
  *npiv = np;
}
