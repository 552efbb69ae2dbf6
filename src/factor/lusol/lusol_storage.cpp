// lusol_storage.cpp - input ordering, length-ordered permutations, file compression and maxima of
// LUSOL.
//
// The element file of the factorization keeps the active submatrix twice: by
// columns (values in a, row indices in indc; column j at locc[j], lenc[j] entries)
// and by rows (column indices only in indr; row i at locr[i], lenr[i] entries).
// A slot that belongs to no list has index 0 in its index array.
#include <algorithm>
#include <cmath>
#include <vector>

#include "factor/lusol/lusol.h"

void LU1OR1(LUSOLstate *lu, REAL smallv, REAL *amax, int *nelem, int *lerr, int *inform) {
  const int m = lu->m, n = lu->n;
  int count = lu->nzcount;
  *amax = 0;
  *lerr = 0;
  *inform = LUSOL_LUSUCCESS;
  // Every index is validated before any of them is used to address the length arrays.
  for (int l = 1; l <= count; l++) {
    int i = lu->indc[l], j = lu->indr[l];
    if (i < 1 || i > m || j < 1 || j > n) {
      *lerr = l;
      *inform = LUSOL_ADIMERR;
      *nelem = count;
      return;
    }
  }
  // Drop negligible entries: the last entry (already scanned) takes the place.
  for (int l = count; l >= 1; l--) {
    if (std::fabs(lu->a[l]) > smallv) continue;
    lu->a[l] = lu->a[count];
    lu->indc[l] = lu->indc[count];
    lu->indr[l] = lu->indr[count];
    lu->a[count] = 0;
    lu->indc[count] = 0;
    lu->indr[count] = 0;
    count--;
  }
  std::fill(lu->lenr + 1, lu->lenr + m + 1, 0);
  std::fill(lu->lenc + 1, lu->lenc + n + 1, 0);
  for (int l = 1; l <= count; l++) {
    *amax = std::max(*amax, std::fabs(lu->a[l]));
    lu->lenr[lu->indc[l]]++;
    lu->lenc[lu->indr[l]]++;
  }
  *nelem = count;
}

void LU1OR2(LUSOLstate *lu) {
  const int n = lu->n, nelem = lu->nzcount;
  // locc[j] is the insertion point of column j while entries are placed.
  int start = 1;
  for (int j = 1; j <= n; j++) {
    lu->locc[j] = start;
    start += lu->lenc[j];
  }
  // Cycle following: the entry taken from a hole is put at its column's insertion
  // point, displacing the entry there, until the hole itself is filled. Placed
  // entries carry their column negated.
  for (int l = 1; l <= nelem; l++) {
    if (lu->indr[l] < 0) continue;
    REAL ace = lu->a[l];
    int ice = lu->indc[l], jce = lu->indr[l];
    lu->indr[l] = 0;
    for (;;) {
      int pos = lu->locc[jce]++;
      REAL acep = lu->a[pos];
      int icep = lu->indc[pos], jcep = lu->indr[pos];
      lu->a[pos] = ace;
      lu->indc[pos] = ice;
      lu->indr[pos] = -jce;
      if (jcep == 0) break;
      ace = acep;
      ice = icep;
      jce = jcep;
    }
  }
  for (int l = 1; l <= nelem; l++) lu->indr[l] = -lu->indr[l];
  for (int j = 1; j <= n; j++) lu->locc[j] -= lu->lenc[j];
}

void LU1OR3(LUSOLstate *lu, int *lerr, int *inform) {
  *lerr = 0;
  *inform = LUSOL_LUSUCCESS;
  std::fill(lu->ip + 1, lu->ip + lu->m + 1, 0);
  for (int j = 1; j <= lu->n; j++) {
    int l1 = lu->locc[j], l2 = l1 + lu->lenc[j] - 1;
    for (int l = l1; l <= l2; l++) {
      int i = lu->indc[l];
      if (lu->ip[i] == j) {
        *lerr = l;
        *inform = LUSOL_ADUPLICATE;
        return;
      }
      lu->ip[i] = j;
    }
  }
}

void LU1OR4(LUSOLstate *lu) {
  const int m = lu->m, n = lu->n;
  int end = 1;
  for (int i = 1; i <= m; i++) {
    end += lu->lenr[i];
    lu->locr[i] = end;
  }
  for (int j = n; j >= 1; j--) {
    int l1 = lu->locc[j], l2 = l1 + lu->lenc[j] - 1;
    for (int l = l1; l <= l2; l++) {
      int i = lu->indc[l];
      int pos = --lu->locr[i];
      lu->indr[pos] = j;
    }
  }
}

void LU1PQ1(LUSOLstate *, int m, int n, const int len[], int iperm[], int loc[], int inv[]) {
  // Items 1..m with lengths 0..n.
  std::vector<int> next(static_cast<size_t>(n) + 2, 0);
  for (int i = 1; i <= m; i++) next[len[i]]++;
  int pos = 1;
  for (int l = 0; l <= n; l++) {
    int cnt = next[l];
    next[l] = pos;
    if (l >= 1) loc[l] = pos;
    pos += cnt;
  }
  for (int i = 1; i <= m; i++) {
    int p = next[len[i]]++;
    iperm[p] = i;
    inv[i] = p;
  }
}

