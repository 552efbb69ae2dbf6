// lp_parser.h - the LP-format grammar: tokens to statements, with the assembly actions.
#pragma once

#include "io/lp/lp_messages.h"
#include "io/lp/lp_scanner.h"
#include "io/lp/yacc_read.h"

namespace quoril::lp {

// Parses the whole input of `s`, handing every statement to `a` as it is
// read (each action runs before the next token is scanned, since the ";"
// rule of the scanner changes declaration state). Result: 0 when the input
// is accepted, 1 on a syntax error ("parse error") or a failed action, each
// reported through `msg`. Fatal scanner errors propagate as LpFatalError.
int lp_yyparse(LpScanner &s, LpAssembly &a, const LpMessages &msg);

}  // namespace quoril::lp
