/*
 * Keeps the file open between start and end; Init must come first.
 */
#include "CBulkWriter.h"

bool CBulkWriter::start() { return m_log && m_log->open() == 0; }

bool CBulkWriter::end() { return m_log && m_log->close() == 0; }

int CBulkWriter::write(const char* text) { return Writer::write(text); }
