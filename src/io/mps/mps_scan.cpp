// mps_scan.cpp - splitting MPS data lines into fields (fixed and free form), names and numbers.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/mps/lp_mps.h"

namespace quoril::mps {

namespace {

bool is_line_end(char c) {
  return c == '\0' || c == '\n' || c == '\r';
}

// Length of the line without its trailing carriage returns, newlines and blanks.
size_t effective_length(const char *line) {
  size_t len = std::strlen(line);
  while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r' || line[len - 1] == ' ')) len--;
  return len;
}

// A fixed-form number field: every white-space character is removed first;
// a field left empty is 0.
bool number_field(const std::string &field, double *value) {
  std::string compact;
  for (char c : field)
    if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
  if (compact.empty()) {
    *value = 0;
    return true;
  }
  return parse_number(compact, value);
}

bool is_number(const std::string &word) {
  double v;
  return parse_number(word, &v);
}

// A word that opens a set in the free SOS section: "S1", "s2", ...
bool is_sos_type_word(const std::string &w) {
  return w.size() == 2 && (w[0] == 'S' || w[0] == 's') &&
         std::isdigit(static_cast<unsigned char>(w[1]));
}

void to_upper(std::string &s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

bool parse_number(const std::string &word, double *value) {
  // Exactly [sign] digits [. digits] [(e|E) [sign] digits] with at least one
  // mantissa digit: strtod alone would also take "inf", "nan" and hex.
  const size_t n = word.size();
  size_t i = 0;
  if (i < n && (word[i] == '+' || word[i] == '-')) i++;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) i++, digits++;
  if (i < n && word[i] == '.') {
    i++;
    while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) i++, digits++;
  }
  if (digits == 0) return false;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    i++;
    if (i < n && (word[i] == '+' || word[i] == '-')) i++;
    size_t expdigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) i++, expdigits++;
    if (expdigits == 0) return false;
  }
  if (i != n) return false;
  char *end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size()) return false;
  // Overflow gives an infinite value and fails; underflow towards zero is kept.
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string namecpy(const char *from) {
  std::string name;
  for (int k = 0; k < kFixedNameLen && !is_line_end(from[k]); k++) name.push_back(from[k]);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int spaces(const char *line, int maxlen) {
  int k = 0;
  while (k < maxlen && line[k] == ' ') k++;
  return k;
}

int lenfield(const char *line, int maxlen) {
  int k = 0;
  while (k < maxlen && line[k] != ' ' && !is_line_end(line[k])) k++;
  return k;
}

int scan_lineFIXED(int section, const char *line, Fields &f) {
  (void)section;
  f = Fields();
  const size_t len = effective_length(line);
  if (len == 0) return 0;
  int count;
  if (len <= 4)
    count = 1;
  else if (len <= 13)
    count = 2;
  else if (len <= 24)
    count = 3;
  else if (len <= 39)
    count = 4;
  else if (len <= 49)
    count = 5;
  else
    count = 6;

  // A copy cut at the effective length and padded with blanks, so that every
  // field position exists; fields stop at the cut.
  std::string buf(line, len);
  if (buf.size() < 64) buf.resize(64, ' ');
  const char *p = buf.c_str();

  const int lead = spaces(p, 4);
  f.type.assign(p + lead, static_cast<size_t>(lenfield(p + lead, 4 - lead)));
  if (count >= 2) f.name1 = namecpy(p + 4);
  if (count >= 3) f.name2 = namecpy(p + 14);
  if (count >= 4 && !number_field(buf.substr(24, kFixedValueLen), &f.value1)) return -1;
  if (count >= 5) f.name3 = namecpy(p + 39);
  if (count >= 6 && !number_field(buf.substr(49, kFixedValueLen), &f.value2)) return -1;
  return count;
}

int scan_lineFREE(int section, const char *line, Fields &f) {
  f = Fields();
  const size_t len = effective_length(line);
  std::vector<std::string> words;
  for (size_t k = 0; k < len;) {
    while (k < len && line[k] == ' ') k++;
    const size_t start = k;
    while (k < len && line[k] != ' ') k++;
    if (k > start) words.emplace_back(line + start, k - start);
  }
  if (words.empty()) return 0;

  // COLUMNS, RHS and RANGES lines have no type field, nor have SOS member
  // lines; the count includes the type field all the same.
  const bool no_type = section == kSecColumns || section == kSecRhs || section == kSecRanges ||
                       (section == kSecSos && !is_sos_type_word(words[0]));
  size_t first = 0;
  if (!no_type) f.type = words[first++];
  if (section != kSecObjName) to_upper(f.type);
  const std::vector<std::string> rest(words.begin() + static_cast<long>(first), words.end());
  int count = 1 + static_cast<int>(rest.size());

  if (section == kSecColumns && rest.size() == 3 && rest[1] == "'MARKER'") {
    f.name1 = rest[0];
    f.name2 = rest[1];
    f.name3 = rest[2];
    return 5;
  }

  // A line whose set name was left out: the word in the name-2 position is a
  // number. The word counts guard names that look like numbers ("30121"): an
  // RHS or RANGES line with its set name has an odd number of words, a BOUNDS
  // or SOS line without it has two words after the type, and the bound types
  // that take no value have a set name whenever they have two words.
  bool shifted = false;
  if (rest.size() >= 2 && is_number(rest[1])) {
    if (section == kSecRhs || section == kSecRanges)
      shifted = rest.size() % 2 == 0;
    else if (section == kSecBounds)
      shifted =
          rest.size() == 2 && f.type != "FR" && f.type != "MI" && f.type != "PL" && f.type != "BV";
    else if (section != kSecColumns)
      shifted = rest.size() == 2;
  }
  if (section == kSecBounds && rest.size() == 1) {
    // "FR X1": a bound without a set name and without a value.
    f.name2 = rest[0];
    return count + 1;
  }
  size_t v1;  // position of value 1 in rest
  if (shifted) {
    f.name1 = (section == kSecBounds || section == kSecRows) ? std::string() : f.type;
    f.name2 = rest[0];
    v1 = 1;
    count++;
  } else {
    if (rest.size() > 0) f.name1 = rest[0];
    if (rest.size() > 1) f.name2 = rest[1];
    v1 = 2;
  }
  if (rest.size() > v1 && !parse_number(rest[v1], &f.value1)) return -1;
  if (rest.size() > v1 + 1) f.name3 = rest[v1 + 1];
  if (rest.size() > v1 + 2 && !parse_number(rest[v1 + 2], &f.value2)) return -1;
  return count;
}

std::string MPSnameFIXED(const std::string &name) {
  std::string s = name.substr(0, kFixedNameLen);
  s.resize(kFixedNameLen, ' ');
  return s;
}

std::string MPSnameFREE(const std::string &name) {
  if (name.size() >= static_cast<size_t>(kFixedNameLen)) return name;
  std::string s = name;
  s.resize(kFixedNameLen, ' ');
  return s;
}

int mps_read_line(void *handle, char *buffer, int size) {
  return std::fgets(buffer, size, static_cast<FILE *>(handle)) != nullptr;
}

int mps_write_text(void *handle, char *text) {
  return std::fputs(text, static_cast<FILE *>(handle)) >= 0;
}

}  // namespace quoril::mps
