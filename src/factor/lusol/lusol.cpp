// lusol.cpp - lifecycle, sizing, loading, parameters, texts and the singular-column list of LUSOL.
#include "factor/lusol/lusol.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/lp_blas.h"
#include "support/lp_utils.h"

namespace {

// Keeps one LUSOLstate from creation to release: it allocates the record, sizes and grows its
// arrays, loads matrix entries, starts the factorization and frees the storage. LUSOL_create sets
// parameters but no arrays, so LUSOL_sizeto has to run before LUSOL_loadColumn, which skips
// entries outside m and n, whereas LUSOL_assign grows the arrays itself. Loaded entries wait in
// positions 1..nzcount of a, indc and indr until LUSOL_factorize passes the record to LU1FAC. The
// resizing functions share lena, m_capacity and n_capacity, and each updates its own only after
// the arrays behind it were resized.
constexpr int kLogBufferSize = 1024;  // text handed to the log callback
constexpr int kGrowA = 10000;         // minimum growth of the element file
constexpr int kGrowRC = 1000;         // minimum growth of the row and column arrays
// Arrays hold one element more than their capacity, so this limit keeps capacity + 1 within an
// int.
constexpr long long kMaxCapacity = INT32_MAX - 2;

// Resizes *ptr from oldcount+1 to newcount+1 elements (element 0 included), keeping
// the contents and zeroing the new tail. A null *ptr is allocated afresh.
template <class T>
bool resize_array(T **ptr, int oldcount, int newcount) {
  // A null array has not even an element 0 to keep, hence 0 and not oldcount + 1.
  int oldsize = (*ptr != nullptr) ? oldcount + 1 : 0;
  void *p = clean_realloc(*ptr, static_cast<int>(sizeof(T)), newcount + 1, oldsize);
  // *ptr is replaced only on success, so after a failure the caller still holds the pointer it
  // had.
  if (p == nullptr) return false;
  *ptr = static_cast<T *>(p);
  return true;
}

template <class T>
void release_array(T **ptr) {
  if (*ptr != nullptr) {
    std::free(*ptr);
    *ptr = nullptr;
  }
}

template <class T>
void zero_array(T *ptr, int count) {
  // Null is accepted because the heap arrays and diag_u exist only under certain parameters.
  if (ptr != nullptr) std::memset(ptr, 0, sizeof(T) * (static_cast<size_t>(count) + 1));
}

// The capacity asked for: a negative request grows the old one by max(step, -request).
int capacity_request(int oldsize, int request, int step) {
  if (request >= 0) return request;
  // With oldsize 5000 and step 10000, request -1 gives 15000 and request -20000 gives 25000. The
  // sum is formed in 64 bits so that it can be compared with the limit before narrowing.
  long long want = static_cast<long long>(oldsize) + std::max<long long>(step, -(long long)request);
  // Zero is a valid capacity, so -1 marks a request that is too large; callers test for a negative
  // result.
  return want > kMaxCapacity ? -1 : static_cast<int>(want);
}

// Work vectors serve both rows and columns, so they follow the larger capacity.
bool resize_work(LUSOLstate *lu, int oldcount, int newcount) {
  // The caller must pass the larger of the two capacities before and after the change, not the row
  // or column capacity alone.
  return resize_array(&lu->col_work, oldcount, newcount) &&
         resize_array(&lu->col_spare, oldcount, newcount);
}

// Grows the row or column capacity so that it covers index.
bool cover_index(LUSOLstate *lu, int index, bool rows) {
  int cap = rows ? lu->m_capacity : lu->n_capacity;
  if (index <= cap) return true;
  // Growing by at least a quarter of the index keeps steadily rising indices from reallocating
  // each time. Index 8000 over capacity 7999 grows by 2001 to 10000; index 10000 over capacity
  // 1000 grows by 9000, just enough to reach it.
  long long grow = std::max<long long>({kGrowRC, index / 4 + 1, (long long)index - cap});
  long long want = cap + grow;
  if (want > kMaxCapacity) return false;
  return rows ? LUSOL_realloc_r(lu, static_cast<int>(want)) != FALSE
              : LUSOL_realloc_c(lu, static_cast<int>(want)) != FALSE;
}

// Makes lena at least `need` (computed in 64 bits).
bool ensure_lena(LUSOLstate *lu, long long need) {
  // The file is never shrunk here, so a larger lena set earlier stays.
  if (need <= lu->lena) return true;
  if (need > kMaxCapacity) return false;
  return LUSOL_realloc_a(lu, static_cast<int>(need)) != FALSE;
}

// Indexed by inform + 1, so the order must follow the result codes from -1 to 10. Codes 5 and 6
// have no constant; their placeholders keep LUSOL_ANEEDMEM (7) at index 8.
const char *const kInformText[] = {
    "LUSOL_RANKLOSS: Lost rank",
    "LUSOL_LUSUCCESS: Success",
    "LUSOL_LUSINGULAR: Singular A",
    "LUSOL_LUUNSTABLE: Unstable factorization",
    "LUSOL_ADIMERR: Row or column count exceeded",
    "LUSOL_ADUPLICATE: Duplicate A matrix entry found",
    "(Undefined message)",
    "(Undefined message)",
    "LUSOL_ANEEDMEM: Insufficient memory for factorization",
    "LUSOL_FATALERR: Fatal internal error",
    "LUSOL_NOPIVOT: Found no suitable pivot",
    "LUSOL_NOMEMLEFT: Could not obtain more memory",
};

int model_or_tpp(int pivotmodel) {
  return (pivotmodel < LUSOL_PIVMOD_TPP || pivotmodel > LUSOL_PIVMOD_TSP) ? LUSOL_PIVMOD_TPP
                                                                          : pivotmodel;
}

}  // namespace

