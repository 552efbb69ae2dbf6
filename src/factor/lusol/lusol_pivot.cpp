// lusol_pivot.cpp - Markowitz pivot searches of LUSOL under the four threshold pivoting models.
//
// Candidates are searched in columns of length count and rows of length count for
// count = 1, 2, ...; the merit of a(i,j) is (lenr[i]−1)·(lenc[j]−1). Columns of
// length c occupy iq[iqloc[c] .. iqloc[c+1]−1] (up to n for c = m), rows of length c
// ip[iploc[c] .. iploc[c+1]−1] (up to m for c = n). The head of every active column
// holds its largest magnitude.
#include <cmath>

#include "factor/lusol/lusol.h"

namespace {

enum class Rule { TPP, TCP, TRP };

// merit = −1 means that no candidate has been found yet. The searches hand it out unchanged, with
// i = j = 0, when nothing passes the tests.
struct Best {
  int i = 0, j = 0;
  long long merit = -1;
  REAL aij = 0;    // magnitude of the best candidate
  REAL ratio = 0;  // amax / aij of the best candidate
};

// The candidate beats the best one: smaller merit, or equal merit with the tie rule.
bool better(const Best &b, long long merit, REAL aij, REAL ratio, Rule rule, REAL tie) {
  if (b.merit < 0 || merit < b.merit) return true;
  if (merit > b.merit) return false;
  // At equal merit TRP takes the larger magnitude. The other rules do so only if both ratios are
  // within tie: with tie = 10, ratios 3 and 8 are decided by magnitude, while 3 against 12 goes to
  // the smaller ratio.
  if (rule == Rule::TRP) return aij > b.aij;
  if (b.ratio <= tie && ratio <= tie) return aij > b.aij;
  return ratio < b.ratio;
}

struct Search {
  LUSOLstate *lu;
  Rule rule;
  REAL aijtol, ltol, tie;
  // Largest magnitude of each row, read only under TRP; LU1MAR passes nullptr.
  const REAL *amaxr;

  // For TPP the test keeps the multipliers of L within ltol: amax = 8 and ltol = 4 accept
  // magnitudes from 2 upward. TRP asks the same of the row maximum as well, while TCP compares
  // with one limit for the whole matrix.
  bool acceptable(int i, REAL amax, REAL aij) const {
    switch (rule) {
      case Rule::TPP:
        return amax <= ltol * aij;
      case Rule::TCP:
        return aij >= aijtol;
      case Rule::TRP:
        return aij >= amax / ltol && amaxr[i] <= ltol * aij;
    }
    return false;
  }

  // The longest group has no successor in iqloc, so its end is the end of the permutation.
  int col_end(int count) const { return count < lu->m ? lu->iqloc[count + 1] - 1 : lu->n; }
  int row_end(int count) const { return count < lu->n ? lu->iploc[count + 1] - 1 : lu->m; }

