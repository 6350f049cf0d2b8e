#pragma once

#include <fstream>

#include "simscript/skString.h"

class skStringBuffer;

// Characters out for the text-tree writer.
class skTextSink {
public:
  virtual ~skTextSink() = default;
  virtual void write(const skString& text) = 0;
};

class skFileTextSink : public skTextSink {
public:
  explicit skFileTextSink(const skString& fileName); // created or truncated
  bool isOpen() const { return m_file.is_open(); }
  // True while every write so far has reached the file.
  bool good() const { return m_file.good(); }
  void write(const skString& text) override;

private:
  std::ofstream m_file;
};

class skStringTextSink : public skTextSink {
public:
  explicit skStringTextSink(skStringBuffer& buffer) : m_buffer(buffer) {}
  void write(const skString& text) override;

private:
  skStringBuffer& m_buffer;
};
