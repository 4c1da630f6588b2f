/*
 * Collects job rows in a temporary file, so that summary rows known only at the end can still come
 * first in the result. The calls run in the order BeginRecording, AddRecord for the rows,
 * EndRecording, Export. m_pTempFileExporter serves the recording, and EndRecording trades it for
 * m_pTempFileStream, which Export needs. Export writes the summary rows to a second temporary file
 * and Join puts the two together at the destination. DeleteTempFile, which the destructor also
 * runs, drops the recording.
 */
#include "CostTabulationCsvData.h"

#include <cerrno>
#include <new>

#include "ActionLogWriter.h"
#include "CCommonUtility.h"
#include "CDataExporter.h"
#include "DestinationFile.h"
#include "FileLayer.h"

// The maker is not owned and is used by later calls, so it must outlive this object.
CCostTabulationCsvData::CCostTabulationCsvData(CJobCostMaker* maker)
    : m_maker(maker ? maker : CJobCostMaker::GetJobCostMaker()) {}

CCostTabulationCsvData::~CCostTabulationCsvData() { DeleteTempFile(); }

int CCostTabulationCsvData::BeginRecording() {
  if (!m_tempFilePath.empty()) return 0;
  if (!CCommonUtility::GetTempFilePath(&m_tempFilePath, "PG", "", "tmp")) {
    m_tempFilePath.clear();
    CORE_LOG_ERROR(-1, "GetTempFilePath() failed.");
    return -1;
  }
  m_pTempFileExporter.reset(new (std::nothrow) CDataExporter(m_maker->Exporter()));
  if (!m_pTempFileExporter) {
    CORE_LOG_ERROR(-1, "m_pTempFileExporter is nullptr.");
    return -1;
  }
  const int result = m_pTempFileExporter->Open(m_tempFilePath.c_str());
  if (result != 0) CORE_LOG_ERROR(result, ("Open() failed. m_tempFilePath=" + m_tempFilePath).c_str());
  return result;
}

int CCostTabulationCsvData::AddRecord(const tagJOBCOST_RECORD_t& row) {
  if (!m_pTempFileExporter) {
    CORE_LOG_ERROR(-1, "m_pTempFileExporter.get() is nullptr.");
    return -1;
  }
  return m_pTempFileExporter->Write(row);
}

int CCostTabulationCsvData::AddRecord(const tagJOBCOST_RECORD_t& header, CJobCostData* job, const char* text,
                                      const JobCostCsvContext& context, const std::vector<std::string>& keys,
                                      const CJobCostMaker::FieldIndexMap& columns) {
  tagJOBCOST_RECORD_t row{};
  CJobCostMaker::buildJobCostRecord(&header, &row, job, text, context, keys, columns);
  const int result = AddRecord(row);
  // Released whether or not the write succeeded; the row's contents are not needed once Write has
  // returned.
  DestroyRecord(row);
  return result;
}

void CCostTabulationCsvData::BuildRecord(const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized,
                                         tagJOBCOST_RECORD_t& row) {
  m_maker->createCsvHeader(localized, row);
}

bool CCostTabulationCsvData::createFieldIndexMap(const tagJOBCOST_RECORD_t& header, unsigned fieldSetId,
                                                 CJobCostMaker::FieldIndexMap* map, std::vector<std::string>* keys) {
  return m_maker->createFieldIndexMap(header, fieldSetId, map, keys);
}

int CCostTabulationCsvData::EndRecording() {
  // Without a recording there is nothing to end, so a second call also returns 0 and keeps the
  // open stream.
  if (m_tempFilePath.empty() || !m_pTempFileExporter) return 0;
  const int result = m_pTempFileExporter->Close();
  // The exporter goes even when Close() failed. No stream is opened then, so Export refuses to run
  // on an incomplete recording.
  m_pTempFileExporter.reset();
  if (result != 0) {
    CORE_LOG_ERROR(result, "Close() failed.");
    return result;
  }
  m_pTempFileStream = std::make_unique<std::ifstream>(m_tempFilePath, std::ios::binary);
  return 0;
}

