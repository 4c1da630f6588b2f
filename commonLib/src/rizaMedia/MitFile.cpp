// Exports of the media plug-in: MIT files laid out by an MIT map, to and from mitData.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CFileIO.h"
#include "CMitData.h"
#include "CMitMapParser.h"
#include "CMitParam.h"
#include "CXmlpxdWrapper.h"
#include "ExportSupport.h"
#include "MediaNameData.h"
#include "MediaResultCodes.h"
#include "FileLayer.h"
#include "PluginExport.h"
#include "comlog.h"
#include "rizaMedia.h"

namespace {

using namespace media;

// Says how the field lies in the record, not how wide the MIT item is. String is an 8-byte char
// pointer, while S32 and S16 both occupy a signed 64-bit slot and differ only in the width from
// which the sign is extended.
enum class Kind { String, U8, U16, S32, S16 };

// One record field of a first-word parameter, in reading order.
struct Field {
  // The name serves twice: it finds the item in the MIT data, and CMitParam::GetParamID turns it
  // into the mask bit that selects and reports the field.
  const char* name;
  size_t offset;
  Kind kind;
};

#define NAME(s) "MIT_MEDIA_GLOSSARY_PANEL_LCD_NAME_" s
// The offsets are byte positions in mitData and must change together with that struct. Fields lie
// without padding: the 8-byte slot at 216 ends at 223 and the page delay starts at 224. Table
// order is not offset order, as FR at 42, DE at 58 and IT at 50 show, so an offset cannot be
// worked out from the entry before it.
const Field kFields[] = {
    {"MIT_MEDIA_GUID_GUID", 0, Kind::String},
    {"MIT_MDT_CUSTOM_YN", 8, Kind::U16},
    {"MIT_MDT_PARENT_GUID", 10, Kind::String},
    {"MIT_MDT_PARENT_CATEGORY", 18, Kind::String},
    {NAME("JP"), 26, Kind::String},  {NAME("EN"), 34, Kind::String},  {NAME("FR"), 42, Kind::String},
    {NAME("DE"), 58, Kind::String},  {NAME("IT"), 50, Kind::String},  {NAME("ES"), 66, Kind::String},
    {NAME("PT_BR"), 194, Kind::String}, {NAME("NL"), 106, Kind::String}, {NAME("DA"), 90, Kind::String},
    {NAME("NO"), 82, Kind::String},  {NAME("SV"), 74, Kind::String},  {NAME("FI"), 98, Kind::String},
    {NAME("PL"), 122, Kind::String}, {NAME("CS"), 130, Kind::String}, {NAME("RU"), 114, Kind::String},
    {NAME("TR"), 138, Kind::String}, {NAME("SC"), 154, Kind::String}, {NAME("TC"), 146, Kind::String},
    {NAME("KO"), 162, Kind::String}, {NAME("TH"), 170, Kind::String}, {NAME("ID"), 178, Kind::String},
    {NAME("AR"), 186, Kind::String},
    {"MIT_MEDIA_SUPPORTED_UNDELETABLE", 202, Kind::U8},
    {"MIT_PROCESS_PRINT_MODE_MDTCUSTOMMEDIA", 203, Kind::U16},
    {"MIT_MDT_LF_HASDONE", 205, Kind::U8},
    {"MIT_PROCESS_PRINT_MODE_MDTDROPRANK", 206, Kind::U8},
    {"MIT_PROCESS_PRINT_MODE_USEDBK", 207, Kind::String},
    {"MIT_ENGINE_PAPERGAP_DEF", 215, Kind::U8},
    {"MIT_MECHA_DUTY_PRINT_USER", 216, Kind::S32},
    {"MIT_MEDIA_THICKNESS", 586, Kind::U16},
    {"MIT_MEDIA_WEIGHT", 588, Kind::U16},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION", 590, Kind::U8},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_CUSTOM", 591, Kind::U8},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_EXEC_YEAR", 592, Kind::U16},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_EXEC_MONTH", 594, Kind::U16},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_EXEC_DAY", 596, Kind::U16},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_EXEC_HOUR", 598, Kind::U16},
    {"MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION_EXEC_MINUTE", 600, Kind::U16},
    {"MIT_PROCESS_PRINT_MODE_CALIBPATCH", 602, Kind::U8},
    {"MIT_IMAGE_PROCESS_MANAGE_MEDIA_GROUP", 603, Kind::U8},
    {"MIT_PROCESS_DRY_BAND", 604, Kind::S32},
    {"MIT_MECHA_EJECTCUT", 612, Kind::S32},
    {"MIT_MECHA_LIFTLEVER", 620, Kind::U16},
    {"MIT_MECHA_SLANT_LEVEL", 622, Kind::S16},
    {"MIT_MECHA_CUTDUST", 630, Kind::S32},
    {"MIT_MECHA_LOAD_TENSION_LEVEL", 638, Kind::U16},
    {"MIT_MECHA_PRINT_TENSION_LEVEL", 640, Kind::U16},
    {"MIT_MECHA_REWIND_TENSION_LEVEL", 642, Kind::U16},
    {"MIT_MECHA_GENERAL", 644, Kind::U8},
    {"MIT_MECHA_PAPER_FLANGE_SIZE", 645, Kind::S32},
    {"MIT_PROCESS_PRINT_MODE_REGI", 653, Kind::U8},
    {"MIT_MEDIA_DISPLAY_INFO_DISP_VISIBLE_JP", 654, Kind::U8},
    {"MIT_MEDIA_DISPLAY_INFO_DISP_VISIBLE_US", 656, Kind::U8},
    {"MIT_MEDIA_DISPLAY_INFO_DISP_VISIBLE_EU", 655, Kind::U8},
    {"MIT_MEDIA_DISPLAY_INFO_CTLA_TYPE", 657, Kind::U8},
    {"MIT_MEDIA_GUID_TYPE_EX", 658, Kind::U16},
    {"MIT_MDT_BAN_HIDDEN", 660, Kind::U8},
};
#undef NAME

