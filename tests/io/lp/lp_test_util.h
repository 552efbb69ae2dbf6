// lp_test_util.h - helpers of the LP-format reader tests: reading text from memory, model dumps.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/lp/lp_read.h"
#include "mip/lp_SOS.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "test_support.h"

namespace lptest {

using testsupport::Model;

// Memory source handed out in chunks of at most `chunk` bytes.
struct Source {
  std::string text;
  // Bytes handed out so far; it must not pass text.size(), or the unsigned subtraction in read
  // would wrap.
  size_t pos = 0;
  size_t chunk = 1 << 30;
  static int read(void *handle, char *buf, int size) {
    auto *s = static_cast<Source *>(handle);
    // Takes the smallest of the request, the chunk and the rest: 5 bytes in chunks of 2 come as 2,
    // 2, 1 and then 0, which marks the end.
    size_t n = std::min({static_cast<size_t>(size), s->chunk, s->text.size() - s->pos});
    std::memcpy(buf, s->text.data() + s->pos, n);
    s->pos += n;
    return static_cast<int>(n);
  }
};

struct Result {
  Model lp;
  std::vector<std::pair<int, std::string>> messages;
  std::string all() const {
    std::string t;
    for (auto &m : messages) t += m.second;
    return t;
  }
};

// The model stays null when the read fails. With into, a successful result owns that same model,
// so a caller that owns it too must release one of the two.
inline Result read_text(const std::string &text, int verbose = NORMAL, size_t chunk = 1 << 30,
                        lpmodel *into = nullptr) {
  Result r;
  Source src{text, 0, chunk};
  r.lp.reset(quoril::lp::read_lp_text(
      into, &src, &Source::read, verbose, "test",
      [&](int level, const std::string &msg) { r.messages.emplace_back(level, msg); }));
  return r;
}

inline std::string num(double v) {
  if (v >= 1e30) return "inf";
  if (v <= -1e30) return "-inf";
  char b[32];
  // Adding 0.0 turns -0 into 0, and %g keeps six digits, so 2/3 prints as 0.666667.
  std::snprintf(b, sizeof(b), "%g", v + 0.0);
  return b;
}

inline std::string terms(lpmodel *lp, int row) {
  std::string t;
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    const double v = get_mat(lp, row, j);
    if (v == 0) continue;
    // A negative number brings its own sign, so only positive ones get a plus: 3 and -2 print as
    // +3 x -2 y.
    t += (v > 0 ? " +" : " ") + num(v) + " " + get_col_name(lp, j);
  }
  return t;
}

// The model as text: "max|min; obj: terms [+ constant]; row: terms op rhs
// [range lo..hi]; ...; column: lo..hi [int] [sc]; ...; sos name type/priority:
// member:weight ..."
inline std::string dump(lpmodel *lp) {
  std::string d = is_maxim(lp) ? "max" : "min";
  d += "; obj:" + terms(lp, 0);
  if (get_rh(lp, 0) != 0) d += " const " + num(get_rh(lp, 0));
  for (int i = 1; i <= get_Nrows(lp); i++) {
    const char *op = is_constr_type(lp, i, EQ) ? "=" : is_constr_type(lp, i, GE) ? ">=" : "<=";
    d += std::string("; ") + get_row_name(lp, i) + ":" + terms(lp, i) + " " + op + " " +
         num(get_rh(lp, i));
    // A width of 1e30 or more means that one side is open, so only finite ranges are printed; an
    // equality already gives both limits.
    if (get_rh_range(lp, i) < 1e30 && !is_constr_type(lp, i, EQ))
      d += " range " + num(get_rh_lower(lp, i)) + ".." + num(get_rh_upper(lp, i));
  }
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    d += std::string("; ") + get_col_name(lp, j) + ": " + num(get_lowbo(lp, j)) + ".." +
         num(get_upbo(lp, j));
    if (is_int(lp, j)) d += " int";
    if (is_semicont(lp, j)) d += " sc";
  }
  if (lp->SOS != nullptr) {
    for (int k = 0; k < lp->SOS->set_count; k++) {
      const SOSrec *s = lp->SOS->sets[k];
      d += std::string("; sos ") + (s->name ? s->name : "") + " " + std::to_string(s->type) + "/" +
           std::to_string(s->priority) + ":";
      // Members and weights are read from index 1 up to size, not from 0.
      for (int m = 1; m <= s->size; m++)
        d +=
            std::string(" ") + get_col_name(lp, std::abs(s->members[m])) + ":" + num(s->weights[m]);
    }
  }
  return d;
}

}  // namespace lptest
