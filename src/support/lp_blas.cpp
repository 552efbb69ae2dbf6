// lp_blas.cpp - built-in dense vector kernels and the run-time selection of an external BLAS.
#include "support/lp_blas.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/lp_sort.h"

namespace {

// Offset (0-based) of the first element used for a vector of n elements with
// increment inc: a negative increment starts at the far end.
inline long long first_offset(int n, int inc) {
  return inc < 0 ? static_cast<long long>(1 - n) * inc : 0;
}

// Stores only where a pointer changes: every make_lp and every factorization instance comes
// through here, and while no library is loaded the selection must stay free of writes so that
// models solving in other threads read the pointers undisturbed.
template <class F>
void set_kernel(F &slot, F kernel) {
  if (slot != kernel) slot = kernel;
}

void install_builtin() {
  set_kernel(BLAS_dscal, my_dscal);
  set_kernel(BLAS_dcopy, my_dcopy);
  set_kernel(BLAS_daxpy, my_daxpy);
  set_kernel(BLAS_dswap, my_dswap);
  set_kernel(BLAS_ddot, my_ddot);
  set_kernel(BLAS_idamax, my_idamax);
  set_kernel(BLAS_idamin, my_idamin);
  set_kernel(BLAS_dload, my_dload);
  set_kernel(BLAS_dnormi, my_dnormi);
  set_kernel(mustinitBLAS, static_cast<MYBOOL>(FALSE));
}

void release_library() {
  if (hBLAS != nullptr) {
    dlclose(hBLAS);
    hBLAS = nullptr;
  }
}

// 1-based position of the element of largest (or smallest) magnitude among n elements taken
// every inc from x[0]: the first one wins ties, `beats(v, best)` says whether |v| replaces the
// best so far. 0 when n or inc is not positive (as in the reference BLAS).
template <class Beats>
int extreme_magnitude(int n, const REAL *x, int inc, Beats beats) {
  if (n <= 0 || inc <= 0) return 0;
  int best = 1;
  REAL bestval = std::fabs(x[0]);
  long long ix = inc;
  for (int i = 2; i <= n; i++, ix += inc) {
    const REAL v = std::fabs(x[ix]);
    if (beats(v, bestval)) {
      best = i;
      bestval = v;
    }
  }
  return best;
}

template <class F>
bool lookup(void *lib, const char *name, F *fn) {
  void *sym = dlsym(lib, name);
  *fn = reinterpret_cast<F>(sym);
  return sym != nullptr;
}

}  // namespace

// The pointers start at the built-in kernels so that a call before init_BLAS is safe.
BLAS_dscal_func BLAS_dscal = my_dscal;
BLAS_dcopy_func BLAS_dcopy = my_dcopy;
BLAS_daxpy_func BLAS_daxpy = my_daxpy;
BLAS_dswap_func BLAS_dswap = my_dswap;
BLAS_ddot_func BLAS_ddot = my_ddot;
BLAS_idamax_func BLAS_idamax = my_idamax;
BLAS_idamin_func BLAS_idamin = my_idamin;
BLAS_dload_func BLAS_dload = my_dload;
BLAS_dnormi_func BLAS_dnormi = my_dnormi;
void *hBLAS = nullptr;
MYBOOL mustinitBLAS = TRUE;

// dscal steps forward from the first element; a non-positive increment does
// nothing (as in the reference BLAS).
void my_dscal(int *n, REAL *da, REAL *dx, int *incx) {
  const int nn = *n, inc = *incx;
  if (nn <= 0 || inc <= 0) return;
  const REAL a = *da;
  for (long long i = 0, ix = 0; i < nn; i++, ix += inc) dx[ix] *= a;
}

void my_dcopy(int *n, REAL *dx, int *incx, REAL *dy, int *incy) {
  const int nn = *n, ix0 = *incx, iy0 = *incy;
  if (nn <= 0) return;
  long long ix = first_offset(nn, ix0), iy = first_offset(nn, iy0);
  for (int i = 0; i < nn; i++, ix += ix0, iy += iy0) dy[iy] = dx[ix];
}

void my_daxpy(int *n, REAL *da, REAL *dx, int *incx, REAL *dy, int *incy) {
  const int nn = *n, ix0 = *incx, iy0 = *incy;
  const REAL a = *da;
  if (nn <= 0 || a == 0) return;
  long long ix = first_offset(nn, ix0), iy = first_offset(nn, iy0);
  for (int i = 0; i < nn; i++, ix += ix0, iy += iy0) dy[iy] += a * dx[ix];
}

void my_dswap(int *n, REAL *dx, int *incx, REAL *dy, int *incy) {
  const int nn = *n, ix0 = *incx, iy0 = *incy;
  if (nn <= 0) return;
  long long ix = first_offset(nn, ix0), iy = first_offset(nn, iy0);
  for (int i = 0; i < nn; i++, ix += ix0, iy += iy0) {
    REAL t = dx[ix];
    dx[ix] = dy[iy];
    dy[iy] = t;
  }
}

