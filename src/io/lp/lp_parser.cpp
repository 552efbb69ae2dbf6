// lp_parser.cpp - the LP-format grammar, parsed by recursive descent with one token of lookahead.
//
//   lp_file        : objective_stmt { constraint } { decl_section }
//   objective_stmt : [ MAX | MIN ] [ linear_sum ] ";"
//   constraint     : [ LABEL ] [ expression ] relop expression [ relop range_value ] ";"
//   expression     : linear_sum | INF
//   linear_sum     : term { term }
//   term           : [ SIGN ] number | [ SIGN ] [ "*" ] NAME
//   range_value    : [ SIGN ] number | INF
//   decl_section   : ( INT | SEC | SOS ) decl_stmt { decl_stmt }
//   decl_stmt      : [ SETNAME ] [ item { [ "," ] item } ] [ "<=" INTCONS [ ":" INTCONS ] ] ";"
//   item           : NAME | LABEL number | LABEL NAME | LABEL LABEL number
#include "io/lp/lp_parser.h"

#include <cstdio>
#include <string>

namespace quoril::lp {

namespace {

enum class Kind { None, Number, Variable };

bool is_number(int t) {
  return t == TOK_INTCONS || t == TOK_REALCONS;
}
bool starts_term(int t) {
  return t == TOK_SIGN || is_number(t) || t == TOK_STAR || t == TOK_NAME;
}
bool starts_expression(int t) {
  return starts_term(t) || t == TOK_INF;
}
bool is_relop(int t) {
  return t == TOK_OP_LE || t == TOK_OP_GE;
}
bool is_section(int t) {
  return t == TOK_INT_SECTION || t == TOK_SEC_SECTION || t == TOK_SOS_SECTION;
}

class Parser : public ScannerHooks {
 public:
  Parser(LpScanner &s, LpAssembly &a, const LpMessages &msg) : s_(s), a_(a), msg_(msg) {}

  int parse() {
    // The hooks are restored however the parse ends (fatal errors throw).
    struct HookGuard {
      LpScanner &s;
      ScannerHooks *saved;
      ~HookGuard() { s.hooks = saved; }
    } guard{s_, s_.hooks};
    s_.hooks = this;
    return lp_file() ? 0 : 1;
  }

  void on_semicolon() override { a_.check_int_sec_sos_decl(0, 0, 0); }
  void clear_sos_state() override { sos_state_ = 0; }

 private:
  void next() { tok_ = lp_yylex(s_); }

  bool parse_error() {
    msg_.read_error("parse error");
    return false;
  }

  void clear_statement() {
    term_negative_ = 0;
    on_rhs_ = 0;
    is_row_ = 0;
    part_has_var_ = 0;
    has_var_ = 0;
  }

  bool lp_file() {
    next();
    clear_statement();
    if (tok_ == TOK_MAX || tok_ == TOK_MIN) {
      a_.set_obj_dir(tok_ == TOK_MAX);
      next();
    }
    lhs_present_ = 1;
    if (starts_term(tok_) && !linear_sum()) return false;
    if (tok_ != TOK_SEMI) return parse_error();
    a_.add_row();
    clear_statement();
    next();
    while (starts_expression(tok_) || tok_ == TOK_LABEL || is_relop(tok_)) {
      if (!constraint()) return false;
    }
    while (is_section(tok_)) {
      if (!decl_section()) return false;
    }
    if (tok_ != TOK_EOF) return parse_error();
    return true;
  }

  // A constant c with sign `negative` moves to the right-hand side.
  bool emit_constant(int negative, REAL c) {
    const REAL signed_c = negative ? -c : c;
    const REAL contribution = on_rhs_ ? signed_c : -signed_c;
    if (on_rhs_) rhs_constant_sum_ += contribution;
    return a_.rhs_store(contribution, is_row_, has_var_);
  }

  bool expression() {
    if (tok_ == TOK_INF) {
      REAL c = s_.tok_negative ? -s_.tok_value : s_.tok_value;
      if (!on_rhs_) c = -c;
      if (!a_.rhs_store(c, is_row_, has_var_)) return false;
      next();
      return true;
    }
    return linear_sum();
  }

  bool linear_sum() {
    prev_kind_ = cur_kind_ = Kind::None;
    do {
      if (!term()) return false;
    } while (starts_term(tok_));
    if (prev_kind_ == Kind::Number && !emit_constant(pending_negative_, pending_value_))
      return false;
    return true;
  }

