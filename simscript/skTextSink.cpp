/*
 * Writes each string's characters, without a terminator, either to a created or truncated binary
 * file or onto a caller's string buffer.
 */
#include "simscript/skTextSink.h"

#include "simscript/skStringBuffer.h"

skFileTextSink::skFileTextSink(const skString& fileName)
    : m_file(fileName.c_str(), std::ios::out | std::ios::trunc | std::ios::binary)
{
}

void skFileTextSink::write(const skString& text) { m_file.write(text.c_str(), text.length()); }

void skStringTextSink::write(const skString& text) { m_buffer.append(text); }
