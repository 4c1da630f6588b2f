// One job-cost record filled for job after job, as the page build hands each job to the sort
// callback: every time it reads as a zero-filled record written afresh, byte for byte, but only
// what the last job wrote is cleared, not the whole 7 KB, and the ink detail pairs come from
// arrays it keeps instead of an allocation per job.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "zarvetCoreIF.h"

class CJobRecordBuffer {
 public:
  CJobRecordBuffer();

  // The record, as zero-filled as a fresh one; its detail pairs stay this buffer's.
  tagCCJOBCOST_DATA_t* Fresh();
  // For MakeJobCostData: `count` zero-filled pairs, one array per call since the last Fresh().
  static tagCCMapPair_t* Pairs(size_t count, void* buffer);

 private:
  struct PairArray {
    std::vector<tagCCMapPair_t> pairs;
    size_t used = 0;
  };
  std::unique_ptr<tagCCJOBCOST_DATA_t> m_record;
  std::vector<PairArray> m_arrays;
  size_t m_nextArray = 0;
};