LUSOLstate *LUSOL_create(FILE *outstream, int msg_tag, int pivotmodel, int update_cap) {
  // The zero fill matters: null arrays and zero capacities are the state from which the resizing
  // functions start.
  LUSOLstate *lu = static_cast<LUSOLstate *>(std::calloc(1, sizeof(LUSOLstate)));
  if (lu == nullptr) return nullptr;
  lu->outstream = outstream;

  LUSOLintparms &ip = lu->iparm;
  ip.msg_tag = msg_tag;
  ip.print_level = 0;
  ip.search_limit = 5;
  ip.storage_factor = 2;
  ip.update_cap = update_cap;
  ip.pivotmodel = LUSOL_PIVMOD_TPP;
  if (pivotmodel >= -1) ip.pivotmodel = model_or_tpp(pivotmodel);
  ip.accel_flags = 0;
  ip.keep_factors = 1;
  ip.sing_capacity = 0;

  LUSOLrealparms &rp = lu->rparm;
  rp.copy_ratio = 0.667;
  rp.fac_tol = 10.0;
  rp.upd_tol = 5.0;
  rp.drop_tol = 3.0e-13;
  rp.sing_tol = 3.7e-11;
  rp.sing_tol_rel = 3.7e-11;
  rp.compress_factor = 3.0;
  rp.density1 = 0.3;
  rp.density2 = 0.5;
  rp.tie_ratio = 2.0;

  init_BLAS();
  return lu;
}

MYBOOL LUSOL_sizeto(LUSOLstate *lu, int init_r, int init_c, int init_a) {
  if (lu == nullptr || init_r < 0 || init_c < 0) return FALSE;
  // The capacity must drop to 0 together with the list, because LUSOL_addSingularity relies on it
  // to decide when to allocate.
  if (init_c == 0) {
    release_array(&lu->sing_list);
    lu->iparm.sing_capacity = 0;
  }
  if (!LUSOL_realloc_a(lu, init_a) || !LUSOL_realloc_r(lu, init_r) || !LUSOL_realloc_c(lu, init_c))
    return FALSE;
  // Set last, since the resizing functions only cut m and n down to a smaller capacity and never
  // raise them.
  lu->m = init_r;
  lu->n = init_c;
  return TRUE;
}

