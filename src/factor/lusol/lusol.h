// lusol.h - the sparse LU package: P·A·Q = L·U by Markowitz search with threshold pivoting.
//
// Index base: every vector of the package is 1-based; element 0 exists and holds no
// item, so an array for k items has k+1 elements. Counts and indices are INT, values REAL.
//
// What the factors are (after LU1FAC with keep_factors = 1, inform 0 or 1):
//   * P·A·Q = L·U. Position k = 1..rank of ip / iq names the k-th pivot row / column;
//     positions rank+1.. hold the rows / columns that found no pivot. ipinv / iqinv
//     are the inverse permutations.
//   * L is unit lower triangular, held as a product of column transformations,
//     L⁻¹ = E_t ··· E_1. A transformation entry with row i, pivot row p and value a
//     means v[i] += a·v[p] (a is the negated multiplier −a(i,j)/pivot).
//     L0 (the factorization's part) occupies the last l0_length positions of the
//     element file: column k = 1..l0_columns (pivot order, only columns with at least
//     one multiplier) has lenc[k] entries, stored from position lena downward, column
//     1 highest; for each entry the row is in indc, the pivot row in indr, the value
//     in a. Column replacements append single-entry transformations below L0 (the
//     oldest highest); positions lena−l_length+1 .. lena−l0_length hold them.
//   * U is stored by rows: row ip[k] (k ≤ rank) starts at locr[ip[k]], has
//     lenr[ip[k]] entries, its diagonal (the entry in column iq[k]) first; column
//     indices in indr, values in a. Rows are packed from position 1 in pivot order;
//     the U row file ends at u_file_end. U is upper triangular in the pivot order.
//     Rows without a pivot have lenr = 0.
//   * locc is all zero; free space lies between u_file_end and lena − l_length and
//     has indc = indr = 0.
//
// With keep_factors = 0 only the rank, the permutations and diag_u (the diagonal of
// U by column) are produced.
#pragma once

#include <cstdio>

#include "model/lp_types.h"

constexpr const char *LUSOL_VERSION_TEXT = "LUSOL v2.2.1.0";

// Result codes (`inform`); LUSOL_informstr gives their texts.
constexpr int LUSOL_RANKLOSS = -1;
constexpr int LUSOL_LUSUCCESS = 0;
constexpr int LUSOL_LUSINGULAR = 1;
constexpr int LUSOL_LUUNSTABLE = 2;
constexpr int LUSOL_ADIMERR = 3;
constexpr int LUSOL_ADUPLICATE = 4;
constexpr int LUSOL_ANEEDMEM = 7;
constexpr int LUSOL_FATALERR = 8;
constexpr int LUSOL_NOPIVOT = 9;
constexpr int LUSOL_NOMEMLEFT = 10;

// Pivoting models (`pivotmodel`).
constexpr int LUSOL_PIVMOD_TPP = 0;  // threshold partial: multipliers bounded by fac_tol
constexpr int LUSOL_PIVMOD_TRP = 1;  // threshold rook: the pivot dominates its row and column
constexpr int LUSOL_PIVMOD_TCP = 2;  // threshold complete: the pivot dominates the active matrix
constexpr int LUSOL_PIVMOD_TSP = 3;  // threshold symmetric: diagonal pivots only

// Bits of `accel_flags`.
constexpr int LUSOL_AUTOORDER = 2;      // build the optional copies only when sparse enough
constexpr int LUSOL_ACCELERATE_L0 = 4;  // build L0 by rows for the transposed solve
constexpr int LUSOL_ACCELERATE_U = 8;   // build U by columns for the forward solve

// Old-column and new-column modes of LU8RPC.
constexpr int LUSOL_UPDATE_OLDEMPTY = 0;     // column jrep has no entries in U
constexpr int LUSOL_UPDATE_OLDNONEMPTY = 1;  // column jrep is removed from U first
constexpr int LUSOL_UPDATE_NEWEMPTY = 0;     // the new column is zero
constexpr int LUSOL_UPDATE_NEWNONEMPTY = 1;  // v holds the new column a
constexpr int LUSOL_UPDATE_USEPREPARED = 2;  // v holds L⁻¹a already (or col_spare does)

