// lusol_factor_test.cpp - the LUSOL factorization checked against dense reconstructions of its
// factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

// One matrix element, with row i and column j counted from 1 as LUSOL counts them.
struct Entry {
  int i, j;
  double v;
};

// A matrix held as a list of entries, whose order is free.
struct Matrix {
  int m = 0, n = 0;
  std::vector<Entry> e;
  // Expands to a column-major array counted from 0, so with m = 3 the entry (2, 3) lands at 1 +
  // 2·3 = 7. Entries sharing a position are summed.
  std::vector<double> dense() const {
    std::vector<double> d(static_cast<size_t>(m) * n, 0.0);
    for (const Entry &x : e) d[(x.i - 1) + static_cast<size_t>(x.j - 1) * m] += x.v;
    return d;
  }
};

// Random sparse m×n matrix with about density·m·n entries plus a scattered
// "transversal" (entry (p[j], j)) so that it is usually of full rank. With
// wide_range the magnitudes span 1e-8 .. 1e8.
Matrix random_matrix(int m, int n, double density, unsigned seed, bool wide_range,
                     bool symmetric_diag = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> val(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-8, 8);
  std::set<std::pair<int, int>> used;
  Matrix a;
  a.m = m;
  a.n = n;
  // Adds an entry only if its position is still free, because the factorization reports a repeated
  // position as LUSOL_ADUPLICATE. A skipped position draws no value from rng.
  auto add = [&](int i, int j) {
    if (!used.insert({i, j}).second) return;
    double v = val(rng);
    // Magnitudes under 0.05 become 0.5, so no entry is nearly zero by chance before the optional
    // scaling.
    if (std::fabs(v) < 0.05) v = 0.5;
    if (wide_range) v *= std::pow(10.0, expo(rng));
    a.e.push_back({i, j, v});
  };
  std::vector<int> p(static_cast<size_t>(std::max(m, n)));
  for (size_t k = 0; k < p.size(); k++) p[k] = static_cast<int>(k) + 1;
  if (!symmetric_diag) std::shuffle(p.begin(), p.end(), rng);
  // When m < n, p also holds numbers above m, and such a column falls back to its own index. With
  // m = 25 and p[0] = 30, column 1 gets row 1, which another column may also hold, so full rank is
  // likely but not certain. When m >= n the rows are all distinct.
  for (int j = 1; j <= std::min(m, n); j++) add(p[j - 1] <= m ? p[j - 1] : j, j);
  long long count = static_cast<long long>(density * m * n);
  std::uniform_int_distribution<int> ri(1, m), rj(1, n);
  for (long long k = 0; k < count; k++) add(ri(rng), rj(rng));
  // Here p was left unshuffled, so every diagonal position exists and can be overwritten. For n =
  // 30 and density 0.1 the diagonal becomes 4·(1 + 3) = 16, against roughly three off-diagonal
  // entries per row. Off-diagonal entries are not mirrored, so the matrix itself is not symmetric.
  if (symmetric_diag) {
    // Diagonally dominant: diagonal pivots are always acceptable.
    for (Entry &x : a.e)
      if (x.i == x.j) x.v = 4.0 * (1 + n * density);
  }
  return a;
}

// Owns one LUSOL instance for the length of a scope. Tests may change its parameters between
// construction and factor(), which loads the matrix and factorizes without setting any parameter
// itself.
struct LU {
  LUSOLstate *lu = nullptr;
  explicit LU(int model) { lu = LUSOL_create(nullptr, 0, model, 0); }
  ~LU() { LUSOL_free(lu); }
  // Loads through the triplet interface; the factorization's inform.
  int factor(const Matrix &a) {
    // LUSOL reads these arrays from index 1, so element 0 is padding.
    std::vector<int> ia(1, 0), ja(1, 0);
    std::vector<double> va(1, 0.0);
    for (const Entry &x : a.e) {
      ia.push_back(x.i);
      ja.push_back(x.j);
      va.push_back(x.v);
    }
    // EXPECT is used because googletest's ASSERT macros return without a value, which a function
    // returning int can't do.
    EXPECT_TRUE(LUSOL_sizeto(lu, a.m, a.n, static_cast<int>(a.e.size()) * 2 + 10));
    // Discards the previous load, which lets one instance factor several matrices in turn.
    LUSOL_clear(lu, TRUE);
    EXPECT_TRUE(
        LUSOL_assign(lu, ia.data(), ja.data(), va.data(), static_cast<int>(a.e.size()), TRUE));
    lu->m = a.m;
    lu->n = a.n;
    return LUSOL_factorize(lu);
  }
};

