// lp_blas_test.cpp - built-in dense kernels, the 1-based wrappers and run-time selection of a BLAS.
#include "support/lp_blas.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lp_model.h"

namespace {

std::string fixture(const char *file) {
  return std::string(QUORIL_TEST_BINARY_DIR) + "/fixtures/" + file;
}

// Every test leaves the process-wide selection at the built-in kernels.
class BlasTest : public ::testing::Test {
 protected:
  void SetUp() override { unload_BLAS(); }
  void TearDown() override { unload_BLAS(); }
};

void expect_builtin_kernels() {
  EXPECT_TRUE(is_nativeBLAS());
  EXPECT_EQ(hBLAS, nullptr);
  EXPECT_EQ(BLAS_dscal, &my_dscal);
  EXPECT_EQ(BLAS_dcopy, &my_dcopy);
  EXPECT_EQ(BLAS_daxpy, &my_daxpy);
  EXPECT_EQ(BLAS_dswap, &my_dswap);
  EXPECT_EQ(BLAS_ddot, &my_ddot);
  EXPECT_EQ(BLAS_idamax, &my_idamax);
  EXPECT_EQ(BLAS_idamin, &my_idamin);
  EXPECT_EQ(BLAS_dload, &my_dload);
  EXPECT_EQ(BLAS_dnormi, &my_dnormi);
}

TEST_F(BlasTest, PositionOfLargestAndSmallestMagnitude) {
  struct Case {
    std::vector<REAL> x;
    int n, inc, imax, imin;
  };
  const Case cases[] = {
      {{1, -3, 3}, 3, 1, 2, 1},  // first of equal magnitudes wins
      {{1, -3, 3}, 3, 0, 0, 0},  // non-positive increment
      {{1, -3, 3}, 3, -1, 0, 0},
      {{1, -3, 3}, 0, 1, 0, 0},  // empty
      {{-4}, 1, 1, 1, 1},
      {{5, 9, -1, 7, 0.5, 8}, 3, 2, 1, 3},  // 5, -1, 0.5 with step 2
      {{2, -7, 7, -0.1, 0.1}, 5, 1, 2, 4},
  };
  for (const Case &c : cases) {
    std::vector<REAL> x = c.x;
    int n = c.n, inc = c.inc;
    EXPECT_EQ(my_idamax(&n, x.data(), &inc), c.imax) << c.n << "/" << c.inc;
    EXPECT_EQ(my_idamin(&n, x.data(), &inc), c.imin) << c.n << "/" << c.inc;
  }
}

TEST_F(BlasTest, NegativeIncrementsStartAtTheFarEnd) {
  // With increments -1 on both vectors x_n pairs with y_n ... x_1 with y_1,
  // exactly as with increments 1; with opposite signs the order reverses.
  const std::vector<REAL> x0 = {1, 2, 3, 4}, y0 = {10, 20, 30, 40};
  int n = 4, p = 1, m = -1;
  REAL a = 2;
  for (int inc : {1, -1}) {
    std::vector<REAL> x = x0, y = y0;
    my_daxpy(&n, &a, x.data(), &inc, y.data(), &inc);
    EXPECT_EQ(y, (std::vector<REAL>{12, 24, 36, 48})) << inc;
    EXPECT_DOUBLE_EQ(my_ddot(&n, x.data(), &inc, x.data(), &inc), 30) << inc;
  }
  std::vector<REAL> y(4, 0);
  std::vector<REAL> x = x0;
  my_dcopy(&n, x.data(), &p, y.data(), &m);
  EXPECT_EQ(y, (std::vector<REAL>{4, 3, 2, 1}));
  std::vector<REAL> u = x0, v = y0;
  my_dswap(&n, u.data(), &m, v.data(), &p);
  EXPECT_EQ(u, (std::vector<REAL>{40, 30, 20, 10}));
  EXPECT_EQ(v, (std::vector<REAL>{4, 3, 2, 1}));
  EXPECT_DOUBLE_EQ(my_ddot(&n, x.data(), &p, x.data(), &m), 1 * 4 + 2 * 3 + 3 * 2 + 4 * 1);
}

TEST_F(BlasTest, KernelsLeaveWhatTheyMustNotTouch) {
  std::vector<REAL> x = {1, 2, 3}, y = {4, 5, 6};
  int n = 3, zero = 0, one = 1;
  REAL a0 = 0, a = 3;
  my_daxpy(&n, &a0, x.data(), &one, y.data(), &one);    // a = 0
  my_daxpy(&zero, &a, x.data(), &one, y.data(), &one);  // n = 0
  EXPECT_EQ(y, (std::vector<REAL>{4, 5, 6}));
  EXPECT_EQ(my_ddot(&zero, x.data(), &one, y.data(), &one), 0);
  EXPECT_EQ(my_dnormi(&zero, x.data()), 0);

  // dload with increment 1: n mod 7 single stores, then groups of seven; the
  // sentinel after the last element survives.
  for (int len : {1, 6, 7, 10, 14, 15}) {
    std::vector<REAL> v(len + 1, -1);
    int nn = len;
    REAL fill = 2.5;
    my_dload(&nn, &fill, v.data(), &one);
    for (int i = 0; i < len; i++) ASSERT_EQ(v[i], 2.5) << len << ":" << i;
    EXPECT_EQ(v[len], -1) << len;
  }
  std::vector<REAL> s = {1, 1, 1, 1, 1};
  int two = 2;
  REAL fill = 9;
  my_dload(&n, &fill, s.data(), &two);
  EXPECT_EQ(s, (std::vector<REAL>{9, 1, 9, 1, 9}));
  my_dscal(&n, &a, s.data(), &two);
  EXPECT_EQ(s, (std::vector<REAL>{27, 1, 27, 1, 27}));
  std::vector<REAL> w = {-2, 7, -9, 3};
  int four = 4;
  EXPECT_EQ(my_dnormi(&four, w.data()), 9);
}

TEST_F(BlasTest, WrappersUseTheOneBasedConvention) {
  // Entry 0 is not part of the vectors and must stay untouched.
  std::vector<REAL> x = {-100, 1, 2, 3}, y = {-200, 1, 1, 1};
  blas::daxpy(3, 2, x.data(), 1, y.data(), 1);
  EXPECT_EQ(y, (std::vector<REAL>{-200, 3, 5, 7}));
  EXPECT_DOUBLE_EQ(blas::ddot(3, x.data(), 1, y.data(), 1), 3 + 10 + 21);
  blas::dcopy(3, x.data(), 1, y.data(), 1);
  EXPECT_EQ(y, (std::vector<REAL>{-200, 1, 2, 3}));
  blas::dscal(3, -1, y.data(), 1);
  EXPECT_EQ(y, (std::vector<REAL>{-200, -1, -2, -3}));
  blas::dswap(3, x.data(), 1, y.data(), 1);
  EXPECT_EQ(x, (std::vector<REAL>{-100, -1, -2, -3}));
  EXPECT_EQ(blas::idamax(3, x.data(), 1), 3);
  EXPECT_EQ(blas::idamin(3, x.data(), 1), 1);
  EXPECT_EQ(blas::dnormi(3, x.data()), 3);
  blas::dload(3, 0.5, x.data(), 1);
  EXPECT_EQ(x, (std::vector<REAL>{-100, 0.5, 0.5, 0.5}));
}

TEST_F(BlasTest, InitInstallsTheBuiltInKernelsOnce) {
  // The first model of the process (or an earlier call) already initialised.
  lpmodel *lp = make_lp(0, 0);
  ASSERT_NE(lp, nullptr);
  delete_lp(lp);
  EXPECT_FALSE(mustinitBLAS);
  EXPECT_FALSE(init_BLAS());
  expect_builtin_kernels();
  EXPECT_TRUE(load_BLAS(nullptr));
  expect_builtin_kernels();
}

TEST_F(BlasTest, ExternalLibraryReplacesTheSevenKernels) {
  ASSERT_TRUE(load_BLAS(fixture("libmyBLAS.so").c_str()));
  EXPECT_FALSE(is_nativeBLAS());
  ASSERT_NE(hBLAS, nullptr);
  auto *calls = static_cast<int *>(dlsym(hBLAS, "fixture_blas_calls"));
  ASSERT_NE(calls, nullptr);
  EXPECT_NE(BLAS_ddot, &my_ddot);
  EXPECT_NE(BLAS_idamin, &my_idamin);
  EXPECT_EQ(BLAS_dload, &my_dload);  // not taken from the library
  EXPECT_EQ(BLAS_dnormi, &my_dnormi);

  const int before = *calls;
  std::vector<REAL> x = {0, 1, -5, 2};
  EXPECT_EQ(blas::idamax(3, x.data(), 1), 2);
  EXPECT_EQ(blas::idamin(3, x.data(), 1), 1);
  EXPECT_DOUBLE_EQ(blas::ddot(3, x.data(), 1, x.data(), 1), 30);
  EXPECT_EQ(*calls, before + 3);

  EXPECT_TRUE(unload_BLAS());
  expect_builtin_kernels();
}

TEST_F(BlasTest, IncompleteOrMissingLibraryKeepsTheBuiltInKernels) {
  for (const std::string &name :
       {fixture("libpartialBLAS.so"), fixture("libnoSuchBLAS.so"), std::string("noSuchBLAS")}) {
    EXPECT_FALSE(load_BLAS(name.c_str())) << name;
    expect_builtin_kernels();
  }
  // A failed attempt also releases a library loaded before it.
  ASSERT_TRUE(load_BLAS(fixture("libmyBLAS.so").c_str()));
  EXPECT_FALSE(load_BLAS(fixture("libpartialBLAS.so").c_str()));
  expect_builtin_kernels();
}

TEST_F(BlasTest, NewModelPicksUpALibraryNamedMyBLAS) {
  // make_lp looks for "myBLAS" by its standard file name; a library of that
  // name that is already loaded is found without a search path.
  void *held = dlopen(fixture("libmyBLAS.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(held, nullptr) << dlerror();
  lpmodel *lp = make_lp(2, 2);
  ASSERT_NE(lp, nullptr);
  EXPECT_FALSE(is_nativeBLAS());
  delete_lp(lp);  // releases the library for the whole process
  expect_builtin_kernels();
  dlclose(held);
}

}  // namespace
