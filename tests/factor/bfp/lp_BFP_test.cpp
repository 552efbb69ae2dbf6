// lp_BFP_test.cpp - the basis factorization interface on small models: repair of singular bases,
// updates, policy, redundancy, ordering and package loading.
#include "factor/bfp/lp_BFP.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "factor/bfp/lp_MDO.h"
#include "factor/lusol/lusol.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "test_support.h"

namespace {

// The basis column services of the model that the package calls through the
// record (the simplex layer provides them in the library). Package position j
// maps to basis position j - offset; structural columns carry their objective
// coefficient in package row 1 when the objective row is in the basis.
int test_get_basiscolumn(lpmodel *lp, int j, int rn[], REAL bj[]) {
  const int offset = bfp_rowoffset(lp);
  int k = j - offset;
  if (k >= 1 && !bfp_isSetI(lp)) k = lp->basis_list[k];
  if (k <= lp->rows) {
    rn[1] = k + offset;
    bj[1] = 1.0;
    return 1;
  }
  const int col = k - lp->rows;
  int n = 0;
  if (offset == 1 && lp->orig_obj[col] != 0) {
    rn[++n] = 1;
    bj[n] = lp->orig_obj[col];
  }
  const sparsematrix *mat = lp->matrix;
  for (int p = mat->col_ends[col - 1]; p < mat->col_ends[col]; p++) {
    rn[++n] = mat->elem_row[p] + offset;
    bj[n] = mat->elem_value[p];
  }
  return n;
}

int test_set_basisvar(lpmodel *lp, int pos, int var) {
  const int leaving = lp->basis_list[pos];
  lp->is_basic[leaving] = FALSE;
  lp->basis_list[pos] = var;
  lp->is_basic[var] = TRUE;
  return leaving;
}

int frozen_set_basisvar(lpmodel *, int pos, int) {
  return pos;
}

struct Model {
  lpmodel *lp;
  std::string log;
  // rows x columns; column j's entries as (row, value).
  Model(int rows, const std::vector<std::vector<std::pair<int, REAL>>> &cols) {
    lp = make_lp(rows, 0);
    for (auto &c : cols) {
      std::vector<REAL> v;
      std::vector<int> r;
      for (auto &e : c) {
        r.push_back(e.first);
        v.push_back(e.second);
      }
      add_columnex(lp, (int)c.size(), v.data(), r.data());
    }
    set_obj_in_basis(lp, FALSE);
    lp->internal.get_basiscolumn = reinterpret_cast<lp_entry_fn>(&test_get_basiscolumn);
    lp->api.set_basisvar = reinterpret_cast<lp_entry_fn>(&test_set_basisvar);
    lp->writelog = testsupport::append_log;
    lp->loghandle = &log;
    lp->verbosity = FULL;
  }
  ~Model() { delete_lp(lp); }
  // Structural columns `cols` (1-based) at positions 1.., slacks elsewhere.
  void basis(const std::vector<int> &cols) {
    for (int i = 0; i <= lp->total; i++) lp->is_basic[i] = FALSE;
    for (int i = 1; i <= lp->rows; i++) {
      const int var = i <= (int)cols.size() ? lp->rows + cols[i - 1] : i;
      lp->basis_list[i] = var;
      lp->is_basic[var] = TRUE;
    }
  }
  int factorize() {
    if (lp->invB == nullptr) {
      EXPECT_TRUE(lp->bfp->bfp_init(lp, lp->rows, 0, nullptr));
    }
    lp->bfp->bfp_preparefactorization(lp);
    int users = 0;
    for (int i = 1; i <= lp->rows; i++)
      if (lp->basis_list[i] > lp->rows) users++;
    const int r = lp->bfp->bfp_factorize(lp, users, 0, nullptr, FALSE);
    if (r >= 0) lp->bfp->bfp_finishfactorization(lp);
    return r;
  }
  // ‖B x − b‖∞ for the current basis after a forward solve of b.
  REAL ftran_residual(const std::vector<REAL> &b) {
    std::vector<REAL> x(b);
    lp->bfp->bfp_ftran_normal(lp, x.data(), nullptr);
    std::vector<REAL> bx(lp->rows + 1, 0);
    for (int i = 1; i <= lp->rows; i++) {
      const int var = lp->basis_list[i];
      if (var <= lp->rows) {
        bx[var] += x[i];
        continue;
      }
      const sparsematrix *mat = lp->matrix;
      const int c = var - lp->rows;
      for (int p = mat->col_ends[c - 1]; p < mat->col_ends[c]; p++)
        bx[mat->elem_row[p]] += mat->elem_value[p] * x[i];
    }
    REAL r = 0;
    for (int i = 1; i <= lp->rows; i++) r = std::max(r, std::fabs(bx[i] - b[i]));
    return r;
  }
};

std::vector<REAL> ramp(int rows) {
  std::vector<REAL> b(rows + 1, 0);
  for (int i = 1; i <= rows; i++) b[i] = 1.0 + 0.5 * i;
  return b;
}

}  // namespace