double max_abs(const std::vector<double> &v) {
  double r = 0;
  for (double x : v) r = std::max(r, std::fabs(x));
  return r;
}

// Checks the stored factors: permutations, the shape of U and L, and A = L·U
// (rebuilt densely by applying the inverse L transformations to U).
void check_factors(LUSOLstate *lu, const Matrix &a, double ltol_bound, bool rook_bound) {
  const int m = lu->m, n = lu->n, rank = lu->iparm.rank;
  ASSERT_LE(rank, std::min(m, n));
  // The range asserts must precede the counting, since ip and iq values index these arrays. A
  // count of exactly 1 for each row and column then proves that both are permutations.
  std::vector<int> seen_r(m + 1, 0), seen_c(n + 1, 0);
  for (int k = 1; k <= m; k++) {
    ASSERT_GE(lu->ip[k], 1);
    ASSERT_LE(lu->ip[k], m);
    seen_r[lu->ip[k]]++;
    EXPECT_EQ(lu->ipinv[lu->ip[k]], k);
  }
  for (int k = 1; k <= n; k++) {
    ASSERT_GE(lu->iq[k], 1);
    ASSERT_LE(lu->iq[k], n);
    seen_c[lu->iq[k]]++;
    EXPECT_EQ(lu->iqinv[lu->iq[k]], k);
  }
  for (int i = 1; i <= m; i++) ASSERT_EQ(seen_r[i], 1);
  for (int j = 1; j <= n; j++) ASSERT_EQ(seen_c[j], 1);

  // U: dense copy, upper triangular in pivot order, diagonal first.
  std::vector<double> lu_d(static_cast<size_t>(m) * n, 0.0);
  // The array starts as U and is turned into L·U in place further down, so the triangularity
  // checks have to be made on the stored entries instead.
  auto at = [&](int i, int j) -> double & {
    return lu_d[(i - 1) + static_cast<size_t>(j - 1) * m];
  };
  int ucount = 0;
  for (int k = 1; k <= rank; k++) {
    int i = lu->ip[k];
    // Row i of U occupies len consecutive places from locr[i], with column numbers in indr and
    // values in a. The pivot comes first, which is why a[l1] serves as the diagonal.
    int l1 = lu->locr[i], len = lu->lenr[i];
    ASSERT_GE(len, 1);
    EXPECT_EQ(lu->indr[l1], lu->iq[k]);
    double diag = std::fabs(lu->a[l1]);
    for (int l = l1; l < l1 + len; l++) {
      int j = lu->indr[l];
      EXPECT_GE(lu->iqinv[j], k) << "U not triangular";
      // Under this bound a pivot also limits the rest of its row in U: with a diagonal of 2 and a
      // bound of 5, no entry may exceed 10 in magnitude. The factor 1 + 1e-12 absorbs rounding.
      if (rook_bound) {
        EXPECT_LE(std::fabs(lu->a[l]), ltol_bound * diag * (1 + 1e-12));
      }
      at(i, j) = lu->a[l];
      ucount++;
    }
  }
  EXPECT_EQ(ucount, lu->iparm.u_length);
  // Rows past the rank got no pivot and must hold nothing in U.
  for (int k = rank + 1; k <= m; k++) EXPECT_EQ(lu->lenr[lu->ip[k]], 0);

  // L0: columns from the end of the file downward; undo them in reverse order.
  int total = 0;
  // The column lengths of L0 sit in lenc[1..l0_columns], and their sum fixes where L begins. With
  // lena = 100 and 12 entries, L fills places 89 to 100.
  for (int k = 1; k <= lu->iparm.l0_columns; k++) total += lu->lenc[k];
  ASSERT_EQ(total, lu->iparm.l_length);
  int lowest = lu->lena - total + 1;
  for (int l = lowest; l <= lu->lena; l++) {
    // Each entry of L adds a multiple of pivot row indr[l] to row indc[l], so the pivot row must
    // come earlier in the pivot order.
    EXPECT_LT(lu->ipinv[lu->indr[l]], lu->ipinv[lu->indc[l]]) << "L not lower triangular";
    EXPECT_LE(std::fabs(lu->a[l]), ltol_bound * (1 + 1e-12));
  }
  // Elimination did row i += a[l]·row p, so subtracting the same multiple undoes it. A stored -0.5
  // gives half of row p back to row i. Walking upward from the lowest place meets the last
  // elimination step first, and any other column order would use rows that are not yet restored.
  for (int l = lowest; l <= lu->lena; l++) {
    int i = lu->indc[l], p = lu->indr[l];
    for (int j = 1; j <= n; j++) at(i, j) -= lu->a[l] * at(p, j);
  }
  std::vector<double> ad = a.dense();
  // The allowed error grows with the factors: for max|A| = 2, max_L = 3 and max_U = 6 the scale is
  // 2·4·3 = 24. The 1e-300 avoids dividing by zero when A has no entries, and the drop_tol term
  // below leaves room for entries that were dropped.
  double scale =
      max_abs(ad) * (1 + lu->rparm.max_L) * std::max(1.0, lu->rparm.max_U / (max_abs(ad) + 1e-300));
  double err = 0;
  for (size_t k = 0; k < ad.size(); k++) err = std::max(err, std::fabs(ad[k] - lu_d[k]));
  EXPECT_LE(err, 1e-12 * std::max(m, n) * scale + 1e-10 * lu->rparm.drop_tol * std::max(m, n))
      << "A != L*U";
}