// LU6SOL modes.
constexpr int LUSOL_SOLVE_Lv_v = 1;   // v := L⁻¹v
constexpr int LUSOL_SOLVE_Ltv_v = 2;  // v := L⁻ᵀv
constexpr int LUSOL_SOLVE_Uw_v = 3;   // w := U⁻¹v
constexpr int LUSOL_SOLVE_Utv_w = 4;  // v := U⁻ᵀw
constexpr int LUSOL_SOLVE_Aw_v = 5;   // A·w = v
constexpr int LUSOL_SOLVE_Atv_w = 6;  // Aᵀ·v = w
constexpr int LUSOL_SOLVE_Av_v = 7;   // L0 with division by diag(U), then L⁻ᵀ
constexpr int LUSOL_SOLVE_Atv_v = 8;  // as 7, dividing by |diag(U)|

// Integer parameters and statistics, in the order of the package's integer vector.
// msg_tag .. sing_capacity are parameters that survive factorizations; inform ..
// l0_rows are rewritten by each factorization (update_count, ftran_count and
// btran_count restart at 0).
struct LUSOLintparms {
  INT msg_tag;         // stored only, never read by the package
  INT print_level;     // < 0 errors suppressed; >= 10 statistics; >= 50 phase/pivot trace
  INT search_limit;    // Markowitz search: columns examined once a candidate exists
  INT storage_factor;  // loading keeps lena >= storage_factor × entries
  INT update_cap;      // stored only
  INT pivotmodel;      // LUSOL_PIVMOD_*
  INT accel_flags;     // LUSOL_AUTOORDER | LUSOL_ACCELERATE_L0 | LUSOL_ACCELERATE_U
  INT keep_factors;    // 1 keep L and U; 0 rank and diag_u only
  INT sing_capacity;   // capacity of sing_list
  INT inform;          // result code of the last operation
  INT nsing;           // singular columns found
  INT last_singular;   // most recently recorded singular column
  INT min_length;      // lena the last factorization needed or suggests
  INT update_count;    // column replacements since the last factorization
  INT rank;            // rank found by the factorization (kept current by updates)
  INT left_spars2;     // active columns when the second sparse phase began
  INT left_dense;      // active columns when the dense phase began
  INT min_diag_col;    // column with the smallest diagonal of U
  INT l0_columns;      // nontrivial columns of L0
  INT l0_length;       // nonzeros of L0
  INT u0_length;       // nonzeros of U at factorization time
  INT l_length;        // nonzeros of L now (L0 plus update transformations)
  INT u_length;        // nonzeros of U now
  INT u_file_end;      // last position used by the U row file (0 without kept factors)
  INT compressions;    // element-file compressions during the last factorization
  INT merit_sum;       // sum of the Markowitz merits of all pivots (saturates at INT_MAX)
  INT utri_count;      // pivots of the column-singleton phase
  INT ltri_count;      // pivots of the row-singleton phase
  INT ftran_count;     // forward solves since the last factorization
  INT btran_count;     // backward solves since the last factorization
  INT l0_rows;         // nonempty rows of L0 (set when a row-wise copy is considered)
};

// Real parameters and statistics, in the order of the package's real vector.
struct LUSOLrealparms {
  REAL copy_ratio;       // density limit for the optional L0/U0 copies
  REAL fac_tol;          // multiplier bound during factorization (used as >= 1.0001)
  REAL upd_tol;          // multiplier bound during column replacements
  REAL drop_tol;         // magnitudes <= drop_tol count as zero
  REAL sing_tol;         // absolute tolerance on diagonals of U (rank check)
  REAL sing_tol_rel;     // relative tolerance on diagonals of U (rank check)
  REAL compress_factor;  // a file is compressed once its end passes this × its live length
  REAL density1;         // active density where the search narrows to columns only
  REAL density2;         // active density where the dense phase starts
  REAL tie_ratio;        // TPP/TCP tie-break limit
  REAL Amax;             // largest magnitude in A
  REAL max_L;            // largest multiplier in L
  REAL max_U;            // largest magnitude in U
  REAL DUmax;            // largest diagonal of U
  REAL DUmin;            // smallest diagonal of U
  REAL max_active;       // largest magnitude met in the active submatrices (TCP only)
  REAL growth;           // TPP: max_U/(Amax+1e-20); others: max_active/(Amax+1e-20)
  REAL solve_resid;      // residual beyond the rank of the last U or Uᵀ solve
};

