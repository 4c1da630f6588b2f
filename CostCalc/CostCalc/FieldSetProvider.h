// The field sets of the job-log database, each fetched once and kept while the provider lives
// (also an empty one when the fetch failed).
#pragma once

#include <map>
#include <memory>

#include "FieldSet.h"

class CJobCostMaker;

class CFieldSetProvider {
 public:
  explicit CFieldSetProvider(CJobCostMaker* maker) : m_maker(maker) {}
  std::shared_ptr<CFieldSet> FindFieldSet(unsigned id);
  std::shared_ptr<CFieldSet> FetchFiledSet(unsigned id);

 private:
  CJobCostMaker* m_maker;
  std::map<unsigned, std::shared_ptr<CFieldSet>> m_fieldSets;
};
