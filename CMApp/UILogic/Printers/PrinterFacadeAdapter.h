// Forwards the printer windows' calls to the shared CMCostCalculateManager, its manager, the
// configuration manager and the common utility.
#pragma once

#include "FacadeForwarding.h"
#include "IPrinterFacade.h"

// Gives the printer windows one object behind IPrinterFacade for the managed printer list, file
// import and export, device queries, printer search and job logs. Each method overrides one of the
// interface, so a signature changed there must change here too or the class no longer compiles.
// Results come back as return values or through pointers and references the caller supplies. The
// class adds no data members of its own.
class PrinterFacadeAdapter final : public FacadeForwarding<IPrinterFacade> {
 public:
  bool collectPrinterManageDataList() override;
  void removeAllPrinterManageInfos() override;
  QVariantList printerManageInfos() const override;
  void addPrinterManageData(const QVariantMap& entry) override;
  void modifyPrinterManageDataForPrinterID(const QString& printerID, const QVariantMap& entry) override;
  void removePrinterManageData(const QVariantMap& entry) override;
  int importPrinterFile(const QString& path, const QString& lang) override;
  bool collectPrinterImportDataList(int64_t unused) override;
  QVariantList importedPrinterInfos() const override;
  int exportPrinterFile(const QString& path, const QString& lang) override;
  void clearExportPrinterID() override;
  int callCompPrinterDatas() override;
  // The result is untyped, so the caller must cast it to the exact type of the symbol it named;
  // the compiler cannot check that.
  void* CoreSymbol(const char* name) const override;
  QString currentLanguage() const override;
  int addPrinter(tagPRINTER_ADD_INFO_t* info) override;
  int deletePrinter(const QString& printerID) override;
  void getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv, unsigned locationId,
                     int nicIndex, unsigned* resultMacAddr, unsigned* resultZeph) override;
  int checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* connection, const QString& password) override;
  void progressNormaling() override;
  int getPPStatusInfoWithPrinterId(const QString& printerID) override;
  bool IsSupportPrinter(const std::string& services) override;
  void setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify, int64_t cancelInterval,
                                const std::string& communityName) override;
  // Taking a shared_ptr lets the search share ownership of the delegate beyond this call.
  bool searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate) override;
  void cancelSearchPrinter() override;
  // The set is a non-const reference, so pass one whose contents may change during the call.
  int RequestJobLogAcquisitionByPrinterId(std::set<std::string>& printerIds) override;
  bool ReceiveResponseFromBnt() override;
  bool IsJobLogDBMoving() const override;
  bool DeleteConnectionJobLog(const QString& printerID) override;
  int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                bool notifyToJobLog) override;
  void ALM_CountUp(const QString& name) override;
};
