// lp_price_partial.cpp - partial pricing: the blocks of rows and columns that one pricing scan
// covers.
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_report.h"
#include "simplex/lp_price.h"
#include "support/lp_utils.h"

namespace {

// Default layout: 10 blocks from 100 items on, else one block per 10 items.
constexpr int PARTIAL_DEFAULT_BLOCKS = 10;
constexpr int PARTIAL_DEFAULT_MINITEMS = 100;
// A block structure is accepted when the block count estimated from the jumps
// differs from the jump count by less than this.
constexpr int PARTIAL_ACCEPT_SPREAD = 3;
// Increases above this fraction of the largest one count as jumps.
constexpr REAL PARTIAL_JUMP_FRACTION = 0.9;

partial_blocks *&blocks_of(lpmodel *lp, MYBOOL isrow) {
  return isrow ? lp->row_blocks : lp->column_blocks;
}

// Brings block_now back into 1..block_count.
inline void check_current(partial_blocks *blocks) {
  if (blocks->block_now < 1 || blocks->block_now > blocks->block_count) blocks->block_now = 1;
}

// Upper end of the index space the blocks cover.
inline int index_limit(const lpmodel *lp, MYBOOL isrow) {
  return isrow ? lp->rows : lp->rows + lp->columns;
}

}  // namespace