// Compact sparse matrix for the optional copies: list k (1..dim) occupies positions
// start[k-1] .. start[k]-1 (start[0] = 1) of value / col_index / row_index;
// nonempty_order[1..] lists the nonempty lists in pivot order.
struct LUSOLmat {
  REAL *value;          // [nz+1]
  INT *start;           // [dim+1]
  INT *col_index;       // [nz+1]
  INT *row_index;       // [nz+1]
  INT *nonempty_order;  // [dim+1]
};

struct LUSOLstate;
struct LUSOLfadwork;  // working state of one LU1FAD run
typedef void (*LUSOLlogfunc)(LUSOLstate *lu, void *loghandle, char *text);

// One factorization instance. See the top of this file for the layout of the
// factors; during LU1FAC the element file holds, from the front, the active
// submatrix by columns (a, indc; column j at locc[j], lenc[j] entries, the largest
// magnitude first once maxima are established) and, as indices only, by rows
// (indr; row i at locr[i], lenr[i] entries); free slots carry index 0; the factors
// grow downward from the end of the file.
struct LUSOLstate {
  FILE *outstream;        // may be null
  LUSOLlogfunc writelog;  // may be null
  void *loghandle;        // given back to writelog

  LUSOLintparms iparm;
  LUSOLrealparms rparm;

  // Element file, positions 1..lena of indc (row indices), indr (column indices), a.
  INT lena;
  INT nzcount;  // loaded entries 1..nzcount
  INT *indc;
  INT *indr;
  REAL *a;

  // Row arrays, each [m_capacity+1], used size m.
  INT m_capacity;
  INT m;
  INT *lenr;      // row lengths
  INT *ip;        // row permutation (pivot order)
  INT *iqloc;     // iqloc[k]: first position in iq of the columns of length k (1..m)
  INT *ipinv;     // inverse of ip
  INT *locr;      // start of each row
  REAL *row_max;  // TRP: largest magnitude in each active row

  // Column arrays, each [n_capacity+1], used size n. col_work and col_spare are sized
  // max(m_capacity, n_capacity)+1 because the solves also keep row vectors in them.
  INT n_capacity;
  INT n;
  INT *lenc;        // column lengths; after factorization the L0 column lengths
  INT *iq;          // column permutation (pivot order)
  INT *iploc;       // iploc[k]: first position in ip of the rows of length k (1..n)
  INT *iqinv;       // inverse of iq
  INT *locc;        // start of each column; all zero after factorization
  REAL *col_work;   // slack marks (TRP/TCP), column maxima of U in the rank check, solve work
  REAL *col_spare;  // L⁻¹a of the last prepared forward solve
  REAL *heap_val;   // TCP only: heap keys
  INT *heap_col;    // TCP only: heap items (columns)
  INT *heap_pos;    // TCP only: heap position of each column
  REAL *diag_u;     // keep_factors = 0 only: diagonal of U by column

  INT *sing_list;  // singular columns; element 0 holds the count; capacity sing_capacity

  LUSOLmat *l0_rowwise;  // optional L0 by rows
  LUSOLmat *u0_colwise;  // optional U0 by columns

  INT expand_count;   // successful element-file expansions
  INT replace_count;  // column replacements since creation

  LUSOLfadwork *fad_work;  // buffers of the elimination, kept for the next one (or null)
};

// ---- lifecycle, loading, parameters, texts (lusol.cpp) ----

// A zeroed record with the defaults of both parameter tables; no arrays. pivotmodel
// >= -1 is stored (values outside 0..3 become TPP). Null when memory runs out.
LUSOLstate *LUSOL_create(FILE *outstream, int msg_tag, int pivotmodel, int update_cap);
// Sizes the element file and the row and column arrays (columns = 0 also releases
// the singular-column list) and sets the used sizes m = init_r, n = init_c, against
// which LUSOL_loadColumn checks indices. FALSE at the first failed allocation.
MYBOOL LUSOL_sizeto(LUSOLstate *lu, int init_r, int init_c, int init_a);
// Each sets the capacity; a negative size grows by max(step, -size) (step 10000 for
// the element file, 1000 for rows and columns). New parts are zero. FALSE when
// memory runs out (the old arrays stay valid).
MYBOOL LUSOL_realloc_a(LUSOLstate *lu, int newsize);
MYBOOL LUSOL_realloc_r(LUSOLstate *lu, int newsize);
MYBOOL LUSOL_realloc_c(LUSOLstate *lu, int newsize);
// Grows the element file during factorization by about *delta_lena (at most a factor
// 1.33) and moves positions *right_shift..old lena up; on success *delta_lena is the
// real growth and *right_shift has moved with the data. FALSE when no growth is
// possible.
MYBOOL LUSOL_expand_a(LUSOLstate *lu, int *delta_lena, int *right_shift);
// nzcount = 0; unless nzonly, all arrays are zero-filled too.
void LUSOL_clear(LUSOLstate *lu, MYBOOL nzonly);
// Loads entries 1..nzcount of the 1-based arrays. Triplet form: jA[k] is the column
// of entry k; otherwise jA[j] is one past the last entry of column j (jA[0] unused,
// columns 1..). m and n become the largest indices seen (the arrays grow to cover
// them); indices below 1 are stored as given and rejected by LUSOL_factorize with
// LUSOL_ADIMERR. FALSE when memory runs out.
MYBOOL LUSOL_assign(LUSOLstate *lu, const INT iA[], const INT jA[], const REAL Aij[], int nzcount,
                    MYBOOL istriplet);