// These items stay out of kFields because they need more than one lookup: page delay and feed
// adjustment have substitutes to fall back on, and the last two are selected by the second mask
// word.
constexpr const char* kPageDelay = "MIT_PROCESS_PRINT_MODE_PAGEDELEY";
constexpr const char* kDryPage = "MIT_PROCESS_DRY_PAGE";
constexpr const char* kFeedAdjustAll = "MIT_ENGINE_FEEDADJ_ALL";
constexpr const char* kDefLf = "MIT_MECHA_DEF_LF";
constexpr const char* kMediaLength = "MIT_MEDIA_LENGTH";
constexpr const char* kMdtDrop = "MIT_IMAGE_PROCESS_MANAGE_MDT_DROP";
// Must name the same bytes as record->pageDelay: ReadMitFile stores through this offset, while
// WriteMitFile reads the member directly.
constexpr size_t kPageDelayOffset = 224;
constexpr size_t kFeedAdjustSize = sizeof(mitData::feedAdjust);

// Works in bytes because many fields are not aligned for their type, such as the pointer at offset
// 10. Wider values are therefore moved with memcpy instead of through a cast pointer.
unsigned char* At(mitData* r, size_t offset) { return reinterpret_cast<unsigned char*>(r) + offset; }
const unsigned char* At(const mitData* r, size_t offset) { return reinterpret_cast<const unsigned char*>(r) + offset; }

// The record's field as the MIT value to write (8- and 16-bit fields zero-extended, the s64
// fields from their low 32 bits).
INTEGER FieldValue(const mitData* r, const Field& f) {
  INTEGER v{};
  switch (f.kind) {
    case Kind::U8: v.u64 = *At(r, f.offset); break;
    case Kind::U16: { uint16_t x; std::memcpy(&x, At(r, f.offset), 2); v.u64 = x; break; }
    case Kind::S32:
    // A record value of -3 becomes 0xFFFFFFFD here, without sign bits above bit 31. StoreField
    // turns the same 32 bits back into -3.
    case Kind::S16: { int64_t x; std::memcpy(&x, At(r, f.offset), 8); v.u64 = static_cast<uint32_t>(x); break; }
    case Kind::String: break;
  }
  return v;
}

void StoreField(mitData* r, const Field& f, INTEGER v) {
  switch (f.kind) {
    case Kind::U8: *At(r, f.offset) = v.u8; break;
    case Kind::U16: std::memcpy(At(r, f.offset), &v.u16, 2); break;
    // The sign is extended to the full 64-bit slot, from bit 31 here and from bit 15 in the S16
    // case, so a 16-bit 0xFFFD is stored as -3 and not as 65533.
    case Kind::S32: { int64_t x = static_cast<int32_t>(v.u32); std::memcpy(At(r, f.offset), &x, 8); break; }
    case Kind::S16: { int64_t x = static_cast<int16_t>(v.u16); std::memcpy(At(r, f.offset), &x, 8); break; }
    case Kind::String: break;
  }
}

