// lp_messages.h - line-numbered message routing of one LP-format read.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "quoril.h"

namespace quoril::lp {

// Abandons the whole read at once (token too long, buffer overflow, read
// failure, memory exhaustion, a number that cannot be represented). The
// message has been reported before the throw; the read that owns the scanner
// catches it, releases everything and returns null. It never leaves the
// reader: every exported entry point catches it.
class LpFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives every finished message text with its level (tests collect them).
using MessageSink = std::function<void(int level, const std::string &text)>;

// Messages of one read. Every message goes through `emit`, which hands the
// finished text to `sink` when one is installed and otherwise to report()
// with no model, that is to standard error.
struct LpMessages {
  int verbosity = NORMAL;
  const int *lineno = nullptr;  // the scanner's line number; null reads as 0
  MessageSink sink;

  int line() const { return lineno ? *lineno : 0; }
  // Unconditional: the text goes out whatever the verbosity.
  void emit(int level, const std::string &text) const;
  // "<text> on line <n>\n" when verbosity >= level. The text is formatted
  // into a bounded buffer; outside text (names, tokens) is only ever a %s
  // argument, and long names are cut.
  void lined(int level, const char *format, ...) const
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  // The parser's and the scanner's error report: CRITICAL, line-numbered.
  void read_error(const char *message) const {
    lined(CRITICAL, "%s", message);
  }
  // read_error, then abandons the read by throwing LpFatalError.
  [[noreturn]] void lex_fatal_error(const char *message) const;
};

}  // namespace quoril::lp
