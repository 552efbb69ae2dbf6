// lp_matrix_detail.h - helpers shared by the matrix sources: model-side tests
// (changed-sign rows, maximisation), the scale factors, value rounding,
// checked capacity arithmetic and scratch buffers.
#pragma once

#include <climits>
#include <cmath>

#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "support/lp_utils.h"

namespace quoril_matrix {

// Message levels of report().
constexpr int MSG_SEVERE = 2;
constexpr int MSG_IMPORTANT = 3;
constexpr int MSG_FULL = 6;

// Pending-action bits set when a coefficient of the main matrix changes.
constexpr int MAT_PENDING_REBASE = 2;
constexpr int MAT_PENDING_RECOMPUTE = 4;
constexpr int MAT_PENDING_REINVERT = 16;

// The model's main matrix receives the internal-form treatment (sign, scale,
// objective row kept in orig_obj).
inline bool is_main(const sparsematrix *mat) {
  return mat->lp != nullptr && mat->lp->matrix == mat;
}

// Row stored with reversed sign: the low two bits of row_type equal
// ROWTYPE_GE. Row 0 is reversed exactly while maximising.
inline bool matrix_row_is_chsign(const lpmodel *lp, int rownr) {
  if (lp == nullptr || lp->row_type == nullptr || rownr < 0 || rownr > lp->rows) return false;
  return (lp->row_type[rownr] & ROWTYPE_CONSTRAINT) == ROWTYPE_CHSIGN;
}

// Negation that never produces -0.
inline REAL flip_sign(REAL value) {
  return value == 0 ? 0.0 : -value;
}
inline REAL apply_sign(bool chsign, REAL value) {
  return chsign ? flip_sign(value) : value;
}

// Scale factor r_row * s_col of a coefficient at model row `row` (0 the
// objective) and model column `col` while scaling is in force, else 1.
inline REAL matrix_scale_factor(const lpmodel *lp, int row, int col) {
  if (lp == nullptr || !lp->scaling_used || lp->scalars == nullptr) return 1.0;
  return lp->scalars[row] * lp->scalars[lp->rows + col];
}

inline REAL round_value(const sparsematrix *mat, REAL value) {
  return roundToPrecision(value, mat->zero_eps);
}

// Model row and column of a matrix position (the main matrix is transposed in
// row-entry mode).
inline void model_rowcol(const sparsematrix *mat, int matrow, int matcol, int *row, int *col) {
  if (mat->row_entry_mode) {
    *row = matcol;
    *col = matrow;
  } else {
    *row = matrow;
    *col = matcol;
  }
}

// A stored value turned into the caller's sign and units.
REAL caller_value(const sparsematrix *mat, int matrow, int matcol, REAL stored);

// Element capacity for `delta` more elements (64-bit request).
MYBOOL ensure_mat_space(sparsematrix *mat, long long delta);

// Sets elem_col of every stored element from col_ends.
void refresh_elem_col(sparsematrix *mat, int ncols);

// Rejects NaN and infinite input values.
bool values_finite(lpmodel *lp, const char *who, const REAL *values, int first, int last);

// Scratch array released at scope exit through the allocation helpers.
template <class T>
struct ScratchBuffer {
  lpmodel *lp;
  T *data = nullptr;
  explicit ScratchBuffer(lpmodel *owner) : lp(owner) {}
  ScratchBuffer(const ScratchBuffer &) = delete;
  ScratchBuffer &operator=(const ScratchBuffer &) = delete;
  ~ScratchBuffer() {
    if (data != nullptr) allocFREE(lp, &data);
  }
  T &operator[](int i) { return data[i]; }
};

MYBOOL scratch_alloc(ScratchBuffer<int> &buf, int count, bool clear);
MYBOOL scratch_alloc(ScratchBuffer<REAL> &buf, int count, bool clear);

// Sparse input sorted by index into idx[0..count-1] / val[0..count-1] (the
// caller's arrays stay untouched; equal indices keep their input order).
MYBOOL sort_sparse(lpmodel *lp, int count, const int *index, const REAL *value,
                   ScratchBuffer<int> &idx, ScratchBuffer<REAL> &val);

// Replaces the element block of column colnr by count stored entries (rows
// strictly increasing, values already in stored form). Used by the set
// operations and merging; the objective row of the main matrix is the
// caller's business.
MYBOOL replace_column_block(sparsematrix *mat, int colnr, int count, const int *rows,
                            const REAL *values);

// Binary search of row `row` in the block of column `col` (no range checks):
// its position, or -2 with *insertpos (if given) the first position whose row
// is greater, or the block end.
int column_search(const sparsematrix *mat, int col, int row, int *insertpos);

}  // namespace quoril_matrix
