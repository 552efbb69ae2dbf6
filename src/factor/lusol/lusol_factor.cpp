// lusol_factor.cpp - the LUSOL factorization driver LU1FAC and the rank check LU6CHK.
//
// LU1FAC turns the loaded entries 1..nzcount of an m×n matrix A into P·A·Q = L·U
// (layout at LUSOLstate in lusol.h): check, order, eliminate (LU1FAD), then pack
// U rows to the front and L columns to the end of the element file.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

char compare_char(int m, int n) {
  return m > n ? '>' : (m == n ? '=' : '<');
}

// Only the upper side is capped. The one caller passes a sum of counts already checked as
// non-negative, so a value beyond INT_MAX becomes INT_MAX instead of wrapping.
int clamp_int(long long v) {
  return static_cast<int>(std::min<long long>(v, INT_MAX));
}

// Packs the factors left by LU1FAD: U row ip[k] (at locr, −lenr entries) with the
// L column of pivot k (−lenc[iq[k]]−1 entries) directly above it.
bool pack_factors(LUSOLstate *lu) {
  LUSOLintparms &ip = lu->iparm;
  const int rank = ip.rank;
  std::vector<REAL> uval, lval;
  std::vector<int> ucol, lrow, lpiv, lcount, ulen;
  // All factors are copied out before the file is cleared, because the packed positions may
  // overlap entries not yet moved. Every allocation happens inside this block, so a failure
  // returns with the element file untouched.
  try {
    uval.reserve(static_cast<size_t>(ip.u_length));
    ucol.reserve(static_cast<size_t>(ip.u_length));
    lval.reserve(static_cast<size_t>(ip.l_length));
    lrow.reserve(static_cast<size_t>(ip.l_length));
    lpiv.reserve(static_cast<size_t>(ip.l_length));
    ulen.reserve(static_cast<size_t>(rank));
    lcount.reserve(static_cast<size_t>(rank));
    for (int k = 1; k <= rank; k++) {
      int i = lu->ip[k], j = lu->iq[k];
      // Both lengths are stored negated, and the column count includes the pivot itself. With locr
      // 10, lenr -4 and lenc -3, nu is 4 and nl is 2: U lies at 10..13 and L at 14..15.
      int nu = -lu->lenr[i], nl = -lu->lenc[j] - 1;
      int src = lu->locr[i];
      ulen.push_back(nu);
      for (int p = src; p < src + nu; p++) {
        uval.push_back(lu->a[p]);
        ucol.push_back(lu->indr[p]);
      }
      // Pivots without multipliers add nothing to lcount, so its index counts nonempty L columns
      // and is not the pivot number.
      if (nl > 0) {
        lcount.push_back(nl);
        for (int p = src + nu; p < src + nu + nl; p++) {
          lval.push_back(lu->a[p]);
          lrow.push_back(lu->indc[p]);
          lpiv.push_back(lu->indr[p]);
        }
      }
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  const int lena = lu->lena;
  // Each array has lena + 1 slots because positions start at 1. Clearing them leaves zeros between
  // U and L, the same gap that restore_output in the memo recreates.
  std::memset(lu->indc, 0, sizeof(INT) * (static_cast<size_t>(lena) + 1));
  std::memset(lu->indr, 0, sizeof(INT) * (static_cast<size_t>(lena) + 1));
  std::memset(lu->a, 0, sizeof(REAL) * (static_cast<size_t>(lena) + 1));

  // Rows that never became pivots must end with length zero; the loop below sets lengths for pivot
  // rows only.
  for (int k = 1; k <= lu->m; k++) lu->lenr[k] = 0;
  int pos = 1;
  size_t e = 0;
  for (int k = 1; k <= rank; k++) {
    int i = lu->ip[k];
    lu->locr[i] = pos;
    lu->lenr[i] = ulen[k - 1];
    // The order inside a row is preserved, which matters because LU6CHK takes the first entry of
    // each pivot row as its diagonal. Here e runs on across rows while pos fills the file without
    // gaps.
    for (int t = 0; t < ulen[k - 1]; t++, e++, pos++) {
      lu->a[pos] = uval[e];
      lu->indr[pos] = ucol[e];
    }
  }
  ip.u_length = pos - 1;
  ip.u_file_end = ip.u_length;
  for (int k = rank + 1; k <= lu->m; k++) lu->locr[lu->ip[k]] = 0;

  // L0 columns downward from the end of the file, in pivot order.
  pos = lena;
  // With lena 100 and column counts 2 and 1, the first column takes positions 100 and 99 and the
  // second takes 98. L therefore always fills the last l_length positions.
  for (size_t t = 0; t < lval.size(); t++, pos--) {
    lu->a[pos] = lval[t];
    lu->indc[pos] = lrow[t];
    lu->indr[pos] = lpiv[t];
  }
  ip.l_length = static_cast<int>(lval.size());
  ip.l0_columns = static_cast<int>(lcount.size());
  for (int k = 1; k <= lu->n; k++) {
    // From here on lenc is indexed by nonempty L column in pivot order, no longer by column of A.
    // Counts 2 and 1 give lenc[1] = 2, lenc[2] = 1 and zero for the rest.
    lu->lenc[k] = k <= ip.l0_columns ? lcount[k - 1] : 0;
    lu->locc[k] = 0;
  }
  return true;
}

void store_statistics(LUSOLstate *lu, int inform, int input_count) {
  LUSOLintparms &ip = lu->iparm;
  LUSOLrealparms &rp = lu->rparm;
  // Codes past LUSOL_LUSINGULAR mean there is no usable rank verdict, so the singularity results
  // are reset; success and singular keep what LU6CHK found.
  if (inform > LUSOL_LUSINGULAR) {
    ip.nsing = 0;
    ip.last_singular = 0;
    ip.min_diag_col = 0;
  }
  ip.l0_length = ip.l_length;
  ip.u0_length = ip.u_length;
  ip.update_count = 0;
  ip.ftran_count = ip.btran_count = ip.l0_rows = 0;
  ip.inform = inform;
  // TPP measures growth by the largest entry of U, the other models by max_active. A top of 50
  // with Amax 10 gives about 5, and the tiny addend keeps the quotient defined when Amax is zero.
  REAL top = ip.pivotmodel == LUSOL_PIVMOD_TPP ? rp.max_U : rp.max_active;
  rp.growth = top / (rp.Amax + 1e-20);
  // LU1FAC lowers nzcount to the entries LU1OR1 reports; the caller gets the loaded count back on
  // every exit.
  lu->nzcount = input_count;
}

}  // namespace

// Each return passes through store_statistics first, so ip.inform matches *inform and the counters
// are set even after an early failure.
void LU1FAC(LUSOLstate *lu, int *inform) {
  LUSOLintparms &ip = lu->iparm;
  LUSOLrealparms &rp = lu->rparm;
  const int m = lu->m, n = lu->n;
  const int input_count = lu->nzcount;
  const bool quiet = ip.print_level < 0;

  // These copies were derived from earlier factors and would not match the new ones, so they go
  // before anything can fail.
  LUSOL_matfree(&lu->l0_rowwise);
  LUSOL_matfree(&lu->u0_colwise);
  ip.compressions = 0;
  ip.nsing = ip.last_singular = ip.min_diag_col = 0;
  ip.rank = ip.l_length = ip.u_length = ip.u_file_end = ip.l0_columns = 0;
  ip.merit_sum = ip.utri_count = ip.ltri_count = ip.left_spars2 = ip.left_dense = 0;
  rp.Amax = rp.max_L = rp.max_U = rp.DUmax = rp.DUmin = rp.max_active = 0;
  *inform = LUSOL_LUSUCCESS;

  // Sizes beyond the arrays or negative counts cannot be factorized.
  if (m < 0 || n < 0 || m > lu->m_capacity || n > lu->n_capacity || input_count < 0 ||
      input_count > lu->lena) {
    *inform = LUSOL_ADIMERR;
    if (!quiet) LUSOL_report(lu, 0, "lu1fac  error...\nrow or column count exceeds the arrays\n");
    store_statistics(lu, *inform, input_count);
    return;
  }
  // Arrays that the current model or keep_factors need may be missing if those
  // parameters changed after sizing.
  if ((ip.pivotmodel == LUSOL_PIVMOD_TCP && lu->heap_val == nullptr) ||
      (ip.keep_factors == 0 && lu->diag_u == nullptr)) {
    if (!LUSOL_realloc_c(lu, lu->n_capacity)) {
      *inform = LUSOL_NOMEMLEFT;
      if (!quiet) LUSOL_report(lu, 0, "lu1fac  error...\ninsufficient memory available\n");
      store_statistics(lu, *inform, input_count);
      return;
    }
  }

  // The sum is formed in 64 bits so that large sizes cannot overflow. For 1000 entries, m = 200
  // and n = 300 the file needs 1000 + 2 * 500 = 2000 positions.
  long long need = (long long)input_count + 2LL * ((long long)m + n);
  ip.min_length = clamp_int(need);
  if (lu->lena < need) {
    int oldlena = lu->lena;
    // The range test comes first, so the cast to int is reached only when the value fits.
    if (need > INT_MAX - 2 || !LUSOL_realloc_a(lu, static_cast<int>(need))) {
      // Without the storage nothing else can be done.
      *inform = LUSOL_ANEEDMEM;
      if (!quiet)
        LUSOL_report(lu, 0,
                     "lu1fac  error...\ninsufficient storage; increase  lena  from %d to at "
                     "least %d\n",
                     oldlena, ip.min_length);
      store_statistics(lu, *inform, input_count);
      return;
    }
  }

  int nelem = 0, lerr = 0;
  LU1OR1(lu, rp.drop_tol, &rp.Amax, &nelem, &lerr, inform);
  if (*inform == LUSOL_ADIMERR) {
    if (!quiet)
      LUSOL_report(lu, 0,
                   "lu1fac  error...\nentry  a[%d]  has an illegal row (%d) or column (%d) "
                   "index\n",
                   lerr, lu->indc[lerr], lu->indr[lerr]);
    store_statistics(lu, *inform, input_count);
    return;
  }
  if (ip.print_level >= 10) {
    // The product is taken in double because m * n can exceed int, for instance at 100000 by
    // 100000; an empty matrix reports zero.
    double density = (m > 0 && n > 0) ? 100.0 * input_count / ((double)m * (double)n) : 0.0;
    LUSOL_report(lu, 0, "m:%6d %c n:%6d  nzcount:%9d  Amax:%g  Density:%g\n", m, compare_char(m, n),
                 n, nelem, rp.Amax, density);
  }
  // The steps that follow must see the count left by LU1OR1, which may differ from input_count.
  lu->nzcount = nelem;
  LU1OR2(lu);
  LU1OR3(lu, &lerr, inform);
  if (*inform == LUSOL_ADUPLICATE) {
    if (!quiet)
      LUSOL_report(lu, 0,
                   "lu1fac  error...\nentry  a[%d]  is a duplicate with indeces indc=%d, "
                   "indr=%d\n",
                   lerr, lu->indc[lerr], lu->indr[lerr]);
    store_statistics(lu, *inform, input_count);
    return;
  }
  LU1OR4(lu);
  LU1PQ1(lu, m, n, lu->lenr, lu->ip, lu->iploc, lu->ipinv);
  LU1PQ1(lu, n, m, lu->lenc, lu->iq, lu->iqloc, lu->iqinv);

  LU1FAD(lu, inform);
  if (*inform == LUSOL_ANEEDMEM) {
    if (!quiet)
      LUSOL_report(lu, 0,
                   "lu1fac  error...\ninsufficient storage; increase  lena  from %d to at "
                   "least %d\n",
                   lu->lena, ip.min_length);
  } else if (*inform == LUSOL_NOPIVOT) {
    if (!quiet)
      LUSOL_report(lu, 0, "lu1fac  error...\nTSP used but diagonal pivot could not be found\n");
  } else if (*inform == LUSOL_NOMEMLEFT) {
    if (!quiet) LUSOL_report(lu, 0, "lu1fac  error...\ninsufficient memory available\n");
  } else if (*inform > LUSOL_LUSUCCESS) {
    *inform = LUSOL_FATALERR;
    if (!quiet)
      LUSOL_report(lu, 0, "lu1fac  error...\nfatal bug   (sorry --- this should never happen)\n");
  }
  // Only a clean elimination goes on to packing. Singularity is not decided until LU6CHK runs.
  if (*inform != LUSOL_LUSUCCESS) {
    store_statistics(lu, *inform, input_count);
    return;
  }

  // Without kept factors the row lengths and file end are zeroed so nothing refers to the unpacked
  // file. The lengths of L and U stay as statistics, and LU6CHK reads the diagonals from diag_u.
  if (ip.keep_factors == 0) {
    ip.u_file_end = 0;
    ip.l0_columns = 0;
    for (int k = 1; k <= m; k++) lu->lenr[k] = 0;
  } else if (!pack_factors(lu)) {
    *inform = LUSOL_NOMEMLEFT;
    if (!quiet) LUSOL_report(lu, 0, "lu1fac  error...\ninsufficient memory available\n");
    store_statistics(lu, *inform, input_count);
    return;
  }
  // This has to follow packing, since the check looks for L in the last l_length positions and for
  // diagonals at locr.
  LU6CHK(lu, 1, lu->lena, inform);
  if (*inform == LUSOL_NOMEMLEFT && !quiet)
    LUSOL_report(lu, 0, "lu1fac  error...\ninsufficient memory available\n");
  store_statistics(lu, *inform, input_count);

  if (ip.print_level >= 10) {
    int lenl = ip.l_length, lenu = ip.u_length;
    // With 100 loaded entries, 30 in L and 90 in U, fill is 100 * (120 - 100) / 100 = 20 percent.
    // The floor of 1 covers an empty input.
    double fill = 100.0 * ((double)lenl + lenu - input_count) / std::max(input_count, 1);
    double avgmerit = m > 0 ? (double)ip.merit_sum / m : 0.0;
    if (ip.pivotmodel == LUSOL_PIVMOD_TPP)
      LUSOL_report(lu, 0,
                   "Merit %g  lenL %d  L+U %d  compressions %d  fill %g%%\n"
                   "Utri %d  lenU %d  Ltol %g  Umax %g  Ugrowth %g\n"
                   "Ltri %d  dense1 %d  Lmax %g\n",
                   avgmerit, lenl, lenl + lenu, ip.compressions, fill, ip.utri_count, lenu,
                   rp.fac_tol, rp.max_U, rp.max_U / (rp.Amax + 1e-20), ip.ltri_count,
                   ip.left_spars2, rp.max_L);
    else
      LUSOL_report(lu, 0,
                   "%s Merit %g  lenL %d  L+U %d  compressions %d  fill %g%%\n"
                   "Utri %d  lenU %d  Ltol %g  Umax %g  Ugrowth %g\n"
                   "Ltri %d  dense1 %d  Lmax %g  Akmax %g  Agrowth %g\n",
                   LUSOL_pivotLabel(lu), avgmerit, lenl, lenl + lenu, ip.compressions, fill,
                   ip.utri_count, lenu, rp.fac_tol, rp.max_U, rp.max_U / (rp.Amax + 1e-20),
                   ip.ltri_count, ip.left_spars2, rp.max_L, rp.max_active,
                   rp.max_active / (rp.Amax + 1e-20));
    // The bump is what remains after both triangular parts: m = 10 with Utri 3 and Ltri 2 leaves
    // 5. DUmin is zero at rank zero, hence the floor in the divisor.
    LUSOL_report(lu, 0, "bump%9d  dense2%7d  DUmax%g DUmin%g  conDU%g\n",
                 m - ip.utri_count - ip.ltri_count, ip.left_dense, rp.DUmax, rp.DUmin,
                 rp.DUmax / std::max(rp.DUmin, 1e-20));
  }
}

// Gathers the largest magnitude of each U column in col_work, finds the extreme diagonals, then
// judges every column in pivot order. A singular column is passed to LUSOL_addSingularity and its
// col_work value negated; a column whose value is zero stays zero.
void LU6CHK(LUSOLstate *lu, int mode, int lena2, int *inform) {
  LUSOLintparms &ip = lu->iparm;
  LUSOLrealparms &rp = lu->rparm;
  const int m = lu->m, n = lu->n, rank = ip.rank;
  const bool keep = ip.keep_factors != 0;
  ip.nsing = 0;
  ip.last_singular = 0;
  ip.min_diag_col = 0;
  *inform = LUSOL_LUSUCCESS;
  for (int j = 1; j <= n; j++) lu->col_work[j] = 0;

  auto diag_of = [&](int k) -> REAL {
    // Valid only for k up to rank, because pack_factors sets locr to 0 for the remaining rows.
    return keep ? std::fabs(lu->a[lu->locr[lu->ip[k]]]) : std::fabs(lu->diag_u[lu->iq[k]]);
  };
  rp.DUmax = 0;
  rp.DUmin = 1e20;
  if (keep) {
    rp.max_L = 0;
    for (int l = lena2 - ip.l_length + 1; l <= lena2; l++)
      rp.max_L = std::max(rp.max_L, std::fabs(lu->a[l]));
    rp.max_U = 0;
    for (int k = 1; k <= rank; k++) {
      int i = lu->ip[k];
      for (int l = lu->locr[i], l2 = l + lu->lenr[i] - 1; l <= l2; l++) {
        int j = lu->indr[l];
        REAL v = std::fabs(lu->a[l]);
        lu->col_work[j] = std::max(lu->col_work[j], v);
        rp.max_U = std::max(rp.max_U, v);
      }
    }
  } else {
    // With no U rows to scan, col_work holds just the diagonals, and the column-relative test
    // below is skipped.
    for (int k = 1; k <= rank; k++) lu->col_work[lu->iq[k]] = diag_of(k);
  }
  for (int k = 1; k <= rank; k++) {
    REAL d = diag_of(k);
    rp.DUmax = std::max(rp.DUmax, d);
    // The strict comparison keeps the earliest pivot when several diagonals share the minimum.
    if (d < rp.DUmin) {
      rp.DUmin = d;
      ip.min_diag_col = lu->iq[k];
    }
  }
  REAL utol1 = rp.sing_tol;
  // TRP also scales the absolute limit by the largest diagonal: a relative tolerance of 1e-10 and
  // DUmax 1e4 raise a sing_tol of 1e-12 to 1e-6.
  if (mode == 1 && ip.pivotmodel == LUSOL_PIVMOD_TRP)
    utol1 = std::max(utol1, rp.sing_tol_rel * rp.DUmax);
  for (int k = 1; k <= n; k++) {
    int j = lu->iq[k];
    bool singular = k > rank;
    if (!singular) {
      REAL d = diag_of(k);
      // Using <= makes a zero diagonal singular even with zero tolerances. In the relative test, a
      // tolerance of 1e-10 and a column maximum of 1e6 reject a diagonal of 5e-5, since the limit
      // is 1e-4.
      singular = d <= utol1 || (keep && d <= rp.sing_tol_rel * lu->col_work[j]);
    }
    if (!singular) continue;
    if (!LUSOL_addSingularity(lu, j, inform)) return;
    lu->col_work[j] = -lu->col_work[j];
  }
  // With no pivots the search never replaced its starting value of 1e20, which must not be
  // reported as a diagonal.
  if (rank == 0) rp.DUmin = 0;
  if (ip.nsing > 0) {
    *inform = LUSOL_LUSINGULAR;
    if (ip.print_level >= 0 && lu->outstream != nullptr)
      LUSOL_report(lu, 0, "Singular(m%cn)  rank:%9d  n-rank:%8d  nsing:%9d\n", compare_char(m, n),
                   rank, n - rank, ip.nsing);
  }
}
