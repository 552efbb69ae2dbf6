// yacc_read.h - assembly of an LP-format model: what the parser's statements say, then the model.
//
// The parser hands over coefficients, relations, right-hand sides, bounds,
// labels and declarations statement by statement; nothing reaches a model
// until the whole text has been parsed. The first variable of a constraint
// statement is held back until a second variable, a label or the end of the
// statement shows whether the statement is a row or a pair of column bounds.
//
// Relation codes are the library's: LE 1, GE 2, EQ 3. Row 0 is the
// objective; constraint rows are numbered from 1 in the order completed.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/lp/lp_messages.h"
#include "quoril.h"

namespace quoril::lp {

// Upper bound of a column never bounded from above, and the marker of a
// lower bound never stated (it becomes 0 in the model).
constexpr REAL kNoUpper = 1e30;
constexpr REAL kNoLower = -1e31;

struct LpCoef {
  int row;
  REAL value;
};

struct LpColumn {
  bool is_int = false;
  bool is_sec = false;
  REAL upper = kNoUpper;
  REAL lower = kNoLower;
  std::vector<LpCoef> coefs;  // in the order made; rows never decrease
};

// One completed row (and the objective, row 0).
struct LpRowRecord {
  int row = 0;
  REAL value = 0;        // right-hand side; for row 0 the objective constant
  REAL range_value = 0;  // the other limit of a range, accumulated
  short relat = LE;
  short range_relat = -1;  // -1 no range, -2 rejected after a conflict
  bool negate = false;     // all variables stood right of the operator
};

// The held-back first term of a constraint statement.
struct LpHeldTerm {
  bool has_name = false;
  std::string name;
  int row = 0;
  REAL value = 0;      // coefficient, accumulated
  REAL rhs_value = 0;  // right-hand side, accumulated
  short relat = LE;
};

struct LpSosMember {
  std::string name;
  REAL weight = 0;
};

struct LpSosSet {
  std::string name;
  short type = 0;
  int priority = 0;
  std::vector<LpSosMember> members;
};

class LpAssembly {
 public:
  // Prepares an empty read: the objective record is current, direction
  // minimise (a file without an objective keyword is read as minimisation,
  // the convention of every LP file format).
  explicit LpAssembly(const LpMessages &msg);

  // Operations called by the parser. Those returning bool report their own
  // error (line-numbered) and return false to stop the parse.
  bool add_constraint_name(const std::string &label);
  bool store_re_op(const char *text, int is_row, int has_var, int lhs_present);
  bool var_store(const std::string &name, REAL value);
  bool rhs_store(REAL value, int is_row, int has_var);
  bool store_bounds(bool warn);
  void negate_constraint();
  void add_row();
  void null_tmp_store(int reset_count);
  void set_obj_dir(bool maximise) { maximise_ = maximise; }
  void check_int_sec_sos_decl(int int_decl, int sec_decl, int sos_decl);
  void storevarandweight(const std::string &name);
  void set_sos_type(int type);
  bool set_sos_weight(REAL value, int which);
  void set_title(const std::string &title) { title_ = title; }

  // Index of the row being built: 0 during the objective, afterwards one
  // beyond the last completed row.
  int current_row() const { return current_row_; }

  // Builds the model after a successful parse: into `lp` (rows appended as
  // needed, columns after its own) or into a new model. Null on failure; a
  // model this call created is deleted then.
  lpmodel *build(lpmodel *lp, int verbose, const char *lp_name);

  // Read-only views for tests.
  const std::vector<LpColumn> &columns() const { return columns_; }
  const std::vector<LpSosSet> &sos_sets() const { return sets_; }

 private:
  LpRowRecord *record() { return current_record_ < 0 ? nullptr : &records_[current_record_]; }
  int find_column(const std::string &name) const;
  int new_column(const std::string &name);
  bool store(const std::string &name, int row, REAL value);
  bool flush_held();
  bool finite_or_error(REAL value);

  const LpMessages &msg_;
  std::vector<LpRowRecord> records_;
  std::vector<int> record_of_row_;  // records_ index per row, -1 none
  int current_record_ = -1;
  int current_row_ = 0;
  int term_count_ = 0;
  bool maximise_ = false;
  LpHeldTerm held_;

  std::vector<LpColumn> columns_;
  std::vector<std::string> column_names_;
  std::unordered_map<std::string, int> column_index_;
  std::vector<std::pair<std::string, int>> labels_;  // in the order entered
  std::unordered_map<std::string, int> label_index_;

  bool int_decl_ = false, sec_decl_ = false;
  int sos_decl_ = 0;
  std::vector<LpSosSet> sets_;
  std::string title_;
};

}  // namespace quoril::lp

#include <functional>

namespace quoril::lp {

// One read: prepares the assembly, runs `parse` (0 accepted, otherwise a
// failure already reported), then `reset` (which releases the scanner's
// buffers), and builds the model. Fatal scanner errors thrown during the
// parse end here. Null on any failure; a caller's model is never deleted.
lpmodel *yacc_read(lpmodel *lp, int verbose, const char *lp_name, LpMessages &msg,
                   const std::function<int(LpAssembly &)> &parse,
                   const std::function<void()> &reset);

}  // namespace quoril::lp
