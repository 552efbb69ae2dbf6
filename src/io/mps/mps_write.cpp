// mps_write.cpp - the MPS writer (fixed and free form): files that read back to the same model.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/gz_stream.h"
#include "io/mps/lp_mps.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "support/lp_utils.h"

namespace quoril::mps {

namespace {

// Version written in the creator comment.
constexpr int kCreatorMajor = 5, kCreatorMinor = 5;

// TRUE when `name` reads back unchanged from a name field of the form. Fixed:
// 1 to 8 characters without a trailing blank. Free: no blank, short enough
// for the line limit, and for rows not the marker keyword. Names that look
// like numbers are safe: every line is written with its set name.
bool writable_name(const std::string &name, int form, bool isrow) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c < 32 || c == 127) return false;
  if (form == kFixed)
    return name.size() <= static_cast<size_t>(kFixedNameLen) && name.back() != ' ';
  if (name.size() > static_cast<size_t>(kFreeNameMax) || name.find(' ') != std::string::npos)
    return false;
  return !(isrow && name == "'MARKER'");
}

// The model name is the word after NAME: it must be one word.
bool writable_model_name(const std::string &name) {
  if (name.size() > static_cast<size_t>(kFreeNameMax)) return false;
  for (unsigned char c : name)
    if (c <= 32 || c == 127) return false;
  return true;
}

// A split column (the negative part of a free column while a solve runs).
bool splitvar(lpmodel *lp, int colnr) {
  return lp->var_is_free != nullptr && lp->var_is_free[colnr] < 0 &&
         -lp->var_is_free[colnr] != colnr;
}

struct Writer {
  Writer(lpmodel *model, int mpsform, void *userhandle, int (*writefn)(void *, char *))
      : lp(model), form(mpsform), handle(userhandle), write(writefn) {}
  lpmodel *lp;
  int form;
  void *handle;
  int (*write)(void *, char *);
  bool ok = true;
  int rounded = 0;  // values that the fixed form cannot hold exactly

  std::vector<std::string> rownames;  // 0..rows
  std::vector<std::string> colnames;  // 1..columns (entry 0 unused)

  void put(std::string text) {
    if (ok && write(handle, &text[0]) == 0) ok = false;
  }
  std::string name(const std::string &n) const {
    return form == kFixed ? MPSnameFIXED(n) : MPSnameFREE(n);
  }
  std::string num(double x) {
    std::string s = valueText(x, form);
    if (form == kFixed) {
      // Matrix values are stored rounded to the matrix epsilon: a text that
      // reads back to the stored value after that rounding is exact enough.
      const double back = std::strtod(s.c_str(), nullptr);
      if (back != x && roundToPrecision(back, lp->matrix->zero_eps) != x) rounded++;
    }
    return s;
  }
  // Blanks after a value that is followed by a second name: three after a
  // 12-character field; in the fixed form the name starts in column 40.
  std::string gap(const std::string &value) const {
    if (form == kFixed && value.size() <= static_cast<size_t>(kFixedValueLen))
      return std::string(static_cast<size_t>(kFixedValueLen) - value.size(), ' ');
    return "   ";
  }
};

// Names for one dimension: the model's names when each can be written and
// none repeats, else generated ones ("R%d" from 0 or "C%d" from 1).
void collect_names(Writer &w, bool isrow) {
  const int first = isrow ? 0 : 1;
  const int last = isrow ? get_Nrows(w.lp) : get_Ncolumns(w.lp);
  std::vector<std::string> &names = isrow ? w.rownames : w.colnames;
  names.assign(static_cast<size_t>(last) + 1, std::string());
  std::unordered_set<std::string> seen;
  bool usable = true;
  for (int i = first; i <= last; i++) {
    const char *n = isrow ? get_row_name(w.lp, i) : get_col_name(w.lp, i);
    names[static_cast<size_t>(i)] = n != nullptr ? n : "";
    const std::string &s = names[static_cast<size_t>(i)];
    if (!writable_name(s, w.form, isrow) || !seen.insert(s).second) usable = false;
  }
  if (usable) return;
  report(w.lp, NORMAL,
         "MPS_writefile: %s names cannot all be written in this form; generated names are used\n",
         isrow ? "Row" : "Column");
  for (int i = first; i <= last; i++)
    names[static_cast<size_t>(i)] = (isrow ? "R" : "C") + std::to_string(i);
}

