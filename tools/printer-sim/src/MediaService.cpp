/*
 * Answers the media commands sent to the simulated printers. Answer turns the command into a
 * SimCommand, records it in that printer's recorder and then branches on the operation. Capability
 * and status texts come from Fragment, which reads the configured folder or falls back on the
 * built-in constants. Job commands go through the recorder, which hands out the ids that later
 * commands must carry. A reply pairs the answer XML with raw bytes, and the bytes are filled just
 * for ReceiveData, which may return several replies.
 */
#include "MediaService.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ZephWire.h"

namespace {

// The text is escaped but the name is written as given, so callers must pass a valid element name.
std::string Text(const std::string& name, const std::string& text) {
  std::string escaped;
  zephwire::Escape(text.c_str(), false, &escaped);
  return "<" + name + ">" + escaped + "</" + name + ">";
}

std::string Ok() { return Text("zeph:response", "OK"); }
std::string Ng(const std::string& detail) {
  return Text("zeph:response", "NG") + Text("zeph:response_detail", detail);
}

// A name that stays inside the media folder.
bool SafeName(const std::string& name) {
  // Refusing a leading dot rules out "." and "..", and the characters accepted below include no
  // slash, so an accepted name is a single path component.
  if (name.empty() || name[0] == '.') return false;
  // The cast matters because isalnum is undefined for negative char values, which bytes above 127
  // can be.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// Leaves *out untouched when the file can't be opened.
bool ReadAll(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  // An empty file sets the failbit on this stream, but str() still returns empty text, so the file
  // counts as read.
  bytes << in.rdbuf();
  *out = bytes.str();
  return true;
}

// The ids PT001 and PT002 are the ones BuiltInMediaName knows, so a paper type added here needs a
// name there too.
const char* kDefaultPopHeader =
    "<zeph:db_format_ver>2.10</zeph:db_format_ver><zeph:product_id>0408</zeph:product_id>"
    "<zeph:max_medium_num>64</zeph:max_medium_num><zeph:pop-db-time>1700000000123</zeph:pop-db-time>"
    "<zeph:papertype_info_list>"
    "<zeph:papertype_info id=\"PT001\"><zeph:visible>ON</zeph:visible><zeph:checksum>1A2B</zeph:checksum>"
    "</zeph:papertype_info>"
    "<zeph:papertype_info id=\"PT002\"><zeph:visible>OFF</zeph:visible><zeph:checksum>3C4D</zeph:checksum>"
    "</zeph:papertype_info></zeph:papertype_info_list>";

// Appended to the answer without escaping, as are the other built-in fragments, so it must be
// well-formed XML.
const char* kDefaultCapability =
    "<zeph:calibration_group>3</zeph:calibration_group><zeph:media_conversion_group>2</zeph:media_conversion_group>"
    "<zeph:mit_format_version>1.02</zeph:mit_format_version>"
    "<zeph:media_list><zeph:media>Plain Paper</zeph:media><zeph:media>Glossy Photo Paper</zeph:media>"
    "<zeph:media>Matte Film</zeph:media><zeph:media>Canvas</zeph:media></zeph:media_list>"
    "<zeph:receive_data><zeph:support_data_format>media_name,hmi1,hmi2,hmi3,hmi4,media_unique_block,mit,mit_map,"
    "icc_profile,lf_adjust,auto_distinction,calibration_target</zeph:support_data_format></zeph:receive_data>"
    "<zeph:send_data><zeph:support_data_format>media_unique_block,pop_header</zeph:support_data_format>"
    "</zeph:send_data>";

const char* kDefaultMediaInfo =
    "<zeph:media_info papertype=\"custom-media-type-quorix-custom\" custom_papertype=\"PT001\">"
    "<zeph:calibration_support>ON</zeph:calibration_support>"
    "<zeph:target_datetime>2026-01-02T03:04:05</zeph:target_datetime><zeph:ink_rank>A</zeph:ink_rank>"
    "</zeph:media_info>";

// Sent in a GetStatus answer when the command carries a zeph:calibration_info parameter.
const char* kDefaultCalibrationInfo =
    "<zeph:calibration_info type=\"common\"><zeph:level>2</zeph:level>"
    "<zeph:executed_media>Plain Paper</zeph:executed_media>"
    "<zeph:latest_datetime>2026-01-02T03:04:05</zeph:latest_datetime></zeph:calibration_info>";

// The media-name files of the built-in header's paper types, by paper type.
std::string BuiltInMediaName(const std::string& paperType) {
  // Other paper types give an empty result, which ReceiveData answers with NotFoundFile.
  const char* name = paperType == "PT001" ? "Plain Paper" : paperType == "PT002" ? "Glossy Photo Paper" : nullptr;
  if (!name) return {};
  std::string items;
  for (const char* language : {"JP", "EN", "FR", "DE", "IT", "ES"})
    items += std::string("<medianame_item language=\"") + language + "\">" + name + "</medianame_item>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<medianame><format_version>1.00</format_version>" + items +
         "</medianame>";
}

// An answer fragment: the folder's file, or the built-in one without a folder.
bool Fragment(const SimMediaConfig& config, const char* file, const char* builtIn, std::string* out) {
  // Once a folder is set there is no fallback: a file missing from it makes this return false.
  if (config.folder.empty()) {
    *out = builtIn;
    return true;
  }
  return ReadAll(config.folder + "/" + file, out);
}

// The file a ReceiveData command asks for; empty when the names leave the folder or are unknown.
std::string FilePath(const SimMediaConfig& config, const SimCommand& command) {
  const std::string format = command.Param("zeph:format"), paper = command.Param("zeph:custom_papertype");
  if (config.folder.empty() || !SafeName(format)) return {};
  // Three layouts are possible. The format "mit" alone reads mit in the folder itself, and with
  // paper type PT001 it reads PT001/mit. An icc_profile for a paper type is a directory, so the
  // profile's own name is needed as well.
  if (paper.empty()) return config.folder + "/" + format;
  if (!SafeName(paper)) return {};
  if (format != "icc_profile") return config.folder + "/" + paper + "/" + format;
  const std::string icc = command.Param("zeph:icc_name");
  return SafeName(icc) ? config.folder + "/" + paper + "/icc_profile/" + icc : std::string();
}

}  // namespace

// Returns whether the key is a media setting, while *ok tells whether its value was accepted. An
// unknown key gives false with *ok still true.
bool ReadMediaConfigKey(const std::string& key, const std::string& value, SimMediaConfig* media, bool* ok) {
  *ok = true;
  if (key == "mediaFolder") {
    media->folder = value;
  } else if (key == "mediaJobStatus") {
    media->jobStatus = value;
  } else if (key == "mediaJobStatusHidden") {
    char* end = nullptr;
    // The checks below refuse "12x" because end stops at the x, and a number too large for
    // unsigned long because strtoul then returns the maximum. Empty text needs its own check,
    // since end would point at the terminator there too.
    unsigned long v = std::strtoul(value.c_str(), &end, 10);
    *ok = !value.empty() && *end == '\0' && v <= 100000;
    // Stored even when the value was refused, so the caller has to look at *ok.
    media->jobStatusHidden = static_cast<uint32_t>(v);
  } else if (key == "mediaPopHeaderDetail") {
    media->popHeaderDetail = value;
  } else if (key == "mediaStatusDetail") {
    media->statusDetail = value;
  } else {
    return false;
  }
  return true;
}

SimJobRecorder& MediaService::Recorder(size_t printer) {
  std::lock_guard<std::mutex> guard(m_mutex);
  // The lock covers the container. The recorder lives on the heap and has its own mutex, so the
  // returned reference can be used after this lock is released.
  auto& recorder = m_recorders[printer];
  if (!recorder) recorder = std::make_unique<SimJobRecorder>();
  return *recorder;
}

std::vector<MediaService::Reply> MediaService::Answer(size_t printer, const SimMediaConfig& config,
                                                      uint32_t chunkSize, const _tagCmdSpec& spec,
                                                      const std::string& data) {
  SimJobRecorder& recorder = Recorder(printer);
  const SimCommand command = SimJobRecorder::FromSpec(spec, data);
  // Recording comes before any check, so refused and unknown operations show up in the recorder as
  // well.
  recorder.Record(command);
  const std::string& operation = command.operation;
  const std::string jobId = command.Param("zeph:jobID");
  // AddToJob refuses an empty id, so wherever the echo is sent below it holds an id.
  const std::string echo = jobId.empty() ? "" : Text("zeph:jobID", jobId);

  if (operation == "GetCapability") {
    const std::string format = command.Param("zeph:format");
    std::string body;
    if (format == "pop_header") {
      // A configured detail wins over the data and turns the answer into a refusal.
      if (!config.popHeaderDetail.empty()) return {{Ng(config.popHeaderDetail), ""}};
      if (!Fragment(config, "pop_header.xml", kDefaultPopHeader, &body)) return {{Ng("NotFoundFile"), ""}};
      return {{Ok() + "<zeph:param_set>" + body + "</zeph:param_set>", ""}};
    }
    if (format == "media_info")
      return {{Fragment(config, "media_info.xml", kDefaultMediaInfo, &body) ? Ok() + body : Ng("NotFoundFile"), ""}};
    // An empty format asks for the general capability below; any format not handled above is
    // refused.
    if (!format.empty()) return {{Ng("ParameterError"), ""}};
    return {{Fragment(config, "capability.xml", kDefaultCapability, &body) ? Ok() + body : Ng("NotFoundFile"), ""}};
  }
  if (operation == "GetStatus") {
    // Returning before CountStatusQuery means that refused queries don't bring the jobs closer to
    // being reported.
    if (!config.statusDetail.empty()) return {{Ng(config.statusDetail), ""}};
    std::string body = Ok();
    // The count already includes this query. With jobStatusHidden at 2, a job is missing from its
    // first two answers and appears in the third, where 3 > 2.
    for (const SimJob& job : recorder.CountStatusQuery())
      if (job.statusQueries > config.jobStatusHidden)
        body += "<zeph:jobcompletion_info>" + Text("zeph:job_description", job.description) +
                Text("zeph:jobcompletion_status", config.jobStatus) + "</zeph:jobcompletion_info>";
    std::string calibration;
    // A missing calibration file just leaves the element out; the status answer stays OK.
    if (command.Has("zeph:calibration_info") &&
        Fragment(config, "calibration_info.xml", kDefaultCalibrationInfo, &calibration))
      body += calibration;
    return {{body, ""}};
  }
  if (operation == "StartJob" || operation == "StartResource")
    return {{Ok() + Text("zeph:jobID", recorder.StartJob(command)), ""}};
  // Ending a job gets no special treatment: it stays in the recorder and still takes commands with
  // its id.
  if (operation == "SendData" || operation == "UpdateData" || operation == "EndJob" || operation == "EndResource") {
    if (!recorder.AddToJob(command)) return {{Ng("IllegalJobID"), ""}};
    return {{Ok() + echo, ""}};
  }
  if (operation == "ReceiveData") {
    if (!recorder.AddToJob(command)) return {{Ng("IllegalJobID"), ""}};
    const std::string path = FilePath(config, command);
    std::string bytes;
    if (config.folder.empty() && command.Param("zeph:format") == "media_name")
      bytes = BuiltInMediaName(command.Param("zeph:custom_papertype"));
    // The path is tried when there is no built-in text. An empty file passes, because ReadAll
    // succeeds on it.
    if (bytes.empty() && (path.empty() || !ReadAll(path, &bytes))) return {{Ng("NotFoundFile"), ""}};
    std::vector<Reply> replies;
    // A chunk size of zero puts everything into one reply.
    const size_t step = chunkSize ? chunkSize : bytes.size() + 1;
    // Ten bytes in chunks of 4 give replies of 4, 4 and 2 bytes. The replies.empty() test makes an
    // empty file still produce one reply.
    for (size_t at = 0; at < bytes.size() || replies.empty(); at += step)
      replies.push_back({Ok() + echo, bytes.substr(at, step)});
    return replies;
  }
  return {{Ng("NotSupportOperation"), ""}};
}