// Dependent basis columns (a duplicate, an empty column, a combination of
// others) are replaced by slacks at their positions until the basis factors.
TEST(BfpFactorize, RepairReplacesDependentColumnsWithSlacks) {
  struct Case {
    const char *what;
    std::vector<std::vector<std::pair<int, REAL>>> cols;
    int dependent;
  };
  const Case cases[] = {
      {"nonsingular", {{{1, 2}, {2, 1}}, {{2, 3}, {3, 1}}, {{1, 1}, {3, 4}}, {{4, 2}}}, 0},
      {"duplicate", {{{1, 2}, {2, 1}}, {{1, 2}, {2, 1}}, {{3, 1}}, {{4, 1}, {1, 1}}}, 1},
      {"empty column", {{{1, 2}, {2, 1}}, {}, {{3, 5}}, {{4, 1}}}, 1},
      {"combination", {{{1, 1}, {2, 1}}, {{2, 1}, {3, 1}}, {{1, 1}, {2, 2}, {3, 1}}, {{4, 3}}}, 1},
      {"two defects", {{{1, 1}}, {{1, 3}}, {}, {{2, 1}, {4, 1}}}, 2},
  };
  for (const auto &c : cases) {
    Model m(4, c.cols);
    m.basis({1, 2, 3, 4});
    const int r = m.factorize();
    int slacks = 0;
    for (int i = 1; i <= 4; i++)
      if (m.lp->basis_list[i] <= 4) slacks++;
    EXPECT_EQ(slacks, c.dependent) << c.what;
    EXPECT_EQ(r > 0, c.dependent > 0) << c.what;
    LUSOLstate *lu = static_cast<INVrec *>(m.lp->invB)->lusol;
    EXPECT_EQ(lu->iparm.inform, LUSOL_LUSUCCESS) << c.what;
    EXPECT_EQ(lu->iparm.rank, 4) << c.what;
    EXPECT_LE(m.ftran_residual(ramp(4)), 1e-12) << c.what;
    EXPECT_EQ(bfp_colcount(m.lp), 4 - c.dependent) << c.what;
  }
}

