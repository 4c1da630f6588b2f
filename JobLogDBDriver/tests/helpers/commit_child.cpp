// Applies the changes of one commit case to the database in argv[1] and commits them, killing
// itself with SIGKILL at the argv[3]-th file operation of the commit (0: never). Exit 0 when the
// commit succeeded.
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "../DBTestSupport.h"
#include "FileLayer.h"

namespace {

class KillingLayer : public zfile::FileLayer {
 public:
  explicit KillingLayer(long at) : m_at(at) {}
  int Open(const char* p, int f, mode_t m) override { return Step(), FileLayer::Open(p, f, m); }
  ssize_t Write(int fd, const void* b, size_t c) override { return Step(), FileLayer::Write(fd, b, c); }
  int Sync(int fd) override { return Step(), FileLayer::Sync(fd); }
  int DataSync(int fd) override { return Step(), FileLayer::DataSync(fd); }
  int Close(int fd) override { return Step(), FileLayer::Close(fd); }
  int Rename(const char* a, const char* b) override { return Step(), FileLayer::Rename(a, b); }
  int Remove(const char* p) override { return Step(), FileLayer::Remove(p); }
  int MakeDir(const char* p, mode_t m) override { return Step(), FileLayer::MakeDir(p, m); }
  int Link(const char* a, const char* b) override { return Step(), FileLayer::Link(a, b); }
  int Truncate(int fd, off_t l) override { return Step(), FileLayer::Truncate(fd, l); }
  off_t Seek(int fd, off_t o, int w) override { return Step(), FileLayer::Seek(fd, o, w); }

 private:
  void Step() {
    if (++m_calls == m_at) raise(SIGKILL);
  }
  long m_at;
  // Syncs of one commit point run side by side.
  std::atomic<long> m_calls{0};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  CJobLogDB db(argv[1], 0);
  dbtest::ChangesOf(db, static_cast<dbtest::CommitCase>(std::atoi(argv[2])));
  KillingLayer layer(std::atol(argv[3]));
  zfile::SetFileLayerForTesting(&layer);
  const int result = db.Commit();
  zfile::SetFileLayerForTesting(nullptr);
  return result == 0 ? 0 : 1;
}
