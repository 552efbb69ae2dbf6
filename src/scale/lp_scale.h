// lp_scale.h - scaling of the model: conversions between the caller's units
// and the scaled internal units, choosing factors, applying and removing them.
//
// Factors live in lp->scalars over the combined index (capacity total_alloc + 1;
// null while scaling is not in force): entry 0 is the objective row factor r0,
// entry i (1..rows) the factor r_i of row i, entry rows + j the factor s_j of
// column j. Every factor is positive; factors computed here lie in
// [SCALE_MIN, SCALE_MAX]. While scaling is in force the model stores
//   r_i * a_ij * s_j  (matrix),   r0 * c_j * s_j  (objective),
//   r_i * b_i, r_i * range_i      (row values, combined index 0..rows),
//   l_j / s_j, u_j / s_j, sc_bound_j / s_j  (column values).
// Magnitudes >= lp->infinity are never scaled.
#pragma once

#include "model/lp_types.h"

constexpr REAL SCALE_MIN = 1.0e-10;  // clamp of computed factors
constexpr REAL SCALE_MAX = 1.0e10;

// ---------------------------------------------------------------------------
// Conversions of single values. `index` is a combined index: 0..rows a row
// (0 the objective), rows + j column j. Outside scaling the value is returned
// as it is (after the infinity rule for the two _value forms).
// ---------------------------------------------------------------------------
// Caller units -> stored units: rows multiply by r_i, columns divide by s_j;
// |value| >= infinity gives +-infinity.
REAL scaled_value(lpmodel *lp, REAL value, int index);
// Stored units -> caller units: the inverse of scaled_value.
REAL unscaled_value(lpmodel *lp, REAL value, int index);
// Coefficient of row rownr (0..rows) and column colnr (1..columns):
// scaled_mat = v * r_i * s_j, unscaled_mat = v / (r_i * s_j).
REAL scaled_mat(lpmodel *lp, REAL value, int rownr, int colnr);
REAL unscaled_mat(lpmodel *lp, REAL value, int rownr, int colnr);

// Vector forms over the combined index: entries first..last of `values`
// (values[k] belongs to combined index k) are converted in place.
void scaled_vector(lpmodel *lp, REAL *values, int first, int last);
void unscaled_vector(lpmodel *lp, REAL *values, int first, int last);
// Dense row forms: row[j] for j = 1..columns is a coefficient of row rownr
// (row 0: the objective), converted in place. Entry 0 is left alone.
void scaled_rowvector(lpmodel *lp, REAL *row, int rownr);
void unscaled_rowvector(lpmodel *lp, REAL *row, int rownr);
// Dense column forms: column[i] for i = 0..rows is the coefficient of row i in
// column colnr (entry 0 the objective), converted in place.
void scaled_colvector(lpmodel *lp, REAL *column, int colnr);
void unscaled_colvector(lpmodel *lp, REAL *column, int colnr);

// The factor of a combined index (1 when scaling is not in force).
REAL get_scalar(lpmodel *lp, int index);

// ---------------------------------------------------------------------------
// Choosing and applying factors. The scaling mode (lp->scalemode) holds the
// type in its low 3 bits (SCALE_EXTREME .. SCALE_CURTISREID) and the SCALE_
// mode bits above them; lp->scalelimit's integer part caps the number of
// statistical passes, its fractional part is their convergence threshold.
// ---------------------------------------------------------------------------
// Chooses factors for the whole model and applies them to the data. A model
// already scaled is rescaled only with SCALE_DYNUPDATE at the root of branch
// and bound; the new factors are then relative to the data as stored and are
// folded into `scalars` exactly as applied. Result: the achieved measure (0
// when nothing was done). When nothing measurable is achieved the data keep
// the factors they carry (none for a first scaling, which leaves the model
// unscaled, scalars released).
REAL auto_scale(lpmodel *lp);

