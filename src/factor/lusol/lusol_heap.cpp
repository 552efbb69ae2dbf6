// lusol_heap.cpp - the max-heap of column maxima used by threshold complete pivoting.
//
// Keys ha[1..n] (largest at the root), items hj[1..n] and the position hk[item] of
// each item; every routine adds the number of moves it made to *hops.
#include "factor/lusol/lusol.h"

namespace {

void place(REAL ha[], int hj[], int hk[], int k, REAL v, int jv) {
  ha[k] = v;
  hj[k] = jv;
  hk[jv] = k;
}

}  // namespace

void HUP(REAL ha[], int hj[], int hk[], int k, int *hops) {
  REAL v = ha[k];
  int jv = hj[k];
  while (k > 1) {
    int kp = k / 2;
    if (v < ha[kp]) break;  // equal keys move up
    place(ha, hj, hk, k, ha[kp], hj[kp]);
    k = kp;
    (*hops)++;
  }
  place(ha, hj, hk, k, v, jv);
}

void HDOWN(REAL ha[], int hj[], int hk[], int n, int k, int *hops) {
  REAL v = ha[k];
  int jv = hj[k];
  while (2 * k <= n) {
    int c = 2 * k;
    if (c < n && ha[c + 1] > ha[c]) c++;  // the left child on equal keys
    if (v >= ha[c]) break;
    place(ha, hj, hk, k, ha[c], hj[c]);
    k = c;
    (*hops)++;
  }
  place(ha, hj, hk, k, v, jv);
}

void HINSERT(REAL ha[], int hj[], int hk[], int n, REAL v, int jv, int *hops) {
  place(ha, hj, hk, n, v, jv);
  HUP(ha, hj, hk, n, hops);
}

void HCHANGE(REAL ha[], int hj[], int hk[], int n, int k, REAL v, int jv, int *hops) {
  REAL old = ha[k];
  place(ha, hj, hk, k, v, jv);
  if (v > old)
    HUP(ha, hj, hk, k, hops);
  else
    HDOWN(ha, hj, hk, n, k, hops);
}

void HDELETE(REAL ha[], int hj[], int hk[], int *n, int k, int *hops) {
  int last = *n;
  (*n)--;
  if (k >= last) return;
  REAL old = ha[k];
  place(ha, hj, hk, k, ha[last], hj[last]);
  if (ha[k] > old)
    HUP(ha, hj, hk, k, hops);
  else
    HDOWN(ha, hj, hk, *n, k, hops);
}

void HBUILD(REAL ha[], int hj[], int hk[], int n, int *hops) {
  *hops = 0;
  for (int k = 1; k <= n; k++) {
    int h = 0;
    HINSERT(ha, hj, hk, k, ha[k], hj[k], &h);
    *hops += h;
  }
}
