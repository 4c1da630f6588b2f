// The job-log filter dialog (filter kind 0): its texts, OK (store, count, code 1) and Cancel or
// the close box (nothing stored, code 0).
#pragma once

#include "CMJobLogFilteringWindowControllerBase.h"

class IMainFacade;

class CMJobLogFilteringWindowController : public CMJobLogFilteringWindowControllerBase {
  Q_OBJECT
 public:
  CMJobLogFilteringWindowController(IFilterSettings& settings, IMainFacade& costCalculateManager,
                                    QObject* parent = nullptr);

  // Texts, code 0 and the lists; the widget calls it once it is built.
  void windowDidLoad() { setUp(); }
  void setUp();
  void ok();
  void cancel();
  // The code the window ends with.
  int windowWillClose() const { return stopModalCode; }
  // One usage count per list whose "all" row is checked.
  void countAllCheckStatusForALM();

  int stopModalCode = 0;

 signals:
  // The window closes itself (with windowWillClose()'s code).
  void closeWindow();

 private:
  IMainFacade& m_costCalculateManager;
};
