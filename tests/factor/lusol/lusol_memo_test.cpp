// lusol_memo_test.cpp - a remembered factorization leaves exactly the state a fresh one does.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

// Columns of a random square matrix: a scattered transversal (so that it is
// usually of full rank) plus about density·n² further entries; `dependent`
// makes the last column a copy of the first.
using Columns = std::vector<std::vector<std::pair<int, double>>>;

Columns random_columns(int n, double density, unsigned seed, bool dependent = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> val(-1.0, 1.0);
  std::vector<int> p(n);
  for (int k = 0; k < n; k++) p[k] = k + 1;
  std::shuffle(p.begin(), p.end(), rng);
  Columns cols(n + 1);
  std::vector<char> used(static_cast<size_t>(n + 1) * (n + 1), 0);
  auto add = [&](int i, int j) {
    if (used[static_cast<size_t>(i) * (n + 1) + j]) return;
    used[static_cast<size_t>(i) * (n + 1) + j] = 1;
    double v = val(rng);
    if (std::fabs(v) < 0.05) v = 0.5;
    cols[j].push_back({i, v});
  };
  for (int j = 1; j <= n; j++) add(p[j - 1], j);
  std::uniform_int_distribution<int> r(1, n);
  for (int k = 0; k < static_cast<int>(density * n * n); k++) add(r(rng), r(rng));
  if (dependent && n > 1) cols[n] = cols[1];
  return cols;
}

void load(LUSOLstate *lu, const Columns &a) {
  const int n = static_cast<int>(a.size()) - 1;
  lu->m = lu->n = n;
  LUSOL_clear(lu, TRUE);
  for (int j = 1; j <= n; j++) {
    std::vector<int> rows(1, 0);
    std::vector<double> vals(1, 0.0);
    for (const auto &e : a[j]) {
      rows.push_back(e.first);
      vals.push_back(e.second);
    }
    ASSERT_GE(LUSOL_loadColumn(lu, rows.data(), j, vals.data(), static_cast<int>(a[j].size()), 0),
              0);
  }
}

// Everything a factorization leaves behind, as bytes.
std::vector<unsigned char> state_of(const LUSOLstate *lu) {
  std::vector<unsigned char> s;
  auto put = [&](const void *p, size_t bytes) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    s.insert(s.end(), b, b + bytes);
  };
  put(&lu->iparm, sizeof lu->iparm);
  put(&lu->rparm, sizeof lu->rparm);
  put(&lu->nzcount, sizeof lu->nzcount);
  put(&lu->lena, sizeof lu->lena);
  const size_t file = static_cast<size_t>(lu->lena) + 1;
  put(lu->a, sizeof(REAL) * file);
  put(lu->indc, sizeof(INT) * file);
  put(lu->indr, sizeof(INT) * file);
  const size_t m = static_cast<size_t>(lu->m) + 1, n = static_cast<size_t>(lu->n) + 1;
  for (const INT *v : {lu->lenr, lu->ip, lu->ipinv, lu->locr, lu->iqloc}) put(v, sizeof(INT) * m);
  for (const INT *v : {lu->lenc, lu->iq, lu->iqinv, lu->locc, lu->iploc}) put(v, sizeof(INT) * n);
  put(lu->row_max, sizeof(REAL) * m);
  put(lu->col_work, sizeof(REAL) * n);
  return s;
}

LUSOLstate *make(int model, int n, int lena) {
  LUSOLstate *lu = LUSOL_create(nullptr, 0, model, 0);
  EXPECT_TRUE(LUSOL_sizeto(lu, n, n, lena));
  lu->iparm.print_level = -1;
  return lu;
}

struct Case {
  const char *name;
  int model;
  int n;
  double density;
  bool dependent;
  bool recalled;  // the memo is expected to put the factorization back
};

}  // namespace