partial_blocks *partial_createBlocks(lpmodel *lp, MYBOOL isrow) {
  auto *blocks = static_cast<partial_blocks *>(std::calloc(1, sizeof(partial_blocks)));
  if (blocks == nullptr) {
    report(lp, CRITICAL, "partial_createBlocks: Out of memory\n");
    if (lp != nullptr) lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  blocks->lp = lp;
  blocks->block_count = 1;
  blocks->block_now = 1;
  blocks->is_row = isrow;
  return blocks;
}

void partial_freeBlocks(partial_blocks **blockdata) {
  if (blockdata == nullptr || *blockdata == nullptr) return;
  partial_blocks *blocks = *blockdata;
  if (blocks->block_start != nullptr) allocFREE(blocks->lp, &blocks->block_start);
  if (blocks->block_pos != nullptr) allocFREE(blocks->lp, &blocks->block_pos);
  std::free(blocks);
  *blockdata = nullptr;
}

int partial_countBlocks(lpmodel *lp, MYBOOL isrow) {
  const partial_blocks *blocks = blocks_of(lp, isrow);
  return blocks == nullptr ? 1 : blocks->block_count;
}

int partial_activeBlocks(lpmodel *lp, MYBOOL isrow) {
  const partial_blocks *blocks = blocks_of(lp, isrow);
  return blocks == nullptr ? 1 : blocks->block_now;
}

// The block ends are kept within the current index space, so that blocks
// defined before rows or columns were deleted never reach past it.
int partial_blockStart(lpmodel *lp, MYBOOL isrow) {
  partial_blocks *blocks = blocks_of(lp, isrow);
  if (blocks == nullptr || blocks->block_start == nullptr) return 1;
  check_current(blocks);
  return std::max(1,
                  std::min(blocks->block_start[blocks->block_now - 1], index_limit(lp, isrow) + 1));
}

int partial_blockEnd(lpmodel *lp, MYBOOL isrow) {
  partial_blocks *blocks = blocks_of(lp, isrow);
  if (blocks == nullptr || blocks->block_start == nullptr) return index_limit(lp, isrow);
  check_current(blocks);
  // The last block also takes items added after the layout was made.
  if (blocks->block_now == blocks->block_count) return index_limit(lp, isrow);
  return std::min(blocks->block_start[blocks->block_now] - 1, index_limit(lp, isrow));
}

MYBOOL partial_blockStep(lpmodel *lp, MYBOOL isrow) {
  partial_blocks *blocks = blocks_of(lp, isrow);
  if (blocks == nullptr) return FALSE;
  if (blocks->block_now >= 1 && blocks->block_now < blocks->block_count)
    blocks->block_now++;
  else
    blocks->block_now = 1;
  return TRUE;
}

int partial_blockNextPos(lpmodel *lp, int block, MYBOOL isrow) {
  partial_blocks *blocks = blocks_of(lp, isrow);
  if (blocks == nullptr || blocks->block_pos == nullptr || block < 2 ||
      block > blocks->block_count) {
    report(lp, SEVERE, "partial_blockNextPos: Invalid block %d specified.\n", block);
    return -1;
  }
  // block_pos[b] walks through block b, start[b-1] .. start[b] - 1.
  int pos = blocks->block_pos[block] + 1;
  if (pos >= blocks->block_start[block]) pos = blocks->block_start[block - 1];
  blocks->block_pos[block] = pos;
  return pos;
}

MYBOOL partial_isVarActive(lpmodel *lp, int varno, MYBOOL isrow) {
  if (blocks_of(lp, isrow) == nullptr) return TRUE;
  return (MYBOOL)(varno >= partial_blockStart(lp, isrow) && varno <= partial_blockEnd(lp, isrow));
}

MYBOOL set_partialprice(lpmodel *lp, int blockcount, int *blockstart, MYBOOL isrow) {
  if (lp == nullptr) return FALSE;
  const int n = isrow ? lp->rows : lp->columns;
  partial_blocks *&blocks = blocks_of(lp, isrow);

  if (blockcount == 1) {
    partial_freeBlocks(&blocks);
    return TRUE;
  }
  if (blockcount <= 0) {
    blockstart = nullptr;
    blockcount = n >= PARTIAL_DEFAULT_MINITEMS ? PARTIAL_DEFAULT_BLOCKS : n / 10 + 1;
  }
  int size = 0;
  if (blockstart != nullptr) {
    // Caller starts: 1, then strictly increasing, all within 1..n.
    for (int b = 0; b < blockcount; b++) {
      const int prev = b == 0 ? 0 : blockstart[b - 1];
      if ((b == 0 && blockstart[0] != 1) || blockstart[b] <= prev || blockstart[b] > n) {
        report(lp, IMPORTANT, "set_partialprice: Invalid start %d of block %d\n", blockstart[b],
               b + 1);
        return FALSE;
      }
    }
  } else {
    // Equal blocks of ceil(n / count) items; the count shrinks so that no
    // block ends up empty.
    if (blockcount > n) blockcount = n;
    if (blockcount > 1) {
      size = (n + blockcount - 1) / blockcount;
      blockcount = (n + size - 1) / size;
    }
  }
  if (blockcount <= 1) {
    partial_freeBlocks(&blocks);
    return TRUE;
  }

  // Column blocks live in the combined index, after a block of the slacks.
  const int offset = isrow ? 0 : lp->rows;
  const int extra = isrow ? 0 : 1;
  const int ne = blockcount + extra;
  int *start = nullptr, *pos = nullptr;
  if (!allocINT(lp, &start, ne + 1, ALLOC_CLEAR) || !allocINT(lp, &pos, ne + 1, ALLOC_CLEAR)) {
    if (start != nullptr) allocFREE(lp, &start);
    return FALSE;
  }
  if (!isrow) start[0] = 1;
  for (int b = 0; b < blockcount; b++)
    start[extra + b] = offset + (blockstart != nullptr ? blockstart[b] : 1 + b * size);
  start[ne] = offset + n + 1;
  for (int b = 1; b <= ne; b++) pos[b] = start[b - 1];

  if (blocks == nullptr) blocks = partial_createBlocks(lp, isrow);
  if (blocks == nullptr) {
    allocFREE(lp, &start);
    allocFREE(lp, &pos);
    return FALSE;
  }
  if (blocks->block_start != nullptr) allocFREE(lp, &blocks->block_start);
  if (blocks->block_pos != nullptr) allocFREE(lp, &blocks->block_pos);
  blocks->block_start = start;
  blocks->block_pos = pos;
  blocks->block_count = ne;
  blocks->block_now = 1;
  return TRUE;
}

void get_partialprice(lpmodel *lp, int *blockcount, int *blockstart, MYBOOL isrow) {
  if (lp == nullptr) return;
  const partial_blocks *blocks = blocks_of(lp, isrow);
  if (blocks == nullptr || blocks->block_start == nullptr) {
    if (blockcount != nullptr) *blockcount = 1;
    if (blockstart != nullptr) blockstart[0] = 1;
    return;
  }
  // Column blocks are reported without the slack block, in column numbers.
  const int extra = isrow ? 0 : 1;
  const int offset = isrow ? 0 : lp->rows;
  const int count = blocks->block_count - extra;
  if (blockcount != nullptr) *blockcount = count;
  if (blockstart != nullptr)
    for (int b = 0; b < count; b++) blockstart[b] = blocks->block_start[b + extra] - offset;
}

int partial_findBlocks(lpmodel *lp, MYBOOL autodefine, MYBOOL isrow) {
  sparsematrix *mat = lp->matrix;
  if (mat == nullptr || !mat_validate(mat)) return 1;
  const int items = isrow ? lp->rows : lp->columns;
  const int other = isrow ? lp->columns : lp->rows;
  if (items < 2) return 1;

  std::vector<REAL> mean;
  try {
    mean.assign(items + 1, 0.0);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "partial_findBlocks: Out of memory\n");
    return 1;
  }
  // Mean index of the other dimension over each item's entries.
  for (int k = 1; k <= items; k++) {
    int first = 0, last = 0;
    if (!mat_indexrange(mat, k, isrow, &first, &last)) return 1;
    REAL sum = 0;
    int cnt = 0;
    for (int p = first; p < last; p++) {
      const int elem = isrow ? mat->row_order[p] : p;
      sum += isrow ? mat->elem_col[elem] : mat->elem_row[elem];
      cnt++;
    }
    mean[k] = cnt > 0 ? sum / cnt : mean[k - 1];
  }
  REAL maxinc = 0;
  for (int k = 2; k <= items; k++) maxinc = std::max(maxinc, mean[k] - mean[k - 1]);
  const REAL threshold = std::max(1.0, PARTIAL_JUMP_FRACTION * maxinc);
  int jumps = 0, lastjump = 0;
  for (int k = 2; k <= items; k++)
    if (mean[k] - mean[k - 1] > threshold) {
      jumps++;
      lastjump = k;
    }
  if (jumps > 0) {
    const int blocks = other / (lastjump / jumps);
    if (std::abs(blocks - jumps) < PARTIAL_ACCEPT_SPREAD) {
      if (autodefine) set_partialprice(lp, blocks, nullptr, isrow);
      return jumps;
    }
  }
  return 1;
}
