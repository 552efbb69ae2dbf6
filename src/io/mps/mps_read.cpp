// mps_read.cpp - the MPS reader (fixed and free form): builds a model line by line.
#include <zlib.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "io/gz_stream.h"
#include "io/mps/lp_mps.h"
#include "model/lp_lib.h"

namespace quoril::mps {

namespace {

// The model operations take names as non-const text in some of their forms.
char *cs(const std::string &s) {
  // The pointer belongs to the string, so it is valid only while that string lives unchanged; a
  // callee given it must not write through it.
  return const_cast<char *>(s.c_str());
}

// A special ordered set as declared in the SOS section. The sets are handed to
// the model (add_SOS) once the file has been read, members in file order.
struct PendingSet {
  std::string name;
  int type = 0, priority = 0;
  // Runs parallel to weights: read_sos appends one entry to each for every member line, and
  // add_pending_sets passes a single length for both.
  std::vector<int> columns;
  std::vector<REAL> weights;
};

// The state of one read.
struct Reader {
  lpmodel *lp = nullptr;
  int form = kFixed;
  int section = kSecNone;
  // Counts every line obtained, comments and blank lines included, so messages give the position
  // in the file.
  int lineno = 0;

  // The column being collected in COLUMNS. Its entries are kept in ascending
  // row order (row 0 the objective) without zero values; it is pending (will
  // be created) once it holds an entry or names the objective row.
  std::string colname;
  bool pending = false;
  // Parallel to rowidx: values[k] is the coefficient in row rowidx[k], and both go to add_columnex
  // together.
  std::vector<REAL> values;
  std::vector<int> rowidx;
  // Applied when a column is completed, not when it begins, so it must not change while a column
  // is still being collected.
  bool int_section = false;

  std::string objname;
  // objective_named is set once an N row has become row 0; the N rows after that are ignored.
  bool objname_given = false, objective_named = false, extra_n_reported = false;
  bool objsense_seen = false;
  bool sets_mode = false;

  std::vector<PendingSet> sets;
  // Index into sets, -1 until the first set header. An index stays valid when push_back moves the
  // elements, which a pointer would not.
  int current_set = -1;

