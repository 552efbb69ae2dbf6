// lusol_elim.cpp - the sparse elimination of LUSOL: pivot phases, elimination step and pending
// fill-in.
//
// Layout while LU1FAD runs (positions of the element file):
//   1 .. lcol        column file (a, indc), free slots have indc = 0
//   1 .. lrow        row file (indr only), free slots have indr = 0
//   lu_top .. lena   factors, one pivot after the other going downward: the L column
//                    (ncold−1 multipliers: a, indc = row, indr = pivot row) just
//                    below the previous pivot's U row, then the U row (nrowd
//                    entries: a, indr = column, diagonal first) below it. locr of a
//                    pivoted row points at its U row.
// Pivoted rows and columns carry their negated lengths (−nrowd, −ncold) and sit in
// the zero-length blocks of ip / iq, in pivot order.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "factor/lusol/lusol.h"

struct LUSOLfadwork {
  bool keep = true;
  int m = 0, n = 0;
  int lcol = 0, lrow = 0;  // ends of the column and row files
  int lu_top = 0;          // first position of the factors (lena+1 when none)
  int colfile_base = 0;    // live length of the column file after its last compression
  int rowfile_base = 0;
  REAL drop_tol = 0;

  // Current pivot. The lists are 1-based (element 0 unused) and sized for
  // the largest row or column once per factorization, so that a pivot
  // allocates nothing.
  int ibest = 0, jbest = 0, nrowd = 0, ncold = 0;
  REAL diag = 0;
  int nprow = 0, npcol = 0;     // list lengths
  std::vector<int> prow;        // columns of the pivot row 1..nprow, jbest first
  std::vector<int> pcol;        // rows of the pivot column 1..npcol, ibest first
  std::vector<int> prow_len;    // lengths before the pivot, by position in prow
  std::vector<int> pcol_len;    // likewise for pcol
  std::vector<REAL> uval;       // u(ibest, prow[k]), k >= 2
  std::vector<REAL> mult;       // −a(pcol[k], jbest)/diag, k >= 2

  std::vector<int> markr;  // markr[i] = k when pcol[k] = i (k >= 2), else 0
  std::vector<int> seen;   // seen[i] = stamp when row i was met in the current column
  int stamp = 0;

  std::vector<int> pend;                       // pending fill count per row
  std::vector<int> pend_rows;                  // rows with pending fill
  std::vector<std::pair<int, int>> pend_fill;  // (row, column)

  // Exchanges the buffers (not the scalars) with another record: a run takes
  // over the storage of the previous one and hands it back at its end.
  void swap_buffers(LUSOLfadwork &o) {
    prow.swap(o.prow);
    pcol.swap(o.pcol);
    prow_len.swap(o.prow_len);
    pcol_len.swap(o.pcol_len);
    uval.swap(o.uval);
    mult.swap(o.mult);
    markr.swap(o.markr);
    seen.swap(o.seen);
    pend.swap(o.pend);
    pend_rows.swap(o.pend_rows);
    pend_fill.swap(o.pend_fill);
  }
};

