// lp_report.h - message routing: every unit reports through `report`.
#pragma once

#include "quoril.h"

// Message levels (verbosity): a message of level L is emitted when L <= the
// model's verbosity. `report` with a null model writes to standard error.
// Both are exported; see quoril.h for their declarations.
