// lp_report_print.cpp - solve reports, model summaries, branch-and-bound trace lines, dump blocks
// and the Matrix Market matrix dump.
#include "model/lp_report_print.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_model.h"
#include "support/lp_utils.h"
#include "support/mmio.h"

namespace {

// The trace messages of debug_print hold at most this many characters
// including the terminator; longer messages are cut.
constexpr int TRACE_BUFFER_SIZE = 512;
// From this depth on the indentation is replaced by a marker.
constexpr int TRACE_MAX_INDENT = 50;

// Passing a null pointer to "%s" is undefined behaviour, so names and labels that may be null go
// through here before they are printed.
inline const char *name_or_empty(const char *name) {
  return name != nullptr ? name : "";
}

// Writes entries first..last through write_one, perline to a line, and ends a
// last line that is not full.
template <typename WriteOne>
void write_block(std::FILE *output, const char *label, bool with_label, int first, int last,
                 int perline, WriteOne write_one) {
  // An empty range, first > last, still writes the label but no line end after it, because k stays
  // 0.
  if (with_label) std::fprintf(output, "%s\n", name_or_empty(label));
  int k = 0;
  for (int i = first; i <= last; i++) {
    write_one(i);
    // k counts the entries written, not the index, so lines fill from `first` wherever it lies.
    // With first = 3, last = 9 and perline = 4, entries 3..6 make a full line and 7..9 are ended
    // by the check after the loop.
    if (++k % perline == 0) std::fputc('\n', output);
  }
  if (k % perline != 0) std::fputc('\n', output);
}

// Stored value of the model's matrix at (row, column), row 0 the objective;
// the matrix is read transposed in row-entry mode.
REAL stored_value(lpmodel *lp, int row, int column) {
  // The objective coefficients are kept in orig_obj, apart from the matrix, and a model without
  // that array reads as all zeros in row 0.
  if (row == 0) return lp->orig_obj != nullptr ? lp->orig_obj[column] : 0;
  sparsematrix *mat = lp->matrix;
  if (mat == nullptr) return 0;
  return mat->row_entry_mode ? mat_getitem(mat, column, row) : mat_getitem(mat, row, column);
}

// A value of the extended report: the sensitivity array entry when the array
// exists, else 0.
inline REAL entry_or_zero(const REAL *array, int i) {
  return array != nullptr ? array[i] : 0;
}

void report_extended_line(lpmodel *lp, const char *name, REAL a, REAL b, REAL c, REAL d) {
  const REAL eps = lp->epsb;
  // "%-25s" pads short names but does not cut long ones, so a name over 25 characters pushes its
  // values to the right of the headings.
  report(lp, NORMAL, "  %-25s %12g%12g%12g%12g\n", name, restoreINT(a, eps), restoreINT(b, eps),
         restoreINT(c, eps), restoreINT(d, eps));
}

// Title and header are passed as "%s" arguments, so a percent sign in them would be printed and
// not read as a conversion.
void report_extended_header(lpmodel *lp, const char *title, const char *header) {
  report(lp, NORMAL, " \n");
  report(lp, NORMAL, "%s", title);
  report(lp, NORMAL, " \n");
  report(lp, NORMAL, "%s", header);
  report(lp, NORMAL,
         "  --------------------------------------------------------------------------\n");
}

// Deleter for the unique_ptr in REPORT_mat_mmsave. It covers just the file opened there; the
// model's report stream is used through a plain pointer and stays open.
struct FileCloser {
  void operator()(std::FILE *f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

// Prints three tables of four values per line. Solution and dual arrays share the combined index:
// rows at 1..rows, column j at rows + j. The cost ranges cost_lower and cost_upper are indexed by
// column number alone, so the two kinds of index must not be mixed.
void REPORT_extended(lpmodel *lp) {
  if (lp == nullptr) return;
  const REAL inf = lp->infinity;
  const REAL *x = lp->incumbent;
  const int rows = lp->rows;

  report_extended_header(
      lp, "Primal objective:\n",
      "  Column name                      Value   Objective         Min         Max\n");
  for (int j = 1; j <= lp->columns; j++) {
    const REAL c = get_mat(lp, 0, j);
    // Without an incumbent the activity counts as 0, so the product c * value is 0 while the
    // coefficient itself is still shown.
    const REAL value = x != nullptr ? x[rows + j] : 0;
    report_extended_line(lp, name_or_empty(get_col_name(lp, j)), c, c * value,
                         entry_or_zero(lp->cost_lower, j), entry_or_zero(lp->cost_upper, j));
  }

  report_extended_header(
      lp, "Primal variables:\n",
      "  Column name                      Value       Slack         Min         Max\n");
  for (int j = 1; j <= lp->columns; j++) {
    REAL reduced = entry_or_zero(lp->duals, rows + j);
    // Caps the magnitude at the model's infinity and keeps the sign: with infinity 1e30, a reduced
    // cost of -5e30 is shown as -1e30.
    if (std::fabs(reduced) >= inf) reduced = reduced < 0 ? -inf : inf;
    report_extended_line(lp, name_or_empty(get_col_name(lp, j)), x != nullptr ? x[rows + j] : 0,
                         reduced, entry_or_zero(lp->dual_lower, rows + j),
                         entry_or_zero(lp->dual_upper, rows + j));
  }

  report_extended_header(
      lp, "Dual variables:\n",
      "  Row name                         Value       Slack         Min         Max\n");
  for (int i = 1; i <= rows; i++)
    report_extended_line(lp, name_or_empty(get_row_name(lp, i)), entry_or_zero(lp->duals, i),
                         x != nullptr ? x[i] : 0, entry_or_zero(lp->dual_lower, i),
                         entry_or_zero(lp->dual_upper, i));
  report(lp, NORMAL, " \n");
}

void REPORT_modelinfo(lpmodel *lp, MYBOOL doName, const char *datainfo) {
  if (lp == nullptr) return;
  if (doName) {
    report(lp, NORMAL, "\nModel name:  '%s' - run #%-5d\n", name_or_empty(get_lp_name(lp)),
           lp->solve_count);
    report(lp, NORMAL, "Objective:   %simize(%s)\n", is_maxim(lp) ? "Max" : "Min",
           name_or_empty(get_row_name(lp, 0)));
    report(lp, NORMAL, " \n");
  }
  if (datainfo != nullptr) report(lp, NORMAL, "%s\n", datainfo);
  report(lp, NORMAL, "Model size:  %7d constraints, %7d variables, %12d non-zeros.\n", lp->rows,
         lp->columns, get_nonzeros(lp));
  const int sos = SOS_count(lp), gub = GUB_count(lp);
  if (sos > 0 || gub > 0) {
    // Counts columns that carry the ISSOS flag, not set memberships. Two sets of three columns
    // with one column in common give 5 here, while the set count is 2. The bit test lets a column
    // carry other type flags as well.
    int members = 0;
    for (int j = 1; j <= lp->columns; j++)
      if (lp->var_type != nullptr && (lp->var_type[j] & ISSOS)) members++;
    report(lp, NORMAL, "Var-types:   %7d integer,     %7d semi-cont.,     %7d SOS.\n",
           lp->int_count, lp->sc_count, members);
  }
  report(lp, NORMAL, "Sets:                             %7d GUB,            %7d SOS.\n", gub, sos);
}

void REPORT_constraintinfo(lpmodel *lp, const char *datainfo) {
  if (lp == nullptr) return;
  // The table is sized on ROWCLASS_GUB being the highest class code; a class numbered above it
  // would be dropped by the range check below and never listed.
  constexpr int CLASS_COUNT = ROWCLASS_GUB + 1;
  int counts[CLASS_COUNT] = {0};
  for (int i = 1; i <= lp->rows; i++) {
    const int c = get_constr_class(lp, i);
    if (c >= 0 && c < CLASS_COUNT) counts[c]++;
  }
  if (datainfo != nullptr) report(lp, NORMAL, "%s\n", datainfo);
  for (int c = 0; c < CLASS_COUNT; c++)
    if (counts[c] > 0) report(lp, NORMAL, "%-15s %4d\n", get_str_constr_class(lp, c), counts[c]);
}

// Writes the prefix without a line end, so the caller's text continues on the same line. At depth
// 3 the prefix is " 3------> ".
void print_indent(lpmodel *lp) {
  if (lp == nullptr || !lp->bb_trace) return;
  // Sixteen characters hold any 32-bit level with its sign and terminator; the resize to the
  // length snprintf returns then removes the unused zero bytes, so the text appended later follows
  // the digits directly.
  std::string indent(16, '\0');
  indent.resize(std::snprintf(&indent[0], indent.size(), "%2d", lp->bb_level));
  if (lp->bb_level >= TRACE_MAX_INDENT) {
    indent += " *** too deep ***";
  } else {
    for (int i = 0; i < lp->bb_level; i++) indent += "--";
  }
  indent += "> ";
  report(lp, NEUTRAL, "%s", indent.c_str());
}

// The message is formatted here first because `report` takes a variable argument list and cannot
// be handed a va_list. Prefix and text are two `report` calls, so a log callback receives them as
// two separate messages.
void debug_print(lpmodel *lp, const char *format, ...) {
  if (lp == nullptr || !lp->bb_trace || format == nullptr) return;
  char text[TRACE_BUFFER_SIZE];
  va_list ap;
  va_start(ap, format);
  if (std::vsnprintf(text, sizeof(text), format, ap) < 0) text[0] = '\0';
  va_end(ap);
  print_indent(lp);
  report(lp, NEUTRAL, "%s", text);
}

// work_solution uses the combined index, so the columns start after the row entries, at rows + 1.
void debug_print_solution(lpmodel *lp) {
  if (lp == nullptr || !lp->bb_trace || lp->work_solution == nullptr) return;
  for (int j = 1; j <= lp->columns; j++) {
    print_indent(lp);
    report(lp, NEUTRAL, "%s %18.12g\n", name_or_empty(get_col_name(lp, j)),
           lp->work_solution[lp->rows + j]);
  }
}

void debug_print_bounds(lpmodel *lp, REAL *lowbo, REAL *upbo) {
  if (lp == nullptr || !lp->bb_trace || lowbo == nullptr || upbo == nullptr) return;
  for (int j = 1; j <= lp->columns; j++) {
    const int k = lp->rows + j;
    const char *name = name_or_empty(get_col_name(lp, j));
    // The comparison is exact, so bounds that differ by a rounding error print as two lines. A
    // column fixed at 0 is still shown, whereas one with bounds 0 and infinity prints nothing.
    if (lowbo[k] == upbo[k]) {
      report(lp, NEUTRAL, "%s = %18.12g\n", name, lowbo[k]);
      continue;
    }
    // A lower bound of minus infinity is non-zero, so a free column does get this line.
    if (lowbo[k] != 0) report(lp, NEUTRAL, "%s > %18.12g\n", name, lowbo[k]);
    if (upbo[k] < lp->infinity) report(lp, NEUTRAL, "%s < %18.12g\n", name, upbo[k]);
  }
}

void blockWriteINT(std::FILE *output, const char *label, const int *myvector, int first, int last,
                   MYBOOL asRaw) {
  if (output == nullptr) return;
  // A null vector turns into an empty range, so the lambda that reads the vector is never called.
  // The other vector writers use the same step.
  if (myvector == nullptr) last = first - 1;
  write_block(output, label, !asRaw, first, last, 12,
              [&](int i) { std::fprintf(output, " %5d", myvector[i]); });
}

void blockWriteREAL(std::FILE *output, const char *label, const REAL *myvector, int first,
                    int last) {
  if (output == nullptr) return;
  if (myvector == nullptr) last = first - 1;
  write_block(output, label, true, first, last, 4,
              [&](int i) { std::fprintf(output, " %18g", myvector[i]); });
}

void blockWriteLREAL(std::FILE *output, const char *label, const LREAL *myvector, int first,
                     int last) {
  if (output == nullptr) return;
  if (myvector == nullptr) last = first - 1;
  // "%g" expects a double, and LREAL may be a wider type, so the value is converted before it
  // enters the variable argument list.
  write_block(output, label, true, first, last, 4,
              [&](int i) { std::fprintf(output, " %18g", static_cast<double>(myvector[i])); });
}

void blockWriteBOOL(std::FILE *output, const char *label, const MYBOOL *myvector, int first,
                    int last, MYBOOL asRaw) {
  if (output == nullptr) return;
  if (myvector == nullptr) last = first - 1;
  // Here asRaw changes just the entry format and the number per line; the label is written either
  // way, unlike in blockWriteINT.
  if (asRaw)
    write_block(output, label, true, first, last, 36,
                [&](int i) { std::fprintf(output, " %1d", myvector[i]); });
  else
    write_block(output, label, true, first, last, 12,
                [&](int i) { std::fprintf(output, " %5s", myvector[i] ? "TRUE" : "FALSE"); });
}

void blockWriteAMAT(std::FILE *output, const char *label, lpmodel *lp, int first, int last) {
  if (output == nullptr || lp == nullptr) return;
  // The label is written once here, and write_block is then called per row with its label switched
  // off. Each call ends its own last line: ten columns give lines of 4, 4 and 2 values for a row.
  std::fprintf(output, "%s\n", name_or_empty(label));
  // Clamping keeps stored_value within rows 0..rows; a range wholly outside leaves only the label.
  if (first < 0) first = 0;
  if (last > lp->rows) last = lp->rows;
  for (int i = first; i <= last; i++)
    write_block(output, label, false, 1, lp->columns, 4,
                [&](int j) { std::fprintf(output, " %18g", stored_value(lp, i, j)); });
}

void blockWriteBMAT(std::FILE *output, const char *label, lpmodel *lp, int first, int last) {
  if (output == nullptr || lp == nullptr) return;
  std::fprintf(output, "%s\n", name_or_empty(label));
  // Without a basis the block consists of the label alone.
  if (lp->basis_list == nullptr) return;
  if (first < 0) first = 0;
  if (last > lp->rows) last = lp->rows;
  for (int i = first; i <= last; i++)
    write_block(output, label, false, 1, lp->rows, 4, [&](int k) {
      // With 3 rows, a basic variable 2 is the slack of row 2 and gives 1 in that row and 0 in the
      // others, row 0 included; variable 5 is structural column 2. An index outside 1..total
      // prints as 0.
      const int var = lp->basis_list[k];
      REAL value = 0;
      if (var >= 1 && var <= lp->rows)
        value = var == i ? 1 : 0;
      else if (var > lp->rows && var <= lp->total)
        value = stored_value(lp, i, var - lp->rows);
      std::fprintf(output, " %18g", value);
    });
}

MYBOOL REPORT_mat_mmsave(lpmodel *lp, const char *filename, const int *colndx, MYBOOL includeOF,
                         const char *infotext) {
  if (lp == nullptr) return FALSE;
  // The code below walks col_ends as columns of the model, which does not hold while the matrix is
  // stored transposed.
  if (lp->matrix == nullptr || lp->matrix->row_entry_mode) {
    report(lp, IMPORTANT, "REPORT_mat_mmsave: Cannot write the matrix while in row entry mode.\n");
    return FALSE;
  }
  const int n = colndx != nullptr ? colndx[0] : lp->columns;
  if (n < 0) {
    report(lp, IMPORTANT, "REPORT_mat_mmsave: Invalid column count %d\n", n);
    return FALSE;
  }
  // The variable of list position k (combined index).
  auto variable = [&](int k) { return colndx != nullptr ? colndx[k] : lp->rows + k; };
  // The whole list is checked before the file is opened, since mode "w" would already have emptied
  // an existing file by the time a bad index was found. Repeated indices are accepted, and each
  // becomes an output column of its own.
  for (int k = 1; k <= n; k++) {
    const int var = variable(k);
    if (var < 1 || var > lp->total) {
      report(lp, IMPORTANT, "REPORT_mat_mmsave: Index %d out of range\n", var);
      return FALSE;
    }
  }

  std::unique_ptr<std::FILE, FileCloser> opened;
  std::FILE *out = lp->output_stream;
  if (filename != nullptr) {
    opened.reset(std::fopen(filename, "w"));
    if (!opened) return FALSE;
    out = opened.get();
  }
  if (out == nullptr) return TRUE;  // no file named and no report stream

  const sparsematrix *mat = lp->matrix;
  // Matrix Market indices start at 1, so including the objective as row 0 moves every row up by
  // one: row 3 at list position 2 is written as "4 2 value".
  const int shift = includeOF ? 1 : 0;
  // Visits the nonzeros of list position k as (row, value), row 0 the objective.
  auto visit = [&](int k, auto &&emit) {
    const int var = variable(k);
    // A slack has no stored column, so its single unit entry is made up here.
    if (var <= lp->rows) {
      emit(var, 1.0);
      return;
    }
    const int j = var - lp->rows;
    // The objective is not among the elements visited below, so it is emitted separately, and a
    // zero coefficient is skipped to keep the output sparse. Without includeOF it must stay out,
    // as it would be written with row number 0.
    if (includeOF && lp->orig_obj != nullptr && lp->orig_obj[j] != 0) emit(0, lp->orig_obj[j]);
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++)
      if (mat->elem_row[pos] > 0) emit(mat->elem_row[pos], mat->elem_value[pos]);
  };
  // The size line comes before the entries and needs their number, so a first pass just counts.
  // Both passes go through `visit`, which keeps the count equal to the lines written; a new filter
  // belongs there and not in one pass.
  int nonzeros = 0;
  for (int k = 1; k <= n; k++) visit(k, [&](int, REAL) { nonzeros++; });

  // Comments belong between the banner and the size line.
  bool ok = mm_write_banner(out, mm_real_general_coordinate()) == MM_OK;
  if (infotext != nullptr) std::fprintf(out, "%%\n%% %s\n%%\n", infotext);
  ok = ok && mm_write_mtx_crd_size(out, lp->rows + shift, n, nonzeros) == MM_OK;
  for (int k = 1; k <= n; k++)
    visit(k, [&](int row, REAL value) { std::fprintf(out, "%d %d %g\n", row + shift, k, value); });
  std::fputs("% End of MatrixMarket file\n", out);
  // Flushing before the error check pushes buffered output out, so that a failed write, such as on
  // a full disk, shows up in ferror while the result can still report it.
  std::fflush(out);
  return ok && !std::ferror(out) ? TRUE : FALSE;
}