namespace {

// Removes list position `pos` of a file list by moving the list's last entry into it.
void remove_col_entry(LUSOLstate *lu, int j, int pos) {
  int last = lu->locc[j] + lu->lenc[j] - 1;
  lu->a[pos] = lu->a[last];
  lu->indc[pos] = lu->indc[last];
  lu->a[last] = 0;
  lu->indc[last] = 0;
  lu->lenc[j]--;
}

void remove_row_index(LUSOLstate *lu, int i, int j) {
  int l1 = lu->locr[i], last = l1 + lu->lenr[i] - 1;
  for (int l = l1; l <= last; l++) {
    if (lu->indr[l] == j) {
      lu->indr[l] = lu->indr[last];
      lu->indr[last] = 0;
      lu->lenr[i]--;
      return;
    }
  }
}

long long compress_limit(LUSOLstate *lu, int base) {
  return (long long)(base * lu->rparm.compress_factor) + lu->m + lu->n + 1000;
}

// Makes room for the current pivot: the factors need ncold−1+nrowd slots below
// lu_top; the column file may move each column of the pivot row to its end with
// its fill (lenc + ncold + 1 slots each), the row file each row of the pivot column
// (lenr + nrowd + 1 slots each). Compresses first, then grows the file.
bool make_room(LUSOLstate *lu, LUSOLfadwork &fw) {
  long long factor_need = fw.keep ? (long long)fw.ncold - 1 + fw.nrowd : 0;
  long long col_need = 1, row_need = 1;
  for (int k = 2; k <= fw.nprow; k++) col_need += (long long)lu->lenc[fw.prow[k]] + fw.ncold + 1;
  for (int k = 2; k <= fw.npcol; k++) row_need += (long long)lu->lenr[fw.pcol[k]] + fw.nrowd + 1;

  auto short_col = [&]() { return fw.lcol + col_need >= fw.lu_top - factor_need; };
  auto short_row = [&]() { return fw.lrow + row_need >= fw.lu_top - factor_need; };

  if (short_col() || fw.lcol > compress_limit(lu, fw.colfile_base)) {
    LU1REC(lu, fw.n, TRUE, &fw.lcol, lu->indc, lu->lenc, lu->locc);
    fw.colfile_base = fw.lcol;
  }
  if (short_row() || fw.lrow > compress_limit(lu, fw.rowfile_base)) {
    LU1REC(lu, fw.m, FALSE, &fw.lrow, lu->indr, lu->lenr, lu->locr);
    fw.rowfile_base = fw.lrow;
  }
  while (short_col() || short_row()) {
    long long want =
        std::max(fw.lcol + col_need, fw.lrow + row_need) - (fw.lu_top - factor_need) + 1;
    want = std::max(want, (long long)2 * (lu->m + lu->n));
    if (want > INT32_MAX / 2) return false;
    int delta = static_cast<int>(want);
    int shift = fw.lu_top;
    if (!LUSOL_expand_a(lu, &delta, &shift)) return false;
    fw.lu_top = shift;
    if (fw.keep) {
      // U rows of earlier pivots moved with the factors.
      for (int i = 1; i <= fw.m; i++)
        if (lu->lenr[i] < 0) lu->locr[i] += delta;
    }
  }
  return true;
}

// Takes the pivot out of the active matrix: records the U row and the multipliers
// (into the factor area when kept), and removes the pivot row and column from the
// column and row lists.
void extract_pivot(LUSOLstate *lu, LUSOLfadwork &fw) {
  const int ibest = fw.ibest, jbest = fw.jbest;
  std::fill(fw.uval.begin() + 1, fw.uval.begin() + fw.nprow + 1, 0.0);
  std::fill(fw.mult.begin() + 1, fw.mult.begin() + fw.npcol + 1, 0.0);

  // Pivot column: the diagonal and the other rows' values; the column leaves the file.
  int lc1 = lu->locc[jbest], lc2 = lc1 + lu->lenc[jbest] - 1;
  for (int lc = lc1; lc <= lc2; lc++)
    if (lu->indc[lc] == ibest) fw.diag = lu->a[lc];
  for (int lc = lc1; lc <= lc2; lc++) {
    int i = lu->indc[lc];
    if (i != ibest) fw.mult[fw.markr[i]] = -lu->a[lc] / fw.diag;
    lu->a[lc] = 0;
    lu->indc[lc] = 0;
  }
  lu->lenc[jbest] = 0;

  // Pivot row: take u(ibest, j) out of each of its columns.
  for (int k = 2; k <= fw.nprow; k++) {
    int j = fw.prow[k];
    int l1 = lu->locc[j], l2 = l1 + lu->lenc[j] - 1;
    for (int l = l1; l <= l2; l++) {
      if (lu->indc[l] == ibest) {
        fw.uval[k] = lu->a[l];
        remove_col_entry(lu, j, l);
        break;
      }
    }
  }
  int lr1 = lu->locr[ibest], lr2 = lr1 + lu->lenr[ibest] - 1;
  for (int lr = lr1; lr <= lr2; lr++) lu->indr[lr] = 0;
  lu->lenr[ibest] = 0;
  for (int k = 2; k <= fw.npcol; k++) remove_row_index(lu, fw.pcol[k], jbest);

  // Statistics and storage of the factors.
  LUSOLrealparms &rp = lu->rparm;
  REAL adiag = std::fabs(fw.diag);
  rp.max_U = std::max(rp.max_U, adiag);
  rp.DUmax = std::max(rp.DUmax, adiag);
  rp.DUmin = std::min(rp.DUmin, adiag);
  for (int k = 2; k <= fw.nprow; k++) rp.max_U = std::max(rp.max_U, std::fabs(fw.uval[k]));
  for (int k = 2; k <= fw.npcol; k++) rp.max_L = std::max(rp.max_L, std::fabs(fw.mult[k]));

  if (fw.keep) {
    int pos = fw.lu_top;
    for (int k = 2; k <= fw.npcol; k++) {
      pos--;
      lu->a[pos] = fw.mult[k];
      lu->indc[pos] = fw.pcol[k];
      lu->indr[pos] = ibest;
    }
    pos -= fw.nrowd;
    int upos = pos;
    lu->a[upos] = fw.diag;
    lu->indc[upos] = 0;
    lu->indr[upos] = jbest;
    for (int k = 2; k <= fw.nprow; k++) {
      upos++;
      lu->a[upos] = fw.uval[k];
      lu->indc[upos] = 0;
      lu->indr[upos] = fw.prow[k];
    }
    fw.lu_top = pos;
    lu->locr[ibest] = pos;
  } else {
    lu->diag_u[jbest] = fw.diag;
  }
}

}  // namespace

