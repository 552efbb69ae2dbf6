// mps_test_util.h - helpers of the MPS tests: reading from and writing to memory, comparing models.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "mip/lp_SOS.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "test_support.h"

namespace mpstest {

// A line source over a text, with the stream line read's contract: at most
// maxlen - 1 characters, up to and including a newline.
struct TextSource {
  const std::string *text;
  size_t pos = 0;
};

inline int read_text_line(void *handle, char *buf, int maxlen) {
  auto *src = static_cast<TextSource *>(handle);
  if (src->pos >= src->text->size() || maxlen < 2) return 0;
  int n = 0;
  while (n < maxlen - 1 && src->pos < src->text->size()) {
    const char c = (*src->text)[src->pos++];
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return 1;
}

using testsupport::append_log;
using testsupport::append_text;

// Reads `text` in the given form into a new model, with every message of
// level <= verbose appended to *log. Null when the read failed.
inline lpmodel *read_text(const std::string &text, int form, std::string *log = nullptr,
                          int verbose = NORMAL) {
  lpmodel *lp = make_lp(0, 0);
  if (lp == nullptr) return nullptr;
  set_outputfile(lp, "");
  static std::string ignored;
  lp->writelog = append_log;
  lp->loghandle = log != nullptr ? log : &ignored;
  TextSource src{&text};
  if (!MPS_readex(&lp, &src, read_text_line, form, verbose)) {
    delete_lp(lp);
    return nullptr;
  }
  lp->writelog = nullptr;
  lp->loghandle = nullptr;
  return lp;
}

// The model written in the given form (empty when the writer failed).
inline std::string write_text(lpmodel *lp, int form, bool *ok = nullptr) {
  std::string out;
  const MYBOOL done = MPS_writefileex(lp, form, &out, append_text);
  if (ok != nullptr) *ok = done != FALSE;
  return done ? out : std::string();
}

// A fixed-form line with each text at its field's first column (1-based):
// type 2, name 1 5, name 2 15, value 1 25, name 3 40, value 2 50.
inline std::string fx(std::initializer_list<std::string> parts) {
  static const size_t starts[] = {2, 5, 15, 25, 40, 50};
  std::string line(80, ' ');
  size_t k = 0;
  for (const std::string &p : parts) line.replace(starts[k++] - 1, p.size(), p);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Lines joined with newlines.
inline std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string &p : parts) text += p + "\n";
  return text;
}

// A canonical description of everything a model file carries, one line per
// item: sense and objective constant, rows, columns with entries, sets.
inline std::string describe(lpmodel *lp) {
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::string(buf);
  };
  static const char *types[] = {"FR", "LE", "GE", "EQ"};
  std::string d = std::string(is_maxim(lp) ? "MAX" : "MIN") + " const=" + num(get_rh(lp, 0)) +
                  " name=" + get_lp_name(lp) + " obj=" + get_row_name(lp, 0) + "\n";
  for (int i = 1; i <= get_Nrows(lp); i++)
    d += std::string("row ") + get_row_name(lp, i) + " " + types[get_constr_type(lp, i) & 3] + " " +
         num(get_rh(lp, i)) + " range=" + num(get_rh_range(lp, i)) + "\n";
  std::vector<REAL> v(static_cast<size_t>(get_Nrows(lp)) + 1);
  std::vector<int> idx(static_cast<size_t>(get_Nrows(lp)) + 1);
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    d += std::string("col ") + get_col_name(lp, j) + " [" + num(get_lowbo(lp, j)) + "," +
         num(get_upbo(lp, j)) + "]" + (is_int(lp, j) ? " int" : "") +
         (is_semicont(lp, j) ? " sc" : "") + ":";
    const int n = get_columnex(lp, j, v.data(), idx.data());
    for (int k = 0; k < n; k++)
      d += " " + std::to_string(idx[static_cast<size_t>(k)]) + "=" + num(v[static_cast<size_t>(k)]);
    d += "\n";
  }
  for (int k = 0; lp->SOS != nullptr && k < lp->SOS->set_count; k++) {
    const SOSrec *s = lp->SOS->sets[k];
    d += std::string("sos ") + (s->name ? s->name : "") + " S" + std::to_string(s->type) +
         " prio=" + std::to_string(s->priority) + ":";
    for (int m = 1; m <= s->members[0]; m++)
      d += " " + std::to_string(s->members[m]) + "=" + num(s->weights[m]);
    d += "\n";
  }
  return d;
}

struct CompareOptions {
  bool row_names = true;           // compare row names (and the model name)
  bool col_names = true;           // compare column names
  bool negated_objective = false;  // b is a's maximisation written as a minimisation
};