  // Alternates between columns and rows of the same count. kbest caps the other count minus one,
  // so entries that cannot win are passed over cheaply. The limits maxcol and maxrow take effect
  // only once a candidate exists; until then the search goes on.
  void run(int maxmn, int maxcol, int maxrow, Best &b) const {
    const int m = lu->m, n = lu->n;
    long long kbest = (long long)maxmn + 1;
    int ncol = 0, nrow = 0;
    for (int count = 1; count <= maxmn; count++) {
      // Columns of length count.
      if (count <= m && !(b.merit >= 0 && ncol >= maxcol)) {
        for (int lq = lu->iqloc[count], lq2 = col_end(count); lq <= lq2; lq++) {
          int j = lu->iq[lq];
          int lc1 = lu->locc[j], lc2 = lc1 + lu->lenc[j] - 1;
          REAL amax = std::fabs(lu->a[lc1]);
          // Skipped before ncol is raised, so such columns do not use up maxcol.
          if (rule == Rule::TCP && amax < aijtol) continue;
          for (int lc = lc1; lc <= lc2; lc++) {
            int i = lu->indc[lc];
            long long nz2 = lu->lenr[i] - 1;
            if (nz2 > kbest) continue;
            REAL aij = std::fabs(lu->a[lc]);
            if (!acceptable(i, amax, aij)) continue;
            long long merit = (long long)(count - 1) * nz2;
            REAL ratio = amax / aij;
            if (!better(b, merit, aij, ratio, rule, tie)) continue;
            b.i = i;
            b.j = j;
            b.merit = merit;
            b.aij = aij;
            b.ratio = ratio;
            kbest = nz2;
            // No merit can be below 0, so the first acceptable entry of this kind ends the search.
            // At count = 1 that is any acceptable entry.
            if (merit == 0) return;
          }
          ncol++;
          if (b.merit >= 0 && ncol >= maxcol) break;
        }
      }
      // Rows of length count.
      if (count <= n && maxrow > 0 && !(b.merit >= 0 && nrow >= maxrow)) {
        for (int lp = lu->iploc[count], lp2 = row_end(count); lp <= lp2; lp++) {
          int i = lu->ip[lp];
          int lr1 = lu->locr[i], lr2 = lr1 + lu->lenr[i] - 1;
          for (int lr = lr1; lr <= lr2; lr++) {
            int j = lu->indr[lr];
            long long nz1 = lu->lenc[j] - 1;
            if (nz1 > kbest) continue;
            long long merit = (long long)(count - 1) * nz1;
            // Tested before the column scan below, which is the costly part of a row candidate.
            if (b.merit >= 0 && merit > b.merit) continue;
            int lc1 = lu->locc[j], lc2 = lc1 + lu->lenc[j] - 1;
            REAL amax = std::fabs(lu->a[lc1]);
            if (rule == Rule::TCP && amax < aijtol) continue;
            REAL aij = -1;
            // The row lists give only column indices here; the magnitude has to be looked up in
            // the column. aij stays −1 if row i is not met, and the test after the loop rejects
            // that as well as a zero, which would spoil the ratio.
            for (int lc = lc1; lc <= lc2; lc++) {
              if (lu->indc[lc] == i) {
                aij = std::fabs(lu->a[lc]);
                break;
              }
            }
            if (aij <= 0 || !acceptable(i, amax, aij)) continue;
            REAL ratio = amax / aij;
            if (!better(b, merit, aij, ratio, rule, tie)) continue;
            b.i = i;
            b.j = j;
            b.merit = merit;
            b.aij = aij;
            b.ratio = ratio;
            kbest = nz1;
            if (merit == 0) return;
          }
          nrow++;
          if (b.merit >= 0 && nrow >= maxrow) break;
        }
      }
      if (b.merit >= 0) {
        // With maxrow = 0 the second condition holds from the start, so the column limit alone
        // decides.
        if (ncol >= maxcol && nrow >= maxrow) return;
        // At the next count the merit is count times the other length minus one. Merit 6 after
        // count = 2 gives kbest = 3; an entry with 4 would reach 2·4 = 8 and lose.
        kbest = b.merit / count;
      }
      // Continuing that case, count = 3 gives kbest = 2 and stops: entries left over have merit at
      // least 3·3 = 9. Without a candidate kbest is still maxmn + 1 and the loop goes on.
      if (kbest <= count) return;
    }
  }
};

void store(const Best &b, int *ibest, int *jbest, long long *mbest) {
  *ibest = b.i;
  *jbest = b.j;
  *mbest = b.merit;
}

}  // namespace

void LU1MAR(LUSOLstate *lu, int maxmn, MYBOOL tcp, REAL aijtol, REAL ltol, int maxcol, int maxrow,
            int *ibest, int *jbest, long long *mbest) {
  Search s{lu, tcp ? Rule::TCP : Rule::TPP, aijtol, ltol, lu->rparm.tie_ratio, nullptr};
  Best b;
  s.run(maxmn, maxcol, maxrow, b);
  store(b, ibest, jbest, mbest);
}

