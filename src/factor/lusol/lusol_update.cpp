// lusol_update.cpp - replacing one column of a kept LUSOL factorization (a basis change) without
// refactorizing.
//
// A replacement removes the old column from U, adds L⁻¹a as the new column,
// permutes the spike row to the end of the affected range and eliminates it
// with single-entry transformations appended below L (Bartels-Golub with
// threshold row interchanges bounded by upd_tol). The row file U grows at its
// end (u_file_end); L grows downward from lena - l_length; the space between
// is free. When it runs short the row file is compressed, and when that is not
// enough the element file grows (L moves up with its end).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

inline int free_space(const LUSOLstate *lu, int lenl, int lrow) {
  return lu->lena - lenl - lrow;
}

// Grows the element file so that at least `need` slots lie free between the
// row file and L. L (the last lenl positions) moves up with the end of the
// file; the row file stays where it is, so positions in U remain valid. Every
// update appends transformations to L and nothing but a refactorization
// reclaims them, so a file sized for the factors alone (small bases above
// all) must be able to grow here. The request covers the shortfall plus room
// for further updates (a quarter of the file, at least 2(m+n)), so that the
// file is not reallocated at every update. FALSE when memory runs out.
bool grow_file(LUSOLstate *lu, int need, int lenl, int lrow) {
  const long long shortfall = (long long)need - free_space(lu, lenl, lrow);
  if (shortfall <= 0) return true;
  const long long spare = std::max<long long>(lu->lena / 4, 2LL * ((long long)lu->m + lu->n));
  const long long want = shortfall + spare;
  if (want > INT32_MAX / 2) return false;
  int delta = (int)want;
  int from = lu->lena - lenl + 1;
  if (!LUSOL_expand_a(lu, &delta, &from)) return false;
  return free_space(lu, lenl, lrow) >= need;
}

// Makes `need` slots free: compresses the row file first and grows the element
// file when that is not enough. FALSE when the slots cannot be had.
bool ensure_room(LUSOLstate *lu, int need, int lenl, int *lrow) {
  if (free_space(lu, lenl, *lrow) >= need) return true;
  LU1REC(lu, lu->m, TRUE, lrow, lu->indr, lu->lenr, lu->locr);
  if (free_space(lu, lenl, *lrow) >= need) return true;
  return grow_file(lu, need, lenl, *lrow);
}

// Moves row i to the end of the row file (its old slots become free).
void move_row_to_end(LUSOLstate *lu, int i, int *lrow) {
  const int len = lu->lenr[i];
  const int l1 = lu->locr[i];
  if (len > 0 && l1 + len - 1 == *lrow) return;
  const int newstart = *lrow + 1;
  for (int l = l1; l < l1 + len; l++) {
    (*lrow)++;
    lu->a[*lrow] = lu->a[l];
    lu->indr[*lrow] = lu->indr[l];
    lu->indr[l] = 0;
  }
  lu->locr[i] = newstart;
}

}  // namespace

// Moves ix[kfirst] to position klast; the entries in between move down by one.
void LU7CYC(LUSOLstate *lu, int kfirst, int klast, int ix[]) {
  (void)lu;
  if (kfirst >= klast) return;
  const int first = ix[kfirst];
  for (int k = kfirst; k < klast; k++) ix[k] = ix[k + 1];
  ix[klast] = first;
}