// The model must be 0 to 3, as it indexes the table directly.
const char *model_name(int model) {
  static const char *names[] = {"TPP", "TRP", "TCP", "TSP"};
  return names[model];
}

TEST(LusolFactor, RandomMatricesFactorUnderEveryModel) {
  struct Case {
    int m, n;
    double density;
    bool wide;
  };
  const Case cases[] = {{1, 1, 1.0, false},       {2, 2, 0.5, true},      {7, 7, 0.3, false},
                        {30, 30, 0.1, true},      {60, 60, 0.3, false},   {120, 120, 0.02, true},
                        {200, 200, 0.005, false}, {200, 200, 0.05, true}, {150, 150, 0.3, true},
                        {40, 25, 0.2, false},     {25, 40, 0.2, true}};
  for (int model = 0; model <= 3; model++) {
    for (const Case &c : cases) {
      for (unsigned seed = 1; seed <= 2; seed++) {
        SCOPED_TRACE(::testing::Message() << model_name(model) << " " << c.m << "x" << c.n
                                          << " density " << c.density << " seed " << seed);
        bool tsp = model == LUSOL_PIVMOD_TSP;
        // The seed depends on the case and not on the model, so TPP, TRP and TCP face identical
        // matrices. TSP gets the narrow range and a heavy diagonal instead, and only square cases.
        Matrix a = random_matrix(c.m, c.n, c.density, seed * 7919 + c.m, c.wide && !tsp, tsp);
        if (tsp && c.m != c.n) {
          continue;
        }
        LU f(model);
        int inform = f.factor(a);
        ASSERT_TRUE(inform == LUSOL_LUSUCCESS || inform == LUSOL_LUSINGULAR) << inform;
        // Full rank is demanded only of the square cases without wide magnitudes; with a range of
        // 1e-8 to 1e8 a pivot may be judged negligible, so either inform is accepted there.
        if (c.m == c.n && !c.wide) {
          EXPECT_EQ(f.lu->iparm.rank, c.n);
        }
        double ltol = std::max(f.lu->rparm.fac_tol, 1.0001);
        // Only TRP and TCP limit the entries of U relative to the diagonal; for the other two
        // models just L is bounded.
        bool rook = model == LUSOL_PIVMOD_TRP || model == LUSOL_PIVMOD_TCP;
        check_factors(f.lu, a, ltol, rook);
      }
    }
  }
}

TEST(LusolFactor, DensePhaseFromTheStart) {
  // density1 = density2 = 0 hands everything after the singletons to the dense kernels.
  for (int model = 0; model <= 2; model++) {
    SCOPED_TRACE(model_name(model));
    Matrix a = random_matrix(50, 50, 0.2, 99 + model, true);
    LU f(model);
    f.lu->rparm.density1 = f.lu->rparm.density2 = 0.0;
    int inform = f.factor(a);
    ASSERT_TRUE(inform == LUSOL_LUSUCCESS || inform == LUSOL_LUSINGULAR);
    // Shows that the dense phase really ran, without which the factor check would say nothing
    // about it.
    EXPECT_GT(f.lu->iparm.left_dense, 0);
    check_factors(f.lu, a, 1.0 + 1e-12 + (model == 0 ? f.lu->rparm.fac_tol : f.lu->rparm.fac_tol),
                  model != 0);
  }
}