// Appends entries offset+1..offset+nzcount of iA / Aij as column jA (exact zeros and
// entries outside 1..m × 1..n are skipped, the latter with a message). The number
// added, or -1 when the file cannot grow.
int LUSOL_loadColumn(LUSOLstate *lu, const INT iA[], int jA, const REAL Aij[], int nzcount,
                     int offset);
// Factorizes the loaded entries; the inform of LU1FAC.
int LUSOL_factorize(LUSOLstate *lu);
// Releases everything, the record included (null is ignored).
void LUSOL_free(LUSOLstate *lu);

// ---- recent factorizations (lusol_memo.cpp) ----
// Up to `capacity` factorizations remembered under their inputs (the loaded
// entries in order, m, n, lena and the parameter parts of both tables). Null
// when capacity < 1 or memory runs out.
struct LUSOLmemo;
LUSOLmemo *LUSOL_memoCreate(int capacity);
void LUSOL_memoFree(LUSOLmemo *memo);
// Drops every remembered factorization.
void LUSOL_memoForget(LUSOLmemo *memo);
// Factorizations put back so far.
long long LUSOL_memoRecalls(const LUSOLmemo *memo);
// As LUSOL_factorize, with the same state afterwards; when the inputs equal
// those of a remembered factorization its result is put back instead of
// computed. A null memo factorizes plainly.
int LUSOL_factorizeMemo(LUSOLstate *lu, LUSOLmemo *memo);

