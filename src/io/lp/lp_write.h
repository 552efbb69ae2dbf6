// lp_write.h - writing a model as LP-format text that the LP reader reads back to the same model.
//
// The exported writers (write_lp, write_LP, write_lpex) are declared in
// quoril.h. Everything here writes through a write function called as
// (handle, text) that returns nonzero when it took the text; a text may be
// of any length (nothing is cut).
#pragma once

#include <string>

#include "quoril.h"

namespace quoril::lp {

using lp_write_fn = int (*)(void *handle, char *text);

// TRUE when `name` reads back from LP text as that one name wherever the
// writer puts it: a letter, then letters, digits and _[]{}/.&#$%~'@^, with
// an optional bracket part "<...>" at the end; not a section keyword (int,
// integer, sec, semi, semis, sos followed by 1s and 2s), an objective keyword
// (min, max and their long forms) nor an infinity word (inf, infinite,
// infinity), whatever the letter case.
bool is_lp_name(const std::string &name);

// The text of a number: "%.12g" ("%+.12g" with `sign`) when that reads back
// to exactly x, otherwise the fewest significant digits that do. -0 is
// written as 0.
std::string lp_number(double x, bool sign);

// Writes "%s/* %s */\n" with "\n" (newline set) or "" and the text; a "*/" in
// the text is broken up so that the comment ends where it should. Result of
// the write function (nonzero: taken).
int write_lpcomment(void *handle, lp_write_fn write, const char *text, MYBOOL newline);

// Writes the terms of row rownr (0 the objective) as the model writer does,
// with the model's column names. TRUE when at least one term was written;
// FALSE for a row out of range or when the write function refused the text.
MYBOOL write_lprow(lpmodel *lp, int rownr, void *handle, lp_write_fn write);

// The body shared by the exported writers: no checks of row-entry mode or
// the matrix. TRUE when every piece of text was taken and the model can be
// written (an SOS set with a negative weight or priority cannot).
MYBOOL lp_write_model(lpmodel *lp, void *handle, lp_write_fn write);

// Stream form of the write function: fputs to the FILE * handle.
int lp_write_stream(void *handle, char *text);

}  // namespace quoril::lp