TEST(LusolFactor, GrowsAndCompressesATightFile) {
  // Started with the least storage, fill forces compressions and expansions.
  Matrix a = random_matrix(120, 120, 0.08, 5, false);
  LU f(LUSOL_PIVMOD_TPP);
  f.lu->iparm.storage_factor = 1;
  f.lu->rparm.density2 = 0.95;  // keep the sparse phase going longer
  int inform = f.factor(a);
  ASSERT_TRUE(inform == LUSOL_LUSUCCESS || inform == LUSOL_LUSINGULAR);
  // Without at least one compression or expansion the tight-storage path was never exercised,
  // however good the factors are.
  EXPECT_GT(f.lu->iparm.compressions + f.lu->expand_count, 0);
  check_factors(f.lu, a, std::max(f.lu->rparm.fac_tol, 1.0001), false);
}

// Builds a square matrix whose listed columns depend on the others.
TEST(LusolFactor, RankDeficiencyReportsExactlyTheDependentColumns) {
  struct Case {
    const char *what;
    int zero_col;   // made empty (0: none)
    int dup_of[2];  // column dup_of[1] := column dup_of[0] (0: none)
    int comb[3];    // column comb[2] := comb[0] + 2·comb[1] (0: none)
    int deficiency;
    std::vector<std::vector<int>> groups;  // one column of each group is dependent
  };
  const std::vector<Case> cases = {
      {"zero column", 5, {0, 0}, {0, 0, 0}, 1, {{5}}},
      {"duplicate", 0, {3, 9}, {0, 0, 0}, 1, {{3, 9}}},
      {"combination", 0, {0, 0}, {2, 7, 11}, 1, {{2, 7, 11}}},
      {"all three", 4, {1, 6}, {8, 10, 12}, 3, {{4}, {1, 6}, {8, 10, 12}}},
  };
  for (int model = 0; model <= 2; model++) {
    for (const Case &c : cases) {
      SCOPED_TRACE(::testing::Message() << model_name(model) << " " << c.what);
      const int n = 14;
      Matrix base = random_matrix(n, n, 0.4, 31, false);
      std::vector<double> d = base.dense();
      // Points at the first element of a column, relying on the column-major layout of dense().
      auto col = [&](int j) { return &d[static_cast<size_t>(j - 1) * n]; };
      if (c.zero_col) std::fill(col(c.zero_col), col(c.zero_col) + n, 0.0);
      if (c.dup_of[0]) std::copy(col(c.dup_of[0]), col(c.dup_of[0]) + n, col(c.dup_of[1]));
      if (c.comb[0])
        for (int i = 0; i < n; i++) col(c.comb[2])[i] = col(c.comb[0])[i] + 2 * col(c.comb[1])[i];
      // Goes back to a sparse list without the zeros, so an emptied column contributes no entries
      // at all.
      Matrix a;
      a.m = a.n = n;
      for (int j = 1; j <= n; j++)
        for (int i = 1; i <= n; i++)
          if (col(j)[i - 1] != 0) a.e.push_back({i, j, col(j)[i - 1]});
      LU f(model);
      ASSERT_EQ(f.factor(a), LUSOL_LUSINGULAR);
      EXPECT_EQ(f.lu->iparm.rank, n - c.deficiency);
      // Index 0 asks for the number of singular columns, 1 up to that number gives the columns
      // themselves, and anything beyond gives -1.
      ASSERT_EQ(LUSOL_getSingularity(f.lu, 0), c.deficiency);
      EXPECT_EQ(LUSOL_getSingularity(f.lu, c.deficiency + 1), -1);
      std::set<int> sing;
      for (int k = 1; k <= c.deficiency; k++) sing.insert(LUSOL_getSingularity(f.lu, k));
      ASSERT_EQ(static_cast<int>(sing.size()), c.deficiency);
      for (const auto &g : c.groups) {
        // Which member of a dependent group is left without a pivot depends on the pivoting. For
        // the duplicate pair either 3 or 9 is right, but not both and not neither.
        int hits = 0;
        for (int j : g) hits += static_cast<int>(sing.count(j));
        EXPECT_EQ(hits, 1) << "group starting at column " << g[0];
      }
      // Replacing each reported column by the unit column of its paired row repairs it.
      std::vector<std::pair<int, int>> repl;
      for (int j : sing) repl.push_back({j, LUSOL_findSingularityPosition(f.lu, j)});
      Matrix fixed;
      fixed.m = fixed.n = n;
      for (const Entry &x : a.e)
        if (!sing.count(x.j)) fixed.e.push_back(x);
      // The pair holds column then row, while Entry takes the row first. Column 9 paired with row
      // 2 becomes {2, 9, 1.0}.
      for (auto &r : repl) fixed.e.push_back({r.second, r.first, 1.0});
      LU g(model);
      EXPECT_EQ(g.factor(fixed), LUSOL_LUSUCCESS);
      EXPECT_EQ(g.lu->iparm.rank, n);
    }
  }
}

