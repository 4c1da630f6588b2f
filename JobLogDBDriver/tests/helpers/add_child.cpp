// Loads the driver plug-in argv[1], opens the database in argv[2] with StartJobLogDB, adds to
// printer "P" the records of times argv[3] to argv[4] (each "r<time>,ann,s1,a1") and commits.
// Exit 0: committed, every add stored or refused as already stored; 1: the commit failed; 2: the
// database did not open; 3: the plug-in could not be used or an add failed otherwise.
#include <cstdlib>

#include "DriverSession.h"

int main(int argc, char** argv) {
  if (argc != 5) return 3;
  DriverSession db;
  if (const int opened = db.Open(argv[1], argv[2]); opened != 0) return opened;
  bool addsOk = true;
  for (long t = std::atol(argv[3]); t <= std::atol(argv[4]); ++t) {
    const int result = db.Add("P", t, "r" + std::to_string(t) + ",ann,s1,a1");
    if (result != 0 && result != static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) addsOk = false;
  }
  const int committed = db.Commit();
  if (!addsOk) return 3;
  return committed == 0 ? 0 : 1;
}
