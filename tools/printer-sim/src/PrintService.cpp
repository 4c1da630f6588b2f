// The print service: status with inks, details and paper sources; capabilities with paper sizes.
#include "SimDeviceServices.h"
#include "SimXml.h"

using namespace simxml;

namespace {

// Used when the configuration names no inks. The list is built once, on the first call, and
// returned by reference, so Status can loop over it or over config.inks without a copy.
const std::vector<SimInk>& DefaultInks() {
  static const std::vector<SimInk> inks = [] {
    std::vector<SimInk> out;
    // A tank's colour is the ink's id, the code the job records' ink-used fields end in, so a price
    // set for a reported ink prices the jobs' ink; the application shows its own name for the code.
    for (uint32_t i = 0; i < 4; ++i) {
      const std::string code(1, "CMYK"[i]);
      // The first ink is T700 with code C, level 90 and order 1; the last is T703 with code K,
      // level 45 and order 4.
      out.push_back({"T" + std::to_string(700 + i), code, code, "", 700, static_cast<int32_t>(90 - 15 * i), i + 1});
    }
    return out;
  }();
  return inks;
}

// Builds one element per entry. An entry's own attribute name takes precedence over the default
// passed in.
std::string Attributed(const std::string& name, const std::vector<SimAttributed>& elements,
                       const std::string& attribute) {
  std::string out;
  for (const SimAttributed& e : elements)
    out += Element(name, e.text, Attr(e.attribute.empty() ? attribute : e.attribute, e.value));
  return out;
}

std::string Status(const SimDeviceConfig& config, const std::string& status) {
  std::string body = Ok();
  // Leaves the element out altogether, which a client can tell apart from an empty status.
  if (!config.statusAbsent) body += Element("zeph:status", status);
  body += "<zeph:status_detail_list>";
  // The four texts of a detail are sent even when empty, whereas additional_info appears just when
  // the detail has colours.
  for (const SimStatusDetail& d : config.details) {
    body += "<zeph:item" + Attr("id", d.id) + ">" + Element("zeph:severity", d.severity) +
            Element("zeph:summary", d.summary) + Element("zeph:error_code", d.errorCode) +
            Element("zeph:suffix_code", d.suffixCode);
    if (!d.colors.empty()) {
      body += "<zeph:additional_info>";
      for (const std::string& c : d.colors) body += Element("zeph:color", c);
      body += "</zeph:additional_info>";
    }
    body += "</zeph:item>";
  }
  body += "</zeph:status_detail_list><zeph:marker_info>";
  // The vcn:tca element is left out for an ink without that value, while the other elements are
  // written for every ink.
  for (const SimInk& ink : config.inks.empty() ? DefaultInks() : config.inks)
    body += "<zeph:ink>" + Element("zeph:model", ink.model) + Element("zeph:color", ink.color) +
            Element("zeph:icon", ink.icon) + Element("zeph:capacity", std::to_string(ink.capacity)) +
            Element("zeph:level", std::to_string(ink.level)) + (ink.tca.empty() ? "" : Element("vcn:tca", ink.tca)) +
            Element("zeph:order", std::to_string(ink.order)) + "</zeph:ink>";
  body += "</zeph:marker_info>";
  // Without entries the whole block is missing, unlike the detail list and marker_info above,
  // which are sent even when they have no items.
  if (!config.inputBinStatus.empty()) {
    body += "<zeph:inputbin_status>";
    for (const SimInputBinStatus& b : config.inputBinStatus)
      body += "<zeph:item" + Attr("physicalinputbin", b.bin) + ">" + Element("zeph:detection", b.detection) +
              Element("zeph:detected_orientation", b.orientation) + Element("zeph:linger_percent", b.lingerPercent) +
              Element("zeph:linger_length", b.lingerLength) + "</zeph:item>";
    body += "</zeph:inputbin_status>";
  }
  // The entry's value becomes the attribute's value, under the name physicalinputbin unless the
  // entry names another.
  body += Attributed("zeph:currentpapertype", config.currentPaperTypes, "physicalinputbin");
  for (const SimAttributed& size : config.currentPaperSizes) {
    // text: "name" or "name,width,height"; empty pieces are sent empty.
    std::vector<std::string> parts{""};
    // The list starts with one empty piece, so an empty text still sends an empty
    // currentpapersize. A comma opens the next piece, and "A4,210,297" ends up as three.
    for (char c : size.text)
      if (c == ',') parts.emplace_back();
      else parts.back().push_back(c);
    const char* names[] = {"zeph:currentpapersize", "zeph:current_papersize_width", "zeph:current_papersize_height"};
    // Pieces after the third are ignored. A "-" as width or height drops that element, so
    // "A4,-,297" sends the name and the height, while "A4,,297" sends an empty width too. The test
    // on i keeps a name of "-" from being dropped.
    for (size_t i = 0; i < parts.size() && i < 3; ++i)
      if (!(i > 0 && parts[i] == "-")) body += Element(names[i], parts[i], Attr("physicalinputbin", size.value));
  }
  return body;
}

std::string Capability(const SimDeviceConfig& config, const std::string& model) {
  std::string body = Ok() + Element("zeph:model", model);
  // The table holds pointers into config, so it must not outlive this call. Its order is the order
  // of the elements in the answer, and empty lists are skipped.
  const std::pair<const char*, const std::string*> lists[] = {{"zeph:inputbin", &config.inputBins},
                                                              {"zeph:physicalinputbin", &config.physicalInputBins},
                                                              {"zeph:roll_media_width", &config.rollWidths},
                                                              {"zeph:papersize", &config.paperSizes}};
  for (const auto& [name, text] : lists)
    if (!text->empty()) body += Element(name, *text);
  // The pairs name their element in `attribute`'s place: "element/attribute".
  for (const SimAttributed& pair : config.capabilityPairs) {
    // The split is at the first slash: "zeph:media/bin" gives the element zeph:media with the
    // attribute bin. Each entry needs that slash.
    const size_t slash = pair.attribute.find('/');
    body += Element(pair.attribute.substr(0, slash), pair.text, Attr(pair.attribute.substr(slash + 1), pair.value));
  }
  // The map key is the paper size's name and goes into the papersize attribute, tying the separate
  // elements of one size together.
  for (const auto& [name, cap] : config.paperSizeCaps) {
    const std::pair<const char*, const std::string*> parts[] = {
        {"zeph:papersize_size", &cap.size},           {"zeph:printarea_border", &cap.areaBorder},
        {"zeph:printarea_borderless", &cap.areaBorderless}, {"zeph:printarea_duplex", &cap.areaDuplex},
        {"zeph:margin_border", &cap.marginBorder},    {"zeph:margin_borderless", &cap.marginBorderless},
        {"zeph:availableinputbin", &cap.availableInputBin}};
    for (const auto& [element, text] : parts)
      if (!text->empty()) body += Element(element, *text, Attr("papersize", name));
  }
  // The pair holds the width range and then the height range. Either may be empty, and a bin with
  // just one of them sends just that one.
  for (const auto& [bin, range] : config.customRanges) {
    if (!range.first.empty()) body += Element("zeph:papersize_custom_width", range.first, Attr("inputbin", bin));
    if (!range.second.empty()) body += Element("zeph:papersize_custom_height", range.second, Attr("inputbin", bin));
  }
  return body;
}

}  // namespace

// An empty result means the operation has no answer here, and SimDeviceAnswer turns it into false.
// The two real answers can't be empty, as both start with the OK response.
std::string SimPrintAnswer(const SimDeviceConfig& config, const std::string& model, const std::string& status,
                           const std::string& operation) {
  if (operation == "GetStatus") return Status(config, status);
  if (operation == "GetCapability") return Capability(config, model);
  return {};
}
