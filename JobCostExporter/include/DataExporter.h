// Interface of the CSV exporter plug-in zarvetExporter, bound by name. A writer serves one file:
// Create, Open, optionally WriteBOM, any number of WriteValues, Close, Dispose.
//
// CSV layout: an optional UTF-8 byte-order mark; rows joined by one "\n" with none after the last;
// every value in double quotes with inner double quotes doubled, "," between values. Value types:
// "datetime" (decimal Unix seconds, written as local "%Y/%m/%d %H:%M:%S"), "timespan" (decimal
// seconds, written as hours:minutes:seconds with unwrapped hours), "number" (written as given),
// anything else plain text. A plain text that begins with "=", "+", "-", "@", a tab or a carriage
// return is written with a leading apostrophe, so a spreadsheet never reads it as a formula.
// Results are 0 or the system error number; -1 once an earlier failure latched the writer, after
// which Close removes the partly written file.
#pragma once

extern "C" {

typedef void* DATAEXPORTER_HANDLE;

// DataExporterCreate: always 0; *handle is a new writer, or null when memory runs out.
// The writer is handed out: free it with DataExporterDispose.
typedef int (*DATAEXPORTER_CREATE_FN)(DATAEXPORTER_HANDLE* handle);
// DataExporterDispose: closes the file as DataExporterClose does and frees the writer made by
// DataExporterCreate. A null handle is ignored; always 0.
typedef int (*DATAEXPORTER_DISPOSE_FN)(DATAEXPORTER_HANDLE handle);
// DataExporterOpen: creates or truncates the file.
typedef int (*DATAEXPORTER_OPEN_FN)(DATAEXPORTER_HANDLE handle, const char* path);
// DataExporterClose: writes what is buffered and closes; a latched failure removes the file.
typedef int (*DATAEXPORTER_CLOSE_FN)(DATAEXPORTER_HANDLE handle);
// DataExporterWriteValues: one row of `count` values; `names` are not written; `types` may be null.
typedef int (*DATAEXPORTER_WRITEVALUES_FN)(DATAEXPORTER_HANDLE handle, int count, const char** values,
                                           const char** names, const char** types);
// DataExporterWriteBOM: the bytes EF BB BF, right after opening.
typedef int (*DATAEXPORTER_WRITEBOM_FN)(DATAEXPORTER_HANDLE handle);

}  // extern "C"
