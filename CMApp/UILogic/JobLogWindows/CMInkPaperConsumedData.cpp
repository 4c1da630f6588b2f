/*
 * Queries the printer on a worker thread while the calling thread runs the progress window's
 * session, then turns the result code into the items or an alert. The worker writes resultValue
 * and items, and the caller reads them only after join, so they need no lock. Alerts come up on
 * the calling thread once the session is over.
 */
#include "CMInkPaperConsumedData.h"

#include <thread>

#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "IAlerts.h"
#include "IPrinterInformationFacade.h"

// A key missing from the map leaves an empty string or 0, with no error.
CMInkPaperConsumedData::CMInkPaperConsumedData(const QVariantMap& printer)
    : printerName(printer.value(QStringLiteral("PrinterName")).toString()),
      printerId(printer.value(QStringLiteral("PrinterId")).toString()),
      connectName(printer.value(QStringLiteral("ConName")).toString()),
      connectType(printer.value(QStringLiteral("ConType")).toString()),
      locationId(printer.value(QStringLiteral("LocationId")).toUInt()),
      nicIndex(printer.value(QStringLiteral("NicIndex")).toInt()),
      defaultFieldDisclosure(printer.value(QStringLiteral("DefaultFieldDisclosure")).toUInt()) {}

std::optional<QVariantList> CMInkPaperConsumedData::inkPaperConsumedData(IPrinterInformationFacade& facade,
                                                                         IAlerts& alerts,
                                                                         const ShowProgress& showProgress,
                                                                         const IClock& clock) {
  // Comes before the window and the worker exist, so it can't wipe out a cancel made during this
  // run.
  facade.progressNormaling();
  CMProgressWindowController progress(CMLocalizedString("IDS_CM176"), true, clock);
  progress.setImmediatelyClose(false);
  progress.setDescriptionAfterCancel(CMLocalizedString("ID_PROGRESS_CANCEL"));
  progress.setDelegate(&facade);
  if (showProgress) showProgress(progress);
  const auto session = progress.beginModalSession();
  QVariantList items;
  // The worker uses this object and the locals by reference, so it has to be joined before the
  // method returns.
  std::thread worker([&] {
    resultValue = facade.collectPrinterUsedList(printerId, connectName, connectType, locationId, nicIndex);
    items = facade.printerUsedInfos();
    // Only a success fills the bar, but stopModal follows either way, since the session waits for
    // it.
    if (resultValue >= 0) progress.updateProgressValueMax();
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  worker.join();
  if (resultValue >= 0) return items;
  // -25 has its own message, -27 ends without an alert, and the other negative codes share the
  // general message.
  if (resultValue == -25)
    alerts.CMAlert(CMLocalizedString("IDS_MSG_CM002"));
  else if (resultValue != -27)
    alerts.CMAlert(CMLocalizedString("IDS_MSG_CM001"));
  return std::nullopt;
}