// One singular column whose paired slack is nonbasic: one pass, and that
// slack takes the singular column's position.
TEST(BfpFactorize, OneSingularColumnIsRepairedInOnePass) {
  Model m(3, {{{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}, {{3, 1}}});
  m.basis({1, 2, 3});
  EXPECT_EQ(m.factorize(), 1);
  int slackpos = 0;
  for (int i = 1; i <= 3; i++)
    if (m.lp->basis_list[i] <= 3) slackpos = i;
  ASSERT_NE(slackpos, 0);
  EXPECT_TRUE(slackpos == 1 || slackpos == 2);
  EXPECT_TRUE(m.lp->is_basic[m.lp->basis_list[slackpos]]);
  EXPECT_NE(m.log.find("Resolving 1 singularity"), std::string::npos);
}

// Failures read as failures: a structural count that does not reconcile, and
// a singular basis that the repair cannot change (no progress), which must end.
TEST(BfpFactorize, FailuresAreDistinctFromRepairCounts) {
  Model m(2, {{{1, 1}}, {{1, 1}}});
  m.basis({1, 2});
  m.lp->bfp->bfp_init(m.lp, 2, 0, nullptr);
  m.lp->bfp->bfp_preparefactorization(m.lp);
  EXPECT_EQ(m.lp->bfp->bfp_factorize(m.lp, 1, 0, nullptr, FALSE), BFP_FACTORIZE_MISMATCH);
  EXPECT_NE(m.log.find("User variable count reconciliation failed"), std::string::npos);

  m.lp->api.set_basisvar = reinterpret_cast<lp_entry_fn>(&frozen_set_basisvar);
  m.lp->bfp->bfp_preparefactorization(m.lp);
  EXPECT_EQ(m.lp->bfp->bfp_factorize(m.lp, 2, 0, nullptr, FALSE), BFP_FACTORIZE_FAILED);
  EXPECT_EQ(m.lp->status, SOLVE_NUMERIC_FAILURE);
  EXPECT_NE(m.log.find("unable to recover from a singular basis"), std::string::npos);
}

// Basis changes through ftran_prepare / prepareupdate / finishupdate keep the
// solves exact, with and without the objective row in the basis.
TEST(BfpUpdate, BasisChangesKeepSolvesAccurate) {
  for (MYBOOL objrow : {FALSE, TRUE}) {
    Model m(4, {{{1, 2}, {2, 1}},
                {{2, 3}, {3, 1}},
                {{1, 1}, {3, 4}},
                {{4, 2}, {1, 1}},
                {{1, 1}, {4, 1}},
                {{2, 2}, {3, 1}}});
    set_obj_in_basis(m.lp, objrow);
    m.basis({1, 2});
    ASSERT_EQ(m.factorize(), 0);
    const int rows = 4, off = bfp_rowoffset(m.lp);
    struct Change {
      int pos, col;
    };
    for (const Change ch : {Change{3, 3}, Change{4, 4}, Change{1, 5}, Change{2, 6}}) {
      std::vector<REAL> a(rows + 2, 0);
      const sparsematrix *mat = m.lp->matrix;
      for (int p = mat->col_ends[ch.col - 1]; p < mat->col_ends[ch.col]; p++)
        a[mat->elem_row[p]] = mat->elem_value[p];
      m.lp->bfp->bfp_ftran_prepare(m.lp, a.data(), nullptr);
      m.lp->bfp->bfp_prepareupdate(m.lp, ch.pos, rows + ch.col, a.data());
      test_set_basisvar(m.lp, ch.pos, rows + ch.col);
      ASSERT_TRUE(m.lp->bfp->bfp_finishupdate(m.lp, FALSE)) << (int)objrow;
      EXPECT_LE(m.ftran_residual(ramp(rows)), 1e-12) << (int)objrow << " pos " << ch.pos;
    }
    EXPECT_EQ(bfp_pivotcount(m.lp), 4);
    EXPECT_EQ(bfp_colcount(m.lp), 6 - 2);
    EXPECT_EQ(bfp_status(m.lp), 0);
    (void)off;
  }
}

// Policy and statistics that the simplex relies on.
TEST(BfpPolicy, LimitsCountsAndEfficiency) {
  Model m(3, {{{1, 1}}, {{2, 1}}, {{3, 1}}});
  m.basis({});
  EXPECT_EQ(bfp_pivotmax(m.lp), 250);
  set_maxpivot(m.lp, 40);
  EXPECT_EQ(bfp_pivotmax(m.lp), 40);
  EXPECT_STREQ(m.lp->bfp->bfp_name(), "LUSOL v2.2.1.0");
  EXPECT_TRUE(bfp_compatible(m.lp, 12, 5, 8));
  EXPECT_FALSE(bfp_compatible(m.lp, 11, 5, 8));
  EXPECT_FALSE(bfp_compatible(m.lp, 12, 5, 4));
  ASSERT_TRUE(m.lp->bfp->bfp_init(m.lp, 3, 0, nullptr));
  EXPECT_DOUBLE_EQ(bfp_efficiency(m.lp), 0.0 / 4);  // no peak yet: divided by rows + 1
  EXPECT_EQ(bfp_refactcount(m.lp, 3), -1);
  m.lp->pending_actions = 0;
  EXPECT_FALSE(bfp_mustrefactorize(m.lp));
  static_cast<INVrec *>(m.lp->invB)->pivots_since_refact = 40;
  EXPECT_TRUE(bfp_mustrefactorize(m.lp));
  EXPECT_TRUE(is_action(m.lp->pending_actions, PENDING_REINVERT));
  EXPECT_GT(bfp_memallocated(m.lp), 0);
  EXPECT_EQ(bfp_indexbase(m.lp), 1);
  EXPECT_FALSE(bfp_canresetbasis(m.lp));
}

// Redundant rows: a row that is the sum of two others is found; columns
// without entries are dropped and give nothing to factorize.
TEST(BfpFindRedundant, FindsDependentRows) {
  Model m(3, {{{1, 1}, {3, 1}}, {{2, 1}, {3, 1}}, {{1, 2}, {2, 3}, {3, 5}}, {}});
  auto getcol = [](lpmodel *lp, int col, REAL *vals, int *rows, int *) -> int {
    const sparsematrix *mat = lp->matrix;
    int n = 0;
    for (int p = mat->col_ends[col - 1]; p < mat->col_ends[col]; p++, n++) {
      if (vals != nullptr) vals[n] = mat->elem_value[p];
      if (rows != nullptr) rows[n] = mat->elem_row[p];
    }
    return n;
  };
  std::vector<int> maprow(4, 0), mapcol{4, 1, 2, 3, 4};
  EXPECT_EQ(bfp_findredundant(m.lp, 3, getcol, nullptr, nullptr), 0);
  EXPECT_EQ(bfp_findredundant(m.lp, 3, getcol, maprow.data(), mapcol.data()), 1);
  EXPECT_EQ(mapcol[0], 3);
  EXPECT_EQ(maprow[0], 1);
  EXPECT_GE(maprow[1], 1);
  EXPECT_LE(maprow[1], 3);

  std::vector<int> empty{1, 4};
  EXPECT_EQ(bfp_findredundant(m.lp, 3, getcol, maprow.data(), empty.data()), 0);
  EXPECT_EQ(empty[0], 0);
}

// getMDO permutes the listed variables; bfp_createMDO lists the flagged ones.
TEST(BfpOrdering, MinimumDegreeOrderIsAPermutation) {
  Model m(5, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
              {{1, 1}},
              {{2, 1}, {3, 1}},
              {{4, 1}},
              {{5, 2}, {1, 1}}});
  std::vector<int> order{6, 2, 6, 7, 8, 9, 10};
  int size = 0;
  ASSERT_EQ(getMDO(m.lp, nullptr, order.data(), &size, FALSE), 0);
  EXPECT_EQ(size, 6);
  std::vector<int> sorted(order.begin() + 1, order.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{2, 6, 7, 8, 9, 10}));

  std::vector<MYBOOL> used(m.lp->total + 1, FALSE);
  used[5 + 1] = used[5 + 3] = used[5 + 5] = TRUE;
  int *mdo = bfp_createMDO(m.lp, used.data(), 5, TRUE);
  ASSERT_NE(mdo, nullptr);
  std::vector<int> got(mdo + 1, mdo + 1 + mdo[0]);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{6, 8, 10}));
  free(mdo);
}