  // Non-null empty arrays for add_columnex / add_constraintex without
  // entries (a null index array would select the dense form).
  REAL no_values[1] = {0};
  int no_index[1] = {0};
};

// Row 0 is the objective, so callers must test for a negative result, not for zero, to recognise
// an unknown name.
int find_row(Reader &r, const std::string &name) {
  return get_nameindex(r.lp, cs(name), TRUE);
}
int find_column(Reader &r, const std::string &name) {
  return get_nameindex(r.lp, cs(name), FALSE);
}

// Completes the collected column: add_columnex with its entries, then its
// name and integer kind. Nothing is created when the column is not pending.
bool addmpscolumn(Reader &r) {
  // Without a pending column this succeeds and only resets the state, so callers may call it at
  // every point where a column could end.
  bool ok = true;
  if (r.pending) {
    const int n = static_cast<int>(r.values.size());
    ok = add_columnex(r.lp, n, n > 0 ? r.values.data() : r.no_values,
                      n > 0 ? r.rowidx.data() : r.no_index) != FALSE;
    // A new column is appended, so its number equals the column count after the call.
    const int col = get_Ncolumns(r.lp);
    if (ok) ok = set_col_name(r.lp, col, cs(r.colname)) != FALSE;
    if (ok) ok = set_int(r.lp, col, r.int_section ? TRUE : FALSE) != FALSE;
  }
  // The collected state is cleared after a failure too. The name is left alone; callers clear or
  // replace it themselves.
  r.pending = false;
  r.values.clear();
  r.rowidx.clear();
  return ok;
}

// Places (row, value) in the collected column keeping rows ascending. A zero
// value is dropped, except that a zero on the objective row still makes the
// column pending: that is how a column without entries is written. FALSE
// when the row already has an entry in this column.
bool appendmpsitem(Reader &r, int row, REAL value) {
  // Zeros return before the duplicate search and leave no entry, so a zero neither clashes with an
  // entry of the same row nor blocks a later one.
  if (value == 0) {
    if (row == 0) r.pending = true;
    return true;
  }
  // Searches backwards from the end, so entries that already arrive in ascending order need no
  // shifting. With rows 1 and 4 held, row 3 moves k from 2 to 1 and is inserted between them.
  size_t k = r.rowidx.size();
  while (k > 0 && r.rowidx[k - 1] > row) k--;
  if (k > 0 && r.rowidx[k - 1] == row) return false;
  r.rowidx.insert(r.rowidx.begin() + static_cast<long>(k), row);
  r.values.insert(r.values.begin() + static_cast<long>(k), value);
  r.pending = true;
  return true;
}

// A new empty column named `name` (a BOUNDS or SOS line naming an unknown
// column); its number, or -1 when a model operation failed.
int add_empty_column(Reader &r, const std::string &name) {
  // The column starts without coefficients and as continuous; the bound types that imply an
  // integer column set that kind afterwards.
  if (!add_columnex(r.lp, 0, r.no_values, r.no_index)) return -1;
  const int col = get_Ncolumns(r.lp);
  if (!set_col_name(r.lp, col, cs(name)) || !set_int(r.lp, col, FALSE)) return -1;
  return col;
}

// The first N row, or the one chosen by OBJNAME, only gives row 0 its name. L, G and E rows are
// appended as constraints without coefficients, which arrive later with the columns.
bool read_rows(Reader &r, const Fields &f) {
  report(r.lp, FULL, "Row   %5d: %s %s\n", get_Nrows(r.lp) + 1, f.type.c_str(), f.name1.c_str());
  if (f.type == "N") {
    // With an objective name given, an N row of another name is passed over, and without a
    // message, since the branch below requires that no name was given.
    if (!r.objective_named && (!r.objname_given || f.name1 == r.objname)) {
      if (find_row(r, f.name1) >= 0) {
        report(r.lp, SEVERE, "Row name (%s) is already used!\n", f.name1.c_str());
        return false;
      }
      if (!set_row_name(r.lp, 0, cs(f.name1))) return false;
      r.objective_named = true;
    } else if (!r.objname_given && !r.extra_n_reported) {
      report(r.lp, IMPORTANT, "Unconstrained row %s ignored\n", f.name1.c_str());
      report(r.lp, IMPORTANT, "Further messages of this kind will be suppressed\n");
      r.extra_n_reported = true;
    }
    // An ignored N row is not an error. Its name is not stored, so later entries that refer to it
    // find no row and are skipped.
    return true;
  }
  int type;
  if (f.type == "L")
    type = LE;
  else if (f.type == "G")
    type = GE;
  else if (f.type == "E")
    type = EQ;
  else {
    report(r.lp, SEVERE, "Unknown relation code '%s' on line %d\n", f.type.c_str(), r.lineno);
    return false;
  }
  // Two rows of one name would be merged by every later reference.
  if (find_row(r, f.name1) >= 0) {
    report(r.lp, SEVERE, "Row name (%s) is already used!\n", f.name1.c_str());
    return false;
  }
  // The right-hand side starts at 0 and stays so unless an RHS line sets it.
  if (!add_constraintex(r.lp, 0, r.no_values, r.no_index, type, 0)) return false;
  return set_row_name(r.lp, get_Nrows(r.lp), cs(f.name1)) != FALSE;
}

// The count tells the layout: 4 is one row and value, 6 is two, and 5 is accepted just for a
// marker line.
bool read_columns(Reader &r, const Fields &f, int count) {
  report(r.lp, FULL, "Column %4d: %s %s %g %s %g\n", get_Ncolumns(r.lp) + 1, f.name1.c_str(),
         f.name2.c_str(), f.value1, f.name3.c_str(), f.value2);
  if (count == 5 && f.name2 == "'MARKER'") {
    // A marker completes the column before it, whose kind is the one in
    // force where its entries stand.
    if (!addmpscolumn(r)) return false;
    // Forgetting the name makes the next data line start a new column. If that line repeats the
    // name of a column already created, it is rejected, so a column cannot continue across a
    // marker.
    r.colname.clear();
    if (f.name3 == "'INTORG'") {
      r.int_section = true;
      report(r.lp, FULL, "Switching to integer section\n");
    } else if (f.name3 == "'INTEND'") {
      r.int_section = false;
      report(r.lp, FULL, "Switching to non-integer section\n");
    } else {
      report(r.lp, IMPORTANT, "Unknown marker (ignored) at line %d: %s\n", r.lineno,
             f.name3.c_str());
    }
    return true;
  }
  if (count != 4 && count != 6) {
    report(r.lp, CRITICAL, "Wrong number of items (%d) in COLUMNS section (line %d)\n", count,
           r.lineno);
    return false;
  }
  // A change of name ends one column and begins the next, so the entries of a column must stand
  // together. The second condition lets a column with an empty name start when nothing is being
  // collected.
  if (f.name1 != r.colname || (!r.pending && r.values.empty() && r.colname.empty())) {
    // The model holds the completed columns, so this catches a column that is resumed after
    // another one was started. The column still being collected is not in the model, but its name
    // has just been compared.
    if (find_column(r, f.name1) >= 0) {
      report(r.lp, SEVERE, "Variable name (%s) is already used!\n", f.name1.c_str());
      return false;
    }
    if (!addmpscolumn(r)) return false;
    r.colname = f.name1;
  }
  const std::string *rows[2] = {&f.name2, &f.name3};
  const REAL vals[2] = {f.value1, f.value2};
  // The second name and value are looked at only when the scanner counted six fields; otherwise
  // they hold defaults.
  for (int k = 0; k < (count == 6 ? 2 : 1); k++) {
    const int row = find_row(r, *rows[k]);
    if (row < 0) continue;  // an ignored N row, or no row of that name
    if (row > get_Nrows(r.lp)) {
      report(r.lp, CRITICAL, "Invalid row %s encountered in the MPS file\n", rows[k]->c_str());
      continue;
    }
    if (!appendmpsitem(r, row, vals[k])) {
      report(r.lp, SEVERE, "Row %s appears twice in column %s (line %d)\n", rows[k]->c_str(),
             r.colname.c_str(), r.lineno);
      return false;
    }
  }
  return true;
}

// The set name in name1 is not compared with anything, so all RHS lines act on the same model
// rows.
bool read_rhs(Reader &r, const Fields &f, int count) {
  report(r.lp, FULL, "RHS line: %s %s %g %s %g\n", f.name1.c_str(), f.name2.c_str(), f.value1,
         f.name3.c_str(), f.value2);
  if (count != 4 && count != 6) {
    report(r.lp, CRITICAL, "Wrong number of items (%d) in RHS section line %d\n", count, r.lineno);
    return false;
  }
  const std::string *rows[2] = {&f.name2, &f.name3};
  const REAL vals[2] = {f.value1, f.value2};
  for (int k = 0; k < (count == 6 ? 2 : 1); k++) {
    const int row = find_row(r, *rows[k]);
    // Entries for unknown rows, ignored N rows among them, are skipped without a message.
    if (row < 0 || row > get_Nrows(r.lp)) continue;
    // On the objective row the file holds the negated objective constant:
    // the objective is sum c_j x_j - rhs.
    const REAL value = (row == 0 && vals[k] != 0) ? -vals[k] : vals[k];
    // A value of 5 on the objective row arrives here as -5. Zero is passed unchanged, which avoids
    // a negative zero.
    if (!set_rh(r.lp, row, value)) return false;
  }
  return true;
}

bool read_ranges(Reader &r, const Fields &f, int count) {
  report(r.lp, FULL, "RANGES line: %s %s %g %s %g\n", f.name1.c_str(), f.name2.c_str(), f.value1,
         f.name3.c_str(), f.value2);
  if (count != 4 && count != 6) {
    report(r.lp, CRITICAL, "Wrong number of items (%d) in RANGES section line %d\n", count,
           r.lineno);
    return false;
  }
  const REAL infinity = get_infinite(r.lp);
  const std::string *rows[2] = {&f.name2, &f.name3};
  const REAL vals[2] = {f.value1, f.value2};
  for (int k = 0; k < (count == 6 ? 2 : 1); k++) {
    // The objective row takes no range.
    const int row = find_row(r, *rows[k]);
    // Row numbers below 1 cover both the objective row and names that were not found.
    if (row < 1 || row > get_Nrows(r.lp)) continue;
    const REAL range = vals[k];
    if (std::fabs(range) >= infinity) {
      report(r.lp, IMPORTANT,
             "Warning, Range for row %s >= infinity (value %g) on line %d, ignored\n",
             rows[k]->c_str(), range, r.lineno);
      continue;
    }
    // The row's type and present width decide how R is applied, so the row must already exist, and
    // an earlier range on it influences a later one.
    const bool chsign = is_chsign(r.lp, row) != FALSE;
    const bool equality = (get_constr_type(r.lp, row) & 3) == EQ;
    const REAL width = get_rh_range(r.lp, row);
    bool ok;
    // The sign of R matters only on an equality row, where it picks the side that opens. On the
    // other rows its magnitude is the width, so -4 and 4 act alike.
    if (range != 0) {
      if (chsign || (!equality && width >= infinity))
        ok = set_rh_range(r.lp, row, std::fabs(range)) != FALSE;
      else if (equality)
        ok = set_rh_range(r.lp, row, range) != FALSE;  // GE for R > 0, LE for R < 0
      else {
        // Reached by a row that is neither an equality nor sign-changed and already has a finite
        // width, such as an L row given a second range. The entry is dropped and reading goes on.
        report(r.lp, IMPORTANT,
               "Cannot figure out row type, row = %d, is_chsign = %d, upbo = %g on line %d\n", row,
               chsign ? 1 : 0, width, r.lineno);
        continue;
      }
    } else {
      // A range of zero leaves no width between the two sides, so the row becomes an equality; one
      // that already is stays untouched.
      ok = equality || set_constr_type(r.lp, row, EQ) != FALSE;
    }
    if (!ok) return false;
  }
  return true;
}

bool read_bounds(Reader &r, const Fields &f, int count) {
  report(r.lp, FULL, "BOUNDS line: %s %s %s %g\n", f.type.c_str(), f.name1.c_str(), f.name2.c_str(),
         f.value1);
  const std::string &t = f.type;
  // These types take a number. In free form "UP X1 5" is counted as 4 and passes, while "UP X1" is
  // counted as 3 and fails.
  const bool needs_value = t == "UP" || t == "LO" || t == "FX" || t == "UI" || t == "LI";
  if (f.name2.empty() || (needs_value && count < 4)) {
    report(r.lp, CRITICAL, "Wrong number of items (%d) in BOUNDS section line %d\n", count,
           r.lineno);
    return false;
  }
  int col = find_column(r, f.name2);
  // A bound may introduce a column that COLUMNS did not create; it gets no coefficients.
  if (col < 0) col = add_empty_column(r, f.name2);
  if (col < 0) return false;
  const REAL infinity = get_infinite(r.lp);
  REAL v = f.value1;
  // Each line changes the bounds as they stand, so order matters. From [0, infinity], LO -5 and
  // then UP -1 gives [-5, infinity] and [-5, -1]; the reverse order would first ask for [0, -1].
  const REAL lower = get_lowbo(r.lp, col), upper = get_upbo(r.lp, col);
  if (t == "UP") return set_bounds(r.lp, col, lower, v) != FALSE;
  if (t == "LO") return set_bounds(r.lp, col, v, upper) != FALSE;
  if (t == "FX") return set_bounds(r.lp, col, v, v) != FALSE;
  if (t == "MI") return set_bounds(r.lp, col, -infinity, upper) != FALSE;
  if (t == "PL") return set_bounds(r.lp, col, lower, infinity) != FALSE;
  if (t == "FR") return set_unbounded(r.lp, col) != FALSE;
  if (t == "BV") return set_binary(r.lp, col, TRUE) != FALSE;
  if (t == "UI") return set_bounds(r.lp, col, lower, v) && set_int(r.lp, col, TRUE);
  if (t == "LI") return set_bounds(r.lp, col, v, upper) && set_int(r.lp, col, TRUE);
  if (t == "SC" || t == "SI") {
    // A zero upper bound on a semicontinuous column stands for no upper bound. The writer relies
    // on this and adds a UP line when the bound really is zero.
    if (v == 0) v = infinity;
    // The chain stops at the first operation that fails. SI differs from SC only in the last step,
    // which also makes the column integer.
    return set_bounds(r.lp, col, lower, v) && set_semicont(r.lp, col, TRUE) &&
           (t == "SC" || set_int(r.lp, col, TRUE));
  }
  report(r.lp, CRITICAL, "BOUND type %s on line %d is not supported\n", t.c_str(), r.lineno);
  return false;
}

bool read_sos(Reader &r, Fields &f, int count) {
  report(r.lp, FULL, "SOS line: %s %s %g %s %g\n", f.type.c_str(), f.name2.c_str(), f.value1,
         f.name3.c_str(), f.value2);
  if (count < 1 || count > 4) {
    report(r.lp, IMPORTANT, "Invalid number of items (%d) in SOS section line %d\n", count,
           r.lineno);
    return false;
  }
  // The scanners count the type field even when it is blank. In free form the header "S1 SOS SOS1
  // 2" stays at 4, while the member line "SOS X1 5" is scanned as 4 and becomes 3.
  if (f.type.empty()) count--;
  if (count == 1 || count == 4) {
    // A set header: "S1" .. "S9".
    if (f.type.size() != 2 || std::toupper(static_cast<unsigned char>(f.type[0])) != 'S' ||
        f.type[1] < '1' || f.type[1] > '9') {
      report(r.lp, IMPORTANT, "Error: Invalid SOS type %s line %d\n", f.type.c_str(), r.lineno);
      return false;
    }
    PendingSet set;
    set.type = f.type[1] - '0';
    // In sets mode the type field is not a name either.
    if (!r.sets_mode) set.name = f.name2;
    // The number is the set's position in the file, so a first set without a name becomes SOS_1.
    if (set.name.empty()) set.name = "SOS_" + std::to_string(r.sets.size() + 1);
    set.priority = 1;
    if (count == 4) {
      // The fraction is dropped before the range test, so 2.9 gives priority 2. The test must
      // precede the cast, because converting a double outside the range of int is undefined.
      const REAL p = std::trunc(f.value1);
      if (!(p >= INT_MIN && p <= INT_MAX)) {
        report(r.lp, IMPORTANT, "Error: SOS priority %g out of range on line %d\n", f.value1,
               r.lineno);
        return false;
      }
      set.priority = static_cast<int>(p);
    }
    r.sets.push_back(std::move(set));
    r.current_set = static_cast<int>(r.sets.size()) - 1;
    return true;
  }
  if (r.current_set < 0) {
    report(r.lp, IMPORTANT, "Error: SOS member before any set header on line %d\n", r.lineno);
    return false;
  }
  const std::string &name = (count == 3) ? f.name2 : f.name1;
  int col = find_column(r, name);
  if (col < 0) col = add_empty_column(r, name);
  if (col < 0) return false;
  // The reference is taken for this member only; a later header may move the elements of sets.
  PendingSet &set = r.sets[static_cast<size_t>(r.current_set)];
  set.columns.push_back(col);
  set.weights.push_back(f.value1);
  return true;
}

// Runs after ENDATA. The column numbers gathered earlier still hold, because the reader only
// appends columns. A zero result from add_SOS stops the read.
bool add_pending_sets(Reader &r) {
  for (PendingSet &s : r.sets) {
    const int n = static_cast<int>(s.columns.size());
    if (add_SOS(r.lp, cs(s.name), s.type, s.priority, n, n > 0 ? s.columns.data() : r.no_index,
                n > 0 ? s.weights.data() : r.no_values) == 0)
      return false;
  }
  r.sets.clear();
  return true;
}

// Serves both the word on the header line and a data line below it. Since the sense may be stated
// once, "OBJSENSE MAX" followed by a data line fails.
bool read_objsense(Reader &r, const std::string &word) {
  if (r.objsense_seen) {
    report(r.lp, IMPORTANT, "Error, extra line under OBJSENSE line\n");
    return false;
  }
  std::string w = word;
  // A word from the header line comes in its original case, unlike one from the scanner. The cast
  // to unsigned char is needed because toupper is undefined for negative values other than EOF.
  for (char &c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (w == "MAXIMIZE" || w == "MAX")
    set_maxim(r.lp);
  else if (w == "MINIMIZE" || w == "MIN")
    set_minim(r.lp);
  else {
    report(r.lp, SEVERE, "Unknown OBJSENSE direction '%s' on line %d\n", word.c_str(), r.lineno);
    return false;
  }
  r.objsense_seen = true;
  return true;
}

// A data line of the current section.
bool read_data_line(Reader &r, const char *line) {
  Fields f;
  // The free form needs the section to decide whether the first word is a type; the fixed form
  // goes by column positions.
  const int count =
      (r.form == kFixed) ? scan_lineFIXED(r.section, line, f) : scan_lineFREE(r.section, line, f);
  // A negative count means that a number field could not be parsed.
  if (count < 0) {
    report(r.lp, IMPORTANT, "Syntax error on line %d: %s\n", r.lineno, line);
    return false;
  }
  switch (r.section) {
    // Data before the first section header fails the read.
    case kSecNone:
      return false;
    case kSecName:
      report(r.lp, IMPORTANT, "Error, extra line under NAME line\n");
      return false;
    case kSecObjSense:
      return read_objsense(r, f.type);
    case kSecObjName:
      if (r.objname_given) {
        report(r.lp, IMPORTANT, "Error, extra line under OBJNAME line\n");
        return false;
      }
      // The scanner leaves this word in its original case, so the match in read_rows is
      // case-sensitive. It affects only N rows read after this point.
      r.objname = f.type;
      r.objname_given = true;
      return true;
    case kSecRows:
      return read_rows(r, f);
    case kSecColumns:
      return read_columns(r, f, count);
    case kSecRhs:
      return read_rhs(r, f, count);
    case kSecBounds:
      return read_bounds(r, f, count);
    case kSecRanges:
      return read_ranges(r, f, count);
    case kSecSos:
      return read_sos(r, f, count);
    default:
      return false;
  }
}

// kEnd stops the reading loop at ENDATA, so lines after it are never requested.
enum class HeaderResult { kOk, kFail, kEnd };

// A section header (a line not starting with a blank), known by its first word.
HeaderResult read_header(Reader &r, const char *line) {
  const int len = lenfield(line, kMaxLine);
  const std::string word(line, static_cast<size_t>(len));
  const char *rest = line + len;
  rest += spaces(rest, kMaxLine);
  // The second word of the line, or empty when there is none. A model name is therefore cut at its
  // first blank.
  const std::string next(rest, static_cast<size_t>(lenfield(rest, kMaxLine)));

  // Leaving COLUMNS (or entering it again) completes the collected column.
  if (r.section == kSecColumns || word == "COLUMNS") {
    // This must come before the section changes and applies to every header, so ENDATA directly
    // after COLUMNS still creates the last column.
    if (!addmpscolumn(r)) return HeaderResult::kFail;
    r.colname.clear();
  }

  struct Named {
    const char *word;
    int section;
  };
  static const Named named[] = {
      {"ROWS", kSecRows},     {"COLUMNS", kSecColumns}, {"RHS", kSecRhs},
      {"BOUNDS", kSecBounds}, {"RANGES", kSecRanges},
  };
  if (word == "NAME") {
    if (!set_lp_name(r.lp, cs(next))) return HeaderResult::kFail;
    r.section = kSecName;
    return HeaderResult::kOk;
  }
  // In fixed form OBJSENSE and OBJNAME match nothing below and end as unrecognized lines, which
  // fails the read.
  if (r.form == kFree && word == "OBJSENSE") {
    report(r.lp, FULL, "Switching to OBJSENSE section\n");
    r.section = kSecObjSense;
    // "OBJSENSE MAX" on one line states the sense at once.
    if (!next.empty() && !read_objsense(r, next)) return HeaderResult::kFail;
    return HeaderResult::kOk;
  }
  if (r.form == kFree && word == "OBJNAME") {
    report(r.lp, FULL, "Switching to OBJNAME section\n");
    r.section = kSecObjName;
    return HeaderResult::kOk;
  }
  // Header words must match exactly, in upper case, and no order of sections is enforced here.
  for (const Named &n : named) {
    if (word == n.word) {
      report(r.lp, FULL, "Switching to %s section\n", n.word);
      r.section = n.section;
      return HeaderResult::kOk;
    }
  }
  if (word == "SOS" || word == "SETS") {
    report(r.lp, FULL, "Switching to %s section\n", word.c_str());
    r.section = kSecSos;
    r.sets_mode = word == "SETS";
    return HeaderResult::kOk;
  }
  if (word == "ENDATA") {
    report(r.lp, FULL, "Finished reading MPS file\n");
    return HeaderResult::kEnd;
  }
  report(r.lp, IMPORTANT, "Unrecognized MPS line %d: %s\n", r.lineno, line);
  return HeaderResult::kFail;
}

// An empty string counts as white space too, as does a line holding just a carriage return or
// tabs.
bool only_white_space(const char *line) {
  for (const char *p = line; *p; p++)
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

// The callback fills the buffer with one line per call and returns zero when it has no more. Each
// line is applied to the model at once, except the sets, which wait until the end.
bool read_all(Reader &r, void *userhandle, int (*read_modeldata)(void *, char *, int)) {
  char line[kLineBuffer];
  for (;;) {
    // The length test below reads a byte near the end of the buffer. Without clearing, that byte
    // could be left over from a longer earlier line.
    std::memset(line, 0, sizeof line);
    if (!read_modeldata(userhandle, line, kLineBuffer)) {
      report(r.lp, IMPORTANT, "Error: the MPS file ends without ENDATA (line %d)\n", r.lineno);
      return false;
    }
    r.lineno++;
    // A read that filled the buffer without reaching a newline met a line
    // longer than the format allows; none of it is parsed.
    if (line[kLineBuffer - 2] != '\0' && line[kLineBuffer - 2] != '\n') {
      report(r.lp, CRITICAL, "Error: line %d is longer than %d characters\n", r.lineno, kMaxLine);
      return false;
    }
    if (line[0] == '*' || only_white_space(line)) {
      report(r.lp, FULL, "Comment on line %d: %s", r.lineno, line);
      continue;
    }
    report(r.lp, FULL, "Line %6d: %s", r.lineno, line);
    // A blank in the first position marks a data line; any other character makes it a header.
    if (line[0] != ' ') {
      const HeaderResult h = read_header(r, line);
      if (h == HeaderResult::kFail) return false;
      if (h == HeaderResult::kEnd) break;
      continue;
    }
    if (!read_data_line(r, line)) {
      report(r.lp, IMPORTANT, "Error: Cannot handle line %d\n", r.lineno);
      return false;
    }
  }
  // This can be decided only at the end, because the N row may stand anywhere after OBJNAME.
  // Without OBJNAME, a file that names no objective passes.
  if (r.objname_given && !r.objective_named) {
    report(r.lp, IMPORTANT, "Error: Objective function specified by OBJNAME card not found\n");
    return false;
  }
  return add_pending_sets(r);
}

using quoril::io::gz_read_line;
using quoril::io::is_gz_name;

}  // namespace

}  // namespace quoril::mps

using namespace quoril::mps;

extern "C" {

MYBOOL MPS_readex(lpmodel **newlp, void *userhandle,
                  int (*read_modeldata)(void *userhandle, char *buf, int maxlen), int typeMPS,
                  int verbose) {
  if (newlp == nullptr || read_modeldata == nullptr) return FALSE;
  lpmodel *lp = *newlp;
  // Remembers who owns the model: one made here is deleted on failure, while one passed in stays
  // with the caller and keeps what was read before the failure.
  const bool created = lp == nullptr;
  if (created) {
    lp = make_lp(0, 0);
    if (lp == nullptr) return FALSE;
  }
  set_verbose(lp, verbose);
  bool ok = false;
  if (typeMPS != kFixed && typeMPS != kFree) {
    report(lp, IMPORTANT, "MPS_readfile: Unrecognized MPS line type.\n");
  } else {
    // The strings and vectors used while reading can run out of memory. Catching that here turns
    // it into a FALSE result instead of an exception leaving a C function.
    try {
      Reader r;
      r.lp = lp;
      r.form = typeMPS;
      ok = read_all(r, userhandle, read_modeldata);
    } catch (const std::bad_alloc &) {
      report(lp, CRITICAL, "MPS_readfile: Out of memory\n");
      lp->status = SOLVE_NO_MEMORY;
      ok = false;
    }
  }
  // On failure *newlp is not assigned, so a caller that passed in a null model still holds null.
  if (!ok) {
    if (created) delete_lp(lp);
    return FALSE;
  }
  *newlp = lp;
  return TRUE;
}

// The stream stays open and belongs to the caller, positioned wherever reading stopped.
MYBOOL MPS_readhandle(lpmodel **newlp, FILE *filehandle, int typeMPS, int verbose) {
  if (filehandle == nullptr) return FALSE;
  return MPS_readex(newlp, filehandle, mps_read_line, typeMPS, verbose);
}

// The file name alone decides between the zlib reader and stdio; both feed the same parser through
// their line callbacks.
MYBOOL MPS_readfile(lpmodel **newlp, const char *filename, int typeMPS, int verbose) {
  if (filename == nullptr || newlp == nullptr) return FALSE;
  if (is_gz_name(filename)) {
    gzFile gz = gzopen(filename, "rb");
    if (gz == nullptr) return FALSE;
    const MYBOOL ok = MPS_readex(newlp, gz, gz_read_line, typeMPS, verbose);
    // Closed whether or not the read succeeded, as is the stdio stream below.
    gzclose(gz);
    return ok;
  }
  FILE *fp = std::fopen(filename, "r");
  if (fp == nullptr) return FALSE;
  const MYBOOL ok = MPS_readex(newlp, fp, mps_read_line, typeMPS, verbose);
  std::fclose(fp);
  return ok;
}

// Starting from a null model makes MPS_readex create one, which the caller then owns; null is
// returned on failure.
lpmodel *read_MPS(const char *filename, int verbose) {
  lpmodel *lp = nullptr;
  return MPS_readfile(&lp, filename, kFixed, verbose) ? lp : nullptr;
}

lpmodel *read_freeMPS(const char *filename, int verbose) {
  lpmodel *lp = nullptr;
  return MPS_readfile(&lp, filename, kFree, verbose) ? lp : nullptr;
}

// Returns a new model owned by the caller, or null, and leaves the stream open.
lpmodel *read_mps(FILE *filehandle, int verbose) {
  lpmodel *lp = nullptr;
  return MPS_readhandle(&lp, filehandle, kFixed, verbose) ? lp : nullptr;
}

lpmodel *read_freemps(FILE *filehandle, int verbose) {
  lpmodel *lp = nullptr;
  return MPS_readhandle(&lp, filehandle, kFree, verbose) ? lp : nullptr;
}

}  // extern "C"
