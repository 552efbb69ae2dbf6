// lp_read.h - reading LP-format text into a model: the common path of the exported readers.
#pragma once

#include "io/lp/lp_messages.h"
#include "quoril.h"

namespace quoril::lp {

// Reads LP text through `read` (called as (handle, buffer, capacity), 0 at
// the end, negative on failure) into `lp`, or into a new model when lp is
// null. Messages go to `sink` when given, otherwise to standard error.
// Result: the model, or null on any failure (a new model is deleted then; a
// caller's model is left as the read had got it).
lpmodel *read_lp_text(lpmodel *lp, void *handle, lp_read_func read, int verbose,
                      const char *lp_name, const MessageSink &sink = nullptr);

// The same from a file; a name ending in ".gz" is decompressed on the fly.
// Null, with a message, when the file cannot be opened.
lpmodel *read_lp_file(lpmodel *lp, const char *filename, int verbose, const char *lp_name,
                      const MessageSink &sink = nullptr);

}  // namespace quoril::lp