void write_header(Writer &w) {
  lpmodel *lp = w.lp;
  const int rows = get_Nrows(lp), columns = get_Ncolumns(lp);
  int equalities = 0, integers = 0, scvars = 0;
  for (int i = 1; i <= rows; i++)
    if ((get_constr_type(lp, i) & 3) == EQ) equalities++;
  for (int j = 1; j <= columns; j++) {
    if (is_int(lp, j)) integers++;
    if (is_semicont(lp, j)) scvars++;
  }
  const int sets = lp->SOS != nullptr ? lp->SOS->set_count : 0;
  w.put("*<meta creator='quoril v" + std::to_string(kCreatorMajor) + "." +
        std::to_string(kCreatorMinor) + "'>\n");
  w.put("*<meta rows=" + std::to_string(rows) + ">\n");
  w.put("*<meta columns=" + std::to_string(columns) + ">\n");
  w.put("*<meta equalities=" + std::to_string(equalities) + ">\n");
  if (sets > 0) w.put("*<meta SOS=" + std::to_string(sets) + ">\n");
  w.put("*<meta integers=" + std::to_string(integers) + ">\n");
  if (scvars > 0) w.put("*<meta scvars=" + std::to_string(scvars) + ">\n");
  w.put(std::string("*<meta origsense='") + (is_maxim(lp) ? "MAX" : "MIN") + "'>\n");
  w.put("*\n");

  std::string name = get_lp_name(lp);
  if (!writable_model_name(name)) {
    report(lp, NORMAL, "MPS_writefile: the model name cannot be written; it is left out\n");
    name.clear();
  }
  w.put("NAME          " + name + "\n");
  if (w.form == kFree && is_maxim(lp)) w.put("OBJSENSE\n MAX\n");
}

void write_rows(Writer &w) {
  w.put("ROWS\n");
  w.put(" N  " + w.name(w.rownames[0]) + "\n");
  for (int i = 1; i <= get_Nrows(w.lp); i++) {
    const char *type = get_rh_range(w.lp, i) == 0 ? " E  " : is_chsign(w.lp, i) ? " G  " : " L  ";
    w.put(type + w.name(w.rownames[static_cast<size_t>(i)]) + "\n");
  }
}

// Entries (name, value) written two per line after `lead`, as in the
// COLUMNS, RHS and RANGES sections.
struct PairLines {
  PairLines(Writer &writer, std::string linelead) : w(writer), lead(std::move(linelead)) {}
  Writer &w;
  std::string lead;
  int count = 0;
  void add(const std::string &rowname, double value) {
    const std::string v = w.num(value);
    if (count % 2 == 0)
      w.put(lead + "  " + w.name(rowname) + "  " + v);
    else
      w.put(w.gap(last) + w.name(rowname) + "  " + v + "\n");
    last = v;
    count++;
  }
  void finish() {
    if (count % 2 == 1) w.put("\n");
    count = 0;
  }
  std::string last;  // the value text of the open line
};

void write_columns(Writer &w, bool negate_objective) {
  lpmodel *lp = w.lp;
  const int rows = get_Nrows(lp);
  std::vector<REAL> values(static_cast<size_t>(rows) + 1);
  std::vector<int> index(static_cast<size_t>(rows) + 1);
  int marker = 0;
  bool in_block = false;
  auto put_marker = [&](const char *kind) {
    char buf[64];
    // Marker names are not read back; four digits keep the fixed columns.
    std::snprintf(buf, sizeof buf, "    MARK%04d  'MARKER'                 '%s'\n", marker % 10000,
                  kind);
    marker++;
    w.put(buf);
  };

  w.put("COLUMNS\n");
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    if (splitvar(lp, j)) continue;
    const bool integer = is_int(lp, j) != FALSE;
    if (integer && !in_block) {
      put_marker("INTORG");
      in_block = true;
    } else if (!integer && in_block) {
      put_marker("INTEND");
      in_block = false;
    }
    const int n = get_columnex(lp, j, values.data(), index.data());
    PairLines lines{w, "    " + w.name(w.colnames[static_cast<size_t>(j)])};
    if (n <= 0) {
      // A zero on the objective row keeps a column without entries in place.
      lines.add(w.rownames[0], 0);
    }
    for (int k = 0; k < n; k++) {
      const int row = index[static_cast<size_t>(k)];
      double v = values[static_cast<size_t>(k)];
      if (row == 0 && negate_objective) v = -v;
      lines.add(w.rownames[static_cast<size_t>(row)], v);
    }
    lines.finish();
  }
  if (in_block) put_marker("INTEND");
}