// A name whose parameter ID is 0 can never be selected.
bool Selected(uint64_t mask, const char* name) { return (mask & CMitParam::GetParamID(name)) != 0; }

// What ReadMitFile and WriteMitFile share up to the laid-out block: the checks, the binding,
// the map and the file. A failure once the buffer was had clears the mask and logs the end line.
struct MitSession {
  // The session keeps the parser binding, the map's templates and the laid-out data together, so
  // all three last for the whole export.
  CXmlpxdWrapper xml;
  std::vector<tagItemTemplate> templates;
  CMitData data;

  // The map is parsed first because the layout needs its templates. Failures up to and including
  // the allocation leave the caller's mask as it was, later ones set it to 0. Callers return the
  // code directly, since the end line has then been logged where it is due.
  uint32_t Open(const char* name, const char* mitPath, const char* mapPath, bool recordGiven,
                unsigned long long* mask, const char* layoutFailure) {
    // An empty first word is a parameter error, so to ask only for second-word items the caller
    // must still set kMitSecondWordBit in mask[0].
    if (!mitPath || !mapPath || !recordGiven || !mask || mask[0] == 0) return ParameterError();
    COMLOG('d', 0, "%s sequence start success", name);
    if (!InitializeParser(&xml)) return kFailure;
    uint32_t rc = CMitMapParser(&xml).GetDataFromFile(mapPath, templates);
    if (rc != kDone) {
      COMLOG('e', rc, "fail get data mit");
      return rc;
    }
    unsigned int size = 0;
    if (!CFileIO::ReadBinaryData(mitPath, nullptr, &size)) {
      COMLOG('e', kNotLaidOut, "fail get size mit");
      return kNotLaidOut;
    }
    // At least one byte, so an empty file reaches the read (and fails the layout).
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
    if (!buffer) {
      COMLOG('e', kFailure, "fail memory allocation mit");
      return kFailure;
    }
    rc = kDone;
    if (!CFileIO::ReadBinaryData(mitPath, buffer, &size)) {
      COMLOG('e', kNotLaidOut, "fail read mit");
      rc = kNotLaidOut;
    } else if (!data.Read(buffer, size, templates)) {
      COMLOG('e', kNotLaidOut, "%s", layoutFailure);
      rc = kNotLaidOut;
    }
    // Freed on success and on failure alike; from here on the exports work through data only.
    std::free(buffer);
    if (rc != kDone) {
      mask[0] = 0;
      End(name, rc);
    }
    return rc;
  }
};

bool HasItem(const CMitData& data, const char* name) { return data.GetItemData(name) != nullptr; }

// Reads the feed-adjustment area; true when bit 34 is earned.
bool ReadFeedAdjust(const CMitData& data, unsigned char* area) {
  unsigned long size = 0;
  if (data.GetItemSize(kFeedAdjustAll, &size) && size <= kFeedAdjustSize &&
      data.GetBinaryValue(kFeedAdjustAll, area, kFeedAdjustSize))
    return true;
  // Once this item exists it decides the outcome: if reading it fails, the separate items are not
  // tried.
  if (HasItem(data, kDefLf)) {
    if (data.GetBinaryItemData(kDefLf, area, kFeedAdjustSize)) return true;
    COMLOG('e', 0, "CMitData::GetBinaryItemData() failed. [%s]", kDefLf);
    return false;
  }
  COMLOG('d', 10, "fail get %s", kFeedAdjustAll);
  size_t used = 0;
  for (const char* name : kMitFeedAdjustItems) {
    INTEGER v{};
    // used never exceeds the area size, so the subtraction cannot wrap. The limit of 8 keeps the
    // copy within the 64-bit value.
    if (!data.GetItemSize(name, &size) || size > 8 || size > kFeedAdjustSize - used || !data.GetIntegerValue(name, v)) {
      // Wipes the pieces already copied, because the record is still handed to the caller and must
      // not show a half-filled area.
      std::memset(area, 0, kFeedAdjustSize);
      return false;
    }
    std::memcpy(area + used, &v.u64, size);  // little-endian host: the low bytes first
    // Pieces follow each other without gaps: sizes 2 and 4 fill bytes 0 to 1 and 2 to 5.
    // WriteFeedAdjust walks the same list in the same way, so both must keep this packing.
    used += size;
  }
  return true;
}

