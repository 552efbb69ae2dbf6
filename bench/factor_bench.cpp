// factor_bench.cpp - timing of LUSOL factorization, solves and column replacements on sparse
// matrices of 1,000 to 50,000 rows.
//
// Matrix kinds, each with a few entries per column and a nonzero diagonal:
//   banded  entries within a band of half-width 3 around the diagonal;
//   random  one or two entries per column in random rows besides the diagonal;
//   block   dense-ish 20 x 20 diagonal blocks coupled by a sparse border.
// Prints, per kind and size, the seconds per factorization, per solve (a
// forward and a backward solve averaged) and per column replacement, with
// the factor size. Sparse LU cost follows the nonzeros and the fill, so the
// times should grow roughly linearly with the size, not with its cube.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

using Column = std::vector<std::pair<int, REAL>>;

std::vector<Column> make_matrix(const std::string &kind, int n, std::mt19937 &rng) {
  std::uniform_real_distribution<REAL> val(-1.0, 1.0);
  std::uniform_int_distribution<int> row(1, n);
  std::vector<Column> cols(n + 1);
  for (int j = 1; j <= n; j++) {
    std::vector<char> seen;
    Column &c = cols[j];
    c.push_back({j, 4.0 + val(rng)});
    auto add = [&](int i) {
      if (i < 1 || i > n || i == j) return;
      for (auto &e : c)
        if (e.first == i) return;
      c.push_back({i, val(rng)});
    };
    if (kind == "banded") {
      for (int d = -3; d <= 3; d++) add(j + d);
    } else if (kind == "random") {
      add(row(rng));
      if (rng() % 2) add(row(rng));
    } else {
      const int b = (j - 1) / 20;
      for (int t = 0; t < 6; t++) add(b * 20 + 1 + (int)(rng() % 20));
      if (j % 7 == 0) add(row(rng));
    }
  }
  return cols;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

LUSOLstate *load(const std::vector<Column> &cols, int n) {
  long long nz = 0;
  for (int j = 1; j <= n; j++) nz += (long long)cols[j].size();
  LUSOLstate *lu = LUSOL_create(nullptr, 0, LUSOL_PIVMOD_TPP, 0);
  LUSOL_sizeto(lu, n, n, (int)(8 * nz));
  lu->m = n;
  lu->n = n;
  std::vector<int> r;
  std::vector<REAL> v;
  for (int j = 1; j <= n; j++) {
    r.assign(1, 0);
    v.assign(1, 0);
    for (auto &e : cols[j]) {
      r.push_back(e.first);
      v.push_back(e.second);
    }
    LUSOL_loadColumn(lu, r.data(), j, v.data(), (int)cols[j].size(), 0);
  }
  return lu;
}

}  // namespace

int main() {
  const int sizes[] = {1000, 2000, 5000, 10000, 20000, 50000};
  const char *kinds[] = {"banded", "random", "block"};
  std::printf("%-7s %7s %9s %10s %12s %12s %12s %14s\n", "kind", "rows", "nz", "L+U", "factor s",
              "solve s", "update s", "factor s/L+U");
  for (const char *kind : kinds) {
    for (int n : sizes) {
      std::mt19937 rng(12345 + n);
      auto cols = make_matrix(kind, n, rng);
      long long nz = 0;
      for (int j = 1; j <= n; j++) nz += (long long)cols[j].size();

      // Factorization: the element file is reloaded for each repetition.
      const int reps = n <= 5000 ? 5 : 2;
      double tfac = 0;
      LUSOLstate *lu = nullptr;
      int inform = 0;
      for (int t = 0; t < reps; t++) {
        if (lu != nullptr) LUSOL_free(lu);
        lu = load(cols, n);
        auto t0 = std::chrono::steady_clock::now();
        inform = LUSOL_factorize(lu);
        tfac += seconds_since(t0);
      }
      tfac /= reps;
      const long long lu_nz = (long long)lu->iparm.l_length + lu->iparm.u_length;

      std::vector<REAL> b(n + 1);
      std::uniform_real_distribution<REAL> val(-1.0, 1.0);
      const int nsolve = 20;
      auto t0 = std::chrono::steady_clock::now();
      for (int t = 0; t < nsolve; t++) {
        for (int i = 1; i <= n; i++) b[i] = val(rng);
        LUSOL_ftran(lu, b.data(), nullptr, FALSE);
        for (int i = 1; i <= n; i++) b[i] = val(rng);
        LUSOL_btran(lu, b.data(), nullptr);
      }
      const double tsolve = seconds_since(t0) / (2 * nsolve);

      // Column replacements by columns of the same kind (another column of A
      // shifted to a new position keeps the structure).
      const int nupd = 50;
      std::uniform_int_distribution<int> pick(1, n);
      int done = 0;
      t0 = std::chrono::steady_clock::now();
      for (int t = 0; t < nupd; t++) {
        const int j = pick(rng);
        std::vector<REAL> a(n + 1, 0);
        for (auto &e : cols[j]) a[e.first] = e.second;
        a[j] += 0.5;
        if (LUSOL_replaceColumn(lu, j, a.data()) == LUSOL_LUSUCCESS) done++;
      }
      const double tupd = seconds_since(t0) / nupd;

      std::printf("%-7s %7d %9lld %10lld %12.3e %12.3e %12.3e %14.3e%s\n", kind, n, nz, lu_nz, tfac,
                  tsolve, tupd, tfac / (double)(lu_nz > 0 ? lu_nz : 1),
                  inform == LUSOL_LUSUCCESS && done == nupd ? "" : "  (singular or failed)");
      std::fflush(stdout);
      LUSOL_free(lu);
    }
  }
  return 0;
}
