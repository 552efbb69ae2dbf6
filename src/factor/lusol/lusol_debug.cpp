// lusol_debug.cpp - diagnostic printouts of a LUSOL instance: the element file with the row and
// column arrays, and L0 as a dense matrix. Nothing in the library calls them.
#include <cstdio>
#include <memory>
#include <vector>

#include "factor/lusol/lusol.h"

namespace {

struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};

// Labelled blocks in the layout of the model's debug dump: the label on a line
// of its own, then the values, integers " %5d" twelve per line, reals " %18g"
// four per line, and a final newline when the last line is not full. Positions
// first..last of the 1-based vector; nothing but the label when it is absent.
void write_block(FILE *out, const char *label, const INT *v, int first, int last) {
  std::fprintf(out, "%s\n", label);
  if (v == nullptr) return;
  int k = 0;
  for (int i = first; i <= last; i++) {
    std::fprintf(out, " %5d", v[i]);
    if (++k % 12 == 0) std::fprintf(out, "\n");
  }
  if (k % 12 != 0) std::fprintf(out, "\n");
}

void write_block(FILE *out, const char *label, const REAL *v, int first, int last) {
  std::fprintf(out, "%s\n", label);
  if (v == nullptr) return;
  int k = 0;
  for (int i = first; i <= last; i++) {
    std::fprintf(out, " %18g", v[i]);
    if (++k % 4 == 0) std::fprintf(out, "\n");
  }
  if (k % 4 != 0) std::fprintf(out, "\n");
}

}  // namespace

// Writes the element file (1..lena) and the row (1..m) and column (1..n)
// arrays to `output`, or to a new file "LUSOL.dbg" when output is null (no
// output when that file cannot be created).
void LUSOL_dump(FILE *output, LUSOLstate *lu) {
  if (lu == nullptr) return;
  std::unique_ptr<FILE, FileCloser> own;
  if (output == nullptr) {
    own.reset(std::fopen("LUSOL.dbg", "w"));
    if (!own) return;
    output = own.get();
  }
  const int lena = lu->lena, m = lu->m, n = lu->n;
  write_block(output, "a", lu->a, 1, lena);
  write_block(output, "indc", lu->indc, 1, lena);
  write_block(output, "indr", lu->indr, 1, lena);
  write_block(output, "ip", lu->ip, 1, m);
  write_block(output, "iq", lu->iq, 1, n);
  write_block(output, "lenc", lu->lenc, 1, n);
  write_block(output, "lenr", lu->lenr, 1, m);
  write_block(output, "locc", lu->locc, 1, n);
  write_block(output, "locr", lu->locr, 1, m);
  write_block(output, "iploc", lu->iploc, 1, n);
  write_block(output, "iqloc", lu->iqloc, 1, m);
  write_block(output, "ipinv", lu->ipinv, 1, m);
  write_block(output, "iqinv", lu->iqinv, 1, n);
  std::fflush(output);
}

// Prints L0 to standard output as a dense m×m array, one line per row, each
// value "%10g". An L0 entry (row i, pivot row p, stored value a: v[i] += a·v[p]
// in L⁻¹v) goes to row ipinv[i] and column ipinv[p], so that the picture is
// strictly lower triangular in pivot order; the unit diagonal is not stored
// and shows as 0. Needs kept factors (nothing is printed otherwise).
void print_L0(LUSOLstate *lu) {
  if (lu == nullptr || lu->iparm.keep_factors == 0 || lu->a == nullptr) return;
  const int m = lu->m;
  if (m < 1) return;
  std::vector<REAL> dense(static_cast<size_t>(m) * m, 0.0);
  const int lenl0 = lu->iparm.l0_length;
  for (int l = lu->lena - lenl0 + 1; l <= lu->lena; l++) {
    const int i = lu->indc[l], p = lu->indr[l];
    if (i < 1 || i > m || p < 1 || p > m) continue;
    const int r = lu->ipinv[i], c = lu->ipinv[p];
    if (r < 1 || r > m || c < 1 || c > m) continue;
    dense[static_cast<size_t>(r - 1) * m + (c - 1)] += lu->a[l];
  }
  for (int r = 0; r < m; r++) {
    for (int c = 0; c < m; c++) std::printf("%10g", dense[static_cast<size_t>(r) * m + c]);
    std::printf("\n");
  }
  std::fflush(stdout);
}
