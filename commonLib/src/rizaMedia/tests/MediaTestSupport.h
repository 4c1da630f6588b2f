// Fixtures of the media plug-in tests: this process poses as a plug-in beside which the counting
// parser build and the recording logger are placed, and every test ends with no node handle alive.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProtocolTestSupport.h"
#include "XmlPxdTestSupport.h"
#include "ZephNamespace.h"
#include "rizaMedia.h"

namespace media_test {

// A packed field read by value (the assertions take their arguments by reference).
template <typename T>
T Val(T value) {
  return value;
}

inline std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = zarvet::test::Root() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Little-endian fields of a returned record, read at raw offsets.
template <typename T>
T At(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
  return value;
}

// One paper type of a POP header file.
struct Paper {
  std::string id, visible, checksum;
};

inline std::string PaperXml(const Paper& p) {
  return "<zeph:papertype_info id=\"" + p.id + "\"><zeph:visible>" + p.visible + "</zeph:visible><zeph:checksum>" +
         p.checksum + "</zeph:checksum></zeph:papertype_info>";
}

// A POP header as a printer's answer carries it, with `params` inside one zeph:param_set.
inline std::string PopHeaderXml(const std::string& params, const std::string& prefix = "zeph") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + prefix + ":response xmlns:" + prefix + "=\"" +
         kZephCommonNamespaceUri + "\"><" + prefix + ":param_set>" + params + "</" + prefix + ":param_set></" +
         prefix + ":response>";
}

inline std::string PopHeaderParams(const std::vector<Paper>& papers, const std::string& productId = "0408") {
  std::string list;
  for (const Paper& p : papers) list += PaperXml(p);
  return "<zeph:db_format_ver>2.10</zeph:db_format_ver><zeph:product_id>" + productId +
         "</zeph:product_id><zeph:max_medium_num>64</zeph:max_medium_num><zeph:pop-db-time>1700000000123"
         "</zeph:pop-db-time><zeph:papertype_info_list>" + list + "</zeph:papertype_info_list>";
}

// One item of a media-name file, with its short names inside.
struct Name {
  std::string language, text;
  std::vector<std::pair<std::string, std::string>> shorts;
};

inline std::string HmnXml(const std::vector<Name>& names, const std::string& version = "<format_version>1.00</format_version>") {
  std::string body;
  for (const Name& n : names) {
    body += "<medianame_item" + (n.language.empty() ? std::string() : " language=\"" + n.language + "\"") + ">" +
            n.text;
    for (const auto& [language, text] : n.shorts)
      body += "<medianame_item_short language=\"" + language + "\">" + text + "</medianame_item_short>";
    body += "</medianame_item>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<medianame>" + version + body + "</medianame>";
}

// Owns a record of the plug-in and hands it back through its release function.
struct PopHeaderRecord {
  popHeader* p = nullptr;
  ~PopHeaderRecord() {
    if (p) {
      EXPECT_EQ(ReleasePopHeaderData(p), 0u);
    }
  }
};
struct HmnRecord {
  hmnData* p = nullptr;
  ~HmnRecord() {
    if (p) {
      EXPECT_EQ(ReleaseHmnData(p), 0u);
    }
  }
};
struct HmnRecord2 {
  hmnData2* p = nullptr;
  ~HmnRecord2() {
    if (p) {
      EXPECT_EQ(ReleaseHmnData2(p), 0u);
    }
  }
};

// The counting parser beside "this plug-in", the library log recorded, no handle left at the end.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    protocol_test::UseMainBundle();
    plugins_ = protocol_test::UsePluginFolder();
    log_ = std::make_unique<protocol_test::CatLogger>(plugins_, TEST_CAT_LOGGER);
    PlaceParser(XMLPXD_COUNTING_PLUGIN);
    ASSERT_EQ(probe_.LiveHandles(), 0);
  }
  void TearDown() override { EXPECT_EQ(probe_.LiveHandles(), 0) << "node handles left alive"; }

  void PlaceParser(const std::string& module) {
    std::filesystem::remove_all(plugins_ + "/molvinxmlpxd.plugin");
    if (!module.empty()) protocol_test::PlacePlugin(plugins_, "molvinxmlpxd", module);
  }
  // The messages the library logged, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& c : log_->Calls()) out.push_back(c.message);
    return out;
  }

  std::string plugins_;
  std::unique_ptr<protocol_test::CatLogger> log_;
  zarvet::test::ParserProbe probe_;
};

}  // namespace media_test
