// The "media" service of a simulated printer: the POP header and capabilities, the media files
// of a media folder handed out in chunks, media jobs recorded with their commands, and the job
// completion and calibration status.
//
// Media folder (one per printer):
//   pop_header.xml, capability.xml, media_info.xml, calibration_info.xml: answer elements (XML
//     fragments with the zeph prefix); without a folder built-in ones are used
//   <paper type id>/media_name, hmi1 .. hmi4, media_unique_block, mit: files of one paper type
//   <paper type id>/icc_profile/<ICC profile name>
//   mit_map, lf_adjust, auto_distinction, calibration_target: files of the printer
//   media_block_header_all: the media-quality data (a run of rewritten MiniPOP packages)
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SimJobRecorder.h"
#include "VeruduTransport.h"

struct SimMediaConfig {
  std::string folder;                  // empty: built-in answers, no files
  std::string jobStatus = "success";   // zeph:jobcompletion_status of every job
  uint32_t jobStatusHidden = 0;        // status queries that do not list a job yet
  std::string popHeaderDetail;         // non-empty: the POP header answers NG with it ("NotFoundFile")
  std::string statusDetail;            // GetStatus answers NG with this detail (e.g. "Suspended")
};

// One "media..." key of a printer section; false when the key is not one of them, *ok false for
// a bad value.
bool ReadMediaConfigKey(const std::string& key, const std::string& value, SimMediaConfig* media, bool* ok);

class MediaService {
 public:
  // Inner XML of one answer frame and its application data.
  using Reply = std::pair<std::string, std::string>;

  std::vector<Reply> Answer(size_t printer, const SimMediaConfig& config, uint32_t chunkSize,
                            const _tagCmdSpec& command, const std::string& data);
  // What the printer was sent (created on first use).
  SimJobRecorder& Recorder(size_t printer);

 private:
  std::mutex m_mutex;
  std::map<size_t, std::unique_ptr<SimJobRecorder>> m_recorders;
};