MYBOOL LUSOL_realloc_a(LUSOLstate *lu, int newsize) {
  if (lu == nullptr) return FALSE;
  int oldsize = lu->lena;
  newsize = capacity_request(oldsize, newsize, kGrowA);
  if (newsize < 0) return FALSE;
  if (!resize_array(&lu->a, oldsize, newsize) || !resize_array(&lu->indc, oldsize, newsize) ||
      !resize_array(&lu->indr, oldsize, newsize))
    return FALSE;
  // Updated only once all three arrays have the new size; after a failure lena still gives a
  // length that each of them covers.
  lu->lena = newsize;
  // A smaller file cuts off the entries at its end, so the count must not point past it.
  lu->nzcount = std::min(lu->nzcount, newsize);
  return TRUE;
}

MYBOOL LUSOL_realloc_r(LUSOLstate *lu, int newsize) {
  if (lu == nullptr) return FALSE;
  int oldsize = lu->m_capacity;
  newsize = capacity_request(oldsize, newsize, kGrowRC);
  if (newsize < 0) return FALSE;
  // The work vectors change only if the larger capacity does. With 200 columns, growing the rows
  // from 100 to 300 takes them from 200 to 300, while growing to 150 leaves them at 200.
  int workold = std::max(oldsize, lu->n_capacity);
  int worknew = std::max(newsize, lu->n_capacity);
  if (!resize_array(&lu->lenr, oldsize, newsize) || !resize_array(&lu->ip, oldsize, newsize) ||
      !resize_array(&lu->iqloc, oldsize, newsize) || !resize_array(&lu->ipinv, oldsize, newsize) ||
      !resize_array(&lu->locr, oldsize, newsize) || !resize_array(&lu->row_max, oldsize, newsize) ||
      !resize_work(lu, workold, worknew))
    return FALSE;
  lu->m_capacity = newsize;
  lu->m = std::min(lu->m, newsize);
  return TRUE;
}

MYBOOL LUSOL_realloc_c(LUSOLstate *lu, int newsize) {
  if (lu == nullptr) return FALSE;
  int oldsize = lu->n_capacity;
  newsize = capacity_request(oldsize, newsize, kGrowRC);
  if (newsize < 0) return FALSE;
  int workold = std::max(oldsize, lu->m_capacity);
  int worknew = std::max(newsize, lu->m_capacity);
  if (!resize_array(&lu->lenc, oldsize, newsize) || !resize_array(&lu->iq, oldsize, newsize) ||
      !resize_array(&lu->iploc, oldsize, newsize) || !resize_array(&lu->iqinv, oldsize, newsize) ||
      !resize_array(&lu->locc, oldsize, newsize) || !resize_work(lu, workold, worknew))
    return FALSE;
  if (lu->iparm.pivotmodel == LUSOL_PIVMOD_TCP) {
    // The heap arrays may be missing when the model was switched to TCP later.
    int hold = lu->heap_val != nullptr ? oldsize : 0;
    // The three heap arrays must start from the same old size, so leftovers of the other two are
    // dropped when heap_val is missing.
    if (lu->heap_val == nullptr) {
      release_array(&lu->heap_col);
      release_array(&lu->heap_pos);
    }
    if (!resize_array(&lu->heap_val, hold, newsize) ||
        !resize_array(&lu->heap_col, hold, newsize) || !resize_array(&lu->heap_pos, hold, newsize))
      return FALSE;
  }
  // diag_u may still be null if keep_factors was cleared after the columns were sized; it is then
  // allocated in full here.
  if (lu->iparm.keep_factors == 0) {
    if (!resize_array(&lu->diag_u, lu->diag_u != nullptr ? oldsize : 0, newsize)) return FALSE;
  }
  lu->n_capacity = newsize;
  lu->n = std::min(lu->n, newsize);
  return TRUE;
}