// One pass of the statistical method (extreme, range, mean or geometric,
// optionally on logarithms or squares) over the stored data multiplied by the
// factors in `scalars`; the pass's changes (entries 0..total of scaledelta
// when given, else of a scratch vector) are folded into `scalars`. Creates
// `scalars` (all 1, scaling in force) when scaling is not in force. The data
// are not touched. Result: 1 - sqrt(g_r * g_c), the geometric means of the
// row and column changes (0 when nothing changed or the type is SCALE_NONE).
REAL scale(lpmodel *lp, REAL *scaledelta);
// Curtis-Reid least-squares factors folded into `scalars` (or written into
// scaledelta[0..total] as well, when given). FALSE when the matrix counts as
// well scaled (log measure below 0.1 per non-zero) and nothing was computed.
MYBOOL scaleCR(lpmodel *lp, REAL *scaledelta);
// Curtis-Reid log factors: FRowScale[0..rows] receives rho_i, FColScale[1..
// columns] gamma_j (entry 0 unused), minimising sum (ln|a_ij| - rho_i -
// gamma_j)^2 over the non-zeros, the objective counting as row 0, with the
// magnitudes as the passes see them (stored values times `scalars` when in
// force). With _Advanced the iteration starts from the factors already in
// the two vectors, else from the row means with gamma 0. Integer columns
// (without SCALE_INTEGERS) keep gamma 0; SCALE_ROWSONLY keeps every gamma 0,
// SCALE_COLSONLY every rho 0. Result: the number of iterations.
int CurtisReidScales(lpmodel *lp, MYBOOL _Advanced, REAL *FRowScale, REAL *FColScale);
// Sum over the non-zeros (objective included) of (ln|a_ij| - rho_i -
// gamma_j)^2; the log factors are taken from the two vectors (laid out as
// in CurtisReidScales) when _Advanced is set, else they count as 0.
REAL CurtisReidMeasure(lpmodel *lp, MYBOOL _Advanced, REAL *FRowScale, REAL *FColScale);
// Equilibration pass (SCALE_EQUILIBRATE, not for Curtis-Reid), power-of-two
// rounding (SCALE_POWER2) and application of the factors (scaledelta when
// given, else `scalars`) to the data. TRUE when both applications succeed.
MYBOOL finalize_scaling(lpmodel *lp, REAL *scaledelta);

// Multiply the stored data by row factors (entries 0..rows) or column
// factors (entries rows+1..total) of scaledelta, or of `scalars` when null.
// scale_rows does nothing with SCALE_COLSONLY, scale_columns nothing with
// SCALE_ROWSONLY. Both mark the basis for refactorisation.
MYBOOL scale_rows(lpmodel *lp, REAL *scaledelta);
MYBOOL scale_columns(lpmodel *lp, REAL *scaledelta);
// Fold changes into `scalars`: multiply (updateonly TRUE) or replace. FALSE,
// and nothing changed, when every change of that dimension lies within epsb
// of 1.
MYBOOL scale_updaterows(lpmodel *lp, REAL *scalechange, MYBOOL updateonly);
MYBOOL scale_updatecolumns(lpmodel *lp, REAL *scalechange, MYBOOL updateonly);

// Statistics of the passes. transform_for_scale turns *value into its
// magnitude, then its logarithm (SCALE_LOGARITHMIC) or square
// (SCALE_QUADRATIC); FALSE (reported at level 2) for a magnitude below the
// machine epsilon, which the statistics skip.
MYBOOL transform_for_scale(lpmodel *lp, REAL *value);
// SCALE_MEAN: *max accumulates the sum and *min the count; other types keep
// the maximum and the minimum.
void accumulate_for_scale(lpmodel *lp, REAL *min, REAL *max, REAL value);
// Factor from a line's statistics (itemcount values); clamped to
// [SCALE_MIN, SCALE_MAX]; 1 for an empty line.
REAL minmax_to_scale(lpmodel *lp, REAL min, REAL max, int itemcount);
// Power of two near a positive factor: 1 stays 1; f < 2 gives 2^-k with
// k = ceil(log2(2/f) - 0.5), f >= 2 gives 2^k with k = ceil(log2(f/2) - 0.5).
REAL roundPower2(REAL scale);

// Removes the column factors only (set_int of an integer column without
// SCALE_INTEGERS): data back to unscaled column units, every s_j = 1.
// Nothing happens unless columns are scaled.
MYBOOL unscale_columns(lpmodel *lp);
// Removes all scaling and releases `scalars`; nothing happens unless
// scaling is in force. The exported `unscale` calls it.
void undoscale(lpmodel *lp);
