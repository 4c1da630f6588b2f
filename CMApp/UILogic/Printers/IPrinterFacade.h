// What the printer windows ask of the cost logic: the facade's printer-management rows, printer
// files, registration, search, device queries and status, the manager's support check and
// job-log request, and the common utility's resume files and database-move lock. The
// application passes PrinterFacadeAdapter; tests a recording fake.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "IFacade.h"

class PrinterSearchDelegate;
struct tagPRINTER_ADD_INFO_t;
struct tagPRINTER_CONNECTION_INFO_t;

class IPrinterFacade : public IFacade {
 public:
  // ---- management rows --------------------------------------------------------------------------
  virtual bool collectPrinterManageDataList() = 0;
  virtual void removeAllPrinterManageInfos() = 0;
  virtual QVariantList printerManageInfos() const = 0;
  virtual void addPrinterManageData(const QVariantMap& entry) = 0;
  virtual void modifyPrinterManageDataForPrinterID(const QString& printerID, const QVariantMap& entry) = 0;
  virtual void removePrinterManageData(const QVariantMap& entry) = 0;

  // ---- printer files ----------------------------------------------------------------------------
  virtual int importPrinterFile(const QString& path, const QString& lang) = 0;
  virtual bool collectPrinterImportDataList(int64_t unused) = 0;
  virtual QVariantList importedPrinterInfos() const = 0;
  // An empty path writes the registered-printer list file itself.
  virtual int exportPrinterFile(const QString& path, const QString& lang) = 0;
  virtual void clearExportPrinterID() = 0;
  virtual int callCompPrinterDatas() = 0;
  // An export of the core plug-in the manager opened, looked up by name; null without the
  // plug-in or the export.
  virtual void* CoreSymbol(const char* name) const = 0;
  // The display language now (GetLanguageWrap).
  virtual QString currentLanguage() const = 0;

  // ---- registration and printers ----------------------------------------------------------------
  virtual int addPrinter(tagPRINTER_ADD_INFO_t* info) = 0;
  virtual int deletePrinter(const QString& printerID) = 0;
  virtual void getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv,
                             unsigned locationId, int nicIndex, unsigned* resultMacAddr, unsigned* resultZeph) = 0;
  virtual int checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* connection, const QString& password) = 0;
  virtual void progressNormaling() = 0;
  virtual int getPPStatusInfoWithPrinterId(const QString& printerID) = 0;
  virtual bool IsSupportPrinter(const std::string& services) = 0;

  // ---- search -----------------------------------------------------------------------------------
  virtual void setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify,
                                        int64_t cancelInterval, const std::string& communityName) = 0;
  // The delegate is held weakly.
  virtual bool searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate) = 0;
  virtual void cancelSearchPrinter() = 0;

  // ---- job logs, reload and counters ------------------------------------------------------------
  virtual int RequestJobLogAcquisitionByPrinterId(std::set<std::string>& printerIds) = 0;
  virtual bool ReceiveResponseFromBnt() = 0;
  virtual bool IsJobLogDBMoving() const = 0;
  virtual bool DeleteConnectionJobLog(const QString& printerID) = 0;
  virtual int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                        bool notifyToJobLog) = 0;
  virtual void ALM_CountUp(const QString& name) = 0;
};