// Chooses its target in the same order as ReadFeedAdjust, so an area read from a file goes back to
// the items it came from.
bool WriteFeedAdjust(CMitData& data, const unsigned char* area) {
  unsigned long size = 0;
  // Writes only as many bytes as the item holds, which may be fewer than the record's area.
  if (data.GetItemSize(kFeedAdjustAll, &size) && size <= kFeedAdjustSize)
    return data.SetBinaryValue(kFeedAdjustAll, area, size);
  if (HasItem(data, kDefLf)) {
    if (data.SetBinaryItemData(kDefLf, area, kFeedAdjustSize)) return true;
    COMLOG('e', 0, "CMitData::SetBinaryItemData() failed. [%s]", kDefLf);
    return false;
  }
  COMLOG('d', 10, "fail set %s", kFeedAdjustAll);
  size_t used = 0;
  for (const char* name : kMitFeedAdjustItems) {
    if (!data.GetItemSize(name, &size) || size > 8 || size > kFeedAdjustSize - used) return false;
    // Zeroed first, so that for an item shorter than 8 bytes the upper bytes of the value are 0.
    INTEGER v{};
    std::memcpy(&v.u64, area + used, size);
    if (!data.SetIntegerValue(name, v)) return false;
    used += size;
  }
  return true;
}

// Each value takes four bytes in the record, so the offsets 661 and 665 are adjacent. The bit is
// tested in mask[1], not in mask[0].
struct SecondWord {
  const char* name;
  uint64_t bit;
  size_t offset;
};
const SecondWord kSecondWord[] = {{kMediaLength, kMitMediaLengthBit, 661}, {kMdtDrop, kMitMdtDropBit, 665}};

}  // namespace

// Frees every string that ReadMitFile places in the record, then the record itself. It also works
// on a partly filled record, because the zeroed allocation leaves the remaining pointers null.
ZARVET_EXPORT uint32_t ReleaseMitData(mitData* record) {
  if (!record) return kParameterError;
  std::free(record->guid);
  std::free(record->parentGuid);
  std::free(record->parentCategory);
  std::free(record->usedBk);
  ReleaseMediaNameData(&record->names);
  std::free(record);
  return kDone;
}

// On return the mask holds what was really read, not what was asked for. If three items are
// selected and one is absent from the file, the result is still kDone, with two bits set and the
// third field zero or an empty text. *out is set only on success, and the caller then releases the
// record with ReleaseMitData.
ZARVET_EXPORT uint32_t ReadMitFile(const char* mitPath, const char* mapPath, mitData** out, unsigned long long* mask) {
  const char* name = "ReadMitFile";
  MitSession session;
  uint32_t rc = session.Open(name, mitPath, mapPath, out != nullptr, mask, "fail parse read mit");
  if (rc != kDone) return rc;
  const CMitData& data = session.data;
  mitData* record = static_cast<mitData*>(std::calloc(1, sizeof(mitData)));
  if (!record) {
    COMLOG('e', kFailure, "fail memory allocation");
    mask[0] = 0;
    return End(name, kFailure);
  }
  uint64_t result = 0;
  for (const Field& f : kFields) {
    const bool selected = Selected(mask[0], f.name);
    if (f.kind == Kind::String) {
      std::string text;
      if (selected) {
        if (data.GetStringValue(f.name, text))
          result |= CMitParam::GetParamID(f.name);
        else
          COMLOG('d', 10, "fail get %s", f.name);
      }
      // Done for unselected and unread strings too, so every string field of a returned record
      // points to at least an empty text and can be read without a null test.
      char* copy = strdup(text.c_str());
      if (!copy) {
        COMLOG('e', kFailure, "fail parse %s", f.name);
        ReleaseMitData(record);
        mask[0] = 0;
        return End(name, kFailure);
      }
      std::memcpy(At(record, f.offset), &copy, sizeof copy);
    } else if (selected) {
      INTEGER v{};
      if (data.GetIntegerValue(f.name, v))
        result |= CMitParam::GetParamID(f.name);
      else {
        COMLOG('d', 10, "fail get %s", f.name);
        // Drops whatever the failed call may have left in v, so the field is stored as 0.
        v = INTEGER{};
      }
      StoreField(record, f, v);
    }
  }
  if (mask[0] & kMitPageDelayBit) {
    INTEGER v{};
    bool read = data.GetIntegerValue(kPageDelay, v);
    if (!read) {
      COMLOG('d', 10, "fail get %s", kPageDelay);
      v = INTEGER{};
      // The dry-page item stands in when the page delay cannot be read. Either one earns the same
      // bit, so the caller cannot tell from the mask which was used.
      read = data.GetIntegerValue(kDryPage, v);
      if (!read) COMLOG('d', 10, "fail get %s", kDryPage);
    }
    if (read) {
      result |= kMitPageDelayBit;
      StoreField(record, {kPageDelay, kPageDelayOffset, Kind::U16}, v);
    }
  }
  if ((mask[0] & kMitFeedAdjustBit) && ReadFeedAdjust(data, record->feedAdjust)) result |= kMitFeedAdjustBit;
  uint64_t second = 0;
  // mask[1] is read and written only when this bit is set, so a caller who leaves it clear may
  // pass a single word. The bit is reported back even if no second-word item could be read;
  // mask[1] then tells which ones were.
  if (mask[0] & kMitSecondWordBit) {
    result |= kMitSecondWordBit;
    for (const SecondWord& w : kSecondWord) {
      if (!(mask[1] & w.bit)) continue;
      INTEGER v{};
      if (data.GetIntegerValue(w.name, v)) {
        std::memcpy(At(record, w.offset), &v.u32, 4);
        second |= w.bit;
      } else {
        COMLOG('d', 0, "CMitData::GetIntegerValue() failed. pId[%s]", w.name);
      }
    }
  }
  *out = record;
  mask[0] = result;
  if (result & kMitSecondWordBit) mask[1] = second;
  return End(name, kDone);
}