  bool term() {
    sign_given_ = 0;
    term_negative_ = 0;
    if (tok_ == TOK_SIGN) {
      sign_given_ = 1;
      term_negative_ = s_.tok_negative;
      next();
    }
    if (is_number(tok_)) {
      cur_kind_ = Kind::Number;
      if (prev_kind_ == Kind::Number && !emit_constant(pending_negative_, pending_value_))
        return false;
      pending_negative_ = term_negative_;
      pending_value_ = s_.tok_value;
      prev_kind_ = Kind::Number;
      next();
      return true;
    }
    star_given_ = 0;
    if (tok_ == TOK_STAR) {
      if (prev_kind_ != Kind::Number) return parse_error();
      star_given_ = 1;
      next();
    }
    if (tok_ != TOK_NAME) return parse_error();
    cur_kind_ = Kind::Variable;
    REAL coef = 1;
    int negative = term_negative_;
    if (sign_given_ || prev_kind_ != Kind::Number) {
      if (sign_given_ && prev_kind_ == Kind::Number &&
          !emit_constant(pending_negative_, pending_value_))
        return false;
    } else {
      // A number directly before a variable is its coefficient.
      coef = pending_value_;
      negative = pending_negative_;
    }
    if (negative) coef = -coef;
    if (on_rhs_) coef = -coef;
    if (!a_.var_store(s_.tok_text, coef)) {
      msg_.read_error("var_store failed");
      return false;
    }
    part_has_var_ = 1;
    is_row_ = is_row_ || has_var_;
    has_var_ = 1;
    prev_kind_ = cur_kind_;
    next();
    return true;
  }

  bool constraint() {
    bool labelled = false;
    if (tok_ == TOK_LABEL) {
      if (!a_.add_constraint_name(s_.tok_text)) return false;
      is_row_ = 1;
      labelled = true;
      next();
    }
    if (starts_expression(tok_)) {
      if (!expression()) return false;
      lhs_present_ = 1;
    } else {
      if (!labelled) return parse_error();
      lhs_present_ = 0;
    }
    const int lhs_has_var = part_has_var_;
    part_has_var_ = 0;
    if (!is_relop(tok_)) return parse_error();
    if (!a_.store_re_op(s_.text.c_str(), is_row_, has_var_, lhs_present_)) return false;
    on_rhs_ = 1;
    rhs_constant_sum_ = 0;
    next();
    if (!starts_expression(tok_)) return parse_error();
    if (!expression()) return false;

    int make_row = 0;
    const int prev_lhs_present = lhs_present_;
    // Without a left part a labelled statement is a range on an earlier row;
    // its value must be a constant. Variables there would open a new row
    // after the range had already been put on the labelled one.
    if (!prev_lhs_present && has_var_) return parse_error();
    lhs_present_ = 1;
    const int mid_has_var = part_has_var_;
    part_has_var_ = 0;
    if (!is_row_ && has_var_) {
      if (!a_.store_bounds(true)) return false;
    } else if (!is_row_ && !has_var_) {
      make_row = 1;
    } else if (is_row_ && has_var_) {
      if (!a_.store_re_op("", is_row_, has_var_, 1)) return false;
      make_row = 1;
    }

    if (is_relop(tok_)) {
      // A double inequality needs its variables in the middle part only;
      // checked before the range reaches the assembly.
      if (lhs_has_var || !mid_has_var) return parse_error();
      on_rhs_ = 0;
      term_negative_ = 0;
      part_has_var_ = 0;
      if (is_row_) {
        has_var_ = 0;
        lhs_present_ = 0;
      }
      const char op = s_.text[0];
      const char *mirrored = op == '<' ? ">" : op == '>' ? "<" : "=";
      if (!a_.store_re_op(mirrored, is_row_, has_var_, lhs_present_)) return false;
      next();
      REAL value;
      if (tok_ == TOK_INF) {
        term_negative_ = s_.tok_negative;
        value = s_.tok_value;
      } else {
        if (tok_ == TOK_SIGN) {
          term_negative_ = s_.tok_negative;
          next();
        }
        if (!is_number(tok_)) return parse_error();
        value = s_.tok_value;
      }
      const REAL v = term_negative_ ? -value : value;
      if (!a_.rhs_store(-(v - rhs_constant_sum_), is_row_, has_var_)) return false;
      term_negative_ = 0;
      if (is_row_) {
        a_.negate_constraint();
      } else if (has_var_ && !a_.store_bounds(true)) {
        return false;
      }
      next();
    } else if (!lhs_has_var && prev_lhs_present) {
      // Every variable stood right of the operator: the row is turned over.
      a_.negate_constraint();
    }

    if (tok_ != TOK_SEMI) return parse_error();
    if (!has_var_ && !is_row_) return parse_error();
    if (make_row) a_.add_row();
    clear_statement();
    a_.null_tmp_store(1);
    next();
    return true;
  }

  // Runs at the start of each declaration statement.
  bool start_decl_statement() {
    if (!s_.in_int_section && !s_.in_sec_section && sos_state_ == 0) return parse_error();
    stmt_sos_type_ = s_.sos_section_type;
    if (sos_state_ != 0) sos_state_ = 1;
    a_.check_int_sec_sos_decl(s_.in_int_section, s_.in_sec_section, sos_state_);
    return true;
  }

  bool decl_section() {
    sos_state_ = s_.in_sos_section ? 1 : 0;
    // The first statement's check runs before its first token is scanned,
    // later ones after it (the ";" before them has cleared the section flags).
    if (!start_decl_statement()) return false;
    next();
    if (!decl_stmt()) return false;
    while (tok_ != TOK_EOF && !is_section(tok_)) {
      if (!start_decl_statement() || !decl_stmt()) return false;
    }
    return true;
  }

