// The request for one printer's ink and paper consumption: read from the printer on a worker
// behind an indeterminate progress window; a failure shows its alert and gives nothing.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

class CMProgressWindowController;
class IAlerts;
class IClock;
class IPrinterInformationFacade;

class CMInkPaperConsumedData {
 public:
  using ShowProgress = std::function<void(CMProgressWindowController&)>;

  // Filled from a printer-list entry.
  explicit CMInkPaperConsumedData(const QVariantMap& printer);

  // The consumption items ({"item", "value"}); nothing after a failure (its alert shown).
  std::optional<QVariantList> inkPaperConsumedData(IPrinterInformationFacade& facade, IAlerts& alerts,
                                                   const ShowProgress& showProgress, const IClock& clock);

  QString printerName, printerId, connectName, connectType;
  uint32_t locationId = 0;
  int32_t nicIndex = 0;
  uint32_t defaultFieldDisclosure = 0;
  int32_t resultValue = 0;
};