// Every field a model file carries: dimensions, names, row types, right-hand
// sides, ranges, coefficients, bounds, kinds, sets, sense and objective constant.
inline void expect_same_model(lpmodel *a, lpmodel *b, const CompareOptions &opt = {}) {
  ASSERT_EQ(get_Nrows(a), get_Nrows(b));
  ASSERT_EQ(get_Ncolumns(a), get_Ncolumns(b));
  EXPECT_EQ(get_nonzeros(a), get_nonzeros(b));
  const int rows = get_Nrows(a), columns = get_Ncolumns(a);
  const double osign = opt.negated_objective ? -1 : 1;
  if (opt.negated_objective) {
    EXPECT_TRUE(is_maxim(a));
    EXPECT_FALSE(is_maxim(b));
  } else {
    EXPECT_EQ(is_maxim(a), is_maxim(b));
  }
  EXPECT_EQ(get_rh(a, 0) * osign, get_rh(b, 0)) << "objective constant";
  if (opt.row_names) {
    EXPECT_STREQ(get_lp_name(a), get_lp_name(b));
  }
  int reported = 0;  // keeps a broken comparison from flooding the log
  for (int i = 1; i <= rows && reported < 20; i++) {
    const bool same = get_constr_type(a, i) == get_constr_type(b, i) &&
                      get_rh(a, i) == get_rh(b, i) && get_rh_range(a, i) == get_rh_range(b, i) &&
                      (!opt.row_names || std::strcmp(get_row_name(a, i), get_row_name(b, i)) == 0);
    if (!same) {
      reported++;
      ADD_FAILURE() << "row " << i << " (" << get_row_name(a, i) << "): type "
                    << get_constr_type(a, i) << "/" << get_constr_type(b, i) << " rhs "
                    << get_rh(a, i) << "/" << get_rh(b, i) << " range " << get_rh_range(a, i) << "/"
                    << get_rh_range(b, i) << " name " << get_row_name(b, i);
    }
  }
  std::vector<REAL> va(static_cast<size_t>(rows) + 1), vb(static_cast<size_t>(rows) + 1);
  std::vector<int> ia(static_cast<size_t>(rows) + 1), ib(static_cast<size_t>(rows) + 1);
  for (int j = 1; j <= columns && reported < 20; j++) {
    const int na = get_columnex(a, j, va.data(), ia.data());
    const int nb = get_columnex(b, j, vb.data(), ib.data());
    bool same = na == nb && get_lowbo(a, j) == get_lowbo(b, j) &&
                get_upbo(a, j) == get_upbo(b, j) && is_int(a, j) == is_int(b, j) &&
                is_semicont(a, j) == is_semicont(b, j) &&
                (!opt.col_names || std::strcmp(get_col_name(a, j), get_col_name(b, j)) == 0);
    for (int k = 0; same && k < na; k++) {
      const double want = ia[static_cast<size_t>(k)] == 0 ? osign * va[static_cast<size_t>(k)]
                                                          : va[static_cast<size_t>(k)];
      same = ia[static_cast<size_t>(k)] == ib[static_cast<size_t>(k)] &&
             want == vb[static_cast<size_t>(k)];
    }
    if (!same) {
      reported++;
      ADD_FAILURE() << "column " << j << " (" << get_col_name(a, j) << "): entries " << na << "/"
                    << nb << " bounds [" << get_lowbo(a, j) << ", " << get_upbo(a, j) << "]/["
                    << get_lowbo(b, j) << ", " << get_upbo(b, j) << "] int " << int(is_int(a, j))
                    << "/" << int(is_int(b, j)) << " sc " << int(is_semicont(a, j)) << "/"
                    << int(is_semicont(b, j)) << " name " << get_col_name(b, j);
    }
  }
  const int sa = a->SOS != nullptr ? a->SOS->set_count : 0;
  const int sb = b->SOS != nullptr ? b->SOS->set_count : 0;
  ASSERT_EQ(sa, sb);
  for (int k = 0; k < sa; k++) {
    const SOSrec *x = a->SOS->sets[k], *y = b->SOS->sets[k];
    EXPECT_EQ(x->type, y->type);
    EXPECT_EQ(x->priority, y->priority);
    if (opt.row_names) {
      EXPECT_STREQ(x->name, y->name);
    }
    ASSERT_EQ(x->members[0], y->members[0]);
    for (int m = 1; m <= x->members[0]; m++) {
      EXPECT_EQ(x->members[m], y->members[m]);
      EXPECT_EQ(x->weights[m], y->weights[m]);
    }
  }
}

}  // namespace mpstest