REAL my_ddot(int *n, REAL *dx, int *incx, REAL *dy, int *incy) {
  const int nn = *n, ix0 = *incx, iy0 = *incy;
  REAL sum = 0;
  if (nn <= 0) return sum;
  long long ix = first_offset(nn, ix0), iy = first_offset(nn, iy0);
  for (int i = 0; i < nn; i++, ix += ix0, iy += iy0) sum += dx[ix] * dy[iy];
  return sum;
}

void my_dload(int *n, REAL *da, REAL *dx, int *incx) {
  const int nn = *n, inc = *incx;
  if (nn <= 0) return;
  const REAL a = *da;
  if (inc == 1) {
    // n mod 7 single stores, then groups of seven.
    const int m = nn % 7;
    for (int i = 0; i < m; i++) dx[i] = a;
    for (int i = m; i < nn; i += 7) {
      dx[i] = a;
      dx[i + 1] = a;
      dx[i + 2] = a;
      dx[i + 3] = a;
      dx[i + 4] = a;
      dx[i + 5] = a;
      dx[i + 6] = a;
    }
    return;
  }
  long long ix = first_offset(nn, inc);
  for (int i = 0; i < nn; i++, ix += inc) dx[ix] = a;
}

int my_idamax(int *n, REAL *x, int *incx) {
  return extreme_magnitude(*n, x, *incx, [](REAL v, REAL best) { return v > best; });
}

int my_idamin(int *n, REAL *x, int *incx) {
  return extreme_magnitude(*n, x, *incx, [](REAL v, REAL best) { return v < best; });
}

REAL my_dnormi(int *n, REAL *x) {
  REAL hold = 0;
  for (int i = 0; i < *n; i++) {
    REAL v = std::fabs(x[i]);
    if (v > hold) hold = v;
  }
  return hold;
}

MYBOOL init_BLAS(void) {
  if (!mustinitBLAS) return FALSE;
  release_library();
  install_builtin();
  return TRUE;
}

MYBOOL load_BLAS(const char *libname) {
  release_library();
  install_builtin();
  if (libname == nullptr) return TRUE;

  std::string stdname(std::strlen(libname) + 8, '\0');
  void *lib = nullptr;
  if (so_stdname(&stdname[0], libname, static_cast<int>(stdname.size())))
    lib = dlopen(stdname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) lib = dlopen(libname, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return FALSE;

  BLAS_dscal_func dscal;
  BLAS_dcopy_func dcopy;
  BLAS_daxpy_func daxpy;
  BLAS_dswap_func dswap;
  BLAS_ddot_func ddot;
  BLAS_idamax_func idamax;
  BLAS_idamin_func idamin;
  bool complete = lookup(lib, "dscal", &dscal) && lookup(lib, "dcopy", &dcopy) &&
                  lookup(lib, "daxpy", &daxpy) && lookup(lib, "dswap", &dswap) &&
                  lookup(lib, "ddot", &ddot) && lookup(lib, "idamax", &idamax) &&
                  lookup(lib, "idamin", &idamin);
  if (!complete) {
    dlclose(lib);
    return FALSE;
  }
  hBLAS = lib;
  BLAS_dscal = dscal;
  BLAS_dcopy = dcopy;
  BLAS_daxpy = daxpy;
  BLAS_dswap = dswap;
  BLAS_ddot = ddot;
  BLAS_idamax = idamax;
  BLAS_idamin = idamin;
  return TRUE;
}

MYBOOL unload_BLAS(void) {
  release_library();
  install_builtin();
  return TRUE;
}

MYBOOL is_nativeBLAS(void) {
  return hBLAS == nullptr ? TRUE : FALSE;
}

namespace blas {

void dscal(int n, REAL da, REAL *dx, int incx) {
  BLAS_dscal(&n, &da, dx + 1, &incx);
}

void dcopy(int n, REAL *dx, int incx, REAL *dy, int incy) {
  BLAS_dcopy(&n, dx + 1, &incx, dy + 1, &incy);
}

void daxpy(int n, REAL da, REAL *dx, int incx, REAL *dy, int incy) {
  BLAS_daxpy(&n, &da, dx + 1, &incx, dy + 1, &incy);
}

void dswap(int n, REAL *dx, int incx, REAL *dy, int incy) {
  BLAS_dswap(&n, dx + 1, &incx, dy + 1, &incy);
}

REAL ddot(int n, REAL *dx, int incx, REAL *dy, int incy) {
  return BLAS_ddot(&n, dx + 1, &incx, dy + 1, &incy);
}

int idamax(int n, REAL *x, int incx) {
  return BLAS_idamax(&n, x + 1, &incx);
}

int idamin(int n, REAL *x, int incx) {
  return BLAS_idamin(&n, x + 1, &incx);
}

void dload(int n, REAL da, REAL *dx, int incx) {
  BLAS_dload(&n, &da, dx + 1, &incx);
}

REAL dnormi(int n, REAL *x) {
  return BLAS_dnormi(&n, x + 1);
}

}  // namespace blas
