// The fake core's printer registration, printer files, password test and status refresh: each
// records its arguments and gives the answer the test scripted under its name (0 unless set).
#include <string>

#include "FakeCoreRecord.h"
#include "zarvetCoreIF.h"

namespace {

// Turns each call into a line of text for the shared call log and returns a number looked up by
// the function's name. The entry points build the text, with null strings shown as "(null)", and
// pass it to Scripted, which logs first and then looks up the answer. No state is kept here.
std::string Or(const char* text) { return text ? text : "(null)"; }

// The lookup uses the bare name, so one scripted answer serves every argument:
// "DeletePrinterIF(p1)" and "DeletePrinterIF(p2)" both get the one for "DeletePrinterIF".
int Scripted(const std::string& call, const char* name) {
  FakeRecordCall(call.c_str());
  return static_cast<int>(FakeAnswer(name, 0));
}

}  // namespace

long AddPrinterIF(tagPRINTER_ADD_INFO_t* info) {
  return Scripted(std::string("AddPrinterIF(") + (info ? info->printerId : "(null)") + ")", "AddPrinterIF");
}
long DeletePrinterIF(const char* id) { return Scripted("DeletePrinterIF(" + Or(id) + ")", "DeletePrinterIF"); }
int PrinterImportUserIF(const char* path, const char* languageKey) {
  return Scripted("PrinterImportUserIF(" + Or(path) + "," + Or(languageKey) + ")", "PrinterImportUserIF");
}
int PrinterExportIF(const char* path, const char* languageKey) {
  return Scripted("PrinterExportIF(" + Or(path) + "," + Or(languageKey) + ")", "PrinterExportIF");
}
void ClearExportPrinterIdIF() { FakeRecordCall("ClearExportPrinterIdIF()"); }
int CheckPasswordIF(tagPRINTER_CONNECTION_INFO_t* connection, const char* password) {
  // A null connection logs one "(null)" in place of the address and type pair, so the text has one
  // comma fewer.
  const std::string where = connection ? Or(connection->address) + "," + Or(connection->connectionType) : "(null)";
  return Scripted("CheckPasswordIF(" + where + "," + Or(password) + ")", "CheckPasswordIF");
}
int GetPPSStatusInfoIF() { return Scripted("GetPPSStatusInfoIF()", "GetPPSStatusInfoIF"); }
int GetPPSStatusInfoWithPrinterIdIF(const char* id) {
  return Scripted("GetPPSStatusInfoWithPrinterIdIF(" + Or(id) + ")", "GetPPSStatusInfoWithPrinterIdIF");
}
