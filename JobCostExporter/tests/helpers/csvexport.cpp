// Writes a large CSV file through the writer and stops for good where it is told to, saying so on
// its standard output, so that a test can kill it there:
//   csvexport <path> <rows> half|written|rename|none
#include <cstdlib>
#include <cstdio>
#include <string>

#include "CCsvWriter.h"
#include "StoppingFileLayer.h"

using zarvet::test::StoppingFileLayer;

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string stop = argv[3];
  const long rows = std::atol(argv[2]);
  StoppingFileLayer layer(stop == "rename" ? StoppingFileLayer::Op::Rename : StoppingFileLayer::Op::None, 1, 1,
                          "rename");
  zfile::SetFileLayerForTesting(&layer);
  CCsvWriter writer;
  if (writer.Open(argv[1]) != 0 || writer.WriteBOM() != 0) return 1;
  const std::string filler(90, 'x');
  for (long i = 0; i < rows; ++i) {
    if (i == rows / 2 && stop == "half") StoppingFileLayer::StopHere(1, "half");
    const std::string number = std::to_string(i);
    const char* values[] = {number.c_str(), filler.c_str()};
    if (writer.WriteValues(2, values, nullptr, nullptr) != 0) return 1;
  }
  if (stop == "written") StoppingFileLayer::StopHere(1, "written");
  const int result = writer.Close();
  std::printf("closed %d\n", result);
  return result == 0 ? 0 : 1;
}
