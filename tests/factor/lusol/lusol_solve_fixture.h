// lusol_solve_fixture.h - random sparse test matrices and residual checks for the LUSOL solve and
// update tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "factor/lusol/lusol.h"

namespace lusoltest {

// A square sparse matrix held by columns (rows 1..n, columns 1..n).
struct SparseMat {
  int n = 0;
  std::vector<std::vector<std::pair<int, REAL>>> cols;  // cols[j]: (row, value), j = 1..n

  REAL norm_inf() const {
    std::vector<REAL> rowsum(n + 1, 0);
    for (int j = 1; j <= n; j++)
      for (auto &e : cols[j]) rowsum[e.first] += std::fabs(e.second);
    return *std::max_element(rowsum.begin(), rowsum.end());
  }
  // y = A x (x over columns 1..n, y over rows 1..n).
  std::vector<REAL> times(const std::vector<REAL> &x) const {
    std::vector<REAL> y(n + 1, 0);
    for (int j = 1; j <= n; j++)
      for (auto &e : cols[j]) y[e.first] += e.second * x[j];
    return y;
  }
  // y = Aᵀ x.
  std::vector<REAL> transposed_times(const std::vector<REAL> &x) const {
    std::vector<REAL> y(n + 1, 0);
    for (int j = 1; j <= n; j++)
      for (auto &e : cols[j]) y[j] += e.second * x[e.first];
    return y;
  }
  std::vector<REAL> dense_column(int j) const {
    std::vector<REAL> c(n + 1, 0);
    for (auto &e : cols[j]) c[e.first] = e.second;
    return c;
  }
};

enum class Shape { Plain, NearlySingular, WideRange };

// Random sparse column of about density*n entries (at least one).
inline std::vector<std::pair<int, REAL>> random_column(std::mt19937 &rng, int n, double density) {
  std::uniform_real_distribution<REAL> val(-1.0, 1.0);
  std::uniform_int_distribution<int> row(1, n);
  const int count = std::max(1, (int)std::lround(density * n));
  std::vector<char> used(n + 1, 0);
  std::vector<std::pair<int, REAL>> col;
  for (int t = 0; t < count; t++) {
    const int i = row(rng);
    if (used[i]) continue;
    used[i] = 1;
    col.push_back({i, val(rng)});
  }
  std::sort(col.begin(), col.end());
  return col;
}

// Nonsingular random matrix: a random pattern plus a strong entry on a random
// permutation of the diagonal. NearlySingular makes column 2 almost a copy of
// column 1; WideRange scales rows and columns by 10^[-3, 3].
inline SparseMat random_matrix(unsigned seed, int n, double density, Shape shape) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<REAL> mag(1.0, 2.0);
  std::vector<int> perm(n);
  for (int i = 0; i < n; i++) perm[i] = i + 1;
  std::shuffle(perm.begin(), perm.end(), rng);
  SparseMat A;
  A.n = n;
  A.cols.assign(n + 1, {});
  for (int j = 1; j <= n; j++) {
    auto col = random_column(rng, n, density);
    const int d = perm[j - 1];
    bool found = false;
    for (auto &e : col)
      if (e.first == d) {
        e.second = mag(rng) * (e.second < 0 ? -1 : 1);
        found = true;
      }
    if (!found) col.push_back({d, mag(rng)});
    std::sort(col.begin(), col.end());
    A.cols[j] = col;
  }
  if (shape == Shape::NearlySingular && n >= 2) {
    A.cols[2] = A.cols[1];
    for (auto &e : A.cols[2]) e.second *= 1.0 + 1e-7;
    A.cols[2].front().second += 1e-7;
  }
  if (shape == Shape::WideRange) {
    std::uniform_real_distribution<REAL> ex(-3, 3);
    std::vector<REAL> r(n + 1), c(n + 1);
    for (int i = 1; i <= n; i++) r[i] = std::pow(10.0, std::round(ex(rng)));
    for (int j = 1; j <= n; j++) c[j] = std::pow(10.0, std::round(ex(rng)));
    for (int j = 1; j <= n; j++)
      for (auto &e : A.cols[j]) e.second *= r[e.first] * c[j];
  }
  return A;
}

struct LuDeleter {
  void operator()(LUSOLstate *lu) const { LUSOL_free(lu); }
};
using LuPtr = std::unique_ptr<LUSOLstate, LuDeleter>;

// Loads A into a new instance (TPP, default thresholds) and factorizes it.
inline LuPtr factorize(const SparseMat &A, int *inform, int pivotmodel = LUSOL_PIVMOD_TPP,
                       int accel = 0, int lena_factor = 4) {
  LuPtr lu(LUSOL_create(nullptr, 0, pivotmodel, 0));
  int nz = 0;
  for (int j = 1; j <= A.n; j++) nz += (int)A.cols[j].size();
  EXPECT_TRUE(LUSOL_sizeto(lu.get(), A.n, A.n, lena_factor * nz + 100));
  lu->iparm.accel_flags = accel;
  lu->m = A.n;
  lu->n = A.n;
  for (int j = 1; j <= A.n; j++) {
    std::vector<int> rows{0};
    std::vector<REAL> vals{0};
    for (auto &e : A.cols[j]) {
      rows.push_back(e.first);
      vals.push_back(e.second);
    }
    EXPECT_EQ(LUSOL_loadColumn(lu.get(), rows.data(), j, vals.data(), (int)A.cols[j].size(), 0),
              (int)A.cols[j].size());
  }
  *inform = LUSOL_factorize(lu.get());
  return lu;
}

inline REAL norm_inf(const std::vector<REAL> &v) {
  REAL m = 0;
  for (size_t i = 1; i < v.size(); i++) m = std::max(m, std::fabs(v[i]));
  return m;
}

// ‖A·x − b‖∞ / (‖A‖∞·‖x‖∞ + ‖b‖∞), the backward error of a solve.
inline REAL backward_error(const SparseMat &A, const std::vector<REAL> &x,
                           const std::vector<REAL> &b, bool transposed) {
  auto ax = transposed ? A.transposed_times(x) : A.times(x);
  REAL r = 0;
  for (int i = 1; i <= A.n; i++) r = std::max(r, std::fabs(ax[i] - b[i]));
  return r / (A.norm_inf() * norm_inf(x) + norm_inf(b));
}

inline std::vector<REAL> random_vector(unsigned seed, int n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<REAL> val(-1.0, 1.0);
  std::vector<REAL> v(n + 1, 0);
  for (int i = 1; i <= n; i++) v[i] = val(rng);
  return v;
}

// Solves A·x = b and Aᵀ·y = b with the factors; both must be backward stable.
inline void expect_accurate_solves(LUSOLstate *lu, const SparseMat &A, unsigned seed,
                                   const char *what) {
  const auto b = random_vector(seed, A.n);
  auto x = b;
  EXPECT_EQ(LUSOL_ftran(lu, x.data(), nullptr, FALSE), LUSOL_LUSUCCESS) << what;
  EXPECT_LE(backward_error(A, x, b, false), 1e-10) << what << " (A x = b)";
  auto y = b;
  EXPECT_EQ(LUSOL_btran(lu, y.data(), nullptr), LUSOL_LUSUCCESS) << what;
  EXPECT_LE(backward_error(A, y, b, true), 1e-10) << what << " (A' y = b)";
}

}  // namespace lusoltest