// Deletes column jzap from U and returns its position in iq as *kzap. Only
// rows ip[1..kzap] can hold it.
void LU7ZAP(LUSOLstate *lu, int jzap, int *kzap, int *lenu, int *lrow, int nrank) {
  *kzap = 0;
  for (int k = 1; k <= nrank; k++) {
    const int i = lu->ip[k];
    const int leni = lu->lenr[i];
    if (leni > 0) {
      const int lr1 = lu->locr[i], lr2 = lr1 + leni - 1;
      const int l =
          static_cast<int>(std::find(lu->indr + lr1, lu->indr + lr2 + 1, jzap) - lu->indr);
      if (l <= lr2) {
        lu->a[l] = lu->a[lr2];
        lu->indr[l] = lu->indr[lr2];
        lu->indr[lr2] = 0;
        lu->lenr[i] = leni - 1;
        (*lenu)--;
      }
    }
    if (lu->iq[k] == jzap) {
      *kzap = k;
      break;
    }
  }
  if (*kzap == 0) {
    for (int k = nrank + 1; k <= lu->n; k++) {
      if (lu->iq[k] == jzap) {
        *kzap = k;
        break;
      }
    }
  }
  if (*lrow > 0 && lu->indr[*lrow] == 0) (*lrow)--;
}

// Adds the entries v[ip[k]], k = 1..nrank, above drop_tol to U as column jadd.
// klast: the last position that received an entry (0 if none); vnorm: the sum
// of their magnitudes. inform 7 when the row file has no room.
void LU7ADD(LUSOLstate *lu, int jadd, const REAL v[], int lenl, int *lenu, int *lrow, int nrank,
            int *inform, int *klast, REAL *vnorm) {
  const REAL small = lu->rparm.drop_tol;
  *vnorm = 0;
  *klast = 0;
  *inform = LUSOL_LUSUCCESS;
  for (int k = 1; k <= nrank; k++) {
    const int i = lu->ip[k];
    if (std::fabs(v[i]) <= small) continue;
    *klast = k;
    *vnorm += std::fabs(v[i]);
    const int leni = lu->lenr[i];
    if (!ensure_room(lu, leni + 1, lenl, lrow)) {
      *inform = LUSOL_ANEEDMEM;
      return;
    }
    if (leni == 0) lu->locr[i] = *lrow + 1;
    const int lr1 = lu->locr[i];
    int lr2 = lr1 + leni - 1;
    if (!(lr2 == *lrow || (lr2 < *lrow && lu->indr[lr2 + 1] == 0))) {
      move_row_to_end(lu, i, lrow);
      lr2 = *lrow;
    }
    lr2++;
    lu->a[lr2] = v[i];
    lu->indr[lr2] = jadd;
    lu->lenr[i] = leni + 1;
    (*lenu)++;
    if (lr2 > *lrow) *lrow = lr2;
  }
}

// Eliminates the entries v[ip[k]], k = nrank+1..m, into one: the largest
// becomes diag, the others are cancelled by transformations appended below L
// (multipliers -v/diag on the row of the largest), and that row moves to
// position nrank+1 of ip. With jelm > 0 it becomes a U row holding (diag,
// jelm). inform 1 when an entry above drop_tol existed, 0 otherwise, 7 when
// there is no room.
void LU7ELM(LUSOLstate *lu, int jelm, REAL v[], int *lenl, int *lrow, int nrank, int *inform,
            REAL *diag) {
  const REAL small = lu->rparm.drop_tol;
  const int m = lu->m;
  *diag = 0;
  *inform = LUSOL_LUSUCCESS;
  if (!ensure_room(lu, m - nrank, *lenl, lrow)) {
    *inform = LUSOL_ANEEDMEM;
    return;
  }

  // Entries are stored below L at l = lena - lenl, lena - lenl - 1, ...
  int l = lu->lena - *lenl + 1;
  int kmax = 0, lmax = 0;
  REAL vmax = 0;
  for (int k = nrank + 1; k <= m; k++) {
    const int i = lu->ip[k];
    const REAL vi = std::fabs(v[i]);
    if (vi <= small) continue;
    l--;
    lu->a[l] = v[i];
    lu->indc[l] = i;
    if (vmax < vi) {
      vmax = vi;
      kmax = k;
      lmax = l;
    }
  }
  if (kmax == 0) return;

  const int imax = lu->ip[kmax];
  *diag = lu->a[lmax];
  lu->a[lmax] = lu->a[l];
  lu->indc[lmax] = lu->indc[l];
  l++;
  const int lend = lu->lena - *lenl;
  for (int ll = l; ll <= lend; ll++) {
    lu->a[ll] = -lu->a[ll] / *diag;
    lu->indr[ll] = imax;
  }
  *lenl = lu->lena - l + 1;

  lu->ip[kmax] = lu->ip[nrank + 1];
  lu->ip[nrank + 1] = imax;
  if (jelm > 0) {
    (*lrow)++;
    lu->locr[imax] = *lrow;
    lu->lenr[imax] = 1;
    lu->a[*lrow] = *diag;
    lu->indr[*lrow] = jelm;
  }
  *inform = LUSOL_LUSINGULAR;
}

