// One row of the job-cost page: the job's record once the row was first needed.
#pragma once

#include <QVariantMap>

#include <optional>

struct CMJobCostData {
  std::optional<QVariantMap> jobCostInfo;
  bool isLoaded() const { return jobCostInfo.has_value(); }
};
