// The counter service: accumulated medium area, ink and A4 sheets.
#include "SimDeviceServices.h"
#include "SimXml.h"

using namespace simxml;

// Builds the body by appending in a fixed order: media, inks, then the sheet total. With
// counterInkOnly set, both the media block and the total are left out, not sent empty.
std::string SimCounterAnswer(const SimDeviceConfig& config) {
  std::string body = Ok();
  if (!config.counterInkOnly) {
    body += "<zeph:medium_accumulated_info>";
    for (const SimMedium& m : config.media)
      body += "<zeph:item" + Attr("number", m.number) + ">" + Element("zeph:papertype", m.paperType) +
              (m.customPaperType.empty() ? "" : Element("zeph:custom_papertype", m.customPaperType)) +
              Element("zeph:area_square", m.area) + "</zeph:item>";
    body += "</zeph:medium_accumulated_info>";
  }
  body += "<zeph:ink_accumulated_info>";
  for (const SimCounterInk& ink : config.counterInks)
    body += "<zeph:item>" + Element("zeph:color", ink.color) + Element("zeph:amount", ink.amount) + "</zeph:item>";
  body += "</zeph:ink_accumulated_info>";
  // badTotal swaps the configured total for "12x", which is not a whole number, so a client's
  // parsing failure can be provoked.
  if (!config.counterInkOnly) body += Element("zeph:total_sheets_a4", config.badTotal ? "12x" : config.totalSheetsA4);
  return body;
}
