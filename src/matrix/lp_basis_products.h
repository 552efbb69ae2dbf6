// lp_basis_products.h - refactorization of the basis, solves with the basis and products of rows of
// the basis inverse with the columns of [I A].
//
// The simplex works with the basis matrix B only through these routines and
// the factorization package's table (lp->bfp).
//
// Index spaces. Combined variable index 0..total: 0 the objective, 1..rows
// the slacks, rows + j column j. Basis positions 1..rows; basis_list[i] is
// the variable basic at position i. Row vectors are REAL[rows + 1] (entry 0
// the objective row); combined vectors REAL[total + 1]. Nonzero index lists
// are int vectors with the count in entry 0 and the (ascending) indices from
// entry 1; a combined list needs total + 1 entries.
//
// The basis column of a structural variable is its stored matrix column
// (internal form: sign-changed rows negated, scaled) with, while the
// objective row is part of the basis (obj_in_basis), the objective
// coefficient in force in row 0; a slack's column is the unit vector of its
// row. obtain_column multiplies the column by -1 for a variable resting at its
// upper bound (is_lower FALSE), so that fsolve of an entering variable gives
// the direction in which it moves away from its bound.
//
// Reduced costs are d_j = c_j - y a_j with y = c_B B^-1 (c the objective in
// force): negative d_j improves a variable at its lower bound, positive d_j
// one at its upper bound.
#pragma once

#include "model/lp_types.h"

// Rounding modes of the products (bit values).
constexpr int ROUND_ZEROS = 1;         // products below the tolerance become 0 when formed
constexpr int ROUND_RELATIVE = 2;      // drop entries below tolerance x largest magnitude
constexpr int ROUND_REDUCEDCOSTS = 4;  // reduced-cost mode (see prod_xA)

// Variable scan sets of the products' default target lists.
constexpr int SCAN_NONBASIC_ACTIVE = 99;  // slacks and columns, nonbasic, nonzero upper bound
constexpr int SCAN_NONBASIC_BLOCK = 107;  // the same restricted to the partial-pricing block
constexpr int SCAN_BASIC_ACTIVE = 83;     // slacks and columns, basic, nonzero upper bound
constexpr int SCAN_BASIC_BLOCK = 91;      // the same restricted to the partial-pricing block

// Refactorizes the current basis. shiftbounds is the mode handed to
// recompute_solution (0 shift the bounds, 1 already zero-based). Creates the
// factorization instance when there is none. TRUE when the basis was
// nonsingular. FALSE on a failed matrix validation (status stays as the
// validation left it, -5 for a storage error), a user abort, an allocation
// failure or when the package had to repair (or could not factorize) the
// basis; numeric trouble is reported through `status`.
MYBOOL invert(lpmodel *lp, MYBOOL shiftbounds, MYBOOL final);

// The package's plain solves B x = v (ftran) and y^T B = v^T (btran), in place
// on a row vector 0..rows.
void ftran(lpmodel *lp, REAL *rhsvector, int *nzidx);
void btran(lpmodel *lp, REAL *rhsvector, int *nzidx);

// B x = a for variable varin (varin > 0: the column is obtained first, signed
// by its bound; varin <= 0: pcol already holds the right-hand side), pcol[0]
// times ofscalar, solved in place in pcol[0..rows]. prepareupdate keeps the
// transformed column in the package for the coming basis update. TRUE.
MYBOOL fsolve(lpmodel *lp, int varin, REAL *pcol, int *nzidx, REAL roundzero, REAL ofscalar,
              MYBOOL prepareupdate);
// y^T B = e^T for basis position row_nr (row_nr >= 0: the vector is obtained
// first; row 0 with the objective outside the basis gives c_B, so that the
// solve yields the simplex multipliers), entry 0 times ofscalar, solved in
// place in rhsvector[0..rows]. row_nr < 0 solves the vector as given. TRUE.
MYBOOL bsolve(lpmodel *lp, int row_nr, REAL *rhsvector, int *nzidx, REAL roundzero, REAL ofscalar);

// output[j] = input . (column j of [I A]) for every variable j of coltarget
// (null: the nonbasic variables with a nonzero upper bound, restricted to the
// partial-pricing block in reduced-cost mode while partial pricing is on and
// PRICE_FULLSCAN is not set). input is a row vector 0..rows, optionally with
// its nonzero list nzinput (only the listed rows take part); output is a
// combined vector, cleared first when nzoutput is null (only its structural
// part when output is input). The objective row takes part while it is in the
// basis: column j then carries input[0] x ofscalar x c_j. In reduced-cost mode
// (ROUND_REDUCEDCOSTS) with the objective outside the basis the products are
// turned into reduced costs c_j - output[j]. Result: the number of nonzeros
// (also nzoutput[0]); -1 when the default target list cannot be built.
int prod_xA(lpmodel *lp, int *coltarget, REAL *input, int *nzinput, REAL roundzero, REAL ofscalar,
            REAL *output, int *nzoutput, int roundmode);