// Factorize A, then B, then A again through the memo: the second factorization
// of A must leave the state of a plain factorization of A on a twin instance
// (the same solves and updates follow), whether or not it was remembered.
TEST(LusolMemo, RecalledFactorizationEqualsAFreshOne) {
  const Case cases[] = {
      {"sparse TPP", LUSOL_PIVMOD_TPP, 40, 0.05, false, true},
      {"sparse TRP", LUSOL_PIVMOD_TRP, 40, 0.05, false, true},
      {"dense phase", LUSOL_PIVMOD_TPP, 30, 0.6, false, true},
      {"singular (not kept)", LUSOL_PIVMOD_TPP, 25, 0.1, true, false},
      {"complete pivoting (not kept)", LUSOL_PIVMOD_TCP, 25, 0.1, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Columns a = random_columns(c.n, c.density, 7, c.dependent);
    const Columns b = random_columns(c.n, c.density, 8);
    const int lena = 8 * c.n * c.n + 100;
    LUSOLstate *plain = make(c.model, c.n, lena), *kept = make(c.model, c.n, lena);
    LUSOLmemo *memo = LUSOL_memoCreate(2);
    ASSERT_NE(memo, nullptr);

    load(plain, a);
    const int inform = LUSOL_factorize(plain);
    load(kept, a);
    EXPECT_EQ(LUSOL_factorizeMemo(kept, memo), inform);
    load(kept, b);
    LUSOL_factorizeMemo(kept, memo);
    load(kept, a);
    EXPECT_EQ(LUSOL_factorizeMemo(kept, memo), inform);
    EXPECT_EQ(LUSOL_memoRecalls(memo), c.recalled ? 1 : 0);
    EXPECT_EQ(state_of(kept), state_of(plain));

    // Updates on both, then A once more: remembered before the updates.
    std::vector<double> col(c.n + 1, 0.0);
    for (const auto &e : b[2]) col[e.first] = e.second;
    std::vector<double> col2 = col;
    LUSOL_replaceColumn(plain, 2, col.data());
    LUSOL_replaceColumn(kept, 2, col2.data());
    load(plain, a);
    LUSOL_factorize(plain);
    load(kept, a);
    LUSOL_factorizeMemo(kept, memo);
    EXPECT_EQ(state_of(kept), state_of(plain));

    LUSOL_memoFree(memo);
    LUSOL_free(plain);
    LUSOL_free(kept);
  }
}

// Equal entries under other parameters, or the same entries in another order,
// are other inputs: the result is that of a plain factorization.
TEST(LusolMemo, OtherParametersOrOrderAreNotRecalled) {
  const int n = 30;
  const Columns a = random_columns(n, 0.08, 11);
  Columns reversed(n + 1);
  for (int j = 1; j <= n; j++) reversed[j].assign(a[j].rbegin(), a[j].rend());
  struct Change {
    const char *name;
    const Columns *input;
    REAL fac_tol;
  };
  const Change changes[] = {{"tighter threshold", &a, 1.5}, {"entries reversed", &reversed, 0}};
  for (const Change &c : changes) {
    SCOPED_TRACE(c.name);
    LUSOLstate *plain = make(LUSOL_PIVMOD_TPP, n, 4000), *kept = make(LUSOL_PIVMOD_TPP, n, 4000);
    LUSOLmemo *memo = LUSOL_memoCreate(1);
    load(kept, a);
    LUSOL_factorizeMemo(kept, memo);
    if (c.fac_tol > 0) plain->rparm.fac_tol = kept->rparm.fac_tol = c.fac_tol;
    load(plain, *c.input);
    LUSOL_factorize(plain);
    load(kept, *c.input);
    LUSOL_factorizeMemo(kept, memo);
    EXPECT_EQ(LUSOL_memoRecalls(memo), 0);
    EXPECT_EQ(state_of(kept), state_of(plain));
    LUSOL_memoFree(memo);
    LUSOL_free(plain);
    LUSOL_free(kept);
  }
  EXPECT_EQ(LUSOL_memoCreate(0), nullptr);
}
