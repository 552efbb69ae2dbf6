// mps_number.cpp - the number fields of the MPS writer: 12 characters, as precise as fits.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "io/mps/lp_mps.h"

namespace quoril::mps {

namespace {

std::string printf_text(const char *format, int width, int precision, double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, width, precision, x);
  return buf;
}

// Exponent form in at most 12 characters: the exponent loses its "+" and its
// leading zeros first, then the mantissa loses digits.
std::string exponent_form(double x, int precision) {
  std::string s;
  for (int width = 14; precision >= 0; width--, precision--) {
    s = printf_text("%*.*E", width, precision, x);
    while (s.size() >= 13) {
      size_t e = s.find('E');
      if (e == std::string::npos || e + 1 >= s.size()) break;
      size_t d = e + 1;
      if (s[d] == '+') {
        s.erase(d, 1);
        continue;
      }
      if (s[d] == '-') d++;
      if (d + 1 < s.size() && s[d] == '0') {
        s.erase(d, 1);
        continue;
      }
      break;
    }
    if (s.size() <= 12) break;
  }
  return s;
}

// Rounds the first 12 characters of a fixed-point text half up on its 13th
// character, carrying through the digits (the point and a sign are skipped);
// a carry out of the first digit puts "1" in front of it.
std::string round_fixed(std::string s) {
  if (s.size() <= 12 || s[12] < '5' || s[12] > '9') return s;
  s.resize(12);
  int k = 11;
  for (; k >= 0; k--) {
    char &c = s[k];
    if (c == '.') continue;
    if (c < '0' || c > '9') break;
    if (c == '9') {
      c = '0';
      continue;
    }
    c++;
    return s;
  }
  // Carry out of the leading digit: insert it after a sign, if any.
  s.insert(static_cast<size_t>(k + 1), 1, '1');
  return s;
}

std::string fixed_form(double x, const char *fixed_format) {
  char buf[400];
  std::snprintf(buf, sizeof buf, fixed_format, x);
  return round_fixed(buf);
}

std::string integer_form(double x) {
  std::string s;
  for (int width = 12; width >= 1; width--) {
    s = printf_text("%*.*f", width, 0, x);
    if (s.size() <= 12) break;
  }
  return s;
}

// "%.Ng" text without redundant characters: no "+" or leading zeros in the
// exponent, no "0" before the point.
std::string compact_g(double x, int precision) {
  char buf[64];
  precision = precision < 1 ? 1 : (precision > 17 ? 17 : precision);  // 17 digits are exact
  std::snprintf(buf, sizeof buf, "%.*g", precision, x);
  std::string s = buf;
  size_t e = s.find('e');
  if (e != std::string::npos) {
    size_t d = e + 1;
    if (d < s.size() && s[d] == '+') s.erase(d, 1);
    if (d < s.size() && s[d] == '-') d++;
    while (d + 1 < s.size() && s[d] == '0') s.erase(d, 1);
  }
  size_t z = (s[0] == '-') ? 1 : 0;
  if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
  return s;
}

}  // namespace

std::string formatValue(double x) {
  std::string s;
  if (x == 0) {
    s = printf_text("%*.*f", 12, 10, 0.0);
  } else if (x > 0) {
    if (x > 9.9999999e11 || x < 0.0001)
      s = exponent_form(x, 8);
    else if (static_cast<float>(x) < 1e10f)
      s = fixed_form(x, "%12.10f");
    else
      s = integer_form(x);
  } else {
    if (x < -9.9999999e10 || x > -0.0001)
      s = exponent_form(x, 7);
    else if (static_cast<float>(x) > -1e9f)
      s = fixed_form(x, "%12.9f");
    else
      s = integer_form(x);
  }
  if (s.size() > 12) s.resize(12);
  return s;
}

std::string valueText(double x, int form) {
  std::string text = formatValue(x);
  if (std::strtod(text.c_str(), nullptr) == x || !std::isfinite(x)) return text;
  // The fewest significant digits that read back exactly: a text of p digits
  // that does implies one of p + 1 digits does, so the least p is searched by
  // halving; 17 digits always suffice.
  auto exact = [x](int precision) {
    return std::strtod(compact_g(x, precision).c_str(), nullptr) == x;
  };
  int lo = 1, hi = 17;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (exact(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  std::string s = compact_g(x, lo);
  const size_t field = (form == kFixed) ? static_cast<size_t>(kFixedValueLen) : std::string::npos;
  if (s.size() > field) return text;
  if (s.size() < 12) s.insert(0, 12 - s.size(), ' ');
  return s;
}

}  // namespace quoril::mps