MYBOOL LUSOL_expand_a(LUSOLstate *lu, int *delta_lena, int *right_shift) {
  if (lu == nullptr || delta_lena == nullptr || right_shift == nullptr) return FALSE;
  double delta = *delta_lena;
  // Asks for somewhat more than requested, depending on how large the request is against the file.
  // With lena 999 and a request of 1000 the exponent is 1000/2000, the factor about 1.22 and the
  // grant 1224.
  double factor = std::pow(1.5, std::fabs(delta) / ((double)lu->lena + delta + 1.0));
  factor = std::min(factor, 1.33);
  double granted = std::trunc(delta * factor);
  // A zero or negative request ends here too, as does growth past the capacity limit; nothing has
  // been changed yet.
  if (!(granted > 0) || (double)lu->lena + granted > (double)kMaxCapacity) return FALSE;
  int grow = static_cast<int>(granted);
  int oldlena = lu->lena;
  if (!LUSOL_realloc_a(lu, oldlena + grow)) return FALSE;
  // Positions below the shift point stay put. Starts stored in locc or locr are not adjusted here,
  // so the caller has to add the growth to those that point into the moved part.
  int from = std::max(*right_shift, 1);
  if (from <= oldlena) {
    size_t count = static_cast<size_t>(oldlena - from + 1);
    // Source and target overlap when the growth is smaller than the moved part, which memmove
    // allows.
    std::memmove(lu->a + from + grow, lu->a + from, count * sizeof(REAL));
    std::memmove(lu->indc + from + grow, lu->indc + from, count * sizeof(INT));
    std::memmove(lu->indr + from + grow, lu->indr + from, count * sizeof(INT));
    // The opened gap becomes free space.
    int gapend = std::min(from + grow - 1, oldlena);
    // Only old positions need clearing, as the new tail is already zero. With old lena 10, shift
    // point 8 and growth 5, entries 8..10 move to 13..15, the gap is 8..12 and the loop clears
    // 8..10.
    for (int k = from; k <= gapend; k++) {
      lu->a[k] = 0;
      lu->indc[k] = 0;
      lu->indr[k] = 0;
    }
  }
  *delta_lena = grow;
  *right_shift += grow;
  lu->expand_count++;
  return TRUE;
}

void LUSOL_clear(LUSOLstate *lu, MYBOOL nzonly) {
  if (lu == nullptr) return;
  lu->nzcount = 0;
  // In the short form old values stay in the arrays, and only nzcount tells that they no longer
  // count. Neither form changes m, n or the capacities.
  if (nzonly) return;
  zero_array(lu->a, lu->lena);
  zero_array(lu->indc, lu->lena);
  zero_array(lu->indr, lu->lena);
  int mc = lu->m_capacity, nc = lu->n_capacity, wc = std::max(mc, nc);
  zero_array(lu->lenr, mc);
  zero_array(lu->ip, mc);
  zero_array(lu->iqloc, mc);
  zero_array(lu->ipinv, mc);
  zero_array(lu->locr, mc);
  zero_array(lu->row_max, mc);
  zero_array(lu->lenc, nc);
  zero_array(lu->iq, nc);
  zero_array(lu->iploc, nc);
  zero_array(lu->iqinv, nc);
  zero_array(lu->locc, nc);
  zero_array(lu->col_work, wc);
  zero_array(lu->col_spare, wc);
  zero_array(lu->heap_val, nc);
  zero_array(lu->heap_col, nc);
  zero_array(lu->heap_pos, nc);
  zero_array(lu->diag_u, nc);
}