TEST(LusolFactor, EdgeShapes) {
  // No entries at all: nothing pivots, every column is singular.
  {
    LU f(LUSOL_PIVMOD_TPP);
    Matrix a;
    a.m = 4;
    a.n = 3;
    EXPECT_EQ(f.factor(a), LUSOL_LUSINGULAR);
    EXPECT_EQ(f.lu->iparm.rank, 0);
    // Singularities are counted by column, hence 3 here and not the 4 rows.
    EXPECT_EQ(f.lu->iparm.nsing, 3);
    EXPECT_EQ(f.lu->rparm.DUmin, 0.0);
  }
  // Entries at or below the drop tolerance vanish before ordering.
  {
    LU f(LUSOL_PIVMOD_TPP);
    Matrix a;
    a.m = a.n = 2;
    a.e = {{1, 1, 2.0}, {2, 2, 3.0}, {1, 2, 1e-14}};
    EXPECT_EQ(f.factor(a), LUSOL_LUSUCCESS);
    EXPECT_EQ(f.lu->iparm.u_length, 2);
    EXPECT_EQ(f.lu->nzcount, 3);  // the input count is restored
  }
  // keep_factors = 0 finds the same rank and the same singular columns.
  {
    Matrix a = random_matrix(30, 30, 0.1, 8, false);
    for (Entry &x : a.e) {
      // Column 0 is only a mark for the erase that follows; left in, it would be rejected as an
      // invalid index.
      if (x.j == 4) x.j = 0;  // drop column 4
    }
    a.e.erase(std::remove_if(a.e.begin(), a.e.end(), [](const Entry &x) { return x.j == 0; }),
              a.e.end());
    LU keep(LUSOL_PIVMOD_TPP), nokeep(LUSOL_PIVMOD_TPP);
    nokeep.lu->iparm.keep_factors = 0;
    EXPECT_EQ(keep.factor(a), LUSOL_LUSINGULAR);
    EXPECT_EQ(nokeep.factor(a), LUSOL_LUSINGULAR);
    EXPECT_EQ(keep.lu->iparm.rank, nokeep.lu->iparm.rank);
    // No U is stored in this mode, yet diag_u is still filled in, so singular columns can be told
    // from the others.
    EXPECT_EQ(nokeep.lu->iparm.u_file_end, 0);
    EXPECT_EQ(LUSOL_getSingularity(nokeep.lu, 1), 4);
    for (int j = 1; j <= 30; j++) {
      if (j != 4) {
        EXPECT_NE(nokeep.lu->diag_u[j], 0.0) << j;
      }
    }
  }
}

TEST(LusolFactor, LargeCyclicMatrixNeedsWideSizeProducts) {
  // 50000 columns of two entries each: the first search already sees m·n = 2.5e9,
  // beyond 32-bit integers.
  const int n = 50000;
  Matrix a;
  a.m = a.n = n;
  for (int j = 1; j <= n; j++) {
    a.e.push_back({j, j, 2.0});
    // Column j also has an entry in row j + 1, and the last column wraps around to row 1. The 2
    // outweighs the 1 in every column, so the matrix is nonsingular.
    a.e.push_back({j % n + 1, j, 1.0});
  }
  LU f(LUSOL_PIVMOD_TPP);
  ASSERT_EQ(f.factor(a), LUSOL_LUSUCCESS);
  EXPECT_EQ(f.lu->iparm.rank, n);
  EXPECT_LT(f.lu->iparm.left_spars2, 100);  // no early switch from a wrapped product
  // The input has 2n = 100000 entries, so the limit of 250000 allows only modest fill.
  EXPECT_LT(f.lu->iparm.l_length + f.lu->iparm.u_length, 5 * n);
}

