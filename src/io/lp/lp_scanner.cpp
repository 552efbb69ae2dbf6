// lp_scanner.cpp - the LP-format scanner: longest-match token rules over refillable buffers.
//
// Rules of the normal start condition, in order (ties in length go to the
// earlier rule; letter case is ignored in keywords):
//   1 "/*" opens a block comment          2 (block comment) "*/" closes it
//   3 "//" opens a line comment           4 a run of blanks, tabs, CR, LF
//   5 ","                                 6 min|minimise|minimize [ \t]* ":"
//   7 max|maximise|maximize [ \t]* ":"    8 digits
//   9 a real number                      10 [ws]* sign inf|infinite|infinity
//  11 [ws]* sign {sign | ws}             12-14 section keywords (line start)
//  15 name "::"   16 name ":"   17 name  18 ":"   19 "*"   20 < <= =
//  21 > >=        22 ";"                 23 any other character
// Rule 10 only matches when the next character is white space or one of
// "$*+,-./0123456789:;<=>"; that character stays in the input.
#include "io/lp/lp_scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

namespace quoril::lp {

namespace {

bool is_ws(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_blank(int c) {
  return c == ' ' || c == '\t';
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool in_set(int c, const char *set) {
  return c > 0 && std::strchr(set, c) != nullptr;
}
bool is_namechar(int c) {
  return is_letter(c) || is_digit(c) || in_set(c, "_[]{}/.&#$%~'@^");
}
bool is_sign(int c) {
  return c == '+' || c == '-';
}
int lower(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Converts the text of a number token (digits, point, exponent; no sign).
// FALSE when the value does not fit a REAL; values below the smallest
// representable magnitude become 0.
bool convert_number(const std::string &text, REAL *value) {
  double v = 0;
  const char *first = text.data(), *last = text.data() + text.size();
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec == std::errc() && res.ptr == last && std::isfinite(v)) {
    *value = v;
    return true;
  }
  if (res.ec != std::errc::result_out_of_range) return false;
  // Out of range: an overflow when the leading significant digit stands at a
  // non-negative power of ten, an underflow otherwise.
  long exponent = 0, digits_before_point = 0, first_nonzero = -1, index = 0;
  bool point = false;
  size_t k = 0;
  for (; k < text.size() && lower(text[k]) != 'e'; k++) {
    if (text[k] == '.') {
      point = true;
      continue;
    }
    if (!point) digits_before_point++;
    if (first_nonzero < 0 && text[k] != '0') first_nonzero = index;
    index++;
  }
  if (first_nonzero < 0) {
    *value = 0;
    return true;
  }
  if (k < text.size()) {
    k++;
    bool negative = false;
    if (k < text.size() && is_sign(text[k])) negative = text[k++] == '-';
    for (; k < text.size() && is_digit(text[k]); k++)
      exponent = std::min(exponent * 10 + (text[k] - '0'), 1000000L);
    if (negative) exponent = -exponent;
  }
  if (digits_before_point - 1 - first_nonzero + exponent >= 0) return false;
  *value = 0;
  return true;
}

// Longest-match scanning over the current buffer.
class Matcher {
 public:
  Matcher(LpScanner &s, lp_yy_buffer_state &b) : s_(s), b_(b) {}

  // Character k places after the token start, -1 beyond the end of input.
  int peek(size_t k) {
    while (b_.pos + k >= b_.len) {
      if (!refill()) return -1;
    }
    return static_cast<unsigned char>(b_.base[b_.pos + k]);
  }

  // Whether `word` (lower case) stands at k, letter case ignored.
  bool word_at(size_t k, const char *word) {
    for (size_t i = 0; word[i] != '\0'; i++) {
      if (lower(peek(k + i)) != word[i]) return false;
    }
    return true;
  }

  // Number of characters from k on that are in the class `in`.
  size_t run_of(size_t k, bool (*in)(int)) {
    size_t j = k;
    while (in(peek(j))) j++;
    return j - k;
  }
  size_t ws_run(size_t k) { return run_of(k, is_ws); }
  size_t blank_run(size_t k) { return run_of(k, is_blank); }

  // Rules 6 and 7: one of the words, blanks or tabs, ":".
  size_t keyword_colon(const char *const *words) {
    size_t best = 0;
    for (; *words != nullptr; words++) {
      if (!word_at(0, *words)) continue;
      size_t j = std::strlen(*words);
      j += blank_run(j);
      if (peek(j) == ':') best = std::max(best, j + 1);
    }
    return best;
  }

  size_t digits(size_t k) { return run_of(k, is_digit); }

  // Length of an exponent part ("e", optional sign, digits) at k, or 0.
  size_t exponent(size_t k) {
    if (lower(peek(k)) != 'e') return 0;
    size_t m = k + 1;
    if (is_sign(peek(m))) m++;
    const size_t d = digits(m);
    return d == 0 ? 0 : m + d - k;
  }

  // Rule 9.
  size_t real_number() {
    size_t j = digits(0);
    if (j > 0) {
      if (peek(j) == '.') j += 1 + digits(j + 1);
      return j + exponent(j);
    }
    if (peek(0) == '.' && is_digit(peek(1))) {
      j = 1 + digits(1);
      return j + exponent(j);
    }
    return 0;
  }

  // Rule 10; sets *negative.
  size_t infinity(int *negative) {
    const size_t i = ws_run(0);
    const int c = peek(i);
    if (!is_sign(c)) return 0;
    size_t best = 0;
    static const char *const words[] = {"infinity", "infinite", "inf"};
    for (const char *w : words) {
      if (!word_at(i + 1, w)) continue;
      const size_t end = i + 1 + std::strlen(w);
      const int next = peek(end);
      if (is_ws(next) || is_digit(next) || in_set(next, "$*+,-./:;<=>")) best = std::max(best, end);
    }
    *negative = c == '-';
    return best;
  }

  // Rule 11.
  size_t sign_run() {
    const size_t i = ws_run(0);
    if (!is_sign(peek(i))) return 0;
    size_t j = i + 1;
    for (int c = peek(j); is_sign(c) || is_ws(c); c = peek(++j)) {
    }
    return j;
  }

  // Rule 12.
  size_t int_keyword() {
    const size_t i = blank_run(0);
    if (word_at(i, "integer")) return i + 7;
    if (word_at(i, "int")) return i + 3;
    return 0;
  }

  // Rule 13: the long forms only from the first column.
  size_t sec_keyword() {
    size_t best = 0;
    static const char *const words[] = {"semi-continuous", "semis", "semi", "sec"};
    for (const char *w : words) {
      if (word_at(0, w)) {
        best = std::strlen(w);
        break;
      }
    }
    const size_t i = blank_run(0);
    if (i > 0 && word_at(i, "sec")) best = std::max(best, i + 3);
    return best;
  }

  // Rule 14.
  size_t sos_keyword() {
    const size_t i = blank_run(0);
    if (!word_at(i, "sos")) return 0;
    size_t j = i + 3;
    while (peek(j) == '1' || peek(j) == '2') j++;
    return j;
  }

  // Rules 15-17: the length of the name itself (0 when none starts here).
  size_t name() {
    if (!is_letter(peek(0))) return 0;
    size_t j = 1;
    while (is_namechar(peek(j))) j++;
    if (peek(j) == '<') {
      size_t k = j + 1;
      while (is_namechar(peek(k))) k++;
      if (k > j + 1 && peek(k) == '>') j = k + 1;
    }
    return j;
  }

 private:
  // Moves the unscanned text to the buffer start and reads more. FALSE at
  // the end of the input.
  bool refill() {
    if (!b_.fill || b_.eof) return false;
    if (b_.pos > 0) {
      std::memmove(b_.base, b_.base + b_.pos, b_.len - b_.pos);
      b_.len -= b_.pos;
      b_.pos = 0;
    }
    if (b_.len >= b_.capacity)
      s_.msg->lex_fatal_error(
          "input buffer overflow, can't enlarge buffer because scanner uses REJECT");
    if (s_.read == nullptr) {
      b_.eof = true;
      return false;
    }
    const int room = static_cast<int>(std::min<size_t>(b_.capacity - b_.len, kReadChunk));
    const int n = s_.read(b_.input, b_.base + b_.len, room);
    if (n < 0 || n > room) s_.msg->lex_fatal_error("read() in flex scanner failed");
    if (n == 0) {
      b_.eof = true;
      return false;
    }
    b_.len += static_cast<size_t>(n);
    return true;
  }

  LpScanner &s_;
  lp_yy_buffer_state &b_;
};

// Consumes `len` characters as the matched text.
void take(LpScanner &s, lp_yy_buffer_state &b, size_t len) {
  if (len > static_cast<size_t>(YYLMAX - 1))
    s.msg->lex_fatal_error("token too large, exceeds YYLMAX");
  s.text.assign(b.base + b.pos, len);
  s.lineno += static_cast<int>(std::count(s.text.begin(), s.text.end(), '\n'));
  s.at_line_start = len > 0 && s.text.back() == '\n';
  b.pos += len;
}

YY_BUFFER_STATE new_buffer(LpScanner &s, const char *failure) {
  try {
    s.buffers.push_back(std::make_unique<lp_yy_buffer_state>());
  } catch (const std::bad_alloc &) {
    s.msg->lex_fatal_error(failure);
  }
  return s.buffers.back().get();
}

enum Rule : int {
  kNone = 0,
  kBlockComment = 1,
  kLineComment = 3,
  kWhite = 4,
  kComma = 5,
  kMin = 6,
  kMax = 7,
  kInt = 8,
  kReal = 9,
  kInf = 10,
  kSign = 11,
  kIntSection = 12,
  kSecSection = 13,
  kSosSection = 14,
  kSetName = 15,
  kLabel = 16,
  kName = 17,
  kColon = 18,
  kStar = 19,
  kLe = 20,
  kGe = 21,
  kSemi = 22,
  kOther = 23,
};

}  // namespace

int lp_yylex(LpScanner &s) {
  if (s.current == nullptr) {
    s.current = lp_yy_create_buffer(s, s.input, kBufferSize);
  }
  lp_yy_buffer_state &b = *s.current;
  for (;;) {
    Matcher m(s, b);
    if (m.peek(0) < 0) return TOK_EOF;

    if (s.condition == StartCondition::BlockComment) {
      // Character by character, so that a long comment never fills a token.
      take(s, b, (m.peek(0) == '*' && m.peek(1) == '/') ? 2 : 1);
      if (s.text == "*/") s.condition = StartCondition::Normal;
      continue;
    }
    if (s.condition == StartCondition::LineComment) {
      take(s, b, 1);
      if (s.text[0] == '\n' || s.text[0] == '\r') s.condition = StartCondition::Normal;
      continue;
    }

    // Normal condition: the longest candidate, the earlier rule on ties.
    size_t best = 0;
    Rule rule = kNone;
    auto offer = [&](Rule r, size_t len) {
      if (len > best) {
        best = len;
        rule = r;
      }
    };
    const int c0 = m.peek(0), c1 = m.peek(1);
    if (c0 == '/' && c1 == '*') offer(kBlockComment, 2);
    if (c0 == '/' && c1 == '/') offer(kLineComment, 2);
    offer(kWhite, m.ws_run(0));
    if (c0 == ',') offer(kComma, 1);
    static const char *const min_words[] = {"minimise", "minimize", "min", nullptr};
    static const char *const max_words[] = {"maximise", "maximize", "max", nullptr};
    if (lower(c0) == 'm') {
      offer(kMin, m.keyword_colon(min_words));
      offer(kMax, m.keyword_colon(max_words));
    }
    offer(kInt, m.digits(0));
    offer(kReal, m.real_number());
    int inf_negative = 0;
    offer(kInf, m.infinity(&inf_negative));
    offer(kSign, m.sign_run());
    if (s.at_line_start) {
      offer(kIntSection, m.int_keyword());
      offer(kSecSection, m.sec_keyword());
      offer(kSosSection, m.sos_keyword());
    }
    const size_t name_len = m.name();
    if (name_len > 0) {
      if (m.peek(name_len) == ':') {
        if (m.peek(name_len + 1) == ':') offer(kSetName, name_len + 2);
        offer(kLabel, name_len + 1);
      }
      offer(kName, name_len);
    }
    if (c0 == ':') offer(kColon, 1);
    if (c0 == '*') offer(kStar, 1);
    if (c0 == '<') offer(kLe, c1 == '=' ? 2 : 1);
    if (c0 == '=') offer(kLe, 1);
    if (c0 == '>') offer(kGe, c1 == '=' ? 2 : 1);
    if (c0 == ';') offer(kSemi, 1);
    offer(kOther, 1);

    take(s, b, best);
    switch (rule) {
      case kBlockComment:
        s.condition = StartCondition::BlockComment;
        continue;
      case kLineComment:
        s.condition = StartCondition::LineComment;
        continue;
      case kWhite:
        continue;
      case kComma:
        return TOK_COMMA;
      case kMin:
        return TOK_MIN;
      case kMax:
        return TOK_MAX;
      case kInt:
      case kReal:
        if (!convert_number(s.text, &s.tok_value))
          s.msg->lex_fatal_error("Error: number out of range");
        return rule == kInt ? TOK_INTCONS : TOK_REALCONS;
      case kInf:
        s.tok_value = kLpInfinity;
        s.tok_negative = inf_negative;
        return TOK_INF;
      case kSign:
        s.tok_negative = static_cast<int>(std::count(s.text.begin(), s.text.end(), '-') % 2);
        return TOK_SIGN;
      case kIntSection:
      case kSecSection:
        if (!s.in_int_section && !s.in_sec_section && !s.in_sos_section) {
          (rule == kIntSection ? s.in_int_section : s.in_sec_section) = true;
          if (s.hooks != nullptr) s.hooks->clear_sos_state();
        }
        return rule == kIntSection ? TOK_INT_SECTION : TOK_SEC_SECTION;
      case kSosSection: {
        if (!s.in_sos_section) {
          // The digits after "sos" form the set type; it must fit a short.
          const size_t start = s.text.find_first_not_of(" \t") + 3;
          long type = 0;
          for (size_t k = start; k < s.text.size(); k++) {
            type = type * 10 + (s.text[k] - '0');
            if (type > 32767) s.msg->lex_fatal_error("Error: SOS type out of range");
          }
          s.sos_section_type = static_cast<short>(type);
        }
        if (!s.in_int_section && !s.in_sec_section && !s.in_sos_section) {
          s.in_sos_section = true;
          if (s.hooks != nullptr) s.hooks->clear_sos_state();
        }
        return TOK_SOS_SECTION;
      }
      case kSetName:
        s.tok_text.assign(s.text, 0, s.text.size() - 2);
        return TOK_SETNAME;
      case kLabel:
        s.tok_text.assign(s.text, 0, s.text.size() - 1);
        return TOK_LABEL;
      case kName:
        s.tok_text = s.text;
        return TOK_NAME;
      case kColon:
        return TOK_COLON;
      case kStar:
        return TOK_STAR;
      case kLe:
        return TOK_OP_LE;
      case kGe:
        return TOK_OP_GE;
      case kSemi:
        s.in_int_section = s.in_sec_section = s.in_sos_section = false;
        if (s.hooks != nullptr) s.hooks->on_semicolon();
        return TOK_SEMI;
      case kNone:
      case kOther: {
        char text[64];
        std::snprintf(text, sizeof(text), "LEX ERROR : %s lineno %d\n", s.text.c_str(), s.lineno);
        s.msg->emit(CRITICAL, text);
        return TOK_UNDEFINED;
      }
    }
  }
}

void lp_yylex_reset(LpScanner &s) {
  s.buffers.clear();
  s.current = nullptr;
  std::string().swap(s.tok_text);
  std::string().swap(s.text);
  s.condition = StartCondition::Normal;
  s.at_line_start = true;
}

void lp_yyrestart(LpScanner &s, void *input) {
  if (s.current == nullptr) s.current = lp_yy_create_buffer(s, input, kBufferSize);
  lp_yy_init_buffer(s, s.current, input);
  lp_yy_load_buffer_state(s);
}

YY_BUFFER_STATE lp_yy_create_buffer(LpScanner &s, void *input, int size) {
  const char *failure = "out of dynamic memory in lp_yy_create_buffer()";
  YY_BUFFER_STATE b = new_buffer(s, failure);
  const size_t capacity = static_cast<size_t>(std::max(size, 2));
  try {
    b->storage.assign(capacity + 2, '\0');
  } catch (const std::bad_alloc &) {
    lp_yy_delete_buffer(s, b);
    s.msg->lex_fatal_error(failure);
  }
  b->base = b->storage.data();
  b->capacity = capacity;
  lp_yy_init_buffer(s, b, input);
  return b;
}

void lp_yy_delete_buffer(LpScanner &s, YY_BUFFER_STATE b) {
  if (b == nullptr) return;
  if (s.current == b) s.current = nullptr;
  auto it =
      std::find_if(s.buffers.begin(), s.buffers.end(),
                   [b](const std::unique_ptr<lp_yy_buffer_state> &p) { return p.get() == b; });
  if (it != s.buffers.end()) s.buffers.erase(it);
}

void lp_yy_switch_to_buffer(LpScanner &s, YY_BUFFER_STATE b) {
  s.current = b;
  lp_yy_load_buffer_state(s);
}

void lp_yy_flush_buffer(LpScanner &s, YY_BUFFER_STATE b) {
  if (b == nullptr) return;
  b->len = b->pos = 0;
  b->eof = false;
  if (b == s.current) s.at_line_start = true;
}

void lp_yy_init_buffer(LpScanner &s, YY_BUFFER_STATE b, void *input) {
  if (b == nullptr) return;
  lp_yy_flush_buffer(s, b);
  b->input = input;
  // Only a buffer with text storage of its own is ever read into; a buffer
  // over caller memory stays at the end of its input.
  b->fill =
      !b->storage.empty() && b->base == b->storage.data() && b->capacity + 2 == b->storage.size();
  if (!b->fill) b->eof = true;
}

void lp_yy_load_buffer_state(LpScanner &s) {
  if (s.current != nullptr) s.input = s.current->input;
}

YY_BUFFER_STATE lp_yy_scan_buffer(LpScanner &s, char *base, size_t size) {
  if (base == nullptr || size < 2 || base[size - 2] != '\0' || base[size - 1] != '\0')
    return nullptr;
  YY_BUFFER_STATE b = new_buffer(s, "out of dynamic memory in lp_yy_scan_buffer()");
  b->base = base;
  b->capacity = b->len = size - 2;
  b->fill = false;
  b->eof = true;
  lp_yy_switch_to_buffer(s, b);
  return b;
}

YY_BUFFER_STATE lp_yy_scan_bytes(LpScanner &s, const char *bytes, int len) {
  if (len < 0 || (bytes == nullptr && len > 0))
    s.msg->lex_fatal_error("bad buffer in lp_yy_scan_bytes()");
  const char *failure = "out of dynamic memory in lp_yy_scan_bytes()";
  YY_BUFFER_STATE b = new_buffer(s, failure);
  try {
    b->storage.assign(static_cast<size_t>(len) + 2, '\0');
  } catch (const std::bad_alloc &) {
    lp_yy_delete_buffer(s, b);
    s.msg->lex_fatal_error(failure);
  }
  if (len > 0) std::memcpy(b->storage.data(), bytes, static_cast<size_t>(len));
  // A memory buffer: the copy is the whole input, never refilled.
  b->base = b->storage.data();
  b->capacity = b->len = static_cast<size_t>(len);
  b->fill = false;
  b->eof = true;
  lp_yy_switch_to_buffer(s, b);
  return b;
}

YY_BUFFER_STATE lp_yy_scan_string(LpScanner &s, const char *str) {
  return lp_yy_scan_bytes(s, str, str == nullptr ? 0 : static_cast<int>(std::strlen(str)));
}

}  // namespace quoril::lp
