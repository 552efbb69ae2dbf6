// lp_read.cpp - the exported LP-format readers: streams, files (plain or gzip) and read functions.
#include "io/lp/lp_read.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "io/gz_stream.h"
#include "io/lp/lp_parser.h"
#include "io/lp/lp_scanner.h"
#include "io/lp/yacc_read.h"

namespace quoril::lp {

namespace {

// Block read of a standard stream; a stream error ends the read.
int stream_read(void *handle, char *buffer, int capacity) {
  FILE *fp = static_cast<FILE *>(handle);
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(capacity), fp);
  // A short count is handed on even when an error cut it off; the stream's error flag stays set,
  // so a later call that gets no characters returns -1, which the scanner turns into a fatal error
  // rather than a normal end of input.
  if (n == 0 && std::ferror(fp)) return -1;
  return static_cast<int>(n);
}

using quoril::io::gz_read;
using quoril::io::is_gz_name;

// Serves failures found before any scanner exists, so the message carries no line number. A
// verbosity below CRITICAL drops it.
void report_plain(const MessageSink &sink, int verbose, const char *text) {
  if (verbose < CRITICAL) return;
  LpMessages msg;
  msg.sink = sink;
  msg.emit(CRITICAL, text);
}

}  // namespace

lpmodel *read_lp_text(lpmodel *lp, void *handle, lp_read_func read, int verbose,
                      const char *lp_name, const MessageSink &sink) {
  try {
    LpMessages msg;
    msg.sink = sink;
    msg.verbosity = verbose;
    // The scanner takes a null read function as the end of input, so without this test the call
    // would parse an empty text instead of reporting the mistake.
    if (read == nullptr) {
      report_plain(sink, verbose, "read_lpex: no read function given\n");
      return nullptr;
    }
    LpScanner scanner;
    scanner.lineno = 1;
    scanner.read = read;
    scanner.input = handle;
    scanner.msg = &msg;
    // Messages look up the line through this pointer, so they follow the scanner as it advances;
    // scanner must stay alive while msg is in use.
    msg.lineno = &scanner.lineno;
    // Both callbacks hold references to locals of this function and are valid only until it
    // returns. The first parses the text, the second frees the scanner's buffers and name text.
    return yacc_read(
        lp, verbose, lp_name, msg, [&](LpAssembly &a) { return lp_yyparse(scanner, a, msg); },
        [&]() { lp_yylex_reset(scanner); });
  } catch (...) {
    // Out of memory before the read began, or while a sink ran.
    return nullptr;
  }
}

lpmodel *read_lp_file(lpmodel *lp, const char *filename, int verbose, const char *lp_name,
                      const MessageSink &sink) {
  if (filename == nullptr) {
    report_plain(sink, verbose, "read_LP: no file name given\n");
    return nullptr;
  }
  if (is_gz_name(filename)) {
    gzFile gz = gzopen(filename, "rb");
    if (gz == nullptr) {
      report_plain(sink, verbose, "read_LP: cannot open the file\n");
      return nullptr;
    }
    // No exception leaves read_lp_text, so the gzclose below is reached on failed reads too.
    lpmodel *result = read_lp_text(lp, gz, gz_read, verbose, lp_name, sink);
    gzclose(gz);
    return result;
  }
  // The stream closes on every return path; the deleter is not run for a null pointer.
  std::unique_ptr<FILE, int (*)(FILE *)> fp(std::fopen(filename, "r"), &std::fclose);
  if (!fp) {
    report_plain(sink, verbose, "read_LP: cannot open the file\n");
    return nullptr;
  }
  return read_lp_text(lp, fp.get(), stream_read, verbose, lp_name, sink);
}

}  // namespace quoril::lp

using quoril::lp::read_lp_file;
using quoril::lp::read_lp_text;

namespace {

// The stream stays open, since closing it is left to the caller.
lpmodel *read_lp1_stream(lpmodel *lp, FILE *stream, int verbose, const char *lp_name) {
  if (stream == nullptr) {
    quoril::lp::report_plain(nullptr, verbose, "read_lp: no stream given\n");
    return nullptr;
  }
  return read_lp_text(lp, stream, quoril::lp::stream_read, verbose, lp_name);
}

}  // namespace

extern "C" {

lpmodel *read_lp(FILE *stream, int verbose, const char *lp_name) {
  return read_lp1_stream(nullptr, stream, verbose, lp_name);
}

lpmodel *read_LP(const char *filename, int verbose, const char *lp_name) {
  return read_lp_file(nullptr, filename, verbose, lp_name);
}

lpmodel *read_lpex(void *userhandle, lp_read_func read_modeldata, int verbose,
                   const char *lp_name) {
  return read_lp_text(nullptr, userhandle, read_modeldata, verbose, lp_name);
}

lpmodel *read_lp1(lpmodel *lp, void *userhandle, lp_read_func read_modeldata, int verbose,
                  const char *lp_name) {
  return read_lp_text(lp, userhandle, read_modeldata, verbose, lp_name);
}

lpmodel *read_LP1(lpmodel *lp, const char *filename, int verbose, const char *lp_name) {
  return read_lp_file(lp, filename, verbose, lp_name);
}

// The pointer behind lp is both input and result: null there asks for a new model, and a failed
// read stores null.
MYBOOL LP_readhandle(lpmodel **lp, FILE *stream, int verbose, const char *lp_name) {
  if (lp == nullptr) return FALSE;
  *lp = read_lp1_stream(*lp, stream, verbose, lp_name);
  return *lp != nullptr ? TRUE : FALSE;
}

}  // extern "C"
