// lp_messages.cpp - line-numbered message routing of one LP-format read.
#include "io/lp/lp_messages.h"

#include <cstdarg>
#include <cstdio>

namespace quoril::lp {

void LpMessages::emit(int level, const std::string &text) const {
  if (sink) {
    sink(level, text);
    return;
  }
  report(nullptr, level, "%s", text.c_str());
}

void LpMessages::lined(int level, const char *format, ...) const {
  if (verbosity < level) return;
  // Messages are short; a name longer than the buffer is cut, never overrun.
  char text[1024];
  va_list ap;
  va_start(ap, format);
  if (std::vsnprintf(text, sizeof(text), format, ap) < 0) text[0] = '\0';
  va_end(ap);
  char line[1100];
  std::snprintf(line, sizeof(line), "%s on line %d\n", text, this->line());
  emit(level, line);
}

void LpMessages::lex_fatal_error(const char *message) const {
  read_error(message);
  throw LpFatalError(message);
}

}  // namespace quoril::lp
