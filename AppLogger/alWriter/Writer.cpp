/*
 * Forwards text to the stream; newline goes through the subclass's write.
 */
#include "Writer.h"

#include "OutputStream.h"

int Writer::write(const char* text) { return m_stream ? m_stream->write(text) : 5; }

int Writer::newline() { return write("\n"); }
