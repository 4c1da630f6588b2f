/*
 * Checks how zephwire treats input from the wire: answer XML given to Parse, and framed streams
 * given to CFrameReader. Answer supplies the envelope, so most XML cases differ only in the body
 * or in what stands before it. The frame tests follow the reader's cycle: Feed some bytes, call
 * Next until it stops returning kFrame, then ask AtBoundary whether the stream ended between two
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZephNamespace.h"
#include "ZephWire.h"

namespace {

std::string Answer(const std::string& body) {
  return std::string("<zeph:answer xmlns:zeph=\"") + kZephCommonNamespaceUri + "\" service=\"s\" operation=\"o\">" +
         body + "</zeph:answer>";
}

TEST(Wire, HostileOrMalformedAnswersAreRefused) {
  std::string deep;
  // A hundred balanced levels are well formed, so only the depth can get this case refused.
  for (int i = 0; i < 100; ++i) deep += "<zeph:a>";
  for (int i = 0; i < 100; ++i) deep += "</zeph:a>";
  const std::string cases[] = {
      "",
      Answer("<zeph:status>idle</zeph:statu>"),
      "<zeph:command xmlns:zeph=\"urn:x\"/>",  // not an answer
      "<!DOCTYPE zeph:answer [<!ENTITY x \"boom\">]>" + Answer("<zeph:s>&x;</zeph:s>"),
      "<!DOCTYPE zeph:answer SYSTEM \"file:///etc/passwd\">" + Answer(""),
      Answer("<undeclared:status>idle</undeclared:status>"),
      Answer(deep),
      Answer(std::string(zephwire::kMaxXmlSize, ' ')),
  };
  for (const std::string& text : cases) {
    std::vector<_tagCmdSpec> out;
    EXPECT_FALSE(zephwire::Parse(text.data(), text.size(), zephwire::kAnswerRoot, nullptr, &out)) << text.substr(0, 80);
    EXPECT_TRUE(out.empty());
  }
}

TEST(Wire, FramesSurviveAnySplitOfTheStream) {
  std::string stream;
  for (int i = 0; i < 3; ++i) {
    std::string xml = Answer("<zeph:n>" + std::to_string(i) + "</zeph:n>");
    // The data is 0, 5 and 10 bytes long, so the first frame has none and the last must come back
    // as ten letters.
    std::string data(static_cast<size_t>(i) * 5, 'd');
    stream += zephwire::FrameHeader(static_cast<uint32_t>(xml.size()), static_cast<uint32_t>(data.size())) + xml + data;
  }
  for (size_t piece : {size_t{1}, size_t{7}, stream.size()}) {
    zephwire::CFrameReader reader;
    std::vector<std::string> data;
    for (size_t at = 0; at < stream.size(); at += piece) {
      // The last piece may be shorter. One piece can also complete several frames, hence the loop
      // over Next.
      reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
      while (reader.Next() == zephwire::CFrameReader::kFrame) data.push_back(reader.Data());
    }
    ASSERT_EQ(data.size(), 3u) << piece;
    EXPECT_EQ(data[2], "dddddddddd");
    EXPECT_TRUE(reader.AtBoundary());
  }
}

TEST(Wire, OversizedFrameHeadersAreRefusedBeforeAnythingIsStored) {
  const std::string headers[] = {zephwire::FrameHeader(0, 0), zephwire::FrameHeader(zephwire::kMaxXmlSize + 1, 0),
                                 zephwire::FrameHeader(10, zephwire::kMaxAppDataSize + 1),
                                 zephwire::FrameHeader(0xFFFFFFFF, 0xFFFFFFFF)};
  for (const std::string& header : headers) {
    zephwire::CFrameReader reader;
    reader.Feed(header.data(), header.size());
    EXPECT_EQ(reader.Next(), zephwire::CFrameReader::kError);
  }
  zephwire::CFrameReader partial;
  // The header announces 20 bytes of XML but only 5 follow, so the reader must wait and is not at
  // a boundary.
  std::string cut = zephwire::FrameHeader(20, 0) + "<zeph";
  partial.Feed(cut.data(), cut.size());
  EXPECT_EQ(partial.Next(), zephwire::CFrameReader::kNeedMore);
  EXPECT_FALSE(partial.AtBoundary()) << "an early close is visible to the caller";
}

}  // namespace