int CCostTabulationCsvData::Export(const char* path, const tagJOBCOST_RECORD_t* rows, unsigned count) {
  if (!path || !m_pTempFileStream) {
    CORE_LOG_ERROR(-1, "pFilePath is nullpter or m_pTempFileStream.get() is nullptr.");
    return -1;
  }
  // The summary rows go to a file of our own first; the path itself only ever gets the whole
  // file, renamed over it.
  CDestinationFile destination;
  if (destination.Create(path) != PublishResult::kDone) {
    // An errno of 0 becomes -1, because returning it would tell the caller that the export
    // succeeded.
    const int code = errno ? errno : -1;
    CORE_LOG_ERROR(code, (std::string("Open() failed.") + path).c_str());
    return code;
  }
  std::string summary;
  if (!CCommonUtility::GetTempFilePath(&summary, "PG", "", "csv")) {
    CORE_LOG_ERROR(-1, "GetTempFilePath() failed.");
    return -1;
  }
  std::unique_ptr<CDataExporter> exporter(new (std::nothrow) CDataExporter(m_maker->Exporter()));
  if (!exporter) {
    CORE_LOG_ERROR(-1, "pExporter.get() is nullptr.");
    return -1;
  }
  int result = exporter->Open(summary.c_str());
  if (result != 0) {
    CORE_LOG_ERROR(result, (std::string("Open() failed.") + path).c_str());
    return result;
  }
  // Common exit for errors once the summary file is open: logs, removes that file and hands the
  // code back. `close` is false when Close() itself failed, so it is not called twice.
  auto fail = [&](const char* message, int code, bool close) {
    CORE_LOG_ERROR(code, message);
    if (close) exporter->Close();
    zfile::Files().Remove(summary.c_str());
    return code;
  };
  if ((result = exporter->WriteBOM()) != 0) return fail("WriteBOM() failed.", result, true);
  for (unsigned i = 0; rows && i < count; ++i)
    if ((result = exporter->Write(rows[i])) != 0) return fail("Write() failed.", result, true);
  if ((result = exporter->Close()) != 0) return fail("Close() failed.", result, false);
  // With no summary rows the line feed is left out; otherwise an empty line would stand before the
  // first recorded row.
  const bool joined = Join(&destination, summary, rows && count > 0);
  zfile::Files().Remove(summary.c_str());
  if (!joined) {
    CORE_LOG_ERROR(-1, "Join() failed.");
    return -1;
  }
  return 0;
}

bool CCostTabulationCsvData::Join(CDestinationFile* destination, const std::string& summary, bool addLineFeed) {
  if (!destination->AppendFile(summary)) return false;
  std::ifstream& in = *m_pTempFileStream;
  // An earlier export left the stream at its end with eofbit and failbit set. Clearing and
  // rewinding lets Export run again; a stream that never opened fails the seek and ends in false.
  in.clear();
  in.seekg(0);
  bool good = in.good();
  if (good && addLineFeed) good = destination->Append("\n", 1);
  char buffer[64 * 1024];
  while (good) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    // The last block is usually short and sets failbit, yet its bytes count, so they are appended
    // before the state is tested. A file of 150,000 bytes comes as 65,536, 65,536 and 18,928.
    if (got > 0) good = destination->Append(buffer, static_cast<size_t>(got));
    if (!in) {
      good = good && in.eof();
      break;
    }
  }
  // Publishing is the last step and depends on every append, so a partly copied file never reaches
  // the path.
  return good && destination->Publish() == PublishResult::kDone;
}

void CCostTabulationCsvData::DeleteTempFile() {
  m_pTempFileExporter.reset();
  m_pTempFileStream.reset();
  if (!m_tempFilePath.empty()) zfile::Files().Remove(m_tempFilePath.c_str());
  // An empty path is what lets BeginRecording start a new file.
  m_tempFilePath.clear();
}