void LU1MRP(LUSOLstate *lu, int maxmn, REAL ltol, int maxcol, int maxrow, int *ibest, int *jbest,
            long long *mbest, const REAL amaxr[]) {
  Search s{lu, Rule::TRP, 0, ltol, lu->rparm.tie_ratio, amaxr};
  Best b;
  s.run(maxmn, maxcol, maxrow, b);
  store(b, ibest, jbest, mbest);
}

// Uses the column count for both factors of the merit, which presumes that row j is as long as
// column j, as in a symmetric pattern.
void LU1MSP(LUSOLstate *lu, int maxmn, REAL ltol, int maxcol, int *ibest, int *jbest,
            long long *mbest) {
  // Diagonal entries a(j,j) of columns only; merit (count−1)².
  Best b;
  int ncol = 0;
  const int m = lu->m;
  for (int count = 1; count <= maxmn && count <= m; count++) {
    int lq2 = count < m ? lu->iqloc[count + 1] - 1 : lu->n;
    for (int lq = lu->iqloc[count]; lq <= lq2; lq++) {
      int j = lu->iq[lq];
      int lc1 = lu->locc[j], lc2 = lc1 + lu->lenc[j] - 1;
      REAL amax = std::fabs(lu->a[lc1]);
      long long merit = (long long)(count - 1) * (count - 1);
      for (int lc = lc1; lc <= lc2; lc++) {
        // Row indices are unique within a column, so the scan stops at the diagonal whether or not
        // it is accepted.
        if (lu->indc[lc] != j) continue;
        REAL aij = std::fabs(lu->a[lc]);
        if (aij >= amax / ltol &&
            (b.merit < 0 || merit < b.merit || (merit == b.merit && aij > b.aij))) {
          b.i = j;
          b.j = j;
          b.merit = merit;
          b.aij = aij;
          if (merit == 0) {
            store(b, ibest, jbest, mbest);
            return;
          }
        }
        break;
      }
      // Columns without a usable diagonal count too, but the limit ends the search only after a
      // candidate exists.
      ncol++;
      if (b.merit >= 0 && ncol >= maxcol) {
        store(b, ibest, jbest, mbest);
        return;
      }
    }
    // True as soon as a candidate exists, since its merit is at most (count−1)². Longer columns
    // could only be worse.
    if (b.merit >= 0 && b.merit / count <= count) break;
  }
  store(b, ibest, jbest, mbest);
}

// Walks the heap array from the root and applies the TCP tie rule. ha[k] must match the head of
// column hj[k], so that a column passing the first test has at least one acceptable entry.
void LU1MCP(LUSOLstate *lu, REAL aijtol, int *ibest, int *jbest, long long *mbest, int hlen,
            const REAL ha[], const int hj[]) {
  constexpr int kMaxColumns = 40;
  Best b;
  int ncol = 0;
  for (int k = 1; k <= hlen; k++) {
    // Skips rather than stops, because a heap is only partly ordered: with keys 9, 2, 7 and aijtol
    // = 5 the third column still qualifies.
    if (ha[k] < aijtol) continue;
    int j = hj[k];
    int lc1 = lu->locc[j], lc2 = lc1 + lu->lenc[j] - 1;
    REAL amax = std::fabs(lu->a[lc1]);
    long long nz1 = lu->lenc[j] - 1;
    for (int lc = lc1; lc <= lc2; lc++) {
      REAL aij = std::fabs(lu->a[lc]);
      if (aij < aijtol) continue;
      // nz1 is 64 bits wide, so the product is formed without int overflow.
      long long merit = nz1 * (lu->lenr[lu->indc[lc]] - 1);
      REAL ratio = amax / aij;
      if (!better(b, merit, aij, ratio, Rule::TCP, lu->rparm.tie_ratio)) continue;
      b.i = lu->indc[lc];
      b.j = j;
      b.merit = merit;
      b.aij = aij;
      b.ratio = ratio;
    }
    // Only columns that reached aijtol are counted, so skipped heap entries do not shorten the
    // search.
    if (++ncol >= kMaxColumns) break;
  }
  store(b, ibest, jbest, mbest);
}