TEST(LusolFactor, InvalidInputFailsCleanly) {
  struct Case {
    const char *what;
    std::vector<Entry> e;
    int inform;
  };
  const std::vector<Case> cases = {
      {"row 0", {{1, 1, 1.0}, {0, 2, 1.0}}, LUSOL_ADIMERR},
      {"negative column", {{1, 1, 1.0}, {2, -3, 1.0}}, LUSOL_ADIMERR},
      {"duplicate", {{1, 1, 1.0}, {2, 2, 1.0}, {1, 1, 4.0}}, LUSOL_ADUPLICATE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LU f(LUSOL_PIVMOD_TPP);
    f.lu->iparm.print_level = -1;
    Matrix a;
    a.m = a.n = 3;
    a.e = c.e;
    EXPECT_EQ(f.factor(a), c.inform);
    EXPECT_EQ(f.lu->iparm.inform, c.inform);
    // Rejected input must not be reported as singular columns.
    EXPECT_EQ(f.lu->iparm.nsing, 0);
    // The record stays usable for a new load.
    Matrix good = random_matrix(3, 3, 0.5, 3, false);
    EXPECT_EQ(f.factor(good), LUSOL_LUSUCCESS);
  }
  // Indices beyond the used size set by the caller are rejected too.
  LU f(LUSOL_PIVMOD_TPP);
  f.lu->iparm.print_level = -1;
  Matrix a;
  a.m = a.n = 3;
  a.e = {{1, 1, 1.0}, {3, 3, 1.0}};
  ASSERT_TRUE(LUSOL_sizeto(f.lu, 3, 3, 10));
  int ia[] = {0, 1, 3}, ja[] = {0, 1, 3};
  double va[] = {0, 1.0, 1.0};
  ASSERT_TRUE(LUSOL_assign(f.lu, ia, ja, va, 2, TRUE));
  // Shrinking m after the load puts the entry (3, 3) out of range. LU::factor can't be used for
  // this, because it sets m from the matrix.
  f.lu->m = 2;
  EXPECT_EQ(LUSOL_factorize(f.lu), LUSOL_ADIMERR);
}

TEST(LusolFactor, LoadColumnSkipsBadEntries) {
  LU f(LUSOL_PIVMOD_TPP);
  f.lu->iparm.print_level = -1;
  ASSERT_TRUE(LUSOL_sizeto(f.lu, 3, 3, 4));
  int rows[] = {0, 1, 2, 7, 3};
  double vals[] = {0, 4.0, 0.0, 1.0, 5.0};
  EXPECT_EQ(LUSOL_loadColumn(f.lu, rows, 1, vals, 4, 0), 2);  // zero and row 7 skipped
  int rows2[] = {0, 2};
  double vals2[] = {0, 3.0};
  EXPECT_EQ(LUSOL_loadColumn(f.lu, rows2, 2, vals2, 1, 0), 1);
  EXPECT_EQ(LUSOL_loadColumn(f.lu, rows2, 4, vals2, 1, 0), 0);  // column beyond n
  int rows3[] = {0, 3};
  double vals3[] = {0, 1.0};
  EXPECT_EQ(LUSOL_loadColumn(f.lu, rows3, 3, vals3, 1, 0), 1);
  // 2 + 1 + 1 entries were accepted, so the skipped ones left no trace in the count. They form a
  // lower triangular matrix with diagonal 4, 3, 1, which explains the rank of 3 below.
  EXPECT_EQ(f.lu->nzcount, 4);
  EXPECT_GE(f.lu->lena, 8);  // storage_factor × entries
  EXPECT_EQ(LUSOL_factorize(f.lu), LUSOL_LUSUCCESS);
  EXPECT_EQ(f.lu->iparm.rank, 3);
}

TEST(LusolFactor, ParametersAndTexts) {
  LUSOLstate *lu = LUSOL_create(nullptr, 0, 7, 0);  // out of range: TPP
  ASSERT_NE(lu, nullptr);
  EXPECT_STREQ(LUSOL_pivotLabel(lu), "TPP");
  LUSOL_setpivotmodel(lu, LUSOL_PIVMOD_TCP, 3);
  EXPECT_STREQ(LUSOL_pivotLabel(lu), "TCP");
  EXPECT_EQ(lu->rparm.fac_tol, 28.0);
  EXPECT_EQ(lu->rparm.upd_tol, 7.0);
  LUSOL_setpivotmodel(lu, -2, 8);  // neither changes
  EXPECT_EQ(lu->iparm.pivotmodel, LUSOL_PIVMOD_TCP);
  EXPECT_EQ(lu->rparm.fac_tol, 28.0);
  LUSOL_setpivotmodel(lu, LUSOL_PIVMOD_TPP, 7);
  EXPECT_DOUBLE_EQ(lu->rparm.upd_tol, 1.99 / 1.49);
  // With fac_tol this close to 1, tightening switches to the next model and returns 2. The second
  // call keeps TRP and returns 1 with fac_tol at 1 + 5/3, about 2.67. Once upd_tol is 1.0, nothing
  // is left to tighten and the result is 0.
  lu->rparm.fac_tol = 1.05;
  EXPECT_EQ(LUSOL_tightenpivot(lu), 2);
  EXPECT_EQ(lu->iparm.pivotmodel, LUSOL_PIVMOD_TRP);
  EXPECT_EQ(lu->rparm.fac_tol, 5.0);
  EXPECT_EQ(LUSOL_tightenpivot(lu), 1);
  EXPECT_DOUBLE_EQ(lu->rparm.fac_tol, 1 + 5.0 / 3);
  lu->rparm.upd_tol = 1.0;
  EXPECT_EQ(LUSOL_tightenpivot(lu), 0);
  // The code 42 yields the text of the inform stored here, whereas 5 has no text of its own.
  lu->iparm.inform = LUSOL_LUSINGULAR;
  EXPECT_STREQ(LUSOL_informstr(lu, 42), "LUSOL_LUSINGULAR: Singular A");
  EXPECT_STREQ(LUSOL_informstr(lu, 5), "(Undefined message)");
  EXPECT_STREQ(LUSOL_informstr(lu, -1), "LUSOL_RANKLOSS: Lost rank");
  LUSOL_free(lu);
}

TEST(LusolFactor, HeapKeepsTheLargestKeyOnTop) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> val(0, 10);
  const int n = 40;
  // Heap arrays start at 1: ha[k] is the key at position k, hj[k] the item there, and hk[item] the
  // item's position.
  std::vector<double> ha(n + 1);
  std::vector<int> hj(n + 1), hk(n + 1);
  for (int k = 1; k <= n; k++) {
    ha[k] = val(rng);
    hj[k] = k;
  }
  int hops = 0, len = n;
  HBUILD(ha.data(), hj.data(), hk.data(), n, &hops);
  // Checks that no key exceeds its parent's, position 7 against position 3 for instance, and that
  // hk still inverts hj. It captures len by reference, so it follows the shrinking heap.
  auto valid = [&]() {
    for (int k = 2; k <= len; k++)
      if (ha[k] > ha[k / 2]) return false;
    for (int k = 1; k <= len; k++)
      if (hk[hj[k]] != k) return false;
    return true;
  };
  ASSERT_TRUE(valid());
  for (int round = 0; round < 30; round++) {
    int item = std::uniform_int_distribution<int>(1, n)(rng);
    // A deleted item may keep an outdated position in hk. Looking that position up in hj tells
    // whether the item is still in the heap.
    if (hk[item] < 1 || hk[item] > len || hj[hk[item]] != item) continue;
    HCHANGE(ha.data(), hj.data(), hk.data(), len, hk[item], val(rng), item, &hops);
    ASSERT_TRUE(valid());
    if (round % 3 == 0) {
      // At most ten deletions happen in 30 rounds, so len stays at 30 or more and the position
      // falls within 1..len. Round 0 removes the top, later rounds remove inner positions.
      HDELETE(ha.data(), hj.data(), hk.data(), &len, 1 + round % len, &hops);
      ASSERT_TRUE(valid());
    }
  }
}

}  // namespace