// Forward sweep: rows ip[kfirst..klast-1] are upper triangular and the spike
// row ip[klast] may have entries in columns iq[kfirst..klast-1]. Each such
// entry is eliminated with the row at its position, or, when that row's
// diagonal is too small against the entry (upd_tol) or the row is longer, the
// two rows are interchanged first. On return the spike's entry in column
// iq[klast] is at the front of its row and returned as diag (inform 0), or
// diag = 0 and inform 1 when there is none; inform 7 when room ran out.
void LU7FOR(LUSOLstate *lu, int kfirst, int klast, int *lenl, int *lenu, int *lrow, int *inform,
            REAL *diag) {
  const REAL small = lu->rparm.drop_tol;
  const REAL utol = lu->rparm.upd_tol;
  const int m = lu->m, n = lu->n;
  *inform = LUSOL_LUSUCCESS;
  *diag = 0;

  if (!ensure_room(lu, n + 1, *lenl, lrow)) {
    *inform = LUSOL_ANEEDMEM;
    return;
  }

  const int klim = std::min(klast, n);
  if (kfirst < klim) {
    // pos[j]: position of column j in the spike row, 0 when absent. The spike
    // is kept at the end of the row file so that fill can be appended.
    std::vector<int> pos(n + 1, 0);
    int iw = lu->ip[klast];
    auto map_spike = [&]() {
      for (int l = lu->locr[iw]; l < lu->locr[iw] + lu->lenr[iw]; l++) pos[lu->indr[l]] = l;
    };
    auto unmap_spike = [&]() {
      for (int l = lu->locr[iw]; l < lu->locr[iw] + lu->lenr[iw]; l++) pos[lu->indr[l]] = 0;
    };
    // Room for `need` more slots. A compression moves the rows, so the spike
    // goes back to the end of the row file (which takes its length in free
    // slots as well) and the map is rebuilt.
    auto room = [&](int need) -> bool {
      if (free_space(lu, *lenl, *lrow) >= need) return true;
      unmap_spike();
      LU1REC(lu, m, TRUE, lrow, lu->indr, lu->lenr, lu->locr);
      const int len = lu->lenr[iw];
      const bool ok =
          free_space(lu, *lenl, *lrow) >= need + len || grow_file(lu, need + len, *lenl, *lrow);
      if (ok && len > 0) move_row_to_end(lu, iw, lrow);
      map_spike();
      return ok;
    };
    auto remove_entry = [&](int l) {
      const int last = lu->locr[iw] + lu->lenr[iw] - 1;
      pos[lu->indr[l]] = 0;
      if (l != last) {
        lu->a[l] = lu->a[last];
        lu->indr[l] = lu->indr[last];
        pos[lu->indr[l]] = l;
      }
      lu->indr[last] = 0;
      if (last == *lrow) (*lrow)--;
      lu->lenr[iw]--;
      (*lenu)--;
    };

    if (lu->lenr[iw] > 0) {
      move_row_to_end(lu, iw, lrow);
      map_spike();
    }
    bool swappd = false;
    int k = kfirst;
    while (k < klim && lu->lenr[iw] > 0) {
      const int jv = lu->iq[k];
      const int lw = pos[jv];
      if (lw == 0) {
        k++;
        swappd = false;
        continue;
      }
      const REAL u = lu->a[lw];
      const int i = lu->ip[k];
      const int li = lu->locr[i];
      const int leni = lu->lenr[i];
      const REAL d = leni > 0 ? lu->a[li] : 0;

      const bool eliminate = swappd || std::fabs(u) * utol < std::fabs(d) ||
                             (std::fabs(u) <= utol * std::fabs(d) && leni <= lu->lenr[iw]);
      if (eliminate) {
        remove_entry(lw);
        if (std::fabs(u) > small) {
          const REAL amult = -u / d;
          if (!room(1)) {
            *inform = LUSOL_ANEEDMEM;
            return;
          }
          (*lenl)++;
          const int lnew = lu->lena - *lenl + 1;
          lu->a[lnew] = amult;
          lu->indc[lnew] = iw;
          lu->indr[lnew] = i;
          // spike += amult * (row i beyond its diagonal); row i is not moved
          // by appending to the spike, but a compression moves it, so its
          // entries are read by offset from its current start.
          for (int off = 1; off < leni; off++) {
            const int li2 = lu->locr[i] + off;
            const int j = lu->indr[li2];
            const REAL add = amult * lu->a[li2];
            const int lj = pos[j];
            if (lj > 0) {
              lu->a[lj] += add;
              if (std::fabs(lu->a[lj]) <= small) remove_entry(lj);
            } else if (std::fabs(add) > small) {
              if (!room(1)) {
                *inform = LUSOL_ANEEDMEM;
                return;
              }
              (*lrow)++;
              lu->a[*lrow] = add;
              lu->indr[*lrow] = j;
              if (lu->lenr[iw] == 0) lu->locr[iw] = *lrow;
              lu->lenr[iw]++;
              (*lenu)++;
              pos[j] = *lrow;
            }
          }
        }
        swappd = false;
        k++;
      } else {
        // Interchange: the spike becomes row k with u as its diagonal, the
        // former row k becomes the spike and is eliminated at once.
        const int lfront = lu->locr[iw];
        std::swap(lu->a[lfront], lu->a[lw]);
        std::swap(lu->indr[lfront], lu->indr[lw]);
        unmap_spike();
        lu->ip[k] = iw;
        lu->ip[klast] = i;
        iw = i;
        if (!room(lu->lenr[iw])) {
          *inform = LUSOL_ANEEDMEM;
          return;
        }
        move_row_to_end(lu, iw, lrow);
        map_spike();
        swappd = true;
      }
    }
    unmap_spike();
  }

  // The spike's entry in column iq[klast] goes to the front of its row.
  const int iw = lu->ip[klast];
  const int jlast = lu->iq[klast];
  const int l1 = lu->locr[iw];
  int ldiag = 0;
  for (int l = l1; l < l1 + lu->lenr[iw]; l++) {
    if (lu->indr[l] == jlast) {
      ldiag = l;
      break;
    }
  }
  if (ldiag == 0) {
    *inform = LUSOL_LUSINGULAR;
  } else {
    std::swap(lu->a[l1], lu->a[ldiag]);
    std::swap(lu->indr[l1], lu->indr[ldiag]);
    *diag = lu->a[l1];
  }

  const long long limit = (long long)(*lenu * lu->rparm.compress_factor) + m + n + 1000;
  if (*lrow > limit) LU1REC(lu, m, TRUE, lrow, lu->indr, lu->lenr, lu->locr);
}

