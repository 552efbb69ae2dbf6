// lp_write.cpp - the LP-format writer: objective, rows, bounds, declarations and sets as LP text.
//
// The text must read back to the same model, so the writer follows the
// reader's rules rather than only its grammar:
//  - the reader numbers columns by first occurrence, so the objective names
//    (with a 0 coefficient where needed) every column that would otherwise
//    first appear out of order or not at all;
//  - a statement with one variable and no label is a bound, so every row with
//    fewer than two terms is labelled;
//  - the type of a double inequality comes from its left part, so a ranged
//    row is written as "rhs op terms op other-end" with the operator that
//    gives back the row's own type, and the other end is chosen so that the
//    reader's difference of the two ends is exactly the stored range;
//  - names that the scanner would not read back as the same name (a digit in
//    front, a keyword, a repeat, ...) are replaced for the whole dimension by
//    generated ones: "C%d" and "R%d" with the number of the item in the text;
//  - numbers are written with 12 significant digits when that is exact, else
//    with as many as it takes.
#include "io/lp/lp_write.h"

#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/gz_stream.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_bounds.h"
#include "model/lp_hash.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"

namespace quoril::lp {

namespace {

bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_namechar(int c) {
  return is_letter(c) || (c >= '0' && c <= '9') ||
         (c > 0 && std::strchr("_[]{}/.&#$%~'@^", c) != nullptr);
}

std::string lower_case(const std::string &s) {
  std::string t = s;
  for (char &c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// Words that the scanner takes as keywords where the writer puts names: at
// the start of a bound line (section keywords), before ":" (objective
// keywords) and after a sign (infinity).
bool is_reserved(const std::string &name) {
  static const char *const words[] = {"int",      "integer",  "sec",      "semi",    "semis",
                                      "min",      "minimise", "minimize", "max",     "maximise",
                                      "maximize", "inf",      "infinite", "infinity"};
  const std::string t = lower_case(name);
  for (const char *w : words)
    if (t == w) return true;
  if (t.compare(0, 3, "sos") == 0 && t.find_first_not_of("12", 3) == std::string::npos) return true;
  return false;
}

// Behind a sign, an infinity word followed by a digit or one of these
// characters reads as an infinite value: "+inf2" is not the column inf2.
bool reads_as_infinity(const std::string &name) {
  const std::string t = lower_case(name);
  for (const char *w : {"infinity", "infinite", "inf"}) {
    const size_t n = std::strlen(w);
    if (t.size() > n && t.compare(0, n, w) == 0 &&
        (std::isdigit(static_cast<unsigned char>(t[n])) ||
         std::strchr("$*+,-./:;<=>", t[n]) != nullptr))
      return true;
  }
  return false;
}

// The width of the range a ranged row is read back with: the reader takes
// the difference of the two ends it reads.
bool other_end_exact(double rhs, double other, double width) {
  return std::fabs(other - rhs) == width;
}

struct Writer {
  Writer(lpmodel *model, void *userhandle, lp_write_fn writefn)
      : lp(model), handle(userhandle), write(writefn) {}
  lpmodel *lp;
  void *handle;
  lp_write_fn write;
  bool ok = true;

  // The columns written (split halves left out), in index order, and the
  // position of each column among them (-1: not written).
  std::vector<int> cols;
  std::vector<int> rank;
  std::vector<std::string> colname;  // by column number
  std::vector<std::string> rowname;  // by row number (0 unused)
  bool own_rownames = false;         // rowname holds the model's names

  // Terms of rows 0..rows by row: positions start[i]..start[i + 1] - 1 of
  // tcol (column numbers, ascending) and tval (caller's values).
  std::vector<int> start, tcol;
  std::vector<REAL> tval;

  void put(std::string text) {
    if (ok && write(handle, &text[0]) == 0) ok = false;
  }
  void comment(const char *text, bool newline) {
    if (ok && write_lpcomment(handle, write, text, newline ? TRUE : FALSE) == 0) ok = false;
  }
  int terms(int row) const { return start[row + 1] - start[row]; }

  void collect_columns();
  void collect_names(bool isrow);
  void collect_terms();
  std::string row_terms(int row, int objective_prefix) const;
  int objective_prefix() const;
  bool has_bound_line(int j) const;
  bool check_writable();
  void write_rows();
  void write_bounds();
  void write_declarations(bool integers);
  void write_sets();
};

void Writer::collect_columns() {
  const int n = get_Ncolumns(lp);
  rank.assign(static_cast<size_t>(n) + 1, -1);
  cols.clear();
  for (int j = 1; j <= n; j++) {
    if (is_splitvar(lp, j)) continue;
    rank[static_cast<size_t>(j)] = static_cast<int>(cols.size());
    cols.push_back(j);
  }
}

// Names of one dimension: the model's when every one of them can be written
// and none repeats, else generated ones. An empty name counts as none.
void Writer::collect_names(bool isrow) {
  std::vector<std::string> &names = isrow ? rowname : colname;
  std::vector<int> items;
  if (isrow) {
    for (int i = 1; i <= get_Nrows(lp); i++) items.push_back(i);
  } else {
    items = cols;
  }
  names.assign(static_cast<size_t>(isrow ? get_Nrows(lp) : get_Ncolumns(lp)) + 1, std::string());
  std::unordered_set<std::string> seen;
  bool usable = true;
  for (size_t k = 0; k < items.size(); k++) {
    const int i = items[k];
    const char *n = isrow ? get_row_name(lp, i) : get_col_name(lp, i);
    std::string s = n != nullptr ? n : "";
    if (s.empty()) s = (isrow ? "R" : "C") + std::to_string(k + 1);
    if (!is_lp_name(s) || (!isrow && reads_as_infinity(s)) || !seen.insert(s).second)
      usable = false;
    names[static_cast<size_t>(i)] = std::move(s);
  }
  if (isrow) own_rownames = usable;
  if (usable) return;
  report(lp, NORMAL,
         "LP_writefile: %s names cannot all be written in LP format; generated names are used\n",
         isrow ? "Row" : "Column");
  for (size_t k = 0; k < items.size(); k++)
    names[static_cast<size_t>(items[k])] = (isrow ? "R" : "C") + std::to_string(k + 1);
}

void Writer::collect_terms() {
  const int rows = get_Nrows(lp);
  std::vector<REAL> v(static_cast<size_t>(rows) + 1);
  std::vector<int> r(static_cast<size_t>(rows) + 1);
  std::vector<int> count(static_cast<size_t>(rows) + 2, 0);
  for (int j : cols) {
    const int n = get_columnex(lp, j, v.data(), r.data());
    for (int k = 0; k < n; k++)
      if (v[static_cast<size_t>(k)] != 0) count[static_cast<size_t>(r[static_cast<size_t>(k)])]++;
  }
  start.assign(static_cast<size_t>(rows) + 2, 0);
  for (int i = 0; i <= rows; i++)
    start[static_cast<size_t>(i) + 1] =
        start[static_cast<size_t>(i)] + count[static_cast<size_t>(i)];
  tcol.assign(static_cast<size_t>(start[static_cast<size_t>(rows) + 1]), 0);
  tval.assign(tcol.size(), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int j : cols) {
    const int n = get_columnex(lp, j, v.data(), r.data());
    for (int k = 0; k < n; k++) {
      if (v[static_cast<size_t>(k)] == 0) continue;
      const size_t at = static_cast<size_t>(fill[static_cast<size_t>(r[static_cast<size_t>(k)])]++);
      tcol[at] = j;
      tval[at] = v[static_cast<size_t>(k)];
    }
  }
}

// A column appears in a bound line unless its bounds are the defaults [0, inf).
bool Writer::has_bound_line(int j) const {
  const REAL lower = get_lowbo(lp, j), upper = get_upbo(lp, j);
  return lower == upper || lower != 0 || upper < lp->infinity;
}

// How many of the first written columns the objective must name so that the
// reader numbers the columns as the model does: every column that the rest
// of the text would introduce out of order, or never mention before the
// declarations, is named there first (the objective lists its columns in
// order). The "0 name" of a row without terms introduces no column.
// Result: a count of positions in `cols`.
int Writer::objective_prefix() const {
  const int m = static_cast<int>(cols.size());
  std::vector<char> seen(static_cast<size_t>(m), 0);
  int prefix = 0;
  for (int k = start[0]; k < start[1]; k++)
    prefix = std::max(prefix, rank[static_cast<size_t>(tcol[static_cast<size_t>(k)])] + 1);
  int highest = -1;  // highest position met so far after the objective
  auto meet = [&](int pos) {
    if (seen[static_cast<size_t>(pos)]) return;
    seen[static_cast<size_t>(pos)] = 1;
    if (pos < highest) prefix = std::max(prefix, pos + 1);
    highest = std::max(highest, pos);
  };
  for (int i = 1; i <= get_Nrows(lp); i++) {
    for (int k = start[static_cast<size_t>(i)]; k < start[static_cast<size_t>(i) + 1]; k++)
      meet(rank[static_cast<size_t>(tcol[static_cast<size_t>(k)])]);
  }
  for (int pos = 0; pos < m; pos++)
    if (has_bound_line(cols[static_cast<size_t>(pos)])) meet(pos);
  for (int pos = 0; pos < m; pos++)
    if (!seen[static_cast<size_t>(pos)]) prefix = std::max(prefix, pos + 1);
  return prefix;
}

// "+3 x +y -2.5 z": coefficients 1 and -1 as a bare sign. For the objective,
// the first `objective_prefix` written columns all appear, those without a
// coefficient as "+0 x".
std::string Writer::row_terms(int row, int objective_prefix) const {
  std::string s;
  auto term = [&](int j, REAL value) {
    if (!s.empty()) s += ' ';
    if (value == 1)
      s += '+';
    else if (value == -1)
      s += '-';
    else
      s += lp_number(value, true) + ' ';
    s += colname[static_cast<size_t>(j)];
  };
  const int first = start[static_cast<size_t>(row)], last = start[static_cast<size_t>(row) + 1];
  if (row == 0 && objective_prefix > 0) {
    int k = first;
    for (int pos = 0; pos < objective_prefix; pos++) {
      const int j = cols[static_cast<size_t>(pos)];
      if (k < last && tcol[static_cast<size_t>(k)] == j)
        term(j, tval[static_cast<size_t>(k++)]);
      else
        term(j, 0);
    }
    for (; k < last; k++) term(tcol[static_cast<size_t>(k)], tval[static_cast<size_t>(k)]);
    return s;
  }
  for (int k = first; k < last; k++)
    term(tcol[static_cast<size_t>(k)], tval[static_cast<size_t>(k)]);
  return s;
}

std::string infinity_text(REAL value) {
  return value < 0 ? "-Inf" : "+Inf";
}

void Writer::write_rows() {
  const int rows = get_Nrows(lp);
  const REAL infinity = lp->infinity;
  for (int i = 1; i <= rows; i++) {
    std::string line;
    const bool own = lp->names_used && lp->use_row_names && lp->row_names != nullptr &&
                     lp->row_names[i] != nullptr && lp->row_names[i]->name != nullptr &&
                     lp->row_names[i]->name[0] != '\0';
    if ((own_rownames && own) || terms(i) < 2) line = rowname[static_cast<size_t>(i)] + ": ";

    const REAL rhs = get_rh(lp, i), width = get_rh_range(lp, i);
    // An inequality whose range has shrunk to nothing holds its row at the
    // right-hand side: it is written (and read back) as an equality.
    const bool equality = is_constr_type(lp, i, EQ) != FALSE || width == 0;
    const bool ge = is_constr_type(lp, i, GE) != FALSE;
    std::string body = row_terms(i, 0);
    // A row without terms still needs a variable to read back as a row. Its
    // zero coefficient is dropped by the reader, which creates no column for
    // it either: with no columns any name does.
    if (body.empty())
      body = "0 " + (cols.empty() ? std::string("x") : colname[static_cast<size_t>(cols[0])]);

    if (!equality && width != 0 && width < infinity) {
      // Ranged: the right-hand side in front with the operator that gives
      // back the row's type (rhs <= terms for GE, rhs >= terms for LE).
      const char *op = ge ? " <= " : " >= ";
      if (std::fabs(rhs) >= infinity) {
        line += infinity_text(rhs) + op;
      } else {
        line += lp_number(rhs, true) + op;
      }
      line += body + op;
      if (std::fabs(rhs) >= infinity) {
        line += lp_number(ge ? rhs + width : rhs - width, false);
      } else {
        const double toward = ge ? HUGE_VAL : -HUGE_VAL;
        double other = ge ? rhs + width : rhs - width;
        for (int step = 0; step < 8 && !other_end_exact(rhs, other, width); step++)
          other = std::nextafter(other, std::fabs(other - rhs) < width ? toward : -toward);
        if (!other_end_exact(rhs, other, width)) other = ge ? rhs + width : rhs - width;
        line += lp_number(other, false);
      }
      line += ";\n";
      put(line);
      continue;
    }
    line += body;
    line += equality ? " =" : ge ? " >=" : " <=";
    if (std::fabs(rhs + infinity) < 1)
      line += " -Inf;\n";
    else if (std::fabs(rhs - infinity) < 1)
      line += " +Inf;\n";
    else
      line += " " + lp_number(rhs, false) + ";\n";
    put(line);
  }
}

void Writer::write_bounds() {
  const REAL infinity = lp->infinity;
  bool first = true;
  for (int j : cols) {
    const REAL lower = get_lowbo(lp, j), upper = get_upbo(lp, j);
    const std::string &name = colname[static_cast<size_t>(j)];
    std::string line;
    if (lower == upper) {
      line = name + " = " + lp_number(upper, false) + ";\n";
    } else if (lower != 0 && upper < infinity) {
      line = (lower <= -infinity ? std::string("-Inf") : lp_number(lower, false)) + " <= " + name +
             " <= " + lp_number(upper, false) + ";\n";
    } else if (lower != 0) {
      if (lower <= -infinity || lower >= infinity)
        line = name + " >= " + infinity_text(lower) + ";\n";
      else
        line = name + " >= " + lp_number(lower, false) + ";\n";
    } else if (upper < infinity) {
      line = name + " <= " + lp_number(upper, false) + ";\n";
    } else {
      continue;
    }
    if (first) comment("Variable bounds", true);
    first = false;
    put(line);
  }
}

void Writer::write_declarations(bool integers) {
  std::string line;
  for (int j : cols) {
    if (!(integers ? is_int(lp, j) : is_semicont(lp, j))) continue;
    line += line.empty() ? (integers ? "int " : "sec ") : ",";
    line += colname[static_cast<size_t>(j)];
  }
  if (line.empty()) return;
  comment(integers ? "Integer definitions" : "Semi-continuous variables", true);
  put(line + ";\n");
}

void Writer::write_sets() {
  if (lp->SOS == nullptr || lp->SOS->set_count == 0) return;
  comment("SOS definitions", true);
  for (int k = 1; k <= lp->SOS->set_count; k++) {
    const SOSrec *set = lp->SOS->sets[k - 1];
    std::string name = set->name != nullptr ? set->name : "";
    if (name.empty())
      name = "SOS";
    else if (!is_lp_name(name))
      name = "SOS" + std::to_string(k);
    std::string line = "SOS\n" + name;
    // A set without members is declared by its name alone ("name::").
    line += set->members[0] > 0 ? ": " : "::";
    for (int m = 1; m <= set->members[0]; m++) {
      if (m > 1) line += ",";
      const int col = std::abs(set->members[m]);
      line += colname[static_cast<size_t>(col)];
      // The reader gives a member without a weight its position.
      if (set->weights[m] != m) line += ":" + lp_number(set->weights[m], false);
    }
    // ... and a set without a priority its number in the file.
    line += " <= " + std::to_string(set->type);
    if (set->priority != k) line += ":" + std::to_string(set->priority);
    put(line + ";\n");
  }
}

// What the reader cannot take back: SOS weights and priorities are unsigned
// numbers in LP text, and bounds are only ever tightened, so a column whose
// lower bound lies above its upper bound fails the read (except with a lower
// bound of 0, which the reader does not state).
bool Writer::check_writable() {
  for (int k = 0; lp->SOS != nullptr && k < lp->SOS->set_count; k++) {
    const SOSrec *set = lp->SOS->sets[k];
    bool negative = set->priority < 0;
    for (int m = 1; m <= set->members[0]; m++)
      if (set->weights[m] < 0) negative = true;
    if (negative) {
      report(lp, IMPORTANT,
             "LP_writefile: SOS set %d has a negative weight or priority, which LP format "
             "cannot hold\n",
             k + 1);
      return false;
    }
    if (set->type < 1) {
      report(lp, IMPORTANT, "LP_writefile: SOS type %d cannot be written\n", set->type);
      return false;
    }
  }
  for (int j : cols) {
    const REAL lower = get_lowbo(lp, j), upper = get_upbo(lp, j);
    if (lower != 0 && lower > upper) {
      report(lp, IMPORTANT,
             "LP_writefile: Column %d has its lower bound above its upper bound, which LP format "
             "cannot hold\n",
             j);
      return false;
    }
  }
  return true;
}

bool write_model(Writer &w) {
  lpmodel *lp = w.lp;
  w.collect_columns();
  if (!w.check_writable()) return false;
  w.collect_names(false);
  w.collect_names(true);
  w.collect_terms();

  // The model name is a comment; "*/" inside it would end the comment early.
  const char *name = get_lp_name(lp);
  const bool named = name != nullptr && name[0] != '\0';
  if (named) w.comment(name, false);
  w.comment("Objective function", named);
  std::string objective = is_maxim(lp) ? "max: " : "min: ";
  objective += w.row_terms(0, w.objective_prefix());
  const REAL constant = get_rh(lp, 0);
  if (constant != 0) objective += " " + lp_number(constant, true);
  w.put(objective + ";\n");

  if (get_Nrows(lp) > 0) {
    w.comment("Constraints", true);
    w.write_rows();
  }
  w.write_bounds();
  w.write_declarations(true);
  w.write_declarations(false);
  w.write_sets();
  if (!w.ok) report(lp, IMPORTANT, "LP_writefile: Writing the LP file failed\n");
  return w.ok;
}

// The checks of every entry point.
bool writable(lpmodel *lp) {
  if (is_add_rowmode(lp)) {
    report(lp, IMPORTANT, "LP_writefile: Cannot write to LP file while in row entry mode.\n");
    return false;
  }
  if (lp->matrix == nullptr || !mat_validate(lp->matrix)) {
    report(lp, IMPORTANT, "LP_writefile: Could not validate the data matrix.\n");
    return false;
  }
  return true;
}

MYBOOL guarded_write(lpmodel *lp, void *handle, lp_write_fn write) {
  try {
    return lp_write_model(lp, handle, write);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "LP_writefile: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

using quoril::io::gz_write_text;
using quoril::io::is_gz_name;

}  // namespace

bool is_lp_name(const std::string &name) {
  if (name.empty() || !is_letter(static_cast<unsigned char>(name[0]))) return false;
  size_t k = 1;
  while (k < name.size() && is_namechar(static_cast<unsigned char>(name[k]))) k++;
  if (k < name.size()) {
    // Only a closing bracket part may follow: "<", name characters, ">".
    if (name[k] != '<' || name.back() != '>' || name.size() - k < 3) return false;
    for (size_t i = k + 1; i + 1 < name.size(); i++)
      if (!is_namechar(static_cast<unsigned char>(name[i]))) return false;
  }
  return !is_reserved(name);
}

std::string lp_number(double x, bool sign) {
  x += 0.0;  // -0 becomes +0
  char buf[64];
  std::snprintf(buf, sizeof buf, sign ? "%+.*g" : "%.*g", 12, x);
  if (!std::isfinite(x) || std::strtod(buf, nullptr) == x) return buf;
  for (int precision = 13; precision <= 17; precision++) {
    std::snprintf(buf, sizeof buf, sign ? "%+.*g" : "%.*g", precision, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  return buf;
}

int write_lpcomment(void *handle, lp_write_fn write, const char *text, MYBOOL newline) {
  std::string t = text != nullptr ? text : "";
  for (size_t at = t.find("*/"); at != std::string::npos; at = t.find("*/", at + 2))
    t.replace(at, 2, "* /");
  std::string line = std::string(newline ? "\n" : "") + "/* " + t + " */\n";
  return write(handle, &line[0]);
}

MYBOOL write_lprow(lpmodel *lp, int rownr, void *handle, lp_write_fn write) {
  if (lp == nullptr || write == nullptr) return FALSE;
  if (rownr < 0 || rownr > get_Nrows(lp)) {
    report(lp, IMPORTANT, "write_lprow: Row %d out of range\n", rownr);
    return FALSE;
  }
  try {
    Writer w{lp, handle, write};
    w.collect_columns();
    w.collect_names(false);
    w.collect_terms();
    std::string text = w.row_terms(rownr, 0);
    if (text.empty()) return FALSE;
    w.put(text);
    return w.ok ? TRUE : FALSE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "write_lprow: Out of memory\n");
    return FALSE;
  }
}

MYBOOL lp_write_model(lpmodel *lp, void *handle, lp_write_fn write) {
  Writer w{lp, handle, write};
  return write_model(w) ? TRUE : FALSE;
}

int lp_write_stream(void *handle, char *text) {
  return std::fputs(text, static_cast<FILE *>(handle)) >= 0;
}

}  // namespace quoril::lp

using namespace quoril::lp;

extern "C" {

MYBOOL write_lpex(lpmodel *lp, void *userhandle,
                  int (*write_modeldata)(void *userhandle, char *buf)) {
  if (lp == nullptr || write_modeldata == nullptr) return FALSE;
  if (!writable(lp)) return FALSE;
  return guarded_write(lp, userhandle, write_modeldata);
}

MYBOOL LP_writehandle(lpmodel *lp, FILE *output) {
  // The caller's stream is only written to: it does not become the model's
  // report stream, since the caller may close it as soon as this returns.
  if (lp == nullptr || output == nullptr) return FALSE;
  if (!writable(lp)) return FALSE;
  const MYBOOL ok = guarded_write(lp, output, lp_write_stream);
  return (ok && std::fflush(output) == 0) ? TRUE : FALSE;
}

MYBOOL LP_writefile(lpmodel *lp, const char *filename) {
  if (lp == nullptr || filename == nullptr) return FALSE;
  if (!writable(lp)) return FALSE;
  if (is_gz_name(filename)) {
    gzFile gz = gzopen(filename, "wb");
    if (gz == nullptr) return FALSE;
    const MYBOOL ok = guarded_write(lp, gz, gz_write_text);
    return (gzclose(gz) == Z_OK && ok) ? TRUE : FALSE;
  }
  FILE *fp = std::fopen(filename, "w");
  if (fp == nullptr) return FALSE;
  const MYBOOL ok = guarded_write(lp, fp, lp_write_stream);
  return (std::fclose(fp) == 0 && ok) ? TRUE : FALSE;
}

MYBOOL write_lp(lpmodel *lp, const char *filename) {
  return LP_writefile(lp, filename);
}

MYBOOL write_LP(lpmodel *lp, FILE *output) {
  return LP_writehandle(lp, output);
}

}  // extern "C"
