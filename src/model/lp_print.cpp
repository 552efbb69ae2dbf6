// lp_print.cpp - the caller's printouts: model table, solution, constraints, duals, scale factors,
// tableau and the diagnostic dump.
//
// Every operation writes nothing when the model has no report stream
// (output_stream null). The value printouts write straight to the stream (not
// through `report`, so they do not depend on the verbosity) and flush it at
// the end. Names of any length are written whole: the fixed field widths are
// minimum widths, and nothing here formats into a fixed buffer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_bounds.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report_print.h"

namespace {

// Closes a file that a print operation opened itself; standard output and
// the model's report stream are never handed to it.
struct FileCloser {
  void operator()(std::FILE *f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

inline const char *name_or_empty(const char *name) {
  return name != nullptr ? name : "";
}

// Name of combined index i: the row name for 0..rows, else the column name.
const char *index_name(lpmodel *lp, int i) {
  return name_or_empty(i <= lp->rows ? get_row_name(lp, i) : get_col_name(lp, i - lp->rows));
}

// One entry of the value lists of print_solution and print_constraints:
// entries are separated by seven blanks, and every `columns`-th ends the line.
void write_value_entry(std::FILE *out, const char *name, REAL value, int *written, int columns) {
  std::fprintf(out, "%-20s %12g", name, value);
  ++*written;
  if (*written % columns != 0)
    std::fputs("       ", out);
  else
    std::fputc('\n', out);
}

// The print option's bit of value 2 leaves out values below the primal tolerance.
inline bool skip_small(const lpmodel *lp, REAL value) {
  return (lp->print_sol & AUTOMATIC) != 0 && std::fabs(value) < lp->epsb;
}

// The solver state print_tableau can read: a factorization that belongs to
// the current basis.
bool has_factorized_basis(const lpmodel *lp) {
  return lp->basis_valid && lp->invB != nullptr && lp->bfp != nullptr && lp->rows > 0 &&
         !is_action(lp->pending_actions, PENDING_REINVERT) && lp->basis_list != nullptr;
}

}  // namespace

extern "C" {

void print_str(lpmodel *lp, const char *str) {
  if (lp == nullptr || str == nullptr) return;
  // At the model's own verbosity the text always passes the level filter.
  report(lp, lp->verbosity, "%s", str);
}

void print_objective(lpmodel *lp) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  const REAL value = lp->incumbent != nullptr ? lp->incumbent[0] : 0;
  std::fprintf(lp->output_stream, "\nValue of objective function: %g\n", value);
  std::fflush(lp->output_stream);
}

void print_solution(lpmodel *lp, int columns) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  std::FILE *out = lp->output_stream;
  if (columns <= 0) columns = 2;
  std::fputs("\nActual values of the variables:\n", out);
  // Columns as the caller built them, before presolve removed any.
  const int orig_rows = get_Norig_rows(lp);
  const int orig_columns = get_Norig_columns(lp);
  int written = 0;
  for (int j = 1; j <= orig_columns; j++) {
    const REAL value = get_var_primalresult(lp, orig_rows + j);
    if (skip_small(lp, value)) continue;
    write_value_entry(out, name_or_empty(get_origcol_name(lp, j)), value, &written, columns);
  }
  std::fflush(out);
}

void print_constraints(lpmodel *lp, int columns) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  std::FILE *out = lp->output_stream;
  if (columns <= 0) columns = 2;
  std::fputs("\nActual values of the constraints:\n", out);
  int written = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const REAL value = lp->incumbent != nullptr ? lp->incumbent[i] : 0;
    if (skip_small(lp, value)) continue;
    write_value_entry(out, name_or_empty(get_row_name(lp, i)), value, &written, columns);
  }
  std::fflush(out);
}

void print_duals(lpmodel *lp) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  std::FILE *out = lp->output_stream;
  // Without a basis there are no results to rank; the getters would only
  // report that.
  if (!lp->basis_valid) {
    std::fflush(out);
    return;
  }
  REAL *cost_lower = nullptr, *cost_upper = nullptr, *limit_value = nullptr, *unused = nullptr;
  if (get_ptr_sensitivity_objex(lp, &cost_lower, &cost_upper, &limit_value, &unused)) {
    std::fputs("\nObjective function limits:\n", out);
    std::fputs("                                 From            Till       FromValue\n", out);
    for (int j = 1; j <= lp->columns; j++) {
      if (is_splitvar(lp, j)) continue;
      std::fprintf(out, "%-20s  %15.7g %15.7g %15.7g\n", name_or_empty(get_col_name(lp, j)),
                   cost_lower[j - 1], cost_upper[j - 1], limit_value[j - 1]);
    }
  }
  REAL *duals = nullptr, *dual_lower = nullptr, *dual_upper = nullptr;
  if (get_ptr_sensitivity_rhs(lp, &duals, &dual_lower, &dual_upper)) {
    std::fputs("\nDual values with from - till limits:\n", out);
    std::fputs("                           Dual value            From            Till\n", out);
    for (int i = 1; i <= lp->total; i++)
      std::fprintf(out, "%-20s  %15.7g %15.7g %15.7g\n", index_name(lp, i), duals[i - 1],
                   dual_lower[i - 1], dual_upper[i - 1]);
  }
  std::fflush(out);
}