void LU1GAU(LUSOLstate *lu, LUSOLfadwork *fwp, int *inform) {
  LUSOLfadwork &fw = *fwp;
  *inform = LUSOL_LUSUCCESS;
  const REAL small = fw.drop_tol;
  const int npcol = fw.npcol;
  for (int kc = 2; kc <= fw.nprow; kc++) {
    int j = fw.prow[kc];
    REAL u = fw.uval[kc];
    fw.stamp++;
    // Rows of column j that are also in the pivot column are updated in place.
    int l = lu->locc[j];
    while (l < lu->locc[j] + lu->lenc[j]) {
      int i = lu->indc[l];
      int k = fw.markr[i];
      if (k == 0) {
        l++;
        continue;
      }
      fw.seen[i] = fw.stamp;
      lu->a[l] += u * fw.mult[k];
      if (std::fabs(lu->a[l]) <= small) {
        remove_col_entry(lu, j, l);
        remove_row_index(lu, i, j);
        continue;
      }
      l++;
    }
    // Fill-in: rows of the pivot column not met above.
    int nfill = 0;
    for (int k = 2; k <= npcol; k++) {
      int i = fw.pcol[k];
      if (fw.seen[i] != fw.stamp && std::fabs(u * fw.mult[k]) > small) nfill++;
    }
    if (nfill == 0) continue;
    int start = lu->locc[j], len = lu->lenc[j];
    int end = start + len - 1;
    bool inplace = (end == fw.lcol);
    if (!inplace && end + nfill <= fw.lcol) {
      inplace = true;
      for (int p = end + 1; p <= end + nfill; p++)
        if (lu->indc[p] != 0) {
          inplace = false;
          break;
        }
    }
    if (!inplace) {
      // Move the column to the end of the file, leaving one free slot before it.
      int newstart = fw.lcol + 2;
      lu->indc[fw.lcol + 1] = 0;
      for (int p = 0; p < len; p++) {
        lu->a[newstart + p] = lu->a[start + p];
        lu->indc[newstart + p] = lu->indc[start + p];
        lu->a[start + p] = 0;
        lu->indc[start + p] = 0;
      }
      lu->locc[j] = newstart;
      fw.lcol = newstart + len - 1;
    }
    for (int k = 2; k <= npcol; k++) {
      int i = fw.pcol[k];
      REAL v = u * fw.mult[k];
      if (fw.seen[i] == fw.stamp || std::fabs(v) <= small) continue;
      int pos = lu->locc[j] + lu->lenc[j];
      lu->a[pos] = v;
      lu->indc[pos] = i;
      lu->lenc[j]++;
      fw.lcol = std::max(fw.lcol, pos);
      // Row i takes j in the free slot after it, or later in LU1PEN.
      int slot = lu->locr[i] + lu->lenr[i];
      if (fw.pend[i] == 0 && slot <= fw.lrow && lu->indr[slot] == 0) {
        lu->indr[slot] = j;
        lu->lenr[i]++;
      } else {
        if (fw.pend[i] == 0) fw.pend_rows.push_back(i);
        fw.pend[i]++;
        fw.pend_fill.emplace_back(i, j);
      }
    }
  }
}