MYBOOL LUSOL_assign(LUSOLstate *lu, const INT iA[], const INT jA[], const REAL Aij[], int nzcount,
                    MYBOOL istriplet) {
  if (lu == nullptr || nzcount < 0 || (nzcount > 0 && (!iA || !jA || !Aij))) return FALSE;
  if (!ensure_lena(lu, (long long)lu->iparm.storage_factor * nzcount)) return FALSE;
  // Needed when storage_factor is below 1, since the first request would then not cover the
  // entries themselves.
  if (!ensure_lena(lu, nzcount)) return FALSE;
  // In column form col only moves forward, skipping empty columns. With jA[1..3] = 3, 3, 5,
  // entries 1 and 2 go to column 1 and entries 3 and 4 to column 3. Some jA[col] must exceed
  // nzcount, or the scan would not stop.
  int col = 1;
  for (int k = 1; k <= nzcount; k++) {
    int i = iA[k];
    int j;
    if (istriplet) {
      j = jA[k];
    } else {
      // jA[col] is one past the last entry of column col (nondecreasing).
      while (k >= jA[col]) col++;
      j = col;
    }
    // Indices below 1 are kept for LU1OR1 to reject; larger ones grow the arrays.
    if (i > lu->m) {
      if (!cover_index(lu, i, true)) return FALSE;
      // m and n only rise during a load, so larger values from LUSOL_sizeto or an earlier load
      // remain.
      lu->m = i;
    }
    if (j > lu->n) {
      if (!cover_index(lu, j, false)) return FALSE;
      lu->n = j;
    }
    lu->indc[k] = i;
    lu->indr[k] = j;
    lu->a[k] = Aij[k];
  }
  // Set after the last entry. A FALSE return can leave the arrays partly overwritten under the old
  // count, so load again before factorizing.
  lu->nzcount = nzcount;
  return TRUE;
}

int LUSOL_loadColumn(LUSOLstate *lu, const INT iA[], int jA, const REAL Aij[], int nzcount,
                     int offset) {
  if (lu == nullptr || nzcount < 0 || (nzcount > 0 && (!iA || !Aij))) return -1;
  // Entries already loaded count as well: with factor 2, 30 entries present and 20 to add, lena
  // must reach 100. Zeros that are skipped later are included in this bound.
  long long need = (long long)lu->iparm.storage_factor * ((long long)lu->nzcount + nzcount);
  if (!ensure_lena(lu, need) || !ensure_lena(lu, (long long)lu->nzcount + nzcount)) return -1;
  int added = 0;
  for (int k = offset + 1; k <= offset + nzcount; k++) {
    // Tested before the indices, so a zero with a bad index is passed over without a message.
    if (Aij[k] == 0) continue;
    int i = iA[k];
    if (i < 1 || i > lu->m || jA < 1 || jA > lu->n) {
      // Unlike LUSOL_assign, this never enlarges m or n; the entry is reported and the rest of the
      // column still loads.
      LUSOL_report(lu, 1, "Variable index outside of set bounds (r:%d/%d, c:%d/%d)\n", i, lu->m, jA,
                   lu->n);
      continue;
    }
    int pos = ++lu->nzcount;
    lu->a[pos] = Aij[k];
    lu->indc[pos] = i;
    lu->indr[pos] = jA;
    added++;
  }
  return added;
}

int LUSOL_factorize(LUSOLstate *lu) {
  if (lu == nullptr) return LUSOL_FATALERR;
  int inform = LUSOL_LUSUCCESS;
  LU1FAC(lu, &inform);
  return inform;
}

void LUSOL_free(LUSOLstate *lu) {
  if (lu == nullptr) return;
  release_array(&lu->a);
  release_array(&lu->indc);
  release_array(&lu->indr);
  release_array(&lu->lenr);
  release_array(&lu->ip);
  release_array(&lu->iqloc);
  release_array(&lu->ipinv);
  release_array(&lu->locr);
  release_array(&lu->row_max);
  release_array(&lu->lenc);
  release_array(&lu->iq);
  release_array(&lu->iploc);
  release_array(&lu->iqinv);
  release_array(&lu->locc);
  release_array(&lu->col_work);
  release_array(&lu->col_spare);
  release_array(&lu->heap_val);
  release_array(&lu->heap_col);
  release_array(&lu->heap_pos);
  release_array(&lu->diag_u);
  release_array(&lu->sing_list);
  LUSOL_matfree(&lu->l0_rowwise);
  LUSOL_matfree(&lu->u0_colwise);
  // The buffers hang on the record, so they must go before the record itself is freed.
  LU1FAD_free(lu);
  if (!is_nativeBLAS()) unload_BLAS();
  std::free(lu);
}

