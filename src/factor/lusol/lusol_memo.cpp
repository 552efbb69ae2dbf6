// lusol_memo.cpp - recent factorizations kept for reuse.
//
// A simplex run often asks for the factorization of a matrix it factorized a
// short while ago: a search that returns to an earlier basis loads the same
// columns again. LU1FAC is a function of the loaded entries (in their order),
// the sizes, the length of the element file and the parameters, so a result
// recorded under exactly these inputs can be put back instead of computed
// again. Only complete factorizations are recorded: kept factors, success
// without singularity, no growth of the element file, no statistics printed,
// and a pivoting model whose state lies in the arrays copied here (not TCP).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

// The parameter part of the integer table (msg_tag .. keep_factors).
constexpr size_t kIntParams = offsetof(LUSOLintparms, sing_capacity);
// The parameter part of the real table (copy_ratio .. tie_ratio).
constexpr size_t kRealParams = offsetof(LUSOLrealparms, Amax);

struct Entry {
  bool used = false;
  long long last_use = 0;  // the memo's clock at the last recording or recall
  uint64_t hash = 0;
  int m = 0, n = 0, nzcount = 0, lena = 0;
  LUSOLintparms iparm{};
  LUSOLrealparms rparm{};
  std::vector<REAL> in_a;
  std::vector<INT> in_c, in_r;

  // The state LU1FAC leaves: the tables, the count of entries, U rows
  // 1..u_length and L0 in the last l_length positions (free space between is
  // zero), and the row and column arrays 1..m and 1..n.
  LUSOLintparms out_iparm{};
  LUSOLrealparms out_rparm{};
  int out_nzcount = 0;
  std::vector<REAL> u_a, l_a;
  std::vector<INT> u_c, u_r, l_c, l_r;
  std::vector<INT> rows, cols;    // five row arrays, five column arrays, end to end
  std::vector<REAL> row_max, col_work;
};

template <class T>
void take(std::vector<T> &to, const T *from, int count) {
  to.assign(from, from + count);
}

template <class T>
void give(T *to, const std::vector<T> &from) {
  if (!from.empty()) std::memcpy(to, from.data(), sizeof(T) * from.size());
}

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

uint64_t input_hash(const LUSOLstate *lu) {
  uint64_t h = mix(mix(mix(0, (uint64_t)lu->m), (uint64_t)lu->n), (uint64_t)lu->nzcount);
  for (int l = 1; l <= lu->nzcount; l++) {
    uint64_t bits;
    std::memcpy(&bits, &lu->a[l], sizeof bits);
    h = mix(h, bits ^ ((uint64_t)(uint32_t)lu->indc[l] << 32 | (uint32_t)lu->indr[l]));
  }
  return h;
}

// Statistics printing (print_level >= 10) belongs to a factorization that runs.
bool eligible(const LUSOLstate *lu) {
  return lu->iparm.keep_factors != 0 && lu->iparm.pivotmodel != LUSOL_PIVMOD_TCP &&
         lu->iparm.print_level < 10 && lu->m > 0 &&
         lu->n > 0 && lu->m <= lu->m_capacity && lu->n <= lu->n_capacity && lu->nzcount > 0 &&
         lu->nzcount <= lu->lena;
}

bool same_input(const Entry &e, const LUSOLstate *lu, uint64_t hash) {
  const int nz = lu->nzcount;
  return e.used && e.hash == hash && e.m == lu->m && e.n == lu->n && e.nzcount == nz &&
         e.lena == lu->lena && std::memcmp(&e.iparm, &lu->iparm, kIntParams) == 0 &&
         std::memcmp(&e.rparm, &lu->rparm, kRealParams) == 0 &&
         std::memcmp(e.in_c.data(), lu->indc + 1, sizeof(INT) * nz) == 0 &&
         std::memcmp(e.in_r.data(), lu->indr + 1, sizeof(INT) * nz) == 0 &&
         std::memcmp(e.in_a.data(), lu->a + 1, sizeof(REAL) * nz) == 0;
}

void record_input(Entry &e, const LUSOLstate *lu, uint64_t hash) {
  e.used = false;
  e.hash = hash;
  e.m = lu->m;
  e.n = lu->n;
  e.nzcount = lu->nzcount;
  e.lena = lu->lena;
  e.iparm = lu->iparm;
  e.rparm = lu->rparm;
  take(e.in_a, lu->a + 1, lu->nzcount);
  take(e.in_c, lu->indc + 1, lu->nzcount);
  take(e.in_r, lu->indr + 1, lu->nzcount);
}

INT *const *row_arrays(const LUSOLstate *lu, INT *out[5]) {
  out[0] = lu->lenr;
  out[1] = lu->ip;
  out[2] = lu->ipinv;
  out[3] = lu->locr;
  out[4] = lu->iqloc;
  return out;
}

INT *const *col_arrays(const LUSOLstate *lu, INT *out[5]) {
  out[0] = lu->lenc;
  out[1] = lu->iq;
  out[2] = lu->iqinv;
  out[3] = lu->locc;
  out[4] = lu->iploc;
  return out;
}

