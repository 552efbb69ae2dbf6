// lp_callbacks.cpp - the caller's callbacks and the polls through which a running solve consults
// them.
#include "model/lp_model.h"
#include "support/lp_sort.h"

namespace {

// The answer of the abort callback that asks the search to stop after the
// current node and keep what it found (below the root only).
constexpr int ABORT_BREAK_SEARCH = 255;
// break_flag values: stop at once, or stop after the current node.
constexpr MYBOOL BREAK_NOW = 1;
constexpr MYBOOL BREAK_AFTER_NODE = 2;

// The time-out is measured on the whole-second clock and must be exceeded,
// not merely reached.
bool timed_out(const lpmodel *lp) {
  return lp->timeout > 0 && (timeNow() - lp->time_solve_start) - lp->timeout > 0;
}

}  // namespace

extern "C" {

void put_abortfunc(lpmodel *lp, lp_abort_func newctrlc, void *ctrlchandle) {
  if (lp == nullptr) return;
  lp->ctrlc = newctrlc;
  lp->ctrlchandle = ctrlchandle;
}

void put_logfunc(lpmodel *lp, lp_log_func newlog, void *loghandle) {
  if (lp == nullptr) return;
  lp->writelog = newlog;
  lp->loghandle = loghandle;
}

void put_msgfunc(lpmodel *lp, lp_msg_func newmsg, void *msghandle, int mask) {
  if (lp == nullptr) return;
  lp->usermessage = newmsg;
  lp->msghandle = msghandle;
  lp->msgmask = mask;
}

void put_bb_nodefunc(lpmodel *lp, lp_node_func newnode, void *bbnodehandle) {
  if (lp == nullptr) return;
  lp->bb_usenode = newnode;
  lp->bb_nodehandle = bbnodehandle;
}

void put_bb_branchfunc(lpmodel *lp, lp_branch_func newbranch, void *bbbranchhandle) {
  if (lp == nullptr) return;
  lp->bb_usebranch = newbranch;
  lp->bb_branchhandle = bbbranchhandle;
}

// While polling, `status` is SOLVE_RUNNING; a time-out or an abort replaces
// it and is kept, otherwise the caller's status comes back.
MYBOOL userabort(lpmodel *lp, int message) {
  const int saved = lp->status;
  lp->status = SOLVE_RUNNING;
  if (timed_out(lp)) lp->status = SOLVE_TIMEOUT;

  if (lp->ctrlc != nullptr) {
    const int answer = lp->ctrlc(lp, lp->ctrlchandle);
    if (answer == ABORT_BREAK_SEARCH && lp->bb_level > 1) {
      lp->bb_break = BREAK_AFTER_NODE;
    } else if (answer != 0) {
      lp->status = SOLVE_USER_ABORT;
      if (lp->bb_level > 0) lp->bb_break = BREAK_NOW;
    }
  }

  if (message > 0 && lp->usermessage != nullptr && (lp->msgmask & message) != 0)
    lp->usermessage(lp, lp->msghandle, message);

  if (lp->status != SOLVE_RUNNING) return TRUE;
  lp->status = saved;
  return FALSE;
}

int yieldformessages(lpmodel *lp) {
  if (timed_out(lp)) lp->status = SOLVE_TIMEOUT;
  if (lp->ctrlc == nullptr) return 0;
  const int answer = lp->ctrlc(lp, lp->ctrlchandle);
  if (answer == ABORT_BREAK_SEARCH && lp->bb_level >= 2) {
    lp->bb_break = BREAK_AFTER_NODE;
    return 0;
  }
  return answer;
}

}  // extern "C"