void print_lp(lpmodel *lp) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  if (is_add_rowmode(lp)) {
    report(lp, IMPORTANT, "REPORT_lp: Cannot print lp while in row entry mode.\n");
    return;
  }
  std::FILE *out = lp->output_stream;
  const REAL inf = lp->infinity;
  std::fprintf(out, "Model name: %s\n", name_or_empty(get_lp_name(lp)));
  std::fputs("          ", out);
  for (int j = 1; j <= lp->columns; j++)
    std::fprintf(out, "%8s ", name_or_empty(get_col_name(lp, j)));
  std::fprintf(out, "\n%simize  ", is_maxim(lp) ? "Max" : "Min");
  for (int j = 1; j <= lp->columns; j++) std::fprintf(out, "%8g ", get_mat(lp, 0, j));

  for (int i = 1; i <= lp->rows; i++) {
    std::fprintf(out, "\n%-9s ", name_or_empty(get_row_name(lp, i)));
    for (int j = 1; j <= lp->columns; j++) std::fprintf(out, "%8g ", get_mat(lp, i, j));
    const bool ge = is_constr_type(lp, i, GE) != FALSE;
    const bool le = is_constr_type(lp, i, LE) != FALSE;
    std::fputs(ge ? ">= " : (le ? "<= " : " = "), out);
    std::fprintf(out, "%8g", get_rh(lp, i));
    if (ge) {
      const REAL upper = get_rh_upper(lp, i);
      if (upper < inf) std::fprintf(out, "  %s = %8g", "upbo", upper);
    } else if (le) {
      const REAL lower = get_rh_lower(lp, i);
      if (lower > -inf) std::fprintf(out, "  %s = %8g", "lowbo", lower);
    }
  }

  std::fputs("\nType      ", out);
  for (int j = 1; j <= lp->columns; j++) std::fputs(is_int(lp, j) ? "     Int " : "    Real ", out);
  std::fputs("\nupbo      ", out);
  for (int j = 1; j <= lp->columns; j++) {
    const REAL upper = get_upbo(lp, j);
    if (upper >= inf)
      std::fputs("     Inf ", out);
    else
      std::fprintf(out, "%8g ", upper);
  }
  std::fputs("\nlowbo     ", out);
  for (int j = 1; j <= lp->columns; j++) {
    const REAL lower = get_lowbo(lp, j);
    if (lower <= -inf)
      std::fputs("    -Inf ", out);
    else
      std::fprintf(out, "%8g ", lower);
  }
  std::fputc('\n', out);
  std::fflush(out);
}

void print_scales(lpmodel *lp) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  std::FILE *out = lp->output_stream;
  if (lp->scaling_used && lp->scalars != nullptr) {
    std::fputs("\nScale factors:\n", out);
    for (int i = 0; i <= lp->total; i++)
      std::fprintf(out, "%-20s scaled at %g\n", index_name(lp, i), lp->scalars[i]);
  }
  std::fflush(out);
}

// The current simplex tableau in the internal form (sign-changed rows
// negated, scaled): the basic variable of each basis position, then per
// position the row of B^-1 [I A] over every variable 1..total and the basic
// value. Without a factorization of the current basis only the basis list
// (when there is one) is written.
void print_tableau(lpmodel *lp) {
  if (lp == nullptr || lp->output_stream == nullptr) return;
  std::FILE *out = lp->output_stream;
  std::fprintf(out, "Tableau at iter %.0f:\n", static_cast<double>(get_total_iter(lp)));
  if (lp->basis_list == nullptr || lp->rows <= 0) {
    std::fflush(out);
    return;
  }
  std::fputs("Basic variables:", out);
  for (int i = 1; i <= lp->rows; i++) std::fprintf(out, " %d", lp->basis_list[i]);
  std::fputc('\n', out);
  if (!has_factorized_basis(lp)) {
    std::fputs("No factorization of the current basis.\n", out);
    std::fflush(out);
    return;
  }
  std::vector<int> every(static_cast<std::size_t>(lp->total) + 1);
  every[0] = lp->total;
  for (int k = 1; k <= lp->total; k++) every[k] = k;
  std::vector<REAL> row(static_cast<std::size_t>(lp->total) + 1);
  std::fprintf(out, "%-9s ", "");
  for (int k = 1; k <= lp->total; k++) std::fprintf(out, "%8s ", index_name(lp, k));
  std::fputs("     rhs\n", out);
  for (int i = 1; i <= lp->rows; i++) {
    std::fill(row.begin(), row.end(), 0.0);
    bsolve(lp, i, row.data(), nullptr, 0, 1.0);
    prod_xA(lp, every.data(), row.data(), nullptr, 0, 1.0, row.data(), nullptr, 0);
    std::fprintf(out, "%-9s ", index_name(lp, lp->basis_list[i]));
    for (int k = 1; k <= lp->total; k++) std::fprintf(out, "%8g ", row[k]);
    std::fprintf(out, "%8g\n", lp->rhs != nullptr ? static_cast<double>(lp->rhs[i]) : 0.0);
  }
  std::fflush(out);
}

