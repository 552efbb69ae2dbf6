// lp_basisfile.cpp - MPS basis files: writing the model's basis and reading a starting basis.
//
// Layout (one record per line, fixed or free form):
//   NAME          <model> Rows <rows> Cols <columns> Iters <iterations>
//    XU <basic column>  <non-basic variable at its upper bound>
//    XL <basic column>  <non-basic variable at its lower bound>
//    UL <non-basic variable at its upper bound>
//    LL <non-basic variable at its lower bound>
//   ENDATA
// Everything not listed is at its default: slacks basic, columns non-basic at
// their lower bounds. Variables are named by their row or column names; an
// item without a usable name is written with its default name ("R%d" / "C%d"
// with its original number, "r%d" / "c%d" with its current number for an item
// added after the index maps started), which the reader accepts as well.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "io/mps/lp_mps.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "quoril.h"

namespace quoril::mps {

namespace {

struct FileCloser {
  void operator()(FILE *f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
  return c == '\0' || c == '\n' || c == '\r';
}

// The line without its line end (for messages that end in their own newline).
std::string chomp(const char *line) {
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// ---------------------------------------------------------------------------
// Names.
// ---------------------------------------------------------------------------

// Parses the number of a default name: decimal digits without sign or
// leading zeros, at most INT_MAX. -1 for anything else.
long long default_number(const std::string &name) {
  if (name.size() < 2 || name.size() > 11 || name[1] == '0') return -1;
  long long k = 0;
  for (size_t p = 1; p < name.size(); p++) {
    if (!std::isdigit(static_cast<unsigned char>(name[p]))) return -1;
    k = 10 * k + (name[p] - '0');
  }
  return k <= INT_MAX ? k : -1;
}

// Combined index (1..total) of the variable a basis file names, or -1.
//
// Stored names come first, a column name before a row name; the name tables
// answer with current numbers, which are range-checked all the same. Then
// default names: "R%d" / "C%d" hold original numbers while the index maps are
// in force and are translated through them (a deleted original fails),
// current numbers otherwise; "r%d" / "c%d" name current items that have no
// original number.
int resolve_name(lpmodel *lp, const std::string &name) {
  const int rows = lp->rows, columns = lp->columns;
  if (name.empty()) return -1;
  if (lp->names_used) {
    const int j = get_nameindex(lp, name.c_str(), FALSE);
    if (j >= 1 && j <= columns) return rows + j;
    const int i = get_nameindex(lp, name.c_str(), TRUE);
    if (i >= 1 && i <= rows) return i;
  }
  const long long k = default_number(name);
  if (k < 1) return -1;
  const char letter = name[0];
  const bool maps = lp->varmap_locked != FALSE;
  if (letter == 'R' || letter == 'C') {
    const bool isrow = letter == 'R';
    if (!maps) {
      if (k > (isrow ? rows : columns)) return -1;
      return isrow ? static_cast<int>(k) : rows + static_cast<int>(k);
    }
    const int norig = isrow ? get_Norig_rows(lp) : get_Norig_columns(lp);
    if (k > norig) return -1;
    const int cur =
        get_lp_index(lp, isrow ? static_cast<int>(k) : get_Norig_rows(lp) + static_cast<int>(k));
    if (cur < 1 || cur > (isrow ? rows : columns)) return -1;
    return isrow ? cur : rows + cur;
  }
  if ((letter == 'r' || letter == 'c') && maps) {
    const bool isrow = letter == 'r';
    if (k > (isrow ? rows : columns)) return -1;
    const int idx = isrow ? static_cast<int>(k) : rows + static_cast<int>(k);
    return get_orig_index(lp, idx) == 0 ? idx : -1;
  }
  return -1;
}

// TRUE when the name reads back unchanged from a name field of the form:
// fixed, 1 to 8 characters without a leading or trailing blank; free, one
// word of at most kFreeNameMax characters.
bool writable_name(const std::string &name, int form) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c < 32 || c == 127) return false;
  if (form == kFixed)
    return name.size() <= static_cast<size_t>(kFixedNameLen) && name.front() != ' ' &&
           name.back() != ' ';
  return name.size() <= static_cast<size_t>(kFreeNameMax) && name.find(' ') == std::string::npos;
}

// The default name of combined index idx (see resolve_name).
std::string default_name(lpmodel *lp, int idx) {
  const bool isrow = idx <= lp->rows;
  const int cur = isrow ? idx : idx - lp->rows;
  int k = cur;
  if (lp->varmap_locked) {
    k = get_orig_index(lp, idx);
    if (k < 0) k = 0;
  }
  if (k == 0) return (isrow ? "r" : "c") + std::to_string(cur);
  return (isrow ? "R" : "C") + std::to_string(k);
}

// The name to write for combined index idx: the model's name when it can be
// written and reads back to idx, else the default name under the same
// condition. FALSE when neither does (a stored name of another item
// shadows the default name).
bool name_for(lpmodel *lp, int idx, int form, std::string *out) {
  const bool isrow = idx <= lp->rows;
  const char *n = isrow ? get_row_name(lp, idx) : get_col_name(lp, idx - lp->rows);
  if (n != nullptr) {
    std::string s(n);
    if (writable_name(s, form) && resolve_name(lp, s) == idx) {
      *out = s;
      return true;
    }
  }
  std::string d = default_name(lp, idx);
  if (writable_name(d, form) && resolve_name(lp, d) == idx) {
    *out = d;
    return true;
  }
  return false;
}

// The model name as the header carries it: one line, bounded in length.
std::string header_name(lpmodel *lp) {
  std::string name = get_lp_name(lp);
  if (name.size() > static_cast<size_t>(kFreeNameMax)) return std::string();
  for (unsigned char c : name)
    if (c < 32 || c == 127) return std::string();
  return name;
}

// ---------------------------------------------------------------------------
// Reading.
// ---------------------------------------------------------------------------

// One data line: its type and one or two names.
struct BasisLine {
  std::string type, name1, name2;
  int names = 0;
};

// Splits a data line; FALSE for a line that is not a basis record. Fixed form:
// the fields of the MPS line scanner (type in columns 2-3, names in columns
// 5-12 and 15-22, nothing behind them); free form: words separated by blanks.
// The type must be XU, XL, UL or LL; X types name two variables, the others
// one.
bool split_line(int form, const char *line, BasisLine *out) {
  BasisLine b;
  if (form == kFixed) {
    Fields f;
    const int count = scan_lineFIXED(kSecRhs, line, f);
    if (count < 2 || count > 3) return false;
    b.type = f.type;
    b.name1 = f.name1;
    b.name2 = f.name2;
  } else {
    std::vector<std::string> words;
    for (const char *p = line; !is_line_end(*p);) {
      while (is_blank(*p)) p++;
      const char *start = p;
      while (!is_blank(*p) && !is_line_end(*p)) p++;
      if (p > start) words.emplace_back(start, static_cast<size_t>(p - start));
    }
    if (words.size() < 2 || words.size() > 3) return false;
    b.type = words[0];
    for (char &c : b.type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    b.name1 = words[1];
    if (words.size() == 3) b.name2 = words[2];
  }
  b.names = b.name2.empty() ? 1 : 2;
  if (b.name1.empty()) return false;
  const bool pair = b.type == "XU" || b.type == "XL";
  const bool single = b.type == "UL" || b.type == "LL";
  if (!(pair && b.names == 2) && !(single && b.names == 1)) return false;
  *out = b;
  return true;
}

// Copies the text after the NAME keyword, without surrounding white space and
// line ends, into info (room for kLineBuffer characters).
void copy_info(const char *line, char *info) {
  const char *p = line + 4;
  while (is_blank(*p)) p++;
  size_t len = std::strlen(p);
  while (len > 0 && (is_blank(p[len - 1]) || p[len - 1] == '\n' || p[len - 1] == '\r')) len--;
  if (len > static_cast<size_t>(kLineBuffer) - 1) len = static_cast<size_t>(kLineBuffer) - 1;
  std::memcpy(info, p, len);
  info[len] = '\0';
}

// A variable cannot rest at an infinite upper bound: one named at its upper
// bound without a finite one stays at its lower bound.
bool finite_upper(lpmodel *lp, int idx) {
  return lp->orig_upbo[idx] < lp->infinity;
}

// Reads a basis file into basic[0..total] / lower[0..total] (which start as
// the slack basis). TRUE when ENDATA was reached and every record was valid.
bool read_records(lpmodel *lp, int form, FILE *input, char *info, std::vector<MYBOOL> &basic,
                  std::vector<MYBOOL> &lower) {
  char line[kLineBuffer];
  int lineno = 0;
  while (std::fgets(line, sizeof(line), input) != nullptr) {
    lineno++;
    const size_t len = std::strlen(line);
    if (len == sizeof(line) - 1 && line[len - 1] != '\n' && !std::feof(input)) {
      report(lp, IMPORTANT, "Syntax error on line %d: %s\n", lineno, chomp(line).c_str());
      report(lp, IMPORTANT, "MPS_readBAS: Line %d is longer than %d characters\n", lineno,
             kLineBuffer - 1);
      return false;
    }
    bool empty = true;
    for (const char *p = line; *p != '\0'; p++)
      if (!std::isspace(static_cast<unsigned char>(*p))) empty = false;
    if (line[0] == '*' || empty) {
      report(lp, FULL, "Comment on line %d: %s", lineno, line);
      continue;
    }
    report(lp, FULL, "Line %6d: %s", lineno, line);

    if (!is_blank(line[0])) {
      const int wordlen = lenfield(line, static_cast<int>(len));
      const std::string word(line, static_cast<size_t>(wordlen));
      if (word == "NAME") {
        if (info != nullptr) copy_info(line, info);
        continue;
      }
      if (word == "ENDATA") {
        report(lp, FULL, "Finished reading BAS file\n");
        return true;
      }
      report(lp, IMPORTANT, "Unrecognized BAS line %d: %s\n", lineno, chomp(line).c_str());
      return false;
    }

    BasisLine b;
    if (!split_line(form, line, &b)) {
      report(lp, IMPORTANT, "Syntax error on line %d: %s\n", lineno, chomp(line).c_str());
      return false;
    }
    const int in = resolve_name(lp, b.name1);
    if (in < 0) {
      report(lp, IMPORTANT, "MPS_readBAS: Unknown variable name '%s' on line %d\n", b.name1.c_str(),
             lineno);
      return false;
    }
    if (b.type[0] == 'X') {
      const int out = resolve_name(lp, b.name2);
      if (out < 0) {
        report(lp, IMPORTANT, "MPS_readBAS: Unknown variable name '%s' on line %d\n",
               b.name2.c_str(), lineno);
        return false;
      }
      basic[in] = TRUE;
      basic[out] = FALSE;
      lower[out] = b.type[1] == 'L' || !finite_upper(lp, out) ? TRUE : FALSE;
    } else {
      basic[in] = FALSE;
      lower[in] = b.type[0] == 'L' || !finite_upper(lp, in) ? TRUE : FALSE;
    }
  }
  // The text ended without ENDATA.
  report(lp, IMPORTANT, "MPS_readBAS: No ENDATA line after line %d\n", lineno);
  return false;
}

}  // namespace

}  // namespace quoril::mps

using namespace quoril::mps;

extern "C" {

MYBOOL MPS_writeBAS(lpmodel *lp, int typeMPS, const char *filename) {
  if (lp == nullptr) return FALSE;
  if (typeMPS != kFixed && typeMPS != kFree) {
    report(lp, IMPORTANT, "MPS_writeBAS: unrecognized MPS name type.\n");
    return FALSE;
  }
  std::string text;
  try {
    const int rows = lp->rows, total = lp->total;
    char header[64];
    std::snprintf(header, sizeof(header), " Rows %d Cols %d Iters %.0f\n", rows, lp->columns,
                  static_cast<double>(get_total_iter(lp)));
    text = "NAME          " + header_name(lp) + header;

    // Without a valid basis the file states the slack basis (nothing listed).
    const bool valid = lp->basis_valid && lp->basis_list != nullptr && verify_basis(lp);
    auto name = [&](int idx) {
      std::string s;
      if (!name_for(lp, idx, typeMPS, &s)) return std::string();
      return typeMPS == kFixed ? MPSnameFIXED(s) : MPSnameFREE(s);
    };
    // Basic structural columns pair with the non-basic variables that are not
    // at their default (every non-basic slack, and non-basic columns at their
    // upper bounds); the rest of the latter get single lines.
    int ib = rows, in = 0;
    auto next_basic = [&]() {
      for (ib++; ib <= total; ib++)
        if (lp->is_basic[ib]) return;
    };
    auto next_moved = [&]() {
      for (in++; in <= total; in++)
        if (!lp->is_basic[in] && (in <= rows || !lp->is_lower[in])) return;
    };
    if (valid) {
      next_basic();
      next_moved();
      while (in <= total) {
        std::string line = " ";
        if (ib <= total) {
          const std::string n1 = name(ib), n2 = name(in);
          if (n1.empty() || n2.empty()) {
            report(lp, IMPORTANT, "MPS_writeBAS: Variable %d has no name that reads back\n",
                   n1.empty() ? ib : in);
            return FALSE;
          }
          line += (lp->is_lower[in] ? "XL " : "XU ") + n1 + "  " + n2;
          next_basic();
        } else {
          const std::string n2 = name(in);
          if (n2.empty()) {
            report(lp, IMPORTANT, "MPS_writeBAS: Variable %d has no name that reads back\n", in);
            return FALSE;
          }
          line += (lp->is_lower[in] ? "LL " : "UL ") + n2;
        }
        // Names are padded to the field width; the line ends at its last name.
        while (line.back() == ' ') line.pop_back();
        text += line + "\n";
        next_moved();
      }
    }
    text += "ENDATA\n";
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "alloc of %d 'char' failed\n", 0);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }

  if (filename == nullptr) {
    FILE *out = lp->output_stream != nullptr ? lp->output_stream : stdout;
    return std::fputs(text.c_str(), out) >= 0 ? TRUE : FALSE;
  }
  FILE *out = std::fopen(filename, "w");
  if (out == nullptr) return FALSE;
  const bool written = std::fputs(text.c_str(), out) >= 0;
  const bool closed = std::fclose(out) == 0;
  return written && closed ? TRUE : FALSE;
}

MYBOOL MPS_readBAS(lpmodel *lp, int typeMPS, const char *filename, char *info) {
  if (lp == nullptr) return FALSE;
  if (typeMPS != kFixed && typeMPS != kFree) {
    report(lp, IMPORTANT, "MPS_readBAS: unrecognized MPS line type.\n");
    return FALSE;
  }
  if (filename == nullptr || lp->basis_list == nullptr) return FALSE;
  File input(std::fopen(filename, "r"));
  if (!input) return FALSE;

  const int rows = lp->rows, total = lp->total;
  try {
    // The file is read over the slack basis in scratch arrays; the model's
    // basis changes only when the whole file was read and describes a basis.
    std::vector<MYBOOL> basic(static_cast<size_t>(total) + 1, FALSE);
    std::vector<MYBOOL> lower(static_cast<size_t>(total) + 1, TRUE);
    for (int i = 1; i <= rows; i++) basic[i] = TRUE;
    if (!read_records(lp, typeMPS, input.get(), info, basic, lower)) return FALSE;

    int count = 0;
    for (int k = 1; k <= total; k++)
      if (basic[k]) count++;
    if (count != rows) {
      report(lp, IMPORTANT, "MPS_readBAS: %d basic variables found where %d are needed\n", count,
             rows);
      return FALSE;
    }
    int pos = 0;
    for (int k = 1; k <= total; k++)
      if (basic[k]) lp->basis_list[++pos] = k;
    std::copy(basic.begin(), basic.end(), lp->is_basic);
    std::copy(lower.begin(), lower.end(), lp->is_lower);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "alloc of %d 'MYBOOL' failed\n", total + 1);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  lp->basis_valid = TRUE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
  lp->basis_list[0] = 0;
  return TRUE;
}

MYBOOL write_basis(lpmodel *lp, const char *filename) {
  return MPS_writeBAS(lp, kFixed, filename);
}

MYBOOL read_basis(lpmodel *lp, const char *filename, char *info) {
  return MPS_readBAS(lp, kFixed, filename, info);
}

}  // extern "C"
