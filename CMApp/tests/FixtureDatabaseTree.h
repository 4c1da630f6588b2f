// A copy of the staged suite's tree with a fixture database of three jobs of two printers (one
// that does not disclose its extra fields, one without unit costs), their stored capabilities and
// unit costs, and a program of the tests as the application; for the exports against the real
// core, compared byte for byte with reference files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../bench/jobcost/BenchJobLogDB.h"
#include "CCommonUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test::fixture_db {

namespace fs = std::filesystem;

inline const std::string kOpen = "00:00:00:00:00:0A";     // discloses its extra fields, priced
inline const std::string kClosed = "00:00:00:00:00:0B";   // does not disclose them, no unit costs

inline std::string DataFolder(int kind) {
  std::string folder;
  EXPECT_TRUE(CCommonUtility::GetDataFolderBase(kind, &folder));
  return folder;
}

inline std::string FileName(std::string id) {
  std::erase(id, ':');
  return id;
}

inline std::string PrinterXml(const std::string& id, const std::string& name) {
  return "<printer><name lang=\"EN\">" + name + "</name><name lang=\"JP\">" + name +
         "</name><model_name>Model</model_name><serial_number>SN-" + FileName(id) + "</serial_number><mac_address>" +
         id + "</mac_address><port type=\"ipv4\" location_id=\"0\" nic_index=\"0\">127.0.0.2</port>"
         "<support_zeph_service>joblog,media</support_zeph_service><friendly_name>F</friendly_name>"
         "<auth_info></auth_info><additional_info></additional_info><cycle_time>600</cycle_time>"
         "<cycle_acquisition>1</cycle_acquisition><regist_printer>1</regist_printer></printer>";
}

inline std::string CapsXml(const char* disclosure) {
  return std::string("<printercaps version=\"1.0\"><InkList>"
                     "<Ink><InkID>K</InkID><InkColor>Black</InkColor><InkTank>700</InkTank></Ink></InkList>"
                     "<MediaTypeList><MediaType><MediaTypeID>1</MediaTypeID>"
                     "<MediaTypeName lang=\"EN\">Plain</MediaTypeName>"
                     "<MediaTypeName lang=\"JP\">Plain-ja</MediaTypeName></MediaType></MediaTypeList>"
                     "<MediaSizeList><MediaSize><MediaSizeID>iso_a4_210x297mm</MediaSizeID><MediaSizeName/>"
                     "</MediaSize></MediaSizeList><DispUnknownJoblog>") +
         disclosure + "</DispUnknownJoblog></printercaps>";
}

inline const char* const kCostsXml =
    "<mngprinter><InkList><Ink><InkID>K</InkID><InkCost>50000</InkCost><rsv>700</rsv></Ink></InkList>"
    "<MediaList><Media><MediaTypeID>1</MediaTypeID><MediaSizeID>iso_a4_210x297mm</MediaSizeID>"
    "<MediaSizeW>210000</MediaSizeW><MediaSizeL>297000</MediaSizeL><MediaNum>1</MediaNum>"
    "<MediaCost>120</MediaCost><rsv/></Media></MediaList><ExtraList><ExtraHiddenNumber>1</ExtraHiddenNumber>"
    "<Extra><ExtraID>1</ExtraID><ExtraName lang=\"EN\">Setup</ExtraName><ExtraName lang=\"JP\">Setup</ExtraName>"
    "<ExtraCost>1000</ExtraCost><ExtraCalc>1</ExtraCalc></Extra></ExtraList></mngprinter>";

inline const char* const kColumns[] = {"job_name",
                                "job_owner",
                                "job_complete_state",
                                "job_media_type_name",
                                "job_data_size_name",
                                "job_used_size_width",
                                "job_used_size_height",
                                "job_used_area",
                                "job_used_ink_K",
                                "job_time_at_processing",
                                "job_time_at_completed",
                                "job_impressions_completed",
                                "vendor_note"};
inline const char* const kTypes[] = {"string", "string", "string", "string", "uint", "uint", "uint",
                              "uint",   "uint",   "uint",   "uint",   "uint", "string"};

// Printer and CSV line of each job: a priced A4 job, one of the printer that does not disclose
// (unknown media type, no prices), and one whose paper size the table does not know.
inline const std::pair<const std::string*, const char*> kJobs[] = {
    {&kOpen,
     "\"Banner, draft\",ana,success,1,iso_a4_210x297mm,210000,297000,624,1500,1700000000,1700000090,1,alpha"},
    {&kClosed, "Catalog,ben,error,9,iso_a4_210x297mm,210000,297000,624,800,1700000100,1700000160,2,beta"},
    {&kOpen, "Atlas,cleo,cancelled,1,custom_1000x500mm,0,0,500,0,1700000200,1700000205,1,gamma"},
};

}  // namespace zarvet::test::fixture_db

namespace zarvet::test {

// The tree's Contents folder, its program the helper `program`; empty when a step failed.
inline std::string MakeFixtureDatabaseTree(const std::string& program) {
  using namespace fixture_db;
  const std::string contents = MakeDir("real") + "/zarvet.app/Contents";
  for (const char* d : {"/MacOS", "/Resources", "/PlugIns"}) fs::create_directories(contents + d);
  fs::copy_file(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg", contents + "/Resources/CMSystemSetting.cfg");
  // The application's string table as it ships, with the names of its paper sizes.
  EXPECT_TRUE(WriteFile(contents + "/Resources/en.lproj/Localizable.strings",
                        ReadFile(ZARVET_STAGE_CONTENTS "/Resources/en.lproj/Localizable.strings")));
  for (const auto& entry : fs::directory_iterator(ZARVET_STAGE_CONTENTS "/PlugIns"))
    fs::create_directory_symlink(entry.path(), contents + "/PlugIns/" + entry.path().filename().string());
  fs::copy_file(TEST_HELPERS_DIR "/" + program, contents + "/MacOS/zarvet");

  const std::string database = MakeDir("db");
  EXPECT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_0) + "/db_settings",
                        "<joblogdbsetting><joblogdb_path>" + database +
                            "</joblogdb_path><joblogdb_volume>5368709120</joblogdb_volume></joblogdbsetting>"));
  EXPECT_TRUE(WriteFile(
      DataFolder(MANAGEMENT_DATA_TYPE_2) + "/CMUserSetting.cfg",
      ReadFile(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetCore.plugin/Contents/Resources/xmls/CMUserSetting.cfg")));
  EXPECT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_4) + "/mng_printer.list",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mngprinter version=\"1.0\"><printer_list>" +
                            PrinterXml(kOpen, "Studio") + PrinterXml(kClosed, "Annex") +
                            "</printer_list></mngprinter>\n"));
  EXPECT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps/" + FileName(kOpen), CapsXml("0")));
  EXPECT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps/" + FileName(kClosed), CapsXml("1")));
  EXPECT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_3) + "/Cost/" + FileName(kOpen), kCostsXml));
  FillBenchJobLogDB(
      database, {std::begin(kColumns), std::end(kColumns)}, {std::begin(kTypes), std::end(kTypes)},
      static_cast<int>(std::size(kJobs)), static_cast<int>(std::size(kJobs)),
      [](int r) { return *kJobs[r].first; }, [](int r) { return std::string(kJobs[r].second); });

  return contents;
}

}  // namespace zarvet::test