void LUSOL_setpivotmodel(LUSOLstate *lu, int pivotmodel, int initlevel) {
  if (lu == nullptr) return;
  // Values below -1 keep the current model, which allows changing the tolerances alone; -1 itself
  // selects TPP.
  if (pivotmodel >= -1) lu->iparm.pivotmodel = model_or_tpp(pivotmodel);
  static const REAL kLevels[][2] = {{500, 25},   {100, 10},          {28, 7}, {10, 5}, {5, 2.5},
                                    {2.5, 1.99}, {1.99, 1.99 / 1.49}};
  // Higher levels are stricter: level 1 sets 500 and 25, level 7 sets 1.99 and about 1.34. Any
  // other level leaves both tolerances alone.
  if (initlevel >= 1 && initlevel <= 7) {
    lu->rparm.fac_tol = kLevels[initlevel - 1][0];
    lu->rparm.upd_tol = kLevels[initlevel - 1][1];
  }
}

int LUSOL_tightenpivot(LUSOLstate *lu) {
  if (lu == nullptr) return 0;
  // The smaller tolerance decides. From TPP the model moves to TRP and the tolerances restart at 5
  // and 2.5, so a later call can tighten them again; the other models have no further step.
  if (std::min(lu->rparm.fac_tol, lu->rparm.upd_tol) < 1.1) {
    if (lu->iparm.pivotmodel > LUSOL_PIVMOD_TPP) return 0;
    lu->iparm.pivotmodel = LUSOL_PIVMOD_TRP;
    lu->rparm.fac_tol = 5.0;
    lu->rparm.upd_tol = 2.5;
    return 2;
  }
  // From the defaults 10 and 5, one call gives about 4.33 and 2.67.
  lu->rparm.fac_tol = 1 + lu->rparm.fac_tol / 3;
  lu->rparm.upd_tol = 1 + lu->rparm.upd_tol / 3;
  return 1;
}

const char *LUSOL_pivotLabel(LUSOLstate *lu) {
  static const char *const kLabels[] = {"TPP", "TRP", "TCP", "TSP"};
  // A null record reads as model 0, and out-of-range values become TPP, so the index stays within
  // the table.
  return kLabels[model_or_tpp(lu != nullptr ? lu->iparm.pivotmodel : 0)];
}

const char *LUSOL_informstr(LUSOLstate *lu, int inform) {
  if ((inform < LUSOL_RANKLOSS || inform > LUSOL_NOMEMLEFT) && lu != nullptr)
    inform = lu->iparm.inform;
  if (inform < LUSOL_RANKLOSS || inform > LUSOL_NOMEMLEFT) return "(Undefined message)";
  return kInformText[inform - LUSOL_RANKLOSS];
}

void LUSOL_report(LUSOLstate *lu, int msglevel, const char *format, ...) {
  va_list ap;
  // Without a record there is no level check or callback, and the text goes to stderr.
  if (lu == nullptr) {
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    return;
  }
  if (msglevel < 0) return;
  if (lu->writelog != nullptr) {
    // Longer text is cut to 1023 characters for the callback only. The buffer lives on the stack,
    // so the callback must copy what it wants to keep.
    char buff[kLogBufferSize];
    va_start(ap, format);
    std::vsnprintf(buff, sizeof(buff), format, ap);
    va_end(ap);
    lu->writelog(lu, lu->loghandle, buff);
  }
  if (lu->outstream != nullptr) {
    // The argument list was used up if the callback branch ran, so it is started anew for the
    // stream.
    va_start(ap, format);
    std::vfprintf(lu->outstream, format, ap);
    va_end(ap);
    std::fflush(lu->outstream);
  }
}

void LUSOL_timer(LUSOLstate *lu, int timerid, const char *text) {
  LUSOL_report(lu, -1, "TimerID %d at %s - %s\n", timerid, "", text ? text : "");
}

REAL LUSOL_vecdensity(LUSOLstate *lu, const REAL V[]) {
  if (lu == nullptr || V == nullptr || lu->m <= 0) return 0;
  int nz = 0;
  for (int i = 1; i <= lu->m; i++)
    if (std::fabs(V[i]) > 0) nz++;
  return (REAL)nz / lu->m;
}

