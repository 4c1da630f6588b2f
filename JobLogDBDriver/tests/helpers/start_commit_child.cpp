// Loads the driver plug-in argv[1], opens the database in argv[2] with StartJobLogDB, adds one
// record to printer "Z" and commits. Exit 0: committed; 1: the commit failed; 2: the database did
// not open; 3: the plug-in or the record could not be used.
#include "DriverSession.h"

int main(int argc, char** argv) {
  if (argc != 3) return 3;
  DriverSession db;
  if (const int opened = db.Open(argv[1], argv[2]); opened != 0) return opened;
  if (db.Add("Z", 900, "z1,ann,s1,a1") != 0) return 3;
  return db.Commit() == 0 ? 0 : 1;
}