void LU1PEN(LUSOLstate *lu, LUSOLfadwork *fwp, int *inform) {
  LUSOLfadwork &fw = *fwp;
  *inform = LUSOL_LUSUCCESS;
  if (fw.pend_rows.empty()) return;
  long long need = 0;
  for (int i : fw.pend_rows) need += (long long)lu->lenr[i] + 1 + fw.pend[i];
  long long limit = fw.lu_top;
  if (fw.lrow + need >= limit) {
    LU1REC(lu, fw.m, FALSE, &fw.lrow, lu->indr, lu->lenr, lu->locr);
    fw.rowfile_base = fw.lrow;
    if (fw.lrow + need >= limit) {
      *inform = LUSOL_ANEEDMEM;
      return;
    }
  }
  // Each row moves to the end with a free slot before it and room for its fill.
  for (int i : fw.pend_rows) {
    int start = lu->locr[i], len = lu->lenr[i];
    lu->indr[fw.lrow + 1] = 0;
    int newstart = fw.lrow + 2;
    for (int p = 0; p < len; p++) {
      lu->indr[newstart + p] = lu->indr[start + p];
      lu->indr[start + p] = 0;
    }
    for (int p = len; p < len + fw.pend[i]; p++) lu->indr[newstart + p] = 0;
    lu->locr[i] = newstart;
    fw.lrow = newstart + len + fw.pend[i] - 1;
  }
  for (const auto &f : fw.pend_fill) {
    int i = f.first;
    lu->indr[lu->locr[i] + lu->lenr[i]] = f.second;
    lu->lenr[i]++;
  }
  for (int i : fw.pend_rows) fw.pend[i] = 0;
  fw.pend_rows.clear();
  fw.pend_fill.clear();
}

