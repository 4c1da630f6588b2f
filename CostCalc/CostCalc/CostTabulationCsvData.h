// The job rows of a cost tabulation, recorded while the totals are made into a temporary CSV file
// of the suite's temporary folder, and the final file: byte-order mark, the caller's summary rows,
// then the recorded rows copied in one piece, put at the path whole (a new file renamed over it).
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JobCostMaker.h"

class CDataExporter;
class CDestinationFile;

class CCostTabulationCsvData {
 public:
  explicit CCostTabulationCsvData(CJobCostMaker* maker);
  virtual ~CCostTabulationCsvData();
  CCostTabulationCsvData(const CCostTabulationCsvData&) = delete;
  CCostTabulationCsvData& operator=(const CCostTabulationCsvData&) = delete;

  // 0 when recording is ready (also when it already was).
  int BeginRecording();
  int AddRecord(const tagJOBCOST_RECORD_t& row);
  // Builds the job's row, writes it and releases it.
  int AddRecord(const tagJOBCOST_RECORD_t& header, CJobCostData* job, const char* text,
                const JobCostCsvContext& context, const std::vector<std::string>& keys,
                const CJobCostMaker::FieldIndexMap& columns);
  void BuildRecord(const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized, tagJOBCOST_RECORD_t& row);
  static void DestroyRecord(tagJOBCOST_RECORD_t& row) { CJobCostMaker::destroyJobCostRecord(row); }
  virtual bool createFieldIndexMap(const tagJOBCOST_RECORD_t& header, unsigned fieldSetId,
                                   CJobCostMaker::FieldIndexMap* map, std::vector<std::string>* keys);
  int EndRecording();
  // Any number of times after EndRecording; a failure leaves the path as it was, and a path that
  // is a link or not a regular file is refused.
  int Export(const char* path, const tagJOBCOST_RECORD_t* rows, unsigned count);
  void DeleteTempFile();
  const std::string& TempFilePath() const { return m_tempFilePath; }

 private:
  // The summary file, a line feed when there are summary rows, the recorded rows; then published.
  bool Join(CDestinationFile* destination, const std::string& summary, bool addLineFeed);

  CJobCostMaker* m_maker;
  std::string m_tempFilePath;
  std::unique_ptr<std::ifstream> m_pTempFileStream;
  std::unique_ptr<CDataExporter> m_pTempFileExporter;
};
