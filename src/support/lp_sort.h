// lp_sort.h - insertion, heap and quick sorts, binary searches and small integer, text and clock
// helpers.
#pragma once

#include "model/lp_types.h"

// Comparison of two elements given by address: negative when current sorts before
// candidate, 0 when equal, positive after.
typedef int (*findCompare_func)(const void *current, const void *candidate);

// Compare the first char / int / REAL of each element: -1, 0 or 1.
int compareCHAR(const void *current, const void *candidate);
int compareINT(const void *current, const void *candidate);
int compareREAL(const void *current, const void *candidate);

// Stable insertion sorts of item[offset .. offset+size-1] by ascending weight (the
// weights move along). Result 0; with unique set the sort stops at the first element
// that meets an equal weight and returns its item (its value for sortREALByINT).
int sortByREAL(int *item, REAL *weight, int size, int offset, MYBOOL unique);
int sortByINT(int *item, int *weight, int size, int offset, MYBOOL unique);
REAL sortREALByINT(REAL *item, int *weight, int size, int offset, MYBOOL unique);

// Heapsort of the `count` records of `recsize` bytes at positions offset ..
// offset+count-1 of attributes (descending reverses the comparison). hpsortex
// moves tags[offset .. offset+count-1] along (plain hpsort when tags is null).
void hpsort(void *attributes, int count, int offset, int recsize, MYBOOL descending,
            findCompare_func findCompare);
void hpsortex(void *attributes, int count, int offset, int recsize, MYBOOL descending,
              findCompare_func findCompare, int *tags);

// Sort record of the quicksort family: a payload interpreted only by the caller's
// comparison function, which receives QSORTrec addresses.
union QSORTrec {
  struct {
    void *ptr;
    void *ptr2;
  } pvoid2;
  struct {
    void *ptr;
    int intval;
    int intpar1;
    int intpar2;
  } pvoidint3;
  struct {
    void *ptr;
    REAL realval;
  } pvoidreal;
  struct {
    REAL realval;
    REAL realpar;
  } realval2;
  struct {
    int intval;
    int intpar1;
    int intpar2;
    int intpar3;
  } intval4;
};

// Sorts a[0..count-1] ascending: quicksort on partitions longer than 5, then one
// insertion pass. TRUE; *nswaps (may be null) gets the number of exchanges and moves.
MYBOOL QS_execute(QSORTrec a[], int count, findCompare_func findCompare, int *nswaps);
// Quicksort phase on a[lo..hi], leaving partitions of at most 5 records; the exchange count.
int QS_sort(QSORTrec a[], int lo, int hi, findCompare_func findCompare);
// Insertion pass over a[lo..hi]; the move count.
int QS_finish(QSORTrec a[], int lo, int hi, findCompare_func findCompare);
void QS_swap(QSORTrec a[], int i, int j);
// Record-building helpers: each stores mydata as the record's pointer payload.
MYBOOL QS_addfirst(QSORTrec a[], void *mydata);                  // a[0]
MYBOOL QS_append(QSORTrec a[], int ipos, void *mydata);          // a[ipos]
void QS_replace(QSORTrec a[], int ipos, void *mydata);           // a[ipos]'s pointer only
void QS_insert(QSORTrec a[], int ipos, void *mydata, int epos);  // a[ipos..epos] move up by one
void QS_delete(QSORTrec a[], int ipos, int epos);                // a[ipos+1..epos] move down

// Position of target in the ascending attributes[offset .. offset+count-1]; when
// absent, minus the position before which it would be inserted (so insertion at
// position 0 also gives 0); -1 for an empty range.
int findIndex(int target, const int *attributes, int count, int offset);
// The same for records of recsize bytes ordered by findCompare(record, target)
// (descending reverses the comparison).
int findIndexEx(const void *target, const void *attributes, int count, int offset, int recsize,
                findCompare_func findCompare, MYBOOL descending);

// gcd(|a|, |b|) with (*c)·a + (*d)·b equal to it (c, d may be null); -1 when a or b is 0.
long long gcd(long long a, long long b, long long *c, long long *d);
// base^exponent (saturating at the long long range); a negative exponent divides 1
// by base in integer arithmetic (0 unless |base| is 1).
long long intpow(long long base, int exponent);
// Remainder of a / b with the sign of a; 0 for b == 0.
int mod(int a, int b);

// In-place ASCII case conversion; results are the argument (null stays null).
char *strtoup(char *s);
char *strtolo(char *s);
char *upcase(char *s);
// Copy source into dest converting case; dest.
char *strcpyup(char *dest, const char *source);
char *strcpylo(char *dest, const char *source);

// The platform's shared-library file name for descname, written to stdname (capacity
// buflen bytes): the directory part is kept, "lib" prefixed to the file part unless
// present, ".so" appended unless present. FALSE when it does not fit.
MYBOOL so_stdname(char *stdname, const char *descname, int buflen);

// Calendar time in whole seconds since the epoch.
REAL timeNow(void);

// Print x[1..n], or the upper triangle / the whole of the leading n x n block of a
// matrix stored by rows with leading dimension size (entry (i, j) at
// X[(i - 1) * size + j], 1-based), to standard output: modulo entries per line
// (5 when modulo <= 0), each " %2d:%12g" with its index, a line starting "\n%2d:%12g".
void printvec(int n, const REAL *x, int modulo);
void printmatUT(int size, int n, const REAL *U, int modulo);
void printmatSQ(int size, int n, const REAL *X, int modulo);