void write_rhs_and_ranges(Writer &w, bool negate_objective) {
  lpmodel *lp = w.lp;
  const int rows = get_Nrows(lp);
  w.put("RHS\n");
  PairLines rhs{w, "    " + w.name("RHS")};
  // The file holds the objective row's right-hand side, the negated
  // constant of the objective it states.
  const REAL constant = get_rh(lp, 0);
  const REAL objrhs = negate_objective ? constant : -constant;
  if (objrhs != 0) rhs.add(w.rownames[0], objrhs);
  for (int i = 1; i <= rows; i++) {
    const REAL v = get_rh(lp, i);
    if (v != 0) rhs.add(w.rownames[static_cast<size_t>(i)], v);
  }
  rhs.finish();

  const REAL infinity = get_infinite(lp);
  PairLines ranges{w, "    " + w.name("RGS")};
  for (int i = 1; i <= rows; i++) {
    const REAL width = get_rh_range(lp, i);
    if (width == 0 || std::fabs(width) >= infinity) continue;
    if (ranges.count == 0) w.put("RANGES\n");
    ranges.add(w.rownames[static_cast<size_t>(i)], width);
  }
  ranges.finish();
}

void write_bounds(Writer &w) {
  lpmodel *lp = w.lp;
  const REAL infinity = get_infinite(lp);
  bool started = false;
  auto line = [&](const char *type, int j, const std::string *value) {
    if (!started) w.put("BOUNDS\n");
    started = true;
    std::string s = std::string(" ") + type + " " + w.name("BND") + "  " +
                    w.name(w.colnames[static_cast<size_t>(j)]);
    if (value != nullptr) s += "  " + *value;
    w.put(s + "\n");
  };
  auto valued = [&](const char *type, int j, double v) {
    const std::string text = w.num(v);
    line(type, j, &text);
  };
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    if (splitvar(lp, j)) continue;
    const REAL lower = get_lowbo(lp, j), upper = get_upbo(lp, j);
    const bool integer = is_int(lp, j) != FALSE, semicont = is_semicont(lp, j) != FALSE;
    const bool lower_inf = lower <= -infinity, upper_inf = upper >= infinity;
    if (!semicont) {
      if (lower != 0 && !upper_inf && lower == upper) {
        valued("FX", j, upper);
        continue;
      }
      if (integer && lower == 0 && upper == 1) {
        line("BV", j, nullptr);
        continue;
      }
      if (lower_inf && upper_inf) {
        line("FR", j, nullptr);
        continue;
      }
    }
    // The reader applies each line to the bounds so far, starting from
    // [0, infinity]: a negative upper bound needs its lower bound first.
    auto write_lower = [&]() {
      if (lower_inf)
        line("MI", j, nullptr);
      else if (lower != 0)
        valued("LO", j, lower);
    };
    const bool upper_first = upper_inf || upper >= 0;
    if (!upper_first) write_lower();
    if (semicont) {
      // An infinite upper bound is written as 0; a true 0 then needs UP too.
      const char *type = integer ? "SI" : "SC";
      valued(type, j, upper_inf ? 0 : upper);
      if (!upper_inf && upper == 0) valued("UP", j, 0);
    } else if (!upper_inf) {
      valued("UP", j, upper);
    }
    if (upper_first) write_lower();
  }
}