// Rank check of the row at position nrank: its largest entry becomes the
// diagonal (its column moves to position nrank of iq). inform 0 when that
// diagonal exceeds sing_tol and is not in column jsing; otherwise the row is
// emptied, nrank drops by one and inform is -1.
void LU7RNK(LUSOLstate *lu, int jsing, int *lenu, int *lrow, int *nrank, int *inform, REAL *diag) {
  *diag = 0;
  const int iw = lu->ip[*nrank];
  const int lenw = lu->lenr[iw];
  if (lenw == 0) {
    *inform = LUSOL_RANKLOSS;
    (*nrank)--;
    return;
  }
  const int l1 = lu->locr[iw], l2 = l1 + lenw - 1;
  int lmax = l1;
  for (int l = l1 + 1; l <= l2; l++)
    if (std::fabs(lu->a[l]) > std::fabs(lu->a[lmax])) lmax = l;
  const int jmax = lu->indr[lmax];
  *diag = lu->a[lmax];
  for (int k = *nrank; k <= lu->n; k++) {
    if (lu->iq[k] == jmax) {
      lu->iq[k] = lu->iq[*nrank];
      lu->iq[*nrank] = jmax;
      break;
    }
  }
  std::swap(lu->a[l1], lu->a[lmax]);
  std::swap(lu->indr[l1], lu->indr[lmax]);
  if (std::fabs(*diag) > lu->rparm.sing_tol && jmax != jsing) {
    *inform = LUSOL_LUSUCCESS;
    return;
  }

  *inform = LUSOL_RANKLOSS;
  (*nrank)--;
  *lenu -= lenw;
  lu->lenr[iw] = 0;
  for (int l = l1; l <= l2; l++) lu->indr[l] = 0;
  if (l2 == *lrow) {
    while (*lrow > 0 && lu->indr[*lrow] == 0) (*lrow)--;
  }
}