MYBOOL LUSOL_addSingularity(LUSOLstate *lu, int singcol, int *inform) {
  int nsing = lu->iparm.nsing;
  // The list has positions 1..sing_capacity, so it is full when nsing equals the capacity. The
  // first singular column needs no list and skips this.
  if (nsing >= lu->iparm.sing_capacity && nsing > 0) {
    // Growth follows the row count slowly: m = 100 adds 30 places, m = 10000 adds 50.
    int grow = static_cast<int>(10.0 * (std::log10((REAL)std::max(lu->m, 1)) + 1.0));
    long long newcap = (long long)lu->iparm.sing_capacity + std::max(grow, 1);
    if (newcap > kMaxCapacity ||
        !resize_array(&lu->sing_list, lu->iparm.sing_capacity, static_cast<int>(newcap))) {
      lu->iparm.sing_capacity = 0;
      if (inform != nullptr) *inform = LUSOL_NOMEMLEFT;
      return FALSE;
    }
    lu->iparm.sing_capacity = static_cast<int>(newcap);
  }
  // The first singular column lives in last_singular only; once a second one
  // arrives it takes position 1 of the list (which may hold stale entries).
  if (nsing == 1) lu->sing_list[1] = lu->iparm.last_singular;
  nsing++;
  if (nsing >= 2) {
    lu->sing_list[0] = nsing;
    lu->sing_list[nsing] = singcol;
  }
  lu->iparm.nsing = nsing;
  lu->iparm.last_singular = singcol;
  return TRUE;
}

int LUSOL_getSingularity(LUSOLstate *lu, int singitem) {
  if (lu == nullptr || singitem < 0 || singitem > lu->iparm.nsing) return -1;
  if (singitem == 0) return lu->iparm.nsing;
  // With a single singular column the list was not written and may be null, so the answer must
  // come from last_singular.
  if (lu->iparm.nsing == 1) return lu->iparm.last_singular;
  return lu->sing_list[singitem];
}

int LUSOL_findSingularityPosition(LUSOLstate *lu, int singcol) {
  if (lu == nullptr || singcol < 1 || singcol > lu->n) return 0;
  int k = lu->iqinv[singcol];
  // With more columns than rows, positions beyond m have no partner row: for m = 3, a column at
  // position 4 gives 0.
  if (k < 1 || k > lu->m) return 0;
  return lu->ip[k];
}

LUSOLmat *LUSOL_matcreate(int dim, int nz) {
  if (dim < 0 || nz < 0) return nullptr;
  LUSOLmat *mat = static_cast<LUSOLmat *>(std::calloc(1, sizeof(LUSOLmat)));
  if (mat == nullptr) return nullptr;
  size_t nzs = static_cast<size_t>(nz) + 1, dims = static_cast<size_t>(dim) + 1;
  mat->value = static_cast<REAL *>(std::calloc(nzs, sizeof(REAL)));
  // Left all zero; whoever fills the matrix has to set start[0] to 1 as the list layout demands.
  mat->start = static_cast<INT *>(std::calloc(dims, sizeof(INT)));
  mat->col_index = static_cast<INT *>(std::calloc(nzs, sizeof(INT)));
  mat->row_index = static_cast<INT *>(std::calloc(nzs, sizeof(INT)));
  mat->nonempty_order = static_cast<INT *>(std::calloc(dims, sizeof(INT)));
  // LUSOL_matfree accepts a partly allocated record and clears mat, so the return below then
  // yields null.
  if (!mat->value || !mat->start || !mat->col_index || !mat->row_index || !mat->nonempty_order)
    LUSOL_matfree(&mat);
  return mat;
}

void LUSOL_matfree(LUSOLmat **mat) {
  if (mat == nullptr || *mat == nullptr) return;
  release_array(&(*mat)->value);
  release_array(&(*mat)->start);
  release_array(&(*mat)->col_index);
  release_array(&(*mat)->row_index);
  release_array(&(*mat)->nonempty_order);
  std::free(*mat);
  *mat = nullptr;
}
