/*
 * Implements the out-of-line parts of skValue: object records shared by count, assignment and
 * moving that may reach into the object being released, and conversion and comparison between the
 * six kinds. An object value reads through its skExecutableInterface, or through a default
 * skExecutable when the record holds none. Scalars convert among themselves here, and strings
 * convert through skString's own conversions.
 */
#include "simscript/skValue.h"

#include <cmath>

#include "simscript/skExecutable.h"
#include "simscript/skNumber.h"

skValue::skValue(const skString& text) : m_type(T_String), m_string(text) {}

skValue::skValue(const char* text) : m_type(T_String), m_string(text) {}

// The record starts with one holder, this value.
skValue::skValue(skExecutableInterface* object, bool owned)
    : m_type(T_Object), m_object(new skSharedObject{object, owned, 1})
{
}

void skValue::releaseObject()
{
  if (m_type != T_Object)
    return;
  skSharedObject* record = m_object;
  m_type = T_String; // the value no longer refers to the record, whatever the deletion does
  if (--record->count == 0) {
    // An object that is not owned is left alone; only the record is freed.
    if (record->owned)
      delete record->executable;
    delete record;
  }
}

// Everything is taken from other before the old object goes: other may live inside that object.
skValue& skValue::assignValue(const skValue& other)
{
  if (this == &other)
    return *this;
  const Type type = other.m_type;
  if (type == T_Object) {
    skSharedObject* record = other.m_object;
    // Taking the same record again would change nothing, so the count is left as it is.
    if (m_type == T_Object && m_object == record)
      return *this;
    // The count goes up before setKind may release the old record, so the record survives even if
    // other lived in the object that this release deletes.
    record->count++;
    setKind(T_Object);
    m_object = record;
    return *this;
  }
  switch (type) {
  case T_String:
    // Each kind goes through its typed assignment, and the argument is read out of other before
    // that assignment releases any old object.
    return *this = other.m_string;
  case T_Int:
    return *this = static_cast<int>(other.m_int);
  case T_Float:
    return *this = static_cast<float>(other.m_float);
  case T_Char:
    return *this = static_cast<char>(other.m_char);
  case T_Bool:
    return *this = static_cast<bool>(other.m_bool);
  case T_Object:
    break;
  }
  return *this;
}

// Other's contents are taken before the old object goes: other may live inside that object.
skValue& skValue::takeValue(skValue& other) noexcept
{
  if (this == &other)
    return *this;
  const Type type = other.m_type;
  skString text(static_cast<skString&&>(other.m_string));
  skSharedObject* bits;
  // Copies the union's bytes whatever kind it holds, since the object pointer is its widest
  // member.
  std::memcpy(static_cast<void*>(&bits), static_cast<const void*>(&other.m_object), sizeof(bits));
  // other no longer counts as holding the record, so its destructor will not release it.
  other.m_type = T_String;
  if (m_type == T_Object)
    releaseObject();
  m_type = type;
  m_string = static_cast<skString&&>(text);
  std::memcpy(static_cast<void*>(&m_object), static_cast<const void*>(&bits), sizeof(bits));
  return *this;
}

skValue& skValue::operator=(const skString& text)
{
  skString copy = text; // text may be this value's own string
  setKind(T_String);
  m_string = copy;
  return *this;
}

skValue& skValue::operator=(const char* text) { return *this = skString(text); }

void skValue::assignObject(skExecutableInterface* object, bool owned)
{
  // The new record exists before setKind releases any old object.
  skSharedObject* record = new skSharedObject{object, owned, 1};
  setKind(T_Object);
  m_object = record;
}

// An object value without an object answers what an object that overrides nothing answers.
static const skExecutable defaultObject{};

static const skExecutableInterface& objectOf(const skSharedObject* record)
{
  if (record->executable)
    return *record->executable;
  return defaultObject;
}

// Keeps the low eight bits: 321 gives the char with code 65.
static char lowByte(int value) { return static_cast<char>(static_cast<unsigned char>(value & 0xFF)); }

int skValue::convertToInt() const
{
  switch (m_type) {
  case T_Object:
    return objectOf(m_object).asInt();
  case T_String:
    return m_string.asInt();
  case T_Int:
    return m_int;
  case T_Float:
    return skFloatToInt(m_float);
  case T_Char:
    // The char is read as signed, so the byte 0xFF gives -1.
    return static_cast<signed char>(m_char);
  case T_Bool:
    return m_bool ? 1 : 0;
  }
  return 0;
}

float skValue::convertToFloat() const
{
  switch (m_type) {
  case T_Object:
    return objectOf(m_object).asFloat();
  case T_String:
    return m_string.asFloat();
  case T_Int:
    return static_cast<float>(m_int);
  case T_Float:
    return m_float;
  case T_Char:
    return static_cast<float>(static_cast<signed char>(m_char));
  case T_Bool:
    return m_bool ? 1.0f : 0.0f;
  }
  return 0.0f;
}

bool skValue::asBool() const
{
  switch (m_type) {
  case T_Object:
    return objectOf(m_object).asBool();
  case T_String:
    // Only the exact texts 1 and true are true; TRUE or 2 are false.
    return m_string == "1" || m_string == "true";
  case T_Int:
    return m_int != 0;
  case T_Float:
    // NaN is false, even though it differs from zero.
    return !std::isnan(m_float) && m_float != 0.0f;
  case T_Char:
    // Only t is true, matching the t and f that asChar gives for a bool.
    return m_char == 't';
  case T_Bool:
    return m_bool;
  }
  return false;
}

char skValue::asChar() const
{
  switch (m_type) {
  case T_Object:
    return objectOf(m_object).asChar();
  case T_String:
    return m_string.at(0);
  case T_Int:
    return lowByte(m_int);
  case T_Float:
    return lowByte(skFloatToInt(m_float));
  case T_Char:
    return m_char;
  case T_Bool:
    return m_bool ? 't' : 'f';
  }
  return 0;
}

skString skValue::asString() const
{
  switch (m_type) {
  case T_Object:
    return objectOf(m_object).asString();
  case T_String:
    return m_string;
  case T_Int:
    return skString::fromInt(m_int);
  case T_Float:
    return skString::fromFloat(m_float);
  case T_Char: {
    skString text;
    text = m_char;
    return text;
  }
  case T_Bool:
    return m_bool ? "true" : "false";
  }
  return skString();
}

bool skValue::operator==(const skValue& other) const
{
  switch (m_type) {
  case T_Object: {
    const skExecutableInterface& left = objectOf(m_object);
    switch (other.m_type) {
    case T_Object:
      // The other record's raw pointer is passed, and it may be null when that record holds no
      // object.
      return left.equals(other.m_object->executable);
    case T_String:
      return left.asString() == other.m_string;
    case T_Int:
      return left.asInt() == other.m_int;
    case T_Float:
      return left.asFloat() == other.m_float;
    case T_Char:
      return left.asChar() == other.m_char;
    case T_Bool:
      return left.asBool() == other.m_bool;
    }
    return false;
  }
  case T_String:
    // Two strings compare directly, without a copy through asString.
    return (other.m_type == T_String ? other.m_string : other.asString()) == m_string;
  case T_Int:
    return other.asInt() == m_int;
  case T_Float:
    return other.asFloat() == m_float;
  case T_Char:
    return other.asChar() == m_char;
  case T_Bool:
    // Converts other to bool: bool true == int 5 holds because 5 is nonzero, but int 5 == bool
    // true compares 5 with 1 and is false.
    return other.asBool() == m_bool;
  }
  return false;
}