void LU1PQ2(LUSOLstate *, int nzpiv, int *nzchng, const int ind[], const int lenold[],
            const int lennew[], int ixloc[], int ix[], int ixinv[]) {
  *nzchng = 0;
  for (int l = 1; l <= nzpiv; l++) {
    int item = ind[l];
    int lold = lenold[l], lnew = lennew[item];
    if (lold == lnew) continue;
    *nzchng += lnew - lold;
    int pos = ixinv[item];
    if (lnew < lold) {
      // Down one block at a time: swap with the first item of the block and let the
      // block start after it, so the item ends the next lower block.
      for (int b = lold; b > lnew; b--) {
        int first = ixloc[b];
        int other = ix[first];
        ix[pos] = other;
        ixinv[other] = pos;
        ix[first] = item;
        ixinv[item] = first;
        pos = first;
        ixloc[b] = first + 1;
      }
    } else {
      for (int b = lold + 1; b <= lnew; b++) {
        int last = ixloc[b] - 1;
        int other = ix[last];
        ix[pos] = other;
        ixinv[other] = pos;
        ix[last] = item;
        ixinv[item] = last;
        pos = last;
        ixloc[b] = last;
      }
    }
  }
}

void LU1PQ3(LUSOLstate *, int n, const int len[], int iperm[], int *nrank) {
  std::vector<int> rest;
  rest.reserve(static_cast<size_t>(n));
  int k = 0;
  for (int p = 1; p <= n; p++) {
    int item = iperm[p];
    if (len[item] != 0)
      iperm[++k] = item;
    else
      rest.push_back(item);
  }
  *nrank = k;
  for (int item : rest) iperm[++k] = item;
}

void LU1REC(LUSOLstate *lu, int n, MYBOOL reals, int *ltop, int ind[], int len[], int loc[]) {
  // The last index of each nonempty list is kept in its length slot and replaced by
  // the marker -(n+i); list entries then move down and free slots (index 0) vanish.
  for (int i = 1; i <= n; i++) {
    if (len[i] <= 0) continue;
    int last = loc[i] + len[i] - 1;
    len[i] = ind[last];
    ind[last] = -(n + i);
  }
  int k = 0, klast = 0;
  const int top = *ltop;
  for (int l = 1; l <= top; l++) {
    int i = ind[l];
    if (i == 0) continue;
    k++;
    if (reals) lu->a[k] = lu->a[l];
    if (i > 0) {
      ind[k] = i;
    } else {
      int list = -i - n;
      ind[k] = len[list];
      loc[list] = klast + 1;
      len[list] = k - klast;
      klast = k;
    }
  }
  // Slots k+1..top are free now.
  for (int l = k + 1; l <= top; l++) {
    ind[l] = 0;
    if (reals) lu->a[l] = 0;
  }
  // Empty lists start just past the end, where growing in place is always possible.
  for (int i = 1; i <= n; i++)
    if (len[i] == 0) loc[i] = k + 1;
  *ltop = k;
  lu->iparm.compressions++;
  if (lu->iparm.print_level >= 50)
    LUSOL_report(lu, 0, "lu1rec.  File compressed from %d to %d\n", top, k);
}

void LU1SLK(LUSOLstate *lu) {
  for (int j = 1; j <= lu->n; j++) {
    lu->col_work[j] = 0;
    if (lu->lenc[j] == 1 && std::fabs(lu->a[lu->locc[j]]) == 1.0) lu->col_work[j] = 1.0;
  }
}

void LU1MXC(LUSOLstate *lu, int k1, int k2, const int ix[]) {
  for (int k = k1; k <= k2; k++) {
    int j = ix[k];
    int len = lu->lenc[j];
    if (len <= 0) continue;
    int l1 = lu->locc[j], l2 = l1 + len - 1;
    int lmax = l1;
    REAL amax = std::fabs(lu->a[l1]);
    for (int l = l1 + 1; l <= l2; l++) {
      REAL v = std::fabs(lu->a[l]);
      if (v > amax) {
        amax = v;
        lmax = l;
      }
    }
    if (lmax != l1) {
      std::swap(lu->a[l1], lu->a[lmax]);
      std::swap(lu->indc[l1], lu->indc[lmax]);
    }
  }
}

void LU1MXR(LUSOLstate *lu, int k1, int k2, const int ix[], REAL amaxr[]) {
  for (int k = k1; k <= k2; k++) {
    int i = ix[k];
    REAL amax = 0;
    int l1 = lu->locr[i], l2 = l1 + lu->lenr[i] - 1;
    for (int l = l1; l <= l2; l++) {
      int j = lu->indr[l];
      int c1 = lu->locc[j], c2 = c1 + lu->lenc[j] - 1;
      for (int c = c1; c <= c2; c++) {
        if (lu->indc[c] == i) {
          amax = std::max(amax, std::fabs(lu->a[c]));
          break;
        }
      }
    }
    amaxr[i] = amax;
  }
}
