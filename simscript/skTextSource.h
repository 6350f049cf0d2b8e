#pragma once

#include <fstream>

#include "simscript/skString.h"

// Characters in for the text-tree reader. get and peek give 0 to 255, or -1 at the end; eof turns
// true once a read has met the end (or when there was nothing to read from).
class skTextSource {
public:
  virtual ~skTextSource() = default;
  virtual bool eof() = 0;
  virtual int get() = 0;
  virtual int peek() = 0;
  virtual skString readAll() = 0;
};

class skFileTextSource : public skTextSource {
public:
  skFileTextSource() = default;
  explicit skFileTextSource(const skString& fileName);

  // False when the file cannot be read (missing, a folder, no permission); it then reads as empty.
  bool open(const skString& fileName);
  bool isOpen() const { return m_file.is_open(); }

  bool eof() override;
  int get() override;
  int peek() override;
  skString readAll() override;

private:
  std::ifstream m_file;
  bool m_ended = false;
};

class skStringTextSource : public skTextSource {
public:
  explicit skStringTextSource(const skString& text) : m_text(text) {}

  bool eof() override { return m_ended; }
  int get() override;
  int peek() override;
  skString readAll() override { return m_text; }

private:
  skString m_text;
  unsigned m_position = 0;
  bool m_ended = false;
};