// Replaces column jrep of the factorized matrix.
//   mode1 LUSOL_UPDATE_OLDEMPTY: the old column has no entries in U;
//         LUSOL_UPDATE_OLDNONEMPTY: it is deleted from U first.
//   mode2 LUSOL_UPDATE_NEWEMPTY: the new column is zero;
//         LUSOL_UPDATE_NEWNONEMPTY: v[1..m] holds it and is overwritten by L⁻¹v;
//         LUSOL_UPDATE_USEPREPARED: v holds L⁻¹a already (null: col_spare from
//         the last LUSOL_ftran with the prepare flag).
// inform: 0 rank kept, 1 rank gained, -1 rank lost, 2 unstable (refactorize),
// 7 out of room, 8 jrep out of range. diag: the new diagonal; vnorm: the sum of
// magnitudes of the new column's entries in U.
void LU8RPC(LUSOLstate *lu, int mode1, int mode2, int jrep, REAL v[], REAL w[], int *inform,
            REAL *diag, REAL *vnorm) {
  const int m = lu->m, n = lu->n;
  int nrank = lu->iparm.rank;
  int lenl = lu->iparm.l_length, lenu = lu->iparm.u_length, lrow = lu->iparm.u_file_end;
  const REAL utol1 = lu->rparm.sing_tol, utol2 = lu->rparm.sing_tol_rel;
  const int nrank0 = nrank;
  const bool talk = lu->iparm.print_level >= 0;
  *diag = 0;
  *vnorm = 0;
  int klast = 0, krep = 0;

  // U changes: a column-wise copy would go stale.
  if (lu->u0_colwise != nullptr) LUSOL_matfree(&lu->u0_colwise);

  if (jrep < 1 || jrep > n) {
    *inform = LUSOL_FATALERR;
    if (talk)
      LUSOL_report(lu, 0,
                   "lu8rpc  error...\njrep  is out of range.    m=%8d    n=%8d    jrep=%8d\n", m, n,
                   jrep);
    goto store;
  }

  if (mode1 == LUSOL_UPDATE_OLDEMPTY) {
    for (krep = n; krep >= 1; krep--)
      if (lu->iq[krep] == jrep) break;
  } else {
    LU7ZAP(lu, jrep, &krep, &lenu, &lrow, nrank);
  }

  if (mode2 != LUSOL_UPDATE_NEWEMPTY) {
    if (mode2 == LUSOL_UPDATE_NEWNONEMPTY) {
      int linform = 0;
      LU6SOL(lu, LUSOL_SOLVE_Lv_v, v, w, nullptr, &linform);
    } else if (v == nullptr) {
      v = lu->col_spare;
    }
    LU7ADD(lu, jrep, v, lenl, &lenu, &lrow, nrank, inform, &klast, vnorm);
    if (*inform == LUSOL_ANEEDMEM) goto nomem;
    if (nrank < m) {
      LU7ELM(lu, jrep, v, &lenl, &lrow, nrank, inform, diag);
      if (*inform == LUSOL_ANEEDMEM) goto nomem;
      if (*inform == LUSOL_LUSINGULAR) {
        nrank++;
        klast = nrank;
      }
    }
  }

  if (nrank < n && nrank >= 1) {
    if (krep >= nrank) {
      std::swap(lu->iq[krep], lu->iq[nrank]);
      krep = nrank;
    } else {
      klast = nrank;
    }
  }

  // With krep = klast the sweep has nothing to eliminate but still brings the
  // new entry (appended at the end of its row) to the front as the diagonal.
  if (krep >= 1 && krep <= klast) {
    const bool swept = krep < klast;
    LU7CYC(lu, krep, klast, lu->ip);
    LU7CYC(lu, krep, klast, lu->iq);
    LU7FOR(lu, krep, klast, &lenl, &lenu, &lrow, inform, diag);
    if (*inform == LUSOL_ANEEDMEM) goto nomem;
    krep = klast;
    // Growth test: after a sweep the new diagonal must not dwarf the column.
    if (swept && std::fabs(*diag) * utol2 > *vnorm) {
      *inform = LUSOL_LUUNSTABLE;
      if (talk)
        LUSOL_report(lu, 0,
                     "lu8rpc  warning...\nInstability after replacing column.    jrep=%8d    "
                     "diag=%g\n",
                     jrep, *diag);
      goto store;
    }
  }

  {
    *diag = 0;
    const int iw = krep >= 1 ? lu->ip[krep] : 0;
    if (iw > 0 && lu->lenr[iw] > 0 && lu->indr[lu->locr[iw]] == jrep) *diag = lu->a[lu->locr[iw]];
    if (std::fabs(*diag) > utol1 && std::fabs(*diag) > utol2 * *vnorm) {
      if (nrank < n) LU7RNK(lu, 0, &lenu, &lrow, &nrank, inform, diag);
    } else {
      if (krep < nrank) {
        LU7CYC(lu, krep, nrank, lu->ip);
        LU7CYC(lu, krep, nrank, lu->iq);
        LU7FOR(lu, krep, nrank, &lenl, &lenu, &lrow, inform, diag);
        if (*inform == LUSOL_ANEEDMEM) goto nomem;
      }
      if (nrank >= 1) LU7RNK(lu, jrep, &lenu, &lrow, &nrank, inform, diag);
    }
  }

  if (nrank == nrank0) {
    *inform = LUSOL_LUSUCCESS;
  } else if (nrank > nrank0) {
    *inform = LUSOL_LUSINGULAR;
  } else {
    *inform = LUSOL_RANKLOSS;
    if (nrank0 == n && talk)
      LUSOL_report(lu, 0,
                   "lu8rpc  warning...\nSingularity after replacing column.    jrep=%8d    "
                   "diag=%g\n",
                   jrep, *diag);
  }
  goto store;

nomem:
  *inform = LUSOL_ANEEDMEM;
  if (talk) LUSOL_report(lu, 0, "lu8rpc  error...\nInsufficient memory.    lena=%8d\n", lu->lena);

store:
  lu->iparm.update_count++;
  lu->iparm.rank = nrank;
  lu->iparm.l_length = lenl;
  lu->iparm.u_length = lenu;
  lu->iparm.u_file_end = lrow;
  lu->iparm.inform = *inform;
}

int LUSOL_replaceColumn(LUSOLstate *lu, int jrep, REAL a[]) {
  int inform = LUSOL_LUSUCCESS;
  REAL diag = 0, vnorm = 0;
  LU8RPC(lu, LUSOL_UPDATE_OLDNONEMPTY, LUSOL_UPDATE_NEWNONEMPTY, jrep, a, nullptr, &inform, &diag,
         &vnorm);
  lu->replace_count++;
  return inform;
}