void LU1FAD(LUSOLstate *lu, int *inform) {
  LUSOLintparms &ip = lu->iparm;
  LUSOLrealparms &rp = lu->rparm;
  const int m = lu->m, n = lu->n;
  const int model = ip.pivotmodel;
  const bool tpp = model == LUSOL_PIVMOD_TPP, trp = model == LUSOL_PIVMOD_TRP,
             tcp = model == LUSOL_PIVMOD_TCP, tsp = model == LUSOL_PIVMOD_TSP;
  const int minmn = std::min(m, n), maxmn = std::max(m, n);
  const REAL Ltol = std::max(rp.fac_tol, 1.0001);
  const REAL dens1 = std::min(rp.density1, rp.density2);
  const bool trace = ip.print_level >= 50;

  *inform = LUSOL_LUSUCCESS;
  LUSOLfadwork fw;
  if (lu->fad_work != nullptr) fw.swap_buffers(*lu->fad_work);
  fw.pend_rows.clear();
  fw.pend_fill.clear();
  fw.keep = ip.keep_factors != 0;
  fw.m = m;
  fw.n = n;
  fw.lcol = fw.lrow = lu->nzcount;
  fw.colfile_base = fw.rowfile_base = lu->nzcount;
  fw.lu_top = lu->lena + 1;
  fw.drop_tol = rp.drop_tol;
  const size_t listsize = static_cast<size_t>(std::max(m, n)) + 2;
  fw.prow.assign(listsize, 0);
  fw.pcol.assign(listsize, 0);
  fw.prow_len.assign(listsize, 0);
  fw.pcol_len.assign(listsize, 0);
  fw.uval.assign(listsize, 0.0);
  fw.mult.assign(listsize, 0.0);
  fw.markr.assign(static_cast<size_t>(m) + 1, 0);
  fw.seen.assign(static_cast<size_t>(m) + 1, 0);
  fw.pend.assign(static_cast<size_t>(m) + 1, 0);

  ip.l_length = ip.u_length = 0;
  ip.utri_count = ip.ltri_count = 0;
  ip.left_spars2 = ip.left_dense = 0;
  long long mersum = 0;
  rp.max_L = rp.max_U = rp.DUmax = rp.max_active = 0;
  rp.DUmin = lu->nzcount > 0 ? 1e20 : 0;

  int hlen = 0;
  if (trp || tcp) {
    LU1MXC(lu, 1, n, lu->iq);
    LU1SLK(lu);
  }
  if (trp) LU1MXR(lu, 1, m, lu->ip, lu->row_max);
  if (tcp) {
    for (int k = 1; k <= n; k++) {
      int j = lu->iq[k];
      hlen++;
      int h = 0;
      HINSERT(lu->heap_val, lu->heap_col, lu->heap_pos, hlen,
              lu->lenc[j] > 0 ? std::fabs(lu->a[lu->locc[j]]) : 0.0, j, &h);
    }
  }

  bool utri = true, ltri = false, spars1 = false, spars2 = false, dense = false;
  int maxcol = ip.search_limit, maxrow = std::max(ip.search_limit - 1, 0);
  long long lenD = lu->nzcount;
  int mleft = m, nleft = n;
  int nrowu = 1;
  bool go_dense = false;
  REAL aijmax = 0, aijtol = 0;

  for (; nrowu <= minmn; nrowu++) {
    if (n < 1 || lu->iploc[1] > m) break;  // no active row has an entry
    if (tcp) {
      aijmax = hlen > 0 ? lu->heap_val[1] : 0;
      rp.max_active = std::max(rp.max_active, aijmax);
      aijtol = aijmax / Ltol;
    }
    int ibest = 0, jbest = 0;
    long long mbest = -1;
    if (utri) {
      int lq2 = m > 1 ? lu->iqloc[2] - 1 : n;
      for (int lq = lu->iqloc[1]; lq <= lq2; lq++) {
        int j = lu->iq[lq];
        int lc = lu->locc[j];
        int i = lu->indc[lc];
        REAL aij = std::fabs(lu->a[lc]);
        bool ok = tpp || tsp || (trp && (lu->col_work[j] > 0 || aij >= lu->row_max[i] / Ltol)) ||
                  (tcp && (lu->col_work[j] > 0 || aij >= aijtol));
        if (ok) {
          ibest = i;
          jbest = j;
          mbest = 0;
          break;
        }
      }
      if (ibest == 0) {
        utri = false;
        ltri = true;
        ip.utri_count = nrowu - 1;
        if (trace) LUSOL_report(lu, 0, "Utri ended.  spars1 = TRUE\n");
        if (tpp || tsp) LU1MXC(lu, lu->iqloc[1], n, lu->iq);
      }
    }
    if (!utri) {
      if (tpp || tcp)
        LU1MAR(lu, maxmn, tcp, aijtol, Ltol, maxcol, maxrow, &ibest, &jbest, &mbest);
      else if (trp)
        LU1MRP(lu, maxmn, Ltol, maxcol, maxrow, &ibest, &jbest, &mbest, lu->row_max);
      else
        LU1MSP(lu, maxmn, Ltol, maxcol, &ibest, &jbest, &mbest);
      if (ibest == 0) {
        if (tsp) {
          *inform = LUSOL_NOPIVOT;
          break;
        }
        break;  // nothing acceptable is left: the remaining columns are singular
      }
      if (ltri && mbest > 0) {
        ltri = false;
        spars1 = true;
        ip.ltri_count = nrowu - 1 - ip.utri_count;
        if (trace) LUSOL_report(lu, 0, "Ltri ended.\n");
      }
      double area = (double)mleft * (double)nleft;
      if ((ltri || spars1) && !spars2 && (double)lenD >= area * dens1) {
        ip.left_spars2 = nleft;
        spars1 = ltri = false;
        spars2 = true;
        maxrow = 0;
        if (trace) LUSOL_report(lu, 0, "spars1 ended.  spars2 = TRUE\n");
      } else if (spars2 && !dense && (double)lenD >= area * rp.density2) {
        ip.left_dense = nleft;
        dense = true;
        maxcol = 1;
        if (trace) LUSOL_report(lu, 0, "spars2 ended.  dense = TRUE\n");
      }
      if (dense) {
        double lenDp = area;
        if (2.0 * lenDp < (double)fw.lu_top) {
          go_dense = true;
          break;
        }
      }
    }

    // Apply the pivot (ibest, jbest).
    fw.ibest = ibest;
    fw.jbest = jbest;
    fw.ncold = lu->lenc[jbest];
    fw.nrowd = lu->lenr[ibest];
    int np = 1;
    fw.prow[1] = jbest;
    fw.prow_len[1] = fw.ncold;
    for (int l = lu->locr[ibest], l2 = l + fw.nrowd - 1; l <= l2; l++) {
      int j = lu->indr[l];
      if (j == jbest) continue;
      np++;
      fw.prow[np] = j;
      fw.prow_len[np] = lu->lenc[j];
    }
    fw.nprow = np;
    np = 1;
    fw.pcol[1] = ibest;
    fw.pcol_len[1] = fw.nrowd;
    for (int l = lu->locc[jbest], l2 = l + fw.ncold - 1; l <= l2; l++) {
      int i = lu->indc[l];
      if (i == ibest) continue;
      np++;
      fw.markr[i] = np;
      fw.pcol[np] = i;
      fw.pcol_len[np] = lu->lenr[i];
    }
    fw.npcol = np;
    mersum = std::min<long long>(mersum + mbest, INT32_MAX);
    ip.l_length += fw.ncold - 1;
    ip.u_length += fw.nrowd;
    if (trace) {
      if (nrowu == 1) LUSOL_report(lu, 0, "lu1fad debug:\n");
      if (tcp && hlen > 0)
        LUSOL_report(lu, 0,
                     "nrowu:%7d   i,jbest:%7d,%7d   nrowd,ncold:%6d,%6d   i,jmax:%7d,%7d   "
                     "aijmax:%g\n",
                     nrowu, ibest, jbest, fw.nrowd, fw.ncold, lu->indc[lu->locc[lu->heap_col[1]]],
                     lu->heap_col[1], aijmax);
      else
        LUSOL_report(lu, 0, "nrowu:%7d   i,jbest:%7d,%7d   nrowd,ncold:%6d,%6d\n", nrowu, ibest,
                     jbest, fw.nrowd, fw.ncold);
    }
    if (!make_room(lu, fw)) {
      *inform = LUSOL_ANEEDMEM;
      ip.min_length = (int)std::min<long long>(
          (long long)lu->lena + fw.colfile_base + 2LL * (m + n), INT32_MAX);
      for (int k = 2; k <= fw.npcol; k++) fw.markr[fw.pcol[k]] = 0;
      break;
    }
    if (tcp) {
      int h = 0;
      HDELETE(lu->heap_val, lu->heap_col, lu->heap_pos, &hlen, lu->heap_pos[jbest], &h);
    }
    extract_pivot(lu, fw);
    int gau = 0;
    LU1GAU(lu, &fw, &gau);
    LU1PEN(lu, &fw, &gau);
    for (int k = 2; k <= fw.npcol; k++) fw.markr[fw.pcol[k]] = 0;
    if (gau != LUSOL_LUSUCCESS) {
      *inform = gau;
      ip.min_length = (int)std::min<long long>(
          (long long)lu->lena + fw.colfile_base + 2LL * (m + n), INT32_MAX);
      break;
    }

    // Length-ordered permutations and the active count.
    int nzchng = 0, rowchng = 0;
    LU1PQ2(lu, fw.nprow, &nzchng, fw.prow.data(), fw.prow_len.data(), lu->lenc, lu->iqloc, lu->iq,
           lu->iqinv);
    LU1PQ2(lu, fw.npcol, &rowchng, fw.pcol.data(), fw.pcol_len.data(), lu->lenr, lu->iploc, lu->ip,
           lu->ipinv);
    lenD += nzchng;

    // Maxima of the touched rows and columns.
    bool tpp_singleton = tpp && utri;
    if (!tpp_singleton) {
      if (trp) {
        for (int k = 2; k <= fw.npcol; k++) {
          int one[2] = {0, fw.pcol[k]};
          LU1MXR(lu, 1, 1, one, lu->row_max);
        }
      }
      for (int k = 2; k <= fw.nprow; k++) {
        int j = fw.prow[k];
        int one[2] = {0, j};
        LU1MXC(lu, 1, 1, one);
        if (tcp) {
          REAL v = lu->lenc[j] > 0 ? std::fabs(lu->a[lu->locc[j]]) : 0.0;
          int h = 0;
          HCHANGE(lu->heap_val, lu->heap_col, lu->heap_pos, hlen, lu->heap_pos[j], v, j, &h);
        }
      }
    }

    lu->lenr[ibest] = -fw.nrowd;
    lu->lenc[jbest] = -fw.ncold;
    if (fw.keep && fw.lu_top <= std::max(fw.lcol, fw.lrow)) {
      *inform = LUSOL_FATALERR;
      nrowu++;
      break;
    }
    mleft--;
    nleft--;
  }

  int npiv = nrowu - 1;
  ip.merit_sum = static_cast<int>(mersum);
  if (utri) ip.utri_count = npiv;
  if (ltri) ip.ltri_count = npiv - ip.utri_count;

  // Pivoted rows and columns first, in pivot order; then the rest.
  int cnt = 0;
  LU1PQ3(lu, m, lu->lenr, lu->ip, &cnt);
  LU1PQ3(lu, n, lu->lenc, lu->iq, &cnt);
  for (int k = 1; k <= m; k++) lu->ipinv[lu->ip[k]] = k;
  for (int k = 1; k <= n; k++) lu->iqinv[lu->iq[k]] = k;

  if (go_dense && *inform == LUSOL_LUSUCCESS) {
    int lenl = ip.l_length, lenu = ip.u_length, ndense = 0;
    LU1FUL(lu, npiv, &fw.lu_top, &lenl, &lenu, &ndense, inform);
    ip.l_length = lenl;
    ip.u_length = lenu;
    npiv += ndense;
  } else {
    // Rows and columns without a pivot are empty by now.
    for (int k = npiv + 1; k <= m; k++) lu->lenr[lu->ip[k]] = 0;
    for (int k = npiv + 1; k <= n; k++) lu->lenc[lu->iq[k]] = 0;
  }
  ip.rank = npiv;
  if (rp.DUmin == 1e20 && npiv == 0) rp.DUmin = 0;
  if (*inform != LUSOL_ANEEDMEM)
    ip.min_length =
        (int)std::min<long long>((long long)ip.l_length + ip.u_length + 2LL * (m + n), INT32_MAX);

  // The buffers stay with the record for the next factorization.
  if (lu->fad_work == nullptr) lu->fad_work = new (std::nothrow) LUSOLfadwork;
  if (lu->fad_work != nullptr) lu->fad_work->swap_buffers(fw);
}

void LU1FAD_free(LUSOLstate *lu) {
  delete lu->fad_work;
  lu->fad_work = nullptr;
}