MYBOOL print_debugdump(lpmodel *lp, const char *filename) {
  if (lp == nullptr) return FALSE;
  OwnedFile opened;
  std::FILE *out = lp->output_stream;
  if (filename != nullptr) {
    opened.reset(std::fopen(filename, "w"));
    if (!opened) return FALSE;
    out = opened.get();
  }
  if (out == nullptr) return TRUE;  // no file named and no report stream

  const bool has_bfp = lp->bfp != nullptr && lp->invB != nullptr;
  const int invB_nonzeros = has_bfp ? lp->bfp->bfp_nonzeros(lp, FALSE) : 0;
  const int eta_length = has_bfp ? lp->bfp->bfp_nonzeros(lp, TRUE) : 0;
  const int eta_memory = has_bfp ? lp->bfp->bfp_memallocated(lp) : 0;
  const char *engine = lp->bfp != nullptr ? lp->bfp->bfp_name() : "none";

  std::fputs("\nGENERAL INFORMATION\n-------------------\n\n", out);
  std::fprintf(out,
               "Model size:     %d rows (%d equalities, %d Lagrangean), %d columns (%d integers, "
               "%d SC, %d SOS, %d GUB)\n",
               lp->rows, lp->equalities, get_Lrows(lp), lp->columns, lp->int_count, lp->sc_count,
               SOS_count(lp), GUB_count(lp));
  std::fprintf(out, "Data size:      %d model non-zeros, %d invB non-zeros (engine is %s)\n",
               get_nonzeros(lp), invB_nonzeros, name_or_empty(engine));
  std::fprintf(out,
               "Internal sizes: %d rows allocated, %d columns allocated, %d columns used, %d eta "
               "length\n",
               lp->rows_alloc, lp->columns_alloc, lp->columns, eta_length);
  std::fprintf(out, "Memory use:     %d sparse matrix, %d eta\n",
               lp->matrix != nullptr ? lp->matrix->mat_alloc : 0, eta_memory);
  std::fprintf(out,
               "Parameters:     Maximize=%d, Names used=%d, Scalingmode=%d, Presolve=%d, "
               "SimplexPivot=%d\n",
               is_maxim(lp), lp->names_used, lp->scalemode, lp->do_presolve, lp->piv_strategy);
  std::fprintf(out,
               "Precision:      EpsValue=%g, EpsPrimal=%g, EpsDual=%g, EpsPivot=%g, "
               "EpsPerturb=%g\n",
               lp->epsel, lp->epsb, lp->epsd, lp->epspivot, lp->epsperturb);
  std::fprintf(out, "Stability:      AntiDegen=%d, Improvement=%d, Split variables at=%g\n",
               lp->anti_degen, lp->improve, lp->negrange);
  std::fprintf(out,
               "B&B settings:   BB pivot rule=%d, BB branching=%s, BB strategy=%d, Integer "
               "precision=%g, MIP gaps=%g,%g\n",
               lp->bb_rule, lp->bb_varbranch != nullptr ? "TRUE" : "FALSE", lp->bb_floorfirst,
               lp->epsint, lp->mip_absgap, lp->mip_relgap);

  std::fputs("\nCORE DATA\n---------\n\n", out);
  if (lp->matrix != nullptr)
    blockWriteINT(out, "Column starts", lp->matrix->col_ends, 0, lp->matrix->columns, FALSE);
  blockWriteINT(out, "row_type", lp->row_type, 0, lp->rows, FALSE);
  blockWriteREAL(out, "orig_rhs", lp->orig_rhs, 0, lp->rows);
  blockWriteREAL(out, "orig_lowbo", lp->orig_lowbo, 0, lp->total);
  blockWriteREAL(out, "orig_upbo", lp->orig_upbo, 0, lp->total);
  blockWriteINT(out, "row_type", lp->row_type, 0, lp->rows, FALSE);
  blockWriteBOOL(out, "var_type", lp->var_type, 0, lp->columns, TRUE);
  blockWriteAMAT(out, "A", lp, 0, lp->rows);

  if (get_total_iter(lp) > 0) {
    std::fputs("\nPROCESS DATA\n------------\n\n", out);
    blockWriteLREAL(out, "Active rhs", lp->rhs, 0, lp->rows);
    blockWriteINT(out, "Basic variables", lp->basis_list, 0, lp->rows, FALSE);
    blockWriteBOOL(out, "is_basic", lp->is_basic, 0, lp->total, TRUE);
    blockWriteREAL(out, "lowbo", lp->lowbo, 0, lp->total);
    blockWriteREAL(out, "upbo", lp->upbo, 0, lp->total);
    if (lp->scalars != nullptr) blockWriteREAL(out, "scalars", lp->scalars, 0, lp->total);
  }
  std::fflush(out);
  return std::ferror(out) ? FALSE : TRUE;
}

}  // extern "C"