void LUSOL_setpivotmodel(LUSOLstate *lu, int pivotmodel, int initlevel);
// 0 nothing left to tighten, 1 thresholds tightened, 2 switched to TRP.
int LUSOL_tightenpivot(LUSOLstate *lu);
const char *LUSOL_pivotLabel(LUSOLstate *lu);
// Text of a result code; codes outside -1..10 are replaced by the stored inform.
const char *LUSOL_informstr(LUSOLstate *lu, int inform);
void LUSOL_report(LUSOLstate *lu, int msglevel, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void LUSOL_timer(LUSOLstate *lu, int timerid, const char *text);
// Fraction of V[1..m] with nonzero magnitude.
REAL LUSOL_vecdensity(LUSOLstate *lu, const REAL V[]);

// Records singular column singcol; FALSE (inform = LUSOL_NOMEMLEFT) when the list
// cannot grow.
MYBOOL LUSOL_addSingularity(LUSOLstate *lu, int singcol, int *inform);
// k = 0: nsing; 1..nsing: the k-th singular column; otherwise -1.
int LUSOL_getSingularity(LUSOLstate *lu, int singitem);
// ip[iqinv[singcol]]: the row paired with column singcol in the pivot order.
int LUSOL_findSingularityPosition(LUSOLstate *lu, int singcol);

// All five arrays or none: null when any allocation fails.
LUSOLmat *LUSOL_matcreate(int dim, int nz);
// Frees the arrays and the record; clears *mat.
void LUSOL_matfree(LUSOLmat **mat);

// ---- ordering and storage helpers (lusol_storage.cpp) ----

// Validates every index, drops entries with magnitude <= smallv, counts lenr/lenc.
// inform 3 (lerr = offending position) on a bad index, nothing counted then.
void LU1OR1(LUSOLstate *lu, REAL smallv, REAL *amax, int *nelem, int *lerr, int *inform);
// Sorts entries 1..nelem into column order in place; locc[j] = start of column j.
void LU1OR2(LUSOLstate *lu);
// Duplicate check; inform 4 and lerr = position of the repeat.
void LU1OR3(LUSOLstate *lu, int *lerr, int *inform);
// Builds the row file (column indices in indr, starts in locr) from the column file.
void LU1OR4(LUSOLstate *lu);
// Counting sort of items 1..n by len (empty first): iperm, loc[k] = first position of
// length-k items (k = 1..maxlen), inv = inverse of iperm.
void LU1PQ1(LUSOLstate *lu, int m, int n, const int len[], int iperm[], int loc[], int inv[]);
// Items ind[1..nzpiv] had lengths lenold[1..nzpiv] (by list position) and now have
// lennew[item]: each is moved between length blocks of ix. *nzchng = Σ(new − old).
void LU1PQ2(LUSOLstate *lu, int nzpiv, int *nzchng, const int ind[], const int lenold[],
            const int lennew[], int ixloc[], int ix[], int ixinv[]);
// Stable partition of iperm[1..n]: items with len != 0 first; *nrank = their count.
void LU1PQ3(LUSOLstate *lu, int n, const int len[], int iperm[], int *nrank);
// Compresses a file of n lists (ind, len, loc; values a when reals) ending at *ltop;
// lists with len <= 0 keep their loc unless len = 0. Increments compressions.
void LU1REC(LUSOLstate *lu, int n, MYBOOL reals, int *ltop, int ind[], int len[], int loc[]);
// col_work[j] = 1 for columns of length 1 with an entry of magnitude exactly 1, else 0.
void LU1SLK(LUSOLstate *lu);
// Moves the largest-magnitude entry of each column ix[k1..k2] to its head.
void LU1MXC(LUSOLstate *lu, int k1, int k2, const int ix[]);
// amaxr[i] = largest magnitude of row ix[k], k = k1..k2.
void LU1MXR(LUSOLstate *lu, int k1, int k2, const int ix[], REAL amaxr[]);

// ---- pivot searches (lusol_pivot.cpp) ----
// On return ibest/jbest give the pivot (0 when none qualifies) and mbest its merit
// (-1 when none). maxmn = max(m, n).
void LU1MAR(LUSOLstate *lu, int maxmn, MYBOOL tcp, REAL aijtol, REAL ltol, int maxcol, int maxrow,
            int *ibest, int *jbest, long long *mbest);
void LU1MRP(LUSOLstate *lu, int maxmn, REAL ltol, int maxcol, int maxrow, int *ibest, int *jbest,
            long long *mbest, const REAL amaxr[]);
void LU1MSP(LUSOLstate *lu, int maxmn, REAL ltol, int maxcol, int *ibest, int *jbest,
            long long *mbest);
void LU1MCP(LUSOLstate *lu, REAL aijtol, int *ibest, int *jbest, long long *mbest, int hlen,
            const REAL ha[], const int hj[]);

// ---- sparse elimination (lusol_elim.cpp) ----
void LU1FAD(LUSOLstate *lu, int *inform);
// Releases the buffers LU1FAD keeps with the record.
void LU1FAD_free(LUSOLstate *lu);
void LU1GAU(LUSOLstate *lu, LUSOLfadwork *fw, int *inform);
void LU1PEN(LUSOLstate *lu, LUSOLfadwork *fw, int *inform);

// ---- dense phase (lusol_dense.cpp) ----
// Factorizes the rows ip[base+1..m] × columns iq[base+1..n] that are left after the
// sparse phase (base = pivots taken so far), with their entries in the column file.
// The factors go below *lu_top (kept factors) or into diag_u; *npiv = pivots taken.
void LU1FUL(LUSOLstate *lu, int base, int *lu_top, int *lenl, int *lenu, int *npiv, int *inform);
// Dense kernels on the column-major block d (1-based, d[i + (j-1)*lda], i = 1..m,
// j = 1..n). Row k is exchanged with ipvt[k]; columns found singular (pivot
// magnitude <= small) are moved to the end together with iq[iqbase+...]; *nsing
// counts them. The multipliers left below the diagonal are negated (−l/pivot).
void LU1DPP(LUSOLstate *lu, REAL d[], int lda, int m, int n, REAL small, int *nsing, int ipvt[],
            int iq[], int iqbase);
void LU1DCP(LUSOLstate *lu, REAL d[], int lda, int m, int n, REAL small, int *nsing, int ipvt[],
            int iq[], int iqbase);

// ---- driver and rank check (lusol_factor.cpp) ----
void LU1FAC(LUSOLstate *lu, int *inform);
// mode 1: rank check after LU1FAC (see the record). lena2 = file end to scan for max_L.
void LU6CHK(LUSOLstate *lu, int mode, int lena2, int *inform);

// ---- heap (lusol_heap.cpp) ----
// Max-heap on keys ha[1..n] with items hj[] and positions hk[item]; hops counts moves.
void HUP(REAL ha[], int hj[], int hk[], int k, int *hops);
void HDOWN(REAL ha[], int hj[], int hk[], int n, int k, int *hops);
void HINSERT(REAL ha[], int hj[], int hk[], int n, REAL v, int jv, int *hops);
void HCHANGE(REAL ha[], int hj[], int hk[], int n, int k, REAL v, int jv, int *hops);
void HDELETE(REAL ha[], int hj[], int hk[], int *n, int k, int *hops);
void HBUILD(REAL ha[], int hj[], int hk[], int n, int *hops);

// ---- solves (lusol_solve.cpp) ----
// v is indexed by rows (1..m), w by columns (1..n); both need max(m,n)+1 entries.
// nzidx is not used (may be null).
void LU6SOL(LUSOLstate *lu, int mode, REAL v[], REAL w[], int nzidx[], int *inform);
void LU6L(LUSOLstate *lu, int *inform, REAL v[], int nzidx[]);
void LU6LT(LUSOLstate *lu, int *inform, REAL v[], int nzidx[]);
void LU6U(LUSOLstate *lu, int *inform, REAL v[], REAL w[], int nzidx[]);
void LU6UT(LUSOLstate *lu, int *inform, REAL v[], REAL w[], int nzidx[]);
void LU6LD(LUSOLstate *lu, int *inform, int mode, REAL v[], int nzidx[]);
void LU6L0T_v(LUSOLstate *lu, LUSOLmat *mat, REAL v[], int nzidx[], int *inform);
void LU6U0_v(LUSOLstate *lu, LUSOLmat *mat, REAL v[], REAL w[], int nzidx[], int *inform);
MYBOOL LU1L0(LUSOLstate *lu, LUSOLmat **mat, int *inform);
MYBOOL LU1U0(LUSOLstate *lu, LUSOLmat **mat, int *inform);
// A·x = b: b[1..m] in, x[1..n] out in b. prepareupdate keeps L⁻¹b in col_spare.
int LUSOL_ftran(LUSOLstate *lu, REAL b[], int nzidx[], MYBOOL prepareupdate);
// Aᵀ·x = b: b[1..n] in, x[1..m] out in b.
int LUSOL_btran(LUSOLstate *lu, REAL b[], int nzidx[]);
void LUSOL_dump(FILE *output, LUSOLstate *lu);
void print_L0(LUSOLstate *lu);

// ---- updates (lusol_update.cpp) ----
void LU7ADD(LUSOLstate *lu, int jadd, const REAL v[], int lenl, int *lenu, int *lrow, int nrank,
            int *inform, int *klast, REAL *vnorm);
void LU7CYC(LUSOLstate *lu, int kfirst, int klast, int ix[]);
void LU7ELM(LUSOLstate *lu, int jelm, REAL v[], int *lenl, int *lrow, int nrank, int *inform,
            REAL *diag);
void LU7FOR(LUSOLstate *lu, int kfirst, int klast, int *lenl, int *lenu, int *lrow, int *inform,
            REAL *diag);
void LU7RNK(LUSOLstate *lu, int jsing, int *lenu, int *lrow, int *nrank, int *inform, REAL *diag);
void LU7ZAP(LUSOLstate *lu, int jzap, int *kzap, int *lenu, int *lrow, int nrank);
// Replaces column jrep (1..n). mode1: LUSOL_UPDATE_OLD*; mode2: LUSOL_UPDATE_NEW* or
// LUSOL_UPDATE_USEPREPARED. v (rows 1..m) holds a or L⁻¹a (overwritten); w unused.
void LU8RPC(LUSOLstate *lu, int mode1, int mode2, int jrep, REAL v[], REAL w[], int *inform,
            REAL *diag, REAL *vnorm);
// Replaces column jrep by the dense column a[1..m] (overwritten by L⁻¹a); the inform.
int LUSOL_replaceColumn(LUSOLstate *lu, int jrep, REAL a[]);