// prod_xA for two vectors in one pass, each in place: prow (the plain row,
// tolerance prowtol) and drow (always in reduced-cost mode, tolerance
// drowtol). Both hold their solved row vector in 0..rows on entry and are
// combined vectors. TRUE; FALSE when the default target list cannot be built.
MYBOOL prod_xA2(lpmodel *lp, int *coltarget, REAL *prow, REAL prowtol, int *nzprow, REAL *drow,
                REAL drowtol, int *nzdrow, REAL ofscalar, int roundmode);
// Row row_nr1 of B^-1 [I A] into vector1 and, when vector2 is given, row
// row_nr2 (row 0: the reduced costs) into vector2, with one solve of each.
// Both vectors are combined vectors. Result: that of the product (prod_xA's
// count, or prod_xA2's flag).
int bsolve_xA2(lpmodel *lp, int *coltarget, int row_nr1, REAL *vector1, REAL roundzero1,
               int *nzvector1, int row_nr2, REAL *vector2, REAL roundzero2, int *nzvector2,
               int roundmode);
// output[0..rows] += ofscalar x sum over the basic variables j of coltarget
// (null: the basic ones with a nonzero upper bound, partial block with
// partial pricing) of input[i] x (basis column of j), i the basis position of
// j: with the whole basis as target this is output += ofscalar x B input.
// Entries 1..rows below roundzero become 0. TRUE; FALSE when the default
// target list cannot be built.
MYBOOL prod_Ax(lpmodel *lp, int *coltarget, REAL *input, int *nzinput, REAL roundzero,
               REAL ofscalar, REAL *output, int *nzoutput, int roundmode);
// One step of iterative refinement of a forward (backward) solve of the row
// vector in place: solve, residual against B, correction. TRUE; FALSE when a
// work vector cannot be allocated (the vector is then solved once).
MYBOOL fimprove(lpmodel *lp, REAL *pcol, int *nzidx, REAL roundzero);
MYBOOL bimprove(lpmodel *lp, REAL *rhsvector, int *nzidx, REAL roundzero);

// Column of variable varin, signed +1 at its lower and -1 at its upper bound.
// Dense form (nzlist null): column[0..rows]. List form: values column[1..n]
// with their rows in nzlist[1..n], nzlist[0] = n. Variable 0 with the
// objective outside the basis gives the objective in force of the basic
// variables by basis position (dense, with their positions listed when
// nzlist is given). maxabs (may be null) receives the row (dense) or list
// position of the first entry of largest magnitude, -1 when none. Result:
// the number of nonzeros.
int obtain_column(lpmodel *lp, int varin, REAL *pcol, int *nzlist, int *maxabs);
// Column colnr of the matrix times mult, with the objective entry in row 0
// while the objective row is in the basis; forms and result as obtain_column.
int expand_column(lpmodel *lp, int colnr, REAL *column, int *nzlist, REAL mult, int *maxabs);
// A one-entry column of the given value at row rownr; forms as obtain_column. 1.
int singleton_column(lpmodel *lp, int row_nr, REAL *column, int *nzlist, REAL value, int *maxabs);
// Basis column j in the package's numbering (1..dimension; with the objective
// row in the basis position 1 is the objective's unit column) for loading a
// factorization: values bj[1..n], package row indices rn[1..n]. Result n.
int get_basiscolumn(lpmodel *lp, int j, int rn[], REAL bj[]);
// Without coltarget: crow[i] = objective in force of the variable basic at
// position i (0 for slacks), i = 1..rows, crow[0] = 0. With coltarget: for
// each listed variable j, crow[j] = c_j (0 for slacks) - crow[j]. Entries of
// magnitude above epsel are listed in colno (may be null). Result: their count.
int get_basisOF(lpmodel *lp, int *coltarget, REAL *crow, int *colno);
// The stored objective coefficient of column colnr is nonzero.
MYBOOL is_OF_nz(lpmodel *lp, int colnr);

// Packs the entries startpos..endpos of densevector with magnitude above
// epsilon: nzindex[0] = count and their indices from nzindex[1], nzvector
// (may be null) their values from nzvector[0]. FALSE for null vectors or
// startpos > endpos.
MYBOOL vec_compress(const REAL *densevector, int startpos, int endpos, REAL epsilon, REAL *nzvector,
                    int *nzindex);
// The inverse of vec_compress: writes the packed values into
// densevector[startpos..endpos] and zeroes the other entries of that range.
// TRUE; FALSE for null vectors or startpos > endpos.
MYBOOL vec_expand(const REAL *nzvector, const int *nzindex, REAL *densevector, int startpos,
                  int endpos);