namespace {
std::string fixture(const char *file) {
  return std::string(QUORIL_TEST_BINARY_DIR) + "/fixtures/" + file;
}

// True when the package library at `file` was built against this model record
// (see bfp_fixture_layout); a stale library is reported instead of loaded.
bool fixture_is_current(const std::string &file) {
  void *h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    ADD_FAILURE() << "cannot load " << file << ": " << dlerror();
    return false;
  }
  using layout_fn = size_t (*)(void);
  auto layout = reinterpret_cast<layout_fn>(dlsym(h, "bfp_fixture_layout"));
  const size_t want = sizeof(lpmodel) * 65536u + offsetof(lpmodel, bfp_native);
  const bool ok = layout != nullptr && layout() == want;
  dlclose(h);
  if (!ok) ADD_FAILURE() << file << " was built against another model record: rebuild the fixtures";
  return ok;
}
}  // namespace

// Loading a package library: accepted only with the right version and every
// symbol; any refusal leaves the built-in package in place.
TEST(BfpLoad, PackagesAreCheckedBeforeUse) {
  struct Case {
    std::string file;
    MYBOOL ok;
    const char *message;
  };
  const Case cases[] = {
      {fixture("libbfpForward.so"), TRUE, "Successfully loaded"},
      {fixture("libbfpOldVersion.so"), FALSE, "Incompatible version"},
      {fixture("libmyBLAS.so"), FALSE, "No version data"},
      {fixture("no_such_package.so"), FALSE, "File not found"},
  };
  ASSERT_TRUE(fixture_is_current(fixture("libbfpForward.so")));
  ASSERT_TRUE(fixture_is_current(fixture("libbfpOldVersion.so")));
  for (const auto &c : cases) {
    Model m(3, {{{1, 2}, {2, 1}}, {{2, 3}}, {{3, 1}}});
    m.basis({1, 2, 3});
    EXPECT_EQ(set_BFP(m.lp, c.file.c_str()), c.ok) << c.file;
    EXPECT_NE(m.log.find(std::string("set_BFP: ") + c.message + " '" + c.file + "'"),
              std::string::npos)
        << m.log;
    EXPECT_EQ(is_nativeBFP(m.lp), !c.ok) << c.file;
    EXPECT_TRUE(has_BFP(m.lp));
    EXPECT_STREQ(m.lp->bfp->bfp_name(), c.ok ? "forwarding test package" : "LUSOL v2.2.1.0");
    // Either way the package in place factors and solves the basis.
    EXPECT_EQ(m.factorize(), 0) << c.file;
    EXPECT_LE(m.ftran_residual(ramp(3)), 1e-12) << c.file;
  }
  // Going back to the built-in package releases the loaded one.
  Model m(2, {{{1, 1}}, {{2, 1}}});
  ASSERT_TRUE(set_BFP(m.lp, fixture("libbfpForward.so").c_str()));
  m.basis({1, 2});
  EXPECT_EQ(m.factorize(), 0);
  EXPECT_TRUE(set_BFP(m.lp, nullptr));
  EXPECT_TRUE(is_nativeBFP(m.lp));
  EXPECT_EQ(m.lp->invB, nullptr);
}

