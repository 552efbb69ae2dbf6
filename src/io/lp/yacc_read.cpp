// yacc_read.cpp - assembly of an LP-format model from the parsed statements, and the read driver.
#include "io/lp/yacc_read.h"

#include <climits>
#include <cmath>
#include <memory>
#include <new>

namespace quoril::lp {

namespace {

// Tolerance of the bound and coefficient comparisons of the assembly: below
// it a summed coefficient is exactly 0 and a bound is not a tightening.
constexpr REAL kAssemblyEps = 1e-10;

// Codes other than LE and GE pass through unchanged, so EQ keeps its meaning and build can apply
// this to a range_relat of -1 (no range) without testing for it first.
short swap_le_ge(short relat) {
  return relat == LE ? GE : relat == GE ? LE : relat;
}

}  // namespace

// The objective gets record 0 and row 0 at once, so rhs_store can use records_[0] without a
// lookup. Constraint rows have no record until flush_held makes one.
LpAssembly::LpAssembly(const LpMessages &msg) : msg_(msg) {
  LpRowRecord objective;
  objective.row = 0;
  records_.push_back(objective);
  record_of_row_.push_back(0);
  current_record_ = 0;
}

// The result is a zero-based index into columns_, or -1 when the name is unknown. Model column
// numbers are made from it only in build.
int LpAssembly::find_column(const std::string &name) const {
  auto it = column_index_.find(name);
  return it == column_index_.end() ? -1 : it->second;
}

// The caller must have found the name missing: emplace keeps an existing key, so a duplicate would
// add a column that no lookup reaches. columns_ and column_names_ grow together and share the
// index, and the order of first mention becomes the column order of the model.
int LpAssembly::new_column(const std::string &name) {
  const int index = static_cast<int>(columns_.size());
  columns_.emplace_back();
  column_names_.push_back(name);
  column_index_.emplace(name, index);
  return index;
}

// Refuses NaN as well as both infinities. The callers pass results of sums and divisions, so an
// overflow such as 1e308 + 1e308 is caught here.
bool LpAssembly::finite_or_error(REAL value) {
  if (std::isfinite(value)) return true;
  msg_.lined(CRITICAL, "Error: number out of range");
  return false;
}

// Adds a coefficient to a column, creating the column on first mention. A coefficient of 0 still
// creates the column, because the variable then exists and takes its place in the column order,
// but it adds no entry.
bool LpAssembly::store(const std::string &name, int row, REAL value) {
  if (value == 0)
    msg_.lined(NORMAL, "(store) Warning, variable %s has an effective coefficient of 0, Ignored",
               name.c_str());
  int j = find_column(name);
  if (j < 0) {
    j = new_column(name);
    if (value != 0) columns_[j].coefs.push_back({row, value});
    return true;
  }
  std::vector<LpCoef> &coefs = columns_[j].coefs;
  if (value == 0) return true;
  // Rows are entered in rising order, so looking at the column's last entry is enough to find a
  // repeat: in 3 x + y + 2 x the entry of x becomes 5. A sum that cancels, as in 3 x - 3 x, stays
  // as an entry with value 0.
  if (!coefs.empty() && coefs.back().row == row) {
    REAL &sum = coefs.back().value;
    sum += value;
    if (!finite_or_error(sum)) return false;
    if (std::fabs(sum) < kAssemblyEps) sum = 0;
    return true;
  }
  coefs.push_back({row, value});
  return true;
}

// Makes the held-back term part of its row: a record for that row (unless the
// current one is it) and the held coefficient as the row's first entry.
bool LpAssembly::flush_held() {
  if (!held_.has_name) return true;
  LpRowRecord *rec = record();
  if (rec == nullptr || rec->row != held_.row) {
    // New slots are filled with -1, the mark for a row without a record. build skips such rows and
    // leaves them as the model created them.
    if (held_.row >= static_cast<int>(record_of_row_.size()))
      record_of_row_.resize(static_cast<size_t>(held_.row) + 1, -1);
    int &slot = record_of_row_[held_.row];
    if (slot < 0) {
      // Constants and the relation read while the term was held move into the record here. The
      // push_back may relocate records_, so rec must not be used after it.
      LpRowRecord r;
      r.row = held_.row;
      r.value = held_.rhs_value;
      r.relat = held_.relat;
      records_.push_back(r);
      slot = static_cast<int>(records_.size()) - 1;
    }
    current_record_ = slot;
  }
  bool ok = true;
  if (held_.value == 0)
    msg_.lined(NORMAL, "Warning, variable %s has an effective coefficient of 0, ignored",
               held_.name.c_str());
  else
    ok = store(held_.name, held_.row, held_.value);
  // The argument 0 keeps term_count_, since the row is still being read and var_store depends on
  // the count.
  null_tmp_store(0);
  return ok;
}

// A label seen before selects the record of its row, so that what follows acts on that row as a
// range. A new label is tied to current_row_, the row now being read, which has no record yet. The
// first use of a label decides its row.
bool LpAssembly::add_constraint_name(const std::string &label) {
  auto it = label_index_.find(label);
  if (it != label_index_.end()) {
    const int row = it->second;
    current_record_ = row < static_cast<int>(record_of_row_.size()) ? record_of_row_[row] : -1;
    return true;
  }
  label_index_.emplace(label, current_row_);
  labels_.emplace_back(label, current_row_);
  current_record_ = -1;
  return true;
}

// Only the first character decides, so "<" and "<=" are the same. The relation goes to one of
// three places: the row's record, held_ (for a bound or a row without a record), or the range of a
// labelled row.
bool LpAssembly::store_re_op(const char *text, int is_row, int has_var, int lhs_present) {
  short relat;
  switch (text[0]) {
    case '<':
      relat = LE;
      break;
    case '=':
      relat = EQ;
      break;
    case '>':
      relat = GE;
      break;
    case '\0':
      // An empty operator repeats the relation already known, from the record if there is one and
      // otherwise from held_.
      relat = record() != nullptr ? record()->relat : held_.relat;
      break;
    default:
      msg_.lined(CRITICAL, "Error: unknown relational operator %s", text);
      return false;
  }
  if (is_row && has_var) {
    // A single term is still held because it could have been a bound. Here it is known to belong
    // to a row, so it needs its record before the relation can be stored.
    if (term_count_ == 1 && !flush_held()) return false;
    if (record() != nullptr) record()->relat = relat;
    return true;
  }
  if (lhs_present || !is_row) {
    held_.relat = relat;
    return true;
  }
  // A labelled statement without left part and variables: a range on the
  // row the label names.
  if (term_count_ == 1 && !flush_held()) return false;
  LpRowRecord *rec = record();
  if (rec == nullptr) {
    msg_.lined(CRITICAL, "Error: range for undefined row");
    return false;
  }
  // Records keep relation and constants as parsed, and build turns a negated row around as a
  // whole. A range written as GE is therefore stored as LE here, and build swaps it back to GE.
  if (rec->negate) relat = swap_le_ge(relat);
  // -1 means no range yet. The value -2, left by rhs_store after a conflict, also counts as a
  // range already given.
  if (rec->range_relat != -1) {
    msg_.lined(CRITICAL, "Error: There was already a range for this row");
    return false;
  }
  if (relat == rec->relat) {
    msg_.lined(CRITICAL,
               "Error: relational operator for range is the same as relation operator for "
               "equation");
    return false;
  }
  rec->range_relat = relat;
  return true;
}

// Holds back the first term of a constraint, because a statement with one variable may turn out to
// be a bound. Repeats of that variable add to the held value, so 3 x + 2 x still counts as one
// term with coefficient 5. Objective terms are stored directly.
bool LpAssembly::var_store(const std::string &name, REAL value) {
  if (!(term_count_ == 1 && held_.has_name && held_.name == name)) term_count_++;
  if (current_row_ == 0) return store(name, 0, value);
  if (term_count_ == 1) {
    held_.has_name = true;
    held_.name = name;
    held_.row = current_row_;
    held_.value += value;
    return finite_or_error(held_.value);
  }
  // A second variable settles that this is a row. The held term is flushed first so that it
  // precedes the new one and the row has its record.
  if (term_count_ == 2 && !flush_held()) return false;
  return store(name, current_row_, value);
}

// Adds a constant to the place where its statement is being collected: the objective, held_, the
// range of a labelled row, or the row's record. Several constants in one statement add up.
bool LpAssembly::rhs_store(REAL value, int is_row, int has_var) {
  if (current_row_ == 0) {
    // Constants reach here moved to the right side; the objective keeps them
    // as written.
    LpRowRecord &objective = records_[0];
    objective.value -= value;
    return finite_or_error(objective.value);
  }
  LpRowRecord *rec = record();
  if (!is_row) {
    held_.rhs_value += value;
    return finite_or_error(held_.rhs_value);
  }
  if (!has_var) {
    if (rec == nullptr) {
      held_.rhs_value += value;
      return finite_or_error(held_.rhs_value);
    }
    // Without a usable range the constant is dropped and the call still succeeds.
    if (rec->range_relat < 0) return true;
    // Matches the swapped range relation of store_re_op: 8 is stored as -8, and build makes it 8
    // again.
    if (rec->negate) value = -value;
    // A row <= 4 with a range >= 6 has no solution and is refused, while <= 4 with >= 4 passes and
    // becomes an equation in build. Equations take no range.
    if ((rec->relat == LE && rec->range_relat == GE && rec->value < value) ||
        (rec->relat == GE && rec->range_relat == LE && value < rec->value) || rec->relat == EQ ||
        rec->range_relat == EQ) {
      rec->range_relat = -2;
      msg_.lined(CRITICAL, "Error: range restriction conflicts");
      return false;
    }
    rec->range_value += value;
    return finite_or_error(rec->range_value);
  }
  // While a term is held the record does not have it yet, so the constant waits in held_ and
  // flush_held carries it over.
  if (held_.has_name || rec == nullptr) {
    held_.rhs_value += value;
    return finite_or_error(held_.rhs_value);
  }
  rec->value += value;
  return finite_or_error(rec->value);
}

// Turns the held term a x rel r into a bound on x by dividing by a. For -2 x >= 8 the value is -4
// and the relation becomes LE, so x <= -4.
bool LpAssembly::store_bounds(bool warn) {
  const REAL a = held_.value;
  const REAL r = held_.rhs_value;
  if (a == 0) {
    // With coefficient 0 the bound says 0 rel r. It is ignored when that is true, as in 0 x <= 5,
    // and is an error when it is false, as in 0 x >= 5.
    if (r == 0 || (r > 0 && held_.relat == LE) || (r < 0 && held_.relat == GE)) {
      if (warn)
        msg_.lined(NORMAL, "Variable %s has an effective coefficient of 0 in bound, ignored",
                   held_.name.c_str());
      held_.rhs_value = 0;
      return true;
    }
    msg_.lined(CRITICAL, "Error, variable %s has an effective coefficient of 0 in bound",
               held_.name.c_str());
    return false;
  }
  int j = find_column(held_.name);
  // A variable may first appear in a bound; it then becomes a column without coefficients.
  if (j < 0) j = new_column(held_.name);
  const REAL v = r / a;
  if (!finite_or_error(v)) return false;
  if (a < 0) held_.relat = swap_le_ge(held_.relat);
  LpColumn &col = columns_[j];
  // Bounds only tighten: after x >= 5, a later x >= 2 is ignored. EQ passes through both this
  // block and the next, setting both sides.
  if (held_.relat == GE || held_.relat == EQ) {
    if (v > col.lower - kAssemblyEps)
      col.lower = v;
    else if (warn)
      msg_.lined(NORMAL, "Ineffective lower bound, ignored");
  }
  if (held_.relat == LE || held_.relat == EQ) {
    if (v < col.upper + kAssemblyEps)
      col.upper = v;
    else if (warn)
      msg_.lined(NORMAL, "Ineffective upper bound, ignored");
  }
  if (warn && col.lower > col.upper + kAssemblyEps) {
    msg_.lined(CRITICAL, "Error: bound contradicts earlier bounds");
    return false;
  }
  // Only the constant is cleared. The name and coefficient stay in held_ until null_tmp_store.
  held_.rhs_value = 0;
  return true;
}

// Sets a mark only. The signs change in build, so terms and constants stored after this call are
// turned around too.
void LpAssembly::negate_constraint() {
  if (record() != nullptr) record()->negate = true;
}

void LpAssembly::add_row() {
  current_row_++;
  current_record_ = -1;
  term_count_ = 0;
}

// held_.row and held_.relat keep their values; var_store sets the row again when it holds the next
// term.
void LpAssembly::null_tmp_store(int reset_count) {
  held_.value = 0;
  held_.rhs_value = 0;
  held_.has_name = false;
  held_.name.clear();
  if (reset_count) term_count_ = 0;
}

// At most one kind of declaration is active: int goes before sec, and sec before sos.
void LpAssembly::check_int_sec_sos_decl(int int_decl, int sec_decl, int sos_decl) {
  int_decl_ = int_decl != 0;
  sec_decl_ = !int_decl_ && sec_decl != 0;
  sos_decl_ = (int_decl_ || sec_decl_) ? 0 : sos_decl;
}

// In an int or sec section the name must already be a column; unknown names are reported and never
// create one. In a sos section, mode 1 opens a new set and mode 2 adds a member to the latest set,
// with weight 0 until set_sos_weight supplies it.
void LpAssembly::storevarandweight(const std::string &name) {
  if (int_decl_ || sec_decl_) {
    const int j = find_column(name);
    const char *kind = int_decl_ ? "integer" : "semi-continuous";
    if (j < 0) {
      msg_.lined(NORMAL, "Unknown variable %s declared %s, ignored", name.c_str(), kind);
      return;
    }
    bool &flag = int_decl_ ? columns_[j].is_int : columns_[j].is_sec;
    if (flag) {
      msg_.lined(NORMAL, "Variable %s declared %s more than once, ignored", name.c_str(), kind);
      return;
    }
    flag = true;
    return;
  }
  if (sos_decl_ == 1) {
    LpSosSet set;
    set.name = name;
    sets_.push_back(std::move(set));
  } else if (sos_decl_ == 2 && !sets_.empty()) {
    sets_.back().members.push_back({name, 0});
  }
}

void LpAssembly::set_sos_type(int type) {
  if (!sets_.empty()) sets_.back().type = static_cast<short>(type);
}

bool LpAssembly::set_sos_weight(REAL value, int which) {
  if (sets_.empty()) return true;
  if (which == 1) {
    // The priority is the integer part of value + 0.1; it must fit an int.
    const REAL p = value + 0.1;
    // Converting a double outside the int range is undefined, so the test comes before the cast.
    // It is written as a negated "inside" test so that NaN is refused as well. The added 0.1 lets
    // 2.9999 become 3.
    if (!(p > static_cast<REAL>(INT_MIN) - 1 && p < static_cast<REAL>(INT_MAX) + 1.0)) {
      msg_.lined(CRITICAL, "Error: SOS priority out of range");
      return false;
    }
    sets_.back().priority = static_cast<int>(p);
  } else if (which == 2 && !sets_.back().members.empty()) {
    sets_.back().members.back().weight = value;
  }
  return true;
}

// Transfers the assembly into a new model, or into the caller's: rows are added until there are
// enough, and columns are appended after the existing ones. On failure a model created here is
// deleted, but a caller's model is kept with the changes made so far.
lpmodel *LpAssembly::build(lpmodel *lp, int verbose, const char *lp_name) {
  // current_row_ is the row still open when parsing ends, so the completed rows are one fewer.
  const int rows = current_row_ - 1;
  const bool created = lp == nullptr;
  auto fail = [&]() -> lpmodel * {
    if (created) delete_lp(lp);
    return nullptr;
  };
  try {
    if (created) {
      lp = make_lp(rows, 0);
      if (lp == nullptr) return nullptr;
    } else {
      while (get_Nrows(lp) < rows) {
        if (!add_constraintex(lp, 0, nullptr, nullptr, LE, 0)) return fail();
      }
    }
    set_verbose(lp, verbose);

    // A label entered by a statement that completed no row names the next
    // row; one left beyond the last row names nothing.
    for (const auto &label : labels_) {
      if (label.second < 1 || label.second > rows) continue;
      if (!set_row_name(lp, label.second, label.first.c_str())) return fail();
    }

    std::vector<bool> negated(static_cast<size_t>(rows) + 1, false);
    for (int i = rows; i >= 0; i--) {
      if (i >= static_cast<int>(record_of_row_.size()) || record_of_row_[i] < 0) continue;
      // Works on a copy, so the stored record keeps its parsed signs.
      LpRowRecord rec = records_[record_of_row_[i]];
      if (rec.negate) {
        rec.relat = swap_le_ge(rec.relat);
        rec.range_relat = swap_le_ge(rec.range_relat);
        rec.value = -rec.value;
        rec.range_value = -rec.range_value;
        negated[i] = true;
      }
      if (rec.range_relat >= 0) {
        const REAL inf = get_infinite(lp);
        // An infinite right side restricts nothing, so the range side becomes the row's only
        // relation.
        if (rec.value == inf || rec.value == -inf) {
          rec.relat = rec.range_relat;
          rec.value = rec.range_value;
          rec.range_relat = -1;
        } else if (rec.value == rec.range_value) {
          rec.relat = rec.range_relat = EQ;
        }
      }
      if (i > 0 && !set_constr_type(lp, i, rec.relat)) return fail();
      // A stored zero stays +0 when negated.
      if (!set_rh(lp, i, rec.value + 0.0)) return fail();
      // The range is passed as the distance from the right side to the other limit: a row <= 8
      // with a range >= 2 gives 2 - 8 = -6.
      if (i > 0 && rec.range_relat >= 0 && !set_rh_range(lp, i, rec.range_value - rec.value))
        return fail();
    }

    const int first_column = get_Ncolumns(lp);
    std::vector<REAL> values;
    std::vector<int> rowno;
    for (size_t j = 0; j < columns_.size(); j++) {
      const LpColumn &col = columns_[j];
      values.clear();
      rowno.clear();
      for (const LpCoef &c : col.coefs) {
        // Coefficients must change sign together with the relation and right side of their row, or
        // the row would mean something else.
        const bool neg = c.row <= rows && negated[c.row];
        values.push_back(neg ? -c.value + 0.0 : c.value);
        rowno.push_back(c.row);
      }
      // Model columns count from 1: with 3 columns already present, j = 0 becomes column 4.
      const int colnr = first_column + static_cast<int>(j) + 1;
      // The column must be added before its properties can be set, and || stops at the first
      // failure. A column still at kNoLower gets the lower bound 0.
      if (!add_columnex(lp, static_cast<int>(values.size()), values.data(), rowno.data()) ||
          !set_lowbo(lp, colnr, col.lower == kNoLower ? 0 : col.lower) ||
          !set_upbo(lp, colnr, col.upper) || (col.is_int && !set_int(lp, colnr, TRUE)) ||
          (col.is_sec && !set_semicont(lp, colnr, TRUE)) ||
          !set_col_name(lp, colnr, column_names_[j].c_str()))
        return fail();
    }

    for (const LpSosSet &set : sets_) {
      std::vector<int> index;
      std::vector<REAL> weights;
      for (const LpSosMember &m : set.members) {
        // Looks names up in the model, so this must follow the naming of the columns. Names that
        // are not found are skipped together with their weights, keeping the two arrays parallel.
        const int j = get_nameindex(lp, m.name.c_str(), FALSE);
        if (j < 1) continue;
        index.push_back(j);
        weights.push_back(m.weight);
      }
      if (add_SOS(lp, set.name.c_str(), set.type, set.priority, static_cast<int>(index.size()),
                  index.data(), weights.data()) == 0) {
        msg_.lined(CRITICAL, "Error: SOS set %s could not be added", set.name.c_str());
        return fail();
      }
    }

    if (!set_lp_name(lp, lp_name)) return fail();
    if (maximise_) set_maxim(lp);
    return lp;
  } catch (const std::bad_alloc &) {
    msg_.lined(CRITICAL, "Not enough memory");
    return fail();
  }
}

// Runs parse to fill an assembly, then reset, then build. Only a parse result of 0 leads to build,
// which alone receives lp here, so a failed parse does not change the caller's model through this
// function.
lpmodel *yacc_read(lpmodel *lp, int verbose, const char *lp_name, LpMessages &msg,
                   const std::function<int(LpAssembly &)> &parse,
                   const std::function<void()> &reset) {
  msg.verbosity = verbose;
  std::unique_ptr<LpAssembly> assembly;
  try {
    assembly = std::make_unique<LpAssembly>(msg);
  } catch (const std::bad_alloc &) {
    msg.lined(CRITICAL, "init_read failed");
    reset();
    return nullptr;
  }
  int result = 1;
  try {
    result = parse(*assembly);
  } catch (const LpFatalError &) {
    result = 1;  // reported where it was raised
  } catch (const std::bad_alloc &) {
    msg.lined(CRITICAL, "Not enough memory");
    result = 1;
  }
  // Reached after a normal return and after either caught exception, so the parser's state is
  // reset before build starts.
  reset();
  if (result != 0) return nullptr;
  return assembly->build(lp, verbose, lp_name);
}

}  // namespace quoril::lp