  // A set named `name` opens (a set-name head, or a label before a member).
  void open_named_set(const std::string &name) {
    a_.storevarandweight(name);
    a_.set_sos_type(stmt_sos_type_);
    a_.check_int_sec_sos_decl(s_.in_int_section, s_.in_sec_section, 2);
    sos_state_ = 2;
    member_count_ = 0;
    set_count_++;
  }

  // A set without a name opens, named after its number in the file.
  void open_numbered_set() {
    set_count_++;
    char name[32];
    std::snprintf(name, sizeof(name), "SOS%d", set_count_);
    a_.storevarandweight(name);
    a_.check_int_sec_sos_decl(s_.in_int_section, s_.in_sec_section, 2);
    sos_state_ = 2;
    member_count_ = 0;
  }

  // A member (or an integer or semicontinuous name) with its default weight.
  bool member(const std::string &name) {
    a_.storevarandweight(name);
    if (sos_state_ == 2) {
      member_count_++;
      if (!a_.set_sos_weight(member_count_, 2)) return false;
    }
    return true;
  }

  bool name_item() {
    if (sos_state_ == 1) open_numbered_set();
    if (!member(s_.tok_text)) return false;
    next();
    return true;
  }

  // The weight after a label.
  bool weight_item() {
    if (sos_state_ == 1) {
      open_numbered_set();
      a_.storevarandweight(set_name_);
      member_count_ = 1;
    }
    if (!a_.set_sos_weight(s_.tok_value, 2)) return false;
    next();
    return true;
  }

  bool label_item() {
    if (sos_state_ == 0) return parse_error();
    if (sos_state_ == 1) {
      set_name_ = s_.tok_text;
    } else if (!member(s_.tok_text)) {
      return false;
    }
    next();
    if (is_number(tok_)) return weight_item();
    if (tok_ != TOK_NAME && tok_ != TOK_LABEL) return parse_error();
    if (sos_state_ == 1) open_named_set(set_name_);
    if (tok_ == TOK_NAME) return name_item();
    if (!member(s_.tok_text)) return false;
    next();
    if (!is_number(tok_)) return parse_error();
    return weight_item();
  }

  bool item() { return tok_ == TOK_NAME ? name_item() : label_item(); }

  bool decl_stmt() {
    if (tok_ == TOK_SETNAME) {
      set_name_ = s_.tok_text;
      if (sos_state_ == 1) open_named_set(set_name_);
      next();
    }
    if (tok_ == TOK_NAME || tok_ == TOK_LABEL) {
      if (!item()) return false;
      for (;;) {
        if (tok_ == TOK_COMMA) {
          next();
          if (tok_ != TOK_NAME && tok_ != TOK_LABEL) return parse_error();
        } else if (tok_ != TOK_NAME && tok_ != TOK_LABEL) {
          break;
        }
        if (!item()) return false;
      }
    }
    if (tok_ == TOK_OP_LE) {
      next();
      if (tok_ != TOK_INTCONS) return parse_error();
      if (sos_state_ == 0 || stmt_sos_type_ != 0) {
        msg_.read_error("SOS type not expected");
        return false;
      }
      // The set type is the integer part of n + 0.1; it must fit a short.
      const REAL n = s_.tok_value + 0.1;
      if (!(n < 32768.0)) {
        msg_.read_error("Error: SOS type out of range");
        return false;
      }
      stmt_sos_type_ = static_cast<short>(n);
      a_.set_sos_type(stmt_sos_type_);
      next();
      if (tok_ == TOK_COLON) {
        next();
        if (tok_ != TOK_INTCONS) return parse_error();
        if (!a_.set_sos_weight(s_.tok_value, 1)) return false;
        next();
      } else if (!a_.set_sos_weight(set_count_, 1)) {
        return false;
      }
    } else if (sos_state_ != 0) {
      a_.set_sos_type(stmt_sos_type_);
      if (!a_.set_sos_weight(set_count_, 1)) return false;
    }
    if (tok_ != TOK_SEMI) return parse_error();
    if (sos_state_ != 0 && stmt_sos_type_ == 0) {
      msg_.read_error("Unsupported SOS type (0)");
      return false;
    }
    next();
    return true;
  }

  LpScanner &s_;
  LpAssembly &a_;
  const LpMessages &msg_;
  int tok_ = TOK_EOF;

  // Statement state.
  int term_negative_ = 0, sign_given_ = 0, star_given_ = 0, on_rhs_ = 0, is_row_ = 0;
  int has_var_ = 0, part_has_var_ = 0, lhs_present_ = 0;
  REAL rhs_constant_sum_ = 0;
  Kind prev_kind_ = Kind::None, cur_kind_ = Kind::None;
  int pending_negative_ = 0;
  REAL pending_value_ = 0;

  // Declaration state.
  int sos_state_ = 0;
  short stmt_sos_type_ = 0;
  int set_count_ = 0, member_count_ = 0;
  std::string set_name_;
};

}  // namespace

int lp_yyparse(LpScanner &s, LpAssembly &a, const LpMessages &msg) {
  Parser parser(s, a, msg);
  return parser.parse();
}

}  // namespace quoril::lp
