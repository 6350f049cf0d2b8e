#pragma once

#include <cstdint>

#include "simscript/skString.h"
#include "simscript/skValueList.h"

class skExecutableInterface;

// The record shared by every skValue that holds one object. An owned object is deleted with the
// record when the last value lets go of it.
struct skSharedObject {
  skExecutableInterface* executable;
  bool owned;
  uint32_t count;
};

// A script value: a string, an int, a float, a char, a bool or a reference to an object.
class skValue {
public:
  enum Type : uint8_t { T_Object = 0, T_String = 1, T_Int = 2, T_Float = 3, T_Char = 4, T_Bool = 5 };

  skValue() = default; // the empty string
  skValue(const skValue& other);
  skValue(const skString& text);
  skValue(const char* text);
  skValue(int value);
  skValue(float value);
  skValue(char value);
  skValue(bool value);
  skValue(skExecutableInterface* object, bool owned);
  virtual ~skValue();

  skValue& operator=(const skValue& other);
  skValue& operator=(const skString& text);
  skValue& operator=(const char* text);
  skValue& operator=(int value);
  skValue& operator=(float value);
  skValue& operator=(char value);
  skValue& operator=(bool value);
  void assignObject(skExecutableInterface* object, bool owned);

  Type type() const { return m_type; }
  // The object of an object value, null for the other kinds.
  skExecutableInterface* obj() const;

  int asInt() const;
  float asFloat() const;
  bool asBool() const;
  char asChar() const;
  skString asString() const;

  // The other value converted to this value's kind, then compared; not symmetric.
  bool operator==(const skValue& other) const;
  bool operator!=(const skValue& other) const { return !(*this == other); }

private:
  void releaseObject();
  void setKind(Type type);

  Type m_type = T_String;
  skString m_string;
  union {
    int32_t m_int;
    float m_float;
    char m_char;
    bool m_bool;
    skSharedObject* m_object;
  };
};

// The arguments of a script call; argument i is element i.
class skArgumentList : public skValueList<skValue> {
public:
  using skValueList<skValue>::skValueList;
};