namespace {

// The model's column of variable var (slack or structural) over rows 0..rows.
std::vector<REAL> model_column(lpmodel *lp, int var) {
  std::vector<REAL> a(lp->rows + 2, 0);
  if (var <= lp->rows) {
    a[var] = 1.0;
    return a;
  }
  const sparsematrix *mat = lp->matrix;
  const int c = var - lp->rows;
  for (int p = mat->col_ends[c - 1]; p < mat->col_ends[c]; p++)
    a[mat->elem_row[p]] = mat->elem_value[p];
  return a;
}

// A random sparse model: rows x 2·rows structural columns with about three
// entries each.
Model *random_model(int rows, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> row(1, rows);
  std::uniform_real_distribution<REAL> val(0.5, 2.0);
  std::vector<std::vector<std::pair<int, REAL>>> cols(2 * rows);
  for (auto &c : cols) {
    std::vector<char> used(rows + 1, 0);
    for (int t = 0; t < 3; t++) {
      const int i = row(rng);
      if (used[i]) continue;
      used[i] = 1;
      c.push_back({i, (t % 2 ? -1 : 1) * val(rng)});
    }
    std::sort(c.begin(), c.end());
  }
  return new Model(rows, cols);
}

}  // namespace

// Long runs of basis changes as the simplex makes them, refactorizing only when
// the package asks for it: every update succeeds, the element file grows
// instead of running out (on tiny bases too), the solves stay exact and the
// refactorization count follows the pivot limit.
TEST(BfpUpdate, ThousandBasisChangesNeverRunOutOfRoom) {
  struct Case {
    int rows;
    MYBOOL objrow;
    int maxpivot;  // 0: the package default
  };
  const Case cases[] = {
      {3, FALSE, 0}, {3, TRUE, 0}, {10, FALSE, 0}, {10, TRUE, 20}, {40, FALSE, 0}};
  unsigned seed = 7;
  for (const auto &c : cases) {
    const std::string what = "rows=" + std::to_string(c.rows) +
                             " objrow=" + std::to_string((int)c.objrow) +
                             " maxpivot=" + std::to_string(c.maxpivot);
    std::unique_ptr<Model> m(random_model(c.rows, seed++));
    lpmodel *lp = m->lp;
    set_obj_in_basis(lp, c.objrow);
    set_maxpivot(lp, c.maxpivot);
    m->basis({});
    ASSERT_EQ(m->factorize(), 0) << what;

    std::mt19937 rng(seed++);
    std::uniform_int_distribution<int> pick(1, lp->rows + lp->columns);
    int updates = 0, refacts = 0;
    for (int t = 0; updates < 1000 && t < 20000; t++) {
      const int var = pick(rng);
      if (lp->is_basic[var]) continue;
      std::vector<REAL> a = model_column(lp, var);
      lp->bfp->bfp_ftran_prepare(lp, a.data(), nullptr);
      // The leaving position is the largest entry of B⁻¹a, as a stable ratio
      // test would pick among ties.
      int pos = 0;
      for (int i = 1; i <= lp->rows; i++)
        if (pos == 0 || std::fabs(a[i]) > std::fabs(a[pos])) pos = i;
      if (std::fabs(a[pos]) < 1e-3) continue;
      lp->bfp->bfp_prepareupdate(lp, pos, var, a.data());
      test_set_basisvar(lp, pos, var);
      ASSERT_TRUE(lp->bfp->bfp_finishupdate(lp, FALSE)) << what << " update " << updates << "\n"
                                                        << m->log;
      updates++;
      if (lp->bfp->bfp_mustrefactorize(lp)) {
        ASSERT_EQ(m->factorize(), 0) << what;
        refacts++;
      }
      if (updates % 97 == 0) {
        ASSERT_LE(m->ftran_residual(ramp(lp->rows)), 1e-9) << what << " update " << updates;
      }
    }
    ASSERT_EQ(updates, 1000) << what;
    EXPECT_LE(m->ftran_residual(ramp(lp->rows)), 1e-9) << what;
    EXPECT_EQ(bfp_status(lp), 0) << what;
    EXPECT_EQ(m->log.find("Insufficient memory"), std::string::npos) << what << "\n" << m->log;
    // The pivot limit forces a refactorization at least every limit updates;
    // the initial factorization counts too.
    const int limit = bfp_pivotmax(lp);
    EXPECT_GE(refacts, 1000 / limit - 1) << what;
    EXPECT_EQ(bfp_refactcount(lp, 0), refacts + 1) << what;
    EXPECT_LT(bfp_pivotcount(lp), limit) << what;
  }
}

// The element file at creation leaves room beyond the factors on small and
// empty models, and a change of dimension (here the objective row entering the
// basis) keeps it instead of starting the factorization from nothing.
TEST(BfpResize, ElementFileKeepsRoomForUpdates) {
  Model m(3, {{{1, 2}, {2, 1}}, {{2, 3}}, {{3, 1}}});
  m.basis({1, 2, 3});
  ASSERT_EQ(m.factorize(), 0);
  INVrec *inv = static_cast<INVrec *>(m.lp->invB);
  const int lena = inv->lusol->lena;
  EXPECT_GE(lena, 5 * 3 + 100);

  set_obj_in_basis(m.lp, TRUE);
  ASSERT_EQ(m.factorize(), 0);
  EXPECT_EQ(inv->dimension, 4);
  EXPECT_GE(inv->lusol->lena, std::max(lena, 5 * 4 + 100));
  EXPECT_LE(m.ftran_residual(ramp(3)), 1e-12);

  Model empty(2, {});
  ASSERT_TRUE(empty.lp->bfp->bfp_init(empty.lp, 2, 0, nullptr));
  EXPECT_GE(static_cast<INVrec *>(empty.lp->invB)->lusol->lena, 5 * 2 + 100);
}
