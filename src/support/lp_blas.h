// lp_blas.h - dense vector kernels behind process-wide pointers, optionally taken from an external
// BLAS.
#pragma once

#include "model/lp_types.h"

// Kernel signatures of the reference BLAS: every argument by address, vectors
// addressed from their first element with an increment (a negative increment
// starts at the far end). Positions returned by idamax/idamin are 1-based.
typedef void (*BLAS_dscal_func)(int *n, REAL *da, REAL *dx, int *incx);
typedef void (*BLAS_dcopy_func)(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
typedef void (*BLAS_daxpy_func)(int *n, REAL *da, REAL *dx, int *incx, REAL *dy, int *incy);
typedef void (*BLAS_dswap_func)(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
typedef REAL (*BLAS_ddot_func)(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
typedef int (*BLAS_idamax_func)(int *n, REAL *x, int *incx);
typedef int (*BLAS_idamin_func)(int *n, REAL *x, int *incx);
typedef void (*BLAS_dload_func)(int *n, REAL *da, REAL *dx, int *incx);
typedef REAL (*BLAS_dnormi_func)(int *n, REAL *x);

// The kernels in use, shared by the whole process. Set by init_BLAS / load_BLAS /
// unload_BLAS only; callers use them from one thread.
extern BLAS_dscal_func BLAS_dscal;
extern BLAS_dcopy_func BLAS_dcopy;
extern BLAS_daxpy_func BLAS_daxpy;
extern BLAS_dswap_func BLAS_dswap;
extern BLAS_ddot_func BLAS_ddot;
extern BLAS_idamax_func BLAS_idamax;
extern BLAS_idamin_func BLAS_idamin;
extern BLAS_dload_func BLAS_dload;
extern BLAS_dnormi_func BLAS_dnormi;
extern void *hBLAS;          // handle of the loaded library, null when none
extern MYBOOL mustinitBLAS;  // TRUE until the pointers were first set

// Built-in kernels.
void my_dscal(int *n, REAL *da, REAL *dx, int *incx);
void my_dcopy(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
void my_daxpy(int *n, REAL *da, REAL *dx, int *incx, REAL *dy, int *incy);
void my_dswap(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
REAL my_ddot(int *n, REAL *dx, int *incx, REAL *dy, int *incy);
int my_idamax(int *n, REAL *x, int *incx);
int my_idamin(int *n, REAL *x, int *incx);
void my_dload(int *n, REAL *da, REAL *dx, int *incx);
REAL my_dnormi(int *n, REAL *x);

// Installs the built-in kernels the first time (releasing a loaded library); TRUE
// then, FALSE on every later call.
MYBOOL init_BLAS(void);
// Releases a loaded library, then: libname null installs the built-in kernels (TRUE);
// otherwise the library is loaded (libname through so_stdname, then as given) and
// its "dscal", "dcopy", "daxpy", "dswap", "ddot", "idamax", "idamin" installed;
// dload and dnormi stay built in. FALSE, with the built-in kernels back in place,
// when the library or one of the seven symbols is missing.
MYBOOL load_BLAS(const char *libname);
// Releases a loaded library and installs the built-in kernels; TRUE.
MYBOOL unload_BLAS(void);
// TRUE when no external library is loaded.
MYBOOL is_nativeBLAS(void);

// By-value forms over the current kernels. Vectors follow the library's 1-based
// convention: x[1] is the first element used (x points one before it), so
// blas::daxpy(n, a, x, 1, y, 1) updates y[1..n]. Kept in a namespace so that no
// symbol of the library can be bound in place of, or by, a host BLAS.
namespace blas {
void dscal(int n, REAL da, REAL *dx, int incx);
void dcopy(int n, REAL *dx, int incx, REAL *dy, int incy);
void daxpy(int n, REAL da, REAL *dx, int incx, REAL *dy, int incy);
void dswap(int n, REAL *dx, int incx, REAL *dy, int incy);
REAL ddot(int n, REAL *dx, int incx, REAL *dy, int incy);
int idamax(int n, REAL *x, int incx);
int idamin(int n, REAL *x, int incx);
void dload(int n, REAL da, REAL *dx, int incx);
REAL dnormi(int n, REAL *x);
}  // namespace blas