bool write_sos(Writer &w) {
  lpmodel *lp = w.lp;
  if (lp->SOS == nullptr || lp->SOS->set_count == 0) return true;
  w.put("SOS\n");
  for (int k = 1; k <= lp->SOS->set_count; k++) {
    const SOSrec *set = lp->SOS->sets[k - 1];
    if (set->type < 1 || set->type > 9) {
      report(lp, IMPORTANT, "MPS_writefile: SOS type %d cannot be written\n", set->type);
      return false;
    }
    std::string name = set->name != nullptr ? set->name : "";
    if (!writable_name(name, w.form, false)) name = "SOS" + std::to_string(k);
    w.put(" S" + std::to_string(set->type) + " " + w.name("SOS") + "  " + w.name(name) + "  " +
          w.num(set->priority) + "\n");
    const int n = set->members[0];
    for (int m = 1; m <= n; m++) {
      const int col = std::abs(set->members[m]);
      w.put("    " + w.name("SOS") + "  " + w.name(w.colnames[static_cast<size_t>(col)]) + "  " +
            w.num(set->weights[m]) + "\n");
    }
  }
  return true;
}

bool write_model(Writer &w) {
  lpmodel *lp = w.lp;
  // The fixed form has no OBJSENSE: a maximisation is written as the
  // minimisation of the negated objective.
  const bool negate_objective = w.form == kFixed && is_maxim(lp);
  collect_names(w, true);
  collect_names(w, false);
  write_header(w);
  write_rows(w);
  write_columns(w, negate_objective);
  write_rhs_and_ranges(w, negate_objective);
  write_bounds(w);
  if (!write_sos(w)) return false;
  w.put("ENDATA\n");
  if (w.rounded > 0)
    report(lp, NORMAL, "MPS_writefile: %d values were rounded to the 12-character field\n",
           w.rounded);
  if (!w.ok) report(lp, IMPORTANT, "MPS_writefile: Writing the MPS file failed\n");
  return w.ok;
}

using quoril::io::gz_write_text;
using quoril::io::is_gz_name;

}  // namespace

}  // namespace quoril::mps

using namespace quoril::mps;

extern "C" {

MYBOOL MPS_writefileex(lpmodel *lp, int typeMPS, void *userhandle,
                       int (*write_modeldata)(void *userhandle, char *buf)) {
  if (lp == nullptr || write_modeldata == nullptr) return FALSE;
  if (is_add_rowmode(lp)) {
    report(lp, IMPORTANT, "MPS_writefile: Cannot write to MPS file while in row entry mode.\n");
    return FALSE;
  }
  if (typeMPS != kFixed && typeMPS != kFree) {
    report(lp, IMPORTANT, "MPS_writefile: unrecognized MPS name type.\n");
    return FALSE;
  }
  try {
    Writer w{lp, typeMPS, userhandle, write_modeldata};
    return write_model(w) ? TRUE : FALSE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "MPS_writefile: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL MPS_writehandle(lpmodel *lp, int typeMPS, FILE *output) {
  // The caller's stream is written to, never made the report stream: the
  // caller may close it as soon as this returns.
  if (lp == nullptr || output == nullptr) return FALSE;
  const MYBOOL ok = MPS_writefileex(lp, typeMPS, output, mps_write_text);
  return (ok && std::fflush(output) == 0) ? TRUE : FALSE;
}

MYBOOL MPS_writefile(lpmodel *lp, int typeMPS, const char *filename) {
  if (lp == nullptr || filename == nullptr) return FALSE;
  if (is_gz_name(filename)) {
    gzFile gz = gzopen(filename, "wb");
    if (gz == nullptr) return FALSE;
    const MYBOOL ok = MPS_writefileex(lp, typeMPS, gz, gz_write_text);
    return (gzclose(gz) == Z_OK && ok) ? TRUE : FALSE;
  }
  FILE *fp = std::fopen(filename, "w");
  if (fp == nullptr) return FALSE;
  const MYBOOL ok = MPS_writefileex(lp, typeMPS, fp, mps_write_text);
  return (std::fclose(fp) == 0 && ok) ? TRUE : FALSE;
}

MYBOOL write_mps(lpmodel *lp, const char *filename) {
  return MPS_writefile(lp, kFixed, filename);
}
MYBOOL write_freemps(lpmodel *lp, const char *filename) {
  return MPS_writefile(lp, kFree, filename);
}
MYBOOL write_MPS(lpmodel *lp, FILE *output) {
  return MPS_writehandle(lp, kFixed, output);
}
MYBOOL write_freeMPS(lpmodel *lp, FILE *output) {
  return MPS_writehandle(lp, kFree, output);
}

}  // extern "C"