void record_output(Entry &e, const LUSOLstate *lu) {
  const int m = lu->m, n = lu->n, lena = lu->lena;
  const int lenu = lu->iparm.u_length, lenl = lu->iparm.l_length;
  e.out_iparm = lu->iparm;
  e.out_rparm = lu->rparm;
  e.out_nzcount = lu->nzcount;
  take(e.u_a, lu->a + 1, lenu);
  take(e.u_c, lu->indc + 1, lenu);
  take(e.u_r, lu->indr + 1, lenu);
  take(e.l_a, lu->a + lena - lenl + 1, lenl);
  take(e.l_c, lu->indc + lena - lenl + 1, lenl);
  take(e.l_r, lu->indr + lena - lenl + 1, lenl);
  INT *arr[5];
  e.rows.resize(5 * (size_t)m);
  row_arrays(lu, arr);
  for (int k = 0; k < 5; k++) std::memcpy(e.rows.data() + (size_t)k * m, arr[k] + 1, sizeof(INT) * m);
  e.cols.resize(5 * (size_t)n);
  col_arrays(lu, arr);
  for (int k = 0; k < 5; k++) std::memcpy(e.cols.data() + (size_t)k * n, arr[k] + 1, sizeof(INT) * n);
  // TRP keeps its row maxima; TPP and TSP leave the array alone.
  if (lu->iparm.pivotmodel == LUSOL_PIVMOD_TRP)
    take(e.row_max, lu->row_max + 1, m);
  else
    e.row_max.clear();
  take(e.col_work, lu->col_work + 1, n);
  e.used = true;
}

void restore_output(const Entry &e, LUSOLstate *lu) {
  const int m = lu->m, n = lu->n, lena = lu->lena;
  const int lenu = e.out_iparm.u_length, lenl = e.out_iparm.l_length;
  LUSOL_matfree(&lu->l0_rowwise);
  LUSOL_matfree(&lu->u0_colwise);
  lu->a[0] = 0;
  lu->indc[0] = lu->indr[0] = 0;
  give(lu->a + 1, e.u_a);
  give(lu->indc + 1, e.u_c);
  give(lu->indr + 1, e.u_r);
  const size_t gap = (size_t)(lena - lenl - lenu);
  std::memset(lu->a + lenu + 1, 0, sizeof(REAL) * gap);
  std::memset(lu->indc + lenu + 1, 0, sizeof(INT) * gap);
  std::memset(lu->indr + lenu + 1, 0, sizeof(INT) * gap);
  give(lu->a + lena - lenl + 1, e.l_a);
  give(lu->indc + lena - lenl + 1, e.l_c);
  give(lu->indr + lena - lenl + 1, e.l_r);
  INT *arr[5];
  row_arrays(lu, arr);
  for (int k = 0; k < 5; k++) std::memcpy(arr[k] + 1, e.rows.data() + (size_t)k * m, sizeof(INT) * m);
  col_arrays(lu, arr);
  for (int k = 0; k < 5; k++) std::memcpy(arr[k] + 1, e.cols.data() + (size_t)k * n, sizeof(INT) * n);
  if (!e.row_max.empty()) give(lu->row_max + 1, e.row_max);
  give(lu->col_work + 1, e.col_work);
  // The tables: the parameters stay as they are (they are equal), the
  // results and counters come back.
  const LUSOLintparms keep_i = lu->iparm;
  const LUSOLrealparms keep_r = lu->rparm;
  lu->iparm = e.out_iparm;
  std::memcpy(&lu->iparm, &keep_i, offsetof(LUSOLintparms, inform));
  lu->rparm = e.out_rparm;
  std::memcpy(&lu->rparm, &keep_r, kRealParams);
  lu->rparm.solve_resid = keep_r.solve_resid;
  lu->nzcount = e.out_nzcount;
}

}  // namespace

struct LUSOLmemo {
  std::vector<Entry> entries;
  long long clock = 0;    // counts the factorizations asked for
  long long recalls = 0;  // factorizations put back instead of computed
};

LUSOLmemo *LUSOL_memoCreate(int capacity) {
  if (capacity < 1) return nullptr;
  LUSOLmemo *memo = new (std::nothrow) LUSOLmemo;
  if (memo == nullptr) return nullptr;
  try {
    memo->entries.resize((size_t)capacity);
  } catch (const std::bad_alloc &) {
    delete memo;
    return nullptr;
  }
  return memo;
}

void LUSOL_memoFree(LUSOLmemo *memo) {
  delete memo;
}

long long LUSOL_memoRecalls(const LUSOLmemo *memo) {
  return memo != nullptr ? memo->recalls : 0;
}

void LUSOL_memoForget(LUSOLmemo *memo) {
  if (memo == nullptr) return;
  for (Entry &e : memo->entries) e.used = false;
}

int LUSOL_factorizeMemo(LUSOLstate *lu, LUSOLmemo *memo) {
  if (lu == nullptr) return LUSOL_FATALERR;
  if (memo == nullptr || memo->entries.empty() || !eligible(lu)) return LUSOL_factorize(lu);
  const uint64_t hash = input_hash(lu);
  const long long now = ++memo->clock;
  Entry *slot = &memo->entries.front();
  for (Entry &e : memo->entries) {
    if (same_input(e, lu, hash)) {
      restore_output(e, lu);
      e.last_use = now;
      memo->recalls++;
      return lu->iparm.inform;
    }
    // A miss records into a free slot, else the least recently used one.
    if (slot->used && (!e.used || e.last_use < slot->last_use)) slot = &e;
  }

  Entry &entry = *slot;
  try {
    record_input(entry, lu, hash);
  } catch (const std::bad_alloc &) {
    entry.used = false;
    return LUSOL_factorize(lu);
  }
  const int lena = lu->lena, expansions = lu->expand_count;
  const int inform = LUSOL_factorize(lu);
  if (inform == LUSOL_LUSUCCESS && lu->iparm.nsing == 0 && lu->lena == lena &&
      lu->expand_count == expansions) {
    try {
      record_output(entry, lu);
      entry.last_use = now;
    } catch (const std::bad_alloc &) {
      entry.used = false;
    }
  }
  return inform;
}
