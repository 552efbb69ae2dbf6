// lp_scanner.h - the LP-format scanner: characters to tokens, with its input buffers.
//
// One scanner belongs to one read. It is hand-written but behaves as a
// longest-match rule list: at each call the longest text that some rule of
// the current start condition matches becomes the token, ties going to the
// earlier rule. The rules, in order, are listed in lp_scanner.cpp.
//
// Input comes from a read function (handle, buffer, capacity) that returns
// the number of characters placed, 0 at the end of the input and a negative
// count on failure. The scanner asks for at most kReadChunk characters at a
// time. Text may hold any byte value, zero bytes included.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "io/lp/lp_messages.h"
#include "quoril.h"

namespace quoril::lp {

// Token kinds. 0 is the end of the input.
enum Token : int {
  TOK_EOF = 0,
  TOK_NAME = 258,
  TOK_LABEL,
  TOK_SETNAME,
  TOK_INTCONS,
  TOK_REALCONS,
  TOK_INF,
  TOK_SIGN,
  TOK_STAR,
  TOK_OP_LE,
  TOK_OP_GE,
  TOK_SEMI,
  TOK_COMMA,
  TOK_COLON,
  TOK_MAX,
  TOK_MIN,
  TOK_INT_SECTION,
  TOK_SEC_SECTION,
  TOK_SOS_SECTION,
  TOK_UNDEFINED,
};

// A token's text holds at most YYLMAX - 1 characters.
constexpr int YYLMAX = 8192;
// Capacity of a buffer created for a read function (two end markers follow).
constexpr int kBufferSize = 16384;
// Largest request handed to a read function.
constexpr int kReadChunk = 8192;
// The value of an infinity token.
constexpr REAL kLpInfinity = 1e30;

using ReadFunc = int (*)(void *handle, char *buffer, int capacity);

// An input buffer. Text is base[0 .. len - 1]; `pos` is the start of the
// next token. A buffer either refills itself through the scanner's read
// function from `input`, or holds a fixed block of memory (`fill` false)
// whose end is the end of the input.
struct lp_yy_buffer_state {
  std::vector<char> storage;  // capacity + 2 bytes when the buffer owns its text
  char *base = nullptr;       // the text area (storage or caller memory)
  size_t capacity = 0;        // room for text, end markers excluded
  size_t len = 0;             // characters present
  size_t pos = 0;             // start of the next token, <= len
  void *input = nullptr;      // handle passed to the read function
  bool fill = true;           // refilled through the read function
  bool eof = false;           // the read function reported the end of the input
};
using YY_BUFFER_STATE = lp_yy_buffer_state *;

// Called back by the scanning rules that change declaration state.
class ScannerHooks {
 public:
  // The ";" rule, after it cleared the section flags.
  virtual void on_semicolon() = 0;
  // A section keyword that opened a section: the parser's SOS state is cleared.
  virtual void clear_sos_state() = 0;

 protected:
  ~ScannerHooks() = default;
};

enum class StartCondition { Normal, BlockComment, LineComment };

struct LpScanner {
  // Installed by the read before the first call.
  ReadFunc read = nullptr;
  void *input = nullptr;
  const LpMessages *msg = nullptr;  // required
  ScannerHooks *hooks = nullptr;    // may be null

  StartCondition condition = StartCondition::Normal;
  bool at_line_start = true;  // the last matched text ended with a newline
  int lineno = 1;

  bool in_int_section = false;
  bool in_sec_section = false;
  bool in_sos_section = false;
  short sos_section_type = 0;

  REAL tok_value = 0;
  int tok_negative = 0;
  std::string tok_text;  // the last name (label and set names without their colons)
  std::string text;      // the text of the token just matched

  // Every buffer created through this scanner; all are released by the
  // reset operation (lp_yylex_reset) and with the scanner.
  std::vector<std::unique_ptr<lp_yy_buffer_state>> buffers;
  YY_BUFFER_STATE current = nullptr;
};

// The next token; sets tok_value, tok_negative, tok_text and text. End of
// input gives 0 in any start condition. Fatal errors throw LpFatalError.
int lp_yylex(LpScanner &s);

// Returns the scanner to its initial state: normal start condition, at line
// start, every buffer and the name text released (buffers are created anew
// on the next call). The line number and section flags are left as they are.
void lp_yylex_reset(LpScanner &s);

// Buffer operations. Failures to allocate are fatal errors.
//
// Restarts scanning from `input` in the current buffer (created when there
// is none), discarding what the buffer held.
void lp_yyrestart(LpScanner &s, void *input);
// A new empty buffer of `size` characters (size >= 2) that reads from `input`.
YY_BUFFER_STATE lp_yy_create_buffer(LpScanner &s, void *input, int size);
// Releases a buffer of this scanner; the current one stops being current.
void lp_yy_delete_buffer(LpScanner &s, YY_BUFFER_STATE b);
// Scanning goes on from b, at the position b was left at.
void lp_yy_switch_to_buffer(LpScanner &s, YY_BUFFER_STATE b);
// Discards the text b holds; the next token comes from fresh input.
void lp_yy_flush_buffer(LpScanner &s, YY_BUFFER_STATE b);
// Flushes b and makes it read from `input`.
void lp_yy_init_buffer(LpScanner &s, YY_BUFFER_STATE b, void *input);
// Takes the input handle from the current buffer.
void lp_yy_load_buffer_state(LpScanner &s);
// Scans the caller's memory base[0 .. size - 3] in place; base[size - 2] and
// base[size - 1] must be zero (end markers). Null when they are not. The
// memory must outlive the buffer. The new buffer becomes current.
YY_BUFFER_STATE lp_yy_scan_buffer(LpScanner &s, char *base, size_t size);
// Scans a copy of the text / of len bytes (any values); becomes current.
YY_BUFFER_STATE lp_yy_scan_string(LpScanner &s, const char *str);
YY_BUFFER_STATE lp_yy_scan_bytes(LpScanner &s, const char *bytes, int len);

}  // namespace quoril::lp