// Changes the existing MIT file: its current content is laid out, the selected items are replaced
// in memory, and the whole block is written back. Unselected items keep their values. An item that
// cannot be set only loses its bit in the returned mask, and the others are still written.
ZARVET_EXPORT uint32_t WriteMitFile(const char* mitPath, const char* mapPath, const mitData* record,
                                    unsigned long long* mask) {
  const char* name = "WriteMitFile";
  MitSession session;
  uint32_t rc = session.Open(name, mitPath, mapPath, record != nullptr, mask, "fail parse mit");
  if (rc != kDone) return rc;
  CMitData& data = session.data;
  uint64_t result = 0;
  for (const Field& f : kFields) {
    if (!Selected(mask[0], f.name)) continue;
    bool written;
    if (f.kind == Kind::String) {
      const char* text;
      // Copies the pointer itself, not the text, because the slot may be unaligned. The string
      // stays owned by the caller's record.
      std::memcpy(&text, At(record, f.offset), sizeof text);
      written = data.SetStringValue(f.name, text, nullptr);
    } else {
      written = data.SetIntegerValue(f.name, FieldValue(record, f));
    }
    if (written)
      result |= CMitParam::GetParamID(f.name);
    else
      COMLOG('d', 10, "fail set %s", f.name);
  }
  if (mask[0] & kMitPageDelayBit) {
    INTEGER v{};
    v.u64 = record->pageDelay;
    bool written = data.SetIntegerValue(kPageDelay, v);
    if (!written) {
      COMLOG('d', 10, "fail set %s", kPageDelay);
      // The same substitute as in ReadMitFile, so a value read from the dry-page item goes back to
      // that item.
      written = data.SetIntegerValue(kDryPage, v);
      if (!written) COMLOG('d', 10, "fail set %s", kDryPage);
    }
    if (written) result |= kMitPageDelayBit;
  }
  if ((mask[0] & kMitFeedAdjustBit) && WriteFeedAdjust(data, record->feedAdjust)) result |= kMitFeedAdjustBit;
  uint64_t second = 0;
  if (mask[0] & kMitSecondWordBit) {
    result |= kMitSecondWordBit;
    for (const SecondWord& w : kSecondWord) {
      if (!(mask[1] & w.bit)) continue;
      INTEGER v{};
      std::memcpy(&v.u32, At(record, w.offset), 4);
      if (data.SetIntegerValue(w.name, v))
        second |= w.bit;
      else
        COMLOG('d', 0, "CMitData::SetIntegerValue() failed. pId[%s]", w.name);
    }
  }
  // Replaced by rename, so a failed write leaves the old file whole rather than removing it.
  std::string bytes(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
  // Until this point the changes exist only in memory, so when the write fails the mask is cleared
  // to show that none of the items reached the file.
  if (!zfile::WriteFileAtomically(mitPath, bytes, 0644)) {
    COMLOG('e', kNotWritten, "fail write mit");
    mask[0] = 0;
    return End(name, kNotWritten);
  }
  mask[0] = result;
  if (result & kMitSecondWordBit) mask[1] = second;
  return End(name, kDone);
}
