// lp_report.cpp - message routing to the log callback and the report stream.
#include "model/lp_report.h"

#include <cstdarg>
#include <cstdio>

#include "model/lp_model.h"
#include "support/lp_utils.h"

namespace {

// Both the log text of `report` and the `explain` text hold at most this many
// characters including the terminator; longer messages are truncated.
constexpr int MESSAGE_BUFFER_SIZE = 512;

// The previous stream is closed when the model opened it, flushed otherwise.
void release_stream(lpmodel *lp) {
  if (lp->output_stream == nullptr) return;
  if (lp->stream_owned && lp->output_stream != stdout)
    std::fclose(lp->output_stream);
  else
    std::fflush(lp->output_stream);
  lp->output_stream = nullptr;
  lp->stream_owned = FALSE;
}

}  // namespace

extern "C" {

void report(lpmodel *lp, int level, const char *format, ...) {
  if (format == nullptr) return;
  va_list ap;
  va_start(ap, format);
  if (lp == nullptr) {
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    return;
  }
  if (level > lp->verbosity) {
    va_end(ap);
    return;
  }
  if (lp->writelog != nullptr) {
    // A buffer per call: models used from different threads never share it.
    char buff[MESSAGE_BUFFER_SIZE];
    va_list aq;
    va_copy(aq, ap);
    if (std::vsnprintf(buff, sizeof(buff), format, aq) < 0) buff[0] = '\0';
    va_end(aq);
    lp->writelog(lp, lp->loghandle, buff);
  }
  if (lp->output_stream != nullptr) {
    std::vfprintf(lp->output_stream, format, ap);
    if (lp->output_stream != stdout) std::fflush(lp->output_stream);
  }
  va_end(ap);
}

char *explain(lpmodel *lp, const char *format, ...) {
  static char empty[1] = "";
  if (lp == nullptr || format == nullptr) return empty;
  if (lp->ex_buf == nullptr || lp->ex_buf_size < MESSAGE_BUFFER_SIZE) {
    if (!allocCHAR(lp, &lp->ex_buf, MESSAGE_BUFFER_SIZE, ALLOC_RESIZE)) return empty;
    lp->ex_buf_size = MESSAGE_BUFFER_SIZE;
  }
  va_list ap;
  va_start(ap, format);
  if (std::vsnprintf(lp->ex_buf, MESSAGE_BUFFER_SIZE, format, ap) < 0) lp->ex_buf[0] = '\0';
  va_end(ap);
  return lp->ex_buf;
}

MYBOOL set_outputfile(lpmodel *lp, const char *filename) {
  FILE *opened = nullptr;
  const bool named = filename != nullptr && filename[0] != '\0';
  if (named) {
    opened = std::fopen(filename, "w");
    if (opened == nullptr) return FALSE;
  }
  release_stream(lp);
  if (filename == nullptr) {
    lp->output_stream = stdout;
  } else if (named) {
    lp->output_stream = opened;
    lp->stream_owned = TRUE;
  }
  return TRUE;
}

void set_outputstream(lpmodel *lp, FILE *stream) {
  if (stream != nullptr && stream == lp->output_stream) {
    // Handing back the current stream keeps it open; the caller owns it now.
    lp->stream_owned = FALSE;
    return;
  }
  release_stream(lp);
  lp->output_stream = stream != nullptr ? stream : stdout;
}

}  // extern "C"
